// SdlRenderer: the window's backend, drawing through an SDL_Renderer with
// SDL_RenderGeometry. At every frame it asks the renderer's real output size, takes the
// largest rectangle of the design's shape centred in it as the device surface
// (Letterbox.h), and maps design units onto that surface per axis (exact fit): a window
// of any shape shows the game undistorted, with bars in the background colour. Consecutive draws with the
// same texture and blend mode go out as one geometry call, so a screen of sprites from
// one sheet costs a handful of calls. Textures are uploaded on first use and freed with
// the engine texture.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/io/Image.h"
#include "engine/render/Letterbox.h"
#include "engine/render/Renderer.h"

struct SDL_Renderer;

namespace engine {

class SdlRenderer : public Renderer {
public:
    // Borrows the SDL renderer: destroy this object before SDL_DestroyRenderer.
    explicit SdlRenderer(SDL_Renderer* renderer, Size design = {480.f, 800.f});
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame(Color4B clear) override;
    void drawTriangles(const Vertex* vertices, size_t count, const Texture* texture,
                       BlendMode blend) override;
    void endFrame() override;
    size_t trianglesThisFrame() const override { return m_triangles; }
    // Geometry calls made since beginFrame (batching shows here).
    size_t drawCallsThisFrame() const { return m_drawCalls; }

    // While off, frames cost nothing: the desktop loop steps the game without drawing
    // and draws once per displayed frame.
    void setDrawingEnabled(bool on) { m_enabled = on; }
    bool isDrawingEnabled() const { return m_enabled; }

    // The pixels of the frame just drawn, the surface without the bars (call after
    // endFrame, before presenting).
    bool readPixels(Image& out) const;
    // The last frame's output size and device surface, in output pixels.
    PixelRect output() const { return m_output; }
    PixelRect surface() const { return m_surface; }

    struct State;

protected:
    void clipChanged() override;

private:
    void flush();
    void* textureFor(const Texture& texture);

    std::shared_ptr<State> m_state;
    Size m_design;
    PixelRect m_output;
    PixelRect m_surface;
    float m_sx = 1.f, m_sy = 1.f;
    bool m_enabled = true;
    bool m_clipEmpty = false;  // a clipping rectangle with no pixel: nothing shows
    size_t m_triangles = 0;
    size_t m_drawCalls = 0;
    uint64_t m_backendId;
    // The batch being built.
    const Texture* m_batchTexture = nullptr;
    BlendMode m_batchBlend = BlendMode::Alpha;
    std::vector<unsigned char> m_batch;  // SDL_Vertex records
    size_t m_batchVertices = 0;
};

}  // namespace engine
