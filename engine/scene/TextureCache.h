// TextureCache: every picture the game loads, by file name, loaded once and shared. A
// name that cannot be found or decoded gives nullptr and one log line naming it.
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
    // Drops every texture that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t size() const { return m_textures.size(); }

private:
    std::map<std::string, RefPtr<Texture>> m_textures;
};

}  // namespace engine
