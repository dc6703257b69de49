// The hint after a pause: 6 s without a touch on a board at rest in play, the two fruit of
// the swap the possible-move search finds pulse until the next touch, with no random draw
// and no change to the board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classic/test_level_end_support.h"
#include "game/classic/ClassicRules.h"
#include "game/classic/ClassicTags.h"

namespace zmtest {
namespace {

class Hint : public LevelEndFixture {
protected:
    std::vector<int> pulsing() const {
        std::vector<int> out;
        for (int c = 0; c < 56; ++c)
            if (engine::Node* s = m_board->getChildByTag(c); s && s->getActionByTag(ClassicTag::kHintAction))
                out.push_back(c);
        return out;
    }
    std::vector<int> kinds() const {
        std::vector<int> k;
        for (const auto& c : m_board->m_cell) k.push_back(c.kind);
        return k;
    }
};

TEST_F(Hint, AfterSixIdleSecondsTheFoundSwapPulsesUntilTheNextTouch) {
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(settle());
    const std::vector<int> before = kinds();
    const unsigned long draws = m_seed;
    advance(5.8);
    EXPECT_TRUE(pulsing().empty()) << "the hint came early";
    advance(0.4);
    const std::optional<classic::Move> move = classic::FindPossibleMove(b->m_cell);
    ASSERT_TRUE(move.has_value());
    std::vector<int> want{std::min(move->a, move->b), std::max(move->a, move->b)};
    EXPECT_EQ(pulsing(), want);
    EXPECT_GT(classic::SwapResult(b->m_cell, move->a, move->b), 0)
        << "the hint shows a swap the board refuses";
    advance(3.0);
    EXPECT_EQ(pulsing(), want) << "it pulses until a touch";
    EXPECT_EQ(kinds(), before) << "the hint changed the board";
    EXPECT_EQ(m_seed, draws) << "the hint drew at random";

    // A touch anywhere ends it, and the fruit are their own size again.
    tap(240.f, 100.f);
    EXPECT_TRUE(pulsing().empty());
    for (int c : want) EXPECT_FLOAT_EQ(cellSprite(c)->getScale(), 1.f);
    // The wait starts over from that touch (its end-of-move step comes first).
    int waited = 0;
    for (; pulsing().empty() && waited < 60 * 8; ++waited) frames(1);
    EXPECT_GE(waited, 6 * 60);
    EXPECT_LE(waited, 6 * 60 + 30);
    EXPECT_EQ(pulsing(), want);
}

TEST_F(Hint, NoHintOverAPopupATutorialStepOrADecidedLevel) {
    for (const char* over : {"the pause popup", "a tutorial step", "a won level"}) {
        SCOPED_TRACE(over);
        GamePlayingLayer* b = play(kSwapBoard);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(settle());
        const std::string what = over;
        if (what == "the pause popup") {
            tap(416.f, 710.f);
            advance(0.3);
        } else if (what == "a tutorial step") {
            b->TeachTipShow(1);
        } else {
            win(5);
        }
        advance(7.0);
        EXPECT_TRUE(pulsing().empty());
    }
}

}  // namespace
}  // namespace zmtest
