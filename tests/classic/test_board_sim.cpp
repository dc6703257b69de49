// The node-free steps of the classic board (ClassicBoardSim.h) on a view of plain piece
// records: no scene, no timers. Each case builds a few pieces, runs one step and reads the
// board's state and what the view was asked to do, so a step that changes its order or drops
// a rule fails here before any recorded session replays.
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game/classic/ClassicBoardSim.h"

namespace {

using classic::BoardState;

// One piece as plain data, named by its index in the view's vector. Entries are never erased, so
// an index stays good for a whole test and can stand for the piece in log lines; a removal shows
// in `gone`, `inMap` and the view's `at` table instead.
struct TestPiece {
    int cell = -1;
    int type = 1;
    bool lock = false;
    bool bomb = false;
    std::uint8_t marks = 0;
    bool inMap = true;
    bool gone = false;  // cut apart or flown
};

// A view that keeps its pieces in a vector and writes down every effect it is asked for.
struct RecordingView {
    using Piece = int;
    // Held by reference, so the board has to outlive the view. The view reads and writes the same
    // cells as the step under test.
    BoardState& b;
    std::vector<TestPiece> pieces;
    // -1 marks a cell without a piece. This table and a piece's own `cell` are two separate
    // records, changed by different calls, so a step has to update both.
    std::vector<int> at = std::vector<int>(classic::kCells, -1);  // the piece standing for each cell
    std::vector<int> ice = std::vector<int>(classic::kCells, 0);  // layers per cell
    std::vector<std::string> log;
    // The state of the firing cell at the moment of each stripe, which the log lines alone cannot
    // show.
    std::vector<int> stateWhenStripeFired;
    bool knifeLaunches = true;
    // The layers found by the latest crackIce. iceFlies and breakIce both write this number less
    // one, so crackIce has to come first, and with two layers either of them leaves one, even if
    // both were called.
    int iceAtCut = 0;

    explicit RecordingView(BoardState& state) : b(state) {}

    // Puts a piece on the board and brings the cell into line with it: the table entry, state 1
    // and the kind. The returned index is what the log shows. Adding to a taken cell replaces the
    // table entry but leaves the earlier piece in the vector.
    int add(int cell, int type, std::uint8_t marks = 0, bool lock = false, bool bomb = false) {
        // The braces follow the field order of TestPiece, where the marks come after lock and
        // bomb, unlike the parameters of add. The two fields left out keep their defaults: in the
        // map and not gone.
        pieces.push_back({cell, type, lock, bomb, marks});
        const int p = static_cast<int>(pieces.size()) - 1;
        at[static_cast<size_t>(cell)] = p;
        b.m_cell[cell].state = 1;
        b.m_cell[cell].kind = type;
        return p;
    }
    // Tests compare whole lines, so the wording and the single space before the number are part of
    // what they expect.
    void note(const std::string& what, int n) { log.push_back(what + " " + std::to_string(n)); }

    static bool valid(Piece p) { return p >= 0; }
    Piece pieceIn(int c) const { return at[static_cast<size_t>(c)]; }
    int cellOf(Piece p) const { return pieces[static_cast<size_t>(p)].cell; }
    // Found through the piece's cell, so it may not be asked of a piece that has flown: fruitFlies
    // sets that cell to -1.
    engine::Vec2 positionOf(Piece p) const { return b.m_cell[pieces[static_cast<size_t>(p)].cell].centre(); }
    bool standsFor(Piece p, int c) const { return at[static_cast<size_t>(c)] == p; }
    void cutStarts(Piece p) { note("cut", p); }
    // True when a lock was there to take the cut. The lock goes in the same call, so the next cut
    // of the piece gets false and reaches the fruit.
    bool cutLock(Piece p, engine::Vec2) {
        TestPiece& q = pieces[static_cast<size_t>(p)];
        if (!q.lock) return false;
        q.lock = false;
        note("lock", p);
        return true;
    }
    bool inMap(Piece p) const { return pieces[static_cast<size_t>(p)].inMap; }
    int typeOf(Piece p) const { return pieces[static_cast<size_t>(p)].type; }
    static void endSwapOf(Piece) {}
    bool hasBomb(Piece p) const { return pieces[static_cast<size_t>(p)].bomb; }
    static void cutEffects(Piece, engine::Vec2, int, bool) {}
    void scoring(engine::Vec2, int value) { note("score", value); }
    // Only looks and remembers: the layer itself goes later, in iceFlies or breakIce, once the
    // step has decided which of the two applies.
    bool crackIce(int c, engine::Vec2) {
        iceAtCut = ice[static_cast<size_t>(c)];
        return iceAtCut > 0;
    }
    std::uint8_t markers(Piece p) const { return pieces[static_cast<size_t>(p)].marks; }
    void fireStripe(engine::Vec2, int c, int direction) {
        note(direction == 0 ? "across" : "down", c);
        stateWhenStripeFired.push_back(b.m_cell[c].state);
    }
    void cutAllSameType(int, int kind, int) { note("rainbow", kind); }
    // Noted before the answer, so a refused launch is in the log as well.
    bool launchKnife(Piece p, engine::Vec2) {
        note("knife", p);
        return knifeLaunches;
    }
    // Marks the piece as gone but leaves the cell's table entry and the map alone; those are
    // cleared by cellFreed and eraseFromMap, so a step that forgets either one can be caught.
    void fruitFlies(Piece p, int target) {
        note("flies", target);
        pieces[static_cast<size_t>(p)].gone = true;
        pieces[static_cast<size_t>(p)].cell = -1;
    }
    void iceFlies(int c, engine::Vec2, int target) {
        note("ice flies", target);
        ice[static_cast<size_t>(c)] = iceAtCut - 1;
    }
    void cellFreed(int c) { at[static_cast<size_t>(c)] = -1; }
    void cutApart(Piece p, engine::Vec2, int) {
        note("apart", p);
        pieces[static_cast<size_t>(p)].gone = true;
    }
    void breakIce(int c) {
        note("ice breaks", c);
        ice[static_cast<size_t>(c)] = iceAtCut - 1;
    }
    void hitWood(int c) { note("beside", c); }
    void eraseFromMap(Piece p) { pieces[static_cast<size_t>(p)].inMap = false; }

    static void specialMade(Piece, engine::Vec2, int) {}
    void breakLock(Piece p) { pieces[static_cast<size_t>(p)].lock = false; }
    // Writes a line only for a piece that is still in the map. A piece that was properly cut
    // beforehand leaves no trace here, which is how a test tells a cut fruit from one merely
    // dropped.
    void dropIfInMap(Piece p) {
        if (pieces[static_cast<size_t>(p)].inMap) note("left in map", p);
        pieces[static_cast<size_t>(p)].inMap = false;
    }
    // Appends a piece of kind 7 and points the cell's table entry at it. The cell's state and kind
    // are not touched, so a test that reads them sees the step's own work.
    Piece newRainbow(int c) {
        pieces.push_back({c, 7});
        const int r = static_cast<int>(pieces.size()) - 1;
        at[static_cast<size_t>(c)] = r;
        return r;
    }
    // The tag is a bit position, so tag 1 sets the value 2. Setting a bit twice changes nothing.
    void addStripe(Piece p, int tag) {
        pieces[static_cast<size_t>(p)].marks |= static_cast<std::uint8_t>(1u << tag);
    }
    void addThunder(Piece p) { pieces[static_cast<size_t>(p)].marks |= classic::kMarkerThunder; }

    // The swap: no piece is ever caught mid-swap here.
    static bool swapping(Piece) { return false; }
    Piece recordOf(int c) const { return at[static_cast<size_t>(c)]; }
    static void swapRings(int, int) {}
    // Swaps the table entries only; the pieces learn their new cells through setCell.
    void recordsSwapped(int a, int c) { std::swap(at[static_cast<size_t>(a)], at[static_cast<size_t>(c)]); }
    void setCell(Piece p, int c) { pieces[static_cast<size_t>(p)].cell = c; }
    void swapStarts(Piece, Piece, int a, int c) { note("swap from " + std::to_string(a) + " to", c); }
    static void settleAt(Piece, int) {}
    void keyDown(int) {}
    // Logs the moves at the time of the call, which shows whether the step tells the view before
    // or after it counts one off.
    void moveSpent() { note("move spent", b.m_nMoves); }
    // Clears one bit and keeps the others: tag 1 on marks 6 leaves 4.
    void unmark(Piece p, int tag) {
        pieces[static_cast<size_t>(p)].marks &= static_cast<std::uint8_t>(~(1u << tag));
    }
    static void turnStripe(Piece, int) {}
    void swapBack(Piece) { note("back", 0); }
    void pointRecord(int c, Piece p) { at[static_cast<size_t>(c)] = p; }
    void backHome(Piece p, int c) { pieces[static_cast<size_t>(p)].cell = c; }
    int across[2][classic::kColumns] = {};
    int down[2][classic::kRows] = {};
    // Set 2 picks the second array and any other number the first. A reference to the whole array
    // is returned, so the step's writes stay in the view and the length remains part of the type.
    int (&lineAcross(int set))[classic::kColumns] { return across[set == 2 ? 1 : 0]; }
    int (&lineDown(int set))[classic::kRows] { return down[set == 2 ? 1 : 0]; }

    // The end of a rainbow's lights and of a move.
    std::vector<bool> lights = std::vector<bool>(classic::kCells, false);  // per piece
    // Takes a piece index, not a cell, and the list has kCells entries, so the index must lie
    // below that.
    bool lit(Piece p) const { return lights[static_cast<size_t>(p)]; }
    void unlight(Piece p) { lights[static_cast<size_t>(p)] = false; }
    static void lightGone(int) {}
    void praise(int combo) { note("praise", combo); }
    void uncoverGround() { note("ground", 0); }
    bool bombs = true;
    bool bombsCount() const { return bombs; }
    void bombExplodes(int c) { note("bomb explodes", c); }
    void bombShows(int c, int n) { note("bomb " + std::to_string(c) + " shows", n); }
    // The hit test: a finger, or a knife in flight that has grown for `grown` seconds.
    bool knifeInFlight = false;
    float grown = 0.f;
    engine::Vec2 knifeAt{0.f, 0.f};
    engine::Vec2 touch{0.f, 0.f};
    bool knifeFlies() const { return knifeInFlight; }
    float knifeGrown() const { return grown; }
    void touchAtKnife() { touch = knifeAt; }
    // Succeeds whatever `fingerDown` says and hands out the stored point, so a hit test needs no
    // finger set up. With a knife in flight, touchAtKnife is what moves that point.
    bool touchPoint(engine::Vec2& t) const {
        t = touch;
        return true;
    }
    // Visits the pieces in the order they were added and stops when the callback returns false. It
    // walks by index and rereads the size and the map flag at each turn, so the callback may add
    // pieces or take them out of the map.
    template <class F>
    void eachInMap(F f) {
        for (int p = 0; p < static_cast<int>(pieces.size()); ++p)
            if (pieces[static_cast<size_t>(p)].inMap && !f(p)) return;
    }
    static Piece none() { return -1; }
    void picked(Piece p) { note("picked", p); }
    bool pairSwapping = false;
    bool swapRunning() const { return pairSwapping; }
    void knifeGone(int knife) { note("knife gone", knife); }
    void touchLifts() { note("touch lifts", 0); }
    void checkTargetsAfter(float seconds) {
        note("targets after ms", static_cast<int>(seconds * 1000.f + 0.5f));
    }
    // The reshuffle: gathered pieces and fresh fruit are noted by cell.
    bool fingerDown = false;
    bool canMakeFruit = true;
    // Zeros are unused slots; a list of zeros alone stands for a level without kinds.
    std::array<int, 6> kinds{3, 5, 0, 0, 0, 0};
    std::vector<int> draws;  // the kinds freshKind hands out, in order
    size_t drawn = 0;
    // Adding a half rounds to the nearest millisecond, so a float just under its decimal value,
    // such as 0.4999999 s, still logs as 500.
    static int ms(float seconds) { return static_cast<int>(seconds * 1000.f + 0.5f); }
    bool touching() const { return fingerDown; }
    void stopStuckCheck() { note("stuck check stops", 0); }
    void stuckCheckAfter(float seconds) { note("stuck check after ms", ms(seconds)); }
    void reshuffleShows() { note("sign shows", 0); }
    void reshuffleHides() { note("sign goes", 0); }
    void gather(Piece p) { note("gather", cellOf(p)); }
    void returnAfter(float seconds) { note("return after ms", ms(seconds)); }
    void removePiece(Piece p) {
        note("removed", p);
        pieces[static_cast<size_t>(p)].gone = true;
    }
    std::span<const int, 6> levelKinds() const { return kinds; }
    // The checked access throws when a step draws more often than the test scripted, so a surplus
    // draw fails the test instead of reading past the end.
    int freshKind() { return draws.at(drawn++); }
    // A refused piece gives -1 and leaves the cell's table entry as it was, so clearing that entry
    // is up to the step.
    Piece freshPiece(int c, int kind, engine::Vec2) {
        if (!canMakeFruit) return -1;
        pieces.push_back({c, kind});
        const int p = static_cast<int>(pieces.size()) - 1;
        at[static_cast<size_t>(c)] = p;
        return p;
    }
    void sendHome(Piece p, int c) { note("home " + std::to_string(p) + " to", c); }
    void linesAfter(float seconds) { note("lines after ms", ms(seconds)); }
};

// The view is bound to the board, so the board has to be declared first. Each test gets its own
// fixture object and with it an untouched board and an empty log.
class BoardSim : public ::testing::Test {
protected:
    BoardState b;
    RecordingView v{b};
    void SetUp() override {
        // The cells need their places because piece positions and the knife's reach are measured
        // from their centres. Cell 10 is column 3 of row 1, one cell size below the top row's 600.
        for (int c = 0; c < classic::kCells; ++c) {
            b.m_cell[c].x = classic::kFirstColumnX + classic::kCellSize * (c % classic::kColumns);
            b.m_cell[c].y = 600 - classic::kCellSize * (c / classic::kColumns);
        }
    }
    // Matches a whole line, so "cut 1" is not found in "cut 10".
    bool has(const std::string& line) const {
        for (const auto& l : v.log)
            if (l == line) return true;
        return false;
    }
};

TEST_F(BoardSim, ALockTakesTheCutAndTheFruitStaysWhole) {
    // The fruit's own kind is the first target, so the second cut makes it fly. In "flies 0" the
    // number is the target's index, not the piece.
    b.m_vecTarget = {1, 10};
    const int p = v.add(10, 1, classic::kMarkerAcross, /*lock=*/true);
    classic::CutFruit(b, v, p);
    // Comparing the entire log also proves what did not happen: no stripe fired, no score was
    // given and the fruit was not cut apart.
    EXPECT_EQ(v.log, (std::vector<std::string>{"cut 0", "lock 0"}));
    EXPECT_EQ(b.m_cell[10].state, 1);
    EXPECT_EQ(b.m_nScore, 0);
    EXPECT_EQ(b.m_nCutCount, 0);
    // The next cut takes the fruit.
    classic::CutFruit(b, v, p);
    EXPECT_TRUE(has("across 10"));
    EXPECT_TRUE(has("flies 0"));
    EXPECT_EQ(b.m_cell[10].state, 0);
}

TEST_F(BoardSim, EveryCutOfOneScanIsWorthMoreAndFreesItsCellAtOnce) {
    b.m_vecTarget = {20, 5};  // nothing a plain fruit counts for
    int total = 0;
    // The cut count is not reset between the cuts, so they form one run: the first is worth
    // CutValue(1), the twelfth CutValue(12), and the score has to be the sum of all twelve.
    for (int i = 0; i < 12; ++i) {
        const int p = v.add(i, 1 + i % 6);
        // A real count, so that the -1 expected after the cut cannot simply be the value that was
        // there before.
        b.m_nBombCount[i] = 3;
        classic::CutFruit(b, v, p);
        total += classic::CutValue(i + 1);
        EXPECT_EQ(b.m_cell[i].state, 0) << i;
        EXPECT_EQ(b.m_cell[i].kind, 0) << i;
        EXPECT_EQ(b.m_nBombCount[i], -1) << i;
        EXPECT_FALSE(v.inMap(p));
        EXPECT_TRUE(has("apart " + std::to_string(p)));
    }
    EXPECT_EQ(b.m_nCutCount, 12);
    EXPECT_EQ(b.m_nScore, total);
    EXPECT_GT(classic::CutValue(12), classic::CutValue(1));
}

TEST_F(BoardSim, StripesFireWhileTheirCellStillHoldsTheFruit) {
    b.m_vecTarget = {20, 5};
    const int p = v.add(30, 2, classic::kMarkerAcross | classic::kMarkerDown);
    classic::CutFruit(b, v, p);
    // Two entries, one for each direction, both with the cell still occupied. Freeing the cell
    // before the stripes fire would put zeros here, though the state after the cut would look the
    // same.
    EXPECT_EQ(v.stateWhenStripeFired, (std::vector<int>{1, 1}));
    EXPECT_TRUE(has("across 30"));
    EXPECT_TRUE(has("down 30"));
    EXPECT_EQ(b.m_cell[30].state, 0);
}

TEST_F(BoardSim, ACutRainbowSendsItsLightsToTheLastMatchedKind) {
    b.m_vecTarget = {20, 5};
    // Differs from the rainbow's own kind, 7, so the logged number shows which of the two was
    // passed on.
    b.m_nLastMatchKind = 4;
    classic::CutFruit(b, v, v.add(12, 7));
    EXPECT_TRUE(has("rainbow 4"));
}

TEST_F(BoardSim, TheKnifeHoldsTheBoardSettledOnlyWhenItFlies) {
    b.m_vecTarget = {20, 5};
    b.m_bBoardSettled = 0;
    v.knifeLaunches = false;
    // The launch is refused but the fruit is still cut, so the second half of the test needs a new
    // piece in another cell.
    classic::CutFruit(b, v, v.add(5, 3, classic::kMarkerThunder));
    EXPECT_EQ(b.m_bBoardSettled, 0);
    v.knifeLaunches = true;
    classic::CutFruit(b, v, v.add(6, 3, classic::kMarkerThunder));
    EXPECT_EQ(b.m_bBoardSettled, 1);
}

// The knife grows from half size to full over its growth time, counted in the frame sums
// its flight adds up; full size is reached within the scheduler's slack of that time.
TEST(KnifeGrowth, ScaleAndReachOverItsFlight) {
    const float dt = 1.f / 60.f;
    float grown = 0.f;
    float last = 0.f;
    // The time is added after the checks, so frame 0 tests the launch itself and frame 60 about
    // one second of flight.
    for (int frame = 0; frame <= 60; ++frame, grown += dt) {
        const float scale = classic::KnifeScale(grown);
        EXPECT_GE(scale, last) << "the knife never shrinks, frame " << frame;
        EXPECT_GE(scale, classic::kKnifeStartScale);
        EXPECT_LE(scale, 1.f);
        last = scale;
    }
    EXPECT_EQ(classic::KnifeScale(0.f), classic::kKnifeStartScale);
    // Half the growth time covers half the way from 0.5 to 1, hence 0.75.
    EXPECT_EQ(classic::KnifeScale(classic::kKnifeGrow / 2.f), 0.75f);
    // The slack has to cover 0.000005 s but not the whole millisecond tried in the next check;
    // without it, a frame sum just short of the growth time would miss full size.
    EXPECT_EQ(classic::KnifeScale(classic::kKnifeGrow - 0.5e-5f), 1.f) << "reached within the slack";
    EXPECT_LT(classic::KnifeScale(classic::kKnifeGrow - 1e-3f), 1.f);
    EXPECT_EQ(classic::KnifeScale(classic::kKnifeGrow + classic::kKnifeLinger), 1.f)
        << "it lingers full size";
    // The reach goes from 60 pixels at launch to 110 at full size.
    EXPECT_EQ(classic::HitRadius(true, classic::KnifeScale(0.f)), 60);
    EXPECT_EQ(classic::HitRadius(true, classic::KnifeScale(1.f)), 110);
}

// The knife cuts what lies within its reach now: a fruit 80 pixels off is out of reach at
// launch (60) and cut once the knife has grown past three tenths of full (85 at 0.35 s).
TEST_F(BoardSim, TheKnifesReachGrowsWithItsFlight) {
    b.m_vecTarget = {20, 5};
    struct Case {
        float grown;
        bool cut;
    };
    // The fruit lies 80 pixels from the knife. At 0.35 s the reach is 85, so that case cuts, while
    // at 0.2 s it has not yet got to 80.
    for (const Case c :
         {Case{0.f, false}, Case{0.2f, false}, Case{0.35f, true}, Case{classic::kKnifeGrow, true}}) {
        BoardState state;
        state.m_vecTarget = b.m_vecTarget;
        // A new board has none of the places that the fixture's SetUp gave its cells, so they are
        // copied before centre() is used.
        for (int i = 0; i < classic::kCells; ++i) state.m_cell[i] = b.m_cell[i];
        RecordingView view(state);
        const int fruit = view.add(24, 3);
        view.knifeInFlight = true;
        view.grown = c.grown;
        const engine::Vec2 at = state.m_cell[24].centre();
        view.knifeAt = {at.x + 80.f, at.y};
        classic::HitTest(state, view);
        // `gone` is set both by flying and by being cut apart, so the check holds for either end
        // of the fruit.
        EXPECT_EQ(view.pieces[static_cast<size_t>(fruit)].gone, c.cut) << "grown " << c.grown;
        EXPECT_EQ(view.touch, view.knifeAt) << "the touch point follows the knife";
    }
}

// One cut takes one layer of ice: either an ice target counts it (and it flies) or it breaks.
TEST_F(BoardSim, OneCutTakesOneLayerOfIce) {
    struct Case {
        const char* name;
        std::vector<int> targets;
        int layers;
        int layersAfter;
        bool flies;
        bool breaks;
    };
    // The fields are the targets, the layers before and after, and whether the ice flies or
    // breaks. In "the fruit counts first" the fruit is kind 2 and matches the first target, so the
    // ice is left uncounted and breaks.
    const Case cases[] = {
        {"no target counts it", {1, 5}, 1, 0, false, true},
        {"ice target, single ice", {20, 5}, 1, 0, true, false},
        {"ice target, double ice", {20, 5}, 2, 1, true, false},
        {"ice the second target", {3, 5, 20, 5}, 2, 1, true, false},
        {"the fruit counts first", {2, 5, 20, 5}, 2, 1, false, true},
        {"no ice", {20, 5}, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        BoardState state;
        RecordingView view{state};
        state.m_vecTarget = c.targets;
        // This 20 is a cell number; the 20 in the target lists is the kind that stands for ice.
        view.ice[20] = c.layers;
        classic::CutFruit(state, view, view.add(20, 2));
        bool flies = false, breaks = false;
        for (const auto& l : view.log) {
            // Searching backwards from position 0 can match only at the start of the line, which
            // makes this a prefix test. It keeps a fruit's "flies" apart from "ice flies".
            flies = flies || l.rfind("ice flies", 0) == 0;
            breaks = breaks || l.rfind("ice breaks", 0) == 0;
        }
        EXPECT_EQ(view.ice[20], c.layersAfter) << c.name;
        EXPECT_EQ(flies, c.flies) << c.name;
        EXPECT_EQ(breaks, c.breaks) << c.name;
    }
}

TEST_F(BoardSim, AFruitOfATargetKindFliesUnlessItIsABomb) {
    b.m_vecTarget = {5, 10};
    const int fruit = v.add(40, 5);
    classic::CutFruit(b, v, fruit);
    EXPECT_TRUE(has("flies 0"));
    EXPECT_FALSE(has("apart 0"));
    // The same kind as the fruit before it, so being a bomb is the only reason for it not to fly.
    const int bomb = v.add(41, 5, 0, false, /*bomb=*/true);
    classic::CutFruit(b, v, bomb);
    EXPECT_TRUE(has("apart " + std::to_string(bomb)));
    EXPECT_EQ(b.m_cell[40].state, 0);
    EXPECT_EQ(b.m_cell[41].state, 0);
}

// A fruit hits the wooden blocks beside it only on its own row: the last cell of a row and
// the first of the next share no side.
TEST_F(BoardSim, AWoodHitStaysOnTheCutsRow) {
    struct Case {
        int cell;
        std::vector<std::string> beside;
    };
    // The lists are compared in order as well: left, above, below, right, with sides off the board
    // left out. Cell 13 gives 12, 6 and 20, and cell 14 gives 7, 21 and 15.
    const Case cases[] = {
        {13, {"beside 12", "beside 6", "beside 20"}},  // last column: nothing on cell 14
        {14, {"beside 7", "beside 21", "beside 15"}},  // first column: nothing on cell 13
        {0, {"beside 7", "beside 1"}},
        {55, {"beside 54", "beside 48"}},
    };
    for (const Case& c : cases) {
        BoardState state;
        RecordingView view{state};
        state.m_vecTarget = {20, 5};
        state.m_bHasWood = 1;
        classic::CutFruit(state, view, view.add(c.cell, 1));
        std::vector<std::string> beside;
        for (const auto& l : view.log)
            if (l.rfind("beside", 0) == 0) beside.push_back(l);
        EXPECT_EQ(beside, c.beside) << c.cell;
    }
    // No wood on the level, or a special cut: no hit at all.
    BoardState state;
    RecordingView view{state};
    state.m_vecTarget = {20, 5};
    // The wood flag is still unset for this cut. The one after it has the flag set but cuts a
    // rainbow, so each of the two conditions is tried by itself.
    classic::CutFruit(state, view, view.add(13, 1));
    state.m_bHasWood = 1;
    classic::CutFruit(state, view, view.add(20, 7));
    for (const auto& l : view.log) EXPECT_NE(l.rfind("beside", 0), 0u) << l;
}

TEST_F(BoardSim, ARunOfFiveLeavesARainbowInPlaceOfALockedFruit) {
    b.m_vecTarget = {20, 5};
    const int old = v.add(17, 3, 0, /*lock=*/true);
    classic::CreateSpecial(b, v, 4, 17);
    // The lock broke with the fruit: the fruit was cut, not left under the rainbow.
    EXPECT_FALSE(has("lock 0"));
    EXPECT_TRUE(has("apart " + std::to_string(old)));
    EXPECT_FALSE(has("left in map " + std::to_string(old)));
    EXPECT_EQ(b.m_cell[17].state, 1);
    EXPECT_EQ(b.m_cell[17].kind, 7);
    const int rainbow = v.pieceIn(17);
    // Stops the test if the old fruit still stands in the cell, since the kind read next would
    // then say nothing about a new piece.
    ASSERT_NE(rainbow, old);
    EXPECT_EQ(v.typeOf(rainbow), 7);
}

TEST_F(BoardSim, ARunMarksItsFruitOnceAndAnEmptyCellTakesNothing) {
    struct Case {
        int type;
        std::uint8_t before;
        std::uint8_t after;
    };
    // Each row is the run's type, the marks before and the marks after. The third row shows a
    // second stripe taking the other direction when its own is already there; with both present,
    // or with a thunder mark repeated, nothing more is added.
    const Case cases[] = {
        // A run across leaves a stripe down, and the other way round.
        {2, 0, classic::kMarkerDown},
        {3, 0, classic::kMarkerAcross},
        {2, classic::kMarkerDown, classic::kMarkerAcross | classic::kMarkerDown},
        {3, classic::kMarkerAcross | classic::kMarkerDown, classic::kMarkerAcross | classic::kMarkerDown},
        {5, 0, classic::kMarkerThunder},
        {5, classic::kMarkerThunder, classic::kMarkerThunder},
        {6, 0, 0},
    };
    for (const Case& c : cases) {
        BoardState state;
        RecordingView view{state};
        const int p = view.add(25, 2, c.before);
        classic::CreateSpecial(state, view, c.type, 25);
        EXPECT_EQ(view.markers(p), c.after) << c.type << " on " << int(c.before);
        EXPECT_EQ(state.m_cell[25].kind, 2);
    }
    // The line's own cell already emptied: nothing is made.
    const int p = v.add(26, 2);
    // The piece, its table entry and state 1 all stay. Kind 0 alone has to stop CreateSpecial,
    // both for a mark and for a rainbow.
    b.m_cell[26].kind = 0;
    classic::CreateSpecial(b, v, 5, 26);
    classic::CreateSpecial(b, v, 4, 26);
    EXPECT_EQ(v.markers(p), 0);
    EXPECT_TRUE(v.log.empty());
}

// A whole swap on a full board of a 3/4 checker pattern (no line anywhere) whose top row
// starts 1 1 2 1: the finger takes cell 3 onto cell 2.
class BoardSimSwap : public BoardSim {
protected:
    void SetUp() override {
        BoardSim::SetUp();
        for (int c = 0; c < classic::kCells; ++c) v.add(c, 3 + (c + c / classic::kColumns) % 2);
        // The kind is held twice, in the cell and in the piece, and both have to agree. Pieces
        // were added in cell order, so here the piece index is also the cell number.
        for (int c : {0, 1, 3}) b.m_cell[c].kind = v.pieces[static_cast<size_t>(c)].type = 1;
        b.m_cell[2].kind = v.pieces[2].type = 2;
        b.m_vecTarget = {20, 5};
        b.m_nMoves = 20;
        b.m_nBombCount[3] = 4;  // a bomb's counter goes with the bomb
    }
    // The finger picks `from`, then reaches `to`; the moving piece is half-way.
    int swap(int from, int to) {
        // Sets the first selection directly in place of a pick. The returned piece is the one
        // standing in the target cell afterwards, so it is the moved piece only if the swap was
        // accepted.
        b.m_nSelectFirst = from;
        classic::SwapWithPicked(b, v, to);
        return v.pieceIn(to);
    }
};

TEST_F(BoardSimSwap, ASwapThatMakesALineSpendsAMoveAndCutsIt) {
    const int moving = swap(3, 2);
    // Checked before the swap is decided: kinds and bomb counters have already changed places by
    // then, and the top row starts 1 1 1 2.
    EXPECT_EQ(b.m_nSelectSecond, 2);
    EXPECT_EQ(b.m_cell[2].kind, 1);
    EXPECT_EQ(b.m_nBombCount[2], 4);
    classic::DecideSwap(b, v, moving);
    // The line says 20 while 19 moves remain, so the view is told before the move is counted off.
    EXPECT_TRUE(has("move spent 20"));
    EXPECT_EQ(b.m_nMoves, 19);
    EXPECT_EQ(b.m_nCombo, 1);
    EXPECT_EQ(b.m_bSwapDone, 1);
    EXPECT_EQ(b.m_bBoardSettled, 0);
    EXPECT_EQ(b.m_nSelectFirst, -1);
    EXPECT_EQ(b.m_nSelectSecond, -1);
    EXPECT_EQ(b.m_nLastMatchKind, 1);
    for (int c : {0, 1, 2}) EXPECT_EQ(b.m_cell[c].state, 0) << c;
    EXPECT_EQ(b.m_cell[3].kind, 2);  // the other of the pair stays
    // The three cuts are worth the first three values in turn, which also shows that no fourth
    // fruit was cut.
    EXPECT_EQ(b.m_nScore, classic::CutValue(1) + classic::CutValue(2) + classic::CutValue(3));
}

TEST_F(BoardSimSwap, ARefusedSwapGoesBackWithItsKindsAndBombCounter) {
    const int moving = swap(3, 10);  // down onto a 4: no line either way
    classic::DecideSwap(b, v, moving);
    EXPECT_EQ(b.m_nMoves, 20);
    EXPECT_EQ(b.m_nCombo, 0);
    EXPECT_EQ(b.m_bSwapDone, 0);
    // The selection has to outlast the refusal, because it is cleared only when SwapBack has
    // brought the pair home.
    EXPECT_EQ(b.m_nSelectFirst, 3);  // the pair is still on its way back
    classic::SwapBack(b, v, moving);
    EXPECT_EQ(b.m_cell[3].kind, 1);
    EXPECT_EQ(b.m_cell[10].kind, 4);
    // The counter of 4 went to cell 10 with the swap and has come back; cell 10 again holds -1,
    // which means no bomb.
    EXPECT_EQ(b.m_nBombCount[3], 4);
    EXPECT_EQ(b.m_nBombCount[10], -1);
    // Both records have to agree again: the table entry of cell 3 and the piece's own cell.
    EXPECT_EQ(v.pieceIn(3), moving);
    EXPECT_EQ(v.cellOf(moving), 3);
    EXPECT_EQ(b.m_nSelectFirst, -1);
    EXPECT_EQ(b.m_nSelectSecond, -1);
}

TEST_F(BoardSimSwap, OnlyANeighbourSwaps) {
    for (int to : {3, 5, 17, 9}) {  // itself, two columns off, two rows off, a diagonal
        // Set anew for every target, so no case depends on what the attempt before it left behind.
        b.m_nSelectFirst = 3;
        classic::SwapWithPicked(b, v, to);
        EXPECT_EQ(b.m_nSelectSecond, -1) << to;
        EXPECT_EQ(b.m_cell[3].kind, 1) << to;
    }
}

TEST_F(BoardSimSwap, TwoRainbowsLightTheBoardForThreeCombos) {
    b.m_cell[3].kind = v.pieces[3].type = 7;
    b.m_cell[4].kind = v.pieces[4].type = 7;
    // The inner swap is an argument and so finishes before DecideSwap begins.
    classic::DecideSwap(b, v, swap(3, 4));
    // Here the lights get the rainbow's own kind, 7, instead of that of an ordinary fruit.
    EXPECT_TRUE(has("rainbow 7"));
    EXPECT_EQ(b.m_nCombo, 3);
    EXPECT_EQ(b.m_nMoves, 20);  // a rainbow's move is counted when its lights are cut
    EXPECT_EQ(b.m_bSwapDone, 1);
}

TEST_F(BoardSim, TheEndOfAMoveCountsBombsDownOnlyAfterASwap) {
    // A count of 1 reaches zero on the next countdown and 3 does not, so one swap shows both
    // outcomes.
    b.m_nBombCount[4] = 1;
    b.m_nBombCount[9] = 3;
    b.m_bSpecialCheck = 1;
    b.m_nCombo = 12;
    classic::EndOfMove(b, v);  // no swap: a blast's own end
    EXPECT_EQ(b.m_nBombCount[4], 1);
    EXPECT_EQ(b.m_bSpecialCheck, 0);
    EXPECT_TRUE(has("praise 12"));
    EXPECT_TRUE(has("targets after ms 1000"));
    EXPECT_FALSE(has("ground 0"));

    v.log.clear();
    b.m_bSwapDone = 1;
    b.m_bHasGround = 1;
    classic::EndOfMove(b, v);
    // The order is checked too: praise, then the ground, then the bombs by ascending cell, and the
    // target check last. The praise is again for 12, so the end of a move does not reset the
    // combo.
    EXPECT_EQ(v.log, (std::vector<std::string>{"praise 12", "ground 0", "bomb explodes 4", "bomb 9 shows 2",
                                               "targets after ms 1000"}));
    EXPECT_EQ(b.m_bSwapDone, 0);

    // Once the level is won, Blast Time ends its moves itself.
    v.log.clear();
    b.m_bSwapDone = 1;
    b.m_bLevelDone = 1;
    classic::EndOfMove(b, v);
    EXPECT_TRUE(v.log.empty());
    // Still 2 from the step before, although a swap was reported: the won level keeps the
    // countdown from running.
    EXPECT_EQ(b.m_nBombCount[9], 2);
}

TEST_F(BoardSim, ARainbowsEndCutsEveryLitFruitAndNoOther) {
    b.m_vecTarget = {20, 5};
    for (int c = 0; c < 6; ++c) v.add(c, 1 + c % 2);
    // These are piece indices. The pieces were added to cells 0 to 5 in order, so the lit ones
    // stand in the odd cells.
    for (int p : {1, 3, 5}) v.lights[static_cast<size_t>(p)] = true;
    // Raised first, so that the 0 expected at the end shows the step lowering it.
    b.m_bBoardSettled = 1;
    classic::CutLitFruit(b, v);
    for (int c = 0; c < 6; ++c) EXPECT_EQ(b.m_cell[c].state, c % 2 ? 0 : 1) << c;
    for (int p : {1, 3, 5}) EXPECT_FALSE(v.lit(p));
    EXPECT_EQ(b.m_bBoardSettled, 0);
}

TEST_F(BoardSim, TheKnifesEndLiftsTheFingerAndKeepsASwappingPairsSelection) {
    struct Case {
        bool swapping;
        int first;
    };
    for (const Case& c : {Case{false, -1}, Case{true, 10}}) {
        BoardState state;
        RecordingView view{state};
        state.m_nSelectFirst = 10;
        state.m_nSelectSecond = 11;
        state.m_bBoardSettled = 1;
        view.pairSwapping = c.swapping;
        // The 3 is just a number to recognise: it has to reach knifeGone unchanged.
        classic::KnifeLands(state, view, 3);
        EXPECT_EQ(view.log, (std::vector<std::string>{"knife gone 3", "touch lifts 0"}));
        EXPECT_EQ(state.m_nSelectFirst, c.first) << c.swapping;
        EXPECT_EQ(state.m_bBoardSettled, 0);
    }
}

// A board whose only move is the swap of cells 2 and 3 in the top row (1 1 2 1).
void OneMoveRow(RecordingView& view) {
    for (int c = 0; c < 4; ++c) view.add(c, c == 2 ? 2 : 1);
}

TEST_F(BoardSim, TheStuckCheckWaitsForAStillBoardWithoutAMove) {
    struct Case {
        const char* what;
        int settled, levelDone, specialCheck;
        bool finger, knife, move;
    };
    // Each case breaks one condition and meets the others, so dropping any single test from the
    // step makes its own case fail.
    for (const Case& c :
         {Case{"moving", 0, 0, 0, false, false, false}, Case{"won", 1, 1, 0, false, false, false},
          Case{"special check", 1, 0, 1, false, false, false},
          Case{"finger down", 1, 0, 0, true, false, false}, Case{"knife flies", 1, 0, 0, false, true, false},
          Case{"a move left", 1, 0, 0, false, false, true}}) {
        BoardState state;
        RecordingView view{state};
        state.m_bBoardSettled = c.settled;
        state.m_bLevelDone = c.levelDone;
        state.m_bSpecialCheck = c.specialCheck;
        view.fingerDown = c.finger;
        view.knifeInFlight = c.knife;
        if (c.move) OneMoveRow(view);
        view.log.clear();
        classic::ReshuffleIfStuck(state, view);
        EXPECT_TRUE(view.log.empty()) << c.what;
    }
    // Still and stuck: 1 2 1 2 has no swap that makes a line.
    for (int c = 0; c < 4; ++c) v.add(c, 1 + c % 2);
    v.log.clear();
    classic::ReshuffleIfStuck(b, v);
    // Four pieces are gathered, their return is set for two seconds later, and only then does the
    // check stop its own timer. It is started again by the reshuffle's end, which the last test
    // covers.
    EXPECT_EQ(v.log, (std::vector<std::string>{"sign shows 0", "gather 0", "gather 1", "gather 2", "gather 3",
                                               "return after ms 2000", "stuck check stops 0"}));
}

TEST_F(BoardSim, AReshuffleGathersFruitAndRainbowsAndClearsEveryBomb) {
    v.add(0, 1);
    v.add(1, 7);   // a rainbow goes too
    v.add(2, 9);   // a key stays
    v.add(3, -2);  // so does wood
    v.add(4, 11);  // and a kind the reshuffle does not know
    b.m_nBombCount[0] = 4;
    // The key is not gathered, yet its counter is still cleared: the clearing goes by occupied
    // cells, not by what leaves the board.
    b.m_nBombCount[2] = 2;
    b.m_nBombCount[20] = 5;  // an empty cell keeps whatever it holds
    b.m_cell[20].state = 0;
    classic::GatherForReshuffle(b, v);
    EXPECT_EQ(v.log,
              (std::vector<std::string>{"sign shows 0", "gather 0", "gather 1", "return after ms 2000"}));
    EXPECT_EQ(b.m_nBombCount[0], -1);
    EXPECT_EQ(b.m_nBombCount[2], -1);
    EXPECT_EQ(b.m_nBombCount[20], 5);
}

TEST_F(BoardSim, AGatheredFruitComesBackAsAFreshOneOrLeavesItsCellToGravity) {
    struct Case {
        const char* what;
        std::array<int, 6> kinds;
        bool made;
        int state, kind;
    };
    // Each case gives the level's kinds, whether a piece can be made, and the expected state and
    // kind of the cell. Both failures leave the cell empty at 0 and 0, for different reasons.
    for (const Case& c :
         {Case{"fresh", {3, 5, 0, 0, 0, 0}, true, 1, 5}, Case{"no kinds", {0, 0, 0, 0, 0, 0}, true, 0, 0},
          Case{"no picture", {3, 5, 0, 0, 0, 0}, false, 0, 0}}) {
        BoardState state;
        RecordingView view{state};
        view.kinds = c.kinds;
        view.canMakeFruit = c.made;
        // One scripted draw is enough for every case; a second one would throw.
        view.draws = {5};
        const int p = view.add(12, 2);
        classic::FreshFruitFor(state, view, p);
        EXPECT_FALSE(view.inMap(p)) << c.what;
        EXPECT_TRUE(view.pieces[static_cast<size_t>(p)].gone) << c.what;
        EXPECT_EQ(state.m_cell[12].state, c.state) << c.what;
        EXPECT_EQ(state.m_cell[12].kind, c.kind) << c.what;
        // With no picture the draw has already been used when making the piece fails, so the count
        // is 1 there as well.
        EXPECT_EQ(view.drawn, c.kinds[0] ? 1u : 0u) << c.what;  // no draw for a level without kinds
        const int fresh = view.recordOf(12);
        if (c.state == 1) {
            ASSERT_NE(fresh, p) << c.what;
            EXPECT_EQ(view.typeOf(fresh), 5) << c.what;
        } else {
            // The refusing freshPiece does not touch the table, so this -1 shows that the step
            // cleared the old entry itself.
            EXPECT_EQ(fresh, -1) << c.what;
        }
    }
}

TEST_F(BoardSim, TheReshufflesEndSendsPiecesHomeThenChecksLinesAndLooksOutAgain) {
    v.add(0, 1);
    v.add(1, 9);
    v.add(2, 11);
    v.add(3, -2);
    classic::SendReshuffledHome(b, v);
    // The lines read "home piece to cell". The key and the wood are sent home although a reshuffle
    // does not gather them, while kind 11 in cell 2 is passed over. Lines are looked for after
    // half a second, well before the stuck check returns at three.
    EXPECT_EQ(v.log, (std::vector<std::string>{"sign goes 0", "home 0 to 0", "home 1 to 1", "home 3 to 3",
                                               "lines after ms 500", "stuck check after ms 3000"}));
}

}  // namespace
