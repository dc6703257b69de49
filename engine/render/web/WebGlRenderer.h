// WebGlRenderer: the browser's backend, drawing through WebGL 1 (OpenGL ES 2) into the
// page's canvas. At every frame it takes the canvas's drawing buffer size, puts the device
// surface (the largest 3:5 rectangle centred in it, Letterbox.h) in the middle with bars
// of the clear colour around it, and maps design units onto the surface per axis, as the
// desktop's SDL backend does. Consecutive draws with the same texture and blend mode go
// out as one draw call; solid triangles use a white texel. Textures are uploaded on first
// use and freed with the engine texture. Clipping is the scissor rectangle, with the
// software backend's rule (a pixel shows when its centre is inside).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/io/Image.h"
#include "engine/render/Letterbox.h"
#include "engine/render/Renderer.h"

namespace engine {

class WebGlRenderer : public Renderer {
public:
    // Needs a current WebGL context (made by the web loop for the page's canvas). False
    // from ok() when the shaders could not be made; the loop then draws in software.
    explicit WebGlRenderer(Size design = {480.f, 800.f});
    ~WebGlRenderer() override;
    WebGlRenderer(const WebGlRenderer&) = delete;
    WebGlRenderer& operator=(const WebGlRenderer&) = delete;
    bool ok() const { return m_program != 0; }

    void beginFrame(Color4B clear) override;
    void drawTriangles(const Vertex* vertices, size_t count, const Texture* texture,
                       BlendMode blend) override;
    void endFrame() override;
    size_t trianglesThisFrame() const override { return m_triangles; }
    size_t drawCallsThisFrame() const { return m_drawCalls; }
    // The last frame's drawing buffer size and device surface, in its pixels.
    PixelRect output() const { return m_output; }
    PixelRect surface() const { return m_surface; }

    struct State;

protected:
    void clipChanged() override;

private:
    void flush();
    unsigned textureFor(const Texture& texture);

    std::shared_ptr<State> m_state;
    Size m_design;
    uint64_t m_backendId;
    unsigned m_program = 0, m_buffer = 0, m_white = 0;
    int m_scaleUniform = -1;
    PixelRect m_output, m_surface;
    float m_sx = 1.f, m_sy = 1.f;
    bool m_clipEmpty = false;
    std::vector<float> m_batch;  // x, y, rgba (packed), u, v per vertex
    size_t m_batchVertices = 0;
    const Texture* m_batchTexture = nullptr;
    BlendMode m_batchBlend = BlendMode::Alpha;
    size_t m_triangles = 0, m_drawCalls = 0;
};

}  // namespace engine
