// Tutorial steps on the real board: which step shows when, the finger's trace, and the
// level that cannot end while steps wait for a score.
#include <gtest/gtest.h>

#include <cmath>

#include "classic/test_level_end_support.h"

namespace zmtest {
namespace {

class Tutorial : public LevelEndFixture {
protected:
    enum { kOnlyTips2 = 0, kThreeCells = 1, kTwoSteps = 2, kThreeSteps = 3 };
    GamePlayingLayer* start(int level) {
        GamePlayingLayer* b = open(level, "end_levels.plist");
        if (b) advance(4.1);
        return b;
    }
    engine::Vec2 cellAt(int cell) const {
        return {static_cast<float>(m_board->m_cell[cell].x), static_cast<float>(m_board->m_cell[cell].y)};
    }
};

TEST_F(Tutorial, OnlyTips2CountsOneStepShownAtStartWithoutAFinger) {
    GamePlayingLayer* b = start(kOnlyTips2);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_nTipsCount, 1);
    ASSERT_NE(b->m_pTeachTip, nullptr);
    EXPECT_EQ(picture(b->m_pTeachTip), "Tutorial_Black_1_1.png");
    advance(0.3);  // it fades in over 0.3 s from the start of play
    EXPECT_EQ(b->m_pTeachTip->getOpacity(), 255);
    EXPECT_EQ(b->m_pTeachTip->getPosition(), (engine::Vec2{240.f, 400.f}));
    EXPECT_EQ(b->m_pTeachFinger, nullptr);
    EXPECT_EQ(b->m_nTipsLeft, 0);
    // Its "Tips2" list is never used: a scoring move shows nothing more.
    b->m_nScore = 40;
    b->CheckTargetOver(0.f);
    EXPECT_EQ(childrenShowing("Tutorial_Black_1_2.png"), 0);
    EXPECT_EQ(b->m_pTeachFinger, nullptr);
}

TEST_F(Tutorial, AThreeCellStepTracesIn1Point2SecondsAndRestsFor1Point6) {
    GamePlayingLayer* b = start(kThreeCells);
    ASSERT_NE(b, nullptr);
    engine::Node* finger = b->m_pTeachFinger;
    ASSERT_NE(finger, nullptr);
    EXPECT_EQ(picture(finger), "PD_Tutorial_Finger.png");
    EXPECT_EQ(finger->getAnchorPoint(), (engine::Vec2{0.3f, 0.9f}));
    // Frame by frame: when the finger appears and when it vanishes, and where.
    struct Change {
        double at;
        bool visible;
        engine::Vec2 where;
    };
    std::vector<Change> changes;
    bool visible = finger->getScale() > 0.5f;
    for (int i = 1; i <= 60 * 9; ++i) {
        frames(1);
        const bool now = finger->getScale() > 0.5f;
        if (now != visible) changes.push_back({i / 60.0, now, finger->getPosition()});
        visible = now;
    }
    ASSERT_GE(changes.size(), 4u);
    // Each pass: 0.01 s to appear, 1.2 s along the three cells, 0.01 s to go, 1.6 s away.
    std::vector<engine::Vec2> whereHidden;
    for (size_t k = 1; k < changes.size(); ++k) {
        const double length = changes[k].at - changes[k - 1].at;
        if (changes[k].visible) {
            EXPECT_NEAR(length, 1.6 + 0.01, 2.0 / 60.0) << k;
        } else {
            EXPECT_NEAR(length, 1.2 + 0.01, 2.0 / 60.0) << k;
            whereHidden.push_back(changes[k].where);
        }
    }
    ASSERT_FALSE(whereHidden.empty());
    for (const auto& p : whereHidden) {
        EXPECT_NEAR(p.x, cellAt(24).x, 0.5f);
        EXPECT_NEAR(p.y, cellAt(24).y, 0.5f);
    }
    // The end of a touch takes the step away.
    tap(240.f, 100.f);
    EXPECT_EQ(b->m_pTeachFinger, nullptr);
    EXPECT_EQ(b->m_pTeachTip, nullptr);
    EXPECT_EQ(childrenShowing("PD_Tutorial_Finger.png"), 0);
    EXPECT_EQ(childrenShowing("Tutorial_Black_2_1.png"), 0);
}

TEST_F(Tutorial, ALevelWithStepsLeftAndNoScoreCannotEnd) {
    GamePlayingLayer* b = start(kTwoSteps);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_nTipsLeft, 1);
    b->m_nMoves = 0;
    b->m_nScore = 0;
    b->CheckTargetOver(0.f);
    advance(3.0);
    EXPECT_EQ(b->m_bGameOver, 0);
    EXPECT_EQ(childrenShowing("Game_OutOfMove.png"), 0);
    EXPECT_EQ(result(), nullptr);
    // With a score the second step shows (its list starts below 0: no finger) and the
    // check goes on to the loss.
    b->m_nScore = 30;
    b->CheckTargetOver(0.f);
    EXPECT_EQ(picture(b->m_pTeachTip), "Tutorial_Black_3_2.png");
    EXPECT_EQ(b->m_nTipsLeft, 0);
    EXPECT_EQ(b->m_bGameOver, 1);
    EXPECT_EQ(childrenShowing("Game_OutOfMove.png"), 1);
}

// One step per move: a move's cascades, blasts and arrivals run the test several times, and
// the step the first of them showed stays until the player's next touch takes it away.
TEST_F(Tutorial, ThreeStepsShowOneAfterEachScoringMove) {
    GamePlayingLayer* b = start(kThreeSteps);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(picture(b->m_pTeachTip), "Tutorial_Black_4_1.png");
    ASSERT_NE(b->m_pTeachFinger, nullptr);
    b->m_nScore = 30;
    b->CheckTargetOver(0.f);
    EXPECT_EQ(picture(b->m_pTeachTip), "Tutorial_Black_4_2.png");
    EXPECT_EQ(childrenShowing("Tutorial_Black_4_1.png"), 0);  // the new step replaces the old
    ASSERT_NE(b->m_pTeachFinger, nullptr);
    EXPECT_EQ(childrenShowing("PD_Tutorial_Finger.png"), 1);
    // The same move's later tests leave the second step where it is.
    b->CheckTargetOver(0.f);
    b->CheckTargetOver(0.f);
    EXPECT_EQ(picture(b->m_pTeachTip), "Tutorial_Black_4_2.png");
    EXPECT_EQ(b->m_nTipsLeft, 1);
    // The next move: the touch takes the step away, its test shows the third.
    tap(240.f, 100.f);
    EXPECT_EQ(b->m_pTeachTip, nullptr);
    b->CheckTargetOver(0.f);
    EXPECT_EQ(picture(b->m_pTeachTip), "Tutorial_Black_4_3.png");
    EXPECT_EQ(b->m_nTipsLeft, 0);
    b->CheckTargetOver(0.f);
    EXPECT_EQ(childrenShowing("Tutorial_Black_4_3.png"), 1);
}

}  // namespace
}  // namespace zmtest
