// The classic board played with the digital controls: the cursor walks the cells and stops
// at the edges, the press picks a fruit, and an arrow then makes the very swap a finger
// dragged between the same two cells makes (the same board afterwards, the same move
// spent). Under the pause or a popup the board takes no control at all. A whole level is
// won with the keyboard alone and with a gamepad alone.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "classic/BoardFixture.h"
#include "game/classic/ClassicRules.h"
#include "game/classic/ClassicTags.h"
#include "game/screens/PausePlayLayer.h"
#include "game/screens/SelectLevelLayer.h"
#include "screens/test_main_menu_support.h"
#include "support/VirtualPad.h"

namespace zmtest {
namespace {

class Keyboard : public BoardFixture {
protected:
    void nav(engine::NavKey k, int framesAfter = 1) {
        director()->queueInput({engine::InputType::KeyNav, static_cast<int>(k), {}});
        frames(static_cast<uint64_t>(framesAfter));
    }
    std::vector<int> kinds() const {
        std::vector<int> k;
        for (const auto& c : m_board->m_cell) k.push_back(c.kind);
        return k;
    }
};

TEST_F(Keyboard, TheCursorWalksTheCellsAndStopsAtTheEdges) {
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getChildByTag(ClassicTag::kKeyCursor), nullptr) << "a cursor before any key";
    nav(engine::NavKey::Left);  // only shows it, in the middle (row 4, column 3)
    ASSERT_EQ(b->m_nKeyCursor, 31);
    ASSERT_NE(b->getChildByTag(ClassicTag::kKeyCursor), nullptr);
    EXPECT_EQ(b->getChildByTag(ClassicTag::kKeyCursor)->getPosition(), b->m_cell[31].centre());
    for (int i = 0; i < 9; ++i) nav(engine::NavKey::Left);
    EXPECT_EQ(b->m_nKeyCursor, 28) << "past the left edge";
    for (int i = 0; i < 9; ++i) nav(engine::NavKey::Down);
    EXPECT_EQ(b->m_nKeyCursor, 49) << "past the bottom";
    nav(engine::NavKey::Up);
    nav(engine::NavKey::Right);
    EXPECT_EQ(b->m_nKeyCursor, 43);
    EXPECT_EQ(b->m_nMoves, 20) << "walking spent a move";
    // Picked and put down again: nothing moves.
    nav(engine::NavKey::Press);
    EXPECT_TRUE(b->m_bKeyPicked);
    nav(engine::NavKey::Press);
    EXPECT_FALSE(b->m_bKeyPicked);
    nav(engine::NavKey::Right);
    advance(1.0);
    EXPECT_EQ(b->m_nMoves, 20);
}

TEST_F(Keyboard, PickAndArrowMakeTheSwapAFingerMakes) {
    // The finger's swap on one board...
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    dragCells(52, 53);
    advance(5.0);  // the cut, the fall and the refill all done
    const std::vector<int> byFinger = kinds();
    const int movesByFinger = b->m_nMoves;
    const int scoreByFinger = b->m_nScore;
    ASSERT_EQ(movesByFinger, 19);

    // ...and the keys' on a fresh one from the same draws.
    m_seed = 12345;
    b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    nav(engine::NavKey::Down);  // shows the cursor at 31
    for (int i = 0; i < 3; ++i) nav(engine::NavKey::Down);
    ASSERT_EQ(b->m_nKeyCursor, 52);
    nav(engine::NavKey::Press);
    nav(engine::NavKey::Right);
    EXPECT_EQ(b->m_nKeyCursor, 53) << "the cursor follows the fruit";
    EXPECT_FALSE(b->m_bKeyPicked);
    advance(5.0);
    EXPECT_EQ(b->m_nMoves, movesByFinger);
    EXPECT_EQ(b->m_nScore, scoreByFinger);
    EXPECT_EQ(kinds(), byFinger);
}

TEST_F(Keyboard, UnderThePauseTheBoardTakesNoControl) {
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    director()->queueInput({engine::InputType::KeyMenu, 0, {}});
    frames(1);
    advance(0.3);
    nav(engine::NavKey::Down);
    EXPECT_EQ(b->m_nKeyCursor, -1) << "the board's cursor moved under the pause";
}

}  // namespace
}  // namespace zmtest

namespace zmtest {
namespace {

// The whole way with one pair of hands: the keyboard alone, or a gamepad alone (SDL's
// virtual joystick: the d-pad and A on the menus, the left stick and A on the board, B for
// the back key). Enter (or A) on Play, on level 1, the back key on the targets, and then
// only directions and the press on the board, each swap one the board could make (the
// kiwis the level asks for first), until the level is won and stored. The pad is pulled
// out in the middle of the level: the level pauses and waits; plugged in again, Start
// takes the pause away and the level goes on to its win.
enum class Hands { Keys, Pad };

class OneHandOnly : public GameFixture, public ::testing::WithParamInterface<Hands> {
protected:
    void TearDown() override {
        m_pad.reset();
        GameFixture::TearDown();
    }
    bool usePad() {
        m_pad = std::make_unique<VirtualPad>(*m_app);
        return m_pad->plug();
    }
    void nav(engine::NavKey k, bool onBoard = false) {
        if (!m_pad) {
            director()->queueInput({engine::InputType::KeyNav, static_cast<int>(k), {}});
        } else if (onBoard && k != engine::NavKey::Press) {
            // The stick pushed all the way and let go: one step.
            const bool x = k == engine::NavKey::Left || k == engine::NavKey::Right;
            const bool negative = k == engine::NavKey::Left || k == engine::NavKey::Up;
            const auto axis = x ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_LEFTY;
            m_pad->axis(axis, negative ? -32768 : 32767);
            m_pad->axis(axis, 0);
        } else {
            static constexpr SDL_GameControllerButton kButton[] = {
                SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A};
            m_pad->press(kButton[static_cast<int>(k)]);
        }
        frames(1);
    }
    void backKey() {
        if (m_pad)
            m_pad->press(SDL_CONTROLLER_BUTTON_B);
        else
            director()->queueInput({engine::InputType::KeyBack, 0, {}});
        frames(1);
    }
    GamePlayingLayer* board() {
        engine::Scene* s = director()->getRunningScene();
        return s && !s->getChildren().empty() ? dynamic_cast<GamePlayingLayer*>(s->getChildren()[0])
                                              : nullptr;
    }
    static bool paused(GamePlayingLayer* b) { return !nodesOf<PausePlayLayer>(b).empty(); }
    std::unique_ptr<VirtualPad> m_pad;
};

INSTANTIATE_TEST_SUITE_P(Hands, OneHandOnly, ::testing::Values(Hands::Keys, Hands::Pad),
                         [](const auto& info) { return info.param == Hands::Pad ? "Gamepad" : "Keyboard"; });

TEST_P(OneHandOnly, WinsClassicLevelOne) {
    launch();
    if (GetParam() == Hands::Pad) {
        ASSERT_TRUE(usePad());
    }
    advance(0.7);
    nav(engine::NavKey::Down);  // the ring on Play
    nav(engine::NavKey::Press);
    advance(1.0);
    ASSERT_NE(select(), nullptr);
    nav(engine::NavKey::Down);  // the ring on level 1, the newest
    ASSERT_EQ(select()->GetKeyLevel(), 0);
    nav(engine::NavKey::Press);
    advance(1.0);
    GamePlayingLayer* b = board();
    ASSERT_NE(b, nullptr);
    advance(1.0);
    backKey();  // the targets on their way
    const int wanted = gs()->GetCurrentLevelData().nTargetKind[0];
    int swaps = 0;
    bool unplugged = false;
    for (int tick = 0; tick < 60 * 120 && b->m_bLevelDone == 0 && b->m_nMoves > 0; ++tick) {
        frames(1);
        if (!b->isTouchEnabled() || !b->BoardAtRest() || b->m_ptTouch.x > 0.f || !b->m_vecKeySwipe.empty())
            continue;
        if (m_pad && swaps == 3 && !unplugged) {
            unplugged = true;
            m_pad->unplug();
            frames(1);
            ASSERT_TRUE(paused(b)) << "the level went on without its pad";
            const int moves = b->m_nMoves;
            advance(3.0);
            EXPECT_TRUE(paused(b)) << "the pause did not wait";
            EXPECT_EQ(b->m_nMoves, moves);
            ASSERT_TRUE(m_pad->plug()) << "plugged in again, the pad was not opened";
            frames(1);
            EXPECT_TRUE(paused(b)) << "plugging the pad in is not the player's say to go on";
            m_pad->press(SDL_CONTROLLER_BUTTON_START);
            advance(0.5);
            ASSERT_FALSE(paused(b)) << "Start did not take the pause away";
            continue;
        }
        // The best swap the board allows: of the asked kind, with the biggest line, else any.
        int from = -1, to = -1, best = -1;
        for (int a = 0; a < GamePlayingLayer::kCells; ++a)
            for (int n : {a + 1, a + GamePlayingLayer::kColumns}) {
                if (n >= GamePlayingLayer::kCells || (n == a + 1 && n % GamePlayingLayer::kColumns == 0))
                    continue;
                const int result = classic::SwapResult(b->m_cell, a, n);
                if (result <= 0) continue;
                const bool asked = b->m_cell[a].kind == wanted || b->m_cell[n].kind == wanted;
                const int worth = result + (asked ? 10 : 0);
                if (worth > best) best = worth, from = a, to = n;
            }
        if (from < 0) continue;
        if (b->m_nKeyCursor < 0) nav(engine::NavKey::Up, true);  // shows the cursor
        while (b->m_nKeyCursor / 7 > from / 7) nav(engine::NavKey::Up, true);
        while (b->m_nKeyCursor / 7 < from / 7) nav(engine::NavKey::Down, true);
        while (b->m_nKeyCursor % 7 > from % 7) nav(engine::NavKey::Left, true);
        while (b->m_nKeyCursor % 7 < from % 7) nav(engine::NavKey::Right, true);
        if (!b->m_bKeyPicked) nav(engine::NavKey::Press, true);
        nav(to == from + 1 ? engine::NavKey::Right : engine::NavKey::Down, true);
        ++swaps;
        advance(0.5);
    }
    advance(2.0);  // the end of the last move decides
    EXPECT_EQ(b->m_bLevelDone, 1) << "not won after " << swaps << " swaps, " << b->m_nMoves << " moves left";
    if (m_pad) {
        EXPECT_TRUE(unplugged) << "won before the pad could be pulled out";
    }
    // Blast Time (longer with more moves left) and the result.
    for (int s = 0; s < 40 && kv().getIntegerForKey("Mode1_Level0_Star", 0) == 0; ++s) advance(1.0);
    EXPECT_GE(kv().getIntegerForKey("Mode1_Level0_Star", 0), 1) << "the win was not stored";
    EXPECT_EQ(kv().getIntegerForKey("Mode1_Level", 0), 2);
}

}  // namespace
}  // namespace zmtest
