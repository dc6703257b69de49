// What the scene graph draws through: batches of triangles in design units, textured
// or solid, with a blend mode. Backends (SDL window, software image, null) map design
// units to pixels themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/base/Types.h"

namespace engine {

class Texture;

enum class BlendMode : uint8_t {
    Alpha,     // src-alpha, one-minus-src-alpha
    Additive,  // src-alpha, one
};

struct Vertex {
    Vec2 pos;       // design units, world space (y up)
    Color4B color;  // multiplies the texture; alpha is the node's opacity
    Vec2 uv;        // texture coordinates 0..1, (0,0) at the image's top-left
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(Color4B clear) = 0;
    // count is a multiple of 3. A null texture draws solid colour.
    virtual void drawTriangles(const Vertex* vertices, size_t count, const Texture* texture,
                               BlendMode blend) = 0;
    virtual void endFrame() = 0;
    // Triangles drawn since beginFrame (for tests and benchmarks).
    virtual size_t trianglesThisFrame() const { return 0; }

    // Triangles drawn from now on show only inside `rect`, a rectangle of the design area
    // (y up); a pixel shows when its centre is inside. std::nullopt shows them everywhere.
    // Every frame starts unclipped. Nesting is the caller's business (the scene graph
    // intersects a node's rectangle with its ancestors', Node::setClipRect).
    void setClipRect(std::optional<Rect> rect);
    const std::optional<Rect>& clipRect() const { return m_clip; }

protected:
    // The backend's side of setClipRect, called when the rectangle changes: draws made
    // before the call keep the old rectangle.
    virtual void clipChanged() = 0;
    // For beginFrame: unclipped again.
    void resetClip() { setClipRect(std::nullopt); }

private:
    std::optional<Rect> m_clip;
};

inline void Renderer::setClipRect(std::optional<Rect> rect) {
    if (rect == m_clip) return;
    m_clip = rect;
    clipChanged();
}

// Draws nothing; counts triangles and keeps the clipping rectangle (clipRect()).
class NullRenderer : public Renderer {
public:
    void beginFrame(Color4B /*clear*/) override {
        m_triangles = 0;
        resetClip();
    }
    void drawTriangles(const Vertex* /*vertices*/, size_t count, const Texture* /*texture*/,
                       BlendMode /*blend*/) override {
        m_triangles += count / 3;
    }
    void endFrame() override {}
    size_t trianglesThisFrame() const override { return m_triangles; }

protected:
    void clipChanged() override {}

private:
    size_t m_triangles = 0;
};

}  // namespace engine
