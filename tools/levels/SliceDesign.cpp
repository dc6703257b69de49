#include "tools/levels/SliceDesign.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "tools/levels/Rng.h"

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

bool buildVariant(int n, int variant, Rng& rng, SliceVariant& out) {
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
    std::vector<int> grid(49, 0);  // 0 empty, else kind
    auto cell = [](int r, int c) { return r * kSliceGrid + c; };
    // The first level's tutorial banner stays over the top row for the whole level.
    auto underBanner = [n](int r) { return n == 1 && r == kSliceTutorialBannerRow; };
    // Target runs: straight lines across, down or diagonal, 2 to 5 long.
    int targetCells = 0;
    for (int run = 0; run < runs; ++run) {
        for (int tries = 0; tries < 100; ++tries) {
            static const int dirs[4][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};
            const int* d = dirs[rng.below(n < 8 ? 2 : 4)];
            int len = 2 + rng.below(n < 5 ? 2 : 4);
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
                grid[static_cast<size_t>(cell(r0 + d[0] * i, c0 + d[1] * i))] =
                    yes[static_cast<size_t>(rng.below(static_cast<int>(yes.size())))];
                ++targetCells;
            }
            break;
        }
    }
    if (targetCells == 0) return false;
    // Every other fruit asks for no target (on an "all" board every fruit is one).
    int others = std::max(0, fruitCount - targetCells);
    for (int tries = 0; others > 0 && tries < 2000; ++tries) {
        int c = rng.below(49);
        if (grid[static_cast<size_t>(c)] || underBanner(c / kSliceGrid)) continue;
        const std::vector<int>& from = all ? yes : no;
        grid[static_cast<size_t>(c)] = from[static_cast<size_t>(rng.below(static_cast<int>(from.size())))];
        --others;
    }
    for (int c = 0; c < 49; ++c) {
        int k = grid[static_cast<size_t>(c)];
        if (k) out.fruits.push_back({sliceX(c % kSliceGrid), sliceY(c / kSliceGrid), k, sliceGroupOf(k)});
    }
    int strokes = sliceStrokesNeeded(out);
    return strokes >= 1 && strokes <= minMoves;
}

}  // namespace

SliceLevel buildSliceLevel(int n) {
    SliceLevel level;
    level.number = n;
    int variants = 2 + n % 3;
    for (int v = 0; v < variants; ++v) {
        SliceVariant sv;
        bool ok = false;
        for (int attempt = 0; attempt < 200 && !ok; ++attempt) {
            Rng rng(static_cast<uint64_t>(n) * 7919ull + static_cast<uint64_t>(v) * 104729ull +
                    static_cast<uint64_t>(attempt));
            ok = buildVariant(n, v, rng, sv);
        }
        if (!ok)
            std::fprintf(stderr, "zindlemark-levels: slice level %d variant %d: no board fits\n", n, v + 1);
        level.variants.push_back(sv);
    }
    return level;
}

std::vector<SliceLevel> buildSliceLevels() {
    std::vector<SliceLevel> out;
    for (int n = 1; n <= kSliceLevelCount; ++n) out.push_back(buildSliceLevel(n));
    return out;
}

}  // namespace levels
