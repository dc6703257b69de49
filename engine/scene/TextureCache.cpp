/*
 * Maps each key to a texture and holds one reference to it. Loading by name stores an entry only
 * after the bytes and header were read, so a failed name is tried afresh next time. Returned
 * pointers carry no reference for the caller: one who keeps a texture past its removal from the
 * cache must retain it.
 */
#include "engine/scene/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

Texture* TextureCache::addImage(const std::string& name) {
    // A hit returns before the name is checked, so pictures stored under any key by the other
    // addImage are found here too.
    if (auto it = m_textures.find(name); it != m_textures.end()) return it->second.get();
    if (!FileUtils::isSafeAssetName(name)) {
        logError("picture '%s': not a valid asset name", name.c_str());
        return nullptr;
    }
    FileUtils& files = FileUtils::getInstance();
    // The quiet lookup first, so a missing picture makes exactly one line (ours).
    if (!files.isFileExist(name)) {
        logError("picture '%s' not found", name.c_str());
        return nullptr;
    }
    std::string path = files.fullPathForFilename(name);
    auto bytes = std::make_shared<std::vector<unsigned char>>();
    std::string error;
    int width = 0, height = 0;
    // The header is read only if the bytes were; pixels stay encoded, so damage further in shows
    // up at decoding.
    if (!readImageBytes(path, *bytes, error) ||
        !readImageHeader(bytes->data(), bytes->size(), path, width, height, error)) {
        logError("picture '%s' cannot be loaded: %s", name.c_str(), error.c_str());
        return nullptr;
    }
    RefPtr<Texture> tex = RefPtr<Texture>::adopt(new Texture(std::move(bytes), width, height, name));
    if (m_decodeAhead) tex->decodeAhead();
    m_textures[name] = tex;
    return tex.get();
}

Texture* TextureCache::addImage(Image image, const std::string& key) {
    RefPtr<Texture> tex = RefPtr<Texture>::adopt(new Texture(std::move(image), key));
    // A replaced texture loses only the cache's reference; whoever retains it keeps drawing the
    // old picture.
    m_textures[key] = tex;
    return tex.get();
}

Texture* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = m_textures.find(key);
    return it == m_textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture* texture) {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // Compares pointers only. If the cache held the last reference, the argument dangles once
        // its entry is erased.
        if (it->second.get() == texture)
            it = m_textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    m_textures.erase(key);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A count of 1 is the map's own reference.
        if (it->second->getReferenceCount() == 1)
            it = m_textures.erase(it);
        else
            ++it;
    }
}

size_t TextureCache::memoryBytes() const {
    size_t n = 0;
    for (const auto& [key, tex] : m_textures) n += tex->memoryBytes();
    return n;
}

void TextureCache::decodeAll() {
    // Called for its side effect; a picture already decoding on a thread is waited for.
    for (auto& [key, tex] : m_textures) tex->image();
}

void TextureCache::removeAllTextures() {
    m_textures.clear();
}

}  // namespace engine
