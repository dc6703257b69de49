// The score bar on the real board: where the bar and its stars stand, the head that walks
// 12 (or, from the sixth level, 6) units a tick towards the score and may overshoot by one
// step, the stars that light one per tick as the head passes them, and the bar's timer.
#include <gtest/gtest.h>

#include <cmath>

#include "classic/test_targets_support.h"
#include "engine/scene/Armature.h"

namespace zmtest {
namespace {

class ScoreBar : public PlayBoard {
protected:
    GamePlayingLayer* bar(const char* scores, int levelIndex = 0) {
        TestLevel level{Rows(PlainBoard())};
        level.set("Scores", scores);
        GamePlayingLayer* b = playLevel(level, levelIndex);
        if (b) stopTimers();  // ticks by hand from here
        return b;
    }
    // Ticks until the head stops or `most` ticks; the head's x after each tick.
    std::vector<float> tick(int most) {
        std::vector<float> xs;
        for (int i = 0; i < most; ++i) {
            m_board->UpdateTotalScore(0.5f);
            xs.push_back(m_board->m_pProgress->getPositionX());
        }
        return xs;
    }
};

TEST_F(ScoreBar, BarAndGreyStarsStandAtTheirThresholds) {
    GamePlayingLayer* b = bar("1000,2000,3000");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->m_pProgress, nullptr);
    EXPECT_EQ(picture(b->m_pProgress), "progress_content.png");
    EXPECT_EQ(b->m_pProgress->getAnchorPoint(), (engine::Vec2{1.f, 0.5f}));
    EXPECT_EQ(b->m_pProgress->getPosition(), (engine::Vec2{62.f, 646.f}));
    EXPECT_FLOAT_EQ(b->m_fScoreScale, 356.f / 3000.f);
    const float xs[] = {62.f + 356.f / 3.f, 62.f + 2.f * 356.f / 3.f, 418.f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b->m_ptStar[i].x, xs[i], 1e-3f) << i;
        EXPECT_EQ(b->m_ptStar[i].y, 651.f) << i;
    }
    int grey = 0;
    for (engine::Node* c : b->getChildren()) {
        if (picture(c) != "Game_Star0.png") continue;
        ++grey;
        EXPECT_FLOAT_EQ(c->getScale(), 0.9f);
        EXPECT_EQ(c->getLocalZOrder(), -2);
    }
    EXPECT_EQ(grey, 3);
    // The frame draws over the fill.
    int fill = -1, frame = -1, i = 0;
    for (engine::Node* c : b->getSortedChildren()) {
        if (c == b->m_pProgress) fill = i;
        if (picture(c) == "progress_Frame.png") frame = i;
        ++i;
    }
    EXPECT_LT(fill, frame);
}

TEST_F(ScoreBar, TheHeadCrawlsToTheScoreAndStopsOneStepPastIt) {
    GamePlayingLayer* b = bar("1000,2000,3000");
    ASSERT_NE(b, nullptr);
    b->m_nScore = 500;  // 62 + 59.33 -> target 121
    const std::vector<float> xs = tick(8);
    EXPECT_EQ(xs, (std::vector<float>{74, 86, 98, 110, 122, 122, 122, 122}));
    EXPECT_EQ(b->m_nStarLevel, 0);
    b->m_nScore = 1000;  // the first star's threshold
    tick(5);
    EXPECT_EQ(b->m_pProgress->getPositionX(), 182.f);
    EXPECT_EQ(b->m_nStarLevel, 1);
}

TEST_F(ScoreBar, AllThreeStarsLightOnePerTickAsTheHeadPassesThem) {
    GamePlayingLayer* b = bar("1000,2000,3000");
    ASSERT_NE(b, nullptr);
    b->m_nScore = 3000;
    std::vector<int> lit;  // the tick on which each star lit
    for (int t = 1; t <= 40; ++t) {
        const int before = b->m_nStarLevel;
        b->UpdateTotalScore(0.5f);
        if (b->m_nStarLevel != before) lit.push_back(t);
        if (b->m_nStarLevel != before) {
            const float at[] = {182.f, 302.f, 422.f};
            EXPECT_EQ(b->m_pProgress->getPositionX(), at[before]) << "star " << before;
        }
    }
    EXPECT_EQ(lit, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(b->m_pProgress->getPositionX(), 422.f) << "stopped for good past the bar's end";
    EXPECT_EQ(count(effects(), "Music/Star_Achieved.mp3"), 3);
    advance(1.0);
    for (int star = 1; star <= 3; ++star) {
        int shown = 0;
        for (engine::Node* c : b->getChildren()) {
            if (picture(c) != "Game_Star" + std::to_string(star) + ".png") continue;
            ++shown;
            EXPECT_NEAR(c->getPositionX(), b->m_ptStar[star - 1].x, 1e-3f);
            EXPECT_FLOAT_EQ(c->getScale(), 1.0f);
        }
        EXPECT_EQ(shown, 1) << "star " << star;
    }
    EXPECT_EQ(childrenShowing("KX_StarLight.png"), 0) << "the flash is gone";
    int births = 0;
    for (engine::Node* c : b->getChildren()) births += dynamic_cast<engine::Armature*>(c) != nullptr;
    EXPECT_EQ(births, 3);
}

TEST_F(ScoreBar, OneTickNeverLightsTwoStars) {
    GamePlayingLayer* b = bar("100,101,3000");  // two stars within one step of the start
    ASSERT_NE(b, nullptr);
    b->m_nScore = 300;
    tick(1);
    EXPECT_EQ(b->m_pProgress->getPositionX(), 74.f);
    EXPECT_EQ(b->m_nStarLevel, 1);
    tick(1);
    EXPECT_EQ(b->m_nStarLevel, 2);
}

TEST_F(ScoreBar, FromTheSixthLevelTheHeadMovesSixUnitsATick) {
    struct Case {
        int levelIndex;
        float step;
    };
    for (const Case c : {Case{4, 12.f}, Case{5, 6.f}, Case{30, 6.f}}) {
        SCOPED_TRACE(c.levelIndex);
        GamePlayingLayer* b = bar("1000,2000,3000", c.levelIndex);
        ASSERT_NE(b, nullptr);
        b->m_nScore = 3000;
        tick(3);
        EXPECT_EQ(b->m_pProgress->getPositionX(), 62.f + 3.f * c.step);
    }
}

TEST_F(ScoreBar, TheBarsTimerTicksTwiceASecondOncePlayStarts) {
    TestLevel level{Rows(PlainBoard())};
    GamePlayingLayer* b = openLevel(level);
    ASSERT_NE(b, nullptr);
    b->m_nScore = 3000;
    advance(3.9);
    EXPECT_EQ(b->m_pProgress->getPositionX(), 62.f) << "the bar waits for play";
    advance(0.2);
    ASSERT_TRUE(b->isScheduled("UpdateTotalScore"));
    advance(2.0);
    EXPECT_EQ(b->m_pProgress->getPositionX(), 62.f + 4 * 12.f);
}

}  // namespace
}  // namespace zmtest
