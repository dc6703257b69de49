// SlicePlanner: the stroke planner of the slice player. It looks at the board as the
// board's dump shows it (every entry's place, kind, colour group and whether its sprite is
// shrinking away) and plans one straight stroke: through fruit the targets ask for, and
// peaches, freezes and cut-alls that serve a target where it can, never within the
// blade's reach of any other fruit, a bomb, a cut-all nobody asked for, or a sprite that
// is changing into something not yet known. Strokes run along the rows, the columns and
// the diagonals, as a casual player swipes; the best one cuts the most wanted fruit.
#pragma once

#include <optional>
#include <vector>

namespace levels {

// The finger's points are this many pixels apart between two of the blade's tests.
constexpr float kStrokeStep = 10.f;

struct SliceSpot {
    float x = 0.f;
    float y = 0.f;
};

// One board entry as the player sees it.
struct SliceSeen {
    float x = 0.f;
    float y = 0.f;
    int type = 0;
    int cube = 0;
    bool changing = false;  // its sprite is shrinking: something else will stand there
};

struct SliceView {
    std::vector<int> targets;
    std::vector<SliceSeen> fruit;
};

// What the player makes of an entry: cut it (it serves a target), cut it when it is on the
// way (a gift: a peach, a freeze, a green peach), or keep the blade away from it.
enum class SliceRole { Wanted, Gift, Avoid };
SliceRole roleOf(const std::vector<int>& targets, const SliceSeen& e);

struct SliceStroke {
    SliceSpot from, to;
    int wanted = 0;  // wanted entries the stroke passes over (a cut-all counts what it clears)
    int gifts = 0;
    float length = 0.f;
};

// The best straight stroke on the view, or none when no stroke cuts anything worth it.
// A stroke that cuts only gifts is offered only when `giftsAlone` (no bomb to count down).
std::optional<SliceStroke> planStroke(const SliceView& v, bool giftsAlone);

// True when the blade at (x, y), whole pixels as the board takes them, is more than its
// reach (plus one pixel to spare) from every entry to avoid.
bool safeSpot(const SliceView& v, float x, float y);

// The finger's points along a stroke, `step` pixels apart, first and last included, on
// whole pixels.
std::vector<SliceSpot> strokePoints(const SliceStroke& s, float step);

// Which entries of the view a stroke cuts, the finger's points `step` pixels apart and
// each point cutting at most the first entry in reach, as the blade does; false when a
// point comes within reach of an entry to avoid.
bool strokeCuts(const SliceView& v, const SliceStroke& s, float step, std::vector<size_t>& cut);

// The straight strokes the player needs to clear a still board (nothing changing, no
// special), planning greedily as it plays; -1 when some wanted fruit cannot be cut.
int straightStrokes(SliceView v);

// A short stroke in a part of the board that cuts nothing, to count a bomb down when
// nothing else can be cut; none when the board leaves no room.
std::optional<SliceStroke> emptyStroke(const SliceView& v);

}  // namespace levels
