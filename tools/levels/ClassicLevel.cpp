/*
 * Derives views and score bounds from a level's per-cell codes and its target list. The cell
 * records and the flat line data both come from the same walk over the cells, skipping holes. The
 * win-score estimate combines the ground scan and the ice layer count with the target pairs;
 * nothing here changes the level.
 */
#include "tools/levels/ClassicLevel.h"

#include <algorithm>

namespace levels {

Cells ClassicLevel::cells() const {
    Cells out{};
    for (int c = 0; c < kCells; ++c) {
        if (!exists(c)) continue;
        out[static_cast<size_t>(c)].state = 1;
        out[static_cast<size_t>(c)].kind = kindOfCode(code[static_cast<size_t>(c)]);
    }
    return out;
}

std::vector<int> ClassicLevel::lineData() const {
    std::vector<int> out;
    for (int c = 0; c < kCells; ++c) {
        if (!exists(c)) continue;
        out.insert(out.end(), {c, cellX(colOf(c)), cellCentreY(rowOf(c)) + kLineDataYOffset,
                               code[static_cast<size_t>(c)], cube[static_cast<size_t>(c)]});
    }
    return out;
}

int iceLayers(int cube) {
    switch (cube) {
        case kCubeIce:
        case kCubeGroundIce:
            return 1;
        case kCubeDoubleIce:
        case kCubeGroundDoubleIce:
            return 2;
        default:
            return 0;
    }
}

// The loop bounds leave a row and a column on each side of a centre, which guaranteedWinScore
// relies on when it reads the 3x3 around it. A centre at column 1 makes column 4 the next one
// tested.
std::vector<int> reachableGroundCentres(const ClassicLevel& level) {
    std::vector<int> out;
    for (int row = 1; row <= 6; ++row) {
        for (int col = 1; col <= 5;) {
            int c = cellOf(row, col);
            int cube = level.cube[static_cast<size_t>(c)];
            if (level.exists(c) && (cube == kCubeGroundIce || cube == kCubeGroundDoubleIce)) {
                out.push_back(c);
                col += 3;
            } else {
                col += 1;
            }
        }
    }
    return out;
}

int guaranteedWinScore(const ClassicLevel& level) {
    if (level.scoreTarget()) return level.targets[0];
    int fruitAndIce = 0, keys = 0, ground = 0;
    // Lowest portal row per column: where a key of that column ends.
    std::array<int, kCols> portalRow;
    portalRow.fill(-1);
    for (int c = 0; c < kCells; ++c)
        if (level.exists(c) && level.cube[static_cast<size_t>(c)] == kCubePortal)
            portalRow[static_cast<size_t>(colOf(c))] =
                std::max(portalRow[static_cast<size_t>(colOf(c))], rowOf(c));
    std::vector<int> keyFalls;  // rows each placed key must fall, shortest first
    for (int c = 0; c < kCells; ++c) {
        if (level.exists(c) && level.code[static_cast<size_t>(c)] == 99) {
            int pr = portalRow[static_cast<size_t>(colOf(c))];
            if (pr > rowOf(c)) keyFalls.push_back(pr - rowOf(c));
        }
    }
    std::sort(keyFalls.begin(), keyFalls.end());
    // Stays at kRows when no column has a portal low enough to count. A portal in row 7 makes a
    // refilled key fall 8 rows.
    int shortestRefill = kRows;  // a refilled key enters above row 0
    for (int col = 0; col < kCols; ++col)
        if (portalRow[static_cast<size_t>(col)] >= 3)
            shortestRefill = std::min(shortestRefill, portalRow[static_cast<size_t>(col)] + 1);
    // Targets are kind and count pairs, so 20 of kind 1 add 200.
    for (size_t i = 0; i + 1 < level.targets.size(); i += 2) {
        int kind = level.targets[i], count = level.targets[i + 1];
        if ((kind >= 1 && kind <= 9) || kind == kTargetIce) {
            fruitAndIce += 10 * count;
        } else if (kind == kTargetKey) {
            // Placed keys are priced first, shortest fall first, and further ones as refills. A
            // key in row 2 over a portal in row 7 falls 5 rows and adds 50.
            for (int k = 0; k < count; ++k) {
                int fall =
                    k < static_cast<int>(keyFalls.size()) ? keyFalls[static_cast<size_t>(k)] : shortestRefill;
                keys += 10 * std::max(3, fall);
            }
        } else if (kind == kTargetGround) {
            std::vector<int> layers;
            for (int centre : reachableGroundCentres(level)) {
                int n = 0;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        int cell = centre + dr * kCols + dc;
                        if (level.exists(cell)) n += iceLayers(level.cube[static_cast<size_t>(cell)]);
                    }
                layers.push_back(n);
            }
            // Taking the patches with the fewest layers first keeps the sum a lower bound; a count
            // beyond the patches found adds nothing.
            std::sort(layers.begin(), layers.end());
            for (int k = 0; k < count && k < static_cast<int>(layers.size()); ++k)
                ground += 10 * layers[static_cast<size_t>(k)];
        }
    }
    // The largest total, not the sum, because the same cuts may serve several targets: 400 for
    // fruit and 50 for a key give 400.
    return std::max({30, fruitAndIce, keys, ground});
}

int barShortfall(int thirdThreshold) {
    if (thirdThreshold <= 0) return 0;
    // Adding 355 rounds the division up: a threshold of 1000 gives 28355 / 356 = 79, where the
    // exact value is about 78.7.
    return (28 * thirdThreshold + 355) / 356;
}

}  // namespace levels
