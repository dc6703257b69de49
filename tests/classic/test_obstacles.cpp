// Wooden blocks and the line blasts they stop; the reshuffle of a stuck board.
#include <gtest/gtest.h>

#include "classic/BoardFixture.h"

namespace zmtest {
namespace {

// Cells are numbered row by row, seven to a row, so cell c sits in row c / 7 and column c % 7:
// cell 31 is row 4, column 3, with 30 to its left and 38 below it.
class Obstacles : public BoardFixture {};

TEST_F(Obstacles, BigWoodBreaksInTwoHits) {
    GamePlayingLayer* b = play(kWoodAndKey);
    ASSERT_NE(b, nullptr);
    stopTimers();
    // The second hit takes the block off the board, so this reference keeps the node alive for the
    // getParent and map checks that follow.
    engine::RefPtr<engine::Node> block(cellSprite(31));
    ASSERT_NE(block->getChildByTag(22), nullptr);
    b->FruitCutedBow(cellSprite(30));  // the left neighbour
    EXPECT_EQ(b->m_cell[31].state, 1);
    EXPECT_EQ(kind(31), -1);
    EXPECT_EQ(block->getChildByTag(22), nullptr);
    // The fruit record repeats the kind held in m_cell, and the two must change together.
    EXPECT_EQ(b->m_mapFruit.find(block.get())->second.data.type, -1);
    EXPECT_EQ(count(effects(), "Music/WoodSpiece.mp3"), 1);
    b->FruitCutedBow(cellSprite(38));  // the one below
    EXPECT_EQ(b->m_cell[31].state, 0);
    EXPECT_EQ(block->getParent(), nullptr);
    EXPECT_EQ(b->m_mapFruit.find(block.get()), b->m_mapFruit.end());
    EXPECT_EQ(count(effects(), "Music/WoodSpiece.mp3"), 2);
    // A third cut beside the now empty cell finds no block.
    b->FruitCutedBow(cellSprite(32));
    EXPECT_EQ(count(effects(), "Music/WoodSpiece.mp3"), 2);
    expectConsistent();
}

// The cut lands right beside the block, the same contact that breaks wood, so only the block's
// code can account for its surviving.
TEST_F(Obstacles, OtherNegativeBlocksNeverBreak) {
    GamePlayingLayer* b = play(kEveryCode);
    ASSERT_NE(b, nullptr);
    stopTimers();
    engine::Node* block = cellSprite(7);  // code -7
    b->FruitCutedBow(cellSprite(8));
    EXPECT_EQ(cellSprite(7), block);
    EXPECT_EQ(kind(7), -7);
}

// Both searches return the index of the blocking cell, or -1 when there is none, and not a
// distance. The second argument selects which part of the row or column is searched.
TEST_F(Obstacles, BlockerSearches) {
    GamePlayingLayer* b = open(kWoodAndKey);
    ASSERT_NE(b, nullptr);
    // Row 1 has wood in cell 8; column 1 has it in cell 8 too.
    EXPECT_EQ(b->GetHObstaleNum(11, 1), 8);
    EXPECT_EQ(b->GetHObstaleNum(11, 2), -1);
    // The starting cell counts as well: the same search from 11 misses the wood, but from 8 it
    // finds 8 itself.
    EXPECT_EQ(b->GetHObstaleNum(8, 2), 8);
    EXPECT_EQ(b->GetHObstaleNum(11, 3), -1);
    EXPECT_EQ(b->GetVObstaleNum(1, 1), 8);
    EXPECT_EQ(b->GetVObstaleNum(50, 2), 8);
    EXPECT_EQ(b->GetVObstaleNum(1, 2), -1);   // row 0 looks at itself only
    EXPECT_EQ(b->GetVObstaleNum(31, 2), 31);  // the big block
}

TEST_F(Obstacles, ABlastCrossesTheRowOfABoardWithoutWood) {
    GamePlayingLayer* b = play(kNoMove);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->m_bHasWood, 0);
    b->CrossFruitBow(centre(24), 24, 0);
    EXPECT_EQ(b->m_bSpecialCheck, 1);
    advance(0.7);  // one fruit every 0.09 s
    for (int c = 21; c <= 27; ++c) EXPECT_EQ(b->m_cell[c].state, 0) << c;
    // These are the ends of rows 2 and 4. Cells 20 and 28 follow on from 21 and 27 by index, so a
    // blast that ran past the end of its row would empty them.
    for (int c : {14, 20, 28, 34}) EXPECT_EQ(b->m_cell[c].state, 1) << c;
    EXPECT_EQ(count(effects(), "Music/Bow-timefruit.mp3"), 1);
    // The board falls after the end-of-move step that the blast asked for.
    EXPECT_TRUE(settle());
    expectConsistent();
}

TEST_F(Obstacles, AWoodenBlockEndsTheBlast) {
    GamePlayingLayer* b = play(kWoodAndKey);
    ASSERT_NE(b, nullptr);
    b->CrossFruitBow(centre(11), 11, 0);
    advance(0.7);
    EXPECT_EQ(b->m_cell[7].state, 1) << "beyond the block";
    // The block's own cell 8 is emptied too. To the right nothing stands in the way, so the blast
    // runs on to cell 13, the end of the row.
    for (int c = 8; c <= 13; ++c) EXPECT_EQ(b->m_cell[c].state, 0) << c;
}

class Reshuffle : public BoardFixture {
protected:
    bool reshuffled() const { return board()->getChildByTag(1000) != nullptr; }
    // Runs the check by hand for tests that have stopped the timers. The settled flag is set first
    // so that an unsettled board is not what holds the check back.
    void check() {
        board()->m_bBoardSettled = 1;
        board()->Switch_Check_Blank(3.f);
    }
};

TEST_F(Reshuffle, ABoardWithoutAMoveIsReshuffled) {
    GamePlayingLayer* b = play(kNoMove);
    ASSERT_NE(b, nullptr);
    engine::RefPtr<engine::Node> old(cellSprite(10));
    advance(3.0);
    ASSERT_TRUE(reshuffled());
    EXPECT_NE(b->getChildByTag(1001), nullptr);
    EXPECT_EQ(count(effects(), "Music/Reorder.mp3"), 1);
    // The check is off while a reshuffle runs, so a second one cannot start on top of it.
    EXPECT_FALSE(b->isScheduled("Switch_Check_Blank"));
    advance(0.4);  // gathered in the middle and replaced
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(cellSprite(10)->getPosition(), engine::Vec2(240.f, 400.f));
    advance(1.9);  // sent home; the checks run again (the sweep for lines comes 0.2 s later)
    EXPECT_TRUE(b->isScheduled("Switch_Check_Blank"));
    for (int c = 0; c < 56; ++c) {
        SCOPED_TRACE(c);
        ASSERT_NE(cellSprite(c), nullptr);
        EXPECT_EQ(cellSprite(c)->getPosition(), centre(c));
        EXPECT_GE(kind(c), 1);
        EXPECT_LE(kind(c), 3);  // the level's kinds
    }
    // Lets the sweep for lines run first, since the new fruit may have landed in lines.
    advance(1.0);
    expectConsistent();
}

TEST_F(Reshuffle, ABoardWithAMoveIsLeftAlone) {
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    advance(3.5);
    EXPECT_FALSE(reshuffled());
    EXPECT_TRUE(b->isScheduled("Switch_Check_Blank"));
}

TEST_F(Reshuffle, Patterns) {
    struct Case {
        const char* what;
        // Kind 6 lies outside the level's own kinds 1 to 3, so the cells listed here can only
        // match each other.
        std::vector<std::pair<int, int>> kinds;  // cell, kind (0: empty the cell)
        bool reshuffles;
    };
    // Traced by cell: 52 moved to 51 completes 49, 50, 51, but not once 51 is empty. 15 moved to
    // 14 completes the column 0, 7, 14. 24 moved to 23 completes the column 16, 23, 30.
    const std::vector<Case> cases = {
        {"nothing changed", {}, true},
        {"a rainbow beside a fruit", {{24, 7}}, false},
        {"a rainbow in the corner", {{55, 7}}, false},
        {"k k x k in a row", {{49, 6}, {50, 6}, {52, 6}}, false},
        {"k k, a gap, k", {{49, 6}, {50, 6}, {51, 0}, {52, 6}}, true},
        {"k k over x, k beside x", {{0, 6}, {7, 6}, {15, 6}}, false},
        {"diagonal pair with a third below-left", {{16, 6}, {24, 6}, {30, 6}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh board, or the node tagged 1000 by an earlier reshuffle would
        // still be found.
        GamePlayingLayer* b = play(kNoMove);
        ASSERT_NE(b, nullptr);
        stopTimers();
        for (auto [cell, k] : c.kinds) {
            if (k == 0) {
                empty(cell);
            } else {
                // Only the kind changes and the sprite keeps its old picture, which is enough
                // because the search for a move goes by the kinds.
                b->m_cell[cell].kind = k;
            }
        }
        check();
        EXPECT_EQ(reshuffled(), c.reshuffles);
    }
}

TEST_F(Reshuffle, ATouchPostponesTheCheck) {
    GamePlayingLayer* b = play(kNoMove);
    ASSERT_NE(b, nullptr);
    stopTimers();
    // Any point other than (0, 0) stands for a finger on the board. Nothing else differs between
    // the two checks, so the touch alone explains the first result.
    b->m_ptTouch = engine::Vec2{100.f, 100.f};
    check();
    EXPECT_FALSE(reshuffled());
    b->m_ptTouch = engine::Vec2{0.f, 0.f};
    check();
    EXPECT_TRUE(reshuffled());
}

TEST_F(Reshuffle, KeysAndBlocksAloneAreReshuffledEveryTimeAndNothingChanges) {
    GamePlayingLayer* b = play(kKeysAndBlocks);
    ASSERT_NE(b, nullptr);
    // These pointers are only compared, never followed, so they would do no harm if a node had
    // been replaced.
    std::vector<engine::Node*> before;
    for (int c = 0; c < 56; ++c) before.push_back(cellSprite(c));
    advance(3.1);
    EXPECT_EQ(count(effects(), "Music/Reorder.mp3"), 1);
    EXPECT_TRUE(reshuffled());
    // The first check comes at 3 s, so the second is due at 3 + 2 + 3 = 8 s, just before the 8.1 s
    // reached here.
    advance(5.0);  // 2 s of reshuffle, then 3 s to the next check
    EXPECT_EQ(count(effects(), "Music/Reorder.mp3"), 2);
    for (int c = 0; c < 56; ++c) EXPECT_EQ(cellSprite(c), before[c]) << c;
}

TEST_F(Reshuffle, ABombComesBackAsAPlainFruit) {
    GamePlayingLayer* b = play(kAllBombs);
    ASSERT_NE(b, nullptr);
    stopTimers();
    // Called directly, so the reshuffle happens whether or not the board has a move.
    b->Switch_The_Blank();
    advance(0.5);
    for (int c = 0; c < 49; ++c) {
        SCOPED_TRACE(c);
        // A bomb shows in three places, its count, its child tagged 200 and its picture, and all
        // of them must be reset. A count of -1 means no bomb.
        EXPECT_EQ(b->m_nBombCount[c], -1);
        EXPECT_EQ(cellSprite(c)->getChildByTag(200), nullptr);
        EXPECT_EQ(picture(cellSprite(c)).rfind("Fruit", 0), 0u);
    }
}

TEST_F(Reshuffle, NoSwapWhileTheFruitAreGathered) {
    GamePlayingLayer* b = play(kNoMove);
    ASSERT_NE(b, nullptr);
    // Half a second after the check at 3 s the fruit are still gathered at (240, 400), exactly
    // where the touch lands.
    advance(3.5);
    ASSERT_TRUE(reshuffled());
    touchDown(0, 240.f, 400.f);
    frames(3);
    EXPECT_EQ(b->m_nSelectFirst, -1);
    touchUp(0, 240.f, 400.f);
}

}  // namespace
}  // namespace zmtest
