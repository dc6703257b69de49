#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/Letterbox.h"
#include "engine/scene/Texture.h"

namespace engine {

struct SdlRenderer::State {
    SDL_Renderer* renderer;
};

namespace {

SDL_BlendMode sdlBlend(BlendMode b) {
    return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Size design)
    : m_state(std::make_shared<State>(State{renderer})),
      m_design(design.width > 0 && design.height > 0 ? design : Size{480.f, 800.f}),
      m_backendId(Texture::newBackendId()) {}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::beginFrame(Color4B clear) {
    m_triangles = 0;
    m_drawCalls = 0;
    m_batchVertices = 0;
    m_batchTexture = nullptr;
    if (!m_enabled) return;
    SDL_Renderer* r = m_state->renderer;
    // The real drawable size, asked every frame: after a switch to full screen (with or
    // without a window manager to honour it) the window is whatever size it became, not
    // the size that was asked for.
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) {
        w = static_cast<int>(m_design.width);
        h = static_cast<int>(m_design.height);
    }
    m_output = {0, 0, w, h};
    m_surface = letterbox(w, h, m_design);
    m_sx = static_cast<float>(m_surface.w) / m_design.width;
    m_sy = static_cast<float>(m_surface.h) / m_design.height;
    // The clear covers the whole window (SDL clears past the viewport), so the bars take
    // the background colour; drawing then stays inside the surface.
    SDL_RenderSetViewport(r, nullptr);
    SDL_SetRenderDrawColor(r, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(r);
    SDL_Rect viewport{m_surface.x, m_surface.y, m_surface.w, m_surface.h};
    SDL_RenderSetViewport(r, &viewport);
    // Clipping rectangles are relative to the viewport, in the surface's pixels.
    resetClip();
    SDL_RenderSetClipRect(r, nullptr);
}

void SdlRenderer::clipChanged() {
    // What was batched was drawn under the old rectangle.
    if (m_enabled) flush();
    m_clipEmpty = false;
    const std::optional<Rect>& clip = clipRect();
    if (!m_enabled) return;
    if (!clip) {
        SDL_RenderSetClipRect(m_state->renderer, nullptr);
        return;
    }
    // The pixels whose centres lie inside, as the software backend counts them.
    auto first = [](float edge) { return static_cast<int>(std::ceil(std::clamp(edge, -1e6f, 1e6f) - 0.5f)); };
    const float h = m_design.height;
    SDL_Rect px;
    px.x = first(clip->getMinX() * m_sx);
    px.y = first((h - clip->getMaxY()) * m_sy);
    px.w = first(clip->getMaxX() * m_sx) - px.x;
    px.h = first((h - clip->getMinY()) * m_sy) - px.y;
    // SDL may take an empty rectangle for "no clipping": draw nothing instead.
    m_clipEmpty = px.w <= 0 || px.h <= 0;
    if (!m_clipEmpty) SDL_RenderSetClipRect(m_state->renderer, &px);
}

void* SdlRenderer::textureFor(const Texture& texture) {
    // A slot holding null records a texture SDL refused: reported once, then skipped.
    if (auto data = texture.backendData(m_backendId); data.use_count() > 0) return data.get();
    SDL_Renderer* r = m_state->renderer;
    const Image& img = texture.image();
    SDL_Texture* t =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
    if (!t) {
        logError("picture '%s' cannot become a %dx%d SDL texture: %s", texture.getName().c_str(), img.width,
                 img.height, SDL_GetError());
        // Remember the failure as an empty slot so it is reported once, not every frame.
        texture.setBackendData(m_backendId, std::shared_ptr<void>(static_cast<void*>(nullptr), [](void*) {}));
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, img.rgba.data(), img.width * 4);
    SDL_SetTextureScaleMode(
        t, texture.getFilter() == TextureFilter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    std::weak_ptr<State> alive = m_state;
    // SDL_DestroyRenderer frees its textures itself: a texture outliving this backend
    // must not free its SDL texture again.
    texture.setBackendData(m_backendId, std::shared_ptr<void>(t, [alive](void* p) {
                               if (!alive.expired()) SDL_DestroyTexture(static_cast<SDL_Texture*>(p));
                           }));
    return t;
}

void SdlRenderer::drawTriangles(const Vertex* vertices, size_t count, const Texture* texture,
                                BlendMode blend) {
    if (!vertices || count < 3) return;
    count -= count % 3;
    m_triangles += count / 3;
    if (!m_enabled || m_clipEmpty) return;
    if (texture && texture->image().empty()) return;
    if (m_batchVertices > 0 && (texture != m_batchTexture || blend != m_batchBlend)) flush();
    m_batchTexture = texture;
    m_batchBlend = blend;
    const float dh = m_design.height;
    m_batch.resize((m_batchVertices + count) * sizeof(SDL_Vertex));
    auto* out = reinterpret_cast<SDL_Vertex*>(m_batch.data()) + m_batchVertices;
    for (size_t i = 0; i < count; ++i) {
        const Vertex& v = vertices[i];
        out[i].position = {v.pos.x * m_sx, (dh - v.pos.y) * m_sy};
        out[i].color = {v.color.r, v.color.g, v.color.b, v.color.a};
        out[i].tex_coord = {v.uv.x, v.uv.y};
    }
    m_batchVertices += count;
}

void SdlRenderer::flush() {
    if (m_batchVertices == 0) return;
    SDL_Renderer* r = m_state->renderer;
    SDL_Texture* t = nullptr;
    if (m_batchTexture) {
        t = static_cast<SDL_Texture*>(textureFor(*m_batchTexture));
        if (!t) {
            m_batchVertices = 0;
            return;
        }
        SDL_SetTextureBlendMode(t, sdlBlend(m_batchBlend));
    } else {
        SDL_SetRenderDrawBlendMode(r, sdlBlend(m_batchBlend));
    }
    SDL_RenderGeometry(r, t, reinterpret_cast<const SDL_Vertex*>(m_batch.data()),
                       static_cast<int>(m_batchVertices), nullptr, 0);
    ++m_drawCalls;
    m_batchVertices = 0;
}

void SdlRenderer::endFrame() {
    if (m_enabled) flush();
    resetClip();
}

bool SdlRenderer::readPixels(Image& out) const {
    SDL_Renderer* r = m_state->renderer;
    // The game's picture: the surface of the frame just drawn, without the bars.
    const PixelRect s = m_surface;
    if (s.w <= 0 || s.h <= 0) return false;
    out.width = s.w;
    out.height = s.h;
    out.rgba.assign(static_cast<size_t>(s.w) * static_cast<size_t>(s.h) * 4, 0);
    // SDL reads in the output's pixels (the rectangle is clipped to the viewport).
    SDL_Rect rect{s.x, s.y, s.w, s.h};
    if (SDL_RenderReadPixels(r, &rect, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), s.w * 4) != 0) return false;
    // The window has no alpha channel worth keeping: a screenshot is opaque.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

}  // namespace engine
