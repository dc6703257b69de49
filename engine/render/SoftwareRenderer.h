// SoftwareRenderer: draws into an RGBA image in memory, with no display at all (headless
// screenshots, rendering tests, the share picture, the desktop window where the display
// has no direct rendering). Design units map to pixels per axis (exact fit); design y = 0
// is the image's bottom row. Triangles are filled with a top-left rule on a 1/16-pixel
// grid, so two triangles sharing an edge never blend a pixel twice (a quad's diagonal is
// invisible). Textures are sampled bilinear or nearest (the texture's filter), modulated
// by the vertex colour, and blended alpha or additive.
//
// drawTriangles only sets each triangle up (on the calling thread, which is also the only
// one that touches textures); the pixels are filled when the frame is read: endFrame(),
// or any of the pixel readers. The image is then cut into horizontal bands, drawn by a few
// worker threads the renderer keeps for its life, each band replaying every triangle in
// order over its own rows, so the result is byte for byte what one thread draws. The
// renderer itself is still used from one thread at a time.
//
// A strip of 16 rows that asks for exactly what it did in the last frame (the same clear
// and, in order, the same triangles with their pictures, blends and clips, each known by
// its fingerprint) is not filled again: its pixels are already there. A strip that asks
// for something else is filled again only in the columns of the triangles that differ
// (those it gets now and did not get, and the other way round): a pixel outside them is
// drawn by the same triangles in the same order. A screen at rest costs the scene's walk
// and no filling, a pulsing button only its own box; frameWasUnchanged() tells the
// window it need not copy the picture again, damageLastFrame() what to copy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/io/Image.h"
#include "engine/render/Letterbox.h"
#include "engine/render/Renderer.h"

namespace engine {

class SoftwareRenderer : public Renderer {
public:
    explicit SoftwareRenderer(int width = 480, int height = 800, Size design = {480.f, 800.f});
    ~SoftwareRenderer() override;
    SoftwareRenderer(SoftwareRenderer&& other) noexcept;
    SoftwareRenderer& operator=(SoftwareRenderer&& other) noexcept;

    void beginFrame(Color4B clear) override;
    void drawTriangles(const Vertex* vertices, size_t count, const Texture* texture,
                       BlendMode blend) override;
    // Fills every pixel the frame's triangles cover.
    void endFrame() override;
    size_t trianglesThisFrame() const override { return m_triangles; }
    // The last endFrame() found the frame the pixels already show, and filled nothing.
    bool frameWasUnchanged() const { return m_unchanged; }
    // The rows the last endFrame() filled, as [first, end) runs from the top (the whole
    // image when it filled everything; none when the frame was unchanged).
    std::vector<std::pair<int, int>> rowsFilledLastFrame() const;
    // The rectangles the last endFrame() filled, in pixels from the image's top-left,
    // apart and in order from the top (the whole image when it filled everything; none
    // when the frame was unchanged). Every other pixel shows what it showed before.
    const std::vector<PixelRect>& damageLastFrame() const { return m_damage; }

    // Threads that fill the frame (the calling one among them), at most 8: 0 (the
    // default) picks from the processors this process may run on (its affinity mask, so
    // `taskset -c 0-1` gives 2); 1 draws everything on the calling thread, as images
    // under 32 rows always are.
    void setThreads(unsigned threads);
    // Threads the next frame of this size will be filled by.
    unsigned threadsPerFrame() const;
    // Starts those threads now (else the first frame that needs them does): a window
    // readies its renderer before the first frame is due.
    void startThreads() const;
    // Processors this process may run on (at least 1).
    static unsigned usableProcessors();
    // true: every span is drawn by the plain one-pixel-at-a-time loops, which the fast
    // paths (four pixels at a time in SSE2, opaque textures written without blending,
    // the nearest texel where a bilinear sample sits on texel centres) match byte for
    // byte; for the tests that compare them. From the next triangle drawn.
    void setPlainSpans(bool plain);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Pixel (x, row) with row 0 at the top of the image, straight alpha.
    Color4B pixel(int x, int row) const;
    // The pixel under a design-unit point.
    Color4B pixelAtDesign(float x, float y) const;
    // The frame as drawn, straight alpha.
    Image image() const;
    bool writePng(const std::string& path, std::string& error) const;
    // The frame as drawn: premultiplied, R in the low byte, rows from the top, width() x
    // height() words (what a window uploads as it is).
    const std::vector<uint32_t>& premultipliedPixels() const;

protected:
    void clipChanged() override;

private:
    struct Frame;
    struct TextureRef;

    void drawTriangle(const Vertex& a, const Vertex& b, const Vertex& c, TextureRef& texture,
                      BlendMode blend);
    // Fills what was recorded since the last fill (reading a frame is logically const).
    void finish() const;
    static uint64_t sharedBackendId();

    int m_width;
    int m_height;
    Size m_design;
    float m_sx, m_sy;
    mutable std::vector<uint32_t> m_pixels;  // premultiplied, R in the low byte, rows from the top
    std::unique_ptr<Frame> m_frame;          // the triangles recorded and the threads
    size_t m_triangles = 0;
    // What each strip's pixels show (valid once a whole frame was filled and nothing was
    // filled mid-frame since) and what this frame asks of it: the clear and the
    // triangles that reach it, in order, each as its fingerprint and its columns.
    static constexpr int kStripRows = 16;
    struct StripEntry {
        uint64_t print;
        int x0, x1;
    };
    struct StripLists {
        uint32_t clearWord = 0;
        std::vector<uint32_t> starts;  // strip s's triangles: entries[starts[s], starts[s + 1])
        std::vector<StripEntry> entries;
    };
    StripLists m_listShown, m_listNow;
    // This frame's columns to fill, per strip, inclusive (x0 > x1: none).
    std::vector<std::pair<int, int>> m_stripColumns;
    std::vector<PixelRect> m_damage;
    mutable bool m_shownValid = false;
    bool m_fillOnlyChanged = false;
    bool m_filledAll = true;  // the last endFrame() filled every row
    bool m_unchanged = false;
    uint64_t m_clipPrint = 0;            // the clip's part of a triangle's fingerprint
    uint64_t m_triangleFingerprint = 0;  // the one being set up
    // The clipping rectangle in pixels, inclusive; x0 > x1 when nothing may show.
    int m_clipX0 = 0, m_clipY0 = 0, m_clipX1 = -1, m_clipY1 = -1;
};

}  // namespace engine
