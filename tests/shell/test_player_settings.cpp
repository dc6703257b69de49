// The desktop player's settings: the file's lines read strictly (a bad line keeps its
// default and is named once), what the player switches survives a restart, a damaged file
// gives the defaults and one line, and "reset progress" forgets the store but not them.
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "game/shell/PlayerSettings.h"
#include "screens/test_main_menu_support.h"

namespace {

using zmtest::GameFixture;

TEST(PlayerSettingsText, EachLineIsReadStrictlyAndABadOneKeepsItsDefault) {
    struct Case {
        const char* text;
        PlayerSettings expected;
        const char* problem;  // the start of the problem line ("" for none)
    };
    PlayerSettings quiet;
    quiet.music = false;
    quiet.musicVolume = 35;
    PlayerSettings window;
    window.windowWidth = 553;
    window.windowHeight = 922;
    window.fullscreen = true;
    const Case cases[] = {
        {"", PlayerSettings{}, ""},
        {"# nothing but a comment\n\n", PlayerSettings{}, ""},
        {"music = off\r\nmusic-volume=35  # quieter\n", quiet, ""},
        {"window = 553x922\nfullscreen = on\n", window, ""},
        {"music = maybe\n", PlayerSettings{}, "1: music: 'maybe' is not on or off"},
        {"music = off\nmusic-volume = 101\n",
         [] {
             PlayerSettings s;
             s.music = false;
             return s;
         }(),
         "2: music-volume: '101' is not a whole number from 0 to 100"},
        {"effects-volume = -1\n", PlayerSettings{}, "1: effects-volume"},
        {"window = 100x922\n", PlayerSettings{}, "1: window: '100x922'"},
        {"window = 553x\n", PlayerSettings{}, "1: window"},
        {"volume = 3\n", PlayerSettings{}, "1: unknown setting 'volume'"},
        {"music off\n", PlayerSettings{}, "1: 'music off' is not KEY = VALUE"},
        {"sound = 1\nfullscreen = yes\n", PlayerSettings{}, "1: sound: '1' is not on or off (and 1 more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string problem = "unset";
        PlayerSettings got = parsePlayerSettings(c.text, &problem);
        EXPECT_EQ(got, c.expected);
        if (*c.problem == '\0')
            EXPECT_EQ(problem, "");
        else
            EXPECT_THAT(problem, testing::StartsWith(c.problem));
    }
}

TEST(PlayerSettingsText, WhatIsWrittenReadsBackEqual) {
    PlayerSettings s;
    s.music = false;
    s.sound = false;
    s.musicVolume = 0;
    s.effectsVolume = 55;
    s.fullscreen = true;
    s.windowWidth = 1280;
    s.windowHeight = 800;
    std::string problem;
    EXPECT_EQ(parsePlayerSettings(formatPlayerSettings(s), &problem), s);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(parsePlayerSettings(formatPlayerSettings(PlayerSettings{}), &problem), PlayerSettings{});
}

class PlayerSettingsTest : public GameFixture {
protected:
    std::string settingsPath() const { return dataDir() + "/" + PlayerSettings::kFileName; }
    std::string fileText() const {
        std::ifstream in(settingsPath());
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // A new process: the singletons from zero, the same data folder, the settings kept.
    void restart() {
        resetSingletons();
        m_app = std::make_unique<zm::AppDelegate>();
        m_app->setSettingsFile(settingsPath());
        ASSERT_TRUE(m_app->applicationDidFinishLaunching());
        frames(1);
    }
    size_t warnings() const {
        size_t n = 0;
        for (const auto& l : logLines()) n += l.find("settings:") != std::string::npos;
        return n;
    }
};

TEST_F(PlayerSettingsTest, TheSwitchesThePlayerTurnedOffStayOffAfterARestart) {
    restart();
    EXPECT_TRUE(gs()->GetBacakMusicFlagOfGame());
    EXPECT_THAT(audioPaths("playBackgroundMusic"), testing::ElementsAre("Music/MainBGM.mp3"));
    // The main menu's two switches, as the player presses them.
    gs()->SetBackMusicFlag(false);
    gs()->SetSoundFlagOfGame(false);
    EXPECT_THAT(fileText(), testing::HasSubstr("music = off\nsound = off\n"));

    audio().clearRecords();
    restart();
    EXPECT_FALSE(gs()->GetBacakMusicFlagOfGame());
    EXPECT_FALSE(gs()->GetSoundFlagOfGame());
    EXPECT_TRUE(audioPaths("playBackgroundMusic").empty())
        << "the menu started music the player switched off";
    EXPECT_NE(menu()->getChildByTag(ScreenTag::kMainMusicOff), nullptr);
    EXPECT_NE(menu()->getChildByTag(ScreenTag::kMainSoundOff), nullptr);
    EXPECT_EQ(warnings(), 0u);

    // Without a settings file (the library a phone loads) both are on at every launch.
    resetSingletons();
    launchApp();
    EXPECT_TRUE(gs()->GetBacakMusicFlagOfGame());
    EXPECT_TRUE(gs()->GetSoundFlagOfGame());
}

TEST_F(PlayerSettingsTest, ADamagedFileGivesTheDefaultsAndOneLineAndIsLeftAlone) {
    const std::string damage("music = of\xff\x00\nsound = off\nwindow = 9x9\n", 38);
    {
        std::ofstream out(settingsPath(), std::ios::binary);
        out << damage;
    }
    restart();
    EXPECT_TRUE(gs()->GetBacakMusicFlagOfGame()) << "a bad line keeps its default";
    EXPECT_FALSE(gs()->GetSoundFlagOfGame()) << "a good line still counts";
    EXPECT_EQ(gs()->Settings().windowWidth, 0);
    ASSERT_EQ(warnings(), 1u);
    EXPECT_EQ(fileText(), damage) << "reading the file changed it";
    // Nothing lost either way: the next change writes a whole good file.
    gs()->SetBackMusicFlag(false);
    std::string problem;
    parsePlayerSettings(fileText(), &problem);
    EXPECT_EQ(problem, "");
}

TEST_F(PlayerSettingsTest, ResetProgressForgetsBothModesAndKeepsTheSettings) {
    seed("Mode1_Level", 37);
    seed("Mode1_Level3_Star", 2);
    restart();
    gs()->SetBackMusicFlag(false);
    ASSERT_EQ(gs()->GetLevelOfCurrent(), 37);
    ASSERT_TRUE(gs()->ResetProgress());
    EXPECT_EQ(gs()->GetLevelOfCurrent(), 1);
    EXPECT_TRUE(kv().allKeys().empty());
    EXPECT_FALSE(gs()->GetBacakMusicFlagOfGame()) << "the reset switched the music back on";
    // On disk too: a new process finds a first launch's progress.
    kv().close();
    ASSERT_TRUE(kv().open(dataDir()));
    restart();
    EXPECT_EQ(gs()->GetLevelOfCurrent(), 1);
    EXPECT_FALSE(gs()->GetBacakMusicFlagOfGame());
}

}  // namespace
