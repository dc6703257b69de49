// Gravity and refill, one scan tick at a time, and the end-of-move step's bombs.
#include <gtest/gtest.h>

#include <set>

#include "classic/BoardFixture.h"

namespace zmtest {
namespace {

class Gravity : public BoardFixture {
protected:
    GamePlayingLayer* still(int level) {
        GamePlayingLayer* b = play(level);
        if (b) stopTimers();
        return b;
    }
    void tick() { board()->Check_Blank_Data(0.07f); }
    std::set<int> occupied(const std::vector<int>& cells) const {
        std::set<int> out;
        for (int c : cells)
            if (board()->m_cell[c].state == 1) out.insert(c);
        return out;
    }
};

TEST_F(Gravity, AFruitFallsThroughHolesInOneFall) {
    GamePlayingLayer* b = still(kHoles);
    ASSERT_NE(b, nullptr);
    // Column 0: rows 3 and 4 are holes; empty row 5 and the fruit of row 2 lands there.
    engine::Node* faller = cellSprite(14);
    empty(35);
    b->m_bBoardSettled = 0;
    tick();
    EXPECT_EQ(b->m_cell[35].sprite, faller);
    EXPECT_EQ(faller->getTag(), 35);
    EXPECT_EQ(b->m_cell[14].state, 0);
    EXPECT_EQ(b->m_cell[21].state, -1);
    EXPECT_EQ(b->m_cell[28].state, -1);
    EXPECT_NE(faller->getActionByTag(ClassicTag::kFallAction), nullptr);
    // The fall takes 0.22 s whatever the distance.
    advance(0.25);
    EXPECT_EQ(faller->getPosition(), centre(35));
    expectConsistent();
}

TEST_F(Gravity, AnEmptyColumnFillsFromTheTopOneFruitPerTick) {
    GamePlayingLayer* b = still(kSwapBoard);
    ASSERT_NE(b, nullptr);
    const std::vector<int> column = {3, 10, 17, 24, 31, 38, 45, 52};
    for (int c : column) empty(c);
    b->m_bBoardSettled = 0;
    // The bottom cell waits until a fruit has entered; then each tick moves or makes one.
    const std::vector<std::set<int>> expected = {
        {45},
        {52},
        {45, 52},
        {38, 45, 52},
        {31, 38, 45, 52},
        {24, 31, 38, 45, 52},
        {17, 24, 31, 38, 45, 52},
        {10, 17, 24, 31, 38, 45, 52},
        {3, 10, 17, 24, 31, 38, 45, 52},
    };
    size_t sprites = b->m_mapFruit.size();
    for (size_t t = 0; t < expected.size(); ++t) {
        SCOPED_TRACE(t);
        tick();
        EXPECT_EQ(occupied(column), expected[t]);
        EXPECT_LE(b->m_mapFruit.size(), sprites + 1);
        sprites = b->m_mapFruit.size();
    }
    EXPECT_EQ(b->m_bBoardSettled, 0);
    tick();  // a full scan without an empty cell
    EXPECT_EQ(b->m_bBoardSettled, 1);
    advance(0.5);
    for (int c : column) EXPECT_EQ(cellSprite(c)->getPosition(), centre(c));
    expectConsistent();
}

TEST_F(Gravity, NewFruitStartAboveTheirColumn) {
    GamePlayingLayer* b = still(kSwapBoard);
    ASSERT_NE(b, nullptr);
    empty(4);
    b->m_bBoardSettled = 0;
    tick();
    engine::Node* s = cellSprite(4);
    ASSERT_NE(s, nullptr);
    auto it = b->m_mapFruit.find(s);
    ASSERT_NE(it, b->m_mapFruit.end());
    EXPECT_EQ(it->second.data.posX, 60 * 4 + 60);
    EXPECT_EQ(it->second.data.posY, 650);
    EXPECT_EQ(it->second.data.cube, (it->second.data.type - 1) % 3 + 1);
    EXPECT_GE(kind(4), 1);
    EXPECT_LE(kind(4), 6);
}

TEST_F(Gravity, WoodAndKeysFall) {
    GamePlayingLayer* b = still(kWoodAndKey);
    ASSERT_NE(b, nullptr);
    engine::Node* wood = cellSprite(8);
    engine::Node* key = cellSprite(15);
    // Column 1: wood in row 1, key in row 2; empty row 3.
    empty(22);
    b->m_bBoardSettled = 0;
    tick();
    EXPECT_EQ(b->m_cell[22].sprite, key);
    EXPECT_EQ(kind(22), 9);
    tick();
    EXPECT_EQ(b->m_cell[15].sprite, wood);
    EXPECT_EQ(kind(15), -1);
    expectConsistent();
}

TEST_F(Gravity, ARefillOfKindZeroCreatesNothing) {
    GamePlayingLayer* b = still(kZeroKindTarget);
    ASSERT_NE(b, nullptr);
    // Every draw 0: the target draw wins, and the target kind 12 reduces to 0.
    engine::setRandomSource([] { return 0L; });
    empty(3);
    b->m_bBoardSettled = 0;
    const size_t sprites = b->m_mapFruit.size();
    tick();
    EXPECT_EQ(b->m_cell[3].state, 0);
    EXPECT_EQ(b->m_mapFruit.size(), sprites);
    engine::setRandomSource([] { return 1L; });
    tick();
    EXPECT_EQ(b->m_cell[3].state, 1);
}

TEST_F(Gravity, TheKeyColumnGetsOneKey) {
    GamePlayingLayer* b = still(kSwapBoard);
    ASSERT_NE(b, nullptr);
    b->m_nKeyColumn = 3;
    empty(3);
    b->m_bBoardSettled = 0;
    tick();
    ASSERT_NE(cellSprite(3), nullptr);
    EXPECT_EQ(picture(cellSprite(3)), "Game_Key_Gold.png");
    EXPECT_EQ(kind(3), 9);
    EXPECT_EQ(b->m_mapFruit.find(cellSprite(3))->second.data.type, 9);
    EXPECT_EQ(b->m_nKeyColumn, -1);
    empty(3);
    tick();
    EXPECT_NE(kind(3), 9);
}

TEST_F(Gravity, BombsCountDownOnlyAfterAcceptedMoves) {
    GamePlayingLayer* b = play(kAllBombs);
    ASSERT_NE(b, nullptr);
    int before[56];
    for (int i = 0; i < 56; ++i) before[i] = b->m_nBombCount[i];
    engine::Node* corner = cellSprite(0);
    // Rows 0..6 have no line: 0 and 1 swap back.
    dragCells(0, 1);
    advance(2.0);
    for (int i = 0; i < 56; ++i) EXPECT_EQ(b->m_nBombCount[i], before[i]) << i;
    dragCells(52, 53);
    ASSERT_TRUE(settle());
    advance(1.0);  // the end-of-move step
    ASSERT_EQ(b->m_cell[0].sprite, corner);
    EXPECT_EQ(b->m_nBombCount[0], before[0] - 1);
    EXPECT_EQ(picture(corner->getChildByTag(200)), "Bomb_Num_" + std::to_string(before[0] - 1) + ".png");
}

TEST_F(Gravity, ABombKeepsItsCounterWhenItFallsOrSwaps) {
    GamePlayingLayer* b = still(kAllBombs);
    ASSERT_NE(b, nullptr);
    const int count7 = b->m_nBombCount[7];
    empty(14);
    b->m_nBombCount[14] = -1;
    b->m_bBoardSettled = 0;
    tick();
    EXPECT_EQ(b->m_nBombCount[14], count7);
    EXPECT_EQ(b->m_nBombCount[7], -1);
    // A swap carries the counters with the bombs (and back when it runs back).
    const int c0 = b->m_nBombCount[0], c1 = b->m_nBombCount[1];
    b->m_nSelectFirst = 0;
    b->SwitchFruitTag(0, 1);
    EXPECT_EQ(b->m_nBombCount[0], c1);
    EXPECT_EQ(b->m_nBombCount[1], c0);
}

}  // namespace
}  // namespace zmtest
