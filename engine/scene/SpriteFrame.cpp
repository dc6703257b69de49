/*
 * Makes frames over a texture, giving null for a null texture, and places trimmed pictures in
 * their untrimmed box.
 */
#include "engine/scene/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    if (!texture) return nullptr;
    return makeAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    Size s = texture->getContentSize();
    return create(texture, Rect(0, 0, s.width, s.height));
}

SpriteFrame::SpriteFrame(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize)
    : m_texture(texture), m_rect(rect), m_rotated(rotated), m_offset(offset), m_originalSize(originalSize) {
    // An untrimmed frame (no original size given) is its own original.
    if (m_originalSize.width <= 0.f || m_originalSize.height <= 0.f) m_originalSize = rect.size;
}

Vec2 SpriteFrame::trimmedOrigin() const {
    // Half the trimmed-away space centres the picture, then the offset shifts it: 60x40 in 100x80
    // with offset (5, -10) gives (20 + 5, 20 - 10) = (25, 10).
    return {(m_originalSize.width - m_rect.size.width) * 0.5f + m_offset.x,
            (m_originalSize.height - m_rect.size.height) * 0.5f + m_offset.y};
}

}  // namespace engine
