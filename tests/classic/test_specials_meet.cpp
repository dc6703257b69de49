// Special fruit meeting in a swap (two stripes, a rainbow), and the knife and blast cases
// where the board keeps its own state straight.
#include <gtest/gtest.h>

#include "classic/BoardFixture.h"

namespace zmtest {
namespace {

class SpecialsMeet : public BoardFixture {
protected:
    static void mark(engine::Node* fruit, int tag) { fruit->addChild(engine::Node::create(), 1, tag); }
};

TEST_F(SpecialsMeet, TwoHorizontalStripesFireARowAndAColumnAndCostNoMove) {
    GamePlayingLayer* b = play(kNoMove);
    ASSERT_NE(b, nullptr);
    mark(cellSprite(24), 0);
    mark(cellSprite(25), 0);
    dragCells(24, 25);
    advance(0.9);  // the decision at 0.2 s of the swap, then one cut every 0.09 s
    EXPECT_EQ(b->m_nMoves, 20);
    EXPECT_EQ(b->m_bSwapDone, 1);
    for (int c = 21; c <= 27; ++c) EXPECT_EQ(b->m_cell[c].state, 0) << "row, cell " << c;
    for (int c = 3; c < 56; c += 7) EXPECT_EQ(b->m_cell[c].state, 0) << "column, cell " << c;
    for (int c : {28, 34, 55}) EXPECT_EQ(b->m_cell[c].state, 1) << "off the lines, cell " << c;
    EXPECT_TRUE(settle());
    expectConsistent();
}

TEST_F(SpecialsMeet, ARainbowSendsALightToEveryFruitOfTheOtherKind) {
    struct Case {
        int marker;  // on the fruit the rainbow meets; -1 none
        int base;    // tag base of the lights
    };
    for (const auto& c : std::vector<Case>{{-1, 1100}, {0, 1200}, {1, 1200}, {2, 1300}}) {
        SCOPED_TRACE(c.marker);
        GamePlayingLayer* b = play(kNoMove);
        ASSERT_NE(b, nullptr);
        b->m_cell[24].kind = 7;
        if (c.marker >= 0) mark(cellSprite(25), c.marker);
        const int other = kind(25);
        int wanted = 0;
        for (int i = 0; i < 56; ++i) wanted += kind(i) == other;
        dragCells(24, 25);
        advance(0.2);
        int lights = 0;
        for (auto* n : b->getChildren()) lights += n->getTag() >= c.base && n->getTag() < c.base + 56;
        EXPECT_EQ(lights, wanted);
        EXPECT_EQ(b->m_nMoves, 20);
        EXPECT_TRUE(b->isScheduled("LightBowType"));
    }
}

TEST_F(SpecialsMeet, ASecondKnifeKeepsCuttingAfterTheFirstEnds) {
    GamePlayingLayer* b = play(kNoMove);
    ASSERT_NE(b, nullptr);
    mark(cellSprite(8), 2);
    mark(cellSprite(47), 2);
    b->m_bBoardSettled = 0;
    b->FruitCutedBow(cellSprite(8));
    advance(0.5);
    b->FruitCutedBow(cellSprite(47));
    engine::Node* second = b->m_pKnife;
    advance(0.5);  // the first knife has ended
    EXPECT_EQ(b->m_pKnife, second);
    EXPECT_EQ(b->m_cell[47].state, 0) << "no gravity while a knife is out";
    advance(0.5);
    EXPECT_EQ(b->m_pKnife, nullptr);
    EXPECT_TRUE(settle());
    expectConsistent();
}

TEST_F(SpecialsMeet, ABlastThroughAPointIsBoundedByTheWoodOfItsOwnLine) {
    GamePlayingLayer* b = play(kEveryCode);
    ASSERT_NE(b, nullptr);
    // A blast along row 3 fired as the swap of two specials fires it (cell 0 given):
    // the wood in row 0 must not shorten it.
    b->CrossFruitBow(centre(24), 0, 0);
    advance(0.8);
    for (int c = 21; c <= 27; ++c) EXPECT_EQ(b->m_cell[c].state, 0) << c;
}

}  // namespace
}  // namespace zmtest
