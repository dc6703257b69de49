// What the scene graph draws through: batches of triangles in design units, textured
// or solid, with a blend mode. Backends (SDL window, software image, null) map design
// units to pixels themselves.
#pragma once

#include <cstddef>
#include <cstdint>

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
};

// Draws nothing; counts triangles.
class NullRenderer : public Renderer {
public:
    void beginFrame(Color4B) override { m_triangles = 0; }
    void drawTriangles(const Vertex*, size_t count, const Texture*, BlendMode) override {
        m_triangles += count / 3;
    }
    void endFrame() override {}
    size_t trianglesThisFrame() const override { return m_triangles; }

private:
    size_t m_triangles = 0;
};

}  // namespace engine
