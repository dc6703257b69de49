// Slice level 1 won with a gamepad alone, from the main menu, through SDL's virtual
// joystick: the d-pad and A take it to the board, the d-pad walks the blade cursor to the
// level's column of target fruit, and the blade cuts down the column, held on the glass by
// the right stick pushed down, or by a trigger held while the left stick pushes down. The
// pad is pulled out on the way: the level pauses and waits, and once the pad is back Start
// takes the pause away.
#include <gtest/gtest.h>

#include <memory>

#include "game/slice/PlayingGameScene.h"
#include "screens/test_main_menu_support.h"
#include "support/VirtualPad.h"

namespace zmtest {
namespace {

enum class Blade { RightStick, TriggerAndLeftStick };

class SlicePadOnly : public GameFixture, public ::testing::WithParamInterface<Blade> {
protected:
    void TearDown() override {
        m_pad.reset();
        GameFixture::TearDown();
    }
    PlayingGameScene* board() {
        engine::Scene* s = director()->getRunningScene();
        auto found = nodesOf<PlayingGameScene>(s);
        return found.empty() ? nullptr : found.front();
    }
    // A d-pad button held for n frames, then let go.
    void holdFor(SDL_GameControllerButton b, int n) {
        m_pad->hold(b);
        frames(static_cast<uint64_t>(n));
        m_pad->release(b);
        frames(1);
    }
    std::unique_ptr<VirtualPad> m_pad;
};

INSTANTIATE_TEST_SUITE_P(Blades, SlicePadOnly,
                         ::testing::Values(Blade::RightStick, Blade::TriggerAndLeftStick),
                         [](const auto& info) {
                             return info.param == Blade::RightStick ? "RightStick" : "TriggerAndLeftStick";
                         });

TEST_P(SlicePadOnly, WinsSliceLevelOne) {
    launch();
    m_pad = std::make_unique<VirtualPad>(*m_app);
    ASSERT_TRUE(m_pad->plug());
    advance(3.0);
    m_pad->press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    frames(1);
    m_pad->press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    frames(1);
    m_pad->press(SDL_CONTROLLER_BUTTON_A);
    frames(1);
    advance(3.0);
    PlayingGameScene* b = board();
    ASSERT_NE(b, nullptr) << "not on the slice board";
    const int moves = b->m_nMoves;
    // The target fruit stand in the first column (x 60, y 420 down to 300); the cursor
    // starts at (240, 400) and moves 6 design units a frame.
    holdFor(SDL_CONTROLLER_BUTTON_DPAD_LEFT, 30);

    // Pulled out on the way: the level waits, however long.
    m_pad->unplug();
    frames(1);
    ASSERT_TRUE(b->IsPaused()) << "the level went on without its pad";
    advance(2.0);
    EXPECT_TRUE(b->IsPaused());
    ASSERT_TRUE(m_pad->plug());
    frames(1);
    EXPECT_TRUE(b->IsPaused()) << "plugging the pad in is not the player's say to go on";
    m_pad->press(SDL_CONTROLLER_BUTTON_START);
    frames(1);
    ASSERT_FALSE(b->IsPaused()) << "Start did not take the pause away";
    EXPECT_EQ(b->m_nMoves, moves) << "the pause cost a move";

    holdFor(SDL_CONTROLLER_BUTTON_DPAD_UP, 7);
    frames(2);
    // Down the column with the blade on the glass, and off it.
    if (GetParam() == Blade::RightStick) {
        m_pad->axis(SDL_CONTROLLER_AXIS_RIGHTY, 32767);
        frames(30);
        m_pad->axis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
    } else {
        m_pad->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
        frames(2);
        m_pad->axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
        frames(28);
        m_pad->axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
        m_pad->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    }
    frames(1);
    advance(2.0);
    // Time1 is the last slice level's outcome: 2 won.
    EXPECT_EQ(kv().getIntegerForKey("Time1", -1), 2);
    EXPECT_EQ(kv().getIntegerForKey("SliceMode1_TopLevel", -1), 1);
}

// Moving the cursor with the left stick alone, no trigger held, cuts nothing: the same path
// leaves the level on and every fruit standing.
TEST_F(SlicePadOnly, TheLeftStickAloneOnlyMovesTheCursor) {
    launch();
    m_pad = std::make_unique<VirtualPad>(*m_app);
    ASSERT_TRUE(m_pad->plug());
    advance(3.0);
    for (auto button :
         {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_A}) {
        m_pad->press(button);
        frames(1);
    }
    advance(3.0);
    PlayingGameScene* b = board();
    ASSERT_NE(b, nullptr);
    const size_t fruit = b->m_mapFruit.size();
    holdFor(SDL_CONTROLLER_BUTTON_DPAD_LEFT, 30);
    holdFor(SDL_CONTROLLER_BUTTON_DPAD_UP, 7);
    m_pad->axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    frames(30);
    m_pad->axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    advance(1.0);
    EXPECT_FALSE(b->IsLevelOver());
    EXPECT_EQ(b->m_mapFruit.size(), fruit) << "a fruit was cut without the blade";
    EXPECT_EQ(b->m_nMoves, 6);
}

}  // namespace
}  // namespace zmtest
