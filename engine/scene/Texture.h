// Texture: one picture that sprites, labels and particles draw from (a whole sprite sheet
// is one texture, so every frame of it draws from the same one). A texture loaded from a
// file knows its size from the file's header and decodes its pixels the first time
// something reads them (a renderer drawing it): a headless run that draws nothing never
// pays for decoding, and a window can have them decoded on another thread meanwhile
// (decodeAhead). A picture whose body turns out to be damaged logs one line naming it
// then and shows nothing. The pixels stay in memory once decoded; each renderer backend
// keeps its own copy (a GPU texture, a premultiplied image) in a slot on the texture, made
// on first use and freed with the texture.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/io/Image.h"

namespace engine {

enum class TextureFilter : uint8_t {
    Linear,   // bilinear: the default, for scaled and rotated pictures
    Nearest,  // crisp pixels
};

class Texture : public Ref {
public:
    // Takes the image; `name` is what the texture was loaded as (for logs and dumps).
    static Texture* createWithImage(Image image, std::string name);

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    // One texture pixel is one design unit.
    Size getContentSize() const { return {static_cast<float>(m_width), static_cast<float>(m_height)}; }
    // The pixels, decoded now if they were not yet (empty if the picture is damaged).
    const Image& image() const;
    // True once the pixels are in memory (or the decoding failed); nothing decodes.
    bool isDecoded() const { return !m_encoded && !m_decoding.valid(); }
    // Starts decoding on another thread, if it has not started or happened yet.
    void decodeAhead() const;
    // Bytes the texture holds now: its pixels, or the encoded file still waiting.
    size_t memoryBytes() const;
    const std::string& getName() const { return m_name; }
    // Unique over the process (backends key their copies by it).
    uint64_t getId() const { return m_id; }

    TextureFilter getFilter() const { return m_filter; }
    void setFilter(TextureFilter f) { m_filter = f; }
    void setAntiAliasTexParameters() { m_filter = TextureFilter::Linear; }
    void setAliasTexParameters() { m_filter = TextureFilter::Nearest; }

    // --- backend slots -----------------------------------------------------------------
    // A backend's own data for this texture, keyed by the backend's id (never reused, so
    // a new backend at the address of a dead one cannot pick up stale data). The data
    // lives as long as the texture (or until replaced); its deleter must cope with the
    // backend being gone already.
    std::shared_ptr<void> backendData(uint64_t backendId) const;
    void setBackendData(uint64_t backendId, std::shared_ptr<void> data) const;
    // A fresh backend id.
    static uint64_t newBackendId();

    Texture(Image image, std::string name);
    // Pixels to come from an encoded file whose header said width x height.
    Texture(std::shared_ptr<const std::vector<unsigned char>> encoded, int width, int height,
            std::string name);
    ~Texture() override;

private:
    struct Decoded {
        Image image;
        std::string error;  // empty on success
    };
    static Decoded decode(const std::vector<unsigned char>& encoded, const std::string& name);
    void finishDecoding(Decoded d) const;

    int m_width = 0;
    int m_height = 0;
    mutable Image m_image;
    mutable std::shared_ptr<const std::vector<unsigned char>> m_encoded;  // until decoded
    mutable std::future<Decoded> m_decoding;                              // decodeAhead's
    std::string m_name;
    uint64_t m_id;
    TextureFilter m_filter = TextureFilter::Linear;
    mutable std::vector<std::pair<uint64_t, std::shared_ptr<void>>> m_backendData;
};

}  // namespace engine
