// The desktop's settings popup over the main menu: there only where settings are kept,
// every switch applied at once and kept, the keys (Esc closes the question, then the popup,
// never asking to quit), and a reset only after the question's yes.
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "engine/ui/Menu.h"
#include "game/screens/SettingsLayer.h"
#include "game/screens/TextButton.h"
#include "screens/test_main_menu_support.h"

namespace {

using zmtest::GameFixture;

class SettingsPopup : public GameFixture {
protected:
    std::string settingsPath() const { return dataDir() + "/" + PlayerSettings::kFileName; }
    void launchKeepingSettings() {
        launchApp(settingsPath());
        advance(0.7);  // the menu's entry
    }
    engine::MenuItem* settingsButton() const {
        engine::Node* items = menu() ? menu()->getChildByTag(ScreenTag::kMainMenu) : nullptr;
        return items ? dynamic_cast<engine::MenuItem*>(items->getChildByTag(ScreenTag::kSettingsItem))
                     : nullptr;
    }
    void key(engine::InputType type, int id = 0) {
        director()->queueInput({type, id, {}});
        frames(1);
    }
    void nav(engine::NavKey k) { key(engine::InputType::KeyNav, static_cast<int>(k)); }
    std::string fileText() const {
        std::ifstream in(settingsPath());
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(SettingsPopup, OnlyWhereSettingsAreKept) {
    launch();
    EXPECT_EQ(settingsButton(), nullptr) << "a phone's menu got a settings button";
}

TEST_F(SettingsPopup, SwitchesApplyAtOnceAndAreKeptAndEscClosesWithoutAskingToQuit) {
    launchKeepingSettings();
    ASSERT_NE(settingsButton(), nullptr);
    tap(240.f, 245.f);
    SettingsLayer* popup = SettingsLayer::onRunningScene();
    ASSERT_NE(popup, nullptr);

    // Touches on the popup never reach the menu under it (Play is right under "Sound").
    clearRecords();
    tap(240.f, 460.f);
    advance(0.5);
    EXPECT_NE(menu(), nullptr) << "a tap went through the popup to Play";
    EXPECT_FALSE(gs()->GetSoundFlagOfGame()) << "the tap was the popup's sound switch";

    popup->ToggleMusic();
    EXPECT_FALSE(gs()->GetBacakMusicFlagOfGame());
    EXPECT_EQ(audioCount("stopBackgroundMusic"), 1u);
    EXPECT_NE(menu()->getChildByTag(ScreenTag::kMainMusicOff), nullptr) << "the menu's switch shows on";
    popup->StepMusicVolume(-1);
    popup->StepMusicVolume(-1);
    popup->StepEffectsVolume(+1);  // already at the top
    EXPECT_EQ(gs()->Settings().musicVolume, 80);
    EXPECT_EQ(gs()->Settings().effectsVolume, 100);
    for (int i = 0; i < 12; ++i) popup->StepMusicVolume(-1);
    EXPECT_EQ(gs()->Settings().musicVolume, 0);
    EXPECT_THAT(fileText(), testing::HasSubstr("music = off\nsound = off\nmusic-volume = 0\n"));

    key(engine::InputType::KeyBack);
    advance(0.1);
    EXPECT_EQ(SettingsLayer::onRunningScene(), nullptr);
    EXPECT_EQ(hostCount("GoogleExitGame"), 0u) << "Esc on the popup also asked to quit";
    key(engine::InputType::KeyBack);
    EXPECT_EQ(hostCount("GoogleExitGame"), 1u) << "Esc on the menu itself";
}

TEST_F(SettingsPopup, TheKeyboardReachesEveryRowAndResetWaitsForTheQuestionsYes) {
    seed("Mode1_Level", 12);
    launchKeepingSettings();
    ASSERT_EQ(gs()->GetLevelOfCurrent(), 12);
    // From the keyboard alone: down to the settings button, Enter.
    nav(engine::NavKey::Down);
    for (int i = 0; i < 3 && menu()->getChildByTag(ScreenTag::kMainMenu); ++i) {
        auto* items = dynamic_cast<engine::Menu*>(menu()->getChildByTag(ScreenTag::kMainMenu));
        if (items->focusedItem() == settingsButton()) break;
        nav(engine::NavKey::Down);
    }
    nav(engine::NavKey::Press);
    SettingsLayer* popup = SettingsLayer::onRunningScene();
    ASSERT_NE(popup, nullptr) << "Enter on the settings button";
    std::vector<std::string> rows;
    auto words = [&] {
        auto* b = dynamic_cast<TextButton*>(popup->menu()->focusedItem());
        return b ? b->words() : std::string("?");
    };
    rows.push_back(words());
    for (int i = 0; i < 7; ++i) {
        nav(engine::NavKey::Down);
        rows.push_back(words());
    }
    EXPECT_THAT(rows,
                testing::ElementsAre("Music: On", "< Music volume 100 >", "Sound: On", "< Sound volume 100 >",
                                     "Full screen: Off", "Reset progress", "Done", "Done"));
    nav(engine::NavKey::Up);
    nav(engine::NavKey::Up);
    nav(engine::NavKey::Up);
    nav(engine::NavKey::Left);  // the sound volume steps down
    EXPECT_EQ(gs()->Settings().effectsVolume, 90);

    popup->AskReset();
    ASSERT_TRUE(popup->isAskingReset());
    key(engine::InputType::KeyBack);  // Esc: the question goes, the popup stays, nothing lost
    EXPECT_FALSE(popup->isAskingReset());
    EXPECT_EQ(SettingsLayer::onRunningScene(), popup);
    EXPECT_EQ(gs()->GetLevelOfCurrent(), 12);
    popup->AskReset();
    popup->AnswerReset(false);
    EXPECT_EQ(gs()->GetLevelOfCurrent(), 12);
    popup->AskReset();
    popup->AnswerReset(true);
    EXPECT_EQ(gs()->GetLevelOfCurrent(), 1);
    EXPECT_EQ(kv().getIntegerForKey("Mode1_Level", -7), -7);
    EXPECT_EQ(gs()->Settings().effectsVolume, 90) << "the reset took the settings too";
}

// A run started with --fullscreen over a kept "fullscreen = off": the popup shows what the
// window shows, and its switch leaves full screen (before, it said Off and its first press
// asked for full screen again, leaving the window as it was).
TEST_F(SettingsPopup, FullScreenSaysWhatTheWindowShowsWhenARunOverridesTheKeptSetting) {
    launchKeepingSettings();
    std::vector<bool> asked;
    gs()->SetFullscreenHook([&](bool on) {
        asked.push_back(on);
        gs()->ShowsFullscreen(on);
    });
    gs()->ShowsFullscreen(true);  // the window opened full screen for this run only
    ASSERT_FALSE(gs()->Settings().fullscreen);
    tap(240.f, 245.f);
    SettingsLayer* popup = SettingsLayer::onRunningScene();
    ASSERT_NE(popup, nullptr);
    auto fullScreenRow = [&] {
        for (engine::Node* child : popup->menu()->getChildren())
            if (auto* b = dynamic_cast<TextButton*>(child); b && b->words().rfind("Full screen", 0) == 0)
                return b->words();
        return std::string("no full-screen row");
    };
    EXPECT_EQ(fullScreenRow(), "Full screen: On");
    popup->ToggleFullscreen();
    EXPECT_EQ(fullScreenRow(), "Full screen: Off");
    EXPECT_EQ(asked, std::vector<bool>{false}) << "the switch did not take the window out of full screen";
    EXPECT_FALSE(gs()->FullscreenShown());
    popup->ToggleFullscreen();
    EXPECT_EQ(asked, (std::vector<bool>{false, true}));
    EXPECT_TRUE(gs()->Settings().fullscreen);
    EXPECT_THAT(fileText(), testing::HasSubstr("fullscreen = on"));
    gs()->SetFullscreenHook(nullptr);
}

}  // namespace
