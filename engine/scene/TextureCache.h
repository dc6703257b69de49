// TextureCache: every picture the game loads, by file name, loaded once and shared. A
// name that cannot be found or is not a picture gives nullptr and one log line naming it.
// Pixels are decoded when first drawn (see Texture); with decode-ahead on (the window),
// each picture starts decoding on another thread as soon as it is loaded.
#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/io/Image.h"
#include "engine/scene/Texture.h"

namespace engine {

class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture of an asset name (looked up through FileUtils), loaded on first use.
    Texture* addImage(const std::string& name);
    // Puts a picture made in memory under a key (tests, generated pictures). Replaces an
    // existing texture of that key.
    Texture* addImage(Image image, const std::string& key);
    // nullptr when the key was never loaded (no lookup, no log line).
    Texture* getTextureForKey(const std::string& key) const;

    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& key);
    // Drops every texture that nothing but the cache holds (the director does it after a
    // scene is replaced: the pictures of the screen that went are freed; sheets held by
    // the sprite-frame cache, and everything the running scene shows, stay).
    void removeUnusedTextures();
    void removeAllTextures();
    size_t size() const { return m_textures.size(); }
    // Bytes held by the cached textures (pixels, or encoded files not decoded yet).
    size_t memoryBytes() const;
    // Decodes every cached picture now (what drawing them all would cost first).
    void decodeAll();

    void setDecodeAhead(bool on) { m_decodeAhead = on; }
    bool isDecodeAhead() const { return m_decodeAhead; }

private:
    std::map<std::string, RefPtr<Texture>> m_textures;
    bool m_decodeAhead = false;
};

}  // namespace engine
