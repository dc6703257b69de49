// Texture: one decoded picture that sprites, labels and particles draw from (a whole
// sprite sheet is one texture, so every frame of it draws from the same one). The pixels
// stay in memory; each renderer backend keeps its own copy (a GPU texture, a premultiplied
// image) in a slot on the texture, made on first use and freed with the texture.
#pragma once

#include <cstdint>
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

    int getPixelsWide() const { return m_image.width; }
    int getPixelsHigh() const { return m_image.height; }
    // One texture pixel is one design unit.
    Size getContentSize() const {
        return {static_cast<float>(m_image.width), static_cast<float>(m_image.height)};
    }
    const Image& image() const { return m_image; }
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
    ~Texture() override;

private:
    Image m_image;
    std::string m_name;
    uint64_t m_id;
    TextureFilter m_filter = TextureFilter::Linear;
    mutable std::vector<std::pair<uint64_t, std::shared_ptr<void>>> m_backendData;
};

}  // namespace engine
