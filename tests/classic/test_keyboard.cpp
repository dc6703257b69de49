// The classic board played with the digital controls: the cursor walks the cells and stops
// at the edges, the press picks a fruit, and an arrow then makes the very swap a finger
// dragged between the same two cells makes (the same board afterwards, the same move
// spent). Under the pause or a popup the board takes no control at all.
#include <gtest/gtest.h>

#include <vector>

#include "classic/BoardFixture.h"
#include "game/classic/ClassicRules.h"
#include "game/classic/ClassicTags.h"
#include "game/screens/SelectLevelLayer.h"
#include "screens/test_main_menu_support.h"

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

// The whole way with the keyboard alone: Enter on Play, Enter on level 1, Esc on the
// targets, and then only arrows and Enter on the board, each swap one the board could
// make (the kiwis the level asks for first), until the level is won and stored.
class KeyboardOnly : public GameFixture {
protected:
    void nav(engine::NavKey k) {
        director()->queueInput({engine::InputType::KeyNav, static_cast<int>(k), {}});
        frames(1);
    }
    GamePlayingLayer* board() {
        engine::Scene* s = director()->getRunningScene();
        return s && !s->getChildren().empty() ? dynamic_cast<GamePlayingLayer*>(s->getChildren()[0])
                                              : nullptr;
    }
};

TEST_F(KeyboardOnly, WinsClassicLevelOne) {
    launch();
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
    director()->queueInput({engine::InputType::KeyBack, 0, {}});  // the targets on their way
    frames(1);
    const int wanted = gs()->GetCurrentLevelData().nTargetKind[0];
    int swaps = 0;
    for (int tick = 0; tick < 60 * 120 && b->m_bLevelDone == 0 && b->m_nMoves > 0; ++tick) {
        frames(1);
        if (!b->isTouchEnabled() || !b->BoardAtRest() || b->m_ptTouch.x > 0.f || !b->m_vecKeySwipe.empty())
            continue;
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
        if (b->m_nKeyCursor < 0) nav(engine::NavKey::Up);  // shows the cursor
        while (b->m_nKeyCursor / 7 > from / 7) nav(engine::NavKey::Up);
        while (b->m_nKeyCursor / 7 < from / 7) nav(engine::NavKey::Down);
        while (b->m_nKeyCursor % 7 > from % 7) nav(engine::NavKey::Left);
        while (b->m_nKeyCursor % 7 < from % 7) nav(engine::NavKey::Right);
        if (!b->m_bKeyPicked) nav(engine::NavKey::Press);
        nav(to == from + 1 ? engine::NavKey::Right : engine::NavKey::Down);
        ++swaps;
        advance(0.5);
    }
    advance(2.0);  // the end of the last move decides
    EXPECT_EQ(b->m_bLevelDone, 1) << "not won after " << swaps << " swaps, " << b->m_nMoves << " moves left";
    advance(12.0);  // Blast Time and the result
    EXPECT_GE(kv().getIntegerForKey("Mode1_Level0_Star", 0), 1) << "the win was not stored";
    EXPECT_EQ(kv().getIntegerForKey("Mode1_Level", 0), 2);
}

}  // namespace
}  // namespace zmtest
