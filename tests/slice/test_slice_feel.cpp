// What a stroke sounds and looks like beyond its rules: the swish of a fast stroke, the
// halves of a cut fruit falling, the combo word for three target fruit and more in one
// stroke, the win's sound, and the bomb's countdown flying with the bomb.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/LabelBMFont.h"
#include "game/slice/SliceTags.h"
#include "slice/SpecialsFixture.h"

namespace zmtest {
namespace {

using engine::Vec2;

// Six 1s along row 3 (cells 22..27, y 360), the target; a 2 far off in cell 49.
const std::string kRow = Cells({{22, 1}, {23, 1}, {24, 1}, {25, 1}, {26, 1}, {27, 1}, {49, 2}});

class Feel : public SpecialsFixture {
protected:
    int count(const std::string& sound) const {
        auto e = effects();
        return static_cast<int>(std::count(e.begin(), e.end(), sound));
    }
    // Sprites of the board at the fruit's z that stand in no cell and were not there before
    // (the target bar's are): the halves.
    std::vector<engine::Node*> halves(const std::vector<engine::Node*>& before) {
        std::vector<engine::Node*> out;
        for (engine::Node* c : board()->getChildren())
            if (c->getLocalZOrder() == zm::slice::kFruitZ && c->getTag() < 1 &&
                std::find(before.begin(), before.end(), c) == before.end())
                out.push_back(c);
        return out;
    }
};

TEST_F(Feel, AFastStrokeSwishesOnceASlowOneDoesNot) {
    struct Case {
        const char* name;
        Vec2 from, to;
        double seconds;
        int swishes;
    };
    // Along the bottom of the screen, clear of every fruit: an empty swipe.
    const Case cases[] = {{"slow: 300 px/s", {40.f, 80.f}, {190.f, 80.f}, 0.5, 0},
                          {"fast: 2000 px/s", {40.f, 80.f}, {440.f, 80.f}, 0.2, 1},
                          {"fast and long: still once", {20.f, 80.f}, {460.f, 100.f}, 0.3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(openAt(7, "1", kRow));
        holdTimers();
        const int before = count("Music1/Swish.mp3");
        stroke(c.from, c.to, c.seconds);
        EXPECT_EQ(count("Music1/Swish.mp3") - before, c.swishes);
        EngineFixture::TearDown();
        EngineFixture::SetUp();
    }
}

TEST_F(Feel, ACutFruitFallsInTwoHalvesThatGo) {
    ASSERT_TRUE(openAt(7, "1", kRow));
    holdTimers();
    const Vec2 at = cell(22);
    const std::vector<engine::Node*> before = halves({});
    tap(at.x, at.y);
    ASSERT_FALSE(hasFruit(22));
    auto h = halves(before);
    ASSERT_EQ(h.size(), 2u);
    // Each half is half the fruit, one each side of where it stood, and both fall.
    const float w = h[0]->getContentSize().width;
    EXPECT_FLOAT_EQ(h[1]->getContentSize().width, w);
    EXPECT_LT(std::min(h[0]->getPositionX(), h[1]->getPositionX()), at.x);
    EXPECT_GT(std::max(h[0]->getPositionX(), h[1]->getPositionX()), at.x);
    advance(0.3);
    for (engine::Node* n : halves(before)) EXPECT_LT(n->getPositionY(), at.y);
    advance(0.5);
    EXPECT_TRUE(halves(before).empty());
}

TEST_F(Feel, ThreeTargetsOrMoreInOneStrokeEarnAWordOneAtATime) {
    ASSERT_TRUE(openAt(7, "1", kRow));
    holdTimers();
    touchDown(0, 20.f, 360.f);
    frames(1);
    std::vector<std::string> words;
    for (int i = 1; i <= 30 && !board()->IsLevelOver(); ++i) {
        touchMove(0, 20.f + 12.f * static_cast<float>(i), 360.f);
        frames(1);
        engine::Node* w = board()->getChildByTag(zm::slice::kComboTag);
        if (w && (words.empty() || words.back() != picture(w))) words.push_back(picture(w));
        int shown = 0;
        for (engine::Node* c : board()->getChildren()) shown += c->getTag() == zm::slice::kComboTag;
        ASSERT_LE(shown, 1) << "one word at a time";
    }
    touchUp(0, 400.f, 360.f);
    frames(1);
    EXPECT_EQ(words, (std::vector<std::string>{"Game_Great.png", "Game_Cool.png", "Game_Excellent.png",
                                               "Game_Awesome_2.png"}));
    EXPECT_EQ(count("Music/Great.mp3"), 1);
    EXPECT_EQ(count("Music/Awesome.mp3"), 1);
}

TEST_F(Feel, AWinSoundsALossDoesNot) {
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "loss");
        seed("Time1", 2);
        ASSERT_TRUE(openAt(7, "1", kRow));
        holdTimers();
        const int before = count("Music/GameWin.mp3");
        if (win)
            stroke({20.f, 360.f}, {420.f, 360.f}, 0.6);
        else
            tap(cell(49).x, cell(49).y);
        ASSERT_TRUE(board()->IsLevelOver());
        EXPECT_EQ(count("Music/GameWin.mp3") - before, win ? 1 : 0);
        EngineFixture::TearDown();
        EngineFixture::SetUp();
    }
}

TEST_F(Feel, TheBombsCountdownFliesWithTheBomb) {
    ASSERT_TRUE(openAt(10, "1", kRow));
    holdTimers();
    engine::Node* bomb = place(zm::slice::kBomb, 40);
    board()->m_nBombTag = 40;
    board()->m_pLevelTime->SetMoveTime(5, bomb->getPositionX(), bomb->getPositionY());
    advance(0.6);
    auto* label = board()->m_pLevelTime->m_pBombLabel;
    tap(bomb->getPositionX(), bomb->getPositionY());
    advance(0.1);
    // Half-way to the middle, beside the bomb as it was beside it in its cell.
    EXPECT_NEAR(label->getPositionX() - bomb->getPositionX(), 20.f, 1.f);
    EXPECT_NEAR(label->getPositionY() - bomb->getPositionY(), -20.f, 1.f);
    advance(0.2);
    // Gone off: the count goes with it.
    EXPECT_FLOAT_EQ(label->getScale(), 0.f);
}

}  // namespace
}  // namespace zmtest
