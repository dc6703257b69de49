// SoftwareRenderer: draws into an RGBA image in memory, with no display at all (headless
// screenshots, rendering tests, the share picture). Design units map to pixels per axis
// (exact fit); design y = 0 is the image's bottom row. Triangles are filled with a
// top-left rule on a 1/16-pixel grid, so two triangles sharing an edge never blend a
// pixel twice (a quad's diagonal is invisible). Textures are sampled bilinear or nearest
// (the texture's filter), modulated by the vertex colour, and blended alpha or additive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

class SoftwareRenderer : public Renderer {
public:
    explicit SoftwareRenderer(int width = 480, int height = 800, Size design = {480.f, 800.f});

    void beginFrame(Color4B clear) override;
    void drawTriangles(const Vertex* vertices, size_t count, const Texture* texture,
                       BlendMode blend) override;
    void endFrame() override {}
    size_t trianglesThisFrame() const override { return m_triangles; }

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Pixel (x, row) with row 0 at the top of the image, straight alpha.
    Color4B pixel(int x, int row) const;
    // The pixel under a design-unit point.
    Color4B pixelAtDesign(float x, float y) const;
    // The frame as drawn, straight alpha.
    Image image() const;
    // The frame as drawn: premultiplied, R in the low byte, rows from the top.
    const std::vector<uint32_t>& premultipliedPixels() const { return m_pixels; }
    bool writePng(const std::string& path, std::string& error) const;

protected:
    void clipChanged() override;

private:
    void drawTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const Texture* texture,
                      BlendMode blend);
    const std::vector<uint32_t>* premultiplied(const Texture& texture);
    static uint64_t sharedBackendId();

    int m_width;
    int m_height;
    Size m_design;
    float m_sx, m_sy;
    std::vector<uint32_t> m_pixels;  // premultiplied, R in the low byte, rows from the top
    size_t m_triangles = 0;
    // The clipping rectangle in pixels, inclusive; x0 > x1 when nothing may show.
    int m_clipX0 = 0, m_clipY0 = 0, m_clipX1 = -1, m_clipY1 = -1;
};

}  // namespace engine
