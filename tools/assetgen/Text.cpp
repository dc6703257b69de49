/*
 * Turns UTF-8 strings into coverage masks with FreeType and paints them onto a canvas. Drawing
 * goes from a string to a padded glyph mask, to widened copies for the outlines, and then to
 * layers blended from back to front. Paragraphs are wrapped and shrunk until they fit, then drawn
 * line by line along the same path. Font handles and the record of drawn text belong to the
 * calling thread, so a capture sees only text drawn on the thread that started it.
 */
#include "tools/assetgen/Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace assetgen {

namespace {

// One FreeType library per thread: the generator paints pictures on several threads and
// FreeType objects must not be shared between them.
struct Fonts {
    FT_Library lib = nullptr;
    FT_Face faces[3] = {nullptr, nullptr, nullptr};
    Fonts() {
        if (FT_Init_FreeType(&lib) != 0) {
            std::fprintf(stderr, "assetgen: FreeType could not start\n");
            std::exit(1);
        }
        // The order must match the values of Face, because face() uses the enum as an index.
        const char* files[3] = {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf", "DejaVuSansCondensed-Bold.ttf"};
        for (int i = 0; i < 3; ++i) {
            std::string path = std::string("/usr/share/fonts/truetype/dejavu/") + files[i];
            if (FT_New_Face(lib, path.c_str(), 0, &faces[i]) != 0) {
                std::fprintf(stderr, "assetgen: cannot open font %s (install fonts-dejavu-core)\n",
                             path.c_str());
                std::exit(1);
            }
        }
    }
    ~Fonts() {
        // Faces belong to the library, so they are released before it.
        for (FT_Face f : faces)
            if (f) FT_Done_Face(f);
        FT_Done_FreeType(lib);
    }
};

// Creates the thread's fonts on first use. The handle is shared by later calls on the thread, so
// its size and metrics hold only until face() is called for the same font at another size.
FT_Face face(Face f, float px) {
    thread_local Fonts fonts;
    FT_Face ft = fonts.faces[static_cast<int>(f)];
    // FreeType takes 1/64 points; at 72 dpi a point is a pixel, so 24.5 px is passed as 1568.
    FT_Set_Char_Size(ft, 0, static_cast<FT_F26Dot6>(px * 64.0f), 72, 72);
    return ft;
}

// Reads the sequence length from the lead byte, then appends six bits per following byte: C3 A9
// gives 3 * 64 + 41 = 233 (é). Input is not validated, but the size check stops a cut-off sequence
// from reading past the end.
std::vector<uint32_t> decode(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = c;
        int n = 0;
        if (c >= 0xF0) {
            cp = c & 7;
            n = 3;
        } else if (c >= 0xE0) {
            cp = c & 15;
            n = 2;
        } else if (c >= 0xC0) {
            cp = c & 31;
            n = 1;
        }
        ++i;
        for (int k = 0; k < n && i < s.size(); ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 63);
        out.push_back(cp);
    }
    return out;
}

}  // namespace

// Sums advances and pair kerning in pixels. It must step the pen as textMask() does, since that
// function sizes its mask from this result.
float textWidth(const std::string& text, float px, Face f) {
    FT_Face ft = face(f, px);
    float pen = 0;
    FT_UInt prev = 0;
    for (uint32_t cp : decode(text)) {
        FT_UInt gi = FT_Get_Char_Index(ft, cp);
        // Index 0 means a missing glyph or no previous one, so there is no pair to kern.
        if (prev && gi) {
            FT_Vector k;
            FT_Get_Kerning(ft, prev, gi, FT_KERNING_DEFAULT, &k);
            pen += k.x / 64.0f;
        }
        if (FT_Load_Glyph(ft, gi, FT_LOAD_DEFAULT) == 0) pen += ft->glyph->advance.x / 64.0f;
        prev = gi;
    }
    return pen;
}

Mask textMask(const std::string& text, float px, Face f, int pad) {
    FT_Face ft = face(f, px);
    // FreeType's descender is negative below the baseline, hence the sign change.
    float ascender = ft->size->metrics.ascender / 64.0f, descender = -ft->size->metrics.descender / 64.0f;
    float width = textWidth(text, px, f);
    Mask m;
    // Besides `pad`, two spare pixels on either side take glyphs that lean beyond their advance.
    m.w = static_cast<int>(std::ceil(width)) + 2 * pad + 4;
    m.h = static_cast<int>(std::ceil(ascender + descender)) + 2 * pad;
    m.baseline = pad + static_cast<int>(std::ceil(ascender));
    m.originX = pad + 2;
    m.advance = width;
    m.a.assign(static_cast<size_t>(m.w) * m.h, 0.0f);
    float pen = static_cast<float>(m.originX);
    FT_UInt prev = 0;
    ft = face(f, px);
    for (uint32_t cp : decode(text)) {
        FT_UInt gi = FT_Get_Char_Index(ft, cp);
        if (prev && gi) {
            FT_Vector k;
            FT_Get_Kerning(ft, prev, gi, FT_KERNING_DEFAULT, &k);
            pen += k.x / 64.0f;
        }
        prev = gi;
        if (FT_Load_Glyph(ft, gi, FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot g = ft->glyph;
        // Only the drawing position is rounded; the pen keeps its fraction, so rounding errors do
        // not add up along the line.
        int ox = static_cast<int>(std::lround(pen)) + g->bitmap_left, oy = m.baseline - g->bitmap_top;
        for (unsigned y = 0; y < g->bitmap.rows; ++y)
            for (unsigned x = 0; x < g->bitmap.width; ++x) {
                int tx = ox + static_cast<int>(x), ty = oy + static_cast<int>(y);
                if (tx < 0 || ty < 0 || tx >= m.w || ty >= m.h) continue;
                float v = g->bitmap.buffer[y * g->bitmap.pitch + x] / 255.0f;
                float& d = m.a[static_cast<size_t>(ty) * m.w + tx];
                // Neighbouring glyphs may overlap, so their coverage is added and capped at 1.
                d = std::min(1.0f, d + v);
            }
        pen += g->advance.x / 64.0f;
    }
    return m;
}

// Each output pixel takes the strongest weighted coverage within a disc around it. The mask keeps
// its size, so the caller's padding must already have room for the radius.
Mask dilate(const Mask& m, float radius) {
    Mask o = m;
    if (radius <= 0) return o;
    int r = static_cast<int>(std::ceil(radius));
    struct Off {
        int dx, dy;
        float w;
    };
    std::vector<Off> offs;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            float d = std::sqrt(float(dx * dx + dy * dy));
            // Softens the rim: with radius 2, an offset at distance 1 counts fully and one at
            // distance 2 counts half.
            float w = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
            if (w > 0) offs.push_back({dx, dy, w});
        }
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            float best = 0;
            for (const Off& k : offs) {
                float v = m.get(x + k.dx, y + k.dy) * k.w;
                if (v > best) {
                    best = v;
                    if (best >= 1.0f) break;
                }
            }
            o.a[static_cast<size_t>(y) * m.w + x] = best;
        }
    return o;
}

void drawMask(Canvas& c, const Mask& m, float x, float y, const Paint& paint, float opacity) {
    int ix = static_cast<int>(std::lround(x)), iy = static_cast<int>(std::lround(y));
    for (int j = 0; j < m.h; ++j)
        for (int i = 0; i < m.w; ++i) {
            float v = m.a[static_cast<size_t>(j) * m.w + i];
            int px = ix + i, py = iy + j;
            if (v <= 0 || px < 0 || py < 0 || px >= c.w() || py >= c.h()) continue;
            Col p = paint({px + 0.5f, py + 0.5f});
            float a = p.a * v * opacity;
            // Colour is multiplied by the final alpha before blending.
            c.blendPixel(px, py, p.r * a, p.g * a, p.b * a, a);
        }
}

namespace {

struct Capture {
    bool on = false;
    std::vector<TextRun> runs;
};
thread_local Capture tCapture;

float glyphHeight(Face f, float px, uint32_t ch) {
    FT_Face ft = face(f, px);
    if (FT_Load_Char(ft, ch, FT_LOAD_DEFAULT) != 0) return 0;
    return ft->glyph->metrics.height / 64.0f;
}

}  // namespace

// Any lowercase letter decides for the height of 'x', so "Ab" is measured by 'x' and "AB" by 'H'.
// Text with neither letters nor digits in these ranges gives 0.
float smallestLetterHeight(const std::string& text, float px, Face f) {
    bool lower = false, upper = false;
    for (uint32_t cp : decode(text)) {
        lower = lower || (cp >= 'a' && cp <= 'z') || (cp >= 0xDF && cp <= 0xFF);
        upper = upper || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9') || (cp >= 0xC0 && cp < 0xDF);
    }
    if (lower) return glyphHeight(f, px, 'x');
    return upper ? glyphHeight(f, px, 'H') : 0.0f;
}

void startTextCapture() {
    tCapture.on = true;
    // Also needed because stopTextCapture() moves the list out, which leaves its content
    // unspecified.
    tCapture.runs.clear();
}

std::vector<TextRun> stopTextCapture() {
    tCapture.on = false;
    return std::move(tCapture.runs);
}

void drawText(Canvas& c, const std::string& text, V2 centre, TextStyle st, float maxWidth) {
    if (maxWidth > 0) {
        float w = textWidth(text, st.size, st.face) + 2 * st.outlineWidth;
        if (w > maxWidth) {
            float k = maxWidth / w;
            st.size *= k;
            // The outline shrinks by the square root so it stays visible on small text: at half
            // size, 6 becomes about 4.2.
            st.outlineWidth = std::max(1.5f, st.outlineWidth * std::sqrt(k));
        }
    }
    // Recorded after the shrink, so a capture holds the size really drawn.
    if (tCapture.on) tCapture.runs.push_back({text, st.size, smallestLetterHeight(text, st.size, st.face)});
    int pad =
        static_cast<int>(std::ceil(st.outlineWidth + st.shadowBlur * 2 + std::fabs(st.shadowOffset.y) + 2));
    Mask fill = textMask(text, st.size, st.face, pad);
    Mask outline = dilate(fill, st.outlineWidth);
    FT_Face ft = face(st.face, st.size);
    // Takes 78% of the ascender as the cap height. Centring on that, not on the ink, gives "gap"
    // and "HAT" the same baseline.
    float capTop = fill.baseline - ft->size->metrics.ascender / 64.0f * 0.78f;
    float capH = ft->size->metrics.ascender / 64.0f * 0.78f;
    // Visual centre: middle of the cap height, horizontally the pen run.
    float x = centre.x - (fill.originX + fill.advance * 0.5f);
    float y = centre.y - (capTop + capH * 0.5f);
    if (st.shadow.a > 0) {
        Mask sh = outline;
        std::vector<float> a = sh.a;
        blurMask(a, sh.w, sh.h, st.shadowBlur);
        sh.a = a;
        drawMask(c, sh, x + st.shadowOffset.x, y + st.shadowOffset.y, solid(withAlpha(st.shadow, 1.0f)),
                 st.shadow.a);
    }
    if (st.outlineWidth > 0) drawMask(c, outline, x, y, solid(st.outline));
    if (st.innerOutline.a > 0) {
        Mask inner = dilate(fill, std::max(1.0f, st.outlineWidth * 0.35f));
        drawMask(c, inner, x, y, solid(st.innerOutline));
    }
    float top = y + capTop, bottom = y + capTop + capH;
    drawMask(c, fill, x, y, linear({0, top}, st.top, {0, bottom}, st.bottom));
    if (st.gloss) {
        // The highlight is full down to 15% of the cap height and fades to nothing at 45%.
        float mid = top + capH * 0.45f;
        drawMask(c, fill, x, y, [=](V2 p) {
            return p.y < mid ? Col{1, 1, 1, 0.35f * std::clamp((mid - p.y) / (capH * 0.3f), 0.0f, 1.0f)}
                             : Col{1, 1, 1, 0};
        });
    }
}

void drawParagraph(Canvas& c, const std::string& text, V2 centre, V2 box, TextStyle st) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    for (int attempt = 0; attempt < 40; ++attempt) {
        std::vector<std::string> lines;
        std::string line;
        float maxW = box.x - 2 * st.outlineWidth;
        bool fits = true;
        for (const std::string& w : words) {
            std::string cand = line.empty() ? w : line + " " + w;
            if (textWidth(cand, st.size, st.face) <= maxW || line.empty()) {
                // The first word is accepted even when too wide, as it has no earlier line to
                // leave; the attempt is then marked as failed.
                if (textWidth(cand, st.size, st.face) > maxW) fits = false;
                line = cand;
            } else {
                lines.push_back(line);
                line = w;
            }
        }
        if (!line.empty()) lines.push_back(line);
        float lh = st.size * 1.18f;
        if (fits && lh * lines.size() <= box.y) {
            // Centres the block: three lines with a pitch of 20 start 20 above the centre.
            float y0 = centre.y - lh * (lines.size() - 1) * 0.5f;
            for (size_t i = 0; i < lines.size(); ++i) drawText(c, lines[i], {centre.x, y0 + lh * i}, st);
            return;
        }
        // Wrapping starts afresh at the smaller size, since line breaks may move.
        st.size *= 0.93f;
        st.outlineWidth = std::max(1.5f, st.outlineWidth * 0.96f);
    }
    // After 40 failed attempts the text goes on one line, and drawText() shrinks it towards the
    // box width.
    drawText(c, text, centre, st, box.x);
}

}  // namespace assetgen
