#include "tools/levels/SliceDesign.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "tools/levels/Rng.h"
#include "tools/levels/SlicePlanner.h"
#include "tools/levels/SliceTuning.h"

namespace levels {

namespace {

// The targets of a level's variants: what the level teaches, in the order players meet it.
std::vector<int> targetsFor(int n, int variant, Rng& rng) {
    auto kind = [&](int i) { return (n * 2 + variant * 5 + i * 4) % 9 + 1; };
    if (n <= 3) return {n};                             // one kind at a time: 1, 2, 3
    if (n <= 6) return {variant % 2 == 0 ? n : n + 3};  // the other kinds appear
    if (n == 7 || n == 8) return {kind(0), kind(1) == kind(0) ? kind(0) % 9 + 1 : kind(1)};  // two kinds
    if (n == 9 || n == 10) return {14};   // the whole board
    if (n <= 13) return {10 + (n - 10)};  // colour groups: 11, 12, 13
    // From here on a mixture, weighted towards harder codes as the levels go on.
    int pick = rng.below(n < 40 ? 5 : 6);
    switch (pick) {
        case 0:
            return {kind(0)};
        case 1:
            return {11 + rng.below(3)};
        case 2: {
            int a = kind(0), b = kind(1);
            if (b == a) b = a % 9 + 1;
            return {a, b};
        }
        case 3:
            return {11 + (n + variant) % 3};
        default: {
            std::vector<int> t;
            for (int i = 0; i < 3; ++i) {
                int k = kind(i);
                while (std::find(t.begin(), t.end(), k) != t.end()) k = k % 9 + 1;
                t.push_back(k);
            }
            return t;
        }
    }
}

// Kinds a target list asks for, and the ones it does not.
void splitKinds(const std::vector<int>& targets, std::vector<int>& yes, std::vector<int>& no) {
    yes.clear();
    no.clear();
    for (int k = 1; k <= 9; ++k) (sliceMatchCount(targets, k, sliceGroupOf(k)) > 0 ? yes : no).push_back(k);
}

}  // namespace

int sliceVariantStrokes(const SliceVariant& v) {
    SliceView view;
    view.targets = v.targets;
    for (const SliceFruit& f : v.fruits)
        view.fruit.push_back({static_cast<float>(f.x), static_cast<float>(f.y - 40), f.kind, f.group, false});
    return straightStrokes(view);
}

namespace {

// A variant whose target fruit need `strokes` straight strokes (0: the design's guess).
// Returns the strokes it needs, or -1 when this attempt made no board.
int buildVariant(int n, int variant, int strokes, Rng& rng, SliceVariant& out) {
    out = {};
    out.targets = targetsFor(n, variant, rng);
    std::vector<int> yes, no;
    splitKinds(out.targets, yes, no);
    // Board size and the strokes the target fruit lie on grow with the level.
    int fruitCount = std::min(12 + n / 2 + rng.below(4), 42);
    int minMoves = sliceMinMoves(n);
    int runs = std::min(1 + n / 25 + rng.below(2), std::max(1, minMoves - 2));
    if (n <= 3) runs = 1;
    bool all = no.empty();
    // Many strokes on one board: a third of them short runs, the rest single fruit, each
    // fenced in by fruit no target asks for so that no swipe takes two.
    int singles = 0;
    if (strokes > 0) {
        runs = strokes;
        // A board where every fruit is wanted needs strokes for its lines of fruit.
        if (all) fruitCount = std::min(42, strokes * 2 + rng.below(strokes + 2));
        fruitCount = std::max(fruitCount, std::min(49, strokes * 3 + 4));
        if (strokes >= 8 && !all) {
            singles = strokes - strokes / 3;
            runs = strokes - singles;
        }
    }
    std::vector<int> grid(49, 0);  // 0 empty, else kind
    auto cell = [](int r, int c) { return r * kSliceGrid + c; };
    // The first level's tutorial banner stays over the top row for the whole level.
    auto underBanner = [n](int r) { return n == 1 && r == kSliceTutorialBannerRow; };
    auto wanted = [&](int k) { return std::find(yes.begin(), yes.end(), k) != yes.end(); };
    auto pickYes = [&] { return yes[static_cast<size_t>(rng.below(static_cast<int>(yes.size())))]; };
    auto pickNo = [&] { return no[static_cast<size_t>(rng.below(static_cast<int>(no.size())))]; };
    int targetCells = 0;
    // Singles on every other row and column (a shifted lattice), none next to a target.
    for (int placed = 0, tries = 0; placed < singles && tries < 400; ++tries) {
        const int r = 2 * rng.below(4), c = 2 * rng.below(4);
        bool ok = !grid[static_cast<size_t>(cell(r, c))] && !underBanner(r);
        for (int dr = -1; dr <= 1 && ok; ++dr)
            for (int dc = -1; dc <= 1 && ok; ++dc) {
                const int rr = r + dr, cc = c + dc;
                if (rr >= 0 && rr < kSliceGrid && cc >= 0 && cc < kSliceGrid &&
                    wanted(grid[static_cast<size_t>(cell(rr, cc))]))
                    ok = false;
            }
        if (!ok) continue;
        grid[static_cast<size_t>(cell(r, c))] = pickYes();
        ++targetCells;
        ++placed;
        // Its fence: every empty neighbour gets a fruit nobody asked for.
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const int rr = r + dr, cc = c + dc;
                if (rr >= 0 && rr < kSliceGrid && cc >= 0 && cc < kSliceGrid && !underBanner(rr) &&
                    !grid[static_cast<size_t>(cell(rr, cc))])
                    grid[static_cast<size_t>(cell(rr, cc))] = pickNo();
            }
    }
    // Target runs: straight lines across, down or diagonal, 2 to 5 long.
    for (int run = 0; run < runs; ++run) {
        for (int tries = 0; tries < 100; ++tries) {
            static const int dirs[4][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};
            const int* d = dirs[rng.below(n < 8 ? 2 : 4)];
            int len = 2 + rng.below(n < 5 ? 2 : 4);
            // Many strokes on one board: shorter runs, some a single fruit.
            if (strokes >= 5) len = 1 + rng.below(3);
            int r0 = rng.below(kSliceGrid), c0 = rng.below(kSliceGrid);
            bool ok = true;
            for (int i = 0; i < len && ok; ++i) {
                int r = r0 + d[0] * i, c = c0 + d[1] * i;
                if (r < 0 || r >= kSliceGrid || c < 0 || c >= kSliceGrid || underBanner(r) ||
                    grid[static_cast<size_t>(cell(r, c))])
                    ok = false;
            }
            if (!ok) continue;
            for (int i = 0; i < len; ++i) {
                grid[static_cast<size_t>(cell(r0 + d[0] * i, c0 + d[1] * i))] = pickYes();
                ++targetCells;
            }
            break;
        }
    }
    if (targetCells == 0) return -1;
    // Every other fruit asks for no target (on an "all" board every fruit is one).
    int standing = 0;
    for (int k : grid) standing += k != 0;
    int others = std::max(0, fruitCount - standing);
    for (int tries = 0; others > 0 && tries < 2000; ++tries) {
        int c = rng.below(49);
        if (grid[static_cast<size_t>(c)] || underBanner(c / kSliceGrid)) continue;
        grid[static_cast<size_t>(c)] = all ? pickYes() : pickNo();
        --others;
    }
    for (int c = 0; c < 49; ++c) {
        int k = grid[static_cast<size_t>(c)];
        if (k) out.fruits.push_back({sliceX(c % kSliceGrid), sliceY(c / kSliceGrid), k, sliceGroupOf(k)});
    }
    const int winding = sliceStrokesNeeded(out);
    if (winding < 1 || winding > minMoves) return -1;
    // The first level teaches by a finger gliding over the fruit: following it must not lose.
    if (n == 1 && sliceTutorialTouchesOther(out) >= 0) return -1;
    return sliceVariantStrokes(out);
}

}  // namespace

int sliceVariantCount(int n) {
    return 2 + n % 3;
}

SliceLevel buildSliceLevel(int n, int strokeTotal) {
    SliceLevel level;
    level.number = n;
    const int variants = sliceVariantCount(n);
    for (int v = 0; v < variants; ++v) {
        // Variant v needs its share of the level's strokes: the later variants the larger.
        const int want = strokeTotal > 0 ? std::max(1, (strokeTotal + v) / variants) : 0;
        SliceVariant sv, best;
        int bestMiss = 1 << 20;
        // The first level needs boards its tutorial finger can glide over safely: rarer, so it
        // looks further.
        const int attempts = n == 1 ? 20000 : 400;
        for (int attempt = 0; attempt < attempts && bestMiss > 0; ++attempt) {
            Rng rng(static_cast<uint64_t>(n) * 7919ull + static_cast<uint64_t>(v) * 104729ull +
                    static_cast<uint64_t>(attempt));
            const int got = buildVariant(n, v, want, rng, sv);
            if (got < 1) continue;
            const int miss = want > 0 ? std::abs(got - want) : 0;
            if (miss < bestMiss) {
                bestMiss = miss;
                best = sv;
            }
        }
        if (bestMiss == 1 << 20)
            std::fprintf(stderr, "zindlemark-levels: slice level %d variant %d: no board fits\n", n, v + 1);
        level.variants.push_back(best);
    }
    return level;
}

SliceLevel buildSliceLevel(int n) {
    const int tuned = n >= 1 && n <= kSliceLevelCount ? kSliceTuning[n - 1].strokeTotal : 0;
    return buildSliceLevel(n, tuned);
}

int sliceAimPercent(int n) {
    if (n <= 3) return 100;
    double aim = 96.0 - 44.0 * (n - 4) / 116.0;
    if (n % 10 == 0)
        aim -= 25.0;
    else if (n == 4 || n == 11 || n == 14 || n == 16 || n == 31)
        aim = std::min(96.0, aim + 8.0);
    return std::max(25, static_cast<int>(std::lround(aim)));
}

std::vector<SliceLevel> buildSliceLevels() {
    std::vector<SliceLevel> out;
    for (int n = 1; n <= kSliceLevelCount; ++n) out.push_back(buildSliceLevel(n));
    return out;
}

}  // namespace levels
