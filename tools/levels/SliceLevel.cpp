#include "tools/levels/SliceLevel.h"

#include <algorithm>
#include <deque>
#include <set>

#include "engine/action/CardinalSpline.h"
#include "game/slice/SliceLevelEntry.h"
#include "game/slice/SliceRules.h"

namespace levels {

int sliceMatchCount(const std::vector<int>& targets, int kind, int group) {
    return zm::slice::MatchCount(targets, kind, group);
}

int sliceMinMoves(int level) {
    int moves = level <= 10 ? 4 : level <= 25 ? 6 : 7;
    if (level >= 16) moves += 3;
    if (level >= 31) moves += 3;
    return moves;
}

int sliceTutorialTouchesOther(const SliceVariant& v) {
    using zm::slice::CellTagOfRecord;
    std::vector<int> byTag(zm::slice::kCells + 2, -1);
    for (size_t i = 0; i < v.fruits.size(); ++i) {
        const SliceFruit& f = v.fruits[i];
        if (!zm::slice::RecordOnGrid(f.x, f.y)) continue;
        const int tag = CellTagOfRecord(f.x, f.y);
        if (byTag[static_cast<size_t>(tag)] < 0) byTag[static_cast<size_t>(tag)] = static_cast<int>(i);
    }
    auto has = [&](int tag) {
        return tag >= 1 && tag <= zm::slice::kCells && byTag[static_cast<size_t>(tag)] >= 0;
    };
    std::vector<engine::Vec2> path;
    for (int tag : zm::slice::TutorialPathTags(has)) {
        const SliceFruit& f = v.fruits[static_cast<size_t>(byTag[static_cast<size_t>(tag)])];
        path.push_back({static_cast<float>(f.x), static_cast<float>(f.y - 40)});
    }
    // The board shows no finger with nowhere to glide.
    if (path.size() < 2) return -1;
    // The glide sampled finely enough that no point of it is more than a pixel from a sample.
    const int samples = 200 * static_cast<int>(path.size());
    for (int s = 0; s <= samples; ++s) {
        const float t = static_cast<float>(s) / static_cast<float>(samples);
        const engine::Vec2 at = engine::cardinalSplinePoint(path, zm::slice::kTutorialGlideTension, t);
        for (size_t i = 0; i < v.fruits.size(); ++i) {
            const SliceFruit& f = v.fruits[i];
            if (sliceMatchCount(v.targets, f.kind, f.group) > 0) continue;
            if (zm::slice::BladeReaches(at.x, at.y, static_cast<float>(f.x), static_cast<float>(f.y - 40)))
                return static_cast<int>(i);
        }
    }
    return -1;
}

int sliceStrokesNeeded(const SliceVariant& v) {
    // On the grid every fruit is 60 pixels or more from the next, so the blade's forbidden
    // discs (radius 22) never touch each other or the screen's edge: the free plane is one
    // piece and every target can be reached from it. One stroke cuts them all.
    bool onGrid = true;
    bool anyTarget = false;
    std::set<std::pair<int, int>> cells;
    for (const SliceFruit& f : v.fruits) {
        anyTarget = anyTarget || sliceMatchCount(v.targets, f.kind, f.group) > 0;
        bool ok = f.x >= 60 && f.x <= 420 && (f.x - 60) % 60 == 0 && f.y >= 220 && f.y <= 580 &&
                  (580 - f.y) % 60 == 0;
        onGrid = onGrid && ok && cells.insert({f.x, f.y}).second;
    }
    if (!anyTarget) return 0;
    if (onGrid) return 1;
    // The finger's point on a 2-pixel lattice over the whole screen; a point is closed when
    // the blade there would cut a fruit no target asks for (distance truncated to 21 or less).
    constexpr int kStep = 2, kW = 480 / kStep + 1, kH = 800 / kStep + 1;
    std::vector<char> closed(static_cast<size_t>(kW * kH), 0);
    struct P {
        int x, y;
    };
    std::vector<P> targets;
    for (const SliceFruit& f : v.fruits) {
        P p{f.x, f.y - 40};
        if (sliceMatchCount(v.targets, f.kind, f.group) > 0) {
            targets.push_back(p);
            continue;
        }
        for (int gx = std::max(0, (p.x - 22) / kStep); gx <= std::min(kW - 1, (p.x + 22) / kStep); ++gx)
            for (int gy = std::max(0, (p.y - 22) / kStep); gy <= std::min(kH - 1, (p.y + 22) / kStep); ++gy) {
                int dx = gx * kStep - p.x, dy = gy * kStep - p.y;
                if (dx * dx + dy * dy < 22 * 22) closed[static_cast<size_t>(gy * kW + gx)] = 1;
            }
    }
    if (targets.empty()) return 0;
    // Components of the open lattice.
    std::vector<int> comp(static_cast<size_t>(kW * kH), -1);
    int comps = 0;
    std::deque<int> q;
    for (int start = 0; start < kW * kH; ++start) {
        if (closed[static_cast<size_t>(start)] || comp[static_cast<size_t>(start)] >= 0) continue;
        comp[static_cast<size_t>(start)] = comps;
        q.push_back(start);
        while (!q.empty()) {
            int i = q.front();
            q.pop_front();
            int gx = i % kW, gy = i / kW;
            const int nb[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (auto& d : nb) {
                int nx = gx + d[0], ny = gy + d[1];
                if (nx < 0 || ny < 0 || nx >= kW || ny >= kH) continue;
                int j = ny * kW + nx;
                if (closed[static_cast<size_t>(j)] || comp[static_cast<size_t>(j)] >= 0) continue;
                comp[static_cast<size_t>(j)] = comps;
                q.push_back(j);
            }
        }
        ++comps;
    }
    // Which components can cut each target; then cover the targets with few components.
    std::vector<std::set<int>> reach;
    for (const P& t : targets) {
        std::set<int> s;
        for (int gx = std::max(0, (t.x - 22) / kStep); gx <= std::min(kW - 1, (t.x + 22) / kStep); ++gx)
            for (int gy = std::max(0, (t.y - 22) / kStep); gy <= std::min(kH - 1, (t.y + 22) / kStep); ++gy) {
                int dx = gx * kStep - t.x, dy = gy * kStep - t.y;
                int i = gy * kW + gx;
                if (dx * dx + dy * dy < 22 * 22 && !closed[static_cast<size_t>(i)])
                    s.insert(comp[static_cast<size_t>(i)]);
            }
        if (s.empty()) return -1;
        reach.push_back(s);
    }
    std::vector<bool> done(targets.size(), false);
    int strokes = 0;
    for (;;) {
        std::vector<int> gain(static_cast<size_t>(comps), 0);
        for (size_t i = 0; i < targets.size(); ++i)
            if (!done[i])
                for (int c : reach[i]) ++gain[static_cast<size_t>(c)];
        auto best = std::max_element(gain.begin(), gain.end());
        if (best == gain.end() || *best == 0) break;
        int c = static_cast<int>(best - gain.begin());
        for (size_t i = 0; i < targets.size(); ++i)
            if (reach[i].count(c)) done[i] = true;
        ++strokes;
    }
    return strokes;
}

int sliceEntryIndex(int storedLevel, int entryCount) {
    return zm::sliceLevelEntry(storedLevel, entryCount);
}

}  // namespace levels
