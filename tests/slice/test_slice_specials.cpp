// The slice board's specials on the real board: what the timers make at each level, what
// each cut special does, the green peach's smoke, the bomb, the change and refill timers,
// and the tips; with the faults that once let specials stop for good, forgave a bad
// cut-all, grew two fruit in one cell, ended a freeze early, spent tips unseen, and
// ended one level twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/StringFormat.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/ui/LabelBMFont.h"
#include "game/slice/SliceRules.h"
#include "game/slice/SliceSpecials.h"
#include "game/slice/SliceTags.h"
#include "slice/SpecialsFixture.h"

namespace zmtest {
namespace {

using engine::Vec2;
using namespace zm::slice;

// A finger far from every fruit.
constexpr Vec2 kAway{240.f, 80.f};

// Twelve fruit over rows 1 to 5, every kind at least once.
const std::string kBoard = TwelveFruit();

class Specials : public SpecialsFixture {
protected:
    void tapCell(int tag) { tap(cell(tag).x, cell(tag).y); }
    void strokeAway() { stroke(kAway, {kAway.x + 100.f, kAway.y}); }
    int count(const std::string& sound) const {
        auto e = effects();
        return static_cast<int>(std::count(e.begin(), e.end(), sound));
    }
    int overlays() {
        int n = 0;
        for (engine::Node* c : board()->getChildren()) n += picture(c) == "freeze_bg.png";
        return n;
    }
};

// ---------------------------------------------------------------------------------------
// What the timer makes

struct RowCase {
    const char* name;
    int index;
    int kind;
};

void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

class TimerRow : public Specials, public ::testing::WithParamInterface<RowCase> {};

// Forty seconds of the real timer: every special of the level is of its row's kind, and
// the last one goes back to being a fruit when the next is made, so one stands at a time.
TEST_P(TimerRow, EverySpecialOfTheLevelIsOfItsKindAndOneStandsAtATime) {
    const RowCase& c = GetParam();
    ASSERT_TRUE(openAt(c.index, "1", kBoard));
    std::set<uint64_t> made;
    std::set<int> kinds;
    for (int f = 0; f < 40 * 60; ++f) {
        frames(1);
        int standing = 0;
        for (const auto& [serial, e] : board()->m_mapFruit) {
            if (e.data.type < kFreeze) continue;
            ++standing;
            made.insert(serial);
            kinds.insert(e.data.type);
        }
        ASSERT_LE(standing, 1) << "frame " << f;
    }
    EXPECT_EQ(kinds, (std::set<int>{c.kind}));
    EXPECT_GE(made.size(), 5u);
    EXPECT_EQ(board()->m_mapFruit.size(), 12u);
}

INSTANTIATE_TEST_SUITE_P(Levels, TimerRow,
                         ::testing::Values(RowCase{"FourthLevelPeaches", 3, kPeach},
                                           RowCase{"SixthLevelFreezes", 5, kFreeze}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Specials, ASpecialGrowsInTheFruitsCellWithItsKindsPictureAndGroup) {
    ASSERT_TRUE(openAt(14, "1", kBoard));
    holdTimers();
    place(kBomb, 1);
    // A bomb stands, so a draw of 1 mod 4 makes a cut-all: kind 11 + 3 mod 9.
    engine::Node* s = makeSpecial(25, {1, 3});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(picture(s), "superxhs.png");
    const FruitData* d = entryAt(25);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type, 14);
    EXPECT_EQ(d->cube, 1);
    EXPECT_EQ(board()->m_nSpecialTag, 25);
    EXPECT_EQ(board()->m_nBombTag, 1);
    EXPECT_EQ(board()->m_nSpecialKind, 14);
    EXPECT_EQ(s->getPosition(), cell(25));
    EXPECT_EQ(s->getLocalZOrder(), kFruitZ);
    EXPECT_EQ(s->getScale(), 0.f);
    EXPECT_EQ(count("Tip.mp3"), 1);
    advance(0.35);
    EXPECT_FLOAT_EQ(s->getScale(), 1.f);
    EXPECT_EQ(entriesInCell(25), 1);
}

TEST_F(Specials, ANewSpecialPickedOnThePreviousSpecialReplacesIt) {
    ASSERT_TRUE(openAt(3, "1", kBoard));
    holdTimers();
    engine::Node* first = makeSpecial(25, {});
    advance(0.4);
    const size_t entries = board()->m_mapFruit.size();
    // The walk passes the eleven older fruit and takes the peach, the newest entry: it
    // shrinks to become the new special and, as the previous special, to go back to fruit.
    draws({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0});
    board()->SpecialFruitChangeSch();
    EXPECT_TRUE(m_draws.empty());
    advance(0.6);
    engine::Node* now = board()->getChildByTag(25);
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, first);
    EXPECT_EQ(childrenInCell(25), 1);
    EXPECT_EQ(entriesInCell(25), 1);
    EXPECT_EQ(entryAt(25)->type, kPeach);
    EXPECT_EQ(board()->m_mapFruit.size(), entries);
    EXPECT_EQ(board()->m_nSpecialTag, 25);
}

// ---------------------------------------------------------------------------------------
// Two shrinks on one sprite, or one on a sprite that is cut

class TwoShrinks : public Specials, public ::testing::WithParamInterface<bool> {};

TEST_P(TwoShrinks, OnOneFruitLeaveOneThingInItsCell) {
    const bool specialFirst = GetParam();
    ASSERT_TRUE(openAt(16, "1", kBoard));
    holdTimers();
    // The first entry (cell 9) is taken by both walks, 0.2 s apart.
    std::function<void()> special = [this] {
        draws({0});
        board()->SpecialFruitChangeSch();
    };
    std::function<void()> change = [this] {
        draws({0});
        board()->FruitChangeSch();
    };
    (specialFirst ? special : change)();
    advance(0.2);
    (specialFirst ? change : special)();
    // Whichever ends first makes what stands in the cell; the other never ends. A special
    // here: an odd draw, then a cut-all for kind 8; a fruit: kind 9.
    if (specialFirst)
        draws({1, 7});
    else
        draws({8});
    advance(1.0);
    EXPECT_TRUE(m_draws.empty());
    EXPECT_EQ(childrenInCell(9), 1);
    EXPECT_EQ(entriesInCell(9), 1);
    EXPECT_EQ(board()->m_mapFruit.size(), 12u);
    EXPECT_EQ(count("Tip.mp3"), specialFirst ? 1 : 0);
    ASSERT_NE(entryAt(9), nullptr);
    EXPECT_EQ(entryAt(9)->type, specialFirst ? 18 : 9);
}

INSTANTIATE_TEST_SUITE_P(Orders, TwoShrinks, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "SpecialFirst" : "ChangeFirst");
});

TEST_F(Specials, AFruitCutWhileItShrinksLeavesItsCellEmpty) {
    ASSERT_TRUE(openAt(16, "1", kBoard));
    holdTimers();
    draws({0});
    board()->FruitChangeSch();  // the 1 in cell 9, a target
    advance(0.2);
    tapCell(9);
    EXPECT_FALSE(board()->IsLevelOver());
    advance(1.0);
    EXPECT_EQ(childrenInCell(9), 0);
    EXPECT_EQ(entriesInCell(9), 0);
    EXPECT_EQ(board()->m_mapFruit.size(), 11u);
}

TEST_F(Specials, AShrinksEndForASpriteNoLongerOnTheBoardDoesNothing) {
    ASSERT_TRUE(openAt(16, "1", kBoard));
    holdTimers();
    const engine::RefPtr<engine::Node> gone(board()->getChildByTag(9));
    tapCell(9);
    ASSERT_EQ(childrenInCell(9), 0);
    board()->ChangeFruitCall(gone.get());
    board()->SpecialFruitCall(gone.get());
    EXPECT_EQ(childrenInCell(9), 0);
    EXPECT_EQ(board()->m_mapFruit.size(), 11u);
    EXPECT_EQ(count("Tip.mp3"), 0);
}

// ---------------------------------------------------------------------------------------
// Changes and refills

struct TickCase {
    int ticksBefore;
    int changed;
};

class ChangeTick : public Specials, public ::testing::WithParamInterface<TickCase> {};

TEST_P(ChangeTick, TurnsTwoThenThreeThenFourFruitATick) {
    ASSERT_TRUE(openAt(15, "1", kBoard));
    holdTimers();
    board()->m_nChangeTicks = GetParam().ticksBefore;
    // The n-th walk of the tick passes n - 1 entries and takes the next.
    draws({0, 1, 0, 1, 1, 0, 1, 1, 1, 0});
    board()->Fruit_Change_Control(0.f);
    m_draws.clear();
    frames(2);
    int shrinking = 0;
    for (const auto& [serial, e] : board()->m_mapFruit) shrinking += e.sprite->getScale() < 1.f;
    EXPECT_EQ(shrinking, GetParam().changed);
    EXPECT_EQ(board()->m_nChangeTicks, GetParam().ticksBefore + 1);
}

INSTANTIATE_TEST_SUITE_P(Ticks, ChangeTick,
                         ::testing::Values(TickCase{0, 2}, TickCase{6, 2}, TickCase{7, 3}, TickCase{13, 3},
                                           TickCase{14, 4}, TickCase{40, 4}));

TEST_F(Specials, AChangedFruitIsAFreshRandomOneGrowingInTheSameCell) {
    ASSERT_TRUE(openAt(15, "1", kBoard));
    holdTimers();
    draws({0});
    board()->FruitChangeSch();
    draws({4});
    advance(0.52);
    const FruitData* d = entryAt(9);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type, 5);
    EXPECT_EQ(d->cube, 2);
    EXPECT_EQ(picture(board()->getChildByTag(9)), "gppg.png");
    EXPECT_LT(board()->getChildByTag(9)->getScale(), 0.2f);
    advance(0.5);
    EXPECT_FLOAT_EQ(board()->getChildByTag(9)->getScale(), 1.f);
}

TEST_F(Specials, TheRefillFillsOnlyEmptyCells) {
    ASSERT_TRUE(openAt(30, "1", kBoard));
    holdTimers();
    draws({8});  // cell 9: taken
    board()->FruitAddSch(0.f);
    EXPECT_EQ(board()->m_nNewFruitTag, 9);
    EXPECT_EQ(childrenInCell(9), 1);
    EXPECT_EQ(board()->m_mapFruit.size(), 12u);
    draws({20, 4});  // cell 21 is empty: a 5 grows there
    board()->FruitAddSch(0.f);
    EXPECT_TRUE(m_draws.empty());
    EXPECT_EQ(board()->m_mapFruit.size(), 13u);
    ASSERT_EQ(childrenInCell(21), 1);
    EXPECT_EQ(entryAt(21)->type, 5);
    EXPECT_EQ(board()->getChildByTag(21)->getPosition(), cell(21));
    // Wherever it lands, a full minute of the real timer never puts two things in a cell.
    for (int t = 0; t < 60; ++t) {
        board()->FruitAddSch(0.f);
        for (int tag = 1; tag <= 49; ++tag) ASSERT_LE(childrenInCell(tag), 1) << "cell " << tag;
    }
}

// ---------------------------------------------------------------------------------------
// Cut specials

struct RewardCase {
    const char* name;
    int kind;
    const char* picture;
    int moreMoves;
};

void PrintTo(const RewardCase& c, std::ostream* os) {
    *os << c.name;
}

class Reward : public Specials, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(Reward, ACutFreezeOrPeachSendsUpItsPicture) {
    const RewardCase& c = GetParam();
    ASSERT_TRUE(openAt(20, "1", kBoard));
    holdTimers();
    const int moves = board()->m_nMoves;
    place(c.kind, 39);
    tapCell(39);
    EXPECT_EQ(board()->m_nMoves, moves + c.moreMoves);
    auto pics = showing(board(), c.picture);
    ASSERT_EQ(pics.size(), 1u);
    EXPECT_EQ(pics[0]->getLocalZOrder(), kRewardZ);
    EXPECT_NEAR(pics[0]->getPositionY(), cell(39).y + 60.f, 2.f);  // two frames on its way
    EXPECT_EQ(pics[0]->getPositionX(), cell(39).x);
    // Up by 70 over 2.2 s of game time, then gone.
    advance(c.kind == kFreeze ? 4.6 : 2.3);
    EXPECT_TRUE(showing(board(), c.picture).empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, Reward,
                         ::testing::Values(RewardCase{"PeachOneMoreMove", kPeach, "Move+1.png", 1},
                                           RewardCase{"FreezeTime", kFreeze, "freeze_time.png", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Specials, AFreezeHalvesTheGameUnderItsOverlayForThreeSecondsOfGameTime) {
    ASSERT_TRUE(openAt(20, "1", kBoard));
    holdTimers();
    place(kFreeze, 39);
    tapCell(39);
    engine::Node* overlay = board()->getChildByTag(kFreezeOverlayTag);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(picture(overlay), "freeze_bg.png");
    EXPECT_EQ(overlay->getLocalZOrder(), kFreezeOverlayZ);
    EXPECT_EQ(overlay->getPosition(), (Vec2{240.f, 400.f}));
    EXPECT_FLOAT_EQ(timeScale(), 0.5f);
    EXPECT_EQ(count("Music1/SpecialBa-ice.ogg"), 1);
    EXPECT_EQ(showing(board(), "Ice.png").size(), 1u);
    // A second freeze while it stands adds no second period.
    advance(2.0);
    place(kFreeze, 41);
    tapCell(41);
    EXPECT_EQ(overlays(), 1);
    advance(3.8);  // 5.9 s of the clock since the first
    EXPECT_FLOAT_EQ(timeScale(), 0.5f);
    advance(0.2);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(board()->getChildByTag(kFreezeOverlayTag), nullptr);
    EXPECT_EQ(overlays(), 1);  // fading out
    advance(1.1);
    EXPECT_EQ(overlays(), 0);
}

TEST_F(Specials, AFreezeCutWhileTheOverlayFadesOutStartsAPeriodOfItsOwn) {
    ASSERT_TRUE(openAt(20, "1", kBoard));
    holdTimers();
    place(kFreeze, 39);
    tapCell(39);
    advance(6.1);
    ASSERT_FLOAT_EQ(timeScale(), 1.0f);
    ASSERT_EQ(overlays(), 1);
    place(kFreeze, 41);
    tapCell(41);
    EXPECT_FLOAT_EQ(timeScale(), 0.5f);
    engine::Node* fresh = board()->getChildByTag(kFreezeOverlayTag);
    ASSERT_NE(fresh, nullptr);
    // The old one goes on fading (at the new half speed) and goes.
    advance(2.0);
    EXPECT_EQ(overlays(), 1);
    EXPECT_EQ(board()->getChildByTag(kFreezeOverlayTag), fresh);
    advance(3.9);
    EXPECT_FLOAT_EQ(timeScale(), 0.5f);
    advance(0.2);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

TEST_F(Specials, ACutAllsEndDoesNotEndARunningFreeze) {
    ASSERT_TRUE(openAt(20, "1,2", kBoard));
    holdTimers();
    place(kFreeze, 39);
    place(11, 41);  // a cut-all for the 1s: the target
    tapCell(39);
    advance(1.0);
    tapCell(41);
    EXPECT_FALSE(board()->getChildByTag(9));
    EXPECT_FALSE(board()->getChildByTag(30));
    advance(2.0);  // the cut-all's 0.8 s have run out
    EXPECT_FALSE(board()->IsLevelOver());
    EXPECT_FLOAT_EQ(timeScale(), 0.5f);
    advance(3.0);  // 6.1 s since the freeze
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

struct CutAllCase {
    const char* name;
    const char* targets;
    int cutAll;
    bool lost;
};

void PrintTo(const CutAllCase& c, std::ostream* os) {
    *os << c.name;
}

class CutAllVerdict : public Specials, public ::testing::WithParamInterface<CutAllCase> {};

TEST_P(CutAllVerdict, ClearsItsKindAndLosesWhenNoTargetAskedForIt) {
    const CutAllCase& c = GetParam();
    ASSERT_TRUE(
        openAt(20, c.targets, Cells({{15, 2}, {17, 2}, {29, 5}, {31, 5}, {33, 5}, {43, 3}, {45, 3}})));
    holdTimers();
    place(c.cutAll, 1);
    const int k = c.cutAll - 10;
    const int moves = board()->m_nMoves;
    tapCell(1);
    const size_t cleared = k == 5 ? 3 : 2;
    for (const auto& [serial, e] : board()->m_mapFruit) EXPECT_NE(e.data.type, k);
    EXPECT_EQ(board()->m_mapFruit.size(), 7u - cleared);
    EXPECT_FLOAT_EQ(timeScale(), 0.5f);
    EXPECT_EQ(count("Music1/Special-AllSlide.ogg"), 1);
    EXPECT_EQ(showing(board(), engine::format("Guozhi%d_%d.png", k, 0)).size() +
                  showing(board(), engine::format("Guozhi%d_%d.png", k, 1)).size() +
                  showing(board(), engine::format("Guozhi%d_%d.png", k, 2)).size(),
              cleared + 1);  // and the cut-all's own juice
    // The cleared fruit were not the stroke's: no move spent.
    EXPECT_EQ(board()->m_nMoves, moves);
    advance(1.5);  // 0.75 s of game time
    EXPECT_FALSE(board()->IsLevelOver());
    advance(0.15);
    EXPECT_EQ(board()->IsLevelOver(), c.lost);
    advance(0.5 + PlayingGameScene::kLossHold);
    if (c.lost) {
        ASSERT_NE(result(), nullptr);
        EXPECT_EQ(gd()->GetChance(), 1);
    } else {
        EXPECT_FLOAT_EQ(timeScale(), 1.0f);
        EXPECT_EQ(result(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, CutAllVerdict,
                         ::testing::Values(CutAllCase{"ItsKindAskedFor", "2,3", 12, false},
                                           CutAllCase{"ANotherKind", "2", 15, true},
                                           CutAllCase{"ItsColourAskedFor", "12", 15, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Specials, ABadCutAllIsForgivenOnlyByWinningFirst) {
    ASSERT_TRUE(openAt(20, "2", Cells({{15, 2}, {17, 2}, {29, 5}, {31, 5}})));
    holdTimers();
    place(15, 1);
    tapCell(1);
    advance(0.2);
    stroke({20.f, cell(15).y}, {200.f, cell(15).y}, 0.4);
    advance(0.1);
    ASSERT_TRUE(board()->IsLevelOver());
    advance(2.0);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(gd()->GetChance(), 2);
    EXPECT_EQ(picture(result()->m_pTitle), "Level_CompleteTxt.png");
}

TEST_F(Specials, ASecondCutAllInsideTheFirstsSpellDoesNotForgiveIt) {
    ASSERT_TRUE(openAt(20, "2,3", Cells({{15, 2}, {17, 2}, {29, 5}, {31, 5}, {43, 3}})));
    holdTimers();
    place(15, 1);  // the 5s: nobody asked for them
    place(12, 3);  // the 2s: asked for
    tapCell(1);
    advance(0.6);
    tapCell(3);
    ASSERT_FALSE(board()->IsLevelOver());
    EXPECT_EQ(board()->m_nAllCutHits, 1);
    // 0.8 s of game time after the first: lost, whatever the second served.
    advance(1.0);
    EXPECT_TRUE(board()->IsLevelOver());
    advance(0.5 + PlayingGameScene::kLossHold);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(gd()->GetChance(), 1);
}

TEST_F(Specials, ABombCutWhileABadCutAllRunsEndsTheLevelOnce) {
    ASSERT_TRUE(openAt(20, "2,3", Cells({{15, 2}, {29, 5}, {43, 3}})));
    holdTimers();
    place(15, 1);
    place(kBomb, 3);
    board()->m_pLevelTime->SetMoveTime(5, cell(3).x, cell(3).y);
    tapCell(1);
    advance(0.3);
    tapCell(3);
    ASSERT_TRUE(board()->IsLevelOver());
    advance(5.0);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(count("Music1/Special_BombOut.mp3"), 1);
    EXPECT_EQ(gd()->GetChance(), 1);
    EXPECT_EQ(stored("Time1"), 1);
}

// The bomb cut in the middle of a stroke whose finger then lifts over a fruit nobody asked
// for, with the countdown at its last stroke: the lift may neither cut, nor count the bomb
// down a second time, nor win or lose the level again.
TEST_F(Specials, ABombCutMidStrokeIsOneLossWhateverTheLiftFinds) {
    ASSERT_TRUE(openAt(20, "1", Cells({{22, 1}, {24, 2}, {30, 1}})));
    holdTimers();
    place(kBomb, 23);
    board()->m_pLevelTime->SetMoveTime(1, cell(23).x, cell(23).y);
    touchDown(0, cell(22).x - 30.f, cell(22).y);
    frames(1);
    for (float x = cell(22).x - 30.f; x <= cell(24).x; x += 10.f) {
        touchMove(0, x, cell(22).y);
        frames(1);
    }
    ASSERT_TRUE(board()->IsLevelOver());
    touchUp(0, cell(24).x, cell(24).y);
    frames(1);
    EXPECT_TRUE(hasFruit(24));
    advance(3.0);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(count("Music1/Special_BombOut.mp3"), 1);
    EXPECT_EQ(gd()->GetChance(), 1);
    EXPECT_EQ(stored("Time1"), 1);
}

TEST_F(Specials, APeachShakesTheBoardAndShowsTheNewMoves) {
    ASSERT_TRUE(openAt(20, "1", kBoard));
    holdTimers();
    const int moves = board()->m_nMoves;
    place(kPeach, 39);
    tapCell(39);
    EXPECT_EQ(board()->m_pLevelTime->m_pMovesLabel->getString(), std::to_string(moves + 1));
    advance(0.4);
    EXPECT_NE(board()->getPosition(), (Vec2{0.f, 0.f}));
    advance(0.5);
    EXPECT_EQ(board()->getPosition(), (Vec2{0.f, 0.f}));
}

// ---------------------------------------------------------------------------------------
// The green peach and the bomb

TEST_F(Specials, AGreenPeachLeftAloneSmokesAfterThreeTicks) {
    ASSERT_TRUE(openAt(7, "1", kBoard));
    holdTimers();
    engine::Node* peach = makeSpecial(25, {2});
    ASSERT_NE(peach, nullptr);
    EXPECT_EQ(picture(peach), "lvtaozi.png");
    EXPECT_EQ(board()->m_nSmokeTag, 25);
    EXPECT_EQ(board()->m_nSpecialTag, 0);
    EXPECT_EQ(entryAt(25)->cube, 6);
    auto* label = board()->m_pLevelTime->m_pSmokeLabel;
    advance(0.5);
    EXPECT_EQ(label->getString(), "3");
    EXPECT_EQ(label->getPosition(), (Vec2{cell(25).x, cell(25).y - 5.f}));
    advance(0.6);
    EXPECT_EQ(label->getString(), "2");
    advance(1.0);
    EXPECT_EQ(label->getString(), "1");
    advance(0.8);  // 2.9 s
    EXPECT_EQ(childrenInCell(25), 1);
    advance(0.2);
    EXPECT_EQ(childrenInCell(25), 0);
    EXPECT_EQ(entriesInCell(25), 0);
    EXPECT_EQ(board()->m_nSmokeTag, -1);
    EXPECT_EQ(label->getScale(), 0.f);
    EXPECT_FALSE(board()->isScheduled("SmokeTimeGoUpdate"));
    EXPECT_EQ(count("Music1/Special_Smoke.mp3"), 1);
    bool smoke = false;
    for (engine::Node* c : board()->getChildren())
        smoke = smoke || (dynamic_cast<engine::ParticleSystem*>(c) && c->getPosition() == cell(25) &&
                          c->getLocalZOrder() == kRewardZ);
    EXPECT_TRUE(smoke);
}

TEST_F(Specials, CuttingTheGreenPeachStopsItsCountdown) {
    ASSERT_TRUE(openAt(7, "1", kBoard));
    holdTimers();
    makeSpecial(25, {2});
    advance(1.5);
    const int moves = board()->m_nMoves;
    tapCell(25);
    EXPECT_EQ(childrenInCell(25), 0);
    EXPECT_FALSE(board()->isScheduled("SmokeTimeGoUpdate"));
    EXPECT_EQ(board()->m_pLevelTime->m_pSmokeLabel->getScale(), 0.f);
    EXPECT_EQ(showing(board(), "green.png").size(), 1u);
    // Nothing more: no move, no smoke; its cell stays out of the timers' reach.
    EXPECT_EQ(board()->m_nMoves, moves);
    EXPECT_EQ(board()->m_nSmokeTag, 25);
    advance(4.0);
    EXPECT_EQ(count("Music1/Special_Smoke.mp3"), 0);
    EXPECT_FALSE(board()->IsLevelOver());
}

TEST_F(Specials, ABombCountsFiveStrokesBesideItAndTheFifthSetsItOff) {
    ASSERT_TRUE(openAt(10, "1", kBoard));
    holdTimers();
    engine::Node* bomb = makeSpecial(25, {2});
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(picture(bomb), "zhadan2.png");
    EXPECT_EQ(board()->m_nBombTag, 25);
    EXPECT_EQ(board()->m_nSpecialTag, 0);
    bool fuse = false;
    for (engine::Node* c : bomb->getChildren()) fuse = fuse || dynamic_cast<engine::ParticleSystem*>(c);
    EXPECT_TRUE(fuse);
    auto* label = board()->m_pLevelTime->m_pBombLabel;
    EXPECT_EQ(label->getString(), "5");
    EXPECT_EQ(label->getPosition(), (Vec2{cell(25).x + 20.f, cell(25).y - 20.f}));
    for (const char* want : {"4", "3", "2", "1"}) {
        strokeAway();
        EXPECT_EQ(label->getString(), want);
        EXPECT_FALSE(board()->IsLevelOver());
    }
    strokeAway();
    EXPECT_TRUE(board()->IsLevelOver());
    EXPECT_EQ(label->getScale(), 0.f);
    advance(1.0);
    int rays = 0;
    for (engine::Node* c : board()->getChildren())
        rays += picture(c).rfind("shin", 0) == 0 && c->getLocalZOrder() == kBombRayZ;
    EXPECT_GE(rays, 8);
    advance(1.5);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(gd()->GetChance(), 1);
}

TEST_F(Specials, ARaysAngleIsTheFirstDrawAndItsPictureTheSecond) {
    ASSERT_TRUE(openAt(10, "1", kBoard));
    holdTimers();
    for (auto [angle, pick, want, degrees] :
         {std::tuple{405L, 2L, "shin3.png", 45.f}, {7L, 3L, "shin1.png", 7.f}}) {
        draws({angle, pick});
        const size_t before = board()->getChildrenCount();
        board()->BombOutLineEmitter(0.f);
        ASSERT_EQ(board()->getChildrenCount(), before + 1);
        engine::Node* ray = board()->getChildren().back();
        EXPECT_EQ(picture(ray), want);
        EXPECT_FLOAT_EQ(ray->getRotation(), degrees);
        EXPECT_EQ(ray->getAnchorPoint(), (Vec2{0.f, 0.5f}));
        EXPECT_EQ(ray->getPosition(), (Vec2{240.f, 440.f}));
    }
}

TEST_F(Specials, WithEverythingAskedForAStandingBombKeepsTheLevelFromBeingWon) {
    ASSERT_TRUE(openAt(10, "14", Cells({{25, 3}, {39, 4}})));
    holdTimers();
    makeSpecial(39, {2});
    tapCell(25);
    advance(0.5);
    EXPECT_FALSE(board()->IsLevelOver());
    for (int i = 0; i < 4; ++i) strokeAway();
    EXPECT_TRUE(board()->IsLevelOver());
    advance(2.0);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(gd()->GetChance(), 1);
}

// ---------------------------------------------------------------------------------------
// Tips

TEST_F(Specials, ATipShowsOnItsSpecialsFirstShowingsAndPausesTheSpecialsTillATouch) {
    ASSERT_TRUE(openAt(3, "1", kBoard, /*tips*/ true));
    makeSpecial(25, {});
    advance(0.25);
    EXPECT_EQ(board()->getChildByTag(kSpecialTipTag), nullptr);
    EXPECT_EQ(stored("Tip_1"), std::nullopt) << "counted before it showed";
    advance(0.1);
    engine::Node* tip = board()->getChildByTag(kSpecialTipTag);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(picture(tip), "ts01.png");
    EXPECT_EQ(tip->getPosition(), (Vec2{240.f, kTipY}));
    EXPECT_EQ(tip->getLocalZOrder(), kSpecialTipZ);
    EXPECT_EQ(stored("Tip_1"), 2);
    engine::Node* arrow = board()->getChildByTag(kTargetArrowTag);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(picture(arrow), "jiantou.png");
    advance(0.35);
    EXPECT_FLOAT_EQ(tip->getScale(), 1.f);
    EXPECT_FALSE(board()->isScheduled("Special_Fruit_Control"));
    // The touch sends the tip and the arrow away and starts the specials again.
    tap(kAway.x, kAway.y);
    EXPECT_EQ(board()->getChildByTag(kTargetArrowTag), nullptr);
    EXPECT_TRUE(board()->isScheduled("Special_Fruit_Control"));
    advance(0.25);
    EXPECT_TRUE(showing(board(), "ts01.png").empty());
}

class TouchAfterTip : public Specials, public ::testing::WithParamInterface<double> {};

// A touch while the tip is still growing: the specials must come back and stay back.
TEST_P(TouchAfterTip, SpecialsResumeWhateverTheMomentOfTheTouch) {
    ASSERT_TRUE(openAt(3, "1", kBoard, /*tips*/ true));
    makeSpecial(25, {});
    advance(0.3 + GetParam());
    ASSERT_NE(board()->getChildByTag(kSpecialTipTag), nullptr);
    tap(kAway.x, kAway.y);
    advance(1.0);
    EXPECT_TRUE(board()->isScheduled("Special_Fruit_Control"));
    EXPECT_TRUE(showing(board(), "ts01.png").empty());
    // And they do come: within the next tries another peach is made.
    std::set<uint64_t> peaches;
    for (int f = 0; f < 20 * 60; ++f) {
        frames(1);
        for (const auto& [serial, e] : board()->m_mapFruit)
            if (e.data.type == kPeach) peaches.insert(serial);
        // Later tips (two showings left) pause again: a touch answers each.
        if (board()->getChildByTag(kSpecialTipTag) && f % 60 == 0) tap(kAway.x, kAway.y);
    }
    EXPECT_GE(peaches.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Moments, TouchAfterTip, ::testing::Values(0.1, 0.2, 0.28));

struct TipPlace {
    const char* name;
    std::string line;
    int tag;
};

void PrintTo(const TipPlace& c, std::ostream* os) {
    *os << c.name;
}

class TipPosition : public Specials, public ::testing::WithParamInterface<TipPlace> {};

TEST_P(TipPosition, StandsBelowTheBoardWhereverItsSpecialIs) {
    const TipPlace& c = GetParam();
    ASSERT_TRUE(openAt(5, "1", c.line + "," + Cells({{25, 1}}), /*tips*/ true));
    holdTimers();
    makeSpecial(c.tag, {});
    advance(0.35);
    engine::Node* tip = board()->getChildByTag(kSpecialTipTag);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(picture(tip), "ts03.png");
    EXPECT_EQ(tip->getPosition(), (Vec2{240.f, kTipY}));
}

INSTANTIATE_TEST_SUITE_P(Heights, TipPosition,
                         ::testing::Values(
                             // A record at the very top of cell 1 stands at y 580.
                             TipPlace{"HighOnTheBoard", "60,620,2,2", 1},
                             TipPlace{"TopRow", Cells({{3, 2}}), 3}, TipPlace{"Middle", Cells({{32, 2}}), 32},
                             TipPlace{"BottomRow", Cells({{46, 2}}), 46}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Specials, TheFourthFreezeEverMadeShowsNoTip) {
    ASSERT_TRUE(openAt(5, "1", kBoard, /*tips*/ true));
    holdTimers();
    std::vector<bool> shown;
    for (int tag : {11, 13, 16, 18}) {
        makeSpecial(tag, {});
        advance(0.7);
        shown.push_back(board()->getChildByTag(kSpecialTipTag) != nullptr);
        tap(kAway.x, kAway.y);
        advance(0.3);
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(stored("Tip_0"), 0);
    // The counters are the store's: a relaunch shows no freeze tip either.
    relaunch();
    EXPECT_EQ(gd()->GetIsTipShow(0), 0);
}

TEST_F(Specials, ALevelThatEndsBeforeTheTipShowsKeepsItsShowing) {
    ASSERT_TRUE(openAt(5, "1", kBoard, /*tips*/ true));
    holdTimers();
    makeSpecial(25, {});
    advance(0.1);
    tapCell(11);  // a 2: the level is lost before the tip's 0.3 s
    ASSERT_TRUE(board()->IsLevelOver());
    advance(1.0 + PlayingGameScene::kLossHold);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(gd()->GetIsTipShow(0), 3);
    EXPECT_EQ(stored("Tip_0"), std::nullopt);
}

}  // namespace
}  // namespace zmtest

namespace zmtest {
namespace {

// A node's box on the screen (nodes of the board and display are never rotated).
engine::Rect WorldBox(const engine::Node* n) {
    const engine::Size s = n->getContentSize();
    const Vec2 a = n->convertToWorldSpace({0.f, 0.f}), b = n->convertToWorldSpace({s.width, s.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void Boxes(const engine::Node* n, std::vector<engine::Rect>& out) {
    for (const engine::Node* c : n->getChildren()) {
        if (!c->isVisible() || c->getScale() == 0.f) continue;
        // The widget layer spans the screen and shows nothing itself.
        const engine::Size size = c->getContentSize();
        if (size.width > 0.f && size.width < 480.f) out.push_back(WorldBox(c));
        Boxes(c, out);
    }
}

TEST_F(Specials, EveryTipStandsClearOfTheDisplayAndTheFruitWhereverItsSpecialIs) {
    // A full board, every cell a fruit, so a tip over any cell covers one.
    std::vector<std::pair<int, int>> all;
    for (int t = 1; t <= 49; ++t) all.push_back({t, 1 + (t % 9)});
    const std::string full = Cells(all);
    struct Case {
        const char* name;
        int index;
        std::vector<long> draws;  // the special's choice
    };
    const std::vector<Case> cases = {{"freeze", 7, {0}},
                                     {"peach", 7, {1}},
                                     {"green peach", 13, {0}},
                                     {"bomb", 13, {1}},
                                     {"cut-all", 13, {2, 4}}};
    for (const Case& c : cases) {
        for (int tag : {2, 46}) {  // the top row and the bottom row
            SCOPED_TRACE(std::string(c.name) + " in cell " + std::to_string(tag));
            for (int i = 0; i < 6; ++i) seed("Tip_" + std::to_string(i), 3);
            ASSERT_TRUE(openAt(c.index, "1", full, /*tips*/ true));
            holdTimers();
            engine::Node* fruit = board()->getChildByTag(tag);
            ASSERT_NE(fruit, nullptr);
            m_draws.insert(m_draws.end(), c.draws.begin(), c.draws.end());
            board()->SpecialFruitCall(fruit);
            EXPECT_TRUE(m_draws.empty());
            advance(0.7);
            engine::Node* tip = board()->getChildByTag(kSpecialTipTag);
            ASSERT_NE(tip, nullptr);
            const engine::Rect box = WorldBox(tip);
            EXPECT_GE(box.getMinX(), 0.f);
            EXPECT_LE(box.getMaxX(), 480.f);
            EXPECT_GE(box.getMinY(), 0.f);
            EXPECT_LE(box.getMaxY(), 800.f);
            for (int t = 1; t <= 49; ++t) {
                engine::Node* f = board()->getChildByTag(t);
                if (f) {
                    EXPECT_FALSE(box.intersectsRect(WorldBox(f))) << "covers cell " << t;
                }
            }
            std::vector<engine::Rect> display;
            Boxes(board()->m_pLevelTime, display);
            for (engine::Node* n : board()->getChildren())
                if (n->getLocalZOrder() == kTargetBarZ && n->getTag() < 1) display.push_back(WorldBox(n));
            ASSERT_FALSE(display.empty());
            for (const engine::Rect& d : display)
                EXPECT_FALSE(box.intersectsRect(d))
                    << "covers the display at " << d.origin.x << "," << d.origin.y << " " << d.size.width
                    << "x" << d.size.height;
            EngineFixture::TearDown();
            EngineFixture::SetUp();
        }
    }
}

TEST_F(Specials, TheGreenPeachsCountdownWaitsWhileItsTipIsUp) {
    ASSERT_TRUE(openAt(7, "1", kBoard, /*tips*/ true));
    holdTimers();
    engine::Node* peach = makeSpecial(25, {2});
    ASSERT_NE(peach, nullptr);
    advance(0.5);
    ASSERT_NE(board()->getChildByTag(kSpecialTipTag), nullptr);
    auto* label = board()->m_pLevelTime->m_pSmokeLabel;
    // Reading the tip for ten seconds costs the peach nothing.
    advance(10.0);
    EXPECT_EQ(label->getString(), "3");
    EXPECT_EQ(board()->getChildByTag(25), peach);
    // The touch that sends the tip away starts it again: three ticks of a second.
    stroke(kAway, {kAway.x + 100.f, kAway.y});
    advance(1.0);
    EXPECT_EQ(label->getString(), "2");
    advance(2.1);
    EXPECT_EQ(board()->getChildByTag(25), nullptr);
}

}  // namespace
}  // namespace zmtest

namespace zmtest {
namespace {

TEST_F(Specials, TheFirstSpecialIsTriedASecondInThenEveryThreeSeconds) {
    ASSERT_TRUE(openAt(3, "1", kBoard));
    // Every try takes the first entry it visits.
    auto tips = [this] { return count("Tip.mp3"); };
    draws({0});
    advance(0.9);
    EXPECT_EQ(tips(), 0);
    // Tried at 1 s; the fruit shrinks for 0.5 s, then the peach stands.
    advance(0.7);
    EXPECT_EQ(tips(), 1);
    draws({0});
    advance(2.3);  // 3.9 s
    EXPECT_EQ(tips(), 1);
    advance(0.7);  // tried at 4 s, made at 4.5 s
    EXPECT_EQ(tips(), 2);
}

}  // namespace
}  // namespace zmtest

namespace zmtest {
namespace {

TEST_F(Specials, ARingsTipShowsTheRingThatAppeared) {
    for (long kind : {0L, 4L, 8L}) {  // cut-alls 11, 15 and 19
        SCOPED_TRACE(kind);
        for (int i = 0; i < 6; ++i) seed("Tip_" + std::to_string(i), 3);
        ASSERT_TRUE(openAt(13, "1", kBoard, /*tips*/ true));
        holdTimers();
        ASSERT_NE(makeSpecial(25, {2, kind}), nullptr);
        advance(0.7);
        engine::Node* tip = board()->getChildByTag(kSpecialTipTag);
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(picture(tip), "ts04.png");
        ASSERT_EQ(tip->getChildren().size(), 1u);
        EXPECT_EQ(picture(tip->getChildren()[0]), KindPicture(static_cast<int>(kFirstCutAll + kind)));
        EngineFixture::TearDown();
        EngineFixture::SetUp();
    }
}

}  // namespace
}  // namespace zmtest
