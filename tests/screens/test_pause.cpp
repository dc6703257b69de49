// The pause popup over a real board: a pause that changes nothing, the two switches, the
// host's ads while it is open, its exits, and a decided level that stays decided.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classic/test_level_end_support.h"
#include "engine/ui/Menu.h"
#include "game/classic/PlayingNumShow.h"
#include "game/screens/PausePlayLayer.h"
#include "game/screens/ScreenTags.h"
#include "game/screens/SelectLevelLayer.h"
#include "game/screens/TargetShowLayer.h"
#include "game/screens/WatchAdLayer.h"

namespace zmtest {
namespace {

class Pause : public LevelEndFixture {
protected:
    // The pause button, then the popup's 0.3 s slide to (0, 100).
    PausePlayLayer* openPause() {
        tap(416.f, 710.f);
        advance(0.3);
        return popup<PausePlayLayer>();
    }
    // Popup coordinates are 100 below the screen's.
    void tapPopup(float x, float y) { tap(x, y + 100.f); }
    std::vector<std::string> musicCalls() const {
        std::vector<std::string> out;
        for (const auto& r : m_audio->records())
            if (r.call.find("BackgroundMusic") != std::string::npos) out.push_back(r.call + " " + r.path);
        return out;
    }
    std::vector<int> kinds() const {
        std::vector<int> k;
        for (const auto& c : m_board->m_cell) k.push_back(c.kind);
        return k;
    }
};

TEST_F(Pause, PauseAndResumeLeaveTheBoardExactlyAsItWas) {
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    const std::vector<int> before = kinds();
    const int moves = b->m_nMoves;
    bool fired = false;
    b->scheduleOnce([&fired](float) { fired = true; }, 1.0f, "probe");

    PausePlayLayer* p = openPause();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getPosition(), (engine::Vec2{0.f, 100.f}));
    EXPECT_EQ(p->getLocalZOrder(), 5);
    EXPECT_FALSE(b->isTouchEnabled());
    // The swap that lines up three is refused while paused, and no timer moves on.
    dragCells(52, 53);
    advance(5.0);
    EXPECT_FALSE(fired);
    EXPECT_EQ(b->m_nMoves, moves);
    EXPECT_EQ(b->m_pNumShow->m_nMoves, moves);
    EXPECT_EQ(kinds(), before);
    EXPECT_EQ(b->m_nScore, 0);

    tapPopup(450.f, 460.f);  // close
    int resumedAfter = 0;
    while (popup<PausePlayLayer>() && resumedAfter < 60) {
        frames(1);
        ++resumedAfter;
    }
    EXPECT_EQ(popup<PausePlayLayer>(), nullptr);
    EXPECT_NEAR(resumedAfter / 60.0, 0.3, 2.0 / 60.0);
    EXPECT_TRUE(b->isTouchEnabled());
    EXPECT_EQ(b->m_bGameOver, 0);
    // The probe had about 0.95 s left when the board paused.
    advance(0.8);
    EXPECT_FALSE(fired);
    advance(0.3);
    EXPECT_TRUE(fired);
    EXPECT_EQ(kinds(), before);

    // Play goes on: the same swap is a move now, and the pause button works again.
    dragCells(52, 53);
    advance(0.5);
    EXPECT_EQ(b->m_nMoves, moves - 1);
    EXPECT_NE(openPause(), nullptr);
}

TEST_F(Pause, TheMusicSwitchStartsTheGameMusicAndTheEffectSwitchSilences) {
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    PausePlayLayer* p = openPause();
    ASSERT_NE(p, nullptr);
    // Music is off in the fixture: its overlay is on.
    ASSERT_NE(p->getChildByTag(ScreenTag::kPauseMusicOff), nullptr);
    EXPECT_EQ(p->getChildByTag(ScreenTag::kPauseSoundOff), nullptr);
    m_audio->clearRecords();
    tapPopup(80.f, 390.f);
    EXPECT_EQ(p->getChildByTag(ScreenTag::kPauseMusicOff), nullptr);
    EXPECT_TRUE(GlobalStatic::instance()->GetBacakMusicFlagOfGame());
    EXPECT_EQ(musicCalls(), (std::vector<std::string>{"playBackgroundMusic Music/GameBGM.mp3"}));
    EXPECT_TRUE(m_audio->records().back().loop);
    tapPopup(80.f, 390.f);
    EXPECT_NE(p->getChildByTag(ScreenTag::kPauseMusicOff), nullptr);
    EXPECT_FALSE(GlobalStatic::instance()->GetBacakMusicFlagOfGame());
    EXPECT_EQ(musicCalls().back(), "stopBackgroundMusic ");

    tapPopup(190.f, 390.f);
    EXPECT_NE(p->getChildByTag(ScreenTag::kPauseSoundOff), nullptr);
    EXPECT_FALSE(GlobalStatic::instance()->GetSoundFlagOfGame());
    tapPopup(190.f, 390.f);
    EXPECT_EQ(p->getChildByTag(ScreenTag::kPauseSoundOff), nullptr);
    EXPECT_TRUE(GlobalStatic::instance()->GetSoundFlagOfGame());
    // The switches make no click.
    EXPECT_EQ(count(effects(), "Music/buttonSub.mp3"), 0);
}

struct AdsCase {
    int hasNative;
    size_t nativeShown;
    size_t bannerRemoved;
};

TEST_F(Pause, TheNativeAdReplacesTheBannerOnlyWhenTheHostHasOne) {
    for (const AdsCase& c : {AdsCase{0, 0, 0}, AdsCase{1, 1, 1}}) {
        SCOPED_TRACE(c.hasNative);
        m_host->setAnswer("GoogleHasNative", c.hasNative);
        GamePlayingLayer* b = play(kSwapBoard);
        ASSERT_NE(b, nullptr);
        m_host->clearCalls();
        ASSERT_NE(openPause(), nullptr);
        advance(1.0);
        const auto shows = m_host->callsOf("GoogleShowInterstitial2");
        ASSERT_EQ(shows.size(), 2u);
        EXPECT_EQ(shows[0].args, (std::vector<zm::host::HostArg>{1, 1, 1}));
        EXPECT_EQ(shows[1].args, (std::vector<zm::host::HostArg>{1, 2, 1}));
        const auto native = m_host->callsOf("GoogleShowNative");
        ASSERT_EQ(native.size(), c.nativeShown);
        if (c.nativeShown) {
            EXPECT_EQ(native[0].args, (std::vector<zm::host::HostArg>{460, 330, 240, 290}));
        }
        EXPECT_EQ(m_host->callsOf("GoogleRemoveBanner").size(), c.bannerRemoved);
        EXPECT_TRUE(m_host->callsOf("GoogleShowBanner").empty());
        // Leaving puts the ads back, and leaving the stage does it again.
        tapPopup(450.f, 460.f);
        advance(0.4);
        EXPECT_EQ(m_host->callsOf("GoogleHideNative").size(), 2u);
        EXPECT_EQ(m_host->callsOf("GoogleShowBanner").size(), 2u);
    }
}

TEST_F(Pause, ReturnStopsTheGameMusicAndReplayBuildsAFreshBoard) {
    GlobalStatic::instance()->SetBackMusicFlag(true);
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(SoundManager::instance()->IsPlayBackMusic());
    ASSERT_NE(openPause(), nullptr);
    m_audio->clearRecords();
    tapPopup(300.f, 390.f);
    advance(0.5);
    engine::Scene* s = director()->getRunningScene();
    ASSERT_NE(s, nullptr);
    EXPECT_NE(dynamic_cast<SelectLevelLayer*>(s->getChildByTag(88)), nullptr);
    const auto music = musicCalls();
    ASSERT_GE(music.size(), 2u);
    EXPECT_EQ(music[0], "stopBackgroundMusic ");
    EXPECT_EQ(music.back(), "playBackgroundMusic Music/MainBGM.mp3");

    GamePlayingLayer* again = play(kSwapBoard);
    ASSERT_NE(again, nullptr);
    again->m_nMoves = 11;
    ASSERT_NE(openPause(), nullptr);
    tapPopup(410.f, 390.f);
    advance(0.5);
    s = director()->getRunningScene();
    ASSERT_FALSE(s->getChildren().empty());
    auto* fresh = dynamic_cast<GamePlayingLayer*>(s->getChildren()[0]);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, again);
    EXPECT_EQ(fresh->m_nMoves, 20);
}

TEST_F(Pause, APauseWhileTheTargetsShowHoldsThemOutOfSightUntilTheResume) {
    GamePlayingLayer* b = open(kSwapBoard);
    ASSERT_NE(b, nullptr);
    advance(1.3);  // the targets popup came at 0.6 s and has slid in
    TargetShowLayer* targets = popup<TargetShowLayer>();
    ASSERT_NE(targets, nullptr);
    ASSERT_NE(openPause(), nullptr);
    EXPECT_FALSE(targets->isVisible()) << "the targets show through the pause";

    // Long past the popup's 3.4 s: nothing flies on, play does not start under the pause,
    // and a swipe there reaches nothing.
    advance(6.0);
    ASSERT_EQ(popup<TargetShowLayer>(), targets);
    EXPECT_EQ(targets->m_nState, -1);
    EXPECT_FALSE(b->isScheduled("Check_Fruit_Cut"));
    EXPECT_FALSE(b->isTouchEnabled());
    dragCells(52, 53);
    advance(0.5);
    EXPECT_EQ(b->m_nMoves, 20);

    // The resume brings them back where they were; they fly and leave as they would have,
    // and play starts when they have gone.
    tapPopup(450.f, 460.f);
    advance(0.4);
    EXPECT_TRUE(targets->isVisible());
    EXPECT_EQ(popup<TargetShowLayer>(), targets);
    EXPECT_FALSE(b->isScheduled("Check_Fruit_Cut"));
    advance(3.0);
    EXPECT_EQ(popup<TargetShowLayer>(), nullptr);
    EXPECT_TRUE(b->isScheduled("Check_Fruit_Cut"));
    EXPECT_TRUE(b->isTouchEnabled());
}

TEST_F(Pause, ALevelDecidedBeforeThePauseStaysDecidedAfterIt) {
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    runOutOfMoves();
    ASSERT_EQ(b->m_bGameOver, 1);
    ASSERT_NE(openPause(), nullptr);
    tapPopup(450.f, 460.f);
    advance(0.4);
    // No finger on a lost board, and the end check does not run the loss a second time.
    EXPECT_EQ(b->m_bGameOver, 1);
    EXPECT_FALSE(b->isTouchEnabled());
    b->CheckTargetOver(0.f);
    advance(3.0);
    EXPECT_EQ(resultCount(), 1);
    EXPECT_EQ(childrenShowing("Game_OutOfMove.png"), 0);
    // Under the result screen the pause button does nothing.
    tap(416.f, 710.f);
    advance(0.4);
    EXPECT_EQ(popup<PausePlayLayer>(), nullptr);
}

}  // namespace
}  // namespace zmtest

namespace zmtest {
namespace {

class PauseKey : public LevelEndFixture {
protected:
    void key(engine::InputType type) {
        director()->queueInput({type, 0, {}});
        frames(1);
    }
    // The swap board out of moves with a video to offer: the revive offer stands.
    GamePlayingLayer* atTheReviveOffer() {
        GamePlayingLayer* b = play(kSwapBoard);
        if (!b) return nullptr;
        m_host->setAnswer("GetVideoADStatus", 1);
        runOutOfMoves();
        advance(3.2);
        return b;
    }
    int pausePopups() const {
        int n = 0;
        for (engine::Node* c : m_board->getChildren()) n += dynamic_cast<PausePlayLayer*>(c) != nullptr;
        return n;
    }
};

// The keys of the pause, from every place a player may press them: P/Space (the menu key)
// and Esc (the back key) open the pause and close it again; on another popup they are that
// popup's; where the button is off, the keys are too.
TEST_F(PauseKey, TheMenuAndBackKeysToggleThePauseWhereTheButtonWould) {
    struct Case {
        engine::InputType first, second;
    };
    const Case cases[] = {{engine::InputType::KeyMenu, engine::InputType::KeyMenu},
                          {engine::InputType::KeyBack, engine::InputType::KeyBack},
                          {engine::InputType::KeyMenu, engine::InputType::KeyBack},
                          {engine::InputType::KeyBack, engine::InputType::KeyMenu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.first) * 10 + static_cast<int>(c.second));
        GamePlayingLayer* b = play(kSwapBoard);
        ASSERT_NE(b, nullptr);
        const auto clicks = count(effects(), "Music/buttonSub.mp3");
        key(c.first);
        ASSERT_EQ(pausePopups(), 1);
        EXPECT_EQ(count(effects(), "Music/buttonSub.mp3"), clicks + 1) << "the button's own click";
        EXPECT_FALSE(b->isTouchEnabled());
        // Pressed again at once, while it still slides in: it turns back, and only one
        // popup ever stands.
        key(c.second);
        EXPECT_EQ(pausePopups(), 1);
        advance(0.4);
        EXPECT_EQ(pausePopups(), 0) << "the second key left the pause open";
        EXPECT_TRUE(b->isTouchEnabled());
        // And the key opens it again afterwards.
        key(c.first);
        EXPECT_EQ(pausePopups(), 1);
    }
}

TEST_F(PauseKey, UnderAPopupThatWaitsForThePlayerTheButtonAndKeysDoNothing) {
    // The revive offer: the button and the menu key are off, the back key declines it.
    GamePlayingLayer* b = atTheReviveOffer();
    ASSERT_NE(b, nullptr);
    ASSERT_NE(popup<WatchAdLayer>(), nullptr);
    key(engine::InputType::KeyMenu);
    tap(416.f, 710.f);
    EXPECT_EQ(pausePopups(), 0);
    key(engine::InputType::KeyBack);
    advance(0.5);
    EXPECT_EQ(popup<WatchAdLayer>(), nullptr) << "Esc left the revive offer open";
    EXPECT_EQ(pausePopups(), 0);

    // Over the result screen nothing pauses.
    b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    stopTimers();
    GlobalStatic::instance()->SetPlayChance(3);
    b->TransToGameOver(0.f);
    advance(0.5);
    key(engine::InputType::KeyMenu);
    key(engine::InputType::KeyBack);
    EXPECT_EQ(pausePopups(), 0);
}

// What a gamepad pulled out mid-level sends only ever pauses: it opens the pause on a level
// being played, leaves an open pause open however often it comes, and does nothing where the
// button does nothing (the revive offer).
TEST_F(PauseKey, ALostPadOnlyEverPauses) {
    GamePlayingLayer* b = play(kSwapBoard);
    ASSERT_NE(b, nullptr);
    key(engine::InputType::Pause);
    EXPECT_EQ(pausePopups(), 1);
    EXPECT_FALSE(b->isTouchEnabled());
    advance(0.4);
    for (int i = 0; i < 2; ++i) {
        key(engine::InputType::Pause);
        advance(0.4);
        EXPECT_EQ(pausePopups(), 1) << "a second lost pad closed the pause";
    }
    key(engine::InputType::KeyMenu);
    advance(0.4);
    EXPECT_EQ(pausePopups(), 0) << "the keys do not take the pause away";
    EXPECT_TRUE(b->isTouchEnabled());

    ASSERT_NE(atTheReviveOffer(), nullptr);
    ASSERT_NE(popup<WatchAdLayer>(), nullptr);
    key(engine::InputType::Pause);
    EXPECT_EQ(pausePopups(), 0) << "a pause stacked on the revive offer";
}

TEST_F(PauseKey, OnTheTargetsTheBackKeySkipsThemAndTheMenuKeyPauses) {
    GamePlayingLayer* b = open(kSwapBoard);
    ASSERT_NE(b, nullptr);
    advance(1.3);
    TargetShowLayer* targets = popup<TargetShowLayer>();
    ASSERT_NE(targets, nullptr);
    key(engine::InputType::KeyBack);
    EXPECT_EQ(pausePopups(), 0) << "Esc on the targets paused the board";
    EXPECT_EQ(targets->m_nState, 0) << "Esc did not send the targets on their way";

    // The menu key pauses over them; Esc then closes the pause and nothing else.
    b = open(kSwapBoard);
    ASSERT_NE(b, nullptr);
    advance(1.3);
    targets = popup<TargetShowLayer>();
    ASSERT_NE(targets, nullptr);
    key(engine::InputType::KeyMenu);
    EXPECT_EQ(pausePopups(), 1);
    advance(0.3);
    key(engine::InputType::KeyBack);
    advance(0.4);
    EXPECT_EQ(pausePopups(), 0);
    EXPECT_TRUE(targets->isVisible());
    EXPECT_EQ(targets->m_nState, -1) << "the hidden targets took the key that closed the pause";
}

}  // namespace
}  // namespace zmtest
