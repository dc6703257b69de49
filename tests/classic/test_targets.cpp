// Level targets on the real board: where the icons stand, the score level, counts that
// drop only when a collected piece arrives, keys that decide the last move after their
// flight, portal columns that keep producing keys, and the win or loss test.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "classic/test_targets_support.h"
#include "engine/ui/LabelBMFont.h"

namespace zmtest {
namespace {

class Targets : public PlayBoard {};

TEST_F(Targets, IconsStandCentredOnThePanelHiddenUntilThePopupHasFlown) {
    struct Case {
        const char* targets;
        std::vector<float> xs;
    };
    const Case cases[] = {
        {"1,5", {240.f}},
        {"1,5,2,6", {210.f, 280.f}},
        {"1,5,2,6,20,7", {180.f, 250.f, 320.f}},
        {"1,5,2,6,3,7,4,8", {150.f, 220.f, 290.f, 360.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targets);
        TestLevel level{Rows(PlainBoard())};
        GamePlayingLayer* b = openLevel(level.set("NumOfTarget", c.targets));
        ASSERT_NE(b, nullptr);
        const LevelData d = GlobalStatic::instance()->GetCurrentLevelData();
        ASSERT_EQ(d.nTargetCount, static_cast<int>(c.xs.size()));
        EXPECT_EQ(d.bScoreTarget, 0);
        for (size_t i = 0; i < c.xs.size(); ++i) {
            engine::Node* icon = b->getChildByTag(300 + static_cast<int>(i));
            ASSERT_NE(icon, nullptr) << i;
            EXPECT_FLOAT_EQ(icon->getPositionX(), c.xs[i]);
            EXPECT_NEAR(icon->getPositionY(), 800.f * 6.f / 7.f + 24.f, 1e-3f);
            EXPECT_EQ(icon->getLocalZOrder(), -2);
            EXPECT_EQ(icon->getScale(), 0.f);
            EXPECT_EQ(d.nTargetPos[i][0], static_cast<int>(c.xs[i]));
            EXPECT_EQ(d.nTargetPos[i][1], 709);
            EXPECT_EQ(d.nTargetNum[i], 5 + static_cast<int>(i));
            EXPECT_EQ(b->m_nTargetLeft[i], 5 + static_cast<int>(i));
        }
        // The target popup flies its icons in, then the board's own pulse up.
        advance(3.3);
        engine::Node* first = b->getChildByTag(300);
        EXPECT_GT(first->getScale(), 0.7f);
        advance(0.5);
        EXPECT_FLOAT_EQ(first->getScale(), 0.8f);
        const int labels = std::min<int>(3, static_cast<int>(c.xs.size()));
        for (int i = 0; i < labels; ++i) {
            ASSERT_NE(hud()->m_pTargetLabel[i], nullptr);
            EXPECT_FLOAT_EQ(hud()->m_pTargetLabel[i]->getScale(), 0.8f) << "label " << i;
        }
    }
}

TEST_F(Targets, AScoreAbove100IsAScoreLevelWithoutIcons) {
    TestLevel level{Rows(PlainBoard())};
    GamePlayingLayer* b = openLevel(level.set("NumOfTarget", "2500"));
    ASSERT_NE(b, nullptr);
    const LevelData d = GlobalStatic::instance()->GetCurrentLevelData();
    EXPECT_EQ(d.bScoreTarget, 1);
    EXPECT_EQ(d.nTargetCount, 1);
    EXPECT_EQ(d.nTargetNum[0], 2500);
    EXPECT_EQ(b->m_nTargetLeft[0], 2500);
    EXPECT_EQ(d.nTargetPos[0][0], 240);
    EXPECT_EQ(b->getChildByTag(300), nullptr);
    ASSERT_NE(hud()->m_pTargetLabel[0], nullptr);
    EXPECT_EQ(hud()->m_pTargetLabel[0]->getFntFile(), "Game_Font_StepNum.fnt");
    EXPECT_EQ(hud()->m_pTargetLabel[0]->getString(), "2500");

    // Reached: won; the moves left do not matter.
    advance(4.1);
    b->m_nScore = 2490;
    b->CheckTargetOver(0.f);
    EXPECT_EQ(b->m_bGameOver, 0);
    b->m_nScore = 2500;
    b->CheckTargetOver(0.f);
    EXPECT_EQ(b->m_bLevelDone, 1);
    EXPECT_EQ(b->m_bGameOver, 1);
    EXPECT_FALSE(b->isTouchEnabled());
}

TEST_F(Targets, ASingleNumberOf100OrLessIsRefused) {
    // No score target and no pair: nothing to collect, so any first move would win it.
    TestLevel level{Rows(PlainBoard())};
    GamePlayingLayer* b = openLevel(level.set("NumOfTarget", "100"));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->IsLevelRefused());
    EXPECT_TRUE(logContains("key 'NumOfTarget': a single number is a score target from 101"))
        << "the level file is told about";
}

TEST_F(Targets, AFifthTargetIsRefusedWithALineAndTheFourArePlayed) {
    TestLevel level{Rows(PlainBoard())};
    GamePlayingLayer* b = openLevel(level.set("NumOfTarget", "1,5,2,5,3,5,4,5,5,5"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->TargetCount(), 4);
    EXPECT_EQ(GlobalStatic::instance()->GetCurrentLevelData().nTargetCount, 4);
    EXPECT_EQ(b->getChildByTag(304), nullptr);
    EXPECT_EQ(b->m_nTargetLeft[4], 0);
    EXPECT_TRUE(logContains("lists 5 targets, only the first 4 are played"));
}

TEST_F(Targets, OutOfMovesWithATargetLeftLosesAndThreeMovesLeftWarns) {
    TestLevel level{Rows(PlainBoard())};
    GamePlayingLayer* b = playLevel(level.set("NumOfTarget", "1,5"));
    ASSERT_NE(b, nullptr);
    b->m_nMoves = 3;
    b->CheckTargetOver(0.f);
    EXPECT_EQ(b->m_bGameOver, 0);
    EXPECT_TRUE(logContains("three moves left"));
    b->m_nMoves = 0;
    b->CheckTargetOver(0.f);
    EXPECT_EQ(b->m_bGameOver, 1);
    EXPECT_EQ(b->m_bLevelDone, 0);
    EXPECT_FALSE(b->isTouchEnabled());
    EXPECT_TRUE(logContains("lost: out of moves"));
    // Decided for good: a count reaching 0 later changes nothing.
    b->m_nTargetLeft[0] = 0;
    b->CheckTargetOver(0.f);
    EXPECT_EQ(b->m_bLevelDone, 0);
}

TEST_F(Targets, CountsDropOnlyWhenTheFlightArrives) {
    TestLevel level{Rows(LineOfOnes())};
    GamePlayingLayer* b = playLevel(level.set("NumOfTarget", "1,5"));
    ASSERT_NE(b, nullptr);
    engine::RefPtr<engine::Node> flyer(cellSprite(49));
    dragCells(52, 51, 0.1);
    ASSERT_GE(until([&] { return b->m_cell[49].state == 0; }, 1.0), 0.0) << "the line was not cut";
    // The cut fruit fly to the icon; the cell no longer knows them.
    EXPECT_EQ(flyer->getParent(), b);
    EXPECT_EQ(flyer->getTag(), -1);
    EXPECT_EQ(flyer->getOpacity(), 200);
    EXPECT_EQ(b->m_nTargetLeft[0], 5);
    advance(0.75);
    EXPECT_EQ(b->m_nTargetLeft[0], 5) << "counted before arriving";
    EXPECT_EQ(hud()->m_pTargetLabel[0]->getString(), "5");
    advance(0.1);
    EXPECT_EQ(b->m_nTargetLeft[0], 2) << "three arrivals, three counts";
    EXPECT_EQ(hud()->m_pTargetLabel[0]->getString(), "2");
    EXPECT_EQ(flyer->getParent(), nullptr) << "an arrived fruit leaves the board";
}

TEST_F(Targets, ArrivalsBeyondZeroAreDroppedAndTheLastOneWins) {
    TestLevel level{Rows(LineOfOnes())};
    GamePlayingLayer* b = playLevel(level.set("NumOfTarget", "1,2").set("Moves", "5"));
    ASSERT_NE(b, nullptr);
    dragCells(52, 51, 0.1);
    advance(1.0);
    EXPECT_EQ(b->m_nTargetLeft[0], 0) << "never below 0";
    EXPECT_EQ(hud()->m_pTargetLabel[0]->getScale(), 0.f);
    // The end-of-move check 1.4 s after the finger left decides the win.
    ASSERT_GE(until([&] { return b->m_bLevelDone == 1; }, 2.0), 0.0);
    EXPECT_EQ(b->m_bGameOver, 1);
    EXPECT_FALSE(b->isTouchEnabled());
    EXPECT_EQ(GlobalStatic::instance()->GetChance(), 2) << "a win is stored as the outcome";
}

// Row 7 as above, a key in cell 44 over the portal in cell 51.
TestLevel KeyOverPortal(const char* targets, const char* moves) {
    auto cells = LineOfOnes();
    cells[44] = "99";
    cells[51] = "5/2";
    TestLevel level{Rows(cells)};
    level.set("NumOfTarget", targets).set("Moves", moves);
    return level;
}

TEST_F(Targets, AKeyArrivingAfterTheLastMoveDecidesItFourTenthsAfterArriving) {
    GamePlayingLayer* b = playLevel(KeyOverPortal("15,1", "1"));
    ASSERT_NE(b, nullptr);
    engine::Node* key = cellSprite(44);
    ASSERT_EQ(kind(44), 9);
    dragCells(52, 51, 0.1);
    ASSERT_GE(until([&] { return b->m_bKeyFlying == 1; }, 1.0), 0.0) << "the key never reached the portal";
    EXPECT_EQ(b->m_nMoves, 0);
    EXPECT_EQ(b->m_mapFruit.find(key), b->m_mapFruit.end());
    EXPECT_EQ(key->getTag(), -1);
    // The check 1.0 s after the move finds the key in the air and leaves the level open.
    const double arrival = until([&] { return b->m_nTargetLeft[0] == 0; }, 3.0);
    ASSERT_GE(arrival, 1.6) << "the key flies 0.5 s + 1.7 s";
    EXPECT_EQ(b->m_bGameOver, 0) << "lost while the key was flying";
    EXPECT_EQ(b->m_bKeyFlying, 0);
    advance(0.35);
    EXPECT_EQ(b->m_bGameOver, 0);
    advance(0.1);
    EXPECT_EQ(b->m_bLevelDone, 1) << "won by the check 0.4 s after the arrival";
    EXPECT_FALSE(logContains("lost"));
}

TEST_F(Targets, AFruitArrivingWhileAKeyFliesDoesNotLetTheTestCallALoss) {
    auto cells = LineOfOnes();
    cells[6] = "99/2";  // a key standing on a portal
    TestLevel level{Rows(cells)};
    GamePlayingLayer* b = playLevel(level.set("NumOfTarget", "15,1,1,3").set("Moves", "1"));
    ASSERT_NE(b, nullptr);
    b->TheKeyIsDown(6);
    ASSERT_EQ(b->m_bKeyFlying, 1);
    dragCells(52, 51, 0.1);  // the last move cuts the three 1s of the second target
    ASSERT_GE(until([&] { return b->m_nTargetLeft[1] == 0; }, 1.5), 0.0);
    EXPECT_EQ(b->m_nTargetLeft[0], 1) << "the key is still on its way";
    EXPECT_EQ(b->m_bKeyFlying, 1);
    ASSERT_GE(until([&] { return b->m_nTargetLeft[0] == 0; }, 2.0), 0.0);
    EXPECT_EQ(b->m_bGameOver, 0) << "a loss was called while the key flew";
    ASSERT_GE(until([&] { return b->m_bGameOver == 1; }, 0.5), 0.0);
    EXPECT_EQ(b->m_bLevelDone, 1);
}

TEST_F(Targets, APortalColumnKeepsProducingKeys) {
    GamePlayingLayer* b = playLevel(KeyOverPortal("15,2", "9"));
    ASSERT_NE(b, nullptr);
    dragCells(52, 51, 0.1);
    ASSERT_GE(until([&] { return b->m_nTargetLeft[0] == 1; }, 4.0), 0.0);
    // The only portal is in column 2, which already received its key.
    EXPECT_EQ(b->m_nKeyColumn, 2);
    EXPECT_EQ(b->ChooseTheKeyTag(), 2);
    advance(1.0);
    // The next new fruit of column 2 is a key.
    empty(2);
    b->m_bBoardSettled = 0;
    ASSERT_GE(until([&] { return b->m_cell[2].state == 1; }, 1.0), 0.0);
    EXPECT_EQ(kind(2), 9);
    EXPECT_EQ(picture(cellSprite(2)), "Game_Key_Gold.png");
    EXPECT_EQ(b->m_nKeyColumn, -1);
}

TEST_F(Targets, ChooseTheKeyTagDrawsAmongTheLowestTenPortals) {
    auto cells = PlainBoard();
    for (int c : {21, 23, 30, 34, 40, 41, 47, 49, 50, 53, 55, 14}) cells[c] += "/2";
    TestLevel level{Rows(cells)};
    GamePlayingLayer* b = openLevel(level.set("NumOfTarget", "15,1"));
    ASSERT_NE(b, nullptr);
    // Candidates from 55 down: 55 53 50 49 47 41 40 34 30 23 (21 is the eleventh, 14 too high).
    const int expected[] = {6, 4, 1, 0, 5, 6, 5, 6, 2, 2};
    for (int r = 0; r < 10; ++r) {
        engine::setRandomSource([r] { return static_cast<long>(r + 10 * 7); });
        EXPECT_EQ(b->ChooseTheKeyTag(), expected[r]) << "draw " << r;
    }
    engine::setRandomSource({});
}

}  // namespace
}  // namespace zmtest

namespace zmtest {
namespace {

// The last move lines up three 1s in column 0 (swap 35 and 36). Column 0 falls and its 2
// lands beside the 2s of row 7: a line of 2s. Row 6's 2s fall after it and make a second
// line of 2s, whose fruit are still flying to the icon when the end-of-move test runs.
TestLevel CascadeOnTheLastMove(const char* moves) {
    auto cells = PlainBoard();
    for (auto [c, v] : {std::pair{21, "2"},
                        {28, "2"},
                        {35, "3"},
                        {42, "1"},
                        {49, "1"},
                        {36, "1"},
                        {43, "2"},
                        {44, "2"},
                        {50, "2"},
                        {51, "2"}})
        cells[c] = v;
    TestLevel level{Rows(cells)};
    level.set("NumOfTarget", "2,6").set("Moves", moves);
    return level;
}

TEST_F(Targets, ALastMoveWhoseCascadeCollectsTheLastFruitWins) {
    GamePlayingLayer* b = playLevel(CascadeOnTheLastMove("1"));
    ASSERT_NE(b, nullptr);
    dragCells(36, 35, 0.1);
    ASSERT_GE(until([&] { return b->m_nMoves == 0; }, 1.0), 0.0) << "the move was not accepted";
    // The end-of-move test comes while the second line's fruit fly; it must not call a loss.
    ASSERT_GE(until([&] { return b->m_nTargetLeft[0] == 0 || b->m_bGameOver == 1; }, 4.0), 0.0);
    EXPECT_EQ(b->m_nTargetLeft[0], 0) << "decided before the last fruit arrived";
    ASSERT_GE(until([&] { return b->m_bGameOver == 1; }, 1.0), 0.0);
    EXPECT_EQ(b->m_bLevelDone, 1) << "won by the test after the last arrival";
    EXPECT_FALSE(logContains("lost: out of moves"));
}

}  // namespace
}  // namespace zmtest

namespace zmtest {
namespace {

// With no move left and a count above 0, the test waits while something may still count:
// a piece flying to its icon (decided 0.4 s after it lands), or a board not at rest (a
// fruit still falling may line up and cut).
TEST_F(Targets, OutOfMovesWaitsForFlightsAndForTheBoardToComeToRest) {
    struct Case {
        const char* name;
        std::function<void(GamePlayingLayer*)> start;
        std::function<bool(GamePlayingLayer*)> over;  // what was waited for has ended
    };
    const Case cases[] = {
        {"a fruit flying to its icon",
         [](GamePlayingLayer* b) {
             // The fruit of cell 10 (kind 5) flies to the icon of target 0 without counting for it.
             engine::Node* s = b->getChildByTag(10);
             b->FruitFlyToTarget(s, 0);
             s->setTag(-1);
         },
         [](GamePlayingLayer* b) { return b->m_setTargetFlights.empty(); }},
        {"a fruit still falling",
         [](GamePlayingLayer* b) {
             engine::Node* s = b->getChildByTag(3);
             b->DropFruitDown(s, 3, 0, 0);
         },
         [](GamePlayingLayer* b) { return b->getChildByTag(3)->getActionByTag(10) == nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestLevel level{Rows(PlainBoard())};
        GamePlayingLayer* b = playLevel(level.set("NumOfTarget", "1,5"));
        ASSERT_NE(b, nullptr);
        b->m_nMoves = 0;
        c.start(b);
        b->CheckTargetOver(0.f);
        int frame = 0;
        for (; !c.over(b) && frame < 120; ++frame) {
            ASSERT_EQ(b->m_bGameOver, 0) << "decided while a count could still change, frame " << frame;
            frames(1);
        }
        ASSERT_LT(frame, 120);
        const double decided = until([&] { return b->m_bGameOver == 1; }, 1.0);
        ASSERT_GE(decided, 0.0) << "never decided";
        EXPECT_LE(decided, 0.45) << "decided long after it could be";
        EXPECT_EQ(b->m_bLevelDone, 0);
        EXPECT_TRUE(logContains("lost: out of moves"));
    }
}

// A quick swipe ends before the swap is decided, with a move still on the counter: the
// last move must not leave the board open for one more.
TEST_F(Targets, NoSwapStartsWithNoMoveLeft) {
    TestLevel level{Rows(LineOfOnes())};
    GamePlayingLayer* b = playLevel(level.set("NumOfTarget", "3,20").set("Moves", "1"));
    ASSERT_NE(b, nullptr);
    dragCells(52, 51, 0.05);
    ASSERT_GE(until([&] { return b->m_nMoves == 0; }, 1.0), 0.0);
    ASSERT_GE(until([&] { return b->m_bBoardSettled == 1 && b->BoardAtRest(); }, 3.0), 0.0);
    // Any neighbour pair: whatever it would make, it is not swapped.
    dragCells(0, 1, 0.2);
    EXPECT_EQ(b->m_nSelectSecond, -1) << "a swap started after the last move";
    EXPECT_FALSE(b->IsSwapping(b->getChildByTag(0)) || b->IsSwapping(b->getChildByTag(1)));
    advance(0.5);
    EXPECT_EQ(b->m_nMoves, 0);
}

}  // namespace
}  // namespace zmtest
