// The slice board's pause: which keys open and close it (a phone's back key stays ignored),
// that everything on the board stands still under it and no touch reaches the board, a
// stroke in progress when it opens, and Home, which says what it costs and then counts the
// level as lost.
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/ui/LabelBMFont.h"
#include "game/screens/EnterLogoLayer.h"
#include "game/slice/SlicePauseLayer.h"
#include "slice/SpecialsFixture.h"

namespace zmtest {
namespace {

using engine::InputType;
using engine::Vec2;

// Twelve fruit, the 1s the target: cells 9 and 30.
const std::string kBoard = TwelveFruit();

class Pause : public SpecialsFixture {
protected:
    void key(InputType type, int id = 0) {
        director()->queueInput({type, id, {}});
        frames(1);
    }
    void menuKey() { key(InputType::KeyMenu); }
    void escKey() { key(InputType::KeyBack, engine::kKeyboardBackId); }
    void phoneBack() { key(InputType::KeyBack, 0); }
    SlicePauseLayer* pause() { return board()->m_pPause; }
    void press(engine::Rect r) { tap(r.getMidX(), r.getMidY()); }
};

TEST_F(Pause, MenuKeyAndEscOpenAndCloseItAPhonesBackKeyDoesNothing) {
    ASSERT_TRUE(openAt(7, "1", kBoard));
    phoneBack();
    EXPECT_FALSE(board()->IsPaused());
    struct Case {
        const char* open;
        const char* close;
    };
    for (auto [openWith, closeWith] : {Case{"menu", "menu"}, Case{"esc", "esc"}, Case{"menu", "esc"}}) {
        SCOPED_TRACE(std::string(openWith) + " then " + closeWith);
        (std::string(openWith) == "menu") ? menuKey() : escKey();
        ASSERT_TRUE(board()->IsPaused());
        ASSERT_NE(pause(), nullptr);
        EXPECT_EQ(pause()->getParent(), board()->getParent());
        // A phone's back key neither closes it nor does anything else.
        phoneBack();
        EXPECT_TRUE(board()->IsPaused());
        (std::string(closeWith) == "menu") ? menuKey() : escKey();
        EXPECT_FALSE(board()->IsPaused());
        EXPECT_TRUE(board()->isTouchEnabled());
    }
    // The Resume button does what the keys do.
    menuKey();
    press(SlicePauseLayer::kResume);
    EXPECT_FALSE(board()->IsPaused());
    EXPECT_FALSE(board()->IsLevelOver());
}

// What a gamepad pulled out mid-level sends opens the pause and never closes it; a decided
// level opens none.
TEST_F(Pause, ALostPadOnlyEverPauses) {
    ASSERT_TRUE(openAt(7, "1", kBoard));
    for (int i = 0; i < 3; ++i) {
        key(InputType::Pause, 0);
        EXPECT_TRUE(board()->IsPaused()) << "after " << i + 1;
    }
    menuKey();
    EXPECT_FALSE(board()->IsPaused()) << "the keys do not take the pause away";
    EXPECT_TRUE(board()->isTouchEnabled());
}

TEST_F(Pause, TheBoardStandsStillUnderIt) {
    ASSERT_TRUE(openAt(7, "1", kBoard));
    holdTimers();
    engine::Node* peach = makeSpecial(25, {2});
    ASSERT_NE(peach, nullptr);
    advance(0.5);
    auto* label = board()->m_pLevelTime->m_pSmokeLabel;
    ASSERT_EQ(label->getString(), "3");
    const int moves = board()->m_nMoves;
    menuKey();
    ASSERT_TRUE(board()->IsPaused());
    // Ten seconds: the green peach would have smoked three times over.
    advance(10.0);
    EXPECT_EQ(label->getString(), "3");
    EXPECT_EQ(board()->getChildByTag(25), peach);
    // A stroke over both target fruit cuts nothing: the pause has every touch.
    stroke(cell(9), cell(30), 0.3);
    EXPECT_TRUE(hasFruit(9));
    EXPECT_TRUE(hasFruit(30));
    EXPECT_EQ(board()->m_nMoves, moves);
    menuKey();
    advance(1.0);
    EXPECT_EQ(label->getString(), "2");
}

TEST_F(Pause, AStrokeInProgressEndsWhenItOpens) {
    ASSERT_TRUE(openAt(7, "1", kBoard));
    holdTimers();
    const int moves = board()->m_nMoves;
    touchDown(0, cell(9).x - 40.f, cell(9).y);
    frames(1);
    touchMove(0, cell(9).x, cell(9).y);
    frames(2);
    ASSERT_FALSE(hasFruit(9));
    menuKey();
    ASSERT_TRUE(board()->IsPaused());
    // The stroke that cut a target ended and cost its move; the blade is gone.
    EXPECT_EQ(board()->m_nMoves, moves - 1);
    EXPECT_EQ(board()->m_ptTouch, (Vec2{0.f, 0.f}));
    EXPECT_FALSE(board()->m_blast.m_bTouching);
    // The finger lifted under the pause ends nothing more.
    touchUp(0, cell(9).x, cell(9).y);
    frames(1);
    EXPECT_EQ(board()->m_nMoves, moves - 1);
}

TEST_F(Pause, HomeSaysWhatItCostsThenCountsTheLevelLost) {
    struct Case {
        int chances;       // before the level
        const char* cost;  // what the question says
        int storedLevel;   // the slice level after going home
        int storedChances;
    };
    for (const Case& c : {Case{2, "1 chance left", 8, 1}, Case{1, "the run starts again at level 1", 1, 2}}) {
        SCOPED_TRACE(c.cost);
        seed("Time1", c.chances);
        ASSERT_TRUE(openAt(7, "1", kBoard));
        EXPECT_EQ(board()->LeavingCost(), c.cost);
        menuKey();
        press(SlicePauseLayer::kHome);
        ASSERT_TRUE(pause()->isAsking());
        // Stay goes back to the pause; nothing is lost.
        press(SlicePauseLayer::kStay);
        EXPECT_FALSE(pause()->isAsking());
        EXPECT_EQ(stored("Time1"), c.chances);
        press(SlicePauseLayer::kHome);
        press(SlicePauseLayer::kLeave);
        EXPECT_TRUE(board()->IsLevelOver());
        advance(0.5);
        EXPECT_NE(running<EnterLogoLayer>(), nullptr);
        EXPECT_EQ(stored("Time1"), c.storedChances);
        EXPECT_EQ(stored("SliceMode1_Level"), c.storedLevel);
    }
}

TEST_F(Pause, ADecidedLevelOpensNoPause) {
    ASSERT_TRUE(openAt(7, "1", kBoard));
    holdTimers();
    // The wrong fruit: lost at once, the fade to the result screen runs.
    tap(cell(11).x, cell(11).y);
    ASSERT_TRUE(board()->IsLevelOver());
    menuKey();
    EXPECT_FALSE(board()->IsPaused());
}

}  // namespace
}  // namespace zmtest
