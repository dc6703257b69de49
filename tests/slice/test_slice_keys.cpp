// The slice board played with the digital controls: a held direction moves the blade
// cursor a steady step a frame and stops when let go, and the held press is a finger on the
// glass at the cursor, so a stroke made with the keys cuts, costs and ends as a finger's
// does. The pause takes the keys' finger away as it takes a real one.
#include <gtest/gtest.h>

#include "engine/input/TouchDispatcher.h"
#include "game/slice/SliceTags.h"
#include "slice/SliceFixture.h"

namespace zmtest {
namespace {

using engine::InputType;
using engine::NavKey;
using engine::Vec2;

class SliceKeys : public SliceBoardFixture {
protected:
    void hold(NavKey k) { director()->queueInput({InputType::KeyNav, static_cast<int>(k), {}}); }
    void release(NavKey k) { director()->queueInput({InputType::KeyNavRelease, static_cast<int>(k), {}}); }
    // Holds the direction for n frames (the press's frame included), then lets it go.
    void move(NavKey k, int n) {
        hold(k);
        frames(static_cast<uint64_t>(n));
        release(k);
        frames(1);
    }
    Vec2 cursor() const {
        engine::Node* c = board()->getChildByTag(zm::slice::kBladeCursorTag);
        EXPECT_NE(c, nullptr) << "no blade cursor";
        return c ? c->getPosition() : Vec2{-1.f, -1.f};
    }
    static constexpr float kStep = PlayingGameScene::kBladeStep;
};

TEST_F(SliceKeys, AHeldDirectionMovesTheCursorASteadyStepAFrameUntilLetGo) {
    ASSERT_TRUE(open(kCutThrees));
    EXPECT_EQ(board()->getChildByTag(zm::slice::kBladeCursorTag), nullptr) << "a cursor before any key";
    move(NavKey::Left, 10);
    EXPECT_EQ(cursor(), (Vec2{240.f - 10 * kStep, 400.f}));
    frames(5);
    EXPECT_EQ(cursor(), (Vec2{240.f - 10 * kStep, 400.f})) << "moved after the key was let go";
    // A press and its release in one frame is one step (a nudge).
    hold(NavKey::Up);
    release(NavKey::Up);
    frames(3);
    EXPECT_EQ(cursor(), (Vec2{240.f - 10 * kStep, 400.f + kStep}));
    // Two directions held go diagonally, one step a frame (the first press's frame steps
    // right only); the opposite of a held one ends its hold.
    hold(NavKey::Right);
    hold(NavKey::Down);
    frames(4);
    hold(NavKey::Left);
    frames(2);
    release(NavKey::Left);
    release(NavKey::Down);
    frames(1);
    EXPECT_EQ(cursor(), (Vec2{240.f - 10 * kStep + 4 * kStep - 2 * kStep, 400.f + kStep - 5 * kStep}));
    // The edge of the screen holds it.
    move(NavKey::Left, 200);
    EXPECT_EQ(cursor().x, 4.f);
    EXPECT_EQ(board()->m_nMoves, 6) << "moving the cursor spent a move";
    EXPECT_EQ(director()->getTouchDispatcher()->liveTouches(), 0u) << "the cursor alone touched the glass";
}

TEST_F(SliceKeys, TheHeldPressIsAFingerThatCutsAndCostsAsAFingersStrokeDoes) {
    ASSERT_TRUE(open(kCutThrees));
    const int moves = board()->m_nMoves;
    // Row 3 holds 3, 3, 5 in cells 22, 23, 24 (x 60, 120, 180 at y 360).
    move(NavKey::Left, 30);  // x 60
    move(NavKey::Down, 7);   // y 358
    EXPECT_TRUE(hasFruit(22)) << "the cursor cut without the press";
    hold(NavKey::Press);
    frames(2);
    EXPECT_FALSE(hasFruit(22)) << "the blade on the glass did not cut under it";
    EXPECT_EQ(director()->getTouchDispatcher()->liveTouches(), 1u);
    move(NavKey::Right, 12);  // to x 132: past cell 23, short of the 5 in cell 24
    EXPECT_FALSE(hasFruit(23));
    EXPECT_TRUE(hasFruit(24));
    EXPECT_EQ(board()->m_nMoves, moves) << "a move spent before the lift";
    release(NavKey::Press);
    frames(1);
    EXPECT_EQ(board()->m_nMoves, moves - 1) << "the stroke's move";
    EXPECT_EQ(director()->getTouchDispatcher()->liveTouches(), 0u);
    // Moving with the press let go cuts nothing.
    move(NavKey::Right, 10);
    EXPECT_TRUE(hasFruit(24));
    // Held over the 5, the blade loses the level, as a finger would.
    hold(NavKey::Press);
    frames(2);
    EXPECT_TRUE(board()->IsLevelOver());
    EXPECT_FALSE(board()->onKeyNav(NavKey::Left)) << "a decided level took a control";
}

TEST_F(SliceKeys, ThePauseTakesTheKeysFingerAwayAndTakesNoControl) {
    ASSERT_TRUE(open(kCutThrees));
    const int moves = board()->m_nMoves;
    move(NavKey::Left, 30);
    move(NavKey::Down, 7);
    hold(NavKey::Press);
    frames(2);
    ASSERT_FALSE(hasFruit(22));
    director()->queueInput({InputType::KeyMenu, 0, {}});
    frames(1);
    ASSERT_TRUE(board()->IsPaused());
    EXPECT_EQ(board()->m_nMoves, moves - 1) << "the taken finger's stroke did not cost its move";
    EXPECT_EQ(director()->getTouchDispatcher()->liveTouches(), 0u);
    EXPECT_FALSE(board()->onKeyNav(NavKey::Right)) << "the board took a control under the pause";
    director()->queueInput({InputType::KeyMenu, 0, {}});
    frames(1);
    ASSERT_FALSE(board()->IsPaused());
    // The press still held from before the pause is not on the glass: moving cuts nothing.
    move(NavKey::Right, 10);
    EXPECT_TRUE(hasFruit(23));
    release(NavKey::Press);
    frames(1);
    EXPECT_EQ(board()->m_nMoves, moves - 1);
}

}  // namespace
}  // namespace zmtest
