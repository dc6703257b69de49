/*
 * Turns a level number into a finished classic level in two stages: recipeFor() decides what the
 * level asks for, and buildClassicLevel() searches for a board that fits. The search is rejection
 * sampling: each attempt gets a fresh Builder with its own seed, runs layout(), plant() and fill()
 * in that order, and is dropped at the first step or check that fails. Targets and star scores are
 * set once a board has passed, because they depend on its fruit, ice and moves. Seeds come from
 * the level number and the attempt, so an unchanged recipe gives the same board again. The
 * remaining functions write finished levels out as text.
 */
#include "tools/levels/ClassicDesign.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <set>
#include <utility>

#include "game/classic/ClassicRules.h"
#include "tools/levels/ClassicTuning.h"
#include "tools/levels/PlistWriter.h"
#include "tools/levels/Rng.h"

namespace levels {

namespace {

// ---------------------------------------------------------------------------------------
// Board shapes: the cells a shape leaves out. Fruit falls straight through these holes.
std::vector<std::pair<int, int>> holesOf(int shape) {
    // Pairs are (row, column) with row 0 at the top. Each shape is its own mirror image about
    // column 3; placeSymmetric() needs both a cell and its mirror to be free, so a lopsided shape
    // would cost it places on the whole side too. Shape 0 falls to the default and is the full
    // board.
    switch (shape) {
        case 1:
            return {{0, 0}, {0, 6}, {7, 0}, {7, 6}};
        case 2:
            return {{0, 2}, {0, 3}, {0, 4}};
        case 3:
            return {{3, 0}, {4, 0}, {3, 6}, {4, 6}};
        case 4:
            return {{0, 0}, {0, 1}, {0, 5}, {0, 6}, {1, 0}, {1, 6},
                    {6, 0}, {6, 6}, {7, 0}, {7, 1}, {7, 5}, {7, 6}};
        case 5:
            return {{3, 3}, {4, 3}};
        case 6:
            return {{3, 1}, {4, 1}, {3, 5}, {4, 5}};
        case 7:
            return {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 5}, {0, 6}, {1, 5}, {1, 6},
                    {6, 0}, {6, 1}, {7, 0}, {7, 1}, {6, 5}, {6, 6}, {7, 5}, {7, 6}};
        case 8:
            return {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}};
        case 9:
            return {{0, 3}, {1, 3}, {2, 3}};
        default:
            return {};
    }
}

// Lies outside the codes a finished cell can hold (negative obstacles, fruit and specials below
// 99, the key's 99), so a waiting cell cannot be mistaken for a filled one. fill() has to replace
// every one of them before the board is used.
constexpr int kPlaceholder = 1000;  // a cell still waiting for its fruit

// ---------------------------------------------------------------------------------------
// The design table.

double clamp01(double v) {
    return std::max(0.0, std::min(1.0, v));
}

// Gives the numbers an arc starts from; recipeFor() and mixture() then overwrite what they need.
// The pressure drops at each arc border: level 20 ends its arc at 0.2 + 0.03 + 0.2 = 0.43, and
// level 21 opens the next at 0.23.
Recipe base(int n, const char* arc, double arcStart, double arcEnd) {
    Recipe r;
    r.number = n;
    r.arc = arc;
    // Runs from 0 at the arc's first level to 1 at its last. The test avoids dividing by zero for
    // an arc of a single level.
    double along = arcEnd > arcStart ? (n - arcStart) / (arcEnd - arcStart) : 0.0;
    // Pressure climbs over the whole game and again inside each arc; a new arc starts gentle.
    r.pressure = clamp01(0.2 + 0.4 * (n / 260.0) + 0.2 * along);
    // Falls slowly from 26 and gives every third level two extra moves. Level 60: 5 × 60 / 260
    // rounds to 1, so 26 - 1 + 2 = 27, before makeHard() takes its three.
    r.moves = 26 - static_cast<int>(std::lround(5.0 * n / 260.0)) + (n % 3 == 0 ? 2 : 0);
    r.kinds = 5;
    return r;
}

// Works on a recipe whose other fields are already set, since it adjusts pressure and moves
// relative to them. The higher pressure reaches the player through setTargets(), which asks for
// more as it rises.
void makeHard(Recipe& r) {
    // Every tenth level is a wall: fewer moves for more.
    r.pressure = clamp01(r.pressure + 0.18);
    r.moves -= 3;
    // Six is the largest set Builder can take: layout() counts kinds round modulo 6, so a seventh
    // would repeat the first. Levels 10, 20 and 30 keep five.
    if (r.number > 30) r.kinds = 6;
}

Recipe mixture(int n) {
    Recipe r = base(n, "mixtures", 131, 260);
    // Seven shares no factor with 10, so the last digit of n fixes the shape as well as the case
    // below: levels ending in 2 always start from shape 4, those ending in 8 from shape 6.
    // Changing the factor re-pairs every obstacle mix with another shape.
    r.shape = (n * 7) % 10;
    r.kinds = (n > 200 && n % 2 == 0) ? 6 : 5;
    // Replaces the count from base(), the bonus for every third level included. It runs from 24 at
    // level 131 to 18 at level 260, which makeHard() then lowers to 15.
    r.moves = 24 - static_cast<int>(std::lround(6.0 * (n - 130) / 130.0));
    switch (n % 10) {
        case 0:  // two obstacles at once on six kinds: the wall of the ten
            r.iceTarget = true;
            r.ice = 10;
            r.doubleIce = 4;
            r.bigWood = 4;
            r.fruitTargets = 1;
            r.lock = 9;
            break;
        case 1:
            r.iceTarget = true;
            r.ice = 14;
            r.wood = 6;
            r.fruitTargets = 1;
            break;
        case 2:
            r.keys = 2;
            r.keyTarget = 3;
            r.lock = 8;
            r.fruitTargets = 1;
            break;
        case 3:
            r.ground = 2;
            r.wood = 4;
            r.fruitTargets = 0;
            break;
        case 4:
            r.fruitTargets = 2;
            r.bomb = 28;
            r.stripes = 1;
            break;
        case 5:
            r.score = true;
            r.fruitTargets = 0;
            r.bigWood = 4;
            r.doubleIce = 8;
            break;
        case 6:
            r.iceTarget = true;
            r.doubleIce = 10;
            r.lock = 7;
            r.fruitTargets = 0;
            break;
        case 7:
            r.keys = 1;
            r.keyTarget = 2;
            r.iceTarget = true;
            r.ice = 10;
            r.fruitTargets = 0;
            break;
        case 8:
            r.ground = 2;
            r.groundDouble = n > 190;
            r.bomb = 30;
            r.fruitTargets = 0;
            break;
        default:
            r.fruitTargets = 3;
            r.wood = 6;
            r.rainbows = n > 180 ? 1 : 0;
            break;
    }
    // Applies to the levels ending in 2, whose shape 4 becomes 1. Shapes 4 and 7 shorten the outer
    // columns, and layout() takes a key column only if it starts in row 0 or 1 and reaches row 5
    // or lower.
    if (r.keys > 0 && (r.shape == 4 || r.shape == 7)) r.shape = 1;  // keep long columns for keys
    // A ground patch needs a full 3 × 3 block of cells, and shapes such as 4, 6 and 7 have holes
    // where those blocks go. Levels ending in 8 arrive with shape 6 and are moved to the full
    // board here; those ending in 3 keep shape 1, whose holes are just the four corners.
    if (r.ground > 0 && (r.shape == 4 || r.shape == 6 || r.shape == 7 || r.shape == 8)) r.shape = 0;
    return r;
}

}  // namespace

// Depends on n and the tuning table alone. Within an arc the order of the ifs matters: general
// rules come first and single levels overwrite them, so level 13 first gets 8 ice and then its
// lesson's 14. The comma chains belong wholly to their if. Hard levels, the easing for lessons and
// the tuning follow once the arc is settled.
Recipe recipeFor(int n) {
    Recipe r;
    if (n <= 3) {
        r = base(n, "basics", 1, 3);
        r.kinds = 4;
        r.moves = 20;
        // Gives 0.10, 0.15 and 0.20, but all three levels teach a lesson, so the easing near the
        // end of the function brings each down to the floor of 0.05.
        r.pressure = 0.05 + 0.05 * n;
        r.fruitTargets = n == 1 ? 1 : 2;
        r.lesson = n == 1 ? Lesson::Swap : n == 2 ? Lesson::Collect : Lesson::VerticalSwap;
        if (n == 3) r.kinds = 5;
    } else if (n <= 10) {
        r = base(n, "score and stripes", 4, 10);
        r.score = n % 3 == 1;  // 4, 7, 10
        r.fruitTargets = r.score ? 0 : (n < 8 ? 1 : 2);
        if (n == 4) r.lesson = Lesson::Score;
        if (n == 5) r.lesson = Lesson::MakeFour;
        if (n == 6) r.lesson = Lesson::UseStripe;
        if (n >= 7) r.stripes = 1;
        // Takes level 10 back out of the score levels chosen by n % 3 == 1, leaving 4 and 7, and
        // gives it three fruits to collect.
        if (n == 10) r.fruitTargets = 3, r.score = false;
    } else if (n <= 20) {
        r = base(n, "holes and ice", 11, 20);
        // Stepping by 3 modulo 10 visits all ten shapes before repeating. Level 11 is given shape
        // 9 because its lesson needs cells with a hole above them in the same column, which that
        // shape has in the middle.
        r.shape = n == 11 ? 9 : (n * 3) % 10;
        r.fruitTargets = 1 + n % 2;
        if (n == 11) r.lesson = Lesson::Holes;
        if (n >= 13) {
            r.ice = 8 + (n - 13) * 2;
            r.iceTarget = n % 2 == 1;
            if (r.iceTarget) r.fruitTargets = n >= 17 ? 1 : 0;
        }
        // Fourteen ice on a full board is exactly two rows of seven, and layout() lays a lesson's
        // ice as whole rows, so the taught line can stand entirely on it.
        if (n == 13) r.lesson = Lesson::Ice, r.ice = 14, r.shape = 0;
        if (n == 15 || n == 18) r.score = true, r.fruitTargets = 0, r.iceTarget = false;
    } else if (n <= 35) {
        r = base(n, "wood and rainbow", 21, 35);
        r.shape = (n * 3) % 10;
        r.wood = 4 + (n - 21) / 3;
        r.fruitTargets = 1 + n % 3;
        if (n % 4 == 0) r.iceTarget = true, r.ice = 10, r.fruitTargets = 1;
        // Comes after the ice rule so that the score goal wins where both apply. Level 28 is such
        // a case: it keeps the 10 ice on its board but asks for points alone.
        if (n % 5 == 3) r.score = true, r.fruitTargets = 0, r.iceTarget = false;
        if (n == 21) r.lesson = Lesson::Wood, r.shape = 0, r.fruitTargets = 1, r.iceTarget = false;
        if (n == 25) r.lesson = Lesson::MakeFive, r.wood = 2;
        // Adds to the rainbow that the lesson's pattern plants; plant() needs cells still waiting
        // for fruit and does not reuse one placed by layout().
        if (n == 27) r.lesson = Lesson::UseRainbow, r.rainbows = 1;
        if (n > 27 && n % 2 == 0) r.rainbows = 1;
    } else if (n <= 50) {
        r = base(n, "big wood, double ice and thunder", 36, 50);
        r.shape = (n * 3) % 10;
        r.fruitTargets = 1 + n % 2;
        // Grows from 3 at level 36 to 5 at level 50. The number is a goal for placeSymmetric(),
        // which works in mirrored pairs and may end one above it.
        r.bigWood = n >= 36 ? 3 + (n - 36) / 5 : 0;
        r.wood = 2;
        if (n >= 40) {
            r.doubleIce = 6 + (n - 40) / 2;
            r.iceTarget = n % 2 == 0;
        }
        if (n % 4 == 1) r.thunders = 1;
        if (n == 36) r.lesson = Lesson::BigWood, r.shape = 0, r.wood = 0;
        if (n == 40)
            r.lesson = Lesson::DoubleIce, r.doubleIce = 14, r.bigWood = 0, r.wood = 0, r.shape = 0,
            r.fruitTargets = 0;
        if (n == 44) r.lesson = Lesson::MakeThunder, r.iceTarget = false;
        if (n == 47) r.score = true, r.fruitTargets = 0, r.iceTarget = false;
    } else if (n <= 70) {
        r = base(n, "keys and portals", 51, 70);
        r.shape = (n * 3) % 10;
        if (r.shape == 4 || r.shape == 7) r.shape = 1;
        bool keyLevel = n % 2 == 1 || n == 60 || n == 70;
        if (keyLevel) {
            // Level 51 starts with 1 key, level 59 with 2 and level 67 with 3. The target stays
            // above that count before tuning: level 60 has 2 keys and asks for 3, level 70 has 3
            // and asks for 5.
            r.keys = 1 + (n - 51) / 8;
            r.keyTarget = r.keys + 1 + (n - 51) / 10;
            r.fruitTargets = n >= 55 ? 1 : 0;
        } else {
            r.fruitTargets = 2;
            r.iceTarget = n % 4 == 0;
            r.ice = r.iceTarget ? 12 : 0;
            if (r.iceTarget) r.fruitTargets = 1;
        }
        r.wood = n % 3 == 0 ? 4 : 0;
        if (n == 51) r.lesson = Lesson::Keys, r.shape = 0, r.keys = 1, r.keyTarget = 2, r.wood = 0;
        if (n == 58) r.score = true, r.fruitTargets = 0, r.iceTarget = false;
    } else if (n <= 90) {
        r = base(n, "locks", 71, 90);
        r.shape = (n * 3) % 10;
        // A smaller number means a more frequent lock, as boardPicture() prints it as 1/N. It goes
        // from 10 at level 71 to 7 at level 90.
        r.lock = 10 - (n - 71) / 5;
        r.fruitTargets = 1 + n % 3;
        if (n % 4 == 2) r.iceTarget = true, r.ice = 12, r.fruitTargets = 1;
        if (n % 4 == 3) r.keys = 1, r.keyTarget = 2, r.fruitTargets = 1;
        if (n % 5 == 0) r.wood = 4;
        if (n == 71)
            r.lesson = Lesson::Locks, r.lock = 10, r.shape = 0, r.keys = 0, r.keyTarget = 0,
            r.fruitTargets = 1;
        if (n == 84) r.score = true, r.fruitTargets = 0, r.iceTarget = false;
        // Has to come after the key rules above, because the shape was chosen before r.keys was
        // known. Level 79 needs it: its shape 7 becomes 1.
        if (r.keys > 0 && (r.shape == 4 || r.shape == 7)) r.shape = 1;
    } else if (n <= 110) {
        r = base(n, "ground", 91, 110);
        r.shape = n % 2 == 0 ? 0 : 1;
        bool groundLevel = n % 2 == 1 || n % 10 == 0;
        if (groundLevel) {
            // Two patches at level 91, three from 99 and four from 107. Four is what layout()'s
            // first four centres hold without overlapping, on either of the two shapes this arc
            // uses.
            r.ground = 2 + (n - 91) / 8;
            r.groundDouble = n > 100;
            r.fruitTargets = 0;
        } else {
            r.fruitTargets = 2;
            r.lock = 9;
            r.wood = 4;
        }
        if (n == 91) r.lesson = Lesson::Ground, r.ground = 2, r.groundDouble = false;
        if (n == 96) r.score = true, r.fruitTargets = 0;
    } else if (n <= 130) {
        r = base(n, "bombs", 111, 130);
        r.shape = (n * 3) % 10;
        r.bomb = 34 - (n - 111) / 2;
        r.moves = std::max(r.moves, 20);
        r.fruitTargets = 1 + n % 3;
        if (n % 4 == 0) r.iceTarget = true, r.ice = 12, r.fruitTargets = 1;
        if (n % 6 == 1) r.wood = 4;
        if (n == 111) r.lesson = Lesson::Bombs, r.bomb = 36, r.shape = 0, r.fruitTargets = 1, r.wood = 0;
        if (n == 117) r.score = true, r.fruitTargets = 0, r.iceTarget = false;
    } else {
        r = mixture(n);
    }
    // Runs after the arc's own rules, which would otherwise overwrite the moves and kinds it
    // changes.
    if (n % 10 == 0) makeHard(r);
    // A level that teaches something is eased even when it is also a tenth level. Level 40 is the
    // one case: it gains 0.18 and loses 0.15 again.
    if (r.lesson != Lesson::None) r.pressure = std::max(0.05, r.pressure - 0.15);
    // The table starts at level 1, hence n - 1. The range test keeps any other number from reading
    // past its ends; such a recipe keeps its default tuning.
    if (n >= 1 && n <= kClassicLevelCount) r.tuning = kClassicTuning[n - 1];
    return r;
}

namespace {

// ---------------------------------------------------------------------------------------
// The generator.

struct Pattern {
    // One piece of the pattern, as a row and column offset from an anchor cell that plant() picks.
    // Cells the pattern does not list are left to fill().
    struct Cell {
        int dr, dc;
        char role;  // 'k' the lesson's kind, 'j' any other kind, 'f' any fruit, 's' striped k, 'r' rainbow
    };
    std::vector<Cell> cells;
    std::pair<int, int> from, to;           // the finger's swap
    std::vector<std::pair<int, int>> line;  // cells the swap lines up
    // Compared with classic::SwapResult() once the board is full. A plain line of three wants 1,
    // four in a row 2, five in a row 4, an L or T 5, and a swap of a rainbow 6.
    int wantCode;                           // least swap result that proves the move
};

// Each pattern is a line with one gap: the 'j' cell sits where a k is missing, and the swap moves
// a k in from the side or the end. The line member lists the cells after the swap, so the finger's
// starting cell is not in it unless the lesson needs it.
Pattern patternFor(Lesson lesson) {
    switch (lesson) {
        case Lesson::VerticalSwap:
            return {{{0, 0, 'k'}, {1, 0, 'k'}, {2, 0, 'j'}, {3, 0, 'k'}},
                    {3, 0},
                    {2, 0},
                    {{0, 0}, {1, 0}, {2, 0}},
                    1};
        case Lesson::MakeFour:
            // Row 1 reads k k j k with a k above the gap. Bringing that one down completes four;
            // the three in the row cannot match earlier because the gap splits them into two and
            // one.
            return {{{1, 0, 'k'}, {1, 1, 'k'}, {1, 2, 'j'}, {1, 3, 'k'}, {0, 2, 'k'}},
                    {0, 2},
                    {1, 2},
                    {{1, 0}, {1, 1}, {1, 2}, {1, 3}},
                    2};
        case Lesson::MakeFive:
            return {{{1, 0, 'k'}, {1, 1, 'k'}, {1, 2, 'j'}, {1, 3, 'k'}, {1, 4, 'k'}, {0, 2, 'k'}},
                    {0, 2},
                    {1, 2},
                    {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}},
                    4};
        case Lesson::MakeThunder:
            return {{{1, 0, 'k'}, {1, 1, 'k'}, {1, 2, 'j'}, {2, 2, 'k'}, {3, 2, 'k'}, {0, 2, 'k'}},
                    {0, 2},
                    {1, 2},
                    {{1, 0}, {1, 1}, {1, 2}, {2, 2}, {3, 2}},
                    5};
        case Lesson::UseStripe:
            return {{{0, 0, 's'}, {0, 1, 'k'}, {0, 2, 'j'}, {0, 3, 'k'}},
                    {0, 3},
                    {0, 2},
                    {{0, 0}, {0, 1}, {0, 2}},
                    1};
        case Lesson::UseRainbow:
            // The rainbow needs no line, so a single fruit of any kind beside it is enough. The
            // 'f' cell is merely required to be free, and fill() chooses its kind.
            return {{{0, 0, 'r'}, {0, 1, 'f'}}, {0, 0}, {0, 1}, {{0, 1}}, 6};
        default:
            return {{{0, 0, 'k'}, {0, 1, 'k'}, {0, 2, 'j'}, {0, 3, 'k'}},
                    {0, 3},
                    {0, 2},
                    {{0, 0}, {0, 1}, {0, 2}},
                    1};
    }
}

// Holds the state of one attempt. layout(), plant() and fill() each build on what the one before
// left in L, and nothing is cleared between attempts, so every attempt needs a new Builder. The
// recipe is held by reference and must outlive it.
struct Builder {
    const Recipe& r;
    Rng rng;
    ClassicLevel L;
    std::vector<int> kindSet;
    // Kinds that fill() may not put in a cell. plant() writes here for the gap in its pattern,
    // where the lesson's own kind would complete the line before the player moves.
    std::set<int> forbidden[kCells];
    std::array<int, kCells> specialOffset{};  // 10, 20, 40 stripes, 30 thunder, added to the kind
    // Columns that hold a key. freeForObstacle() keeps crates out of them so that the key's way
    // down to the portal stays open.
    std::vector<int> keyCols;
    std::vector<int> patchCentres;
    // The lesson's swap as two cells, start then end. It stays empty without a lesson, so it may
    // be read only when the recipe has one.
    std::vector<int> tipPath;
    int tipKind = 0;

    Builder(const Recipe& recipe, uint64_t seed) : r(recipe), rng(seed) {}

    bool placeholder(int c) const { return L.exists(c) && L.code[static_cast<size_t>(c)] == kPlaceholder; }

    int topRow(int col) const {
        for (int row = 0; row < kRows; ++row)
            if (L.exists(cellOf(row, col))) return row;
        return -1;
    }
    int bottomRow(int col) const {
        for (int row = kRows - 1; row >= 0; --row)
            if (L.exists(cellOf(row, col))) return row;
        return -1;
    }

    // Places obstacles in mirrored pairs, drawing cells from the left half and the middle column
    // in random order. Both cells of a pair must pass ok. A code or cube of 0 means that layer is
    // left alone. The result can miss the count when room runs out, or pass it by one: for a count
    // of 3, one pair gives 2, which is still short, and a second pair makes 4.
    template <class F>
    int placeSymmetric(int count, int rowLo, int rowHi, F&& ok, int code, int cube) {
        std::vector<int> cand;
        for (int row = rowLo; row <= rowHi; ++row)
            for (int col = 0; col <= 3; ++col) cand.push_back(cellOf(row, col));
        // Shuffles with the builder's own generator, so the order follows from the seed and the
        // board can be built again.
        for (size_t i = cand.size(); i > 1; --i)
            std::swap(cand[i - 1], cand[static_cast<size_t>(rng.below(static_cast<int>(i)))]);
        int placed = 0;
        for (int c : cand) {
            if (placed >= count) break;
            int mirror = cellOf(rowOf(c), 6 - colOf(c));
            if (!ok(c) || !ok(mirror)) continue;
            for (int cell : {c, mirror}) {
                if (code != 0) L.code[static_cast<size_t>(cell)] = code;
                if (cube != 0) L.cube[static_cast<size_t>(cell)] = cube;
            }
            // A cell in column 3 is its own mirror; the loop above wrote it twice with the same
            // values, but it counts once.
            placed += c == mirror ? 1 : 2;
        }
        return placed;
    }

    // Refuses cells that already carry ice, ground or a portal, so the ice has to be laid before
    // the crates for the two to stay apart.
    bool freeForObstacle(int c) const {
        if (!placeholder(c) || L.cube[static_cast<size_t>(c)] != 0) return false;
        for (int col : keyCols)
            if (colOf(c) == col) return false;
        return true;
    }

    // Sets everything but the plain fruit. The order is a priority: holes, keys and portals,
    // ground, ice, crates, then specials, each taking cells the earlier steps left free. Returns
    // false when the keys or the ground patches do not fit, and the caller then tries another
    // seed.
    bool layout() {
        L.code.fill(kPlaceholder);
        for (auto [row, col] : holesOf(r.shape)) L.code[static_cast<size_t>(cellOf(row, col))] = kNoCell;
        // Kinds: the level's fruit set, rotated so the early levels do not all share one.
        int offset = r.number % 6;
        // Counts round the six kinds from the level's offset. Level 13 has offset 1 and five
        // kinds, giving 2, 3, 4, 5, 6; level 20 has offset 2, giving 3, 4, 5, 6, 1.
        for (int i = 0; i < r.kinds; ++i) kindSet.push_back((offset + i) % 6 + 1);

        // Keys stand at the top of a long column whose lowest cell is the portal.
        if (r.keys > 0) {
            // Listed by preference: the first columns long enough are taken, starting with 1 and
            // 5, whose order may be exchanged for variety.
            std::vector<int> cols = {1, 5, 3, 2, 4, 0, 6};
            if (rng.chance(2)) std::swap(cols[0], cols[1]);
            for (int col : cols) {
                if (static_cast<int>(keyCols.size()) >= r.keys) break;
                int top = topRow(col), bottom = bottomRow(col);
                // Skips empty columns and those too short for a worthwhile drop. With the top in
                // row 0 or 1 and the bottom in row 5 or lower, a key has at least four rows to
                // fall.
                if (top < 0 || top > 1 || bottom < 5) continue;
                keyCols.push_back(col);
                L.code[static_cast<size_t>(cellOf(top, col))] = 99;
                // The portal goes into the cube layer, so its cell still waits for a fruit like
                // any other. The nonzero cube also keeps ice and crates off it.
                L.cube[static_cast<size_t>(cellOf(bottom, col))] = kCubePortal;
            }
            if (static_cast<int>(keyCols.size()) < r.keys) return false;
        }
        // Ground patches: a ground cell under ice with a ring of ice around it.
        if (r.ground > 0) {
            // The centres stay off the board's edges, so adding -1 or 1 to the cell number cannot
            // wrap into the neighbouring row. The first four blocks do not overlap; the last two
            // are fallbacks that share cells with them.
            std::vector<int> cand = {cellOf(2, 1), cellOf(2, 4), cellOf(5, 1),
                                     cellOf(5, 4), cellOf(3, 1), cellOf(4, 4)};
            std::set<int> used;
            for (int centre : cand) {
                if (static_cast<int>(patchCentres.size()) >= r.ground) break;
                bool ok = true;
                for (int dr = -1; dr <= 1 && ok; ++dr)
                    for (int dc = -1; dc <= 1 && ok; ++dc) {
                        int cell = centre + dr * kCols + dc;
                        if (!placeholder(cell) || used.count(cell) || L.cube[static_cast<size_t>(cell)] != 0)
                            ok = false;
                    }
                if (!ok) continue;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        int cell = centre + dr * kCols + dc;
                        used.insert(cell);
                        bool isCentre = cell == centre;
                        // The ring is ordinary ice of the same thickness as the ice over the
                        // centre, so these cells also count towards an ice target.
                        L.cube[static_cast<size_t>(cell)] =
                            isCentre ? (r.groundDouble ? kCubeGroundDoubleIce : kCubeGroundIce)
                                     : (r.groundDouble ? kCubeDoubleIce : kCubeIce);
                    }
                patchCentres.push_back(centre);
            }
            if (static_cast<int>(patchCentres.size()) < r.ground) return false;
            // Patches the scan cannot reach would never count.
            if (static_cast<int>(reachableGroundCentres(L).size()) < r.ground) return false;
        }
        // Ice: a band of whole rows for the lesson (so the taught line stands on it), else
        // a symmetric scatter over the lower board.
        auto iceOk = [&](int c) {
            // Leaves out holes, key cells and anything already in the cube layer. The second
            // scatter below relies on that: double ice cannot replace single ice.
            return L.exists(c) && L.cube[static_cast<size_t>(c)] == 0 && L.code[static_cast<size_t>(c)] != 99;
        };
        if (r.lesson == Lesson::Ice || r.lesson == Lesson::DoubleIce) {
            int want = r.lesson == Lesson::Ice ? r.ice : r.doubleIce;
            int cube = r.lesson == Lesson::Ice ? kCubeIce : kCubeDoubleIce;
            int n = 0;
            // The count is tested once per row, so a row that has been started is finished. A want
            // of 14 fills rows 7 and 6 of a full board and stops there.
            for (int row = kRows - 1; row >= 0 && n < want; --row)
                for (int col = 0; col < kCols; ++col)
                    if (iceOk(cellOf(row, col))) L.cube[static_cast<size_t>(cellOf(row, col))] = cube, ++n;
        } else {
            if (r.ice > 0) placeSymmetric(r.ice, 2, 7, iceOk, 0, kCubeIce);
            if (r.doubleIce > 0) placeSymmetric(r.doubleIce, 2, 7, iceOk, 0, kCubeDoubleIce);
        }
        auto woodOk = [&](int c) { return freeForObstacle(c); };
        if (r.bigWood > 0) placeSymmetric(r.bigWood, 2, 5, woodOk, -2, 0);
        if (r.wood > 0) placeSymmetric(r.wood, 2, 5, woodOk, -1, 0);
        // Pre-placed specials: striped or thunder fruit waiting to be used.
        auto special = [&](int count, int offset) {
            // Gives up after 200 draws, so a crowded board may get fewer specials than asked
            // without failing. Only the offset is noted here; fill() adds the kind later, for
            // example 20 + 4 = 24.
            for (int tries = 0; count > 0 && tries < 200; ++tries) {
                int c = rng.below(kCells);
                if (!placeholder(c) || specialOffset[static_cast<size_t>(c)] != 0 || rowOf(c) < 1) continue;
                specialOffset[static_cast<size_t>(c)] = offset;
                --count;
            }
        };
        // Drawn once per board, so all its striped fruits from this step run the same way.
        special(r.stripes, rng.chance(2) ? 10 : 20);
        special(r.thunders, 30);
        for (int i = 0; i < r.rainbows; ++i) {
            for (int tries = 0; tries < 200; ++tries) {
                int c = rng.below(kCells);
                if (placeholder(c) && specialOffset[static_cast<size_t>(c)] == 0 && rowOf(c) >= 2) {
                    // A rainbow has no kind to wait for, so its code is final at once. That also
                    // takes the cell out of reach of plant() and fill().
                    L.code[static_cast<size_t>(c)] = 7;
                    break;
                }
            }
        }
        return true;
    }

    // Where the lesson's move must stand to teach its mechanic.
    bool lessonWants(const std::vector<int>& line) const {
        auto anyOf = [&](auto pred) { return std::any_of(line.begin(), line.end(), pred); };
        auto allOf = [&](auto pred) { return std::all_of(line.begin(), line.end(), pred); };
        // AreNeighbours() is asked first because a cell number off by one may belong to another
        // row: cell 7 is the first of row 1, while cell 6 is the last of row 0. It also keeps
        // numbers off the board from being used as an index.
        auto neighbourCode = [&](int c, int code) {
            for (int n : {c - 1, c + 1, c - kCols, c + kCols})
                if (classic::AreNeighbours(c, n) && L.exists(n) && L.code[static_cast<size_t>(n)] == code)
                    return true;
            return false;
        };
        switch (r.lesson) {
            case Lesson::Ice:
                return allOf([&](int c) { return L.cube[static_cast<size_t>(c)] == kCubeIce; });
            case Lesson::DoubleIce:
                return allOf([&](int c) { return L.cube[static_cast<size_t>(c)] == kCubeDoubleIce; });
            case Lesson::Wood:
                return anyOf([&](int c) { return neighbourCode(c, -1); });
            case Lesson::BigWood:
                return anyOf([&](int c) { return neighbourCode(c, -2); });
            case Lesson::Ground:
                return allOf([&](int c) { return iceLayers(L.cube[static_cast<size_t>(c)]) > 0; });
            case Lesson::Holes:
                // One cell under a hole is enough: when the line clears, fruit has to pass that
                // hole to refill the column.
                return anyOf([&](int c) {
                    for (int row = 0; row < rowOf(c); ++row)
                        if (!L.exists(cellOf(row, colOf(c)))) return true;
                    return false;
                });
            case Lesson::Keys:
                // The line must include a cell below a key in the key's own column, so that
                // clearing it lets the key drop. topRow() is the row layout() put the key in.
                return anyOf([&](int c) {
                    for (int col : keyCols)
                        if (colOf(c) == col && rowOf(c) > topRow(col)) return true;
                    return false;
                });
            default:
                return true;
        }
    }

    // Tries every cell as the pattern's anchor in random order and uses the first that fits.
    // Nothing is written until all the cells are free and lessonWants() agrees, so a rejected
    // anchor leaves no trace. Recipes without a lesson pass straight through.
    bool plant(int k) {
        if (r.lesson == Lesson::None) return true;
        Pattern p = patternFor(r.lesson);
        std::vector<int> anchors(kCells);
        std::iota(anchors.begin(), anchors.end(), 0);
        for (size_t i = anchors.size(); i > 1; --i)
            std::swap(anchors[i - 1], anchors[static_cast<size_t>(rng.below(static_cast<int>(i)))]);
        for (int a : anchors) {
            int ar = rowOf(a), ac = colOf(a);
            auto at = [&](int dr, int dc) {
                int row = ar + dr, col = ac + dc;
                return (row < 0 || row >= kRows || col < 0 || col >= kCols) ? -1 : cellOf(row, col);
            };
            bool ok = true;
            for (const auto& pc : p.cells) {
                int c = at(pc.dr, pc.dc);
                // A cell meant for a striped or thunder fruit is refused as well. Its offset would
                // be added to a gap or free cell and lost on the others, since those get their
                // full code here.
                if (c < 0 || !placeholder(c) || specialOffset[static_cast<size_t>(c)] != 0) ok = false;
            }
            if (!ok) continue;
            std::vector<int> line;
            for (auto [dr, dc] : p.line) line.push_back(at(dr, dc));
            if (!lessonWants(line)) continue;
            for (const auto& pc : p.cells) {
                int c = at(pc.dr, pc.dc);
                switch (pc.role) {
                    case 'k':
                        L.code[static_cast<size_t>(c)] = k;
                        break;
                    case 's':
                        L.code[static_cast<size_t>(c)] = 20 + k;
                        break;
                    case 'r':
                        L.code[static_cast<size_t>(c)] = 7;
                        break;
                    case 'j':
                        // Left empty for fill(), which may choose any kind but k. With k here the
                        // line would stand already and the swap would have nothing to complete.
                        forbidden[static_cast<size_t>(c)].insert(k);
                        break;
                    default:
                        break;
                }
            }
            tipPath = {at(p.from.first, p.from.second), at(p.to.first, p.to.second)};
            tipKind = p.wantCode;
            return true;
        }
        return false;
    }

    // Fills the waiting cells in order, trying the level's kinds shuffled and keeping the first
    // that makes no line. There is no backtracking: a cell that no kind suits fails the attempt,
    // and a new seed is cheaper than a search.
    bool fill() {
        // The board so far: a placeholder not yet filled is an empty cell of kind 0.
        Cells partial{};
        for (int c = 0; c < kCells; ++c)
            if (L.exists(c) && L.code[static_cast<size_t>(c)] != kPlaceholder)
                partial[static_cast<size_t>(c)] =
                    BoardCell{1, nullptr, kindOfCode(L.code[static_cast<size_t>(c)])};
        for (int c = 0; c < kCells; ++c) {
            if (!placeholder(c)) continue;
            std::vector<int> cand = kindSet;
            for (size_t i = cand.size(); i > 1; --i)
                std::swap(cand[i - 1], cand[static_cast<size_t>(rng.below(static_cast<int>(i)))]);
            bool placed = false;
            for (int k : cand) {
                if (forbidden[static_cast<size_t>(c)].count(k)) continue;
                partial[static_cast<size_t>(c)] = BoardCell{1, nullptr, k};
                // The whole line through the cell is checked, not just the part already passed,
                // because planted pieces and specials further on are on the board too. Cells still
                // waiting have kind 0 and cannot join a line.
                if (lineCells(partial, c).empty()) {
                    // The offset is a multiple of ten, so the last digit stays k and the check
                    // just made with the plain kind holds for a special too: 30 + 5 = 35 is still
                    // kind 5.
                    L.code[static_cast<size_t>(c)] = specialOffset[static_cast<size_t>(c)] + k;
                    placed = true;
                    break;
                }
            }
            if (!placed) return false;
        }
        return true;
    }

    // Each kind is listed once, by its first cell in reading order. Crates, keys and holes are
    // skipped by their codes, and the rainbow because its 7 is not a fruit kind.
    std::vector<int> kindsInOrder() const {
        std::vector<int> seen;
        for (int c = 0; c < kCells; ++c) {
            if (!L.exists(c)) continue;
            int code = L.code[static_cast<size_t>(c)];
            if (code < 1 || code > 98) continue;
            int k = code % 10;
            if (k >= 1 && k <= 6 && std::find(seen.begin(), seen.end(), k) == seen.end()) seen.push_back(k);
        }
        return seen;
    }
};

int round10(double v) {
    return static_cast<int>(std::lround(v / 10.0)) * 10;
}

// Writes either a single number, the score to reach, or a flat list of pairs of kind and count.
// Obstacles come first and fruit takes the places left. L must already have its moves and its ice,
// since the counts are worked out from them.
void setTargets(const Recipe& r, ClassicLevel& L, const std::vector<int>& fruitKinds) {
    std::vector<int> t;
    if (r.score) {
        double scale = r.tuning.countPercent / 100.0;
        // Rounds to steps of 50. With 23 moves, pressure 0.4 and 100 percent: 23 × 61 = 1403,
        // which becomes 1400. The next line raises anything under 500.
        int target = static_cast<int>(std::lround(L.moves * (45.0 + 40.0 * r.pressure) * scale / 50.0)) * 50;
        L.targets = {std::max(target, 500)};
        return;
    }
    double scale = r.tuning.countPercent / 100.0;
    if (r.keyTarget > 0)
        t.insert(t.end(), {kTargetKey, std::max(1, static_cast<int>(std::lround(r.keyTarget * scale)))});
    if (r.ground > 0)
        t.insert(t.end(),
                 {kTargetGround, std::clamp(static_cast<int>(std::lround(r.ground * scale)), 1, r.ground)});
    if (r.iceTarget) {
        int layers = 0;
        for (int c = 0; c < kCells; ++c)
            if (L.exists(c)) layers += iceLayers(L.cube[static_cast<size_t>(c)]);
        // The probe may ask for less than every layer: the last corner ice is a chore, not a puzzle.
        int want = static_cast<int>(std::lround(layers * std::min(100, r.tuning.countPercent) / 100.0));
        // Needs at least one layer, since std::clamp is undefined when its upper bound is below
        // the lower. Each recipe that sets iceTarget also asks for ice. With 14 layers and 90
        // percent, 12.6 becomes 13.
        t.insert(t.end(), {kTargetIce, std::clamp(want, 1, layers)});
    }
    int fruit = std::min<int>(r.fruitTargets, static_cast<int>(fruitKinds.size()));
    // Keeps the level to four targets. t holds two numbers for each, so a key and an ice target
    // leave room for two fruits.
    fruit = std::min(fruit, 4 - static_cast<int>(t.size()) / 2);
    for (int i = 0; i < fruit; ++i) {
        // More kinds on the board mean fewer of each, hence 5 / kinds. For one fruit as the sole
        // target, with 24 moves, pressure 0.5 and 100 percent: 24 × 1.45 = 34.8, rounded to 35;
        // with six kinds it is 29, rounded to 30.
        double per =
            L.moves * (0.9 + 1.1 * r.pressure) * (5.0 / r.kinds) / std::sqrt(static_cast<double>(fruit));
        if (t.size() > 0) per *= 0.6;  // fruit beside an obstacle target is the side dish
        per *= r.tuning.countPercent / 100.0;
        int count = std::max(5, static_cast<int>(std::lround(per / 5.0)) * 5);
        t.insert(t.end(), {fruitKinds[static_cast<size_t>(i)], count});
    }
    if (t.empty()) t = {fruitKinds[0], 20};
    L.targets = t;
}

// Must run after setTargets(), as a score level's stars are based on its target. With 22 moves, no
// measurement and no score target, the third star is 1540, the second 950, and the first at most
// 460.
void setScores(ClassicLevel& L, const LevelTuning& tuning) {
    // Provisional: about 70 points a move for a plain player; the play table refines this.
    // The greedy player's average score where the play check measured it; else a first guess.
    int measured = tuning.measuredScore;
    double expected = measured > 0 ? measured * 1.15 : L.scoreTarget() ? L.targets[0] * 1.6 : L.moves * 70.0;
    int t3 = std::max(300, round10(expected));
    int t2 = round10(t3 * 0.62);
    int win = guaranteedWinScore(L);
    // The first star must come with any win, even one on the last move with no bonus.
    int t1 = std::min(round10(t3 * 0.3), ((win - barShortfall(t3)) / 10) * 10);
    // Lowers the third star by tens, and the others with it, until the first reaches 10 or the
    // third has come down to 300. The lines after the loop then force at least 10 points between
    // neighbouring stars.
    while (t1 < 10 && t3 > 300) {
        t3 -= 10;
        t2 = round10(t3 * 0.62);
        t1 = std::min(round10(t3 * 0.3), ((win - barShortfall(t3)) / 10) * 10);
    }
    t1 = std::max(t1, 10);
    L.scores = {t1, std::max(t2, t1 + 10), std::max(t3, std::max(t2, t1 + 10) + 10)};
}

const char* lessonSentence(Lesson l) {
    switch (l) {
        case Lesson::Swap:
            return "Swap two fruits side by side to line up three of a kind.";
        case Lesson::Collect:
            return "Line up the fruit the top bar asks for: each one you match counts.";
        case Lesson::VerticalSwap:
            return "Swaps work up and down too: line up three in a column.";
        case Lesson::Score:
            return "No fruit to collect here: reach the target score before the moves run out.";
        case Lesson::MakeFour:
            return "Line up four in a row to make a striped fruit.";
        case Lesson::UseStripe:
            return "Match a striped fruit to clear its whole column.";
        case Lesson::Holes:
            return "Fruit falls straight through the gaps in the board.";
        case Lesson::Ice:
            return "Match fruit standing on ice to break the ice.";
        case Lesson::Wood:
            return "Match fruit next to a wooden crate to smash it.";
        case Lesson::MakeFive:
            return "Line up five in a row to make a rainbow fruit.";
        case Lesson::UseRainbow:
            return "Swap the rainbow fruit with any fruit to clear every fruit of that kind.";
        case Lesson::BigWood:
            return "Big crates take two hits: the first knocks the iron band off.";
        case Lesson::DoubleIce:
            return "Thick ice needs two matches on top of it to break.";
        case Lesson::MakeThunder:
            return "Match in an L or a T to make a thunder fruit.";
        case Lesson::Keys:
            return "Clear the fruit under the golden key to bring it down to the portal.";
        case Lesson::Locks:
            return "A match only breaks a chained fruit's chain; match it again to clear it.";
        case Lesson::Ground:
            return "Break all the ice over a patch of ground to dig it up.";
        case Lesson::Bombs:
            return "Bombs count down with every move: match them before they reach 0.";
        default:
            return "";
    }
}

// The goal step names the level's targets by placeholders that the picture generator fills
// from the level file the picture is shown on, so a retuned target never leaves a stale
// number in the picture.
std::string goalSentence(const ClassicLevel& L) {
    if (L.scoreTarget()) return "Every match scores. Reach {score} points to win.";
    return "To win, collect what the top bar shows: {targets}.";
}

}  // namespace

// Makes up to 2000 attempts and returns the first board that passes every check. The seeds of two
// levels cannot meet, because attempts stay far below the factor 1000003: level 2, attempt 5 uses
// 2000011. A change in the order or number of random draws gives other boards for the same levels.
ClassicLevel buildClassicLevel(const Recipe& r) {
    for (int attempt = 0; attempt < 2000; ++attempt) {
        Builder b(r, static_cast<uint64_t>(r.number) * 1000003ull + static_cast<uint64_t>(attempt));
        b.L.number = r.number;
        b.L.arc = r.arc;
        // Set before layout() so that the targets and scores later use the tuned count. However
        // far tuning cuts, eight moves remain.
        b.L.moves = std::max(8, r.moves + r.tuning.movesDelta);
        if (!b.layout()) continue;
        // The fruit kinds to collect come first so the lesson's move can use one.
        std::vector<int> fruitKinds = b.kindSet;
        for (size_t i = fruitKinds.size(); i > 1; --i)
            std::swap(fruitKinds[i - 1], fruitKinds[static_cast<size_t>(b.rng.below(static_cast<int>(i)))]);
        int lessonKind = fruitKinds[0];
        if (!b.plant(lessonKind)) continue;
        if (!b.fill()) continue;
        const Cells board = b.L.cells();
        // fill() tests just the cells it fills; here the whole board is judged, planted pieces
        // included. The next check asks for at least three possible swaps, so the player does not
        // depend on a single one.
        if (firstLineCell(board) >= 0) continue;
        if (possibleMoves(board).size() < 3) continue;
        if (r.lesson != Lesson::None) {
            // Plays the lesson's swap by the game's rules on the full board, because fruit added
            // around the pattern can change what it makes. A result of 6 is refused unless the
            // lesson is the rainbow swap, and the lesson on four in a row accepts only 2 or 3.
            int got = classic::SwapResult(board, b.tipPath[0], b.tipPath[1]);
            if (got < b.tipKind || (b.tipKind < 6 && got == 6)) continue;
            if (b.tipKind == 2 && got != 2 && got != 3) continue;
        }
        std::vector<int> present = b.kindsInOrder();
        if (static_cast<int>(present.size()) < r.kinds) continue;  // every kind of the set shows up
        // Fruit targets only from kinds on the board (refill draws from those).
        std::vector<int> targetKinds;
        // Keeps the shuffled order, so the lesson's kind, being first in fruitKinds, is also the
        // first fruit the level asks for.
        for (int k : fruitKinds)
            if (std::find(present.begin(), present.end(), k) != present.end()) targetKinds.push_back(k);
        ClassicLevel L = b.L;
        L.bomb = r.bomb;
        L.lock = r.lock;
        setTargets(r, L, targetKinds);
        setScores(L, r.tuning);
        if (r.lesson != Lesson::None) {
            // The order here becomes the step number in tutorialTable(): the taught swap first,
            // then the goal. Steps that show no swap carry a lone -1 in place of cells.
            L.tips.push_back({b.tipPath, lessonSentence(r.lesson)});
            L.tips.push_back({{-1}, goalSentence(L)});
            if (r.number == 1)
                L.tips.push_back({{-1}, "The more you score, the more stars you win: three is the best."});
        }
        return L;
    }
    // Reports the failure and returns a level with nothing set but its number, so one design row
    // that cannot be met does not stop the others from being built.
    std::fprintf(stderr, "zindlemark-levels: level %d: no board fits its design row\n", r.number);
    ClassicLevel empty;
    empty.number = r.number;
    return empty;
}

// Level n ends up at index n - 1, even when its board could not be built, because a failed level
// still takes its place.
std::vector<ClassicLevel> buildClassicLevels() {
    std::vector<ClassicLevel> out;
    for (int n = 1; n <= kClassicLevelCount; ++n) out.push_back(buildClassicLevel(recipeFor(n)));
    return out;
}

// Levels without a lesson have no tips and add no line. A sentence must not contain a tab or a
// line break, or the table's columns would shift.
std::string tutorialTable(const std::vector<ClassicLevel>& levels) {
    std::string out =
        "# Tutorial steps of the classic levels, written by zindlemark-levels with LevelOfClassic.plist.\n"
        "# One line per step: level number (1-based), TAB, step (1..3), TAB, the sentence its picture\n"
        "# \"Tutorial_Black_<level>_<step>.png\" shows. The finger's cells are the step's key in the "
        "plist.\n";
    for (const ClassicLevel& L : levels)
        for (size_t s = 0; s < L.tips.size(); ++s)
            out += std::to_string(L.number) + "\t" + std::to_string(s + 1) + "\t" + L.tips[s].sentence + "\n";
    return out;
}

}  // namespace levels

namespace levels {

// Draws each cell as three characters: the piece, a mark and a space. There is one place for the
// mark, so a special hides what lies under it: code 24 on ice shows as "4v", while a plain 4 there
// shows as "4.".
std::string boardPicture(const ClassicLevel& L) {
    std::string out = "level " + std::to_string(L.number) + " (" + L.arc + "): moves " +
                      std::to_string(L.moves) + ", targets " + joinInts(L.targets) + ", scores " +
                      joinInts(L.scores);
    if (L.bomb >= 1) out += ", bomb 1/" + std::to_string(L.bomb);
    if (L.lock > 0) out += ", lock 1/" + std::to_string(L.lock);
    out += "\n";
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            int c = cellOf(row, col);
            if (!L.exists(c)) {
                out += "   ";
                continue;
            }
            int code = L.code[static_cast<size_t>(c)], cube = L.cube[static_cast<size_t>(c)];
            // The named codes are tested before the last digit is taken; otherwise a key would
            // print as 9 and a rainbow as 7.
            char a = code == 99   ? 'K'
                     : code == -1 ? 'W'
                     : code == -2 ? 'B'
                     : code == 7  ? 'R'
                                  : static_cast<char>('0' + code % 10);
            // Integer division drops the fraction towards zero, so -1 and -2 give 0 and a key
            // gives 9. Neither is a special, and their cells can still show the cube's mark.
            char m = code / 10 == 1   ? 'h'
                     : code / 10 == 2 ? 'v'
                     : code / 10 == 3 ? 'T'
                     : code / 10 == 4 ? '+'
                                      : ' ';
            char b = cube == 1   ? '.'
                     : cube == 3 ? ':'
                     : cube == 2 ? 'P'
                     : cube == 5 ? 'g'
                     : cube == 6 ? 'G'
                                 : ' ';
            out += std::string(1, a) + (m != ' ' ? m : b) + " ";
        }
        out += "\n";
    }
    for (size_t s = 0; s < L.tips.size(); ++s)
        out += "  step " + std::to_string(s + 1) + " [" + joinInts(L.tips[s].cells) + "] " +
               L.tips[s].sentence + "\n";
    return out;
}

}  // namespace levels
