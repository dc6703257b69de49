// Sprite: a node that shows one picture: a whole texture or one frame of a sprite sheet.
// Its content size is the frame's untrimmed size, so a trimmed frame sits where the
// packer found it and anchors, hit boxes and layouts see the picture as drawn by the
// artist. Anchor (0.5, 0.5) by default. Colour tints the picture, opacity fades it.
//
// Sprite::create(file) and Sprite::createWithSpriteFrameName(name) give nullptr and one
// log line naming the asset when it cannot be loaded; callers then simply do without it.
#pragma once

#include <string>

#include "engine/action/FrameDisplay.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"

namespace engine {

class Sprite : public Node, public FrameDisplay {
public:
    // An empty sprite (no picture; draws nothing until given a frame or texture).
    static Sprite* create();
    // The whole picture of an asset file.
    static Sprite* create(const std::string& file);
    // Part of an asset file (texture pixels, origin top-left).
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A frame from the SpriteFrameCache (its sheet must be loaded).
    static Sprite* createWithSpriteFrameName(const std::string& name);

    const char* typeName() const override { return "Sprite"; }
    void describe(NodeInfo& info) const override;

    // --- the picture -------------------------------------------------------------------
    void setSpriteFrame(SpriteFrame* frame);
    // Unknown name: one log line, the sprite keeps its picture.
    void setSpriteFrame(const std::string& frameName);
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    // For Animate: a frame name from the cache, else a picture file; neither gives one
    // log line and the sprite keeps its picture.
    void setDisplayFrameByName(const std::string& name) override;
    std::string getDisplayFrameName() const override { return m_imageName; }
    // The frame shown (for a sprite made from a file, a frame over its rectangle).
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const;
    // Shows the whole texture (an empty-named frame over it).
    void setTexture(Texture* texture);
    void setTexture(const std::string& file);
    Texture* getTexture() const { return m_texture.get(); }
    // Shows part of the current texture, untrimmed: the content size becomes the rect's.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rectRotated; }
    // The file or frame name the sprite shows (empty when made from a bare texture).
    const std::string& getImageName() const { return m_imageName; }

    // --- look --------------------------------------------------------------------------
    void setFlippedX(bool on) { m_flipX = on; }
    void setFlippedY(bool on) { m_flipY = on; }
    bool isFlippedX() const { return m_flipX; }
    bool isFlippedY() const { return m_flipY; }
    void setBlendMode(BlendMode mode) { m_blend = mode; }
    BlendMode getBlendMode() const { return m_blend; }
    void setBlendAdditive(bool on) { m_blend = on ? BlendMode::Additive : BlendMode::Alpha; }

    void draw(Renderer& renderer, const AffineTransform& world) override;
    // The six vertices (two triangles) draw() would send, for a node-to-world transform.
    // False for a sprite with nothing to show.
    bool quadVertices(const AffineTransform& world, Vertex out[6]) const;

    Sprite();

protected:
    bool initWithFile(const std::string& file);
    bool initWithSpriteFrameName(const std::string& name);

private:
    RefPtr<Texture> m_texture;
    RefPtr<SpriteFrame> m_frame;
    Rect m_rect;                 // texture pixels of the shown picture (unturned size)
    bool m_rectRotated = false;  // stored a quarter turn clockwise in the texture
    Vec2 m_quadOrigin;           // bottom-left of the trimmed picture inside the content box
    std::string m_imageName;
    bool m_flipX = false;
    bool m_flipY = false;
    BlendMode m_blend = BlendMode::Alpha;
};

}  // namespace engine
