// The slice board's set-up: where the fruit stand, which variant a level plays, the moves,
// bomb countdown and timers of each band, the carried score, a run left over, the display,
// the target bar and the first level's tutorial.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/ImageView.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/TouchGroup.h"
#include "slice/SliceFixture.h"

namespace zmtest {
namespace {

using Board = SliceBoardFixture;

// A flat copy of one map entry and its sprite's tag. The defaulted comparison covers all five
// numbers, so one EXPECT_EQ on a vector checks cell, kind, group, position and order together.
struct Placed {
    int tag, type, cube, x, y;
    bool operator==(const Placed&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Placed; without it a failed comparison would print raw bytes.
void PrintTo(const Placed& p, std::ostream* os) {
    *os << "{tag " << p.tag << ", kind " << p.type << ", group " << p.cube << ", " << p.x << ", " << p.y
        << "}";
}

// Reads the map in its own order and leaves it unsorted, since the callers compare order too. The
// checks inside are EXPECT, not ASSERT, because a fatal assertion returns without a value and
// cannot stand in a function that returns a vector.
std::vector<Placed> placed(PlayingGameScene* b) {
    std::vector<Placed> out;
    for (const auto& [serial, e] : b->m_mapFruit) {
        EXPECT_EQ(e.sprite->getParent(), b);
        EXPECT_EQ(e.sprite->getLocalZOrder(), -2);
        // The entry keeps whole pixels while the sprite has float coordinates, so this holds only
        // while the sprite stands exactly where its entry says.
        EXPECT_FLOAT_EQ(e.sprite->getPositionX(), static_cast<float>(e.data.posX));
        EXPECT_FLOAT_EQ(e.sprite->getPositionY(), static_cast<float>(e.data.posY));
        out.push_back({e.sprite->getTag(), e.data.type, e.data.cube, e.data.posX, e.data.posY});
    }
    return out;
}

TEST_F(Board, FruitStandFortyPixelsBelowTheirRecordInTheCellTheFormulaNames) {
    ASSERT_TRUE(open(kNineNumbers));
    // The ninth number is no record.
    EXPECT_EQ(placed(board()), (std::vector<Placed>{{1, 1, 1, 60, 540}, {49, 9, 3, 420, 180}}));
    EXPECT_EQ(board()->getChildByTag(1), board()->m_mapFruit.begin()->second.sprite.get());
    EXPECT_EQ(picture(board()->getChildByTag(49)), "mnnm.png");
}

TEST_F(Board, ARecordAtTheTopOfItsCellStillLandsInIt) {
    ASSERT_TRUE(open(kHighRecord));
    // Undoing the forty-pixel drop, the first record has y 620, forty above its row's usual 580,
    // and still counts as cell 1. The second has y 400 = 580 - 3 * 60, so row 3, column 4, cell 1
    // + 4 + 21 = 26.
    EXPECT_EQ(placed(board()), (std::vector<Placed>{{1, 2, 2, 60, 580}, {26, 5, 2, 300, 360}}));
}

TEST_F(Board, TheMapIsInTheOrderTheSpritesWereMade) {
    ASSERT_TRUE(open(kCutThrees));
    std::vector<int> tags;
    for (const auto& [serial, e] : board()->m_mapFruit) tags.push_back(e.sprite->getTag());
    // Cell 7 comes after 49, which tells order of making apart from order of cells: a map sorted
    // by tag would start with 7.
    EXPECT_EQ(tags, (std::vector<int>{22, 23, 24, 49, 7}));
}

TEST_F(Board, EachVariantIsDrawnByItsRemainder) {
    // The draw 7 lies past the three variants and must give 7 % 3 = 1, the same as the draw 1.
    for (long draw : {0L, 1L, 2L, 7L}) {
        m_draws.clear();
        // The draw is queued before the board opens, because the variant is chosen during opening.
        draws({draw});
        ASSERT_TRUE(open(kThreeVariants)) << draw;
        EXPECT_EQ(board()->m_nVariant, static_cast<int>(draw % 3)) << draw;
        // In this level variant n asks for kind n + 1, so the target list shows which variant was
        // really loaded, not just which index was noted.
        EXPECT_EQ(board()->m_vecTarget, std::vector<int>{static_cast<int>(draw % 3) + 1}) << draw;
        // Each pass needs a fresh engine. Tearing down before setting up keeps the pairs balanced:
        // the last pass leaves a fixture that is set up, as GoogleTest's own TearDown after the
        // test expects.
        EngineFixture::TearDown();
        EngineFixture::SetUp();
    }
}

// One row of the table below. The stored level counts from 1, while the board's own m_nLevel
// counts from 0.
struct BandCase {
    const char* name;
    int stored;
    std::vector<long> draws;  // the variant's, then the band's
    int moves, bombMoves;
    // Which of the three timers must be running; the test compares both ways, so a timer that
    // starts too early fails as well.
    bool specials, changes, refills;
};

void PrintTo(const BandCase& c, std::ostream* os) {
    *os << c.name;
}

class Bands : public SliceBoardFixture, public ::testing::WithParamInterface<BandCase> {};

TEST_P(Bands, MovesCountdownAndTimersOfTheLevelsBand) {
    const BandCase& c = GetParam();
    // The script must be complete before open(), which takes the variant's draw first and the
    // band's after it.
    for (long d : c.draws) m_draws.push_back(d);
    ASSERT_TRUE(open(c.stored));
    // Stored level 13 gives index 12, and a stored 0 gives index 0, not -1.
    EXPECT_EQ(board()->m_nLevel, c.stored < 1 ? 0 : c.stored - 1);
    EXPECT_EQ(board()->m_nMoves, c.moves);
    EXPECT_EQ(board()->m_nBombMoves, c.bombMoves);
    // The move count is held by the board, the game data, the display and the display's label; all
    // four have to agree from the start.
    EXPECT_EQ(gd()->GetLimitNum(), c.moves);
    ASSERT_NE(board()->m_pLevelTime, nullptr);
    EXPECT_EQ(board()->m_pLevelTime->m_nLimitNum, c.moves);
    EXPECT_EQ(board()->m_pLevelTime->m_pMovesLabel->getString(), std::to_string(c.moves));
    EXPECT_EQ(board()->isScheduled("Special_Fruit_Control"), c.specials);
    EXPECT_EQ(board()->m_nSpecialInterval, c.specials ? 3 : 0);
    EXPECT_EQ(board()->isScheduled("Fruit_Change_Control"), c.changes);
    EXPECT_EQ(board()->isScheduled("FruitAddSch"), c.refills);
    EXPECT_TRUE(board()->isScheduled("Check_Fruit_Cut"));
    // An empty queue shows that the band took as many draws as its row lists. A band that drew
    // less would otherwise pass unnoticed.
    EXPECT_TRUE(m_draws.empty()) << "draws left over";
}

// From First to Fourth, Thirteenth, TwentyFirst and ThirtySixth, each row adds one thing:
// specials, a bomb countdown, changes, refills. The row names become test names, so they must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Levels, Bands,
                         ::testing::Values(BandCase{"First", 1, {0, 5}, 6, 0, false, false, false},
                                           // A stored level below 1 plays level 1, bands included.
                                           BandCase{"StoredZero", 0, {0, 3}, 4, 0, false, false, false},
                                           BandCase{"Fourth", 4, {0, 4}, 5, 0, true, false, false},
                                           BandCase{"Thirteenth", 13, {0, 7}, 9, 5, true, false, false},
                                           BandCase{"TwentyFirst", 21, {0, 2, 5}, 11, 7, true, true, false},
                                           BandCase{
                                               "ThirtySixth", 36, {0, 9, 4, 2}, 17, 10, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Board, PastTheLastLevelTheFileGoesOnWithItsLastLevelsWhileTheBandsGrow) {
    // Ten levels: stored level 12 plays the second.
    ASSERT_TRUE(open(12));
    EXPECT_EQ(board()->m_vecTarget, std::vector<int>{11});
    // Only the file's entry is reused. The index stays 11, and the bands go by it, which is why
    // the second entry is played with a bomb countdown of 5.
    EXPECT_EQ(board()->m_nLevel, 11);
    EXPECT_EQ(board()->m_nBombMoves, 5);
}

TEST_F(Board, LevelOneStartsTheCarriedScoreAgainAndLaterLevelsKeepIt) {
    seed("SliceMode1_Score", 500);
    ASSERT_TRUE(open(2));
    EXPECT_EQ(board()->m_nCarriedScore, 500);
    EXPECT_EQ(stored("SliceMode1_Score"), 500);
    EngineFixture::TearDown();
    EngineFixture::SetUp();
    ASSERT_TRUE(open(1));
    EXPECT_EQ(board()->m_nCarriedScore, 0);
    // The saved score is checked beside the field: clearing the field alone would let the old
    // score return on a later level.
    EXPECT_EQ(stored("SliceMode1_Score"), 0);
}

TEST_F(Board, ARunLeftOverOnTheRunOverScreenStartsAgainFromLevelOne) {
    // The app was closed on the "run over" screen: level 6 stored with no chance left.
    seed("Time1", 0);
    ASSERT_TRUE(open(6));
    EXPECT_EQ(board()->m_nLevel, 0);
    EXPECT_EQ(gd()->GetChance(), 2);
    EXPECT_EQ(stored("Time1"), 2);
    // The fresh start is saved at once, both chances and level, so closing the app again here does
    // not bring the finished run back.
    EXPECT_EQ(stored("SliceMode1_Level"), 1);
}

TEST_F(Board, TheBoardTakesBladeColourOneAndResetsTheTimeScale) {
    // Stands for a slowed game left over from before; opening a board has to undo it.
    director()->setTimeScale(0.5f);
    ASSERT_TRUE(open(2));
    EXPECT_EQ(gd()->GetKnifeColor(), 1);
    EXPECT_EQ(board()->m_blast.m_nKnifeColor, 1);
    EXPECT_FLOAT_EQ(director()->getTimeScale(), 1.0f);
    EXPECT_EQ(gs()->GetGiftType(), -1);
    // Tags 1 to 49 belong to the cells, so other nodes looked up by tag use numbers beyond them:
    // 99 here, 100 for the finger, 123 for the arrow. Order -5 puts this one behind the fruit at
    // -2.
    engine::Node* bg = board()->getChildByTag(99);
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getLocalZOrder(), -5);
    EXPECT_EQ(showing(board(), "KX_Tandrel_Logo.png").size(), 1u);
    // For the pause keys; a phone's back key still does nothing here (test_slice_pause).
    EXPECT_TRUE(board()->isKeypadEnabled());
}

// ---------------------------------------------------------------------------------------
// The display

std::vector<std::string> widgetPictures(ShowLevelTime* hud) {
    std::vector<std::string> out;
    for (engine::Node* n : hud->m_pWidgetLayer->getChildren())
        if (auto* v = dynamic_cast<engine::ui::ImageView*>(n)) out.push_back(v->getImageName());
    return out;
}

TEST_F(Board, TheLevelNumberShowsFromTheThirdLevel) {
    for (int level : {1, 2, 3}) {
        ASSERT_TRUE(open(level));
        ShowLevelTime* hud = board()->m_pLevelTime;
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(hud->getLocalZOrder(), 2);
        const auto pics = widgetPictures(hud);
        const bool number = std::find(pics.begin(), pics.end(), "Slice_LvNo.png") != pics.end();
        EXPECT_EQ(number, level == 3) << "level " << level;
        // On levels 1 and 2 the label is not made at all, so code that uses this pointer has to
        // allow for null there.
        EXPECT_EQ(hud->m_pLevelLabel != nullptr, level == 3) << "level " << level;
        EXPECT_EQ(hud->m_nLevelNum, level);
        EngineFixture::TearDown();
        EngineFixture::SetUp();
    }
    ASSERT_TRUE(open(3));
    ShowLevelTime* hud = board()->m_pLevelTime;
    EXPECT_EQ(hud->m_pLevelLabel->getString(), "3");
    // Left-aligned a little right of "Lv." (59 wide at x 30), so two digits never touch it.
    EXPECT_EQ(hud->m_pLevelLabel->getAnchorPoint(), (engine::Vec2{0.f, 0.5f}));
    // 30 + 29.5 + 6 = 65.5: the picture's right edge is at 59.5 and the number starts six pixels
    // after it.
    EXPECT_FLOAT_EQ(hud->m_pLevelLabel->getPositionX(), 30.f + 59.f / 2 + 6.f);
    EXPECT_FLOAT_EQ(hud->m_pLevelLabel->getPositionY(), 670.f);
    EXPECT_EQ(hud->m_pMovesLabel->getPosition(), (engine::Vec2{310.f, 624.f}));
    // Both countdown labels exist from the start and are hidden by scale 0, which is also how the
    // tests below tell that a countdown has gone.
    EXPECT_EQ(hud->m_pBombLabel->getScale(), 0.f);
    EXPECT_EQ(hud->m_pSmokeLabel->getScale(), 0.f);
}

TEST_F(Board, TheBombCountdownShowsBesideTheBombAndGoesAtZero) {
    ASSERT_TRUE(open(4));
    ShowLevelTime* hud = board()->m_pLevelTime;
    hud->SetMoveTime(5, 240.f, 360.f);
    advance(0.6);
    EXPECT_EQ(hud->m_pBombLabel->getString(), "5");
    // Twenty pixels right of and twenty below the point passed in, (240, 360).
    EXPECT_EQ(hud->m_pBombLabel->getPosition(), (engine::Vec2{260.f, 340.f}));
    EXPECT_FLOAT_EQ(hud->m_pBombLabel->getScale(), 1.0f);
    for (const char* want : {"4", "3", "2", "1"}) {
        hud->UpdateMoveTime();
        advance(0.5);
        EXPECT_EQ(hud->m_pBombLabel->getString(), want);
        EXPECT_FLOAT_EQ(hud->m_pBombLabel->getScale(), 1.0f) << want;
    }
    hud->UpdateMoveTime();
    // The count is 0 as soon as the fifth update returns, while the label is given half a second
    // to shrink away.
    EXPECT_EQ(hud->GetLastMove(), 0);
    advance(0.5);
    EXPECT_EQ(hud->m_pBombLabel->getScale(), 0.f);
    // A countdown that was never a real one is put to 0 and hidden.
    hud->m_nBombCount = 21;
    hud->UpdateMoveTime();
    EXPECT_EQ(hud->GetLastMove(), 0);
    EXPECT_EQ(hud->m_pBombLabel->getScale(), 0.f);
}

TEST_F(Board, TheGreenPeachCountdownShowsThreeTwoOneAndGoes) {
    ASSERT_TRUE(open(4));
    ShowLevelTime* hud = board()->m_pLevelTime;
    // The 5 passed in is not the number shown: the label starts at 3.
    hud->SetSmokeTime(5, 120.f, 300.f);
    advance(0.6);
    EXPECT_EQ(hud->m_pSmokeLabel->getString(), "3");
    EXPECT_EQ(hud->m_pSmokeLabel->getPosition(), (engine::Vec2{120.f, 295.f}));
    EXPECT_FLOAT_EQ(hud->m_pSmokeLabel->getScale(), 0.6f);
    for (const char* want : {"2", "1"}) {
        hud->UpdateSmokeTime();
        advance(0.5);
        EXPECT_EQ(hud->m_pSmokeLabel->getString(), want);
        EXPECT_FLOAT_EQ(hud->m_pSmokeLabel->getScale(), 0.6f);
    }
    hud->UpdateSmokeTime();
    EXPECT_EQ(hud->GetSmokeTime(), 0);
    // No time is advanced after the third update, so hiding and moving the label off the board
    // must happen within the call.
    EXPECT_EQ(hud->m_pSmokeLabel->getScale(), 0.f);
    EXPECT_EQ(hud->m_pSmokeLabel->getPosition(), (engine::Vec2{-50.f, -50.f}));
    // A cut green peach hides the label at once.
    hud->SetSmokeTime(1, 120.f, 300.f);
    hud->SetSmokeTime(0, 0.f, 0.f);
    EXPECT_EQ(hud->m_pSmokeLabel->getScale(), 0.f);
    EXPECT_EQ(hud->m_pSmokeLabel->getPosition(), (engine::Vec2{-50.f, -50.f}));
}

// ---------------------------------------------------------------------------------------
// The target bar

struct BarPicture {
    std::string name;
    float x, y, scale;
};

// Collects the bar's pictures in child order, so the callers can index them. Fruit share order -2
// with the bar and are told apart by their tags 1 to 49. The arrow is among the known names, so
// the size of the result also shows whether one is there.
std::vector<BarPicture> bar(PlayingGameScene* b) {
    auto picture = PictureOf;
    std::vector<BarPicture> out;
    static const std::vector<std::string> known = {"wenzi_clear.png",    "abba.png",     "gppg.png",
                                                   "mccm.png",           "clearred.png", "cleargreen.png",
                                                   "wenzi_clearall.png", "jiantou.png",  "gxxg.png"};
    for (engine::Node* c : b->getChildren()) {
        const std::string pic = picture(c);
        if (c->getLocalZOrder() != -2 || (c->getTag() >= 1 && c->getTag() <= 49)) continue;
        if (std::find(known.begin(), known.end(), pic) == known.end()) continue;
        out.push_back({pic, c->getPositionX(), c->getPositionY(), c->getScale()});
    }
    return out;
}

TEST_F(Board, AListOfFruitTargetsFollowsItsHeaderFiftyPixelsApart) {
    ASSERT_TRUE(open(kTwoKinds));
    const auto pics = bar(board());
    ASSERT_EQ(pics.size(), 3u);
    // 800 * 6 / 7 - 10 is about 675.7.
    const float y = 800.f * 6.f / 7.f - 10.f;
    EXPECT_EQ(pics[0].name, "wenzi_clear.png");
    EXPECT_FLOAT_EQ(pics[0].x, 200.f);
    EXPECT_FLOAT_EQ(pics[0].y, y);
    engine::Node* header = nullptr;
    for (engine::Node* c : board()->getChildren())
        if (picture(c) == "wenzi_clear.png") header = c;
    ASSERT_NE(header, nullptr);
    const float hw = header->getContentSize().width / 2;
    EXPECT_EQ(pics[1].name, "abba.png");
    EXPECT_FLOAT_EQ(pics[1].x, 200.f + hw + 30.f);
    EXPECT_EQ(pics[2].name, "gppg.png");
    EXPECT_FLOAT_EQ(pics[2].x, 200.f + hw + 80.f);
    EXPECT_FLOAT_EQ(pics[1].scale, 0.7f);
    EXPECT_FLOAT_EQ(pics[2].y, y);
    // Past the second level no arrow points at them.
    EXPECT_EQ(board()->getChildByTag(123), nullptr);
    EXPECT_EQ(board()->m_nTargetCount, 2);
}

TEST_F(Board, AColourTargetAloneIsCentredAndTheFirstLevelsPointAtIt) {
    ASSERT_TRUE(open(kRedGroup));
    const auto pics = bar(board());
    // The colour picture and its arrow; a colour target alone has no header in front of it.
    ASSERT_EQ(pics.size(), 2u);
    EXPECT_EQ(pics[0].name, "clearred.png");
    EXPECT_FLOAT_EQ(pics[0].x, 240.f);
    engine::Node* red = nullptr;
    for (engine::Node* c : board()->getChildren())
        if (picture(c) == "clearred.png") red = c;
    engine::Node* arrow = board()->getChildByTag(123);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(picture(arrow), "jiantou.png");
    // Placed left of the picture; one frame of its sway has run.
    const float x0 = 240.f - red->getContentSize().width / 2 - 20.f - arrow->getContentSize().width / 2;
    // The sway covers 20 pixels in 60 frames, so one frame has moved it a third of a pixel.
    EXPECT_NEAR(arrow->getPositionX(), x0 + 20.f / 60.f, 0.01f);
    // It sways 20 pixels and back every two seconds.
    frames(59);
    EXPECT_NEAR(arrow->getPositionX(), x0 + 20.f, 0.01f);
    frames(60);
    EXPECT_NEAR(arrow->getPositionX(), x0, 0.01f);
}

TEST_F(Board, AColourTargetAlonePastTheSecondLevelHasNoArrow) {
    ASSERT_TRUE(open(kGreenAlone));
    const auto pics = bar(board());
    ASSERT_EQ(pics.size(), 1u);
    EXPECT_EQ(pics[0].name, "cleargreen.png");
    EXPECT_FLOAT_EQ(pics[0].x, 240.f);
}

// ---------------------------------------------------------------------------------------
// The first level's tutorial

TEST_F(Board, TheFirstLevelShowsItsBannerAndAFingerGlidingOverTheFruit) {
    ASSERT_TRUE(open(kCutThrees));
    auto banners = showing(board(), "CLEARTAGET.png");
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0]->getPosition(), (engine::Vec2{240.f, 550.f}));
    EXPECT_EQ(board()->getChildByTag(100), nullptr);
    advance(1.4);
    engine::Node* finger = board()->getChildByTag(100);
    ASSERT_NE(finger, nullptr);
    EXPECT_EQ(picture(finger), "finger.png");
    EXPECT_EQ(finger->getAnchorPoint(), (engine::Vec2{0.f, 1.f}));
    EXPECT_FLOAT_EQ(banners[0]->getScale(), 1.0f);
    // The glide takes 1.8 s, then the next comes 2.0 s later.
    advance(1.9);
    // By now 3.3 s have passed, and a finger shown by 1.4 s has finished its 1.8 s glide by 3.2 s.
    // The next is due by 5.2 s, so the check at 5.3 s finds it.
    EXPECT_EQ(board()->getChildByTag(100), nullptr);
    advance(2.0);
    EXPECT_NE(board()->getChildByTag(100), nullptr);
    // The first touch ends the tutorial; the banner stays.
    touchDown(0, 240.f, 100.f);
    frames(1);
    EXPECT_EQ(board()->getChildByTag(100), nullptr);
    EXPECT_FALSE(board()->isScheduled("Finger_Sch"));
    touchUp(0, 240.f, 100.f);
    // Longer than a whole round of glide and pause, 1.8 + 2.0 = 3.8 s.
    advance(5.0);
    EXPECT_EQ(board()->getChildByTag(100), nullptr);
    EXPECT_EQ(showing(board(), "CLEARTAGET.png").size(), 1u);
}

TEST_F(Board, LaterLevelsHaveNoTutorial) {
    ASSERT_TRUE(open(kRedGroup));
    EXPECT_TRUE(showing(board(), "CLEARTAGET.png").empty());
    // On the first level the finger is up by 1.4 s, so two seconds are enough to show that none
    // comes here.
    advance(2.0);
    EXPECT_EQ(board()->getChildByTag(100), nullptr);
}

TEST_F(Board, TheFingerIsNotShownWithNowhereToGlide) {
    ASSERT_TRUE(open(1, SliceFixture("one_fruit.plist")));
    advance(1.5);
    EXPECT_EQ(board()->getChildByTag(100), nullptr);
    // The second wait covers the time of a repeat showing, so a finger that was only skipped once
    // would be caught.
    advance(4.0);
    EXPECT_EQ(board()->getChildByTag(100), nullptr);
    // Having no glide to show must leave the level itself running.
    EXPECT_FALSE(board()->IsLevelOver());
}

}  // namespace
}  // namespace zmtest
