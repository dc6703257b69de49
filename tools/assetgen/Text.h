// Text: FreeType-rendered words in the game's bold outlined display style, and the
// coverage masks that the bitmap fonts are cut from.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

enum class Face { Bold, Regular, CondensedBold };

// A coverage mask with its pen origin: the baseline sits at row `baseline`, the first
// pen position at column `originX`.
struct Mask {
    int w = 0, h = 0;
    int baseline = 0, originX = 0;
    float advance = 0;  // pen advance of the whole run
    std::vector<float> a;
    float get(int x, int y) const {
        return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0f : a[static_cast<size_t>(y) * w + x];
    }
};

// Renders a run of text at a pixel size, with `pad` empty pixels on every side.
Mask textMask(const std::string& text, float px, Face face, int pad);
// Width in pixels of a run (pen advance).
float textWidth(const std::string& text, float px, Face face);
// Grows a mask by `radius` pixels with a soft edge.
Mask dilate(const Mask& m, float radius);

struct TextStyle {
    float size = 40;
    Face face = Face::Bold;
    Col top = hex(0xFFF6A0), bottom = hex(0xFFA41C);  // vertical fill gradient
    Col outline = hex(0x6B2A0E);
    float outlineWidth = 4;
    Col shadow = rgb(0, 0, 0, 0.45f);
    V2 shadowOffset = {0, 3};
    float shadowBlur = 3;
    bool gloss = true;
    Col innerOutline = {0, 0, 0, 0};  // optional thin light rim between fill and outline
};

// The height in pixels of the smallest letters of `text` at `px`: the lowercase x-height
// when the text has lowercase letters, otherwise the height of its capitals and digits
// (0 for a text of signs alone). What legibility at a screen's size depends on.
float smallestLetterHeight(const std::string& text, float px, Face face);

// A line drawText painted, at the size it was painted (after any shrinking to fit).
struct TextRun {
    std::string text;
    float size = 0;
    float letterHeight = 0;  // smallestLetterHeight of the line
};
// Between these two calls, every line drawText paints on this thread is kept.
void startTextCapture();
std::vector<TextRun> stopTextCapture();

// Draws one line centred on `centre`, shrunk to fit `maxWidth` when given.
void drawText(Canvas& c, const std::string& text, V2 centre, TextStyle style, float maxWidth = 0);
// Word-wrapped lines centred in a box; the size shrinks until the lines fit.
void drawParagraph(Canvas& c, const std::string& text, V2 centre, V2 box, TextStyle style);
// Composites a mask in one colour or paint at a mask position (mask pixel 0,0 at x,y).
void drawMask(Canvas& c, const Mask& m, float x, float y, const Paint& paint, float opacity = 1.0f);

}  // namespace assetgen
