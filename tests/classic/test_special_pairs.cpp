// Every pair of specials swapped on the real board, and the wood beside the two ends of a
// row. The gravity scan is stopped once play starts, so nothing refills and no cascade
// cuts: the empty cells a few seconds after the swap are exactly what the swap itself cut,
// and the combo is what the swap added (the praise that resets it runs in that scan).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "classic/test_targets_support.h"
#include "engine/base/Ref.h"

namespace zmtest {
namespace {

using engine::Node;
using engine::RefPtr;
using Cells = std::set<int>;

// An ice target with no ice on the board: nothing flies, every cut fruit leaves at once.
constexpr const char* kNoFlights = "20,5";

// The pair is always cells 23 and 24 (row 3, columns 2 and 3; PlainBoard has a 3 and a 4
// there): the finger goes from 23 to 24, so the fruit of 23 is the moving one and the
// blasts of a pair are centred on cell 24.
constexpr int kFrom = 23;
constexpr int kTo = 24;

Cells rows(std::initializer_list<int> rs) {
    Cells out;
    for (int r : rs)
        for (int c = 0; c < 7; ++c) out.insert(r * 7 + c);
    return out;
}
Cells columns(std::initializer_list<int> cs) {
    Cells out;
    for (int c : cs)
        for (int r = 0; r < 8; ++r) out.insert(r * 7 + c);
    return out;
}
Cells join(Cells a, const Cells& b) {
    a.insert(b.begin(), b.end());
    return a;
}

class SpecialPairs : public PlayBoard {
protected:
    // Plays a PlainBoard with the two codes in the pair's cells and stops the scans that
    // would refill the board or reshuffle it.
    GamePlayingLayer* playPair(const std::string& from, const std::string& to) {
        auto cells = PlainBoard();
        cells[kFrom] = from;
        cells[kTo] = to;
        TestLevel level{Rows(cells)};
        GamePlayingLayer* b = playLevel(level.set("NumOfTarget", kNoFlights));
        if (b) {
            b->unschedule("Check_Blank_Data");
            b->unschedule("Switch_Check_Blank");
        }
        return b;
    }

public:
    // Every one of the cells shows a piece carrying a marker of the tag.
    bool allCarry(const Cells& cells, int tag) {
        for (int c : cells)
            if (!cellSprite(c) || !cellSprite(c)->getChildByTag(tag)) return false;
        return true;
    }

    // The cells of a kind as they stand after the swap (the pair's kinds change places).
    Cells kindAfterSwap(int k) const {
        Cells out;
        for (int c = 0; c < 56; ++c) {
            const int here = c == kFrom ? kind(kTo) : c == kTo ? kind(kFrom) : kind(c);
            if (here == k) out.insert(c);
        }
        return out;
    }

protected:
    Cells emptied() const {
        Cells out;
        for (int c = 0; c < 56; ++c)
            if (m_board->m_cell[c].state == 0) out.insert(c);
        return out;
    }
    static std::string list(const Cells& cells) {
        std::string s;
        for (int c : cells) s += " " + std::to_string(c);
        return s;
    }
    void expectCut(const Cells& expected) const {
        const Cells got = emptied();
        Cells missing, extra;
        std::set_difference(expected.begin(), expected.end(), got.begin(), got.end(),
                            std::inserter(missing, missing.end()));
        std::set_difference(got.begin(), got.end(), expected.begin(), expected.end(),
                            std::inserter(extra, extra.end()));
        EXPECT_TRUE(missing.empty()) << "not cut:" << list(missing);
        EXPECT_TRUE(extra.empty()) << "cut too:" << list(extra);
    }
};

// Stripes and thunder meeting, and a rainbow meeting a plain fruit or another rainbow:
// what the swap cuts is fixed by the two markers alone.
TEST_F(SpecialPairs, WhatEachPairCutsAndWhatItCosts) {
    struct Case {
        const char* name;
        const char* from;  // codes: 1k across stripe, 2k down stripe, 3k thunder, 7 rainbow
        const char* to;
        std::function<Cells(const SpecialPairs&)> cut;
        int combo;
    };
    const std::vector<Case> cases = {
        // Two equal stripes turn the other one, so a pair always fires one row and one
        // column: the row through both, the column of whichever fires down.
        {"across x across", "13", "14", [](auto&) { return join(rows({3}), columns({2})); }, 2},
        {"down x down", "23", "24", [](auto&) { return join(rows({3}), columns({3})); }, 2},
        {"across x down", "13", "24", [](auto&) { return join(rows({3}), columns({2})); }, 2},
        {"down x across", "23", "14", [](auto&) { return join(rows({3}), columns({3})); }, 2},
        // A thunder fruit spends its knife on three lines of the stripe's way around cell 24.
        {"thunder x across", "33", "14",
         [](auto&) {
             return rows({2, 3, 4});
         },
         2},
        {"across x thunder", "13", "34",
         [](auto&) {
             return rows({2, 3, 4});
         },
         2},
        {"thunder x down", "33", "24",
         [](auto&) {
             return columns({2, 3, 4});
         },
         2},
        {"down x thunder", "23", "34",
         [](auto&) {
             return columns({2, 3, 4});
         },
         2},
        // Two thunder fruit: three rows and three columns.
        {"thunder x thunder", "33", "34",
         [](auto&) {
             return join(rows({2, 3, 4}), columns({2, 3, 4}));
         },
         2},
        // A rainbow takes every fruit of the other's kind, whichever of the two moves, and
        // goes itself.
        {"rainbow x plain", "7", "4", [](auto& t) { return join(t.kindAfterSwap(4), {kTo}); }, 2},
        {"plain x rainbow", "3", "7", [](auto& t) { return join(t.kindAfterSwap(3), {kFrom}); }, 2},
        {"rainbow x rainbow", "7", "7",
         [](auto&) {
             return rows({0, 1, 2, 3, 4, 5, 6, 7});
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GamePlayingLayer* b = playPair(c.from, c.to);
        ASSERT_NE(b, nullptr);
        const Cells expected = c.cut(*this);
        dragCells(kFrom, kTo, 0.1);
        advance(4.0);
        expectCut(expected);
        EXPECT_EQ(b->m_nCombo, c.combo);
        EXPECT_EQ(b->m_nMoves, 20) << "two specials or a rainbow cost no move";
        EXPECT_EQ(b->m_pKnife, nullptr) << "no knife flies from a pair";
    }
}

// A rainbow against a striped fruit gives every fruit of that kind a stripe (across or
// down, drawn for each), and each fires its own line when the rainbow ends.
TEST_F(SpecialPairs, ARainbowWithAStripeFiresTheLineOfEveryFruitItReached) {
    GamePlayingLayer* b = playPair("7", "14");
    ASSERT_NE(b, nullptr);
    const Cells fours = kindAfterSwap(4);
    dragCells(kFrom, kTo, 0.1);
    // Every 4 carries the rainbow's mark before the first is cut.
    ASSERT_GE(until([&] { return allCarry(fours, ClassicTag::kRainbowMark); }, 3.0), 0.0);
    Cells expected = join(fours, {kTo});
    for (int c : fours) {
        Node* s = cellSprite(c);
        const bool across = s->getChildByTag(ClassicTag::kStripeAcross) != nullptr;
        const bool down = s->getChildByTag(ClassicTag::kStripeDown) != nullptr;
        EXPECT_TRUE(across || down) << "cell " << c << " got no stripe";
        if (across) expected = join(expected, rows({c / 7}));
        if (down) expected = join(expected, columns({c % 7}));
    }
    advance(4.0);
    expectCut(expected);
    EXPECT_EQ(b->m_nCombo, 2);
    EXPECT_EQ(b->m_nMoves, 20);
}

// A rainbow against a thunder fruit gives every fruit of that kind a thunder marker: each
// lets a knife fly when cut, and the knives cut beyond the kind.
TEST_F(SpecialPairs, ARainbowWithThunderSendsKnivesFromEveryFruitItReached) {
    GamePlayingLayer* b = playPair("7", "34");
    ASSERT_NE(b, nullptr);
    const Cells fours = kindAfterSwap(4);
    dragCells(kFrom, kTo, 0.1);
    ASSERT_GE(until([&] { return allCarry(fours, ClassicTag::kThunder); }, 3.0), 0.0)
        << "every 4 gets a thunder marker";
    ASSERT_GE(until([&] { return b->m_pKnife != nullptr; }, 2.0), 0.0) << "no knife flew";
    advance(4.0);
    const Cells got = emptied();
    for (int c : join(fours, {kTo})) EXPECT_TRUE(got.count(c)) << "cell " << c << " not cut";
    EXPECT_GT(got.size(), fours.size() + 1) << "the knives cut nothing beyond the 4s";
    EXPECT_EQ(b->m_pKnife, nullptr);
    EXPECT_EQ(b->m_nMoves, 20);
}

// A fruit cut in the last column of a row and a wooden block first in the next row are
// neighbours by index only: the block is not hit, at either end of the row. The control
// case has the block beside the line in its own row.
TEST_F(SpecialPairs, WoodAtTheOtherEndOfARowIsNotANeighbour) {
    struct Case {
        const char* name;
        int wood;
        std::vector<std::pair<int, const char*>> cells;  // codes over PlainBoard
        int from, to;                                    // the swap that lines up the three
        bool hit;
    };
    const std::vector<Case> cases = {
        // Row 1 ends 1 1 3 over a 1 in cell 20: the swap lines up 11, 12, 13; the block
        // opens row 2.
        {"line ends the row", 14, {{12, "1"}, {20, "1"}}, 20, 13, false},
        // Row 2 opens 5 5 1 over a 5 in cell 23: the swap lines up 14, 15, 16; the block
        // ends row 1.
        {"line opens the row", 13, {{15, "5"}, {23, "5"}}, 23, 16, false},
        {"block beside the line in its row", 10, {{12, "1"}, {20, "1"}}, 20, 13, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cells = PlainBoard();
        for (const auto& [cell, code] : c.cells) cells[cell] = code;
        cells[c.wood] = "-1";
        TestLevel level{Rows(cells)};
        GamePlayingLayer* b = playLevel(level.set("NumOfTarget", kNoFlights));
        ASSERT_NE(b, nullptr);
        RefPtr<Node> wood(cellSprite(c.wood));
        ASSERT_TRUE(wood);
        dragCells(c.from, c.to, 0.1);
        // The cut happens at the swap's decision; judged then, before anything falls.
        ASSERT_GE(until([&] { return b->m_bSwapDone == 1; }, 1.0), 0.0) << "the swap was not taken";
        EXPECT_EQ(b->m_nMoves, 19);
        EXPECT_EQ(b->m_nCombo, 1);
        EXPECT_EQ(wood->getParent() == nullptr, c.hit);
        EXPECT_EQ(b->m_cell[c.wood].kind == -1, !c.hit);
        EXPECT_TRUE(settle());
        expectConsistent();
    }
}

}  // namespace
}  // namespace zmtest
