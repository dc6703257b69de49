// SpriteFrame: one picture inside a texture: the rectangle it occupies (texture pixels,
// origin at the texture's top-left), whether the packer stored it turned a quarter turn
// clockwise, and how it was trimmed: the untrimmed ("original") size and the offset of
// the trimmed rectangle's centre from the original's centre (x right, y up).
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Texture.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // rect: the frame's picture as it appears on screen, in texture pixels (for a rotated
    // frame the texture area is rect.size turned, i.e. height x width).
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated = false,
                               const Vec2& offset = {}, const Size& originalSize = {});
    // A frame over the whole texture.
    static SpriteFrame* createWithTexture(Texture* texture);

    Texture* getTexture() const { return m_texture.get(); }
    const Rect& getRect() const { return m_rect; }
    bool isRotated() const { return m_rotated; }
    const Vec2& getOffset() const { return m_offset; }
    // The untrimmed size: a sprite showing this frame has this content size.
    const Size& getOriginalSize() const { return m_originalSize; }
    // Where the trimmed picture sits inside the original box, bottom-left corner, y up.
    Vec2 trimmedOrigin() const;

    // The name the frame was registered under in the cache (empty for a loose frame).
    const std::string& getName() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    SpriteFrame(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                const Size& originalSize);

private:
    RefPtr<Texture> m_texture;
    Rect m_rect;
    bool m_rotated;
    Vec2 m_offset;
    Size m_originalSize;
    std::string m_name;
};

}  // namespace engine
