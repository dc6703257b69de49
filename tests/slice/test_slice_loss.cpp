// Why a slice level was lost, said twice: on the board at the moment (the wrong fruit
// crossed out, "Out of moves!", the bomb's blast, the cut-all's kind crossed out) and as
// one line on the result screen. The board holds still a moment to show it; a touch skips
// the wait.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelBMFont.h"
#include "game/slice/CompleteNumShow.h"
#include "game/slice/SliceLoss.h"
#include "slice/SpecialsFixture.h"

namespace zmtest {
namespace {

using zm::slice::LossCause;

// The 1s (cells 9 and 30) are the target; the 2 in cell 11 is not.
const std::string kBoard = Cells({{9, 1}, {11, 2}, {13, 3}, {18, 5}, {25, 8}, {30, 1}, {32, 5}});

class Loss : public SpecialsFixture {
protected:
    void tapCell(int tag) { tap(cell(tag).x, cell(tag).y); }
    // The words on the board, and whether a cross stands at p.
    std::vector<std::string> words() {
        std::vector<std::string> out;
        for (engine::Node* c : board()->getChildren())
            if (auto* l = dynamic_cast<engine::LabelBMFont*>(c)) out.push_back(l->getString());
        return out;
    }
    bool crossAt(engine::Vec2 p) {
        for (engine::Node* c : board()->getChildren())
            if (dynamic_cast<engine::DrawNode*>(c) && c->getPosition() == p) return true;
        return false;
    }
    std::string resultLine() {
        CompleteGameLayer* r = result();
        if (!r || !r->m_pNumPanel || !r->m_pNumPanel->m_pCauseLine) return {};
        auto* l = dynamic_cast<engine::LabelBMFont*>(r->m_pNumPanel->m_pCauseLine);
        return l ? l->getString() : std::string();
    }
};

TEST_F(Loss, EachCauseShowsAtItsMomentAndOnTheResultScreen) {
    struct Case {
        const char* name;
        std::function<void()> lose;
        LossCause cause;
        const char* word;  // on the board (null: the blast says it)
        int crossCell;     // where the cross stands (0: none)
        const char* line;
    };
    const std::vector<Case> cases = {
        {"wrong fruit", [this] { this->tapCell(11); }, LossCause::WrongFruit, "Wrong fruit!", 11,
         "Wrong fruit"},
        {"out of moves",
         [this] {
             this->board()->m_nMoves = 1;
             this->tapCell(9);
         },
         LossCause::OutOfMoves, "Out of moves!", 0, "Out of moves"},
        {"bomb",
         [this] {
             this->place(zm::slice::kBomb, 40);
             this->tapCell(40);
             this->advance(1.6);
         },
         LossCause::Bomb, nullptr, 0, "The bomb went off"},
        {"cut-all of a kind nobody asked for",
         [this] {
             // The 5s' ring: their kind and their colour (green) are not asked for.
             this->place(15, 40);
             this->tapCell(40);
             // The kind shows crossed out from the cut on, before the verdict.
             EXPECT_FALSE(this->board()->IsLevelOver());
             EXPECT_TRUE(this->crossAt(this->cell(40)));
             this->advance(1.7);
         },
         LossCause::UnwantedCutAll, "Not a target!", 40, "No target wanted that fruit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seed("Time1", 2);
        ASSERT_TRUE(openAt(7, "1", kBoard));
        holdTimers();
        c.lose();
        ASSERT_TRUE(board()->IsLevelOver());
        EXPECT_EQ(gd()->GetLossCause(), static_cast<int>(c.cause));
        // The loss is stored at once, whatever is still showing.
        EXPECT_EQ(stored("Time1"), 1);
        if (c.word) {
            EXPECT_EQ(words(), std::vector<std::string>{c.word});
        } else {
            EXPECT_TRUE(words().empty());
        }
        if (c.crossCell) {
            EXPECT_TRUE(crossAt(cell(c.crossCell)));
        }
        advance(0.5 + PlayingGameScene::kLossHold);
        ASSERT_NE(result(), nullptr);
        EXPECT_EQ(resultLine(), c.line);
        // Inside the result board's frame (x 55 to 425), however long the line.
        const engine::Node* line = result()->m_pNumPanel->m_pCauseLine;
        const float half = line->getContentSize().width * line->getScale() / 2;
        EXPECT_GE(line->getPositionX() - half, 55.f);
        EXPECT_LE(line->getPositionX() + half, 425.f);
        EngineFixture::TearDown();
        EngineFixture::SetUp();
    }
}

TEST_F(Loss, TheCauseHoldsTheBoardAMomentATouchGoesOnAtOnce) {
    for (bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "a touch" : "waiting");
        ASSERT_TRUE(openAt(7, "1", kBoard));
        holdTimers();
        tapCell(11);
        ASSERT_TRUE(board()->IsLevelOver());
        advance(0.6);
        if (touch) tap(240.f, 80.f);
        advance(0.4);
        // The 0.3 s fade has ended by now only when the touch went on.
        EXPECT_EQ(result() != nullptr, touch);
        advance(PlayingGameScene::kLossHold);
        EXPECT_NE(result(), nullptr);
        EngineFixture::TearDown();
        EngineFixture::SetUp();
    }
}

TEST_F(Loss, AWonLevelHasNoCause) {
    ASSERT_TRUE(openAt(7, "1", kBoard));
    holdTimers();
    tapCell(11);
    advance(0.5 + PlayingGameScene::kLossHold);
    ASSERT_EQ(gd()->GetLossCause(), static_cast<int>(LossCause::WrongFruit));
    ASSERT_TRUE(openAt(7, "1", kBoard));
    holdTimers();
    stroke(cell(9), cell(30), 0.5);
    advance(0.6);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(gd()->GetChance(), 2);
    EXPECT_EQ(gd()->GetLossCause(), 0);
    EXPECT_EQ(result()->m_pNumPanel->m_pCauseLine, nullptr);
}

}  // namespace
}  // namespace zmtest
