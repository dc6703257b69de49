// Lines and the cut of a fruit: the match codes, what a longer run keeps, locks, bombs,
// keys, the score ladder, double ice and the knife.
#include <gtest/gtest.h>

#include "classic/BoardFixture.h"
#include "engine/action/Action.h"
#include "game/classic/ClassicBoardSim.h"

namespace zmtest {
namespace {

class Lines : public BoardFixture {};

TEST_F(Lines, MatchCodes) {
    // On the board without lines, give kind 6 (which it lacks) to a shape through cell 24
    // (row 3, column 3) and ask for the code there.
    struct Case {
        const char* shape;
        std::vector<int> cells;
        int code;
    };
    const std::vector<Case> cases = {
        {"two", {24, 25}, 0},
        {"three across", {23, 24, 25}, 1},
        {"three down", {17, 24, 31}, 1},
        {"four across", {22, 23, 24, 25}, 2},
        {"four down", {10, 17, 24, 31}, 3},
        {"six across", {21, 22, 23, 24, 25, 26}, 4},
        {"five down", {3, 10, 17, 24, 31}, 4},
        {"L", {24, 25, 26, 31, 38}, 5},
        {"T", {23, 24, 25, 31, 38}, 5},
        {"three across and two down", {23, 24, 25, 31}, 2 - 1},
    };
    GamePlayingLayer* b = open(kNoMove);
    ASSERT_NE(b, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        int saved[56];
        for (int i = 0; i < 56; ++i) saved[i] = b->m_cell[i].kind;
        for (int i : c.cells) b->m_cell[i].kind = 6;
        b->initComibCut();
        EXPECT_EQ(b->CheckTheLine(24, 1), c.code);
        for (int i = 0; i < 56; ++i) b->m_cell[i].kind = saved[i];
    }
}

TEST_F(Lines, ALongerRunKeepsTheSwappedFruit) {
    struct Case {
        std::vector<int> cells;
        int code;
        bool keeps;
    };
    for (const auto& c : std::vector<Case>{{{23, 24, 25}, 1, false},
                                           {{22, 23, 24, 25}, 2, true},
                                           {{10, 17, 24, 31}, 3, true},
                                           {{24, 25, 26, 31, 38}, 5, true}}) {
        SCOPED_TRACE(c.code);
        GamePlayingLayer* b = open(kNoMove);
        ASSERT_NE(b, nullptr);
        for (int i : c.cells) b->m_cell[i].kind = 6;
        ASSERT_EQ(b->CheckTheLine(24, 1), c.code);
        b->LineFruitBow(c.code, 24, 1);
        for (int i : c.cells) {
            if (i == 24 && c.keeps) {
                EXPECT_EQ(b->m_cell[i].state, 1);
                EXPECT_NE(cellSprite(i), nullptr);
            } else {
                EXPECT_EQ(b->m_cell[i].state, 0) << i;
            }
        }
        for (int v : b->m_nLineH1) EXPECT_EQ(v, -1);
        for (int v : b->m_nLineV1) EXPECT_EQ(v, -1);
        expectConsistent();
    }
}

TEST_F(Lines, ALockedFruitKeepsItsPlaceAndLosesItsLock) {
    GamePlayingLayer* b = play(kAllLocked);
    ASSERT_NE(b, nullptr);
    std::vector<engine::Node*> run = {cellSprite(50), cellSprite(51), cellSprite(53)};
    for (auto* s : run) ASSERT_NE(s->getChildByTag(300), nullptr);
    dragCells(52, 53);
    advance(1.0);
    EXPECT_EQ(b->m_nMoves, 19);  // the line was made
    for (int cell : {50, 51, 52}) {
        SCOPED_TRACE(cell);
        EXPECT_EQ(b->m_cell[cell].state, 1);
        ASSERT_NE(cellSprite(cell), nullptr);
        EXPECT_EQ(cellSprite(cell)->getChildByTag(300), nullptr);
        EXPECT_EQ(kind(cell), 4);
    }
    EXPECT_EQ(count(effects(), "Music/Lock.mp3"), 3);
    EXPECT_EQ(b->m_nScore, 0);
    expectConsistent();
}

TEST_F(Lines, ACutBombShowsItsBlastAndNeverFlies) {
    GamePlayingLayer* b = play(kAllBombs);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(cellSprite(50)->getChildByTag(200), nullptr);
    EXPECT_GE(b->m_nBombCount[50], 15);
    EXPECT_LE(b->m_nBombCount[50], 20);
    std::vector<engine::RefPtr<engine::Node>> bombs = {cellSprite(50), cellSprite(51), cellSprite(53)};
    dragCells(52, 53);
    advance(0.3);
    // Three kind-4 bombs cut: the target of kind 4 counts none of them and they leave the
    // board at once instead of flying.
    EXPECT_EQ(childrenShowing("4.png"), 3);
    EXPECT_EQ(b->m_nTargetLeft[0], 10);
    for (auto& s : bombs) EXPECT_EQ(s->getParent(), nullptr);
}

TEST_F(Lines, AFruitOfATargetKindFlies) {
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    b->m_vecTarget = {4, 10};
    b->m_nTargetLeft[0] = 10;
    dragCells(52, 53);
    advance(0.3);
    EXPECT_EQ(childrenShowing("4.png"), 0);
    // Counted when they arrive at the icon, 0.8 s after the cut.
    EXPECT_EQ(b->m_nTargetLeft[0], 10);
    advance(0.8);
    EXPECT_EQ(b->m_nTargetLeft[0], 7);
}

TEST_F(Lines, AKeyGivesNoScoreAndNoHalves) {
    GamePlayingLayer* b = open(kEveryCode);
    ASSERT_NE(b, nullptr);
    auto halves = [&] {
        int n = 0;
        for (auto* c : b->getChildren()) {
            std::string p = picture(c);
            n += p.find("_Left.png") != std::string::npos || p.find("_Right.png") != std::string::npos;
        }
        return n;
    };
    b->FruitCutedBow(cellSprite(4));  // the key
    EXPECT_EQ(b->m_nScore, 0);
    EXPECT_EQ(halves(), 0);
    EXPECT_EQ(b->m_cell[4].state, 0);
    EXPECT_EQ(childrenShowing("Game_ScoreAdd-10.png"), 0);
    b->FruitCutedBow(cellSprite(9));  // a kind-2 fruit
    EXPECT_EQ(b->m_nScore, 10);
    EXPECT_EQ(halves(), 2);
    EXPECT_EQ(childrenShowing("Game_ScoreAdd-10.png"), 1);
}

TEST_F(Lines, TheScoreLadderOfCutsWithoutALineCheck) {
    GamePlayingLayer* b = open(kNoMove);
    ASSERT_NE(b, nullptr);
    std::vector<int> gains;
    for (int cell = 0; cell < 30; ++cell) {
        int before = b->m_nScore;
        b->FruitCutedBow(cellSprite(cell));
        gains.push_back(b->m_nScore - before);
    }
    // n-th cut: 10 for 1..4, 20 for 5..9, ..., 60 from the 25th on.
    EXPECT_EQ(gains[3], 10);
    EXPECT_EQ(gains[4], 20);
    EXPECT_EQ(gains[8], 20);
    EXPECT_EQ(gains[9], 30);
    EXPECT_EQ(gains[23], 50);
    EXPECT_EQ(gains[24], 60);
    EXPECT_EQ(gains[29], 60);
    EXPECT_EQ(childrenShowing("Game_ScoreAdd-60.png"), 6);
    // A line check starts the ladder again.
    b->CheckTheLine(40, 1);
    int before = b->m_nScore;
    b->FruitCutedBow(cellSprite(40));
    EXPECT_EQ(b->m_nScore - before, 10);
}

TEST_F(Lines, DoubleIceNeedsTwoCuts) {
    // Ice breaking in place, ice flying to a first or a second ice target.
    for (int level : {kIceNoTarget, kEveryObstacle, kIceSecondTarget}) {
        SCOPED_TRACE(level);
        GamePlayingLayer* b = play(level);
        ASSERT_NE(b, nullptr);
        stopTimers();
        m_audio->clearRecords();
        ASSERT_NE(b->getChildByTag(801), nullptr);
        ASSERT_NE(b->getChildByTag(801)->getChildByTag(22), nullptr);
        b->FruitCutedBow(cellSprite(1));
        ASSERT_NE(b->getChildByTag(801), nullptr) << "the single ice stays";
        EXPECT_EQ(b->getChildByTag(801)->getChildByTag(22), nullptr) << "the double layer goes first";
        // Refill the cell, then cut again.
        b->m_bBoardSettled = 0;
        for (int i = 0; i < 20 && b->m_cell[1].state != 1; ++i) b->Check_Blank_Data(0.07f);
        ASSERT_NE(b->m_cell[1].sprite, nullptr);
        advance(0.5);
        b->FruitCutedBow(b->m_cell[1].sprite);
        EXPECT_EQ(b->getChildByTag(801), nullptr);
        EXPECT_EQ(count(effects(), "Music/IceBreak.mp3"), 2);
    }
}

TEST_F(Lines, NoGravityWhileTheKnifeFlies) {
    GamePlayingLayer* b = play(kNoMove);
    ASSERT_NE(b, nullptr);
    // Make the fruit in cell 24 a thunder fruit and cut it.
    auto* thunder = engine::Node::create();
    cellSprite(24)->addChild(thunder, 1, 2);
    b->m_bBoardSettled = 0;
    b->FruitCutedBow(cellSprite(24));
    ASSERT_NE(b->m_pKnife, nullptr);
    EXPECT_EQ(picture(b->m_pKnife), "FireKnife.png");
    // What the player sees is what the hit test reaches: frame by frame, the sprite's scale is
    // the growth law's at the time the knife's flight has summed.
    for (int frame = 0; frame < 45; ++frame) {
        const auto* flight =
            static_cast<const engine::ActionInterval*>(b->m_pKnife->getActionByTag(ClassicTag::kKnifeFlight));
        ASSERT_NE(flight, nullptr) << "frame " << frame;
        EXPECT_EQ(b->m_pKnife->getScale(), classic::KnifeScale(flight->getElapsed())) << "frame " << frame;
        frames(1);
    }
    frames(3);  // 0.8 s in all: the knife turns for 0.7 s and waits 0.2 s
    ASSERT_NE(b->m_pKnife, nullptr);
    EXPECT_EQ(b->m_cell[24].state, 0) << "nothing falls while the knife is out";
    int emptied = 0;
    for (int i = 0; i < 56; ++i) emptied += b->m_cell[i].state == 0;
    EXPECT_GT(emptied, 1) << "the knife cut what it passed over";
    advance(0.2);
    EXPECT_EQ(b->m_pKnife, nullptr);
    EXPECT_EQ(b->m_ptTouch, engine::Vec2(0.f, 0.f));
    EXPECT_TRUE(settle());
    expectConsistent();
}

}  // namespace
}  // namespace zmtest
