/*
 * Turns font definitions into bitmap fonts: styled character images packed on one page, plus the
 * text that says where each one lies. addFonts supplies the definitions and makeFont handles one
 * at a time. It has styledGlyph paint and trim every character, searches for a page size that
 * holds them, then copies each image to its packed place while writing its char line. The baseline
 * is chosen once in makeFont and passed down, so the glyphs line up.
 */
#include "tools/assetgen/Fonts.h"

#include <stb_rect_pack.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/assetgen/Text.h"

namespace assetgen {

// Codes 32 to 126 give 95 characters, and their order here is also the order of the glyphs and
// char lines.
std::string fontCharacters() {
    std::string s;
    for (int c = 32; c < 127; ++c) s += static_cast<char>(c);
    return s;
}

// The assignment replaces whatever list the manifest held. Names need their .fnt ending, since
// makeFont cuts the last four characters.
void addFonts(Manifest& m) {
    // name, size, fill top, fill bottom, outline, outline width
    m.fonts = {
        {"Game_Font_ScoreNum.fnt", 36, 0xFFFFFF, 0xFFE14A, 0x3A1A6A, 3.5f},
        {"Game_Fnt_NewMove.fnt", 42, 0xFFFFFF, 0x9AE6FF, 0x12306A, 4},
        {"Game_Font_StepNum.fnt", 34, 0xFFFFFF, 0xFFD0A0, 0x5A1A00, 3.5f},
        {"PlayLevelFont.fnt", 19, 0xFFFFFF, 0xFFE680, 0x3A1A6A,
         2.5f},  // three digits at 1.4 fit the HUD slot
        {"StartGame_Fnt_Level.fnt", 48, 0xFFF6A0, 0xFF8A1A, 0x5A1A00, 4.5f},
        {"StartGame_Fnt_TargetNum.fnt", 26, 0xFFFFFF, 0xFFFFFF, 0x2A1A4A, 3},
        {"Select_Fnt_Chapter.fnt", 30, 0xFFFFFF, 0xFFE0EA, 0x6A0A2A, 3},
        {"Select_Fnt_MedalLevel.fnt", 30, 0xFFFFFF, 0xFFF2C8, 0x2A1A4A, 3},
        {"Select_Font_LevelBtnNum.fnt", 28, 0xE8EAF0, 0xB8BCC8, 0x3A3C44, 2.5f},
        {"Select_Font_TotalStarNum.fnt", 22, 0xFFF6A0, 0xFFC61A, 0x5A2A00, 2.5f},
        {"Win_Font_ScoreNum.fnt", 40, 0xFFF6A0, 0xFF8A1A, 0x5A1A00, 4},
        {"Win_Fnt_BestScore.fnt", 32, 0xFFFFFF, 0xD8C8FF, 0x3A1A6A, 3},
        {"Win_Fnt_BeyondNum.fnt", 30, 0xFFE0F0, 0xFF4A8A, 0x5A0A2A, 3},
        {"level.fnt", 34, 0xFFF6A0, 0xFFB01A, 0x5A2A00, 3.5f},
        {"losetime.fnt", 64, 0xD8F0FF, 0x4AA8F0, 0x12306A, 5},
        {"lvFont.fnt", 30, 0xFFFFFF, 0xFFE14A, 0x5A2A00, 3},
        {"suceestime.fnt", 68, 0xFFF6A0, 0xFF6A1A, 0x5A1A00, 5.5f},
        {"moves number.fnt", 36, 0xFFFFFF, 0x9AE6FF, 0x12306A, 3.5f},
    };
}

namespace {

struct Glyph {
    int id;
    Canvas img;
    int xoff, yoff, advance;
};

// Paints one character back to front (shadow, outline, gradient, gloss), then trims the empty
// border. With an outline of 3.5 the padding is 4 + 3 = 7 and the shadow drops 3 pixels, so the
// canvas is 3 taller than the mask.
Glyph styledGlyph(uint32_t ch, const FontDef& d, int base) {
    float ow = d.outlineWidth;
    int pad = static_cast<int>(std::ceil(ow)) + 3;
    Mask fill = textMask(std::string(1, static_cast<char>(ch)), d.size, Face::Bold, pad);
    Mask outline = dilate(fill, ow);
    int shadowDy = static_cast<int>(std::ceil(ow * 0.6f));
    Canvas c(fill.w, fill.h + shadowDy);
    if (ch != ' ') {
        drawMask(c, outline, 0, static_cast<float>(shadowDy), solid(rgb(0, 0, 0, 1)), 0.35f);
        drawMask(c, outline, 0, 0, solid(hex(d.outline)));
        // The gradient hangs from the baseline, not from the glyph's own box, so a comma and a
        // capital have the same colour at the same height. At size 36 it starts 26.64 pixels above
        // the baseline.
        float top = fill.baseline - d.size * 0.74f, bottom = static_cast<float>(fill.baseline);
        drawMask(c, fill, 0, 0, linear({0, top}, hex(d.fillTop), {0, bottom}, hex(d.fillBottom)));
        float mid = top + (bottom - top) * 0.45f;
        drawMask(c, fill, 0, 0, [=](V2 p) { return Col{1, 1, 1, p.y < mid ? 0.25f : 0.0f}; });
    }
    // Trim to the painted box.
    int x0 = c.w(), y0 = c.h(), x1 = -1, y1 = -1;
    for (int y = 0; y < c.h(); ++y)
        for (int x = 0; x < c.w(); ++x)
            if (c.at(x, y)[3] > 0.002f) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    Glyph g;
    g.id = static_cast<int>(ch);
    // Outlines would touch the next glyph; the advance leaves room for them.
    g.advance = static_cast<int>(std::lround(fill.advance + ow * 1.2f));
    // Nothing was painted, as for the space: the image is empty but the advance still counts.
    if (x1 < 0) {
        g.img = Canvas(0, 0);
        g.xoff = 0;
        g.yoff = 0;
        return g;
    }
    Canvas t(x1 - x0 + 1, y1 - y0 + 1);
    t.draw(c, static_cast<float>(-x0), static_cast<float>(-y0));
    g.img = t;
    // The advance grew by 1.2 outline widths, and about half of that goes to the left of the glyph
    // here.
    g.xoff = x0 - fill.originX + static_cast<int>(std::lround(ow * 0.6f));
    // Moves the mask's baseline onto base: with baseline 40, base 38 and y0 10 the offset is 8.
    g.yoff = y0 - (fill.baseline - base);
    return g;
}

}  // namespace

BitmapFont makeFont(const FontDef& d) {
    std::string chars = fontCharacters();
    int base = static_cast<int>(std::ceil(d.size * 0.93f)) + static_cast<int>(std::ceil(d.outlineWidth));
    int lineHeight = static_cast<int>(std::ceil(d.size * 1.2f + 2 * d.outlineWidth));
    std::vector<Glyph> glyphs;
    for (char ch : chars) glyphs.push_back(styledGlyph(static_cast<unsigned char>(ch), d, base));

    std::vector<stbrp_rect> rects(glyphs.size());
    int W = 256, H = 256;
    // Doubles one side until everything fits: 256x256, 512x256, 512x512. The 2 extra pixels leave
    // a clear border of one around each image. Nodes are rebuilt in each pass because their number
    // follows W.
    for (;;) {
        for (size_t i = 0; i < glyphs.size(); ++i) {
            rects[i].id = static_cast<int>(i);
            rects[i].w = glyphs[i].img.w() + 2;
            rects[i].h = glyphs[i].img.h() + 2;
            rects[i].was_packed = 0;
        }
        std::vector<stbrp_node> nodes(W);
        stbrp_context ctx;
        stbrp_init_target(&ctx, W, H, nodes.data(), W);
        if (stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()))) break;
        if (W <= H)
            W *= 2;
        else
            H *= 2;
    }
    BitmapFont out;
    out.page = Canvas(W, H);
    std::string face = d.name.substr(0, d.name.size() - 4);
    char b[512];
    std::snprintf(b, sizeof b,
                  "info face=\"%s\" size=%d bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 "
                  "aa=1 padding=0,0,0,0 spacing=1,1 outline=%d\n",
                  face.c_str(), static_cast<int>(d.size), static_cast<int>(std::lround(d.outlineWidth)));
    out.fnt += b;
    std::snprintf(b, sizeof b, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n",
                  lineHeight, base, W, H);
    out.fnt += b;
    out.fnt += "page id=0 file=\"" + face + ".png\"\n";
    std::snprintf(b, sizeof b, "chars count=%zu\n", glyphs.size());
    out.fnt += b;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        // Packing leaves rects in glyph order, so i means the same glyph in both; the + 1 steps
        // over the border.
        int x = rects[i].x + 1, y = rects[i].y + 1;
        out.page.draw(g.img, static_cast<float>(x), static_cast<float>(y));
        std::snprintf(
            b, sizeof b,
            "char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15\n",
            g.id, x, y, g.img.w(), g.img.h(), g.xoff, g.yoff, g.advance);
        out.fnt += b;
    }
    return out;
}

}  // namespace assetgen
