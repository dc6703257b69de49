// Start-up, background and foreground, and music across screens: what the application
// object does at launch and when the app goes away and comes back, driven through the
// same hooks the platform loops call.
#include <gmock/gmock.h>

#include "engine/scene/Sprite.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/ui/MenuItem.h"
#include "game/screens/ScreenTags.h"
#include "screens/test_main_menu_support.h"

namespace {

using zmtest::GameFixture;

class StartupTest : public GameFixture {
protected:
    engine::Node* logo() const {
        for (auto* s : nodesOf<engine::Sprite>(menu()))
            if (s->getImageName() == "KX_Logo.png") return s;
        return nullptr;
    }
};

TEST_F(StartupTest, LaunchLoadsTheStoresThenShowsTheMenuAtOnce) {
    seed("Mode1_Level", 37);
    seed("Mode1_Stars", 4);
    zm::AppDelegate delegate;
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    // No transition: the menu is the running scene before the first frame.
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->getLocalZOrder(), -1);
    EXPECT_EQ(director()->getWinSize(), (engine::Size{480.f, 800.f}));
    EXPECT_EQ(director()->getResolutionPolicy(), engine::ResolutionPolicy::ExactFit);
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60.0);

    EXPECT_EQ(gs()->GetLevelOfCurrent(), 37);
    EXPECT_EQ(gs()->GetModeOfCurrent(), 1);
    EXPECT_EQ(GlobalData::instance()->GetIsTipShow(0), 3) << "the slice store loads too";
    // The menu was built from loaded switches: music on (so it plays), signed out (so the
    // sign-in button works). Built before the load it would have seen everything off.
    EXPECT_THAT(audioPaths("playBackgroundMusic"), testing::ElementsAre("Music/MainBGM.mp3"));
    EXPECT_TRUE(audio().records().front().loop);
    EXPECT_EQ(menu()->getChildByTag(ScreenTag::kMainMusicOff), nullptr);
    EXPECT_EQ(menu()->getChildByTag(ScreenTag::kMainSoundOff), nullptr);
    auto* signIn = dynamic_cast<engine::MenuItem*>(
        menu()->getChildByTag(ScreenTag::kMainMenu)->getChildByTag(ScreenTag::kSignInItem));
    ASSERT_NE(signIn, nullptr);
    EXPECT_TRUE(signIn->isEnabled());
    EXPECT_EQ(hostCount("GoogleUploadLB"), 1u);
}

TEST_F(StartupTest, NothingAdvancesWhileAwayAndTheMusicResumesOnReturn) {
    launch();
    advance(0.2);
    auto* l = logo();
    ASSERT_NE(l, nullptr);
    const float y = l->getPositionY();
    const double t = director()->getGameTime();
    int ticks = 0;
    menu()->schedule([&ticks](float) { ++ticks; }, 0.1f, "test.tick");
    audio().clearRecords();

    m_app->applicationDidEnterBackground();
    EXPECT_THAT(audioPaths("pauseBackgroundMusic"), testing::SizeIs(1));
    EXPECT_EQ(audioCount("stopAllEffects"), 1u);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    advance(5.0);  // the loop keeps asking; a stopped director takes no steps
    EXPECT_FLOAT_EQ(l->getPositionY(), y);
    EXPECT_DOUBLE_EQ(director()->getGameTime(), t);
    EXPECT_EQ(ticks, 0);

    m_app->applicationWillEnterForeground();
    EXPECT_EQ(audioCount("resumeBackgroundMusic"), 1u);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(audio().currentMusic(), "Music/MainBGM.mp3");
    EXPECT_EQ(audioCount("playBackgroundMusic"), 0u) << "resumed where it paused, not restarted";
    advance(0.5);
    EXPECT_FLOAT_EQ(l->getPositionY(), 650.f);
    EXPECT_GE(ticks, 4);
}

TEST_F(StartupTest, WithMusicOffAwayAndBackPlaysNothing) {
    launchToMenu();
    tap(110.f, 170.f);
    m_app->applicationDidEnterBackground();
    advance(1.0);
    m_app->applicationWillEnterForeground();
    advance(1.0);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_THAT(audioPaths("playBackgroundMusic"), testing::ElementsAre("Music/MainBGM.mp3"))
        << "only the launch played music";
}

// --- music across screens --------------------------------------------------------------------

TEST_F(StartupTest, MenuMusicCarriesOverToTheLevelSelectAndBack) {
    launchToMenu();
    openLevelSelect();
    ASSERT_NE(select(), nullptr);
    back();
    advance(0.5);
    ASSERT_NE(menu(), nullptr);
    EXPECT_THAT(audioPaths("playBackgroundMusic"), testing::ElementsAre("Music/MainBGM.mp3"));
    EXPECT_EQ(audioCount("stopBackgroundMusic"), 0u);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
}

TEST_F(StartupTest, TheLevelSelectRestartsTheMenuMusicAfterAScreenThatStoppedIt) {
    launchToMenu();
    // What the board's home button leaves behind: music on, but stopped.
    SoundManager::instance()->StopCurrentBgMusic(true);
    audio().clearRecords();
    engine::Director::getInstance()->replaceScene(SelectLevelLayer::scene());
    frames(1);
    ASSERT_NE(select(), nullptr);
    std::vector<std::string> calls;
    for (const auto& r : audio().records())
        if (r.call != "playEffect") calls.push_back(r.call + " " + r.path);
    EXPECT_THAT(calls, testing::ElementsAre("stopBackgroundMusic ", "playBackgroundMusic Music/MainBGM.mp3"));
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
}

TEST_F(StartupTest, MusicSwitchedOffOnTheMenuStaysOffUntilSwitchedOnOrRelaunched) {
    launchToMenu();
    tap(110.f, 170.f);
    openLevelSelect();
    ASSERT_NE(select(), nullptr);
    tap(100.f, 594.f);  // level 1
    advance(0.6);
    EXPECT_EQ(logCount("level index 0 chosen"), 1u);
    EXPECT_EQ(audioPaths("playBackgroundMusic").size(), 1u) << "only the launch played music";
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    // A new process: the switch is on again and the menu plays.
    m_app.reset();
    engine::Director::reset();
    resetSingletons();
    audio().clearRecords();
    launch();
    EXPECT_TRUE(gs()->GetBacakMusicFlagOfGame());
    EXPECT_THAT(audioPaths("playBackgroundMusic"), testing::ElementsAre("Music/MainBGM.mp3"));
}

}  // namespace
