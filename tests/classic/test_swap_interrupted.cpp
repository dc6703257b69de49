// A swap that something else interrupts: one of its two fruit is cut, a wooden block in it
// breaks, or the knife ends, while the pair is still on its way. The board's cells, tags
// and positions must still agree once the pair has come to rest.
#include <gtest/gtest.h>

#include "classic/BoardFixture.h"

namespace zmtest {
namespace {

class SwapInterrupted : public BoardFixture {
protected:
    // Every sprite stands on the centre of the cell that holds it.
    void expectInPlace() {
        for (int i = 0; i < 56; ++i) {
            const auto& c = board()->m_cell[i];
            if (c.state == 1 && c.sprite) {
                EXPECT_EQ(c.sprite->getPosition(), centre(i)) << "cell " << i;
            }
        }
    }
    // Starts the swap of two neighbours by hand, as the hit test does.
    void startSwap(int a, int b) {
        board()->m_nSelectFirst = a;
        board()->SwitchFruitTag(a, b);
    }
};

TEST_F(SwapInterrupted, OneOfThePairIsCutOnTheWay) {
    for (int which : {0, 1}) {
        SCOPED_TRACE(which == 0 ? "the fruit that moved first" : "its neighbour");
        GamePlayingLayer* b = play(kNoMove);
        ASSERT_NE(b, nullptr);
        stopTimers();
        startSwap(8, 9);
        advance(0.1);
        // After the swap's data change the first fruit is in cell 9, its neighbour in 8.
        b->FruitCutedBow(cellSprite(which == 0 ? 9 : 8));
        advance(0.6);
        expectConsistent();
        expectInPlace();
        EXPECT_EQ(b->m_nSelectFirst, -1);
        EXPECT_EQ(b->m_nSelectSecond, -1);
    }
}

TEST_F(SwapInterrupted, AWoodenBlockInTheSwapBreaks) {
    GamePlayingLayer* b = play(kWoodAndKey);
    ASSERT_NE(b, nullptr);
    stopTimers();
    // The block in cell 8 swaps with the fruit in cell 9 (it will run back); a cut below
    // the block's new cell breaks it on the way.
    startSwap(9, 8);
    advance(0.1);
    ASSERT_EQ(kind(9), -1);
    b->FruitCutedBow(cellSprite(16));
    advance(0.6);
    expectConsistent();
    expectInPlace();
}

TEST_F(SwapInterrupted, TheKnifeEndsWhileAPairSwaps) {
    GamePlayingLayer* b = play(kNoMove);
    ASSERT_NE(b, nullptr);
    cellSprite(52)->addChild(engine::Node::create(), 1, 2);
    b->FruitCutedBow(cellSprite(52));
    ASSERT_NE(b->m_pKnife, nullptr);
    advance(0.75);  // the knife ends 0.9 s after it was thrown
    startSwap(0, 1);
    advance(0.6);
    expectConsistent();
    EXPECT_EQ(cellSprite(0)->getPosition(), centre(0));
    EXPECT_EQ(cellSprite(1)->getPosition(), centre(1));
    ASSERT_TRUE(settle());
    advance(0.5);  // the last falls land
    expectInPlace();
}

}  // namespace
}  // namespace zmtest
