// The finger on the board: swaps that are accepted, rejected or never start, and the hit
// test's rule that a resting finger acts once. Real touches through the engine's input.
#include <gtest/gtest.h>

#include "classic/BoardFixture.h"

namespace zmtest {
namespace {

class Swap : public BoardFixture {};

TEST_F(Swap, ALineCostsAMoveAndCutsTheRun) {
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    engine::Node* moving = cellSprite(52);
    engine::RefPtr<engine::Node> partner(cellSprite(53));
    // Row 7 reads 5 4 4 1 4: moving the 1 right lines up three 4s.
    dragCells(52, 53);
    advance(0.3);
    EXPECT_EQ(b->m_nMoves, 19);
    EXPECT_EQ(b->m_bSwapDone, 1);
    EXPECT_EQ(b->m_nSelectFirst, -1);
    // The 1 stands in cell 53 now; the three 4s are gone or already being replaced.
    EXPECT_EQ(b->m_cell[53].sprite, moving);
    EXPECT_EQ(moving->getTag(), 53);
    EXPECT_EQ(partner->getParent(), nullptr);
    EXPECT_GE(b->m_nScore, 30);
    // The board refills and settles.
    EXPECT_TRUE(settle());
    expectConsistent();
}

TEST_F(Swap, ASwapWithoutALineRunsBackAndCostsNothing) {
    struct Case {
        int level, from, to;
        const char* what;
    };
    const std::vector<Case> cases = {
        {kNoMove, 0, 1, "two fruit, no line"},
        {kSwapBoard, 53, 54, "a fruit and a wooden block"},
        {kSwapBoard, 54, 55, "a wooden block and a fruit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GamePlayingLayer* b = play(c.level);
        ASSERT_NE(b, nullptr);
        engine::Node* a = cellSprite(c.from);
        engine::Node* o = cellSprite(c.to);
        const int ka = kind(c.from), ko = kind(c.to);
        m_audio->clearRecords();
        dragCells(c.from, c.to);
        advance(0.6);
        EXPECT_EQ(b->m_nMoves, 20);
        EXPECT_EQ(b->m_bSwapDone, 0);
        EXPECT_EQ(kind(c.from), ka);
        EXPECT_EQ(kind(c.to), ko);
        EXPECT_EQ(cellSprite(c.from), a);
        EXPECT_EQ(cellSprite(c.to), o);
        EXPECT_EQ(a->getPosition(), centre(c.from));
        EXPECT_EQ(o->getPosition(), centre(c.to));
        EXPECT_EQ(count(effects(), "Music/FruitExchange.mp3"), 1);
        EXPECT_EQ(b->m_nSelectFirst, -1);
        EXPECT_EQ(b->m_nSelectSecond, -1);
        expectConsistent();
    }
}

TEST_F(Swap, DiagonalAndRowWrapNeverSwap) {
    GamePlayingLayer* b = play(kNoMove);
    ASSERT_NE(b, nullptr);
    // A smooth diagonal drag passes the corner, more than 32 px from every centre.
    dragCells(8, 16);
    advance(0.5);
    EXPECT_EQ(b->m_nSelectSecond, -1);
    EXPECT_EQ(cellSprite(8)->getPosition(), centre(8));
    EXPECT_EQ(count(effects(), "Music/FruitExchange.mp3"), 0);
    // A finger that jumps from the end of row 0 to the start of row 1.
    touchDown(0, centre(6).x, centre(6).y);
    frames(3);
    touchMove(0, centre(7).x, centre(7).y);
    frames(3);
    EXPECT_EQ(b->m_nSelectFirst, 6);
    EXPECT_EQ(b->m_nLastTouchTag, 7);
    EXPECT_EQ(b->m_nSelectSecond, -1);
    touchUp(0, centre(7).x, centre(7).y);
    advance(0.5);
    EXPECT_EQ(count(effects(), "Music/FruitExchange.mp3"), 0);
    EXPECT_EQ(cellSprite(6)->getPosition(), centre(6));
}

TEST_F(Swap, AFingerRestingOnAFruitActsOnce) {
    GamePlayingLayer* b = play(kNoMove);
    ASSERT_NE(b, nullptr);
    engine::Node* s = cellSprite(9);
    auto highlights = [&] {
        int n = 0;
        for (auto* c : s->getChildren()) n += picture(c).rfind("HLight", 0) == 0;
        return n;
    };
    touchDown(0, centre(9).x, centre(9).y);
    advance(0.1);
    EXPECT_EQ(b->m_nSelectFirst, 9);
    EXPECT_EQ(highlights(), 1);
    advance(0.6);  // the highlight has faded in and gone; resting adds no other
    EXPECT_EQ(highlights(), 0);
    advance(1.0);
    EXPECT_EQ(highlights(), 0);
    // Away onto a neighbour's far side and back: the neighbour is hit in between, so the
    // fruit is hit again, and the two swap.
    touchMove(0, centre(10).x, centre(10).y);
    frames(3);
    EXPECT_EQ(b->m_nSelectSecond, 10);
    touchUp(0, centre(10).x, centre(10).y);
    advance(0.6);
    EXPECT_EQ(count(effects(), "Music/FruitExchange.mp3"), 1);
}

TEST_F(Swap, NoTouchWhileTheBoardMoves) {
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    dragCells(52, 53);
    advance(0.25);
    ASSERT_EQ(b->m_bBoardSettled, 0);
    touchDown(0, centre(0).x, centre(0).y);
    frames(3);
    EXPECT_EQ(b->m_ptTouch, engine::Vec2(0.f, 0.f));
    EXPECT_NE(b->m_nSelectFirst, 0);
    touchUp(0, centre(0).x, centre(0).y);
}

TEST_F(Swap, NoMoveLeftTurnsTouchOff) {
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    b->m_nMoves = 1;
    // The finger stays down until the swap is decided, then lifts: no move is left.
    touchDown(0, centre(52).x, centre(52).y);
    frames(2);
    touchMove(0, centre(53).x, centre(53).y);
    advance(0.5);
    EXPECT_EQ(b->m_nMoves, 0);
    EXPECT_TRUE(b->isTouchEnabled());
    touchUp(0, centre(53).x, centre(53).y);
    frames(1);
    EXPECT_FALSE(b->isTouchEnabled());
}

}  // namespace
}  // namespace zmtest
