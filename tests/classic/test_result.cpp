// The classic result screen over a real board: the medal of the stars, the cracking medal
// of a lost level, the host's reward, the buttons, the back key, the leaderboard corner,
// the percentage figure, and the stars stored once on a win.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "classic/test_level_end_support.h"
#include "engine/scene/Armature.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "game/classic/CompleteTimeShow.h"
#include "game/screens/EnterLogoLayer.h"
#include "game/screens/SelectLevelLayer.h"

namespace zmtest {
namespace {

// Commits in the store's log (the -wal file): each ends with a frame that names the size of
// the database after it. Frames of an older generation of the log (other salts) are past.
int Commits(const std::string& dataDir) {
    std::ifstream in(dataDir + "/keyvalue.sqlite-wal", std::ios::binary);
    const std::string wal((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(wal[at + i]);
        return v;
    };
    if (wal.size() < 32) return 0;
    const size_t page = be32(8);
    int commits = 0;
    for (size_t at = 32; at + 24 + page <= wal.size(); at += 24 + page) {
        if (be32(at + 8) != be32(16) || be32(at + 12) != be32(20)) break;
        if (be32(at + 4) != 0) ++commits;
    }
    return commits;
}

class Result : public LevelEndFixture {
protected:
    // A board whose level ended: won with stars, or lost (stars < 0).
    CompletePlayingLayer* endWith(int stars, int score = 180) {
        GamePlayingLayer* b = play(kSwapBoard);
        if (!b) return nullptr;
        stopTimers();
        b->m_nScore = score;
        if (stars >= 0) {
            GlobalStatic::instance()->SetPlayChance(3);
            GlobalStatic::instance()->SetStarOfLevel(stars);
        } else {
            GlobalStatic::instance()->SetPlayChance(0);
            GlobalStatic::instance()->SetStarOfLevel(0);
        }
        b->TransToGameOver(0.f);
        return result();
    }
    static engine::Node* showing(engine::Node* parent, const std::string& name) {
        for (auto* c : parent->getChildren())
            if (picture(c) == name) return c;
        return nullptr;
    }
    static engine::Node* item(CompletePlayingLayer* r, int tag) {
        engine::Node* menu = r->getChildByTag(10);
        return menu ? menu->getChildByTag(tag) : nullptr;
    }
    engine::Node* runningLayerTagged(int tag) {
        engine::Scene* s = director()->getRunningScene();
        return s ? s->getChildByTag(tag) : nullptr;
    }
};

struct MedalCase {
    int stars;
    const char* medal;
    const char* text;
    float prizeScale;
};

TEST_F(Result, EachNumberOfStarsShowsItsMedalTextAndPrize) {
    const MedalCase cases[] = {
        {3, "Medal_Gold.png", "KX_Win_AwesomeTxt.png", 1.0f},
        {2, "Medal_Silver.png", "KX_Win_GreatTxt.png", 0.85f},
        {1, "Medal_Copper.png", "KX_Win_NotBadTxt.png", 0.7f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stars);
        CompletePlayingLayer* r = endWith(c.stars);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->getPosition(), (engine::Vec2{0.f, 700.f}));
        advance(0.3);
        EXPECT_EQ(r->getPosition(), (engine::Vec2{0.f, 0.f}));
        EXPECT_EQ(picture(r->m_pTitle), "Level_CompleteTxt.png");
        EXPECT_EQ(showing(r, c.medal), nullptr);  // the medal comes 0.8 s + 0.3 s in
        advance(1.3);
        engine::Node* medal = showing(r, c.medal);
        ASSERT_NE(medal, nullptr);
        EXPECT_FLOAT_EQ(medal->getScale(), 1.0f);
        EXPECT_EQ(medal->getPosition(), (engine::Vec2{240.f, 540.f}));
        engine::Node* text = showing(r, c.text);
        ASSERT_NE(text, nullptr);
        EXPECT_FLOAT_EQ(text->getScale(), 0.9f);
        engine::Armature* prize = nullptr;
        for (auto* n : r->getChildren())
            if (auto* a = dynamic_cast<engine::Armature*>(n)) prize = a;
        ASSERT_NE(prize, nullptr);
        EXPECT_FLOAT_EQ(prize->getScale(), c.prizeScale);
        EXPECT_NE(showing(r, "Complete_Light.png"), nullptr);
        EXPECT_EQ(showing(r, "Over_Medal_1.png"), nullptr);
        EXPECT_TRUE(item(r, 3)->isVisible());
        EXPECT_EQ(count(effects(), "Music/GameWin.mp3"), 1);
        EXPECT_EQ(count(effects(), "Music/Star_Achieved.mp3"), 1);
        m_audio->clearRecords();
    }
}

TEST_F(Result, ALostLevelCracksItsMedalIntoSixPairsOfShards) {
    CompletePlayingLayer* r = endWith(-1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(picture(r->m_pTitle), "LevelFailTxt.png");
    EXPECT_FALSE(item(r, 3)->isVisible());
    EXPECT_EQ(item(r, 1)->getPosition(), (engine::Vec2{150.f, 284.f}));
    EXPECT_EQ(item(r, 2)->getPosition(), (engine::Vec2{330.f, 284.f}));
    std::set<uint64_t> shards;
    std::set<std::string> cracks;
    float lowest = 1000.f;
    double lastShard = 0.0;
    for (int i = 1; i <= 60 * 5; ++i) {
        frames(1);
        for (auto* n : r->getChildren()) {
            const std::string p = picture(n);
            if (p == "MedalBreakParticle2.png") {
                shards.insert(n->getSerial());
                lowest = std::min(lowest, n->getPositionY());
                lastShard = i / 60.0;
            }
            if (p == "Over_Medal_Crack1.png" || p == "Over_Medal_Crack2.png") cracks.insert(p);
        }
    }
    EXPECT_EQ(shards.size(), 12u);
    EXPECT_EQ(cracks.size(), 2u);
    // The last frame before a shard goes is within one frame's fall of the bottom.
    EXPECT_GE(lowest, -80.f);
    EXPECT_LT(lowest, -70.f);
    // The first pairs start 1.0 s in, the last 1.8 s in; the slowest shard falls 590/300 s
    // times 1.2 at most.
    EXPECT_GT(lastShard, 2.6);
    EXPECT_LT(lastShard, 3.5);
    EXPECT_NE(showing(r, "Over_Medal_1.png"), nullptr);
    EXPECT_NE(showing(r, "KX_Fail_TryAgainTxt.png"), nullptr);
    EXPECT_EQ(count(effects(), "Music/Medal_Bow.mp3"), 1);
    EXPECT_EQ(count(effects(), "Music/GameWin.mp3"), 0);
}

TEST_F(Result, TheTipAfterALossSpeaksOnlyOfWhatTheLevelHeld) {
    using Traits = CompletePlayingLayer::LevelTraits;
    // Tips: 5 ice, 6 wooden blocks, 7 bombs; the others fit any level.
    struct Case {
        Traits level;
        std::vector<int> tips;  // what draws 0, 1, 2, ... name, in turn
    };
    const Case cases[] = {
        {{true, true, true}, {1, 2, 3, 4, 5, 6, 7, 8}}, {{false, false, false}, {1, 2, 3, 4, 8}},
        {{true, false, false}, {1, 2, 3, 4, 5, 8}},     {{false, true, false}, {1, 2, 3, 4, 6, 8}},
        {{false, false, true}, {1, 2, 3, 4, 7, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.level.ice << c.level.wood << c.level.bombs);
        const long n = static_cast<long>(c.tips.size());
        for (long draw = 0; draw < 3 * n; ++draw)
            EXPECT_EQ(CompletePlayingLayer::FailTipFor(draw + 1000 * n, c.level), c.tips[draw % n]) << draw;
    }

    // The board tells the screen what its level held when it started.
    struct BoardCase {
        int level;
        Traits traits;
    };
    for (const BoardCase& c :
         {BoardCase{kSwapBoard, {false, true, false}}, BoardCase{kEveryObstacle, {true, true, false}},
          BoardCase{kAllBombs, {false, true, true}}, BoardCase{kHoles, {false, false, false}}}) {
        SCOPED_TRACE(c.level);
        GamePlayingLayer* b = play(c.level);
        ASSERT_NE(b, nullptr);
        const Traits t = b->ResultTraits();
        EXPECT_EQ(t.ice, c.traits.ice);
        EXPECT_EQ(t.wood, c.traits.wood);
        EXPECT_EQ(t.bombs, c.traits.bombs);
    }

    // A lost level without bombs: the draw that names the bomb tip on a level with
    // everything (6: the seventh tip) shows the first tip the level fits in its place.
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    stopTimers();
    GlobalStatic::instance()->SetPlayChance(0);
    GlobalStatic::instance()->SetStarOfLevel(0);
    engine::setRandomSource([] { return 6L; });
    b->TransToGameOver(0.f);
    CompletePlayingLayer* r = result();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(showing(r, "Over_Fail_Tip7.png"), nullptr);
    engine::Node* tip = showing(r, "Over_Fail_Tip1.png");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getPosition(), (engine::Vec2{240.f, 374.f}));
}

struct RewardCase {
    int reward;
    const char* title;
    int chance;
    bool stillChecking;
};

TEST_F(Result, TheHostsRewardAfterALossTurnsTheTitle) {
    const RewardCase cases[] = {
        {2, "TRY_AGAIN.png", 1, false},
        {-1, "LevelFailTxt.png", 0, false},
        {0, "LevelFailTxt.png", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reward);
        CompletePlayingLayer* r = endWith(-1);
        ASSERT_NE(r, nullptr);
        ASSERT_TRUE(r->isScheduled("CheckTheRewardNum"));
        zm::host::onGameCall(1, c.reward);  // the host's reward signal (0 means none: -1)
        if (c.reward == 0) GlobalStatic::instance()->SetRewardNum(0);
        advance(0.2);
        EXPECT_EQ(picture(r->m_pTitle), c.title);
        EXPECT_EQ(GlobalStatic::instance()->GetChance(), c.chance);
        EXPECT_EQ(GlobalStatic::instance()->GetRewardNum(), 0);
        EXPECT_EQ(r->isScheduled("CheckTheRewardNum"), c.stillChecking);
        if (c.reward > 0) {
            EXPECT_EQ(r->m_pTitle->getPosition(), (engine::Vec2{240.f, 674.f}));
        }
    }
}

// The screen slides down over the board. Frame by frame: the dim covers the whole screen
// from the first frame and does not move, under the screen and over the board; the
// header's words (the title, replaced or not, and the level line) are never cut by the
// screen's edge: hidden while they would be, and in place once the panel has landed.
struct SlideCase {
    int stars;   // -1: a loss
    int reward;  // the host's reward arriving during the slide (0: none)
    const char* title;
};

TEST_F(Result, TheDimAndTheHeaderHoldStillWhileThePanelSlidesIn) {
    const SlideCase cases[] = {
        {2, 0, "Level_CompleteTxt.png"},
        {-1, 0, "LevelFailTxt.png"},
        {-1, 2, "TRY_AGAIN.png"},
    };
    const engine::Rect screen{0.f, 0.f, 480.f, 800.f};
    auto onScreen = [&](engine::Node* n) {
        const engine::Rect box = n->getBoundingBox();
        const engine::Vec2 lo = n->getParent()->convertToWorldSpace(box.origin);
        const engine::Vec2 hi = n->getParent()->convertToWorldSpace({box.getMaxX(), box.getMaxY()});
        return lo.x >= screen.getMinX() && lo.y >= screen.getMinY() && hi.x <= screen.getMaxX() &&
               hi.y <= screen.getMaxY();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        CompletePlayingLayer* r = endWith(c.stars);
        ASSERT_NE(r, nullptr);
        if (c.reward) zm::host::onGameCall(1, c.reward);
        engine::Scene* scene = director()->getRunningScene();
        const auto& kids = scene->getChildren();
        engine::Node* dim = showing(scene, "KX_Win_Black.png");
        ASSERT_NE(dim, nullptr);
        const auto at = [&](engine::Node* n) {
            return std::find(kids.begin(), kids.end(), n) - kids.begin();
        };
        EXPECT_LT(at(m_board), at(dim));
        EXPECT_LT(at(dim), at(r));
        EXPECT_EQ(dim->getBoundingBox().size, (engine::Size{480.f, 800.f}));
        int slidingFrames = 0;
        for (; r->getPositionY() > 0.f && slidingFrames < 60; ++slidingFrames) {
            SCOPED_TRACE(slidingFrames);
            EXPECT_EQ(dim->convertToWorldSpace({0.f, 0.f}), (engine::Vec2{0.f, 0.f}));
            std::vector<engine::Node*> header{r->m_pTitle};
            r->m_pNumPanel->ForEachHeaderNode([&](engine::Node* n) { header.push_back(n); });
            for (engine::Node* n : header) {
                ASSERT_NE(n, nullptr);
                EXPECT_TRUE(!n->isVisible() || onScreen(n));
            }
            frames(1);
        }
        EXPECT_GE(slidingFrames, 17);  // 0.3 s at 60 frames a second
        EXPECT_LT(slidingFrames, 60);
        advance(CompletePlayingLayer::kHeaderFade + 0.05);
        EXPECT_EQ(picture(r->m_pTitle), c.title);
        std::vector<engine::Node*> header{r->m_pTitle};
        r->m_pNumPanel->ForEachHeaderNode([&](engine::Node* n) { header.push_back(n); });
        for (engine::Node* n : header) {
            EXPECT_TRUE(n->isVisible());
            EXPECT_EQ(n->getOpacity(), 255);
            EXPECT_TRUE(onScreen(n));
        }
        EXPECT_EQ(dim->getOpacity(), 200);
    }
}

TEST_F(Result, AWinArmsNoRewardCheck) {
    CompletePlayingLayer* r = endWith(2);
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->isScheduled("CheckTheRewardNum"));
}

struct NextCase {
    int level;
    bool toLevelSelect;
    int levelAfter;
};

TEST_F(Result, NextGoesToTheNextBoardOrAfterTheLastLevelToTheLevelSelect) {
    const NextCase cases[] = {{0, false, 1}, {259, true, 259}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        CompletePlayingLayer* r = endWith(2);
        ASSERT_NE(r, nullptr);
        GlobalStatic::instance()->setCurrentLevel(c.level);
        advance(0.4);
        tap(360.f, 290.f);
        advance(0.4);
        EXPECT_EQ(GlobalStatic::instance()->GetCurrentLevel(), c.levelAfter);
        engine::Scene* s = director()->getRunningScene();
        ASSERT_NE(s, nullptr);
        ASSERT_FALSE(s->getChildren().empty());
        if (c.toLevelSelect) {
            EXPECT_NE(dynamic_cast<SelectLevelLayer*>(runningLayerTagged(88)), nullptr);
        } else {
            auto* next = dynamic_cast<GamePlayingLayer*>(s->getChildren()[0]);
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->m_nLevel, 1);
        }
        EXPECT_EQ(count(effects(), "Music/buttonSub.mp3"), 1);
        m_audio->clearRecords();
    }
}

TEST_F(Result, HomeReplayAndTheBackKeyLeadWhereTheySay) {
    // Home: the level select, with the game music stopped so the menu music can start.
    GlobalStatic::instance()->SetBackMusicFlag(true);
    CompletePlayingLayer* r = endWith(1);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(SoundManager::instance()->IsPlayBackMusic());
    advance(0.4);
    tap(120.f, 290.f);
    advance(0.4);
    EXPECT_NE(dynamic_cast<SelectLevelLayer*>(runningLayerTagged(88)), nullptr);

    // Replay: a fresh board of the same level.
    r = endWith(-1);
    ASSERT_NE(r, nullptr);
    GamePlayingLayer* old = board();
    advance(0.4);
    tap(330.f, 284.f);
    advance(0.4);
    auto* s = director()->getRunningScene();
    ASSERT_FALSE(s->getChildren().empty());
    auto* fresh = dynamic_cast<GamePlayingLayer*>(s->getChildren()[0]);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->m_nLevel, 0);

    // The back key: the main menu, with no sound.
    r = endWith(3);
    ASSERT_NE(r, nullptr);
    m_audio->clearRecords();
    advance(0.4);
    back();
    advance(0.4);
    EXPECT_NE(dynamic_cast<EnterLogoLayer*>(runningLayerTagged(22)), nullptr);
    EXPECT_EQ(count(effects(), "Music/buttonSub.mp3"), 0);
}

TEST_F(Result, AScreenThatIsLeavingPlaysNoRatingSound) {
    // A button pressed just before the rating comes up: the screen fades out, and the next
    // one must not start with the stars' fanfare or the medal's crack.
    struct Case {
        int stars;          // < 0: a loss
        double pressAt;     // seconds after the screen opened
        engine::Vec2 at;    // the button, or (0, 0) for the back key
        const char* sound;  // the rating's sound, due at 1.1 s (win) or 0.8 s (loss)
    };
    const Case cases[] = {
        {2, 1.0, {360.f, 290.f}, "Music/Star_Achieved.mp3"},  // Next
        {3, 1.0, {240.f, 290.f}, "Music/Star_Achieved.mp3"},  // Replay
        {1, 1.0, {0.f, 0.f}, "Music/Star_Achieved.mp3"},      // the back key
        {-1, 0.7, {330.f, 284.f}, "Music/Medal_Bow.mp3"},     // Replay after a loss
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stars);
        ASSERT_NE(endWith(c.stars), nullptr);
        m_audio->clearRecords();
        advance(c.pressAt - 3.0 / 60.0);
        if (c.at == engine::Vec2{0.f, 0.f})
            back();
        else
            tap(c.at.x, c.at.y);
        advance(1.0);
        EXPECT_EQ(result(), nullptr);  // the next screen runs
        EXPECT_EQ(count(effects(), c.sound), 0);
    }
    // Left alone, the same screen plays it once.
    ASSERT_NE(endWith(2), nullptr);
    m_audio->clearRecords();
    advance(1.5);
    EXPECT_EQ(count(effects(), "Music/Star_Achieved.mp3"), 1);
}

TEST_F(Result, TheLeaderboardCornerFollowsTheSignIn) {
    for (int flag : {1, 0}) {
        SCOPED_TRACE(flag);
        GlobalStatic::instance()->SetSiginFlag(flag);
        CompletePlayingLayer* r = endWith(2);
        ASSERT_NE(r, nullptr);
        EXPECT_NE(showing(r, flag ? "Google_BeforeBoard.png" : "Google_ AfterBoard.png"), nullptr);
        engine::Node* corner = r->getChildByTag(11)->getChildren()[0];
        EXPECT_EQ(corner->getPosition(), (engine::Vec2{380.f, 150.f}));
        advance(0.4);
        m_host->clearCalls();
        tap(380.f, 150.f);
        EXPECT_EQ(m_host->callsOf("GoogleLB").size(), 1u);
        EXPECT_EQ(GlobalStatic::instance()->GetSiginFlag(), 0);
    }
}

TEST_F(Result, ThePercentageFigure) {
    struct Case {
        int level, medals, figure;
    };
    for (const Case& c : {Case{10, 40, 2}, Case{0, 0, 0}, Case{259, 0, 65}, Case{199, 400, 51}})
        EXPECT_EQ(CompleteTimeShow::BeyondFigure(c.level, c.medals), c.figure) << c.level << " " << c.medals;

    GlobalStatic::instance()->setCurrentLevel(10);
    GlobalStatic::instance()->SetCurrentGroupStars(40);
    CompleteTimeShow* panel = CompleteTimeShow::create();
    ASSERT_NE(panel, nullptr);
    panel->ShowBeyondNum(0.f);
    ASSERT_NE(panel->m_pBeyondLabel, nullptr);
    EXPECT_EQ(panel->m_pBeyondLabel->getString(), "2%");
    EXPECT_EQ(panel->m_pBeyondLabel->getPosition(), (engine::Vec2{310.f, 650.f}));
    // Drawn over its plate.
    EXPECT_EQ(panel->m_pBeyondLabel->getParent(), panel);
    EXPECT_GT(panel->m_pBeyondLabel->getLocalZOrder(), 1);
}

// A win's best score, stars and unlock are one commit: there is no moment at which a kill
// would leave the score without its stars or the next level still locked.
TEST_F(Result, AWinIsCommittedOnce) {
    GlobalStatic::instance()->LoadPlayerData();
    const int before = Commits(dataDir());
    ASSERT_NE(endWith(2, 180), nullptr);
    EXPECT_EQ(Commits(dataDir()) - before, 1);
    EXPECT_EQ(kv().pendingCount(), 0u);
    ASSERT_TRUE(m_store.reopen());
    EXPECT_EQ(TempStore::stored("Mode1_Level0_Score"), 180);
    EXPECT_EQ(TempStore::stored("Mode1_Level0_Star"), 2);
    EXPECT_EQ(TempStore::stored("Mode1_Level"), 2);
}

// The line comes only with a figure that says something, plate and figure at once: never
// "Better than 0% players!", never the plate with a gap where the figure will be.
TEST_F(Result, ThePercentageLineShowsOnlyWithAFigure) {
    engine::setRandomSource([] { return 3L; });  // every draw divisible by 3: the line is drawn
    director()->runWithScene(engine::Scene::create());
    frames(1);
    struct Case {
        int level, medals;
        bool shows;
    };
    for (const Case& c : {Case{0, 0, false}, Case{1, 2, false}, Case{10, 40, true}}) {
        SCOPED_TRACE(c.level);
        GlobalStatic::instance()->setCurrentLevel(c.level);
        GlobalStatic::instance()->SetCurrentGroupStars(c.medals);
        CompleteTimeShow* panel = CompleteTimeShow::create();
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->m_nBeyondDraw, 0);
        director()->getRunningScene()->addChild(panel, 50);
        advance(1.0);
        EXPECT_EQ(showing(panel, "ui-1.png"), nullptr) << "the plate before its figure";
        advance(1.0);
        EXPECT_EQ(showing(panel, "ui-1.png") != nullptr, c.shows);
        EXPECT_EQ(panel->m_pBeyondLabel != nullptr, c.shows);
        if (panel->m_pBeyondLabel) {
            EXPECT_NE(panel->m_pBeyondLabel->getString(), "0%");
        }
        panel->removeFromParent();
    }
}

TEST_F(Result, StarsAreStoredOnceAndOnlyOnAWin) {
    // A loss stores nothing.
    kv().setIntegerForKey("Mode1_Level0_Star", 1);
    kv().flush();
    GlobalStatic::instance()->LoadPlayerData();
    ASSERT_NE(endWith(-1), nullptr);
    advance(1.0);
    EXPECT_EQ(kv().getIntegerForKey("Mode1_Level0_Star", 0), 1);
    EXPECT_EQ(GlobalStatic::instance()->GetLevelOfCurrent(), 1);

    // A win with more stars stores them and unlocks the next level, once, at creation.
    CompletePlayingLayer* r = endWith(2);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(kv().getIntegerForKey("Mode1_Level0_Star", 0), 2);
    EXPECT_EQ(kv().getIntegerForKey("Mode1_Level", 0), 2);
    kv().setIntegerForKey("Mode1_Level0_Star", 0);
    advance(3.0);
    EXPECT_EQ(kv().getIntegerForKey("Mode1_Level0_Star", 0), 0);  // nothing later writes again
}

}  // namespace
}  // namespace zmtest
