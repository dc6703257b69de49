// Strokes on the slice board: which fruit the blade cuts and what each cut costs, when the
// level is won or lost, two fingers, a finger taken away, the bomb's countdown, and that a
// level ends once however its ending strokes and callbacks fall in a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Picture.h"
#include "game/slice/SliceRules.h"
#include "slice/SliceFixture.h"

namespace zmtest {
namespace {

using engine::Vec2;

class Cut : public SliceBoardFixture {
protected:
    // A finger far from every fruit.
    static constexpr Vec2 kAway{240.f, 80.f};

    // Puts a special of `kind` (group `cube`) into a free cell, as the specials' timer does.
    engine::Node* place(int kind, int cube, int tag) {
        engine::Sprite* s = engine::ui::createPicture(zm::slice::KindPicture(kind));
        EXPECT_NE(s, nullptr);
        if (!s) return nullptr;
        const Vec2 p = cell(tag);
        s->setPosition(p);
        board()->addChild(s, -2, tag);
        board()->m_mapFruit.insert(s, FruitData{kind, cube, static_cast<int>(p.x), static_cast<int>(p.y)});
        return s;
    }
    engine::Node* placeBomb(int tag, int countdown) {
        engine::Node* bomb = place(zm::slice::kBomb, 6, tag);
        board()->m_nBombTag = tag;
        board()->m_pLevelTime->SetMoveTime(countdown, bomb->getPositionX(), bomb->getPositionY());
        return bomb;
    }
    // The level has been decided and the result screen is up (a loss shows its cause first).
    CompleteGameLayer* toResult() {
        advance(0.5 + PlayingGameScene::kLossHold);
        return result();
    }
    std::string title() {
        CompleteGameLayer* r = result();
        return r && r->m_pTitle ? picture(r->m_pTitle) : std::string();
    }
    int count(const std::string& sound) const {
        auto e = effects();
        return static_cast<int>(std::count(e.begin(), e.end(), sound));
    }
};

TEST_F(Cut, AStrokeOverTwoTargetsAndAnotherFruitCutsOnePerFrameThenLoses) {
    ASSERT_TRUE(open(kCutThrees));
    // Row 3 holds 3, 3, 5 in cells 22, 23, 24; another 3 stands in cell 49.
    touchDown(0, 30.f, 360.f);
    frames(1);
    std::vector<int> cutAtFrame;
    for (int i = 1; i <= 12; ++i) {
        touchMove(0, 30.f + 15.f * static_cast<float>(i), 360.f);
        const size_t before = board()->m_mapFruit.size();
        frames(1);
        if (board()->m_mapFruit.size() < before) cutAtFrame.push_back(i);
        ASSERT_LE(before - board()->m_mapFruit.size(), 1u) << "one cut per test";
        if (board()->IsLevelOver()) break;
    }
    // The 5 is cut on the ninth frame and loses; it stays where it stood, crossed out.
    EXPECT_EQ(cutAtFrame, (std::vector<int>{1, 5}));
    EXPECT_FALSE(hasFruit(22));
    EXPECT_FALSE(hasFruit(23));
    EXPECT_TRUE(hasFruit(24));
    EXPECT_TRUE(hasFruit(49));
    EXPECT_TRUE(board()->IsLevelOver());
    touchUp(0, 210.f, 360.f);
    ASSERT_NE(toResult(), nullptr);
    EXPECT_EQ(gd()->GetChance(), 1);
    EXPECT_EQ(stored("Time1"), 1);
    EXPECT_EQ(title(), "LevelFailTxt.png");
}

TEST_F(Cut, ACutLeavesJuiceASplashAndItsSounds) {
    ASSERT_TRUE(open(kRedGroup));
    const Vec2 p = cell(22);
    draws({1});  // the splash picture's draw
    touchDown(0, p.x, p.y);
    frames(1);
    EXPECT_FALSE(hasFruit(22));
    auto splashes = showing(board(), "Guozhi1_1.png");
    ASSERT_EQ(splashes.size(), 1u);
    EXPECT_EQ(splashes[0]->getLocalZOrder(), -5);
    EXPECT_EQ(splashes[0]->getPosition(), p);
    EXPECT_EQ(board()->m_nCutCount, 1);
    // The splash fades over 4 s and goes.
    touchUp(0, p.x, p.y);
    advance(4.1);
    EXPECT_TRUE(showing(board(), "Guozhi1_1.png").empty());
    EXPECT_EQ(board()->getPosition(), (Vec2{0.f, 0.f}));
}

TEST_F(Cut, TheRedGroupTakesEveryRedFruitAndNoOther) {
    ASSERT_TRUE(open(kRedGroup));
    stroke({30.f, 360.f}, {200.f, 360.f});
    EXPECT_FALSE(hasFruit(22));
    EXPECT_FALSE(hasFruit(23));
    EXPECT_FALSE(hasFruit(24));
    EXPECT_FALSE(board()->IsLevelOver());
    EXPECT_EQ(board()->m_nMoves, board()->m_pLevelTime->m_nLimitNum - 1);
    // The 2 in cell 26 is green.
    stroke({300.f, 300.f}, cell(26));
    EXPECT_TRUE(board()->IsLevelOver());
    toResult();
    EXPECT_EQ(gd()->GetChance(), 1);
}

TEST_F(Cut, EverythingIsATargetWhenTheTargetIsAll) {
    ASSERT_TRUE(open(kEverything));
    stroke(cell(22), {60.f, 200.f});
    EXPECT_FALSE(hasFruit(22));
    EXPECT_FALSE(board()->IsLevelOver());
    stroke(cell(28), {420.f, 200.f});
    // The board is empty: the next test wins.
    frames(1);
    EXPECT_TRUE(board()->IsLevelOver());
    toResult();
    EXPECT_EQ(gd()->GetChance(), 2);
    EXPECT_EQ(title(), "Level_CompleteTxt.png");
}

TEST_F(Cut, TheLastTargetCutMidStrokeWinsBeforeTheFingerLifts) {
    ASSERT_TRUE(open(kOneTarget));
    const int moves = board()->m_nMoves;
    touchDown(0, 100.f, 360.f);
    frames(1);
    touchMove(0, cell(25).x, cell(25).y);
    frames(1);
    EXPECT_FALSE(hasFruit(25));
    frames(1);
    EXPECT_TRUE(board()->IsLevelOver());
    EXPECT_EQ(board()->m_nMoves, moves);
    EXPECT_EQ(gd()->GetChance(), 2);
    touchUp(0, cell(25).x, cell(25).y);
    ASSERT_NE(toResult(), nullptr);
    EXPECT_EQ(title(), "Level_CompleteTxt.png");
    EXPECT_EQ(stored("Time1"), 2);
}

TEST_F(Cut, TheLastTargetCutAtReleaseOnTheLastMoveWins) {
    // The finger reaches the last target and lifts in one frame (a quick flick): the release
    // test cuts it. The board answers no target any more, so the level is won, whatever the
    // move count; one frame more before the lift would have won it too.
    for (const bool withBomb : {false, true}) {
        SCOPED_TRACE(withBomb ? "a bomb on its last stroke" : "no bomb");
        ASSERT_TRUE(open(kOneTarget));
        board()->m_nMoves = 1;
        // A bomb that would go off at this very lift: the cleared board decides first.
        if (withBomb) placeBomb(11, 1);
        touchDown(0, kAway.x, kAway.y);
        frames(1);
        touchMove(0, cell(25).x, cell(25).y);
        touchUp(0, cell(25).x, cell(25).y);
        frames(1);
        EXPECT_FALSE(hasFruit(25));
        EXPECT_TRUE(board()->IsLevelOver());
        ASSERT_NE(toResult(), nullptr);
        EXPECT_EQ(gd()->GetChance(), 2);
        EXPECT_EQ(stored("Time1"), 2);
        EXPECT_EQ(title(), "Level_CompleteTxt.png");
        EXPECT_EQ(count("Music1/Special_BombOut.mp3"), 0);
    }
}

TEST_F(Cut, TheLastMoveSpentWithATargetLeftStillLoses) {
    ASSERT_TRUE(open(kCutThrees));
    board()->m_nMoves = 1;
    // The 3 in cell 22 cut at release; the 3s in cells 23 and 49 still stand.
    touchDown(0, kAway.x, kAway.y);
    frames(1);
    touchMove(0, cell(22).x, cell(22).y);
    touchUp(0, cell(22).x, cell(22).y);
    frames(1);
    EXPECT_EQ(board()->m_nMoves, 0);
    EXPECT_TRUE(board()->IsLevelOver());
    ASSERT_NE(toResult(), nullptr);
    EXPECT_EQ(gd()->GetChance(), 1);
    EXPECT_EQ(title(), "LevelFailTxt.png");
}

TEST_F(Cut, AStrokeThatCutsNothingCostsNothing) {
    ASSERT_TRUE(open(kRedGroup));
    const int moves = board()->m_nMoves;
    stroke({30.f, 100.f}, {450.f, 100.f});
    EXPECT_EQ(board()->m_nMoves, moves);
    EXPECT_EQ(count("Music1/TW_score_1.mp3"), 0);
    stroke({30.f, 360.f}, {75.f, 360.f});
    EXPECT_EQ(board()->m_nMoves, moves - 1);
    EXPECT_EQ(board()->m_pLevelTime->m_pMovesLabel->getString(), std::to_string(moves - 1));
    EXPECT_EQ(count("Music1/TW_score_1.mp3"), 1);
}

// A script or recording may put a finger a million units away: its distance to a fruit
// squares past any int, and must still be far.
TEST_F(Cut, AFingerFarOffTheBoardCutsNothing) {
    ASSERT_TRUE(open(kCutThrees));
    const size_t fruit = board()->m_mapFruit.size();
    const int moves = board()->m_nMoves;
    touchDown(0, 50000.f, 360.f);
    frames(2);
    touchMove(0, 1000000.f, -1000000.f);
    frames(2);
    touchMove(0, -1000000.f, 360.f);
    frames(2);
    touchUp(0, -1000000.f, 360.f);
    frames(2);
    EXPECT_EQ(board()->m_mapFruit.size(), fruit);
    EXPECT_EQ(board()->m_nMoves, moves);
    EXPECT_FALSE(board()->IsLevelOver());
}

TEST_F(Cut, ACutSpecialCostsNoMove) {
    ASSERT_TRUE(open(kRedGroup));
    const int moves = board()->m_nMoves;
    place(zm::slice::kPeach, 5, 11);
    stroke({cell(11).x - 40.f, cell(11).y}, {cell(11).x + 40.f, cell(11).y});
    EXPECT_FALSE(hasFruit(11));
    // No move spent, and the peach's bonus adds one, on the display too.
    EXPECT_EQ(board()->m_nMoves, moves + 1);
    EXPECT_EQ(board()->m_pLevelTime->m_pMovesLabel->getString(), std::to_string(moves + 1));
    EXPECT_FALSE(board()->IsLevelOver());
    EXPECT_EQ(showing(board(), "Red.png").size(), 1u);
}

TEST_F(Cut, EachFingerMovesTheBladeAndEitherLiftEndsTheStroke) {
    ASSERT_TRUE(open(kRedGroup));
    const int moves = board()->m_nMoves;
    touchDown(0, kAway.x, kAway.y);
    frames(1);
    EXPECT_EQ(board()->m_blast.m_bTouching, 1);
    // A second finger cuts where it lands; the trail stays with the first finger.
    touchDown(1, cell(22).x, cell(22).y);
    frames(1);
    EXPECT_FALSE(hasFruit(22));
    EXPECT_EQ(board()->m_blast.m_nCurX, static_cast<int>(kAway.x));
    touchMove(1, cell(22).x + 5.f, cell(22).y);
    frames(1);
    EXPECT_EQ(board()->m_blast.m_nCurX, static_cast<int>(kAway.x));
    // Lifting it ends the stroke for the board: the move is spent, the band stays.
    touchUp(1, cell(22).x + 5.f, cell(22).y);
    frames(1);
    EXPECT_EQ(board()->m_nMoves, moves - 1);
    EXPECT_EQ(board()->m_ptTouch, (Vec2{0.f, 0.f}));
    EXPECT_EQ(board()->m_blast.m_bTouching, 1);
    // The first finger goes on cutting.
    touchMove(0, cell(23).x, cell(23).y);
    frames(1);
    EXPECT_FALSE(hasFruit(23));
    touchUp(0, cell(23).x, cell(23).y);
    frames(1);
    EXPECT_EQ(board()->m_nMoves, moves - 2);
    EXPECT_EQ(board()->m_blast.m_bTouching, 0);
}

TEST_F(Cut, LiftingTheFirstFingerClearsTheBandWhileTheSecondIsDown) {
    ASSERT_TRUE(open(kRedGroup));
    touchDown(0, 100.f, 100.f);
    frames(1);
    for (int i = 1; i <= 20; ++i) {
        touchMove(0, 100.f + 10.f * static_cast<float>(i), 100.f);
        frames(1);
    }
    EXPECT_EQ(board()->m_blast.m_bDrawable, 1);
    touchDown(1, 400.f, 100.f);
    frames(1);
    touchUp(0, 300.f, 100.f);
    frames(1);
    EXPECT_EQ(board()->m_blast.m_nCount, 0);
    EXPECT_EQ(board()->m_blast.m_bDrawable, 0);
    // The second finger does not start a band of its own.
    touchMove(1, 420.f, 100.f);
    frames(10);
    EXPECT_EQ(board()->m_blast.m_nCount, 0);
    touchUp(1, 420.f, 100.f);
}

TEST_F(Cut, TheBoardDrawsTheBandWhileTheFingerMoves) {
    ASSERT_TRUE(open(kRedGroup));
    engine::NullRenderer renderer;
    auto drawn = [&] {
        renderer.beginFrame({0, 0, 0, 255});
        board()->draw(renderer, engine::AffineTransform::identity());
        return static_cast<int>(renderer.trianglesThisFrame());
    };
    EXPECT_EQ(drawn(), 0);
    touchDown(0, 60.f, 100.f);
    frames(1);
    for (int i = 1; i <= 20; ++i) {
        touchMove(0, 60.f + 15.f * static_cast<float>(i), 100.f);
        frames(1);
    }
    // One frame of the game's loop is 1/60 s of the trail's clock: by now it is at its longest.
    EXPECT_GE(board()->m_blast.m_nCount, 8);
    // The band's triangles three times: its glow, itself and its core.
    EXPECT_EQ(drawn(), 3 * (2 + 2 * (board()->m_blast.m_nCount - 3)));
    touchUp(0, 360.f, 100.f);
    frames(1);
    EXPECT_EQ(drawn(), 0);
}

TEST_F(Cut, AFingerTakenAwayEndsTheStrokeWithoutCuttingWhereItWas) {
    ASSERT_TRUE(open(kCutThrees));
    const int moves = board()->m_nMoves;
    touchDown(0, kAway.x, kAway.y);
    frames(1);
    touchMove(0, cell(22).x, cell(22).y);
    frames(1);
    ASSERT_FALSE(hasFruit(22));
    for (int i = 0; i < 10; ++i) frames(1);
    ASSERT_GT(board()->m_blast.m_nCount, 0);
    // The window loses focus with the finger over the next 3.
    touchCancel(0, cell(23).x, cell(23).y);
    frames(1);
    EXPECT_TRUE(hasFruit(23));
    EXPECT_EQ(board()->m_ptTouch, (Vec2{0.f, 0.f}));
    EXPECT_EQ(board()->m_nMoves, moves - 1);
    EXPECT_EQ(board()->m_nCutCount, 0);
    EXPECT_EQ(board()->m_blast.m_bTouching, 0);
    EXPECT_EQ(board()->m_blast.m_nCount, 0);
    frames(10);
    EXPECT_TRUE(hasFruit(23));
    EXPECT_FALSE(board()->IsLevelOver());
}

TEST_F(Cut, ABombCountsDownOncePerStrokeAndGoesOffAtZero) {
    ASSERT_TRUE(open(kRedGroup));
    engine::Node* bomb = placeBomb(11, 3);
    const int moves = board()->m_nMoves;
    for (const char* want : {"2", "1"}) {
        stroke({30.f, 100.f}, {200.f, 100.f});
        EXPECT_EQ(board()->m_pLevelTime->m_pBombLabel->getString(), want);
        EXPECT_FALSE(board()->IsLevelOver());
    }
    stroke({30.f, 100.f}, {200.f, 100.f});
    EXPECT_EQ(board()->m_pLevelTime->GetLastMove(), 0);
    EXPECT_TRUE(board()->IsLevelOver());
    EXPECT_EQ(board()->m_nMoves, moves);
    EXPECT_EQ(count("Music1/Speical_Zhadan.mp3"), 3);
    // It flies to the middle, swells and shakes, then the level is lost.
    advance(0.25);
    // At the middle, the shake only starting.
    EXPECT_NEAR(bomb->getPositionX(), 240.f, 3.f);
    EXPECT_NEAR(bomb->getPositionY(), 440.f, 3.f);
    EXPECT_FLOAT_EQ(bomb->getScale(), 2.5f);
    EXPECT_FALSE(board()->isTouchEnabled());
    EXPECT_EQ(gd()->GetChance(), 2);
    advance(1.4);
    EXPECT_EQ(board()->m_nBombTag, -1);
    EXPECT_EQ(gd()->GetChance(), 1);
    ASSERT_NE(toResult(), nullptr);
    EXPECT_EQ(count("Music1/Special_BombOut.mp3"), 1);
}

TEST_F(Cut, ATappedBombEndsTheLevelOnce) {
    ASSERT_TRUE(open(kRedGroup));
    // Cell 11 is 40 pixels above where the bomb flies: the release finds it in reach.
    engine::Node* bomb = placeBomb(11, 5);
    tap(bomb->getPositionX(), bomb->getPositionY());
    EXPECT_TRUE(board()->IsLevelOver());
    EXPECT_EQ(board()->m_pLevelTime->GetLastMove(), 5);
    advance(2.0);
    EXPECT_EQ(count("Music1/Special_BombOut.mp3"), 1);
    EXPECT_EQ(gd()->GetChance(), 1);
    EXPECT_EQ(stored("Time1"), 1);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(title(), "LevelFailTxt.png");
}

TEST_F(Cut, TwoLiftsInOneFrameEndTheLevelOnce) {
    ASSERT_TRUE(open(kOneTarget));
    board()->m_nMoves = 1;
    touchDown(0, kAway.x, kAway.y);
    touchDown(1, 400.f, 80.f);
    frames(1);
    // The first lift cuts the last target with the last move: won. The second lift must
    // not then spend the move the first one cut for and lose it.
    touchMove(0, cell(25).x, cell(25).y);
    touchUp(0, cell(25).x, cell(25).y);
    touchUp(1, 400.f, 80.f);
    frames(1);
    ASSERT_NE(toResult(), nullptr);
    EXPECT_EQ(gd()->GetChance(), 2);
    EXPECT_EQ(stored("Time1"), 2);
    EXPECT_EQ(title(), "Level_CompleteTxt.png");
}

TEST_F(Cut, ALevelEndingInASlowedSpellLeavesTheGameAtFullSpeed) {
    ASSERT_TRUE(open(kOneTarget));
    director()->setTimeScale(0.5f);
    stroke({100.f, 360.f}, cell(25));
    frames(1);
    EXPECT_TRUE(board()->IsLevelOver());
    EXPECT_FLOAT_EQ(director()->getTimeScale(), 1.0f);
    ASSERT_NE(toResult(), nullptr);
    EXPECT_FLOAT_EQ(director()->getTimeScale(), 1.0f);
}

TEST_F(Cut, NoTargetsWinsOnTheFirstTest) {
    ASSERT_TRUE(open(kNoTargets));
    EXPECT_TRUE(board()->IsLevelOver());
    ASSERT_NE(toResult(), nullptr);
    EXPECT_EQ(gd()->GetChance(), 2);
}

TEST_F(Cut, AFlashGrowsAndGoes) {
    ASSERT_TRUE(open(kRedGroup));
    board()->Flash("Ice.png", {200.f, 300.f});
    auto flashes = showing(board(), "Ice.png");
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_EQ(flashes[0]->getLocalZOrder(), 5);
    advance(0.25);
    EXPECT_GT(flashes[0]->getScale(), 1.f);
    advance(0.3);
    EXPECT_TRUE(showing(board(), "Ice.png").empty());
}

}  // namespace
}  // namespace zmtest
