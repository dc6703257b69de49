// The classic rules that need no scene, timer or sprite, as plain functions over the
// board's cell records: the line scan and its match codes, which cells are neighbours,
// whether a swap is accepted and what two specials swapped do, the wood a cut hits and the
// block a blast stops at, one step of the gravity scan, the search for a possible move that
// decides a reshuffle, and the kind a refill makes. GamePlayingLayer's members
// (CheckTheLine, AddCutedTag, FruitMoveCheck, FruitCutedBow, GetHObstaleNum,
// Check_Blank_Data, Switch_Check_Blank, CreateNewFruit) call them, and so does the level
// lab's board model, so a rule changed here changes the game and the lab together.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "game/classic/BoardCell.h"
#include "game/classic/ClassicTags.h"

namespace classic {

// ---- lines --------------------------------------------------------------------------------
// Match codes of a line scan (CheckTheLine), handed on to CreatSpecialFruit.
constexpr int kNoLine = 0;      // no line of three
constexpr int kThree = 1;       // exactly three in a row, either way
constexpr int kFourAcross = 2;  // four across (down below three): a down stripe, across the run
constexpr int kFourDown = 3;    // four down (across below three): an across stripe
constexpr int kFiveOrMore = 4;  // five or more one way, the other below three: a rainbow
constexpr int kBothWays = 5;    // three or more both ways (L, T, cross): a thunder fruit

// The kinds a scan looks at: 0..6. An empty cell's 0 counts, as the board has always
// scanned it; keys (9), rainbows (7) and wood (< 0) never line up.
constexpr bool IsScannedKind(int kind) {
    return kind >= 0 && kind <= 6;
}

// The line through `cell`: `across` gets the cell and the run of its kind to the left then
// to the right in its row, `down` the cell and the run above then below; a list ends at
// -1 (a full list has no -1). A direction without three has its first two entries cleared
// when the other direction has a line. Returns the match code; kNoLine and nothing written
// when the cell is off the board or its kind is not scanned. Only kinds are compared.
int ScanLine(std::span<const BoardCell, kCells> cells, int cell, int (&across)[kColumns], int (&down)[kRows]);
// The same scan on the board as swapping the pieces of cells a and b would leave it, read
// in place (the board is not changed, and not copied).
int ScanLineAfterSwap(std::span<const BoardCell, kCells> cells, int a, int b, int cell,
                      int (&across)[kColumns], int (&down)[kRows]);

// A line's cut (LineFruitBow): every cell of the scan's lists, across first, each entry
// cleared before its cell is cut (a cut can scan again into the same lists). A run of four
// or more keeps the cell it was made through, where its special appears.
template <class Cut>
void CutLineLists(int code, int cell, int* across, int* down, Cut&& cut) {
    auto cutList = [&](int* list, int n) {
        for (int i = 0; i < n && list[i] != -1; ++i) {
            const int e = list[i];
            list[i] = -1;
            if (code >= kFourAcross && e == cell) continue;
            cut(e);
        }
    };
    cutList(across, kColumns);
    cutList(down, kRows);
}

// The stripe a run of four leaves on the fruit it was made through (CreatSpecialFruit): a
// stripe across the run, so kFourAcross asks for a down stripe and kFourDown for an across
// one; a fruit that already has that one gets the other. The marker's tag (0 across, 1
// down), or -1 when the fruit has both or the code is not a four.
constexpr int StripeForRun(int code, std::uint8_t markers) {
    if (code != kFourAcross && code != kFourDown) return -1;
    const int wanted = code == kFourDown ? ClassicTag::kStripeAcross : ClassicTag::kStripeDown;
    const int other =
        wanted == ClassicTag::kStripeAcross ? ClassicTag::kStripeDown : ClassicTag::kStripeAcross;
    const int tag = (markers & (1u << wanted)) ? other : wanted;
    return (markers & (1u << tag)) ? -1 : tag;
}

// ---- the hit test ------------------------------------------------------------------------------
// The distance the hit test (and a fairy's flight) measures: between the whole design
// pixels of two points, as the board has always measured, but in double, so a finger some
// 46,000 units away neither overflows an int squared nor leaves a float too large for one.
float HitDistance(float ax, float ay, float bx, float by);

// How near the point of the hit test a piece's centre must be, strictly under this many
// pixels: a finger's reach, or the knife's, which grows with its scale.
constexpr int HitRadius(bool knife, float knifeScale) {
    return knife ? static_cast<int>(knifeScale * kKnifeReachPerScale + kKnifeReachBase) : kFingerReach;
}

// ---- neighbours and the swap ---------------------------------------------------------------
// Two cells on the board, one above the other or side by side in one row.
bool AreNeighbours(int a, int b);

// Which rule decides a swap, taken half-way through it on the kinds as the swap left them:
// the moving fruit's kind now in its new cell, the other's now in the first cell, and
// whether both carry a stripe or thunder marker.
enum class SwapRule {
    Refused,      // a wooden block takes part: the pair runs back
    TwoRainbows,  // every fruit is cut
    Rainbow,      // the rainbow cuts the other's kind
    TwoSpecials,  // two marked fruit fire together
    Lines,        // accepted when either cell now makes a line
};
// (Inline: the lab's players ask it of every neighbouring pair of every board they try.)
constexpr SwapRule RuleOfSwap(int moved, int other, bool bothMarked) {
    if (moved < 0 || other < 0) return SwapRule::Refused;  // wooden blocks never swap
    if (moved == 7 && other == 7) return SwapRule::TwoRainbows;
    if (moved == 7 || other == 7) return SwapRule::Rainbow;
    if (moved <= 6 && other <= 6 && bothMarked) return SwapRule::TwoSpecials;
    return SwapRule::Lines;
}

// On a settled board: what swapping the pieces of cells a and b would do. 0 refused (not
// neighbours, a cell without a piece, wood, or no line); 1..5 the better match code of the
// two cells; 6 a rainbow or two marked fruit.
int SwapResult(std::span<const BoardCell, kCells> cells, int a, int b, bool bothMarked = false);

// ---- two specials swapped ---------------------------------------------------------------------
// A fruit's stripe and thunder markers as bits: bit t is set when it carries the marker of
// child tag t (ClassicTag::kStripeAcross 0, kStripeDown 1, kThunder 2).
constexpr std::uint8_t kMarkerAcross = 1;
constexpr std::uint8_t kMarkerDown = 2;
constexpr std::uint8_t kMarkerThunder = 4;

// One step of the swap of two marked fruit, in the order the board takes them. `moved` is
// the fruit the finger moved, now in the second cell of the swap; the blasts go through
// that cell's centre.
struct PairStep {
    enum What : std::uint8_t {
        Unmark,  // the fruit loses the marker `marker`
        Turn,    // its marker `marker` becomes the other stripe (across <-> down)
        Blast,   // a blast along a row (direction 0) or a column (1), `offset` pixels from
                 // the centre: a row through y + offset, a column through x + offset
        Cut,     // the fruit is cut (its stripes fire as any cut's do)
    };
    What what = Unmark;
    bool moved = false;
    int marker = 0;  // 0 across, 1 down, 2 thunder (the markers' child tags)
    float offset = 0.f;
    int direction = 0;
    bool operator==(const PairStep&) const = default;
};
struct PairPlan {
    int combo = 0;  // what the swap adds to the combo
    std::vector<PairStep> steps;
};
// Two stripes: two equal ones make a cross (the other's turns), and both fruit are cut,
// the other first. Two thunder fruit: three rows and three columns. Thunder with a stripe:
// three rows for an across stripe, three columns for a down one. Empty when one of the two
// carries no marker.
PairPlan PlanTwoSpecials(std::uint8_t moved, std::uint8_t other);

// ---- a rainbow ----------------------------------------------------------------------------------
// The first tag of the lights a rainbow sends when it meets a fruit carrying `marker` (0 or
// 1 a stripe, 2 thunder, -1 none): the light gives each fruit it reaches that marker.
constexpr int RainbowLightBase(int marker) {
    return (marker == ClassicTag::kStripeAcross || marker == ClassicTag::kStripeDown)
               ? ClassicTag::kRainbowStripeLight
           : marker == ClassicTag::kThunder ? ClassicTag::kRainbowThunderLight
                                            : ClassicTag::kRainbowLight;
}
// The lights of a rainbow, in the order they leave (CutAllSameType): against a kind, one to
// every cell of that kind in cell order; against another rainbow (kind 7), one to every
// fruit and rainbow in two waves that leave side by side, the top half from cell 0 on and
// the bottom half from the last cell back. `launch(cell, n)` gets each with its place in
// its wave. Returns how long after the first leaves the lit fruit are cut.
template <class Launch>
float SendRainbowLights(std::span<const BoardCell, kCells> cells, int kind, Launch&& launch) {
    auto at = [&](int i) -> const BoardCell& { return cells[static_cast<size_t>(i)]; };
    if (kind != 7) {
        int n = 0;
        for (int i = 0; i < kCells; ++i)
            if (at(i).state > 0 && at(i).kind == kind) launch(i, n++);
        return static_cast<float>(n) * kLightStep + kLightsEnd;
    }
    constexpr int kHalf = kCells / 2;
    int n1 = 0, n2 = 0;
    for (int i = 0; i < kHalf; ++i)
        if (at(i).state > 0 && at(i).kind >= 1 && at(i).kind <= 7) launch(i, n1++);
    for (int i = kCells - 1; i >= kHalf; --i)
        if (at(i).state > 0 && at(i).kind >= 1 && at(i).kind <= 7) launch(i, n2++);
    return static_cast<float>(std::max(n1, n2)) * kLightStep + kLightsEnd;
}

// ---- bombs ---------------------------------------------------------------------------------------
// The end of a move counts every bomb down by one, in cell order: `explode(cell)` at 0,
// `show(cell, count)` otherwise. A cell without a bomb holds 0 or less.
template <class Explode, class Show>
void CountDownBombs(std::span<int, kCells> counts, Explode&& explode, Show&& show) {
    for (int k = 0; k < kCells; ++k) {
        int& count = counts[static_cast<size_t>(k)];
        if (count <= 0) continue;
        count -= 1;
        if (count == 0)
            explode(k);
        else
            show(k, count);
    }
}

// ---- wood ---------------------------------------------------------------------------------------------
// The cells a fruit cut in `cell` hits when they hold a wooden block, in the order it hits
// them: left, above, below, right; -1 for none. The last cell of a row and the first of the
// next share no side.
std::array<int, 4> WoodNeighbours(int cell);

// Whether a cut hits the wood beside it at all: only a plain fruit (kinds 1..6, a bomb
// among them) cut in a cell of the board, on a level with wood; a rainbow, a key or a piece
// that stands for no cell never does.
constexpr bool CutHitsWood(bool hasWood, int type, int cell) {
    return hasWood && type >= 1 && type <= 6 && cell >= 0 && cell < kCells;
}

// The wooden block (kind < 0) nearest to `cell`, the cell itself included, where a blast
// through it stops: in its row to the left (direction 1) or right (2); in its column below
// (1) or above (2). -1 for none, or for a cell off the board.
int BlockerAcross(std::span<const BoardCell, kCells> cells, int cell, int direction);
int BlockerDown(std::span<const BoardCell, kCells> cells, int cell, int direction);

// ---- a line blast ----------------------------------------------------------------------------------------
// A striped fruit's blast (CrossFruitBow) along its row (direction 0) or column (1) through
// the point (x, y). On a level with wood it runs from the nearest block on its low side
// (left in a row, below in a column) to the nearest on its high side; a side without a
// block (-1, or the corner cell 0, which a search never reports as a block) is open.
struct BlastLine {
    int direction = 0;
    float x = 0.f, y = 0.f;
    int low = -1, high = -1;
    bool bounded = false;  // the level has wood
    int bound(int side) const { return side == 1 ? low : high; }
};

// Aims a blast. The block search starts from the cell the blast goes through: `cell` when
// (x, y) is that cell's centre, else the first cell (not a hole) whose centre is (x, y), so
// a caller firing through a point of its own (the swap of two specials passes cell 0)
// never has wood elsewhere on the board stop it. When no cell stands there the search
// starts from `cell` after all, and from nowhere (both sides open) when it is off the board.
BlastLine AimBlast(std::span<const BoardCell, kCells> cells, bool hasWood, float x, float y, int cell,
                   int direction);

// A blast sends two impulses out, one to each side; the one toward this side (1 low, 2
// high) carries the end that lets the board fall: the left one in a row, the upper one in a
// column.
constexpr int ImpulseEndSide(int direction) {
    return direction == 0 ? 1 : 2;
}

// How far the impulse toward `side` runs: to the block's centre, or kBlastReach on an open
// side; and for how long: the whole reach takes kImpulseTime, a shorter way less, but never
// under kImpulseMinTime.
float ImpulseReach(std::span<const BoardCell, kCells> cells, const BlastLine& line, int side);
float ImpulseTime(std::span<const BoardCell, kCells> cells, const BlastLine& line, int side);

// Whether a piece standing at (px, py) is hit by the blast (CrossLineBow): on its line (the
// same whole row or column pixel) and, on a level with wood, not beyond a block on either
// side. The blocks themselves stand on the line and are hit.
bool BlastReaches(std::span<const BoardCell, kCells> cells, const BlastLine& line, float px, float py);

// A blast's timeline: the fruit it hits are cut in the walk's order, the nth (from 1) after
// kBlastCutStep x n, and the end-of-move step follows kBlastEndPerCut per cut plus
// kBlastEndDelay after the blast (written as one sum, which the timers compare exactly).
constexpr float BlastCutDelay(int order) {
    return kBlastCutStep * static_cast<float>(order);
}
constexpr float BlastEndDelay(int cuts) {
    return kBlastEndPerCut * static_cast<float>(cuts) + kBlastEndDelay;
}

// ---- gravity ---------------------------------------------------------------------------------------------
// One gravity scan (Check_Blank_Data): from the last cell up to the first, the first empty
// cell gets the nearest piece above it (empty cells and holes are passed over), or a new
// fruit when there is none; one per scan. A piece in the middle of a swap is waited for.
// Each occupied cell the scan passes before that (except the first one it meets outside
// the top row, and a key still swapping) is handed to `passed`, where the board collects a
// key that has come down.
struct GravityStep {
    enum What : std::uint8_t {
        Settled,  // no empty cell: the board is at rest
        Wait,     // the piece above is still swapping
        Fall,     // cells[to] now holds what cells[from] held (state, sprite, kind); `from` is empty
        Refill,   // cells[to] needs a new fruit, made in `column`
    };
    What what = Settled;
    int to = -1;
    int from = -1;
    int column = -1;
};
// A template, so the lab's model, which scans thousands of times a second, calls its
// callbacks directly.
template <class Swapping, class Passed>
GravityStep ScanGravity(std::span<BoardCell, kCells> cells, Swapping&& swapping, Passed&& passed) {
    bool firstOccupied = true;
    for (int i = kCells - 1; i >= 0; --i) {
        BoardCell& here = cells[static_cast<size_t>(i)];
        if (here.state == 0) {
            for (int k = 1; k <= kRows - 1; ++k) {
                const int n = i - kColumns * k;
                if (n < 0) return {GravityStep::Refill, i, -1, n + kColumns};
                BoardCell& above = cells[static_cast<size_t>(n)];
                if (above.state != 1) continue;  // empty cells and holes are fallen through
                if (swapping(n)) return {GravityStep::Wait, i, n, -1};
                here.state = 1;
                here.sprite = above.sprite;
                here.kind = above.kind;
                above.state = 0;
                above.sprite = nullptr;
                above.kind = 0;
                return {GravityStep::Fall, i, n, -1};
            }
            // Nothing but empty cells and holes up to the top row: the scan goes on.
            continue;
        }
        if (here.state == 1) {
            if (firstOccupied) {
                firstOccupied = false;
                if (i >= kColumns) continue;
            }
            // A key on its way through a swap is handed on once it has come to rest.
            if (here.kind != 9 || !swapping(i)) passed(i);
        }
    }
    return {};
}

// ---- ground -------------------------------------------------------------------------------------------
// The ground patches a move uncovered (JudgeBigFlyBow): a patch is the 3 x 3 block around a
// centre cell coded 5 or 6 (rows 1..6, columns 1..5); once no cell of the block is iced
// (`iced(cell)`), `uncovered(centre)` is called and the centre's code goes to 0. A centre
// found skips the two columns its block covers.
template <class Iced, class Uncovered>
void UncoverGround(std::span<BoardCell, kCells> cells, Iced&& iced, Uncovered&& uncovered) {
    for (int row = 1; row <= kRows - 2; ++row) {
        int col = 1;
        while (col <= kColumns - 2) {
            const int c = row * kColumns + col;
            BoardCell& centre = cells[static_cast<size_t>(c)];
            if (centre.state >= 0 && (centre.cube == 5 || centre.cube == 6)) {
                bool anyIce = false;
                for (int dr = -1; dr <= 1 && !anyIce; ++dr)
                    for (int dc = -1; dc <= 1 && !anyIce; ++dc) anyIce = iced(c + dr * kColumns + dc);
                if (!anyIce) {
                    uncovered(c);
                    centre.cube = 0;
                }
                col += 3;
            } else {
                col += 1;
            }
        }
    }
}

// ---- Blast Time and gifts -----------------------------------------------------------------------
// The plain fruit a Blast Time fairy or a gift picks (GetFlyDotNum): up to 20 draws, each
// naming a cell of the diagonal, 8 x (draw mod 7) (row k, column k); the first that holds
// a fruit of kind 1..6 that `plain(cell)` finds without stripes or a second layer. -1 when
// none of the draws found one.
template <class Draw, class Plain>
int PickFlyDot(std::span<const BoardCell, kCells> cells, Draw&& draw, Plain&& plain) {
    for (int i = 0; i < 20; ++i) {
        const int c = (kColumns + 1) * static_cast<int>(draw() % kColumns);
        const BoardCell& cell = cells[static_cast<size_t>(c)];
        if (cell.state == 1 && cell.kind >= 1 && cell.kind <= 6 && plain(c)) return c;
    }
    return -1;
}

// Blast Time, each step (BlastTimeCheckBow): the first rainbow or thunder fruit in cell order
// fires alone; the cell, or -1 when there is none (then every striped fruit fires at once).
// `thunder(cell)` says whether the cell's piece carries the thunder marker.
template <class Thunder>
int FirstBonusSpecial(std::span<const BoardCell, kCells> cells, Thunder&& thunder) {
    for (int c = 0; c < kCells; ++c) {
        const BoardCell& cell = cells[static_cast<size_t>(c)];
        if (cell.state <= 0) continue;
        if (cell.kind == 7 || thunder(c)) return c;
    }
    return -1;
}
// With nothing left to fire, up to three moves left become fairies; the n-th of a step
// (0, 1, 2) gives an across stripe, a down stripe, and one drawn at random (an odd draw
// gives down). The tag base of its fairy (ClassicTag::kFairyAcross or kFairyDown).
constexpr int BonusFairies(int movesLeft) {
    return movesLeft >= 3 ? 3 : movesLeft;
}
template <class Draw>
int BonusFairyBase(int n, Draw&& draw) {
    if (n == 0) return ClassicTag::kFairyAcross;
    if (n == 1) return ClassicTag::kFairyDown;
    return (draw() % 2) ? ClassicTag::kFairyDown : ClassicTag::kFairyAcross;
}

// A bonus fairy's flight from the moves counter (kFairyFromX, kFairyFromY) to the fruit at
// (x, y): one millisecond per whole unit of the way, the way measured as the hit test does.
float FairyFlightTime(float x, float y);

// ---- score and the level's end ------------------------------------------------------------------
// What a cut scores: the more fruit one line check sets off, the more each is worth (10 for
// the first four, 20 from the fifth, ... 60 from the 25th). Pieces of type 15 and up (the
// placed keys) score nothing.
constexpr int CutValue(int cutCount) {
    return 10 * (std::min(cutCount / 5, 5) + 1);
}
constexpr bool CutScores(int type) {
    return type < 15;
}

// What a cut counts for (CutForTargets): the level's targets are (kind, count) pairs, and
// the cut counts for the first one, in their order, that takes the fruit itself (its kind,
// below 10, and not a bomb) or its ice (kind 20, when the cell is iced). `target` is -1
// when it counts for none; `ice` says the ice took it, so the fruit is cut as usual.
struct CutCount {
    int target = -1;
    bool ice = false;
};
CutCount CutCountsFor(std::span<const int> targets, int type, bool bomb, bool iced);

// A collected fruit's flight to its target icon (FruitFlyToTarget): from the three top rows
// the way is shorter, and one time in two, by a draw made only there, it takes
// kShortFlight instead of kFlight. Ice and its copies stand for no cell and never draw.
constexpr bool FliesFromTop(int cell) {
    return cell >= 0 && cell < 3 * kColumns;
}
template <class Draw>
bool ShortFlight(int cell, Draw&& draw) {
    return FliesFromTop(cell) && draw() % 2 == 0;
}
constexpr float FlightTime(bool isShort) {
    return isShort ? kShortFlight : kFlight;
}

// Whether a cut breaks a layer of its cell's ice (BreakIce): not when an ice target took
// this cut's layer, and never on a level whose first target is ice, where only a counted
// cut takes a layer.
bool CutBreaksIce(std::span<const int> targets, bool iced, bool counted);

// The win or loss test (DecideTargetOver) on the level's numbers: a score level is won once
// its score reaches the target (targetLeft[0]), a collection level once none of its
// targets wants more; otherwise a level with no move left is out of moves (a loss once
// nothing on the board still counts), and play goes on while moves are left.
enum class Verdict : std::uint8_t { Playing, Won, OutOfMoves };
Verdict TargetVerdict(bool scoreLevel, int score, std::span<const int, 5> targetLeft, int targetCount,
                      int moves);

// The tutorial step a move that scored shows next (2 or 3), 0 for none: the level has
// `tipsCount` steps (up to 3), `tipsLeft` of them not shown yet (the first shows at the start).
int TutorialStepAfterMove(int tipsCount, int tipsLeft);

// ---- the stuck board ----------------------------------------------------------------------
// The board's own look for a swap that would make a line (Switch_Check_Blank): a rainbow
// beside any piece, or one of the patterns of two equal fruit with a third one step away.
// It reads patterns instead of trying every swap, and on a board without lines it finds a
// move exactly when SwapResult accepts some swap (the rules' tests hold it to that).
// False: the board reshuffles.
bool HasPossibleMove(std::span<const BoardCell, kCells> cells);
// The swap that search finds first (the hint after a pause shows it): the two cells whose
// pieces change places, with no random draw. Nothing when HasPossibleMove is false.
struct Move {
    int a = -1, b = -1;
    bool operator==(const Move&) const = default;
};
std::optional<Move> FindPossibleMove(std::span<const BoardCell, kCells> cells);

// Every swap of neighbours that SwapResult accepts, (a, b) with a < b in cell order, written
// to `out`; `marked` says which cells' pieces carry a stripe or thunder marker. Returns how
// many. One pass over the board, for the lab's players, which weigh every swap of a board.
constexpr int kNeighbourPairs = (kColumns - 1) * kRows + kColumns * (kRows - 1);  // 97
int AcceptedSwaps(std::span<const BoardCell, kCells> cells, std::span<const bool, kCells> marked,
                  std::span<Move, kNeighbourPairs> out);

// The reshuffle of a stuck board (Switch_The_Blank): it gathers the plain fruit and the
// rainbows (kinds 1..7; keys, wood and the other kinds stay where they are), clears
// every bomb's count, and when it ends sends every piece below kind 11 back to its cell.
inline bool GatheredByReshuffle(const BoardCell& cell) {
    return cell.state == 1 && cell.kind >= 1 && cell.kind <= 7;
}
inline bool SentHomeByReshuffle(const BoardCell& cell) {
    return cell.state == 1 && cell.kind < 11;
}

// What a gathered fruit comes back as (SwitchRemoveItself): one of the level's leading
// non-zero kinds (ReshuffleKindCount), the `draw() % n`th, a kind above 6 wrapped onto the
// plain ones. A level without kinds draws nothing and gets 0; the callers leave the cell
// to gravity then, before asking.
constexpr int PlainFruitKind(int kind) {
    return kind > 6 ? kind % 6 : kind;
}
int ReshuffleKindCount(std::span<const int, 6> kinds);
template <class Draw>
int DrawReshuffleKind(std::span<const int, 6> kinds, Draw&& draw) {
    const int n = ReshuffleKindCount(kinds);
    if (n == 0) return 0;
    return PlainFruitKind(kinds[static_cast<size_t>(draw() % n)]);
}

// ---- refill ---------------------------------------------------------------------------------
// What a refill chooses from: the level's kinds in order of first appearance (0 after the
// last), its target list (kind, count pairs) with the number of integers the file gave,
// the counts still wanted, and one draw in `drawMod` that decides whether a wanted kind is
// pushed.
struct RefillWants {
    std::span<const int, 6> kinds;
    const std::vector<int>& target;
    int targetDataCount = 0;
    std::span<const int, 5> targetLeft;
    int drawMod = 3;
};

// A new fruit's bomb and lock, drawn after its kind in the order the refill has always
// drawn them: one draw in `bombRate` makes it a bomb; `show(bomb)` then makes what shows it
// (false: nothing could be shown); one draw in `lockRate` locks it; a bomb that shows
// draws its count, 15..20. A rate of 0 or less draws nothing.
struct RefillPiece {
    bool bomb = false;
    bool lock = false;
    int bombCount = -1;
};
template <class Draw, class Show>
RefillPiece DrawRefillPiece(int bombRate, int lockRate, Draw&& draw, Show&& show) {
    RefillPiece piece;
    if (bombRate >= 1) piece.bomb = draw() % bombRate == 0;
    const bool shown = show(piece.bomb);
    piece.lock = lockRate > 0 && draw() % lockRate == 0 && shown;
    if (piece.bomb && shown) piece.bombCount = static_cast<int>(draw() % 6) + 15;
    return piece;
}

// The kind of a new fruit (1..6), or 0 when it cannot make one this tick. `firstDraw` is
// the draw the refill took first; the rest are drawn here with engine::Random, in the
// order the game always drew them.
int RefillKind(long firstDraw, const RefillWants& wants);

}  // namespace classic
