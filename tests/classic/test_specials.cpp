// Special fruit on the real board, through real swaps and time: stripes from fours, both
// stripes on one fruit, a row emptied one fruit every 0.09 s before the board falls, wood
// that bounds a stripe, specials swapped together (cross, thunder with stripes, two
// rainbows, a rainbow passing a stripe on), bombs counting down and exploding, ground
// patches uncovered.
#include <gtest/gtest.h>

#include <set>

#include "classic/test_targets_support.h"
#include "engine/base/Ref.h"
#include "engine/ui/Picture.h"

namespace zmtest {
namespace {

using engine::Node;
using engine::RefPtr;

// An ice target with no ice on the board: nothing flies, every cut fruit leaves at once.
constexpr const char* kNoFlights = "20,5";

// Shared steps of these tests: start a board with a few cells replaced, hold the sprites that
// should go and those that should stay, set off the special, then ask gone() or stands() about the
// held sprites. Holding sprites rather than cell numbers matters because a cell that was cut and
// refilled looks occupied again.
class Specials : public PlayBoard {
protected:
    GamePlayingLayer* playCells(std::vector<std::string> cells, const char* targets = kNoFlights) {
        TestLevel level{Rows(cells)};
        return playLevel(level.set("NumOfTarget", targets));
    }
    // The sprites standing in the cells now, kept alive so a test can ask about them later.
    std::map<int, RefPtr<Node>> keep(const std::vector<int>& cells) {
        // Keyed by cell, so lists may overlap: row 3 with column 3 gives 7 + 8 - 1 = 14 entries,
        // with cell 24 held once. The references keep a cut sprite alive after the board drops it.
        std::map<int, RefPtr<Node>> out;
        for (int c : cells) out[c] = RefPtr<Node>(cellSprite(c));
        return out;
    }
    // A null reference does not count as gone, so a cell that was empty when kept fails the test
    // instead of passing as cleared.
    static bool gone(const RefPtr<Node>& s) { return s && s->getParent() == nullptr; }
    // Still on the board in its cell.
    bool stands(int cell, const RefPtr<Node>& s) const {
        // Parent, tag and cell record must agree. A fruit that is still on the board but has
        // fallen to another cell does not stand here, so this also tells whether gravity has run.
        return s && s->getParent() == m_board && s->getTag() == cell &&
               m_board->m_cell[cell].sprite == s.get();
    }
    static std::vector<int> row(int r) {
        std::vector<int> v;
        for (int c = 0; c < 7; ++c) v.push_back(r * 7 + c);
        return v;
    }
    static std::vector<int> column(int c) {
        std::vector<int> v;
        for (int r = 0; r < 8; ++r) v.push_back(r * 7 + c);
        return v;
    }
};

TEST_F(Specials, FoursMakeStripesAcrossTheirRun) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, const char*>> cells;
        int from, to;
        // This is also the tag of the stripe's child sprite, so 1 - marker below is the tag of the
        // other direction.
        int marker;  // 0 horizontal, 1 vertical
        const char* picture;
    };
    const Case cases[] = {
        // Row 7: 1 1 5 1 6 ...; the 1 of cell 44 drops into 51: four across, a vertical stripe.
        {"across",
         {{49, "1"}, {50, "1"}, {52, "1"}, {53, "6"}, {44, "1"}},
         44,
         51,
         1,
         "KX_GameEffect_Vertical.png"},
        // Column 0, rows 3 to 6: 1 1 5 1; the 1 of cell 36 moves into 35: four down, a horizontal stripe.
        {"down", {{28, "1"}, {36, "1"}}, 36, 35, 0, "KX_GameEffect_Horizontal.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cells = PlainBoard();
        for (auto [cell, code] : c.cells) cells[cell] = code;
        GamePlayingLayer* b = playCells(cells);
        ASSERT_NE(b, nullptr);
        // Taken before the drag, because afterwards this sprite belongs to the cell it was dropped
        // into.
        RefPtr<Node> mover(cellSprite(c.from));
        dragCells(c.from, c.to, 0.1);
        ASSERT_GE(until([&] { return mover->getChildByTag(c.marker) != nullptr; }, 1.0), 0.0) << "no stripe";
        EXPECT_EQ(mover->getTag(), c.to) << "the swapped fruit keeps the stripe";
        EXPECT_EQ(b->m_cell[c.to].kind, 1) << "a stripe leaves the kind alone";
        EXPECT_EQ(mover->getChildByTag(1 - c.marker), nullptr);
        EXPECT_EQ(picture(mover->getChildByTag(c.marker)), c.picture);
        EXPECT_EQ(mover->getChildByTag(c.marker)->getLocalZOrder(), -1);
        EXPECT_EQ(mover->getLocalZOrder(), -1);
        EXPECT_GE(count(effects(), "Music/StripeFruitFlyingOver.mp3"), 1);
        // The swap cost one of the level's 20 moves.
        EXPECT_EQ(b->m_nMoves, 19);
    }
}

TEST_F(Specials, FiveInARowMakeARainbowInTheSwappedCellEvenThroughALock) {
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "plain");
        // Row 7: 1 1 5 1 1; the 1 of cell 44 drops into 51.
        auto cells = PlainBoard();
        for (int c : {49, 50, 52, 53, 44}) cells[c] = "1";
        GamePlayingLayer* b = playCells(cells);
        ASSERT_NE(b, nullptr);
        // The reference does more than answer gone(): while it is held the address cannot be
        // reused, so the pointer comparison and the map lookup below cannot mistake the new
        // rainbow for the old fruit.
        RefPtr<Node> mover(cellSprite(44));
        // The lock is a child picture with tag 300 hung on the fruit itself. It is put on the
        // fruit that moves, the one the rainbow has to replace.
        if (locked) mover->addChild(engine::ui::createPicture("Lock.png"), 1, 300);
        dragCells(44, 51, 0.1);
        ASSERT_GE(until([&] { return kind(51) == 7; }, 1.0), 0.0) << "no rainbow";
        Node* rainbow = cellSprite(51);
        EXPECT_EQ(picture(rainbow), "Fruit7.png");
        EXPECT_NE(rainbow, mover.get());
        EXPECT_TRUE(gone(mover)) << "the fruit gives way to the rainbow";
        EXPECT_EQ(b->m_mapFruit.find(mover.get()), b->m_mapFruit.end());
        ASSERT_NE(b->m_mapFruit.find(rainbow), b->m_mapFruit.end());
        EXPECT_EQ(b->m_mapFruit.find(rainbow)->second.data.type, 7);
        int inCell = 0;
        // Counts by tag over the board's children, which would catch an old fruit left under the
        // rainbow that the cell record no longer points to.
        for (Node* c : b->getChildren()) inCell += c->getTag() == 51;
        EXPECT_EQ(inCell, 1) << "one sprite stands in the cell";
        // Time for the cut and the fall to finish before cells, tags and sprite map are compared.
        advance(2.0);
        expectConsistent();
    }
}

TEST_F(Specials, ASecondStripeOnAStripedFruitClearsRowAndColumn) {
    auto cells = PlainBoard();
    cells[24] = "14";  // a horizontally striped 4
    GamePlayingLayer* b = playCells(cells);
    ASSERT_NE(b, nullptr);
    stopTimers();
    // Code 3 asks for the stripe this fruit already has, so the board must add the vertical one
    // instead. Asking again with code 2 must not add a third marker.
    b->CreatSpecialFruit(3, 24);  // a vertical run of four asks for a horizontal stripe again
    Node* s = cellSprite(24);
    ASSERT_NE(s->getChildByTag(0), nullptr);
    ASSERT_NE(s->getChildByTag(1), nullptr) << "the other stripe is added";
    b->CreatSpecialFruit(2, 24);  // nothing left to add
    int markers = 0;
    for (Node* c : s->getChildren()) markers += c->getTag() == 0 || c->getTag() == 1;
    EXPECT_EQ(markers, 2);

    std::vector<int> cross = row(3);
    for (int c : column(3)) cross.push_back(c);
    auto hit = keep(cross);
    // None of these is in row 3 or column 3. Cells 0 and 8 lie above the emptied row, so they
    // would leave their places if the board had already fallen.
    auto spared = keep({0, 8, 30, 40, 55});
    b->FruitCutedBow(s);
    advance(1.0);
    for (auto& [cell, sprite] : hit) EXPECT_TRUE(gone(sprite)) << "cell " << cell << " was not cleared";
    for (auto& [cell, sprite] : spared) EXPECT_TRUE(stands(cell, sprite)) << "cell " << cell << " was hit";
}

TEST_F(Specials, AStripeEmptiesItsRowOneFruitEvery90MsAndTheBoardFallsASecondLater) {
    auto cells = PlainBoard();
    cells[21] = ".";  // row 3 holds six fruit
    GamePlayingLayer* b = playCells(cells);
    ASSERT_NE(b, nullptr);
    const std::vector<int> six = {22, 23, 24, 25, 26, 27};
    // Time in seconds at which a cell was first seen empty; -1 means not yet.
    std::vector<double> emptied(56, -1.0);
    // The last argument is the direction, with the same numbers as the stripe markers: 0 runs
    // along the row.
    b->CrossFruitBow(centre(24), 24, 0);
    EXPECT_EQ(b->m_bSpecialCheck, 1);
    double fell = -1.0;
    // 90 single frames at 60 a second watch 1.5 s, long enough for the last cut at 0.54 s and the
    // fall after 1 s.
    for (int f = 1; f <= 90; ++f) {
        frames(1);
        for (int c : six)
            if (emptied[c] < 0 && b->m_cell[c].state == 0) emptied[c] = f / 60.0;
        bool refilled = false;
        // A refill is a cell that was seen empty and is occupied again. Asking for the earlier
        // emptying keeps fruit not yet cut from counting as fallen.
        for (int c : six) refilled = refilled || (emptied[c] >= 0 && b->m_cell[c].state == 1);
        if (fell < 0 && refilled) fell = f / 60.0;
    }
    for (size_t i = 0; i < six.size(); ++i) {
        // In the order the sprites were made (left to right), 0.09 s apart.
        EXPECT_NEAR(emptied[six[i]], 0.09 * static_cast<double>(i + 1), 1.5 / 60.0) << "cell " << six[i];
    }
    ASSERT_GT(fell, 0.0) << "the board never fell";
    EXPECT_GE(fell, 1.0) << "gravity ran before the blast's end-of-move step";
    EXPECT_LE(fell, 1.0 + 0.07 + 2.0 / 60.0);
}

TEST_F(Specials, WoodStopsAStripeAndTakesTheHit) {
    auto cells = PlainBoard();
    cells[53] = "-1";
    GamePlayingLayer* b = playCells(cells);
    ASSERT_NE(b, nullptr);
    auto hit = keep({49, 50, 51, 52, 53});
    auto beyond = keep({54, 55});
    b->CrossFruitBow(centre(50), 50, 0);
    // Held by reference because the right one is asked for its position after it has left the
    // board. They are told apart by child order: index 0 flies left, index 1 right.
    std::vector<RefPtr<Node>> impulses;
    for (Node* c : b->getChildren())
        if (picture(c) == "Game_Impulse.png") impulses.emplace_back(c);
    ASSERT_EQ(impulses.size(), 2u);
    // The one heading right ends at the block, 180 units on: 0.7 s x 180 / 400.
    advance(0.30);
    EXPECT_EQ(impulses[1]->getParent(), b);
    advance(0.05);
    EXPECT_EQ(impulses[1]->getParent(), nullptr);
    EXPECT_FLOAT_EQ(impulses[1]->getPositionX(), centre(53).x);
    EXPECT_EQ(impulses[0]->getParent(), b) << "the open side runs its full 400 units";
    // Now 0.85 s after the blast, past the 0.7 s that the left impulse needs for its full run.
    advance(0.5);
    for (auto& [cell, sprite] : hit) EXPECT_TRUE(gone(sprite)) << "cell " << cell;
    for (auto& [cell, sprite] : beyond)
        EXPECT_TRUE(stands(cell, sprite)) << "cell " << cell << " beyond the block";
}

TEST_F(Specials, TwoHorizontalStripesSwappedMakeACross) {
    auto cells = PlainBoard();
    cells[44] = "11";
    cells[45] = "12";
    GamePlayingLayer* b = playCells(cells);
    ASSERT_NE(b, nullptr);
    // The cross is centred on cell 44, where the drag starts. Both swapped fruit are in row 6, so
    // the swap itself does not change which sprites are due to go.
    std::vector<int> cross = row(6);
    for (int c : column(2)) cross.push_back(c);
    auto hit = keep(cross);
    auto spared = keep({0, 3, 21, 27, 55});
    dragCells(44, 45, 0.1);
    advance(1.3);
    for (auto& [cell, sprite] : hit) EXPECT_TRUE(gone(sprite)) << "cell " << cell;
    for (auto& [cell, sprite] : spared) EXPECT_TRUE(stands(cell, sprite)) << "cell " << cell;
    EXPECT_EQ(b->m_nMoves, 20) << "two specials swapped cost no move";
}

TEST_F(Specials, ThunderSwappedWithAStripeClearsThreeRows) {
    auto cells = PlainBoard();
    cells[16] = "31";  // thunder
    cells[23] = "12";  // horizontal stripe
    GamePlayingLayer* b = playCells(cells);
    ASSERT_NE(b, nullptr);
    // Rows 2 to 4, cells 14 to 34: the row of cell 23, where the thunder is dropped, and one row
    // on either side.
    std::vector<int> three;
    for (int r : {2, 3, 4})
        for (int c : row(r)) three.push_back(c);
    auto hit = keep(three);
    auto spared = keep({0, 6, 7, 42, 49, 55});
    dragCells(16, 23, 0.1);
    advance(1.4);
    for (auto& [cell, sprite] : hit) EXPECT_TRUE(gone(sprite)) << "cell " << cell;
    for (auto& [cell, sprite] : spared) EXPECT_TRUE(stands(cell, sprite)) << "cell " << cell;
    EXPECT_EQ(b->m_pKnife, nullptr) << "the thunder was spent on the rows, no knife";
}

TEST_F(Specials, TwoRainbowsClearEveryFruit) {
    auto cells = PlainBoard();
    cells[44] = "7";
    cells[45] = "7";
    GamePlayingLayer* b = playCells(cells);
    ASSERT_NE(b, nullptr);
    std::vector<int> all;
    for (int c = 0; c < 56; ++c) all.push_back(c);
    auto before = keep(all);
    dragCells(44, 45, 0.1);
    // Lights fly out in two waves of 28, 0.08 s apart; every fruit is marked by one before
    // anything is cut.
    auto marked = [&] {
        int n = 0;
        for (int c = 0; c < 56; ++c) n += cellSprite(c) && cellSprite(c)->getChildByTag(33) != nullptr;
        return n;
    };
    // The lower bound checks the pace: 28 launches 0.08 s apart have 27 gaps, 2.16 s, so marking
    // everything at once would fail. The wait ends as soon as the last mark is seen, which is why
    // the sprites can be checked just before the cut.
    ASSERT_GE(until([&] { return marked() == 56; }, 3.0), 2.0) << "both rainbows and all 54 fruit";
    for (auto& [cell, sprite] : before)
        EXPECT_FALSE(gone(sprite)) << "cell " << cell << " cut before the end";
    advance(0.5);
    for (auto& [cell, sprite] : before) EXPECT_TRUE(gone(sprite)) << "cell " << cell;
}

TEST_F(Specials, ARainbowSwappedWithAStripePassesItsStripeToEveryFruitOfTheKind) {
    auto cells = PlainBoard();
    cells[44] = "7";
    cells[45] = "12";  // a striped 2 (row 6 has no other 2)
    GamePlayingLayer* b = playCells(cells);
    ASSERT_NE(b, nullptr);
    std::vector<int> twos;  // where the 2s stand once the swap is made
    for (int c = 0; c < 56; ++c)
        if (kind(c) == 2) twos.push_back(c == 45 ? 44 : c);
    ASSERT_GE(twos.size(), 8u);
    dragCells(44, 45, 0.1);
    const double marked = until(
        [&] {
            for (int c : twos)
                if (!cellSprite(c) || !cellSprite(c)->getChildByTag(33)) return false;
            return true;
        },
        2.0);
    ASSERT_GE(marked, 0.0) << "not every 2 was marked";
    for (int c : twos) {
        Node* s = cellSprite(c);
        EXPECT_TRUE(s->getChildByTag(0) || s->getChildByTag(1)) << "cell " << c << " got no stripe";
    }
    // The effects log keeps growing, so blasts are counted as a difference from here. With eight
    // 2s at least seven new ones are required.
    const int blastsBefore = count(effects(), "Music/Bow-timefruit.mp3");
    advance(1.0);
    EXPECT_GE(count(effects(), "Music/Bow-timefruit.mp3") - blastsBefore, static_cast<int>(twos.size()) - 1)
        << "the marked fruit fire their stripes when cut";
}

TEST_F(Specials, BombsCountDownShowRedBelowFourAndExplodeIntoALoss) {
    auto cells = LineOfOnes();
    TestLevel level{Rows(cells)};
    level.set("NumOfTarget", kNoFlights).set("Bomb", "1000000000");
    GamePlayingLayer* b = playLevel(level);
    ASSERT_NE(b, nullptr);
    m_host->setAnswer("GetVideoADStatus", 1);
    // Cell 3 becomes a bomb with 4 moves to go.
    Node* bomb = cellSprite(3);
    bomb->addChild(engine::ui::createPicture("Bomb_Num_4.png"), 2, 200);
    b->m_nBombCount[3] = 4;

    dragCells(52, 51, 0.1);
    ASSERT_GE(until([&] { return b->m_nBombCount[3] == 3; }, 1.5), 0.0) << "no countdown after the move";
    // Fetched again by tag, since the countdown may have put a new picture in place of the one
    // added above.
    Node* number = bomb->getChildByTag(200);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(picture(number), "Bomb_Num_3.png");
    ASSERT_EQ(number->getChildrenCount(), 1u) << "the red circle below 4";
    EXPECT_EQ(picture(number->getChildren()[0]), "Bomb_Num_RedCircle.png");

    b->SetBombFruit(3, 5);
    EXPECT_EQ(picture(bomb->getChildByTag(200)), "Bomb_Num_5.png");
    EXPECT_EQ(bomb->getChildByTag(200)->getChildrenCount(), 0u) << "no red circle from 4 up";

    advance(2.0);
    // The level must still be undecided here, or the loss below could not be put down to the bomb.
    ASSERT_EQ(b->m_bGameOver, 0);
    b->m_nBombCount[3] = 1;
    // Stands in for a finished swap, so that the end-of-move step called by hand takes the last
    // count from 1 to 0.
    b->m_bSwapDone = 1;
    RefPtr<Node> kept(cellSprite(3));
    b->SetStartDrop(0.f);
    EXPECT_TRUE(gone(kept));
    EXPECT_EQ(b->m_bGameOver, 1);
    EXPECT_FALSE(b->isTouchEnabled());
    EXPECT_EQ(GlobalStatic::instance()->GetFailType(), 0);
    EXPECT_TRUE(GlobalStatic::instance()->GetRelifeFlag());
    EXPECT_EQ(count(effects(), "Music/Bomb.mp3"), 1);
    EXPECT_EQ(childrenShowing("Explosion_0.png"), 1);
    // 0.25 s falls within the shake; by 0.55 s the board must be back exactly at its origin.
    advance(0.25);
    EXPECT_NE(b->getPosition(), (engine::Vec2{0.f, 0.f})) << "the board shakes";
    advance(0.3);
    EXPECT_EQ(b->getPosition(), (engine::Vec2{0.f, 0.f}));
    advance(1.5);
    EXPECT_TRUE(logContains("lost: a bomb went off"));
}

TEST_F(Specials, ABombInADecidedLevelOnlyExplodes) {
    TestLevel level{Rows(PlainBoard())};
    GamePlayingLayer* b = playLevel(level.set("NumOfTarget", kNoFlights).set("Bomb", "1000000000"));
    ASSERT_NE(b, nullptr);
    // The level is already over. Touch on and fail type 1 are the opposite of what a bomb's loss
    // leaves behind (touch off, type 0), so either one changing would show that the loss ran a
    // second time.
    b->m_bGameOver = 1;
    b->setTouchEnabled(true);
    GlobalStatic::instance()->SetFailType(1);
    RefPtr<Node> kept(cellSprite(3));
    b->BombFruitBow(3);
    EXPECT_TRUE(gone(kept));
    EXPECT_EQ(b->m_cell[3].state, 0);
    EXPECT_TRUE(b->isTouchEnabled());
    EXPECT_EQ(GlobalStatic::instance()->GetFailType(), 1);
    EXPECT_FALSE(b->isScheduled("MovesZeroToOver"));
    advance(0.2);
    EXPECT_EQ(b->getPosition(), (engine::Vec2{0.f, 0.f})) << "no shake";
    ASSERT_GE(until([&] { return b->m_cell[3].state == 1; }, 1.0), 0.0) << "the hole is refilled";
}

TEST_F(Specials, AGroundPatchFliesOnceItsNineIceSpritesAreGone) {
    auto cells = PlainBoard();
    // With cell 24 these make the 3 x 3 block around the patch's centre. Tags follow the cell: 800
    // + cell for an ice sprite, 900 + centre for the ground, hence 924.
    for (int c : {16, 17, 18, 23, 25, 30, 31, 32}) cells[c] += "/1";
    cells[24] += "/5";
    TestLevel level{Rows(cells)};
    GamePlayingLayer* b = playLevel(level.set("NumOfTarget", "16,1"));
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->m_bHasGround);
    RefPtr<Node> ground(b->getChildByTag(924));
    ASSERT_TRUE(ground);
    // Eight of the nine; cell 32, tag 832, is left for the second step.
    for (int c : {16, 17, 18, 23, 24, 25, 30, 31}) b->removeChildByTag(800 + c);
    b->SetStartDrop(0.f);
    EXPECT_EQ(b->m_cell[24].cube, 5) << "one ice sprite is left";
    EXPECT_EQ(b->m_bKeyFlying, 0);
    advance(1.2);
    b->removeChildByTag(832);
    b->SetStartDrop(0.f);
    EXPECT_EQ(b->m_cell[24].cube, 0);
    EXPECT_EQ(b->m_bKeyFlying, 1);
    EXPECT_EQ(ground->getLocalZOrder(), 1);
    EXPECT_GE(count(effects(), "Music/KeyDrop.mp3"), 1);
    // The target is counted on arrival, not at take-off: 0.5 + 1.7 = 2.2 s, so a count made when
    // the patch starts to fly would fail the lower bound of 2.1.
    ASSERT_GE(until([&] { return b->m_nTargetLeft[0] == 0; }, 2.5), 2.1) << "0.5 s wait, 1.7 s flight";
    EXPECT_TRUE(gone(ground));
    ASSERT_GE(until([&] { return b->m_bLevelDone == 1; }, 0.5), 0.38) << "won 0.4 s after the arrival";
}

}  // namespace
}  // namespace zmtest
