/*
 * Decides the outcomes of play on a board stored row by row: which lines a cell or swap makes,
 * which move is possible, what kind a refill brings, how far a blast runs and when a level is won.
 * The functions keep no state and change no cell; they read the caller's span and return codes,
 * lists or plans, and RefillKind alone draws random numbers. Swaps are judged in two stages:
 * swapByRule settles those that need no line, and counting runs decides the rest. A blast is aimed
 * first, and the BlastLine from AimBlast then feeds ImpulseReach, ImpulseTime and BlastReaches.
 */
#include "game/classic/ClassicRules.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Random.h"

namespace classic {

namespace {

// ScanLine over the kinds kindAt(i) gives: the board's own cells, or the cells as a swap
// would leave them, read in place (a swap's check is asked of ~100 candidate pairs a move
// by the lab's searching players; a copy of the board for each was most of their time).
// The match code of h in a row and v in a column through one cell.
int codeOfRuns(int h, int v) {
    // A run under three counts for nothing, so h 2 with v 4 is kFourDown. Once both reach three
    // the lengths no longer matter: 5 across and 3 down is kBothWays.
    if (h < 3 && v < 3) return kNoLine;
    if (h < 3) return v == 3 ? kThree : v == 4 ? kFourDown : kFiveOrMore;
    if (v >= 3) return kBothWays;
    return h == 3 ? kThree : h == 4 ? kFourAcross : kFiveOrMore;
}

// The runs of the cell's kind through it: h across its row, v down its column, the cell
// itself counted. A count stops growing once it reaches `enough` (whether there is a line
// at all needs no more than three), and the column is not counted once the row has enough.
template <class KindAt>
[[gnu::always_inline]] inline void runsThrough(const KindAt& kindAt, int c, int enough, int& h, int& v) {
    const int k = kindAt(c);
    // First cell of c's row: for c = 17 and 7 columns it is 14. The loops test the index against
    // the row or board edge before calling kindAt, which would otherwise read outside the cells.
    const int rowStart = c - c % kColumns;
    h = 1;
    v = 1;
    for (int i = c - 1; h < enough && i >= rowStart && kindAt(i) == k; --i) ++h;
    for (int i = c + 1; h < enough && i < rowStart + kColumns && kindAt(i) == k; ++i) ++h;
    // On this early return v is still 1 whatever the column holds, so a caller that passes a small
    // `enough` may compare the counts with it but not use them as lengths.
    if (h >= enough) return;
    for (int i = c - kColumns; v < enough && i >= 0 && kindAt(i) == k; i -= kColumns) ++v;
    for (int i = c + kColumns; v < enough && i < kCells && kindAt(i) == k; i += kColumns) ++v;
}

// ScanLine's code alone (a swap's check needs no lists of cells).
template <class KindAt>
int lineCodeOf(const KindAt& kindAt, int c) {
    if (!IsScannedKind(kindAt(c))) return kNoLine;
    int h = 0, v = 0;
    // No run can be as long as kCells, so neither count is cut short and codeOfRuns gets true
    // lengths.
    runsThrough(kindAt, c, kCells, h, v);
    return codeOfRuns(h, v);
}

// Whether the cell is part of a line of three or more, either way (inlined: the whole
// board's swap search asks it twice for each of ~100 pairs).
template <class KindAt>
[[gnu::always_inline]] inline bool inLine(const KindAt& kindAt, int c) {
    if (!IsScannedKind(kindAt(c))) return false;
    int h = 0, v = 0;
    runsThrough(kindAt, c, 3, h, v);
    return h >= 3 || v >= 3;
}

// Fills both lists starting with c itself, then outward on one side, then on the other. With c =
// 17 and the same kind in 16, 18 and 19, across becomes 17, 16, 18, 19, -1. A run that fills the
// whole row or column leaves no room for the closing -1, so readers must also stop at the array's
// size.
template <class KindAt>
int scanLineOf(const KindAt& kindAt, int c, int (&across)[kColumns], int (&down)[kRows]) {
    const int k = kindAt(c);
    // Returns before anything is written: the lists still hold what the caller had in them.
    if (!IsScannedKind(k)) return kNoLine;

    const int row = c / kColumns;
    int h = 0;
    across[h++] = c;
    for (int i = c - 1; i >= 0 && i / kColumns == row && kindAt(i) == k; --i) across[h++] = i;
    for (int i = c + 1; i < kCells && i / kColumns == row && kindAt(i) == k; ++i) across[h++] = i;
    int v = 0;
    down[v++] = c;
    for (int i = c - kColumns; i >= 0 && kindAt(i) == k; i -= kColumns) down[v++] = i;
    for (int i = c + kColumns; i < kCells && kindAt(i) == k; i += kColumns) down[v++] = i;
    // End each list after what was written, so a shorter run never picks up the tail of
    // an older one.
    if (h < kColumns) across[h] = -1;
    if (v < kRows) down[v] = -1;

    // The short runs stay in the lists here, so the code has to be checked before the lists are
    // used.
    if (h < 3 && v < 3) return kNoLine;
    // A direction that made no line holds at most two cells, c and one neighbour; blanking the
    // first two entries removes them, so c is not listed twice for a line that runs one way.
    if (h < 3)
        across[0] = across[1] = -1;
    else if (v < 3)
        down[0] = down[1] = -1;
    return codeOfRuns(h, v);
}

// The kinds as swapping the pieces of cells a and b leaves them (a's piece in b's cell, b's
// in a's), read through the cells themselves.
auto kindsAfterSwap(std::span<const BoardCell, kCells> cells, int a, int b) {
    // Both kinds are taken now, but the other cells are read through the span on each call, so the
    // returned function must not outlive the caller's cells.
    const int ka = cells[static_cast<size_t>(a)].kind, kb = cells[static_cast<size_t>(b)].kind;
    return [cells, a, b, ka, kb](int i) {
        return i == a ? kb : i == b ? ka : cells[static_cast<size_t>(i)].kind;
    };
}

}  // namespace

int ScanLine(std::span<const BoardCell, kCells> cells, int c, int (&across)[kColumns], int (&down)[kRows]) {
    if (c < 0 || c >= kCells) return kNoLine;
    return scanLineOf([&](int i) { return cells[static_cast<size_t>(i)].kind; }, c, across, down);
}

// Answers for any cell c and any a and b on the board. It does not ask whether the two are
// neighbours or whether the swap is allowed; SwapResult does that.
int ScanLineAfterSwap(std::span<const BoardCell, kCells> cells, int a, int b, int c, int (&across)[kColumns],
                      int (&down)[kRows]) {
    if (c < 0 || c >= kCells || a < 0 || a >= kCells || b < 0 || b >= kCells) return kNoLine;
    return scanLineOf(kindsAfterSwap(cells, a, b), c, across, down);
}

// Both points are cut to whole numbers before subtracting, so 10.9 and 10.1 are at distance 0.
// Positions that differ by a fraction count as the same place.
float HitDistance(float ax, float ay, float bx, float by) {
    const double dx = std::trunc(static_cast<double>(ax)) - std::trunc(static_cast<double>(bx));
    const double dy = std::trunc(static_cast<double>(ay)) - std::trunc(static_cast<double>(by));
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

float FairyFlightTime(float x, float y) {
    // The fraction of the distance is dropped before the division: 437.8 gives 0.437.
    const int distance = static_cast<int>(HitDistance(kFairyFromX, kFairyFromY, x, y));
    return static_cast<float>(distance) / 1000.f;
}

bool AreNeighbours(int a, int b) {
    if (a < 0 || b < 0 || a >= kCells || b >= kCells) return false;
    if (a + kColumns == b || b + kColumns == a) return true;
    // The row test stops a wrap at the edge: cells 6 and 7 differ by one but lie in rows 0 and 1.
    return a / kColumns == b / kColumns && (a + 1 == b || b + 1 == a);
}

namespace {

// What decides a swap of two neighbours' pieces before any line is looked at: 0 refused, 6
// a rainbow or two marked fruit, -1 when the lines the swap makes decide.
int swapByRule(std::span<const BoardCell, kCells> cells, int a, int b, bool bothMarked) {
    // The indices are not checked here; both callers pass neighbours that are on the board.
    const BoardCell& ca = cells[static_cast<size_t>(a)];
    const BoardCell& cb = cells[static_cast<size_t>(b)];
    // Only a cell with a piece in it has something to move.
    if (ca.state != 1 || cb.state != 1 || ca.kind == 0 || cb.kind == 0) return 0;
    switch (RuleOfSwap(ca.kind, cb.kind, bothMarked)) {
        case SwapRule::Refused:
            return 0;
        case SwapRule::TwoRainbows:
        case SwapRule::Rainbow:
        case SwapRule::TwoSpecials:
            return 6;
        case SwapRule::Lines:
            break;
    }
    return -1;
}

}  // namespace

int SwapResult(std::span<const BoardCell, kCells> cells, int a, int b, bool bothMarked) {
    if (!AreNeighbours(a, b)) return 0;
    if (const int rule = swapByRule(cells, a, b, bothMarked); rule >= 0) return rule;
    const auto after = kindsAfterSwap(cells, a, b);
    // The moved pieces can each complete a line, so both cells are scanned and the higher code is
    // the result.
    return std::max(lineCodeOf(after, b), lineCodeOf(after, a));
}

// Each pair is tried once, from its lower index to the right and down, so every Move has a < b. On
// 7 by 8 cells that is 48 pairs across and 49 down, 97 at most. Returns how many entries of out
// were filled; those after them are left as they were.
int AcceptedSwaps(std::span<const BoardCell, kCells> cells, std::span<const bool, kCells> marked,
                  std::span<Move, kNeighbourPairs> out) {
    // The board's kinds in one small array: each swap is made there, the lines through its
    // two cells looked at and the swap undone (some hundred candidates a board, and no copy
    // of the board for any of them).
    std::array<int, kCells> kinds;
    for (int i = 0; i < kCells; ++i) kinds[static_cast<size_t>(i)] = cells[static_cast<size_t>(i)].kind;
    auto kindAt = [&](int i) { return kinds[static_cast<size_t>(i)]; };
    int n = 0;
    for (int a = 0; a < kCells; ++a)
        for (int b : {a + 1, a + kColumns}) {
            // When a + 1 is a multiple of the column count it starts the next row: 6 and 7 are no
            // pair.
            if (b >= kCells || (b == a + 1 && b % kColumns == 0)) continue;  // not neighbours
            const bool bothMarked = marked[static_cast<size_t>(a)] && marked[static_cast<size_t>(b)];
            // The rule reads the real cells, not the kinds array, so it sees the pieces before the
            // swap.
            int rule = swapByRule(cells, a, b, bothMarked);
            if (rule < 0) {
                std::swap(kinds[static_cast<size_t>(a)], kinds[static_cast<size_t>(b)]);
                // Only whether a line exists matters here, so the result is a plain 1 or 0 and not
                // the line code SwapResult would give.
                rule = inLine(kindAt, b) || inLine(kindAt, a) ? 1 : 0;
                // Has to be undone before the next pair, since the later candidates read the same
                // array.
                std::swap(kinds[static_cast<size_t>(a)], kinds[static_cast<size_t>(b)]);
            }
            if (rule > 0) out[static_cast<size_t>(n++)] = Move{a, b};
        }
    return n;
}

// Searches from the last cell to the first and returns the first move found, so the same board
// gives the same answer. For each piece it looks for a like piece in the eight cells around it,
// then for a third that one swap would bring into line with them.
std::optional<Move> FindPossibleMove(std::span<const BoardCell, kCells> cells) {
    auto onBoard = [](int j) { return j >= 0 && j < kCells; };
    auto cell = [&](int j) -> const BoardCell& { return cells[static_cast<size_t>(j)]; };
    auto holds = [&](int j, int k) { return onBoard(j) && cell(j).state == 1 && cell(j).kind == k; };
    auto piece = [&](int j) { return onBoard(j) && cell(j).state == 1 && cell(j).kind > 0; };
    auto kindIs = [&](int j, int k) { return onBoard(j) && cell(j).kind == k; };
    auto sameRow = [](int a, int b) { return a >= 0 && b >= 0 && a / kColumns == b / kColumns; };

    for (int i = kCells - 1; i >= 0; --i) {
        if (cell(i).state != 1) continue;
        const int k = cell(i).kind;
        if (k < 1 || k > 7) continue;
        const int col = i % kColumns;
        const int row = i / kColumns;

        if (k == 7) {
            // A rainbow swaps with any piece beside it.
            bool left = col != 0, right = col != 6, up = true, down = true;
            if (col == 0 || col == 6) {
                up = down = true;
            } else if (row == 7) {
                down = false;
            } else if (row == 0) {
                up = false;
            }
            // The column tests are needed because i - 1 from column 0 is still a valid index, in
            // the row above; up and down are held by the range tests.
            if (left && piece(i - 1)) return Move{i, i - 1};
            if (right && piece(i + 1)) return Move{i, i + 1};
            if (up && i - 7 >= 0 && piece(i - 7)) return Move{i, i - 7};
            if (down && i + 7 < kCells && piece(i + 7)) return Move{i, i + 7};
        }

        for (int dr = -1; dr <= 1; ++dr) {
            for (int dc = -1; dc <= 1; ++dc) {
                if (dr == 0 && dc == 0) continue;
                const int r2 = row + dr, c2 = col + dc;
                if (r2 < 0 || r2 >= kRows || c2 < 0 || c2 >= kColumns) continue;
                const int j = r2 * kColumns + c2;
                if (!holds(j, k)) continue;
                if (dr == 0) {
                    // Two side by side; the third can come into the cell on i's other side.
                    const int o = i - dc;
                    if (sameRow(o, i) && piece(o)) {
                        // With i = 17 and its twin in 18, o is 16: a third piece can drop in from
                        // 9, rise from 23, or slide along the row from 15. The move runs from the
                        // third piece to o.
                        if (holds(o - 7, k)) return Move{o - 7, o};
                        if (holds(o + 7, k)) return Move{o + 7, o};
                        const int beyond = i - 2 * dc;
                        if (sameRow(beyond, i) && holds(beyond, k)) return Move{beyond, o};
                    }
                } else if (dc == 0) {
                    // The same search turned upright. With i = 24 and its twin above in 17, o is
                    // 31, and the third piece may come from 30, 32 or 38. The row tests keep o - 1
                    // and o + 1 from wrapping to another row.
                    const int o = i - 7 * dr;
                    if (onBoard(o) && piece(o)) {
                        if (sameRow(o - 1, o) && holds(o - 1, k)) return Move{o - 1, o};
                        if (sameRow(o + 1, o) && holds(o + 1, k)) return Move{o + 1, o};
                        if (holds(i - 14 * dr, k)) return Move{i - 14 * dr, o};
                    }
                } else if (dr == -1 && dc == -1) {
                    // Here i itself is the missing middle: twins at i - 8 and i + 6 leave a gap at
                    // i - 1, and twins at i - 8 and i - 6 leave one at i - 7.
                    if (piece(i - 1) && kindIs(i + 6, k)) return Move{i, i - 1};
                    if (piece(i - 7) && sameRow(i - 6, i - 7) && kindIs(i - 6, k)) return Move{i, i - 7};
                } else if (dr == 1 && dc == 1) {
                    // The mirror of the case above, from the lower right corner. Two twins on the
                    // same side of i include its upper left or its lower right corner, so the
                    // other two corners need no branch.
                    if (piece(i + 1) && kindIs(i - 6, k)) return Move{i, i + 1};
                    if (piece(i + 7) && sameRow(i + 6, i + 7) && kindIs(i + 6, k)) return Move{i, i + 7};
                }
            }
        }
    }
    return std::nullopt;
}

bool HasPossibleMove(std::span<const BoardCell, kCells> cells) {
    return FindPossibleMove(cells).has_value();
}

int RefillKind(long firstDraw, const RefillWants& w) {
    // With a fruit target, one draw in drawMod pushes a wanted kind.
    int push = 2;
    // The 2 set above means no push, and it stays when there is no target or the first kind is 15
    // or more. Otherwise drawMod must not be 0; with drawMod 3, a firstDraw of 9 pushes and 10
    // does not.
    if (!w.target.empty() && w.target[0] < 15) push = static_cast<int>(firstDraw % w.drawMod);

    int kind = 0;
    bool found = false;
    // Slots of 0 or less are misses. With four of six slots filled, a draw misses one time in
    // three and all six miss about once in 729, which is when the fallback below takes over.
    for (int d = 0; d < 6 && !found; ++d) {
        const int slot = static_cast<int>(engine::Random() % 6);
        if (w.kinds[static_cast<size_t>(slot)] > 0) {
            kind = w.kinds[static_cast<size_t>(slot)];
            found = true;
        }
    }
    if (!found) {
        // The fallback draws from the first four slots and turns an empty one into slot 0. If slot
        // 0 is empty too, kind stays 0.
        int slot = static_cast<int>(engine::Random() % 4);
        if (w.kinds[static_cast<size_t>(slot)] == 0) slot = 0;
        kind = w.kinds[static_cast<size_t>(slot)];
    }

    // The data holds (kind, count) pairs, so a list of 5 numbers gives 2 targets; those past the
    // fourth are not pushed.
    const int targets = std::min(w.targetDataCount / 2, 4);
    if (push == 0 && targets > 0) {
        const int j = static_cast<int>(engine::Random() % targets);
        if (w.targetLeft[static_cast<size_t>(j)] > 0) {
            kind = w.target[static_cast<size_t>(2 * j)];
        } else {
            // Walk the targets still wanted until one wins a coin toss.
            for (;;) {
                // The loop ends once a toss is won or no target is left. In the second case the
                // kind drawn from the slots stands.
                bool anyLeft = false;
                bool taken = false;
                for (int q = 0; q < targets; ++q) {
                    if (w.targetLeft[static_cast<size_t>(q)] <= 0) continue;
                    anyLeft = true;
                    if (engine::Random() % 2 == 0) {
                        kind = w.target[static_cast<size_t>(2 * q)];
                        taken = true;
                        break;
                    }
                }
                if (taken || !anyLeft) break;
            }
        }
    }
    // Larger kinds are folded by remainder: 8 becomes 2, while 12 becomes 0 and is returned as 0.
    if (kind > 6) kind %= 6;
    return (kind >= 1 && kind <= 6) ? kind : 0;
}

// Turns the markers of two swapped pieces into an ordered list of steps and carries none of them
// out. The cases are tried in order: stripes on both, thunder on both, then thunder on one. A pair
// that fits none gives an empty list.
PairPlan PlanTwoSpecials(std::uint8_t moved, std::uint8_t other) {
    PairPlan plan;
    auto& steps = plan.steps;
    constexpr std::uint8_t kStripes = kMarkerAcross | kMarkerDown;
    // Offsets of one cell to either side and none, so a set of blasts covers three parallel lines.
    constexpr float kNear[3] = {-static_cast<float>(kCellSize), 0.f, static_cast<float>(kCellSize)};
    auto unmark = [&](bool isMoved, int marker) {
        steps.push_back({PairStep::Unmark, isMoved, marker, 0.f, 0});
    };
    auto blasts = [&](int direction) {
        for (float d : kNear) steps.push_back({PairStep::Blast, false, 0, d, direction});
    };
    // The striped one fires three of its lines around the thunder fruit.
    auto thunderWith = [&](bool thunderMoved, std::uint8_t stripes) {
        unmark(thunderMoved, 2);
        plan.combo += 2;
        // The stripe tests are independent: a partner with both stripes gives six blasts, one with
        // neither just loses the thunder mark. The combo rises by 2 either way.
        if (stripes & kMarkerAcross) {
            unmark(!thunderMoved, 0);
            blasts(0);
        }
        if (stripes & kMarkerDown) {
            unmark(!thunderMoved, 1);
            blasts(1);
        }
    };
    if ((moved & kStripes) && (other & kStripes)) {
        plan.combo += 2;
        // Two stripes of the same direction need a Turn before the cuts; one across and one down
        // already cross, so they go straight to the two Cut steps.
        if ((moved & kMarkerAcross) && (other & kMarkerAcross))
            steps.push_back({PairStep::Turn, false, 0, 0.f, 0});
        else if ((moved & kMarkerDown) && (other & kMarkerDown))
            steps.push_back({PairStep::Turn, false, 1, 0.f, 0});
        steps.push_back({PairStep::Cut, false, 0, 0.f, 0});
        steps.push_back({PairStep::Cut, true, 0, 0.f, 0});
    } else if ((moved & kMarkerThunder) && (other & kMarkerThunder)) {
        unmark(true, 2);
        unmark(false, 2);
        plan.combo += 2;
        for (float d : kNear) {
            steps.push_back({PairStep::Blast, false, 0, d, 0});
            steps.push_back({PairStep::Blast, false, 0, d, 1});
        }
    } else if (moved & kMarkerThunder) {
        thunderWith(true, other);
    } else if (other & kMarkerThunder) {
        thunderWith(false, moved);
    }
    return plan;
}

// The order is fixed: left, the row before, the row after, right, with -1 where the board ends.
// Cell 0 gives -1, -1, 7, 1 and cell 55 gives 54, 48, -1, -1.
std::array<int, 4> WoodNeighbours(int c) {
    std::array<int, 4> out{-1, -1, -1, -1};
    if (c < 0 || c >= kCells) return out;
    if (c % kColumns != 0) out[0] = c - 1;
    if (c - kColumns >= 0) out[1] = c - kColumns;
    if (c + kColumns < kCells) out[2] = c + kColumns;
    if (c % kColumns != kColumns - 1) out[3] = c + 1;
    return out;
}

// Looks for the nearest cell with a negative kind, towards the row's start for direction 1 and its
// end for 2. The search begins at c, so a blocker in c is its own answer; -1 means none was found.
int BlockerAcross(std::span<const BoardCell, kCells> cells, int c, int direction) {
    if (c < 0 || c >= kCells) return -1;
    const int rowStart = c / kColumns * kColumns;
    if (direction == 1) {
        for (int i = c; i >= rowStart; --i)
            if (cells[static_cast<size_t>(i)].kind < 0) return i;
    } else if (direction == 2) {
        for (int i = c; i < rowStart + kColumns; ++i)
            if (cells[static_cast<size_t>(i)].kind < 0) return i;
    }
    return -1;
}

// Direction 1 walks towards higher indices and 2 towards lower ones. AimBlast stores the first as
// the low bound, which BlastReaches compares with y, so y has to fall as the index grows.
int BlockerDown(std::span<const BoardCell, kCells> cells, int c, int direction) {
    if (c < 0 || c >= kCells) return -1;
    if (direction == 1) {
        for (int i = c; i < kCells; i += kColumns)
            if (cells[static_cast<size_t>(i)].kind < 0) return i;
    } else if (direction == 2) {
        for (int i = c; i >= 0; i -= kColumns)
            if (cells[static_cast<size_t>(i)].kind < 0) return i;
    }
    return -1;
}

BlastLine AimBlast(std::span<const BoardCell, kCells> cells, bool hasWood, float x, float y, int cell,
                   int direction) {
    BlastLine line;
    line.direction = direction;
    line.x = x;
    line.y = y;
    line.bounded = hasWood;
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    auto at = [&](int c) {
        const BoardCell& r = cells[static_cast<size_t>(c)];
        return r.x == px && r.y == py;
    };
    // The cell passed in is trusted only if its position matches the truncated x and y; otherwise
    // the board is searched for one that does. If none matches, the passed value stays, and it is
    // still used for the bounds when it is on the board.
    if (cell < 0 || cell >= kCells || !at(cell)) {
        for (int i = 0; i < kCells; ++i) {
            if (cells[static_cast<size_t>(i)].state >= 0 && at(i)) {
                cell = i;
                break;
            }
        }
    }
    if (hasWood && cell >= 0 && cell < kCells) {
        line.low = direction == 0 ? BlockerAcross(cells, cell, 1) : BlockerDown(cells, cell, 1);
        line.high = direction == 0 ? BlockerAcross(cells, cell, 2) : BlockerDown(cells, cell, 2);
    }
    return line;
}

namespace {
bool openSide(int bound) {
    return bound <= 0 || bound >= kCells;
}
}  // namespace

float ImpulseReach(std::span<const BoardCell, kCells> cells, const BlastLine& line, int side) {
    const int bound = line.bound(side);
    // Has to come before the lookup below: a side without a blocker holds -1, which is no index.
    if (openSide(bound)) return kBlastReach;
    const BoardCell& b = cells[static_cast<size_t>(bound)];
    return std::abs(line.direction == 0 ? static_cast<float>(b.x) - line.x
                                        : static_cast<float>(b.y) - line.y);
}

float ImpulseTime(std::span<const BoardCell, kCells> cells, const BlastLine& line, int side) {
    // The time shrinks in proportion to the reach: half of kBlastReach takes half of kImpulseTime.
    // The minimum covers a blocker close by, where the reach can be 0.
    return std::max(kImpulseMinTime, kImpulseTime * ImpulseReach(cells, line, side) / kBlastReach);
}

bool BlastReaches(std::span<const BoardCell, kCells> cells, const BlastLine& line, float px, float py) {
    // Both coordinates are truncated, so a fraction of a unit does not take a piece off the line.
    const bool onLine = line.direction == 0 ? static_cast<int>(py) == static_cast<int>(line.y)
                                            : static_cast<int>(px) == static_cast<int>(line.x);
    if (!onLine) return false;
    if (!line.bounded) return true;
    auto along = [&](int c) {
        const BoardCell& r = cells[static_cast<size_t>(c)];
        return line.direction == 0 ? r.x : r.y;
    };
    const int a = line.direction == 0 ? static_cast<int>(px) : static_cast<int>(py);
    // The comparisons are strict, so the blocker's own position is still hit: with a low blocker
    // at 100, 100 is reached and 99 is not.
    if (!openSide(line.low) && a < along(line.low)) return false;
    if (!openSide(line.high) && a > along(line.high)) return false;
    return true;
}

// The first pair that matches takes the cut. With targets {3, 10, 20, 5}, an iced piece of type 3
// counts for pair 0, but with bomb set it counts for pair 1 as ice. A lone score target makes no
// pair, so nothing is counted.
CutCount CutCountsFor(std::span<const int> targets, int type, bool bomb, bool iced) {
    for (size_t i = 0; i < targets.size() / 2; ++i) {
        const int kind = targets[2 * i];
        if (type == kind && type < 10 && !bomb) return {static_cast<int>(i), false};
        if (kind == 20 && iced) return {static_cast<int>(i), true};
    }
    return {};
}

bool CutBreaksIce(std::span<const int> targets, bool iced, bool counted) {
    // Only the first target is looked at: {20, 5} keeps this false, while in {3, 10, 20, 5} the 20
    // has no effect and an iced, uncounted cut gives true.
    return iced && !counted && !(!targets.empty() && targets[0] == 20);
}

// Counts the filled slots up to the first empty one, so {1, 2, 3, 0, 5, 0} gives 3 and the 5 is
// left out.
int ReshuffleKindCount(std::span<const int, 6> kinds) {
    int n = 0;
    while (n < 6 && kinds[static_cast<size_t>(n)] > 0) ++n;
    return n;
}

Verdict TargetVerdict(bool scoreLevel, int score, std::span<const int, 5> targetLeft, int targetCount,
                      int moves) {
    if (scoreLevel) {
        // On a score level targetLeft[0] is the full score to reach, not a remainder. Winning is
        // tested before the moves, so reaching it with the last move is a win.
        if (score >= targetLeft[0]) return Verdict::Won;
        return moves < 1 ? Verdict::OutOfMoves : Verdict::Playing;
    }
    bool left = false;
    for (int i = 0; i < targetCount && i < 5; ++i) left = left || targetLeft[static_cast<size_t>(i)] > 0;
    // Targets at 0 or below are met, so a targetCount of 0 is won at once.
    if (!left) return Verdict::Won;
    return moves < 1 ? Verdict::OutOfMoves : Verdict::Playing;
}

int TutorialStepAfterMove(int tipsCount, int tipsLeft) {
    // The step follows from how many tips are left: after the first of two or three it is 2, after
    // the second of three it is 3. Once the last is used, or with a single tip, it is 0.
    if ((tipsCount == 2 && tipsLeft == 1) || (tipsCount == 3 && tipsLeft == 2)) return 2;
    if (tipsCount == 3 && tipsLeft == 1) return 3;
    return 0;
}

}  // namespace classic
