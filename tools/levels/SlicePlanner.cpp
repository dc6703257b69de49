#include "tools/levels/SlicePlanner.h"

#include <algorithm>
#include <cmath>

#include "game/slice/SliceRules.h"
#include "game/slice/SliceSpecials.h"

namespace levels {

namespace {

using namespace zm::slice;

// Centres of entries to avoid stay this far from the path: the blade reaches 21 whole
// pixels and both points are truncated to whole pixels first (up to 1.5 pixels more).
constexpr float kAvoidReach = 24.f;
// A wanted entry counts as cut when the path passes this close to its centre: with the
// finger's points 12 pixels apart one of them comes within the blade's 21.
constexpr float kCutReach = 16.f;
// A stroke starts and ends this far beyond its first and last cut, as a swipe does.
constexpr float kLead = 26.f;
// Where the finger goes: the board and a margin, below the display's moves line.
constexpr float kLeft = 10.f, kRight = 470.f, kBottom = 130.f, kTop = 600.f;

struct Interval {
    float lo, hi;
};

// The part of the line o + t d inside the finger's area.
bool clip(SliceSpot o, SliceSpot d, Interval& t) {
    t = {-1e9f, 1e9f};
    auto axis = [&](float p, float dp, float lo, float hi) {
        if (std::fabs(dp) < 1e-6f) return p >= lo && p <= hi;
        float a = (lo - p) / dp, b = (hi - p) / dp;
        if (a > b) std::swap(a, b);
        t.lo = std::max(t.lo, a);
        t.hi = std::min(t.hi, b);
        return t.lo < t.hi;
    };
    return axis(o.x, d.x, kLeft, kRight) && axis(o.y, d.y, kBottom, kTop);
}

struct Worth {
    int wanted = 0;
    int gifts = 0;
};

// What cutting an entry brings: a wanted fruit 1; a cut-all that serves a target every
// fruit of its kind on the board (it clears them all).
Worth worthOf(const SliceView& v, const SliceSeen& e) {
    Worth w;
    if (roleOf(v.targets, e) == SliceRole::Gift) {
        w.gifts = 1;
        return w;
    }
    if (IsCutAll(e.type)) {
        const int k = e.type - 10;
        for (const SliceSeen& f : v.fruit)
            if (f.type == k && !f.changing) ++w.wanted;
        w.wanted += MatchCount(v.targets, e.type, e.cube) > 0 ? 1 : 0;
        w.wanted = std::max(w.wanted, 1);
        return w;
    }
    w.wanted = 1;
    return w;
}

bool better(const SliceStroke& a, const SliceStroke& b) {
    if (a.wanted != b.wanted) return a.wanted > b.wanted;
    if (a.gifts != b.gifts) return a.gifts > b.gifts;
    return a.length < b.length;
}

// The best stroke along the line through o in direction d (unit).
void along(const SliceView& v, SliceSpot o, SliceSpot d, bool giftsAlone, std::optional<SliceStroke>& best) {
    Interval area;
    if (!clip(o, d, area)) return;
    std::vector<Interval> blocked;
    struct Cut {
        float t;
        Worth w;
    };
    std::vector<Cut> cuts;
    for (const SliceSeen& e : v.fruit) {
        const float ex = e.x - o.x, ey = e.y - o.y;
        const float t = ex * d.x + ey * d.y;
        const float dist = std::fabs(ex * d.y - ey * d.x);
        if (roleOf(v.targets, e) == SliceRole::Avoid) {
            if (dist < kAvoidReach) {
                const float w = std::sqrt(kAvoidReach * kAvoidReach - dist * dist);
                blocked.push_back({t - w, t + w});
            }
        } else if (dist <= kCutReach) {
            cuts.push_back({t, worthOf(v, e)});
        }
    }
    std::sort(blocked.begin(), blocked.end(),
              [](const Interval& a, const Interval& b) { return a.lo < b.lo; });
    std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.t < b.t; });
    // The free stretches of the line, and in each the cuts it holds whole.
    std::vector<Interval> free;
    float from = area.lo;
    for (const Interval& b : blocked) {
        if (b.lo > from) free.push_back({from, std::min(b.lo, area.hi)});
        from = std::max(from, b.hi);
        if (from >= area.hi) break;
    }
    if (from < area.hi) free.push_back({from, area.hi});
    constexpr float kHold = 8.f;  // a cut needs the path on both sides of its nearest point
    for (const Interval& f : free) {
        SliceStroke s;
        float first = 0.f, last = 0.f;
        bool any = false;
        for (const Cut& c : cuts) {
            if (c.t - kHold < f.lo || c.t + kHold > f.hi) continue;
            if (!any) first = c.t;
            last = c.t;
            any = true;
            s.wanted += c.w.wanted;
            s.gifts += c.w.gifts;
        }
        if (!any || (s.wanted == 0 && !giftsAlone)) continue;
        const float a = std::max(f.lo + 1.f, first - kLead), b = std::min(f.hi - 1.f, last + kLead);
        s.from = {o.x + d.x * a, o.y + d.y * a};
        s.to = {o.x + d.x * b, o.y + d.y * b};
        s.length = b - a;
        if (!best || better(s, *best)) best = s;
    }
}

}  // namespace

SliceRole roleOf(const std::vector<int>& targets, const SliceSeen& e) {
    if (e.changing || e.type == kBomb) return SliceRole::Avoid;
    if (IsCutAll(e.type))
        return CutAllHits(targets, e.type - 10, e.cube) > 0 ? SliceRole::Wanted : SliceRole::Avoid;
    if (MatchCount(targets, e.type, e.cube) > 0) return SliceRole::Wanted;
    if (IsFruitKind(e.type)) return SliceRole::Avoid;
    return SliceRole::Gift;  // a freeze, a peach or a green peach nobody asked for
}

std::optional<SliceStroke> planStroke(const SliceView& v, bool giftsAlone) {
    std::optional<SliceStroke> best;
    std::vector<SliceSpot> worth;
    for (const SliceSeen& e : v.fruit)
        if (roleOf(v.targets, e) != SliceRole::Avoid) worth.push_back({e.x, e.y});
    // A casual player swipes along the rows, the columns and the two diagonals: through
    // each fruit worth cutting, the best stretch of each of those four lines.
    constexpr float kHalf = 0.70710678f;
    static const SliceSpot kDirections[] = {{1.f, 0.f}, {0.f, 1.f}, {kHalf, kHalf}, {kHalf, -kHalf}};
    for (const SliceSpot& at : worth)
        for (const SliceSpot& d : kDirections) along(v, at, d, giftsAlone, best);
    return best;
}

bool safeSpot(const SliceView& v, float x, float y) {
    for (const SliceSeen& e : v.fruit) {
        if (roleOf(v.targets, e) != SliceRole::Avoid) continue;
        if (static_cast<int>(BladeDistance(x, y, e.x, e.y)) <= kBladeReach + 1) return false;
    }
    return true;
}

std::vector<SliceSpot> strokePoints(const SliceStroke& s, float step) {
    std::vector<SliceSpot> out;
    const float dx = s.to.x - s.from.x, dy = s.to.y - s.from.y;
    const float n = std::sqrt(dx * dx + dy * dy);
    const int count = std::max(1, static_cast<int>(std::ceil(n / std::max(step, 1.f))));
    for (int i = 0; i <= count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count);
        out.push_back({std::floor(s.from.x + dx * t + 0.5f), std::floor(s.from.y + dy * t + 0.5f)});
    }
    return out;
}

bool strokeCuts(const SliceView& v, const SliceStroke& s, float step, std::vector<size_t>& cut) {
    cut.clear();
    std::vector<bool> gone(v.fruit.size(), false);
    for (const SliceSpot& p : strokePoints(s, step)) {
        for (size_t i = 0; i < v.fruit.size(); ++i) {
            if (gone[i] || !BladeReaches(p.x, p.y, v.fruit[i].x, v.fruit[i].y)) continue;
            if (roleOf(v.targets, v.fruit[i]) == SliceRole::Avoid) return false;
            gone[i] = true;
            cut.push_back(i);
            break;
        }
    }
    return true;
}

int straightStrokes(SliceView v) {
    int strokes = 0;
    std::vector<size_t> cut;
    for (int guard = 0; guard < 64; ++guard) {
        bool wanted = false;
        for (const SliceSeen& e : v.fruit) wanted = wanted || roleOf(v.targets, e) == SliceRole::Wanted;
        if (!wanted) return strokes;
        std::optional<SliceStroke> s = planStroke(v, false);
        if (!s || !strokeCuts(v, *s, kStrokeStep, cut) || cut.empty()) return -1;
        ++strokes;
        std::vector<bool> gone(v.fruit.size(), false);
        for (size_t i : cut) {
            gone[i] = true;
            // A cut-all takes every fruit of its kind with it.
            if (IsCutAll(v.fruit[i].type))
                for (size_t j = 0; j < v.fruit.size(); ++j)
                    gone[j] = gone[j] || v.fruit[j].type == v.fruit[i].type - 10;
        }
        std::vector<SliceSeen> left;
        for (size_t i = 0; i < v.fruit.size(); ++i)
            if (!gone[i]) left.push_back(v.fruit[i]);
        v.fruit = std::move(left);
    }
    return -1;
}

std::optional<SliceStroke> emptyStroke(const SliceView& v) {
    // Along a few rows below and between the fruit, the first stretch that is clear.
    for (float y : {150.f, 190.f, 570.f, 250.f, 310.f, 370.f, 430.f, 490.f}) {
        for (float x = 20.f; x + 60.f <= 460.f; x += 20.f) {
            bool clear = true;
            for (float t = 0.f; t <= 60.f && clear; t += 6.f) {
                for (const SliceSeen& e : v.fruit)
                    if (static_cast<int>(BladeDistance(x + t, y, e.x, e.y)) <= kBladeReach + 1) clear = false;
            }
            if (clear) return SliceStroke{{x, y}, {x + 60.f, y}, 0, 0, 60.f};
        }
    }
    return std::nullopt;
}

}  // namespace levels
