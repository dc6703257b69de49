// ClassicBoardSim: the classic board's steps that change its state, with no scene node. The
// board's state is one struct under the game's own member names (BoardState); a step reads
// and writes it, decides what happens and in which order, and tells a view each thing that
// happened as it happens (a piece's lock broke, a score was added, a stripe fires, a fruit
// flies to its target, a cell is free, a wooden block is hit).
//
// The view is whatever stands for the pieces: the board layer with its sprites, or the level
// lab's piece records. It answers what a piece carries (its lock, stripes, thunder, bomb,
// where it stands) and runs the effects: pictures, particles and sounds on the layer, events
// and timers in the lab. The view is called in the same frame and in the step's order, so a
// cosmetic random draw a view makes keeps its place in the stream.
//
// A view `V` for CutFruit and CreateSpecial provides, with `V::Piece` a handle to a piece:
//   Piece none() const; bool valid(Piece)            a handle that stands for nothing
//   Piece pieceIn(int cell)                          the piece that stands for the cell
//   int cellOf(Piece); engine::Vec2 positionOf(Piece)
//   bool standsFor(Piece, int cell)                  the cell's record points at the piece
//   void cutStarts(Piece)                            every cut, before the lock
//   bool cutLock(Piece, Vec2 at)                     true: a lock took the cut (and broke)
//   bool inMap(Piece); int typeOf(Piece); bool hasBomb(Piece)
//   void endSwapOf(Piece)                            a cut swapping piece stops the swap
//   void cutEffects(Piece, Vec2 at, int type, bool bomb)
//   void scoring(Vec2 at, int value)                 just before the score grows by value
//   bool crackIce(int cell, Vec2 at)                 true: the cell has ice
//   std::uint8_t markers(Piece)                      kMarkerAcross | kMarkerDown | kMarkerThunder
//   void fireStripe(Vec2 at, int cell, int direction)
//   void cutAllSameType(int cell, int kind, int marker)  a rainbow sends its lights (marker -1 none)
//   bool launchKnife(Piece, Vec2 at)                 true: a knife flies
//   void fruitFlies(Piece, int target); void iceFlies(int cell, Vec2 at, int target)
//   void cellFreed(int cell)                         the cell's record was just emptied
//   void cutApart(Piece, Vec2 at, int type)          the fruit leaves the board (no flight)
//   void breakIce(int cell); void eraseFromMap(Piece)
//   void hitWood(int cell)                           a cell beside the cut: a wooden block there takes a hit
//   void specialMade(Piece, Vec2 at, int type)       a run's special is about to be made
//   void breakLock(Piece)                            a rainbow's fruit loses its lock first
//   void dropIfInMap(Piece)                          after a rainbow's cut, the old fruit goes
//   Piece newRainbow(int cell)                       the rainbow's piece, standing for cell
//   void addStripe(Piece, int tag); void addThunder(Piece)
// and for HitTest and StartSwap:
//   bool knifeFlies(); float knifeGrown()            the knife in flight and how long it has grown
//   void touchAtKnife()                              the touch point follows the knife
//   bool touchPoint(engine::Vec2&)                   the touch point, false when there is none
//   template <class F> void eachInMap(F f)           the fruit map in its order while f is true
//   bool swapping(Piece); bool swapRunning()         a piece's swap / the selected pair's
//   void picked(Piece)                               the first pick of a move
//   Piece recordOf(int cell)                         the piece the cell's record points at
//   void swapRings(int a, int b); void setCell(Piece, int cell)
//   void swapStarts(Piece first, Piece second, int a, int b)
//                                                    the pair leaves: first from a to b, and back
//   void recordsSwapped(int a, int b)                the cells' records now point at each other's piece
// and for DecideSwap and SwapBack:
//   void settleAt(Piece, int cell)                   its swap stops on the cell's centre
//   void keyDown(int cell)                           a key reaching the bottom row leaves
//   void moveSpent()                                 just before the move counter drops
//   void unmark(Piece, int tag); void turnStripe(Piece, int tag)
//   void swapBack(Piece)                             the moving piece is back where it started
//   void pointRecord(int cell, Piece); void backHome(Piece, int cell)
//   int (&lineAcross(int set))[kColumns]; int (&lineDown(int set))[kRows]
//                                                    the line lists the swap's two scans fill
// and for CutLitFruit, CheckAllLines and EndOfMove:
//   bool lit(Piece); void unlight(Piece)             a rainbow's light reached it / is taken off
//   void lightGone(int cell)                         a light still bound for the cell goes
//   void praise(int combo)                           the combo's praise, if it earns one
//   void uncoverGround()                             ground patches under cleared cells show
//   bool bombsCount()                                the level makes bombs: they count down
//   void bombExplodes(int cell); void bombShows(int cell, int count)
//   void checkTargetsAfter(float seconds)            the win or loss test, once, later
// and for KnifeLands:
//   void knifeGone(Knife)                            the knife leaves; the one in flight is forgotten
//   void touchLifts()                                the board's touch point is cleared
// and for the reshuffle (ReshuffleIfStuck, GatherForReshuffle, FreshFruitFor, SendReshuffledHome):
//   bool touching()                                  the finger is on the board
//   void stopStuckCheck(); void stuckCheckAfter(float seconds)
//                                                    the look-out for a stuck board stops / runs again
//   void reshuffleShows(); void reshuffleHides()     the reshuffle's sign and sound come and go
//   void gather(Piece)                               the piece moves to the middle; its arrival calls
//   FreshFruitFor void returnAfter(float seconds)                  SendReshuffledHome, once, later void
//   removePiece(Piece)                          the piece leaves the board for good std::span<const int, 6>
//   levelKinds()             the level's fruit kinds int freshKind()                                  a fresh
//   fruit's kind, drawn from the level's stream Piece freshPiece(int cell, int kind, Vec2 at)    a fresh
//   fruit standing for the cell, at `at` void sendHome(Piece, int cell)                   the piece moves
//   back to its cell's centre void linesAfter(float seconds)                   CheckAllLines, once, later
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scheduler/Scheduler.h"
#include "game/classic/BoardCell.h"
#include "game/classic/BoardConstants.h"
#include "game/classic/ClassicRules.h"

namespace classic {

// The board's state the steps share, under the game's names.
struct BoardState {
    BoardCell m_cell[kCells];
    int m_nBombCount[kCells];  // a bomb's countdown per cell, -1 none
    int m_nMoves = 0;
    int m_nScore = 0;
    int m_nCombo = 0;
    int m_nCutCount = 0;       // cuts since the last line scan; each is worth more
    int m_nLastMatchKind = 0;  // the kind a cut rainbow sends its lights to
    int m_bBoardSettled = 1;
    int m_bSpecialCheck = 0;
    std::uint8_t m_bHasWood = 0;
    std::vector<int> m_vecTarget;  // the level's targets: kind, count, kind, count, ...
    int m_nSelectFirst = -1;       // the cell the finger picked first, -1 none
    int m_nSelectSecond = -1;      // the cell it swaps with
    int m_nLastTouchTag = -1;      // the cell the hit test found last: a resting finger acts once
    std::uint8_t m_bSwapDone = 0;  // a swap was taken since the last end of move
    std::uint8_t m_bHasGround = 0;
    int m_bLevelDone = 0;  // the level is won: Blast Time plays

    BoardState() {
        for (int& n : m_nBombCount) n = -1;
    }
};

// The cut of one piece (FruitCutedBow): a lock takes the cut instead of the fruit; else the
// fruit scores, its cell's ice cracks, its markers fire (stripes along their line, a rainbow
// at the kind of the last match, thunder lets the knife fly), it or its ice flies to the
// first target it counts for, its cell is free at once (gravity may refill it in its next
// tick), ice not counted breaks a layer, and a fruit beside a wooden block hits it.
template <class View>
void CutFruit(BoardState& b, View& v, typename View::Piece p) {
    if (!v.valid(p)) return;
    const int c = v.cellOf(p);
    const engine::Vec2 at = v.positionOf(p);
    v.cutStarts(p);
    if (v.cutLock(p, at)) return;
    // Only pieces of the fruit map are cut.
    if (!v.inMap(p)) return;
    const int type = v.typeOf(p);
    v.endSwapOf(p);
    const bool bomb = v.hasBomb(p);
    v.cutEffects(p, at, type, bomb);

    // The more fruit one line check sets off, the more each is worth.
    b.m_nCutCount += 1;
    if (CutScores(type)) {
        const int value = CutValue(b.m_nCutCount);
        v.scoring(at, value);
        b.m_nScore += value;
    }
    const bool onBoard = c >= 0 && c < kCells;
    const bool iced = onBoard && v.crackIce(c, at);

    // Markers are read as they are when each fires: a stripe's blast may change the rest.
    if (v.markers(p) & kMarkerAcross) v.fireStripe(at, c, 0);
    if (v.markers(p) & kMarkerDown) v.fireStripe(at, c, 1);
    if (type == 7) v.cutAllSameType(c, b.m_nLastMatchKind, -1);
    // The knife holds the board as settled until it has flown.
    if ((v.markers(p) & kMarkerThunder) && v.launchKnife(p, at)) b.m_bBoardSettled = 1;

    const CutCount count = CutCountsFor(b.m_vecTarget, type, bomb, iced);
    const bool flies = count.target >= 0 && !count.ice;
    if (flies) v.fruitFlies(p, count.target);
    if (count.target >= 0 && count.ice) v.iceFlies(c, at, count.target);

    if (onBoard && v.standsFor(p, c)) {
        BoardCell& cell = b.m_cell[c];
        cell.state = 0;
        cell.sprite = nullptr;
        cell.kind = 0;
        b.m_nBombCount[c] = -1;
        v.cellFreed(c);
    }
    if (!flies) v.cutApart(p, at, type);
    if (CutBreaksIce(b.m_vecTarget, iced, count.ice)) v.breakIce(c);
    if (CutHitsWood(b.m_bHasWood != 0, type, c)) {
        for (int n : WoodNeighbours(c))
            if (n >= 0) v.hitWood(n);
    }
    v.eraseFromMap(p);
}

// The special a line leaves in its cell (CreatSpecialFruit): 2 and 3 a stripe (the one the
// run asks for, or the other when the fruit has it), 5 thunder (once), 4 a rainbow in place
// of the fruit, whose cut breaks its lock with it: a cut that only broke the lock would leave
// the old fruit under the rainbow, a second piece in the cell that the finger and the blasts
// would still find.
template <class View>
void CreateSpecial(BoardState& b, View& v, int type, int cell) {
    if (cell < 0 || cell >= kCells) return;
    const typename View::Piece p = v.pieceIn(cell);
    if (!v.valid(p) || b.m_cell[cell].kind == 0) return;
    v.specialMade(p, v.positionOf(p), type);
    if (type == 4) {
        v.breakLock(p);
        CutFruit(b, v, p);
        v.dropIfInMap(p);
        const typename View::Piece rainbow = v.newRainbow(cell);
        if (!v.valid(rainbow)) return;
        BoardCell& here = b.m_cell[cell];
        here.state = 1;
        here.kind = 7;
        return;
    }
    if (type == 2 || type == 3) {
        const int tag =
            StripeForRun(type, static_cast<std::uint8_t>(v.markers(p) & (kMarkerAcross | kMarkerDown)));
        if (tag >= 0) v.addStripe(p, tag);
        return;
    }
    if (type == 5 && !(v.markers(p) & kMarkerThunder)) v.addThunder(p);
}

// The cells swap their pieces (SwitchFruitTag): the kinds, the pieces and a bomb's counter
// (which belongs to the bomb, not to the cell) change places at once, and the pair sets off;
// the swap's decision comes half-way through its first leg.
template <class View>
void StartSwap(BoardState& b, View& v, int a, int c) {
    if (a < 0 || a >= kCells || c < 0 || c >= kCells) return;
    const typename View::Piece first = v.recordOf(a);
    const typename View::Piece second = v.recordOf(c);
    if (!v.valid(first) || !v.valid(second) || v.swapping(first) || v.swapping(second)) return;
    v.swapRings(a, c);
    std::swap(b.m_cell[a].kind, b.m_cell[c].kind);
    std::swap(b.m_cell[a].sprite, b.m_cell[c].sprite);
    v.recordsSwapped(a, c);
    std::swap(b.m_nBombCount[a], b.m_nBombCount[c]);
    v.setCell(first, c);
    v.setCell(second, a);
    b.m_nSelectSecond = c;
    v.swapStarts(first, second, a, c);
}

// The finger reached a cell (AddCutedTag): next to the picked one, the two swap.
template <class View>
void SwapWithPicked(BoardState& b, View& v, int cell) {
    const int f = b.m_nSelectFirst;
    if (f < 0 || cell == f) return;
    if (AreNeighbours(f, cell)) StartSwap(b, v, f, cell);
}

// The knife's scale once it has grown for `grown` seconds, the frame times summed in floats as
// its grow-and-spin sums them: from half size to full in kKnifeGrow, full once that is reached
// within the scheduler's slack. The spin hands its progress to the scale as a time and back,
// and that round trip is kept so the reach rounds as it always has.
inline float KnifeScale(float grown) {
    if (grown + engine::Scheduler::kTimeEpsilon >= kKnifeGrow) return 1.f;
    const float t = grown / kKnifeGrow * kKnifeGrow / kKnifeGrow;
    return t == 1.f ? 1.f : kKnifeStartScale + (1.f - kKnifeStartScale) * t;
}

// The hit test (Check_Fruit_Cut), every 0.02 s so a resting finger acts once: the first fruit
// of the map within reach of the finger (or of the knife, whose reach grows with it) is
// picked or, picked next to the first, swapped with it; under the knife every fruit but a
// key is cut. A swap still running anywhere on the map holds the test back.
template <class View>
void HitTest(BoardState& b, View& v) {
    const bool knife = v.knifeFlies();
    if (knife) v.touchAtKnife();
    const int radius = HitRadius(knife, knife ? KnifeScale(v.knifeGrown()) : 0.f);
    engine::Vec2 touch{0.f, 0.f};
    if (!v.touchPoint(touch) || (touch.x == 0.f && touch.y == 0.f)) return;

    typename View::Piece hit = v.none();
    bool held = false;
    v.eachInMap([&](typename View::Piece p) {
        if (v.swapping(p)) {
            held = true;
            return false;
        }
        const engine::Vec2 at = v.positionOf(p);
        // The whole part of the distance below the radius (the radius is whole).
        if (HitDistance(touch.x, touch.y, at.x, at.y) < static_cast<float>(radius)) {
            hit = p;
            return false;
        }
        return true;
    });
    if (held || !v.valid(hit)) return;

    const int cell = v.cellOf(hit);
    if (cell == b.m_nLastTouchTag) return;
    b.m_nLastTouchTag = cell;
    if (b.m_nSelectFirst == -1) {
        b.m_nSelectFirst = cell;
        v.picked(hit);
    }
    if (v.swapping(hit)) return;
    if (!knife) {
        SwapWithPicked(b, v, cell);
    } else if (v.typeOf(hit) < 8) {
        // Keys (9 and 99) ride over the knife. A pair still swapping keeps its selection,
        // which brings it back.
        if (!v.swapRunning()) b.m_nSelectFirst = b.m_nSelectSecond = -1;
        CutFruit(b, v, hit);
    }
}

// The line scan through a cell (CheckTheLine); a scanned kind starts a new count of cuts.
inline int CheckTheLine(BoardState& b, int cell, int (&across)[kColumns], int (&down)[kRows]) {
    if (cell < 0 || cell >= kCells || !IsScannedKind(b.m_cell[cell].kind)) return kNoLine;
    b.m_nCutCount = 0;
    return ScanLine(b.m_cell, cell, across, down);
}

// A line's cut (LineFruitBow): its fruit in the line's order, then the special it leaves.
template <class View>
void LineFruitBow(BoardState& b, View& v, int code, int cell, int (&across)[kColumns], int (&down)[kRows]) {
    CutLineLists(code, cell, across, down, [&](int e) {
        const typename View::Piece p = v.pieceIn(e);
        if (v.valid(p)) CutFruit(b, v, p);
    });
    if (code >= kFourAcross) CreateSpecial(b, v, code, cell);
}

// The first marker of a piece's bits (across, down, thunder) as its tag, -1 for none.
constexpr int FirstMarker(std::uint8_t markers) {
    if (markers & kMarkerAcross) return 0;
    if (markers & kMarkerDown) return 1;
    if (markers & kMarkerThunder) return 2;
    return -1;
}

// The swap's decision (FruitMoveCheck), half-way through its first leg. `p` is the piece the
// finger moved, now on its new cell; the one it swapped with is the first cell's. Two
// rainbows clear the board, a rainbow every fruit of the other's kind, two specials play
// their plan, and otherwise the pair must make a line; a refused swap goes on back.
template <class View>
void DecideSwap(BoardState& b, View& v, typename View::Piece p) {
    const int a = b.m_nSelectFirst;
    if (!v.valid(p) || a == -1 || b.m_nSelectSecond == -1) return;
    const int c = v.cellOf(p);
    if (c < 0 || c >= kCells) return;
    const typename View::Piece o = v.recordOf(a);
    const int k1 = b.m_cell[c].kind;
    const int k2 = b.m_cell[a].kind;
    const std::uint8_t mp = v.markers(p);
    const std::uint8_t mo = v.valid(o) ? v.markers(o) : 0;
    const SwapRule rule = RuleOfSwap(k1, k2, v.valid(o) && mp != 0 && mo != 0);
    if (rule == SwapRule::Refused) return;

    auto settle = [&] {
        v.settleAt(p, c);
        if (v.valid(o)) v.settleAt(o, a);
    };
    auto close = [&] {
        b.m_bSwapDone = 1;
        b.m_nSelectFirst = b.m_nSelectSecond = -1;
    };
    if (rule == SwapRule::TwoRainbows) {
        settle();
        b.m_nCombo += 3;
        v.cutAllSameType(c, 7, -1);
        close();
        return;
    }
    if (rule == SwapRule::Rainbow) {
        settle();
        b.m_nCombo += 2;
        if (k1 == 7)
            v.cutAllSameType(c, k2, FirstMarker(mo));
        else
            v.cutAllSameType(a, k1, FirstMarker(mp));
        close();
        return;
    }
    if (rule == SwapRule::TwoSpecials) {
        settle();
        const engine::Vec2 centre = b.m_cell[c].centre();
        const PairPlan plan = PlanTwoSpecials(mp, mo);
        b.m_nCombo += plan.combo;
        for (const PairStep& step : plan.steps) {
            const typename View::Piece s = step.moved ? p : o;
            switch (step.what) {
                case PairStep::Unmark:
                    v.unmark(s, step.marker);
                    break;
                case PairStep::Turn:
                    v.turnStripe(s, step.marker);
                    break;
                case PairStep::Blast:
                    v.fireStripe(step.direction == 0 ? engine::Vec2{centre.x, centre.y + step.offset}
                                                     : engine::Vec2{centre.x + step.offset, centre.y},
                                 0, step.direction);
                    break;
                case PairStep::Cut:
                    CutFruit(b, v, s);
                    break;
            }
        }
        close();
        return;
    }

    // The view's line lists of set 1 and 2: a cut can scan into them again.
    int(&h1)[kColumns] = v.lineAcross(1);
    int(&v1)[kRows] = v.lineDown(1);
    int(&h2)[kColumns] = v.lineAcross(2);
    int(&v2)[kRows] = v.lineDown(2);
    const int r1 = CheckTheLine(b, c, h1, v1);
    const int r2 = CheckTheLine(b, a, h2, v2);
    if (r1 <= 0 && r2 <= 0) return;
    b.m_nCombo += 1;
    settle();
    v.keyDown(c);
    v.keyDown(a);
    close();
    if (r1 > 0) {
        b.m_nLastMatchKind = b.m_cell[c].kind;
        LineFruitBow(b, v, r1, c, h1, v1);
    }
    if (r2 > 0) {
        b.m_nLastMatchKind = b.m_cell[a].kind;
        LineFruitBow(b, v, r2, a, h2, v2);
    }
    v.moveSpent();
    b.m_nMoves -= 1;
    b.m_bBoardSettled = 0;
}

// The end of a refused swap (FruitMoveOver): the moving piece is back, and the cells take
// their pieces, kinds and bomb counters back.
template <class View>
void SwapBack(BoardState& b, View& v, typename View::Piece p) {
    v.swapBack(p);
    const int a = b.m_nSelectFirst;
    const int c = b.m_nSelectSecond;
    if (!v.valid(p) || a == -1 || c == -1) return;
    const typename View::Piece o = v.recordOf(a);
    std::swap(b.m_cell[a].kind, b.m_cell[c].kind);
    std::swap(b.m_nBombCount[a], b.m_nBombCount[c]);
    v.pointRecord(a, p);
    v.pointRecord(c, o);
    v.backHome(p, a);
    if (v.valid(o)) v.backHome(o, c);
    b.m_nSelectFirst = b.m_nSelectSecond = -1;
}

// The end of a rainbow's lights (LightBowType): every lit fruit is cut, in cell order, and a
// light still on its way goes.
template <class View>
void CutLitFruit(BoardState& b, View& v) {
    for (int c = 0; c < kCells; ++c) {
        const typename View::Piece p = v.pieceIn(c);
        if (v.valid(p) && v.lit(p)) {
            v.unlight(p);
            CutFruit(b, v, p);
        }
        v.lightGone(c);
    }
    b.m_bBoardSettled = 0;
}

// The line check of the whole board after a reshuffle (Check_Blank_Bow), in cell order.
template <class View>
void CheckAllLines(BoardState& b, View& v) {
    for (int i = 0; i < kCells; ++i) {
        if (b.m_cell[i].state != 1 || !v.valid(v.recordOf(i)) || b.m_cell[i].kind > 6) continue;
        int(&across)[kColumns] = v.lineAcross(1);
        int(&down)[kRows] = v.lineDown(1);
        const int r = CheckTheLine(b, i, across, down);
        if (r > 0) {
            LineFruitBow(b, v, r, i, across, down);
            b.m_bBoardSettled = 0;
        }
    }
}

// The end of a move (SetStartDrop), once the board's cuts are over: the praise, ground
// patches uncovered, the bombs' countdown after a swap, and the win or loss test a second
// later. Blast Time has its own end.
template <class View>
void EndOfMove(BoardState& b, View& v) {
    if (b.m_bLevelDone == 1) return;
    v.praise(b.m_nCombo);
    b.m_bSpecialCheck = 0;
    if (b.m_bHasGround) v.uncoverGround();
    if (v.bombsCount() && b.m_bSwapDone)
        CountDownBombs(
            b.m_nBombCount, [&](int k) { v.bombExplodes(k); }, [&](int k, int n) { v.bombShows(k, n); });
    b.m_bSwapDone = 0;
    v.checkTargetsAfter(kTargetCheckDelay);
}

// The knife's end (KnifeRemoveItself), after its growth and linger: the finger lifts and the
// board may fall again. A pair swapping meanwhile keeps its selection: its end brings it back.
template <class View, class Knife>
void KnifeLands(BoardState& b, View& v, Knife knife) {
    v.knifeGone(knife);
    if (!v.swapRunning()) b.m_nSelectFirst = b.m_nSelectSecond = -1;
    v.touchLifts();
    b.m_bBoardSettled = 0;
}

// The look-out for a stuck board (Switch_Check_Blank) waits while anything can still change
// it: a move under way, a won level, a finger down, a special's check or a knife in flight.
inline bool StuckCheckWaits(const BoardState& b, bool touching, bool knifeFlies) {
    return b.m_bBoardSettled == 0 || b.m_bLevelDone == 1 || touching || b.m_bSpecialCheck == 1 || knifeFlies;
}

// The reshuffle's start (Switch_The_Blank): every bomb's count is cleared, the plain fruit
// and the rainbows gather in the middle, and after the show they go home.
template <class View>
void GatherForReshuffle(BoardState& b, View& v) {
    v.reshuffleShows();
    for (int i = 0; i < kCells; ++i) {
        if (b.m_cell[i].state != 1) continue;
        b.m_nBombCount[i] = -1;
        const typename View::Piece p = v.recordOf(i);
        if (GatheredByReshuffle(b.m_cell[i]) && v.valid(p)) v.gather(p);
    }
    v.returnAfter(kReshuffleShow);
}

// Every few seconds a settled board without a move to make is reshuffled, and the look-out
// stops until the reshuffle is over.
template <class View>
void ReshuffleIfStuck(BoardState& b, View& v) {
    if (StuckCheckWaits(b, v.touching(), v.knifeFlies())) return;
    if (HasPossibleMove(b.m_cell)) return;
    GatherForReshuffle(b, v);
    v.stopStuckCheck();
}

// A gathered piece reached the middle (SwitchRemoveItself): it leaves, and its cell takes a
// fresh plain fruit of the level's kinds where it stood. A level without kinds, or a fruit
// that cannot be made, leaves the cell empty for gravity to refill.
template <class View>
void FreshFruitFor(BoardState& b, View& v, typename View::Piece p) {
    if (!v.valid(p)) return;
    const int c = v.cellOf(p);
    const engine::Vec2 at = v.positionOf(p);
    v.eraseFromMap(p);
    v.removePiece(p);
    if (c < 0 || c >= kCells) return;
    BoardCell& cell = b.m_cell[c];
    if (v.standsFor(p, c)) {
        cell.sprite = nullptr;
        cell.state = 0;
        cell.kind = 0;
        v.cellFreed(c);
    }
    if (ReshuffleKindCount(v.levelKinds()) == 0) return;
    const int kind = v.freshKind();
    if (!v.valid(v.freshPiece(c, kind, at))) return;
    cell.state = 1;
    cell.kind = kind;
}

// The reshuffle's end (Switch_Over_Fly): the sign goes, every piece below kind 11 goes back
// to its cell, the whole board's lines are checked a little later and the look-out resumes.
template <class View>
void SendReshuffledHome(BoardState& b, View& v) {
    v.reshuffleHides();
    for (int i = 0; i < kCells; ++i) {
        const typename View::Piece p = v.recordOf(i);
        if (SentHomeByReshuffle(b.m_cell[i]) && v.valid(p)) v.sendHome(p, i);
    }
    v.linesAfter(kReshuffleLinesDelay);
    v.stuckCheckAfter(kStuckCheckInterval);
}

}  // namespace classic
