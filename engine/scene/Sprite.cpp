/*
 * Turns a texture, a file or a cached frame into the state a sprite draws from, and that state
 * into six vertices. The ways of choosing a picture end in setSpriteFrame(SpriteFrame*), which
 * sets texture, rectangle, rotation, trim origin and content size together; a bare texture is
 * first wrapped in a frame. That call also resets the image name, so callers that want another
 * name write it afterwards. draw() takes the vertices from quadVertices() and hands them to the
 * renderer.
 */
#include "engine/scene/Sprite.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace engine {

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

Sprite* Sprite::create() {
    return makeAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& file) {
    // The RefPtr owns the new sprite, so a failed load frees it on return. On success the extra
    // retain is what autorelease gives back later, which keeps the sprite alive after s lets go.
    RefPtr<Sprite> s = RefPtr<Sprite>::adopt(new Sprite());
    if (!s->initWithFile(file)) return nullptr;
    s->retain();
    s->autorelease();
    return s.get();
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Sprite* s = create(file);
    if (s) s->setTextureRect(rect);
    return s;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    Sprite* s = create();
    s->setTexture(texture);
    return s;
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    Sprite* s = createWithTexture(texture);
    if (s) s->setTextureRect(rect);
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    Sprite* s = create();
    s->setSpriteFrame(frame);
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    RefPtr<Sprite> s = RefPtr<Sprite>::adopt(new Sprite());
    if (!s->initWithSpriteFrameName(name)) return nullptr;
    s->retain();
    s->autorelease();
    return s.get();
}

bool Sprite::initWithFile(const std::string& file) {
    Texture* tex = TextureCache::getInstance()->addImage(file);  // logs a missing picture
    if (!tex) return false;
    setTexture(tex);
    // Set after setTexture(), which has just put the texture's own name here.
    m_imageName = file;
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        logError("sprite frame '%s' not found (is its sheet loaded?)", name.c_str());
        return false;
    }
    setSpriteFrame(frame);
    m_imageName = name;
    return true;
}

void Sprite::describe(NodeInfo& info) const {
    info.image = m_imageName;
}

// Null keeps the current picture. The fields copied here must change together, because
// quadVertices() combines them without looking at the frame again.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    m_frame = frame;
    m_texture = frame->getTexture();
    m_rect = frame->getRect();
    m_rectRotated = frame->isRotated();
    m_quadOrigin = frame->trimmedOrigin();
    // An unnamed frame goes by its texture's name. This needs m_texture to be the new one already.
    m_imageName = frame->getName().empty() && m_texture ? m_texture->getName() : frame->getName();
    setContentSize(frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        logError("sprite frame '%s' not found (is its sheet loaded?)", frameName.c_str());
        return;
    }
    setSpriteFrame(frame);
    m_imageName = frameName;  // an alias shows under the name it was asked for
}

void Sprite::setDisplayFrameByName(const std::string& name) {
    // An empty name is ignored without a log line. Otherwise a cached frame wins over a file of
    // the same name.
    if (name.empty()) return;
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        setSpriteFrame(frame);
        m_imageName = name;
        return;
    }
    if (FileUtils::isSafeAssetName(name) && FileUtils::getInstance().isFileExist(name)) {
        setTexture(name);  // a broken picture logs its own line
        return;
    }
    logError("sprite frame or picture '%s' not found", name.c_str());
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    if (!frame) return false;
    if (frame == m_frame.get()) return true;
    // A different frame object over the same texture area counts as displayed too; trim offset and
    // untrimmed size are not compared.
    return frame->getTexture() == m_texture.get() && frame->getRect() == m_rect &&
           frame->isRotated() == m_rectRotated;
}

void Sprite::setTexture(Texture* texture) {
    if (!texture) return;
    setSpriteFrame(SpriteFrame::createWithTexture(texture));
}

void Sprite::setTexture(const std::string& file) {
    Texture* tex = TextureCache::getInstance()->addImage(file);
    if (!tex) return;
    setTexture(tex);
    m_imageName = file;
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

// The frame gets a zero offset, so a rectangle smaller than untrimmedSize is centred: 60x40 in
// 100x80 starts at (20, 20).
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    if (!m_texture) return;
    // A frame of our own over the new rectangle, so getSpriteFrame() and Animate see it.
    SpriteFrame* frame = SpriteFrame::create(m_texture.get(), rect, rotated, {}, untrimmedSize);
    // The new frame has no name, so setSpriteFrame() would replace the sprite's name with the
    // texture's.
    std::string name = m_imageName;
    setSpriteFrame(frame);
    m_imageName = std::move(name);
}

bool Sprite::quadVertices(const AffineTransform& world, Vertex out[6]) const {
    if (!m_texture) return false;
    const float w = m_rect.size.width, h = m_rect.size.height;
    if (w <= 0.f || h <= 0.f) return false;
    const Size& content = getContentSize();
    // Trimmed frames keep their place inside the content box, mirrored with the flip.
    float x0 = m_flipX ? content.width - (m_quadOrigin.x + w) : m_quadOrigin.x;
    // With a 60x40 picture at (25, 10) in a 100x80 box, flipping x gives x0 = 100 - 85 = 15 and
    // flipping y gives y0 = 80 - 50 = 30.
    float y0 = m_flipY ? content.height - (m_quadOrigin.y + h) : m_quadOrigin.y;
    float x1 = x0 + w, y1 = y0 + h;

    const float tw = static_cast<float>(m_texture->getPixelsWide());
    const float th = static_cast<float>(m_texture->getPixelsHigh());
    // Texture coordinates of the picture's corners as seen on screen (bl, br, tr, tl).
    Vec2 bl, br, tr, tl;
    // Node y runs up but texture v runs down, so the bottom corners take vB, the larger v.
    if (!m_rectRotated) {
        float uL = m_rect.origin.x / tw, uR = (m_rect.origin.x + w) / tw;
        float vT = m_rect.origin.y / th, vB = (m_rect.origin.y + h) / th;
        bl = {uL, vB}, br = {uR, vB}, tr = {uR, vT}, tl = {uL, vT};
    } else {
        // Stored turned a quarter clockwise: the texture area is h wide and w high; the
        // picture's top-left is the area's top-right, its bottom-left the area's top-left.
        float uL = m_rect.origin.x / tw, uR = (m_rect.origin.x + h) / tw;
        // The sides trade places: a 60x40 picture stored at (10, 20) covers x 10 to 50 and y 20 to
        // 80.
        float vT = m_rect.origin.y / th, vB = (m_rect.origin.y + w) / th;
        tl = {uR, vT}, tr = {uR, vB}, br = {uL, vB}, bl = {uL, vT};
    }
    // Flips exchange texture corners and leave the positions' order alone; with both on, the two
    // swaps add up to a half turn.
    if (m_flipX) std::swap(bl, br), std::swap(tl, tr);
    if (m_flipY) std::swap(bl, tl), std::swap(br, tr);

    const Color3B& c3 = getColor();
    Color4B c{c3.r, c3.g, c3.b, getDisplayedOpacity()};
    Vec2 pbl = world.apply({x0, y0}), pbr = world.apply({x1, y0}), ptr = world.apply({x1, y1}),
         ptl = world.apply({x0, y1});
    // Two triangles, bl-br-tr and bl-tr-tl, share the diagonal from bottom-left to top-right.
    out[0] = {pbl, c, bl};
    out[1] = {pbr, c, br};
    out[2] = {ptr, c, tr};
    out[3] = {pbl, c, bl};
    out[4] = {ptr, c, tr};
    out[5] = {ptl, c, tl};
    return true;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world) {
    Vertex v[6];
    if (!quadVertices(world, v)) return;
    // The six vertices carry one colour, so the first speaks for the rest.
    if (v[0].color.a == 0) return;  // fully faded: nothing to blend
    renderer.drawTriangles(v, 6, m_texture.get(), m_blend);
}

}  // namespace engine
