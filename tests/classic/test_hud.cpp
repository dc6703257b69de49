// The classic HUD: where each number stands and in which font, how target numbers turn
// into ticks, and how the moves counter pulses (a short pulse for a change, an endless
// one at 1 and 0 moves, and only reaching 0 stops what ran before).
#include <gtest/gtest.h>

#include "classic/test_hud_support.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/TouchGroup.h"
#include "game/classic/PlayingNumShow.h"

namespace zmtest {
namespace {

// Each test runs a scene whose one added child is a PlayingNumShow, calls the HUD's update methods
// directly as a level would, and reads back its labels, child pictures and running actions. The
// level, moves and target kind reach the HUD through GlobalStatic, so open() fills that in before
// it creates the HUD. Actions move only when frames() or advance() runs. Scales are therefore read
// at chosen moments to tell a resting label from a pulsing one.
class Hud : public PlayFixture {
protected:
    // `level` counts from 0 while the HUD shows it from 1, so 11 appears as "12". Use the returned
    // pointer only until the next open(), which runs another scene with a new HUD.
    PlayingNumShow* open(int level, int moves, bool scoreTarget) {
        gs()->setCurrentLevel(level);
        gs()->SetLimitMoves(moves);
        LevelData d{};
        d.bScoreTarget = scoreTarget ? 1 : 0;
        d.nTargetCount = 1;
        gs()->setCurrentLevelData(d);
        auto* scene = engine::Scene::create();
        PlayingNumShow* hud = PlayingNumShow::create();
        scene->addChild(hud, -2);
        director()->runWithScene(scene);
        frames(1);
        return hud;
    }
    // Finds ticks by picture among the direct children of the widget layer, so a tick parented
    // anywhere else would not be counted.
    static int ticks(PlayingNumShow* hud) {
        return static_cast<int>(childrenShowing(hud->m_pWidgetLayer, "KX_Game_Tick.png").size());
    }
};

TEST_F(Hud, FixedLabelsStandWhereThePanelHasRoomForThem) {
    PlayingNumShow* hud = open(11, 25, false);
    struct Case {
        engine::ui::LabelBMFont* label;
        const char* text;
        const char* font;
        float x, y, scale;
    };
    const Case cases[] = {
        {hud->m_pLevelLabel, "12", "PlayLevelFont.fnt", 424.f, 750.f, 1.4f},
        {hud->m_pScoreLabel, "0", "Game_Font_ScoreNum.fnt", 320.f, 760.f, 0.7f},
        {hud->m_pMovesLabel, "25", "Game_Fnt_NewMove.fnt", 88.f, 716.f, 1.0f},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.label, nullptr) << c.font;
        EXPECT_EQ(c.label->getString(), c.text) << c.font;
        EXPECT_EQ(c.label->getFntFile(), c.font);
        EXPECT_NE(c.label->getLabel(), nullptr) << c.font << " did not load";
        EXPECT_EQ(c.label->getPosition(), (engine::Vec2{c.x, c.y})) << c.font;
        EXPECT_FLOAT_EQ(c.label->getScale(), c.scale) << c.font;
        // Positions are relative to the parent, so the coordinates above hold only while the label
        // hangs directly on the widget layer.
        EXPECT_EQ(c.label->getParent(), hud->m_pWidgetLayer) << c.font;
    }
}

TEST_F(Hud, TargetLabelsSitBesideTheirIconsHiddenUntilShownOut) {
    struct Case {
        bool scoreTarget;
        int index;
        const char* font;
        float dx, dy, rest, peak;
    };
    // Only the first target of a score level gets the step font and its own offset; its second
    // target looks like any other. An icon at (210, 710) puts an ordinary label at (226, 696) and
    // the score one at (218, 708).
    const Case cases[] = {
        {false, 0, "StartGame_Fnt_TargetNum.fnt", 16.f, -14.f, 0.8f, 1.0f},
        {false, 2, "StartGame_Fnt_TargetNum.fnt", 16.f, -14.f, 0.8f, 1.0f},
        {true, 0, "Game_Font_StepNum.fnt", 8.f, -2.f, 0.7f, 0.8f},
        {true, 1, "StartGame_Fnt_TargetNum.fnt", 16.f, -14.f, 0.8f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "score " << c.scoreTarget << " index " << c.index);
        PlayingNumShow* hud = open(0, 10, c.scoreTarget);
        // Labels are set up in order from 0, all at one spot. The differing texts prove which one
        // is read: index 2 must say "9".
        for (int i = 0; i <= c.index; ++i) hud->InitTargetLabel(i, {210.f, 710.f}, 7 + i);
        engine::ui::LabelBMFont* label = hud->m_pTargetLabel[c.index];
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getFntFile(), c.font);
        EXPECT_EQ(label->getString(), std::to_string(7 + c.index));
        EXPECT_EQ(label->getPosition(), (engine::Vec2{210.f + c.dx, 710.f + c.dy}));
        frames(30);
        EXPECT_EQ(label->getScale(), 0.f) << "hidden until the target popup has flown";
        hud->TargetNumShowOut();
        // The resting scale is there at once, before any frame runs; the pulse then reaches its
        // peak at 0.2 s and is over by 0.45 s.
        EXPECT_FLOAT_EQ(label->getScale(), c.rest);
        advance(0.2);
        EXPECT_NEAR(label->getScale(), c.peak, 0.01f);
        advance(0.25);
        EXPECT_FLOAT_EQ(label->getScale(), c.rest);
    }
}

TEST_F(Hud, AFourthTargetIsCountedWithoutALabel) {
    PlayingNumShow* hud = open(0, 10, false);
    for (int i = 0; i < 4; ++i) hud->InitTargetLabel(i, {180.f + 70.f * i, 710.f}, 5);
    // The count follows the calls, not the labels made, so code that loops up to it must expect an
    // index without a label.
    EXPECT_EQ(hud->m_nTargetLabelCount, 4);
    int labels = 0;
    // "5" marks only target labels here: the level shows "1", the moves "10" and the score "0".
    for (engine::Node* c : hud->m_pWidgetLayer->getChildren()) labels += textOf(c) == "5";
    EXPECT_EQ(labels, 3);
    hud->TargetNumShowOut();  // walks the count of four without a fourth label
    hud->UpdateTargetLabel(3, 0);
    EXPECT_EQ(ticks(hud), 0);
}

TEST_F(Hud, ATargetAtZeroTurnsIntoATickEachTimeItIsTold) {
    PlayingNumShow* hud = open(0, 10, false);
    hud->InitTargetLabel(0, {240.f, 710.f}, 2);
    hud->TargetNumShowOut();
    // Lets the show-out pulse finish, so the scale read below is the resting one.
    advance(0.5);
    // The second argument is the amount still to collect, not a change to it.
    hud->UpdateTargetLabel(0, 1);
    EXPECT_EQ(hud->m_pTargetLabel[0]->getString(), "1");
    EXPECT_FLOAT_EQ(hud->m_pTargetLabel[0]->getScale(), 0.8f);
    EXPECT_EQ(ticks(hud), 0);

    hud->UpdateTargetLabel(0, 0);
    EXPECT_EQ(hud->m_pTargetLabel[0]->getString(), "0");
    // The finished label stays in place with its text updated and is hidden by scale alone.
    EXPECT_EQ(hud->m_pTargetLabel[0]->getScale(), 0.f);
    ASSERT_EQ(ticks(hud), 1);
    engine::Node* tick = childrenShowing(hud->m_pWidgetLayer, "KX_Game_Tick.png")[0];
    // The tick takes the label's place, not the icon's: 240 + 16 and 710 - 14.
    EXPECT_EQ(tick->getPosition(), (engine::Vec2{256.f, 696.f}));
    EXPECT_FLOAT_EQ(tick->getScale(), 0.9f);

    hud->UpdateTargetLabel(0, 0);
    EXPECT_EQ(ticks(hud), 2) << "a second arrival at 0 lays a second tick on the first";
    hud->UpdateTargetLabel(1, 0);  // no such label
    EXPECT_EQ(ticks(hud), 2);
}

TEST_F(Hud, ScoreShowsTheSumOfWhatItWasTold) {
    PlayingNumShow* hud = open(0, 10, false);
    for (int points : {10, 10, 20, 60}) hud->UpdateScoreLabel(points);
    EXPECT_EQ(hud->m_pScoreLabel->getString(), "100");
}


TEST_F(Hud, SpentMovesPulseOnceAndTheLastMovesPulseForEver) {
    struct Case {
        int start, delta;
        const char* shown;
        bool endless;
    };
    // `delta` is added to the count and the result stops at 0, so 2 - 3 shows "0". The new count
    // picks the pulse: endless at 1 or 0, short otherwise.
    const Case cases[] = {
        {10, -1, "9", false}, {2, -1, "1", true}, {2, -3, "0", true}, {1, -1, "0", true}, {0, 5, "5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.delta);
        PlayingNumShow* hud = open(0, c.start, false);
        hud->UpdateLimitMove(c.delta);
        EXPECT_EQ(hud->m_pMovesLabel->getString(), c.shown);
        EXPECT_EQ(hud->m_nMoves, std::stoi(c.shown));
        advance(0.2);
        // At 0.2 s the short pulse is at its 1.1 peak, while the endless one, which takes a full
        // second to climb from 1.0 to 1.1, has reached only 1.02.
        EXPECT_NEAR(hud->m_pMovesLabel->getScale(), c.endless ? 1.02f : 1.1f, 0.011f);
        advance(0.25);
        if (c.endless) {
            EXPECT_GT(hud->m_pMovesLabel->getScale(), 1.04f);
            // Brings the total to 1.0 s, the top of the first round; the next two steps read the
            // bottom at 2.0 s and the second top at 3.0 s.
            advance(0.55);
            EXPECT_NEAR(hud->m_pMovesLabel->getScale(), 1.1f, 0.003f);
            advance(1.0);
            EXPECT_NEAR(hud->m_pMovesLabel->getScale(), 1.0f, 0.003f);
            advance(1.0);
            EXPECT_NEAR(hud->m_pMovesLabel->getScale(), 1.1f, 0.003f) << "still pulsing in the second round";
        } else {
            EXPECT_FLOAT_EQ(hud->m_pMovesLabel->getScale(), 1.0f);
            EXPECT_EQ(hud->m_pMovesLabel->getNumberOfRunningActions(), 0u);
        }
    }
}

TEST_F(Hud, OnlyReachingZeroStopsTheEndlessPulse) {
    PlayingNumShow* hud = open(0, 2, false);
    hud->UpdateLimitMove(-1);  // 1: the endless pulse starts
    advance(0.5);
    hud->UpdateLimitMove(-1);  // 0: stopped and started again, one pulse runs
    advance(0.1);
    // Two actions here would mean the pulse begun at 1 move was not stopped before the new one
    // started.
    EXPECT_EQ(hud->m_pMovesLabel->getNumberOfRunningActions(), 1u);
    hud->UpdateLimitMove(+5);  // a revive: a short pulse beside the endless one
    EXPECT_EQ(hud->m_pMovesLabel->getString(), "5");
    EXPECT_EQ(hud->m_pMovesLabel->getNumberOfRunningActions(), 2u);
    // Longer than a short pulse lasts, so the one action left must be the endless one.
    advance(0.5);
    EXPECT_EQ(hud->m_pMovesLabel->getNumberOfRunningActions(), 1u) << "the endless pulse keeps running";
    hud->UpdateLimitMove(-7);
    EXPECT_EQ(hud->m_pMovesLabel->getString(), "0") << "moves never go below 0";
    EXPECT_EQ(hud->m_nMoves, 0);
}

}  // namespace
}  // namespace zmtest
