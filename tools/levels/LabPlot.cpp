// The lab's plot, drawn into a plain RGBA picture and written as a PNG through the engine's
// image writer. Text uses a 5 x 7 pixel font of our own, scaled up.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/io/Image.h"
#include "tools/levels/ClassicDesign.h"
#include "tools/levels/LabReport.h"

namespace levels {

namespace {

// Columns of the printable ASCII characters, bit 0 at the top.
constexpr uint8_t kFont[95][5] = {
    {0x00, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x5F, 0x00, 0x00}, {0x00, 0x07, 0x00, 0x07, 0x00},
    {0x14, 0x7F, 0x14, 0x7F, 0x14}, {0x24, 0x2A, 0x7F, 0x2A, 0x12}, {0x23, 0x13, 0x08, 0x64, 0x62},
    {0x36, 0x49, 0x56, 0x20, 0x50}, {0x00, 0x08, 0x07, 0x03, 0x00}, {0x00, 0x1C, 0x22, 0x41, 0x00},
    {0x00, 0x41, 0x22, 0x1C, 0x00}, {0x2A, 0x1C, 0x7F, 0x1C, 0x2A}, {0x08, 0x08, 0x3E, 0x08, 0x08},
    {0x00, 0x80, 0x70, 0x30, 0x00}, {0x08, 0x08, 0x08, 0x08, 0x08}, {0x00, 0x00, 0x60, 0x60, 0x00},
    {0x20, 0x10, 0x08, 0x04, 0x02}, {0x3E, 0x51, 0x49, 0x45, 0x3E}, {0x00, 0x42, 0x7F, 0x40, 0x00},
    {0x72, 0x49, 0x49, 0x49, 0x46}, {0x21, 0x41, 0x49, 0x4D, 0x33}, {0x18, 0x14, 0x12, 0x7F, 0x10},
    {0x27, 0x45, 0x45, 0x45, 0x39}, {0x3C, 0x4A, 0x49, 0x49, 0x31}, {0x41, 0x21, 0x11, 0x09, 0x07},
    {0x36, 0x49, 0x49, 0x49, 0x36}, {0x46, 0x49, 0x49, 0x29, 0x1E}, {0x00, 0x00, 0x14, 0x00, 0x00},
    {0x00, 0x40, 0x34, 0x00, 0x00}, {0x00, 0x08, 0x14, 0x22, 0x41}, {0x14, 0x14, 0x14, 0x14, 0x14},
    {0x00, 0x41, 0x22, 0x14, 0x08}, {0x02, 0x01, 0x59, 0x09, 0x06}, {0x3E, 0x41, 0x5D, 0x59, 0x4E},
    {0x7C, 0x12, 0x11, 0x12, 0x7C}, {0x7F, 0x49, 0x49, 0x49, 0x36}, {0x3E, 0x41, 0x41, 0x41, 0x22},
    {0x7F, 0x41, 0x41, 0x41, 0x3E}, {0x7F, 0x49, 0x49, 0x49, 0x41}, {0x7F, 0x09, 0x09, 0x09, 0x01},
    {0x3E, 0x41, 0x41, 0x51, 0x73}, {0x7F, 0x08, 0x08, 0x08, 0x7F}, {0x00, 0x41, 0x7F, 0x41, 0x00},
    {0x20, 0x40, 0x41, 0x3F, 0x01}, {0x7F, 0x08, 0x14, 0x22, 0x41}, {0x7F, 0x40, 0x40, 0x40, 0x40},
    {0x7F, 0x02, 0x1C, 0x02, 0x7F}, {0x7F, 0x04, 0x08, 0x10, 0x7F}, {0x3E, 0x41, 0x41, 0x41, 0x3E},
    {0x7F, 0x09, 0x09, 0x09, 0x06}, {0x3E, 0x41, 0x51, 0x21, 0x5E}, {0x7F, 0x09, 0x19, 0x29, 0x46},
    {0x26, 0x49, 0x49, 0x49, 0x32}, {0x03, 0x01, 0x7F, 0x01, 0x03}, {0x3F, 0x40, 0x40, 0x40, 0x3F},
    {0x1F, 0x20, 0x40, 0x20, 0x1F}, {0x3F, 0x40, 0x38, 0x40, 0x3F}, {0x63, 0x14, 0x08, 0x14, 0x63},
    {0x03, 0x04, 0x78, 0x04, 0x03}, {0x61, 0x59, 0x49, 0x4D, 0x43}, {0x00, 0x7F, 0x41, 0x41, 0x41},
    {0x02, 0x04, 0x08, 0x10, 0x20}, {0x00, 0x41, 0x41, 0x41, 0x7F}, {0x04, 0x02, 0x01, 0x02, 0x04},
    {0x40, 0x40, 0x40, 0x40, 0x40}, {0x00, 0x03, 0x07, 0x08, 0x00}, {0x20, 0x54, 0x54, 0x78, 0x40},
    {0x7F, 0x28, 0x44, 0x44, 0x38}, {0x38, 0x44, 0x44, 0x44, 0x28}, {0x38, 0x44, 0x44, 0x28, 0x7F},
    {0x38, 0x54, 0x54, 0x54, 0x18}, {0x00, 0x08, 0x7E, 0x09, 0x02}, {0x18, 0xA4, 0xA4, 0x9C, 0x78},
    {0x7F, 0x08, 0x04, 0x04, 0x78}, {0x00, 0x44, 0x7D, 0x40, 0x00}, {0x20, 0x40, 0x40, 0x3D, 0x00},
    {0x7F, 0x10, 0x28, 0x44, 0x00}, {0x00, 0x41, 0x7F, 0x40, 0x00}, {0x7C, 0x04, 0x78, 0x04, 0x78},
    {0x7C, 0x08, 0x04, 0x04, 0x78}, {0x38, 0x44, 0x44, 0x44, 0x38}, {0xFC, 0x18, 0x24, 0x24, 0x18},
    {0x18, 0x24, 0x24, 0x18, 0xFC}, {0x7C, 0x08, 0x04, 0x04, 0x08}, {0x48, 0x54, 0x54, 0x54, 0x24},
    {0x04, 0x04, 0x3F, 0x44, 0x24}, {0x3C, 0x40, 0x40, 0x20, 0x7C}, {0x1C, 0x20, 0x40, 0x20, 0x1C},
    {0x3C, 0x40, 0x30, 0x40, 0x3C}, {0x44, 0x28, 0x10, 0x28, 0x44}, {0x4C, 0x90, 0x90, 0x90, 0x7C},
    {0x44, 0x64, 0x54, 0x4C, 0x44}, {0x00, 0x08, 0x36, 0x41, 0x00}, {0x00, 0x00, 0x77, 0x00, 0x00},
    {0x00, 0x41, 0x36, 0x08, 0x00}, {0x02, 0x01, 0x02, 0x04, 0x02},
};

// An opaque colour; how strongly it covers what is below is passed separately as the alpha of
// blend and rect.
struct Colour {
    uint8_t r, g, b;
};

// A drawing surface that owns its picture and starts out opaque white. Rectangles, lines and text
// all end in blend, which drops pixels outside the picture, so callers may draw across an edge
// without clipping first. Nothing is layered: later calls paint over earlier ones, so drawing
// order decides what stays visible.
class Canvas {
public:
    Canvas(int w, int h) {
        image_.width = w;
        image_.height = h;
        // The cast comes first so that the whole product is computed in size_t rather than int.
        image_.rgba.assign(static_cast<size_t>(w) * h * 4, 255);
    }
    // Mixes c into the pixel; alpha must lie in 0 to 1 or the result can leave the byte range. Red
    // 40 at alpha 0.13 over white gives 255 * 0.87 + 40 * 0.13 = 227. Blending the same pixel
    // twice darkens it twice, so translucent shapes that should look even must not overlap.
    void blend(int x, int y, Colour c, double alpha) {
        if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
        uint8_t* p = image_.pixel(x, y);
        p[0] = static_cast<uint8_t>(std::lround(p[0] * (1 - alpha) + c.r * alpha));
        p[1] = static_cast<uint8_t>(std::lround(p[1] * (1 - alpha) + c.g * alpha));
        p[2] = static_cast<uint8_t>(std::lround(p[2] * (1 - alpha) + c.b * alpha));
        p[3] = 255;
    }
    // Both corners are inclusive and may come in either order, so equal corners paint one pixel.
    // Each pixel is blended once, which keeps a translucent rectangle even. Callers that tile
    // rectangles side by side subtract 1 from the far edge for this reason.
    void rect(int x0, int y0, int x1, int y1, Colour c, double alpha = 1.0) {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) blend(x, y, c, alpha);
    }
    // A line `width` pixels thick, drawn as a run of discs along the way.
    void line(double x0, double y0, double x1, double y1, Colour c, double width, bool dashed = false) {
        const double len = std::hypot(x1 - x0, y1 - y0);
        // Two discs per pixel of length leave no holes. The minimum of 1 keeps the division by
        // steps valid for a line of no length, which then draws a dot.
        const int steps = std::max(1, static_cast<int>(len * 2));
        const double r = width / 2;
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            // Counts stretches of 6 pixels along the line and skips the odd ones: 0 to 6 is drawn,
            // 6 to 12 is left out, and so on.
            if (dashed && static_cast<int>(t * len / 6) % 2 == 1) continue;
            const double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
            // The box is rounded outwards to hold the whole disc, and the test below trims it. At
            // width 1 the limit is 0.25 + 0.25 = 0.5, so only the centre pixel passes; at width 2
            // it is 1.25, which adds the four direct neighbours.
            for (int dy = static_cast<int>(std::floor(-r)); dy <= static_cast<int>(std::ceil(r)); ++dy)
                for (int dx = static_cast<int>(std::floor(-r)); dx <= static_cast<int>(std::ceil(r)); ++dx)
                    if (dx * dx + dy * dy <= r * r + 0.25)
                        solid(static_cast<int>(std::lround(x)) + dx, static_cast<int>(std::lround(y)) + dy,
                              c);
        }
    }
    // Draws s with its top left corner at (x, y), each font pixel becoming a square of scale by
    // scale. All eight bits of a column byte are read, so a glyph may reach one row below the
    // usual seven.
    void text(int x, int y, const std::string& s, Colour c, int scale) {
        for (char ch : s) {
            // The font starts at the space, code 32, so 'A' (65) is entry 33. Going through
            // unsigned char keeps bytes above 127 from turning negative where char is signed.
            const int i = static_cast<unsigned char>(ch) - 32;
            if (i >= 0 && i < 95)
                for (int col = 0; col < 5; ++col)
                    for (int row = 0; row < 8; ++row)
                        if (kFont[i][col] >> row & 1)
                            rect(x + col * scale, y + row * scale, x + col * scale + scale - 1,
                                 y + row * scale + scale - 1, c);
            // Five columns and one blank. Characters without a glyph advance too, so the drawn
            // text stays in step with width().
            x += 6 * scale;
        }
    }
    // The extent of text() for the same string, without the blank after the last character: "100%"
    // at scale 2 is 4 * 12 - 2 = 46 pixels. It must change together with the advance in text(), or
    // centred and right-aligned labels shift.
    static int width(const std::string& s, int scale) {
        return static_cast<int>(s.size()) * 6 * scale - scale;
    }
    engine::Image& image() { return image_; }

private:
    // Lines paint at full strength because neighbouring discs overlap; a translucent colour would
    // build up along the way.
    void solid(int x, int y, Colour c) { blend(x, y, c, 1.0); }
    engine::Image image_;
};

constexpr Colour kInk{40, 40, 40}, kGrid{225, 225, 225}, kArc{160, 160, 160};
// levelReportPlot reuses kIntended for won runs and kOut for lost ones, so a change here shows in
// both plots.
constexpr Colour kGreedy{31, 96, 180}, kMcts{222, 120, 20}, kIntended{40, 150, 70}, kOut{200, 30, 30};

}  // namespace

// Draws every level's win rates over the intended band and writes the PNG. The levels must be in
// ascending order: the first and last set the horizontal scale, and both the arcs and the curves
// are followed from one entry to the next. An empty list fails with a message, before front() and
// back() are used.
bool labPlot(const std::vector<LevelReport>& levels, const std::string& path, std::string& error) {
    if (levels.empty()) {
        error = "no levels to plot";
        return false;
    }
    const int W = 1800, H = 760, left = 80, right = 30, top = 80, bottom = 150;
    Canvas cv(W, H);
    const int first = levels.front().level, last = levels.back().level;
    const double pw = W - left - right, ph = H - top - bottom;
    // Each level number gets a slot of equal width and X gives its centre, so X(level - 0.5) is
    // the slot's left edge. For levels 1 to 100 a slot is 1690 / 100 = 16.9 pixels and X(1) is
    // 88.45. Numbers missing from the list keep their empty slot.
    auto X = [&](double level) { return left + (level - first + 0.5) / (last - first + 1) * pw; };
    // A share of 1 lies at the top and 0 on the axis, since picture rows count downwards: Y(0.25)
    // = 80 + 0.75 * 530 = 477.5.
    auto Y = [&](double share) { return top + (1 - share) * ph; };

    // Grid and axes.
    for (int p = 0; p <= 100; p += 25) {
        cv.line(left, Y(p / 100.0), W - right, Y(p / 100.0), kGrid, 1);
        const std::string label = std::to_string(p) + "%";
        cv.text(left - 12 - Canvas::width(label, 2), static_cast<int>(Y(p / 100.0)) - 7, label, kInk, 2);
    }
    // Starts at the first multiple of 20 not below first: 1 gives 20, 20 stays 20, and 21 gives
    // 40.
    for (int n = (first + 19) / 20 * 20; n <= last; n += 20) {
        cv.line(X(n), top + ph, X(n), top + ph + 6, kInk, 1);
        const std::string label = std::to_string(n);
        cv.text(static_cast<int>(X(n)) - Canvas::width(label, 2) / 2, static_cast<int>(top + ph) + 10, label,
                kInk, 2);
    }
    cv.text(W - right - Canvas::width("level", 2), static_cast<int>(top + ph) + 34, "level", kInk, 2);

    // Arcs: a dashed line where each begins, its name under the axis.
    std::string arc;
    // Arc names cycle through five rows, 17 pixels apart, so that the names of short arcs do not
    // run into each other. The fifth row starts 102 pixels under the axis, still inside the bottom
    // margin of 150.
    int row = 0;
    for (const auto& L : levels) {
        if (L.arc == arc) continue;
        arc = L.arc;
        // The first level gets no divider, as it would fall on the vertical axis.
        if (L.level != first) cv.line(X(L.level - 0.5), top, X(L.level - 0.5), top + ph, kArc, 1, true);
        cv.text(static_cast<int>(X(L.level - 0.5)) + 3, static_cast<int>(top + ph) + 34 + 17 * row, arc, kArc,
                2);
        row = (row + 1) % 5;
    }

    // The intended band and curve, then each player's 95% band and win rate.
    auto rateOf = [](const LevelReport& L, const char* name) -> const Tally* {
        // A player that is missing and one with no runs both give null, so neither is plotted as a
        // win rate of 0.
        auto it = L.players.find(name);
        return it == L.players.end() || !it->second.runs ? nullptr : &it->second;
    };
    // The bands go down first so that the curves stay on top. A slot's right edge is the next
    // slot's left edge less 1, so neighbouring translucent rectangles meet without a darker seam.
    for (const auto& L : levels)
        cv.rect(static_cast<int>(X(L.level - 0.5)), static_cast<int>(Y(L.band.high)),
                static_cast<int>(X(L.level + 0.5)) - 1, static_cast<int>(Y(L.band.low)), kIntended, 0.13);
    for (size_t i = 1; i < levels.size(); ++i)
        cv.line(X(levels[i - 1].level), Y(levels[i - 1].band.centre), X(levels[i].level),
                Y(levels[i].band.centre), kIntended, 1.5, true);
    // Greedy comes second and so covers the MCTS curve where the two cross.
    for (const char* name : {"mcts", "greedy"}) {
        const Colour c = std::string(name) == "mcts" ? kMcts : kGreedy;
        for (const auto& L : levels)
            if (const Tally* t = rateOf(L, name)) {
                const Interval ci = t->ci();
                cv.rect(static_cast<int>(X(L.level - 0.5)), static_cast<int>(Y(ci.high)),
                        static_cast<int>(X(L.level + 0.5)) - 1, static_cast<int>(Y(ci.low)), c, 0.22);
            }
        const Tally* prev = nullptr;
        int prevLevel = 0;
        for (const auto& L : levels) {
            const Tally* t = rateOf(L, name);
            if (t && prev) cv.line(X(prevLevel), Y(prev->rate()), X(L.level), Y(t->rate()), c, 2);
            // Stored even when null, so a level without runs breaks the curve instead of being
            // bridged by a straight line.
            prev = t;
            prevLevel = L.level;
        }
    }
    // Levels outside their band: a red ring on the greedy point.
    for (const auto& L : levels)
        if (const Tally* t = rateOf(L, "greedy"))
            if (t->rate() > L.band.high || t->rate() < L.band.low) {
                // A rate exactly on a band limit counts as inside and gets no ring. The ring is 24
                // short chords of 15 degrees each at a radius of 5 pixels.
                const double cx = X(L.level), cy = Y(t->rate());
                for (int a = 0; a < 24; ++a)
                    cv.line(cx + 5 * std::cos(a * M_PI / 12), cy + 5 * std::sin(a * M_PI / 12),
                            cx + 5 * std::cos((a + 1) * M_PI / 12), cy + 5 * std::sin((a + 1) * M_PI / 12),
                            kOut, 1.6);
            }

    // Frame, title and legend.
    cv.line(left, top, left, top + ph, kInk, 1.5);
    cv.line(left, top + ph, W - right, top + ph, kInk, 1.5);
    cv.text(left, 12, "Classic levels: win rate by level", kInk, 3);
    int lx = left;
    // Each call moves lx past its own label, so the order of the calls is the order on the
    // picture, and the ring's entry below continues from where the last one ended.
    auto legend = [&](Colour c, const std::string& label, bool dashed, bool band) {
        if (band) cv.rect(lx, 48, lx + 36, 62, c, 0.2);
        cv.line(lx, 55, lx + 36, 55, c, 2, dashed);
        cv.text(lx + 44, 48, label, kInk, 2);
        lx += 44 + Canvas::width(label, 2) + 30;
    };
    legend(kGreedy, "greedy (95% band)", false, true);
    legend(kMcts, "MCTS (95% band)", false, true);
    legend(kIntended, "intended, +-10 points", true, true);
    cv.text(lx, 48, "o", kOut, 2);
    cv.text(lx + 16, 48, "greedy outside its band", kInk, 2);
    return engine::writePngFile(path, cv.image(), error);
}

// Draws one level's detail as two panels: on the left the board, shaded by how often lost runs
// left a cell undone, and on the right the runs counted by moves made. d.exists and d.undone are
// both indexed by cellOf.
bool levelReportPlot(const LevelDetail& d, const std::string& path, std::string& error) {
    const int W = 1000, H = 560, cell = 48, bx = 40, by = 110;
    Canvas cv(W, H);
    const Tally& t = d.tally;
    char title[160];
    // snprintf cuts a title that is too long for the buffer, for instance from a long player name,
    // rather than writing past it.
    std::snprintf(title, sizeof title, "Level %d: %s won %d of %d (%.0f%%), %d moves", d.level,
                  d.player.c_str(), t.wins, t.runs, 100 * t.rate(), d.moves);
    cv.text(bx, 14, title, kInk, 3);

    // The board: each cell by the share of lost runs that left something wanted on it.
    const int lost = std::max(1, t.losses);
    cv.text(bx, by - 32, "targets left undone", kInk, 2);
    const Colour hot{200, 30, 30}, hole{200, 200, 200};
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const int i = cellOf(r, c);
            const int x = bx + c * cell, y = by + r * cell;
            if (!d.exists[static_cast<size_t>(i)]) {
                cv.rect(x + 1, y + 1, x + cell - 2, y + cell - 2, hole, 0.35);
                continue;
            }
            const double share = static_cast<double>(d.undone[static_cast<size_t>(i)]) / lost;
            // The floor of 0.06 keeps a cell at 0% visible, and a share of 1 reaches full colour.
            // With 30 of 120 lost runs the share is 0.25, the alpha 0.295 and the label 25. Above
            // 0.55 the label turns white to stay readable on the red.
            cv.rect(x + 1, y + 1, x + cell - 2, y + cell - 2, hot, 0.06 + 0.94 * share);
            const std::string label = std::to_string(static_cast<int>(std::lround(100 * share)));
            cv.text(x + (cell - Canvas::width(label, 2)) / 2, y + cell / 2 - 7, label,
                    share > 0.55 ? Colour{255, 255, 255} : kInk, 2);
        }
    cv.text(bx, by + kRows * cell + 10, "% of the " + std::to_string(t.losses) + " lost runs", kInk, 2);

    // Runs by the moves they made: wins up, losses down.
    const int gx = bx + kCols * cell + 70, gw = W - gx - 30, gy = by + 20, gh = 360;
    cv.text(gx, by - 32, "runs by moves made", kInk, 2);
    // Starting most at 1 keeps the bar heights from dividing by zero when both maps are empty.
    // Starting lastMove at d.moves shows the whole allowance even if every run ended sooner, and
    // the loops widen the axis for longer runs.
    int most = 1, lastMove = d.moves;
    for (const auto& [m, n] : d.winsByMoves) most = std::max(most, n), lastMove = std::max(lastMove, m);
    for (const auto& [m, n] : d.lossesByMoves) most = std::max(most, n), lastMove = std::max(lastMove, m);
    // Move counts run from 0 to lastMove, hence one slot more than lastMove.
    const double bw = static_cast<double>(gw) / (lastMove + 1), mid = gy + gh / 2.0;
    // Wins and losses share the scale of most, so their bars compare directly: the highest count
    // reaches 360 / 2 - 4 = 176 pixels from the middle line and half that count 88.
    for (const auto& [m, n] : d.winsByMoves)
        cv.rect(static_cast<int>(gx + m * bw), static_cast<int>(mid - n * (gh / 2.0 - 4) / most),
                static_cast<int>(gx + (m + 1) * bw) - 2, static_cast<int>(mid) - 1, kIntended);
    for (const auto& [m, n] : d.lossesByMoves)
        cv.rect(static_cast<int>(gx + m * bw), static_cast<int>(mid) + 1,
                static_cast<int>(gx + (m + 1) * bw) - 2, static_cast<int>(mid + n * (gh / 2.0 - 4) / most),
                kOut);
    cv.line(gx, mid, gx + gw, mid, kInk, 1.5);
    // Labels about eight steps across, but never with a step of 0: for 20 moves 21 / 8 gives every
    // second number, and for 6 moves 7 / 8 is 0 and becomes 1.
    for (int m = 0; m <= lastMove; m += std::max(1, (lastMove + 1) / 8)) {
        const std::string label = std::to_string(m);
        cv.text(static_cast<int>(gx + (m + 0.5) * bw) - Canvas::width(label, 2) / 2, gy + gh + 8, label, kInk,
                2);
    }
    cv.text(gx + gw - Canvas::width("moves made", 2), gy + gh + 30, "moves made", kInk, 2);
    char line[160];
    // The panel has no vertical axis, so this count is what gives the bar heights their scale.
    std::snprintf(line, sizeof line, "won above, lost below; tallest bar %d runs", most);
    cv.text(gx, gy + gh + 52, line, kInk, 2);
    return engine::writePngFile(path, cv.image(), error);
}

}  // namespace levels
