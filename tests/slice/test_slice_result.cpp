// The slice result screen and the run it keeps: what a win, a first loss and a lost run
// show, where each button leads and what it stores, the video continue, the new-record
// celebration, the leaderboard corner, and that the screen is left once.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/LabelBMFont.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/TouchGroup.h"
#include "game/host/DesktopHost.h"
#include "game/screens/EnterLogoLayer.h"
#include "game/slice/CompleteNumShow.h"
#include "slice/SliceFixture.h"

namespace zmtest {
namespace {

using engine::Vec2;

class Result : public SliceBoardFixture {
protected:
    // Ends the open level and waits for the result screen and its buttons.
    CompleteGameLayer* end(bool won) {
        // The outcome is called straight on the board, so a test needs no fruit cut and no moves
        // spent to get here.
        if (won)
            board()->LevelWon();
        else
            board()->LevelLost(zm::slice::LossCause::WrongFruit);
        // A loss keeps the board up kLossHold longer than a win, so the wait grows by that much;
        // with 0.7 alone the result screen of a loss would be looked for too early. Callers check
        // the returned layer for null before using it.
        advance(0.7 + (won ? 0.0 : PlayingGameScene::kLossHold));
        return result();
    }
    // Pictures among the result layer's direct children at z-order 1, in child order, with the
    // "Google_" corner buttons left out. A banner moved below z-order 1, as after a watched video,
    // no longer shows up here.
    std::vector<std::string> titles() {
        std::vector<std::string> out;
        for (engine::Node* c : result()->getChildren())
            if (c->getLocalZOrder() == 1 && !picture(c).empty() && picture(c).rfind("Google_", 0) != 0)
                out.push_back(picture(c));
        return out;
    }
    // The texts of the panel's labels.
    std::vector<std::string> panelTexts() {
        // Each entry is the font file, a space and the text, such as "level.fnt 7", so a right
        // number in the wrong font fails too. Children of other types are passed over.
        std::vector<std::string> out;
        for (engine::Node* n : result()->m_pNumPanel->m_pWidgetLayer->getChildren())
            if (auto* l = dynamic_cast<engine::ui::LabelBMFont*>(n))
                out.push_back(l->getFntFile() + " " + l->getString());
        return out;
    }
    // The lines of text on the panel and under the buttons, top to bottom.
    std::vector<std::string> lines() {
        std::vector<std::pair<float, std::string>> found;
        // The walk goes down through the whole tree, because labels also sit inside buttons and
        // panels and not just directly on the layer.
        std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
            for (engine::Node* c : n->getChildren()) {
                // World height makes labels under different parents comparable. It is stored
                // negated, so the ascending sort below puts the highest line first.
                if (auto* l = dynamic_cast<engine::LabelBMFont*>(c))
                    found.push_back({-l->convertToWorldSpace({0.f, 0.f}).y, l->getString()});
                walk(c);
            }
        };
        walk(result());
        // A stable sort leaves labels of equal height in tree order, which keeps the expected
        // lists the same from run to run.
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::string> out;
        for (auto& [y, s] : found) out.push_back(s);
        return out;
    }
    // Gives an empty string for null or for an item that is not a MenuItemImage, so a wrong item
    // fails the comparison instead of crashing.
    static std::string shown(engine::MenuItem* item) {
        auto* i = dynamic_cast<engine::MenuItemImage*>(item);
        return i ? i->getShownImage() : std::string();
    }
    // The ASSERT leaves this helper alone, not the calling test, which goes on after a null item.
    // The item's own position is used as the screen point with no conversion, so its parents must
    // stand at the screen's origin.
    void press(engine::MenuItem* item) {
        ASSERT_NE(item, nullptr);
        const Vec2 p = item->getPosition();
        tap(p.x, p.y);
    }
    bool onMainMenu() { return running<EnterLogoLayer>() != nullptr; }
    // Looks in the running scene, so it finds the board opened by a button and gives null while
    // the result screen or the menu is up.
    PlayingGameScene* nextBoard() { return running<PlayingGameScene>(); }
    // Counts the click sounds among the effects recorded so far; a test compares the count before
    // and after an action.
    int clicks() const {
        auto e = effects();
        return static_cast<int>(std::count(e.begin(), e.end(), "Music/buttonSub.mp3"));
    }
};

// Levels are stored from 1 while m_nLevel counts from 0. Level 7 is won, so 8 is stored and the
// next board has m_nLevel 7. The seeded best of 5 is below 7, so this win must raise it.
TEST_F(Result, AWonLevelShowsItsNumberAndNextPlaysTheFollowingLevel) {
    seed("SliceMode1_TopLevel", 5);
    ASSERT_TRUE(open(7));
    m_host->clearCalls();  // the launch uploaded the old best
    CompleteGameLayer* r = end(true);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Level_CompleteTxt.png", "jieshulevel.png"}));
    EXPECT_EQ(r->m_pTitle->getPosition(), (Vec2{240.f, 670.f}));
    EXPECT_EQ(panelTexts(), (std::vector<std::string>{"suceestime.fnt 7", "level.fnt 7"}));
    EXPECT_EQ(r->m_pNumPanel->m_pChanceLabel, nullptr);
    // The best level is raised and uploaded to the slice board.
    EXPECT_EQ(stored("SliceMode1_TopLevel"), 7);
    ASSERT_EQ(m_host->callsOf("GoogleUploadLB").size(), 1u);
    EXPECT_EQ(std::get<int>(m_host->callsOf("GoogleUploadLB")[0].args[0]), 7);
    EXPECT_EQ(std::get<int>(m_host->callsOf("GoogleUploadLB")[0].args[1]), 1);
    EXPECT_EQ(r->m_pHomeItem->getPosition(), (Vec2{140.f, 320.f}));
    EXPECT_EQ(r->m_pMiddleItem->getPosition(), (Vec2{340.f, 320.f}));
    EXPECT_EQ(shown(r->m_pMiddleItem), "Win_NextBtn_1.png");
    // A point far off the screen is where the video button is parked when no video is offered; the
    // tests below check for the same point.
    EXPECT_EQ(r->m_pVideoItem->getPosition(), (Vec2{-300.f, -300.f}));
    press(r->m_pMiddleItem);
    advance(0.5);
    ASSERT_NE(nextBoard(), nullptr);
    EXPECT_EQ(nextBoard()->m_nLevel, 7);
    EXPECT_EQ(stored("SliceMode1_Level"), 8);
    // A win costs no chance: the run still has its full two.
    EXPECT_EQ(gd()->GetChance(), 2);
}

// The relaunch at the end reads the level back from storage, so a next level kept just in memory
// would fail.
TEST_F(Result, HomeAfterAWinKeepsTheNextLevelForTheMenusSliceButton) {
    ASSERT_TRUE(open(7));
    CompleteGameLayer* r = end(true);
    ASSERT_NE(r, nullptr);
    press(r->m_pHomeItem);
    advance(0.5);
    EXPECT_TRUE(onMainMenu());
    EXPECT_EQ(stored("SliceMode1_Level"), 8);
    EXPECT_EQ(stored("Time1"), 2);
    relaunch();
    EXPECT_EQ(gd()->GetLevelOfCurrent(), 8);
}

// The back key takes the same way out as Home, so level 8 is stored as well. The clicks are
// counted after the result screen is up, so sounds from before the key do not matter.
TEST_F(Result, TheBackKeyOnAWinIsHomeWithoutTheClick) {
    ASSERT_TRUE(open(7));
    ASSERT_NE(end(true), nullptr);
    const int before = clicks();
    back();
    advance(0.5);
    EXPECT_TRUE(onMainMenu());
    EXPECT_EQ(clicks(), before);
    EXPECT_EQ(stored("SliceMode1_Level"), 8);
}

// Walks one run from two chances to none: the first loss leaves 1 and replays level 4 (m_nLevel
// 3), the second leaves 0. The zero is already stored while the screen is up; level 1 and two
// fresh chances are stored after the middle button is pressed.
TEST_F(Result, ARunUsesItsTwoChancesThenStartsAgainFromLevelOne) {
    ASSERT_TRUE(open(4));
    CompleteGameLayer* r = end(false);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(titles(), (std::vector<std::string>{"LevelFailTxt.png", "continues_remaining.png"}));
    EXPECT_EQ(panelTexts(), (std::vector<std::string>{"losetime.fnt 1"}));
    EXPECT_EQ(shown(r->m_pMiddleItem), "Win_ReplayBtn_1.png");
    EXPECT_EQ(r->m_pMiddleItem->getPosition(), (Vec2{340.f, 320.f}));
    press(r->m_pMiddleItem);
    advance(0.5);
    ASSERT_NE(nextBoard(), nullptr);
    EXPECT_EQ(nextBoard()->m_nLevel, 3) << "a replay plays the same level";
    // The fixture is handed the replay's board, so that the second end() ends the level now on
    // screen and not the one already lost.
    m_board = nextBoard();
    m_keepBoard = m_board;
    r = end(false);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(titles(), (std::vector<std::string>{"LevelOverTxt.png", "continues_remaining.png"}));
    EXPECT_EQ(panelTexts()[0], "losetime.fnt 0");
    EXPECT_EQ(stored("Time1"), 0);
    press(r->m_pMiddleItem);
    advance(0.5);
    ASSERT_NE(nextBoard(), nullptr);
    EXPECT_EQ(nextBoard()->m_nLevel, 0);
    EXPECT_EQ(stored("SliceMode1_Level"), 1);
    EXPECT_EQ(stored("Time1"), 2);
}

// Seeding Time1 with 1 makes a single loss end the run. Leaving by Home must reset the run just as
// the middle button does, or the menu would open level 6 with no chances.
TEST_F(Result, HomeOnALostRunStartsTheRunAgain) {
    seed("Time1", 1);
    ASSERT_TRUE(open(6));
    CompleteGameLayer* r = end(false);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(gd()->GetChance(), 0);
    press(r->m_pHomeItem);
    advance(0.5);
    EXPECT_TRUE(onMainMenu());
    EXPECT_EQ(stored("SliceMode1_Level"), 1);
    EXPECT_EQ(stored("Time1"), 2);
}

// The counterpart of the lost run: with a chance left, Home resets nothing. Level 6 stays and the
// two chances have become 1.
TEST_F(Result, HomeAfterAFirstLossKeepsTheLevelAndItsChance) {
    ASSERT_TRUE(open(6));
    CompleteGameLayer* r = end(false);
    ASSERT_NE(r, nullptr);
    press(r->m_pHomeItem);
    advance(0.5);
    EXPECT_TRUE(onMainMenu());
    EXPECT_EQ(stored("SliceMode1_Level"), 6);
    EXPECT_EQ(stored("Time1"), 1);
}

// Follows the continue from offer to payout: the host has a video, the button appears as a third
// one in the row, the screen polls while the video plays, and a watched video turns chance 0 into
// 1 and the screen into that of a first loss.
TEST_F(Result, AVideoContinuesALostRunOnce) {
    m_host->setAnswer("GetVideoADStatus", 1);
    seed("Time1", 1);
    ASSERT_TRUE(open(6));
    CompleteGameLayer* r = end(false);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(m_host->callsOf("GetVideoADStatus").size(), 1u);
    EXPECT_EQ(r->m_nRelife, 1);
    EXPECT_EQ(r->m_pVideoItem->getPosition(), (Vec2{360.f, 315.f}));
    EXPECT_EQ(r->m_pMiddleItem->getPosition(), (Vec2{240.f, 320.f}));
    EXPECT_EQ(r->m_pHomeItem->getPosition(), (Vec2{120.f, 320.f}));
    EXPECT_EQ(shown(r->m_pVideoItem), "videoButton.png");
    // Still playing at the first poll, watched at the second.
    m_host->pushAnswer("GetVideoADPlayStatus", 0);
    // The pushed answer is used up by one poll, after which this standing answer is heard, so the
    // order of polls is fixed: 0 first, then 1.
    m_host->setAnswer("GetVideoADPlayStatus", 1);
    press(r->m_pVideoItem);
    EXPECT_EQ(m_host->callsOf("PlayVideoAD").size(), 1u);
    // One poll falls within the first 0.55 seconds and hears "still playing", so no chance may be
    // given yet; the next half second brings the second poll.
    advance(0.55);
    EXPECT_EQ(gd()->GetChance(), 0);
    advance(0.5);
    EXPECT_EQ(gd()->GetChance(), 1);
    EXPECT_EQ(stored("Time1"), 1);
    EXPECT_EQ(picture(r->m_pTitle), "LevelFailTxt.png");
    EXPECT_EQ(r->m_pNumPanel->m_pChanceLabel->getString(), "1");
    // Then the screen is a first loss's: the banner under the "chances left" subtitle, the
    // replay arrow where a first loss has it, no word of the run being over.
    EXPECT_LT(r->m_pTitle->getLocalZOrder(), 1);
    EXPECT_EQ(r->m_pMiddleItem->getPosition(), (Vec2{340.f, 320.f}));
    EXPECT_EQ(r->m_pHomeItem->getPosition(), (Vec2{140.f, 320.f}));
    EXPECT_EQ(shown(r->m_pMiddleItem), "Win_ReplayBtn_1.png");
    EXPECT_EQ(r->m_pVideoItem->getPosition(), (Vec2{-300.f, -300.f}));
    EXPECT_EQ(lines(), (std::vector<std::string>{"1", "Wrong fruit", "Menu", "Try again"}));
    EXPECT_FALSE(gs()->GetRelifeFlag());
    // The standing answer is still 1, so a poll left running would hear "watched" again after the
    // chance has been paid out.
    EXPECT_FALSE(r->isScheduled("CheckTheRewardNum"));
    // The middle button now replays the level without ending the run.
    press(r->m_pMiddleItem);
    advance(0.5);
    ASSERT_NE(nextBoard(), nullptr);
    // Level 6 again, counted from 0, with the bought chance still unspent; without the continue
    // this button would have led to level 1.
    EXPECT_EQ(nextBoard()->m_nLevel, 5);
    EXPECT_EQ(gd()->GetChance(), 1);
    // Lost again: no second video is offered.
    m_board = nextBoard();
    // The replay's board takes the old one's place before it is lost in turn. The host still
    // answers that it has a video, so the missing offer comes from the run having used its
    // continue.
    m_keepBoard = m_board;
    r = end(false);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_pVideoItem->getPosition(), (Vec2{-300.f, -300.f}));
}

TEST_F(Result, TheDesktopsOfflineHostsAnswerTheContinue) {
    for (bool generous : {true, false}) {
        // Takes the place of the fixture's recording host, so this round runs against the host the
        // desktop game uses. The flag decides whether it offers a video, and it is installed again
        // in each round because the fixture is set up anew.
        zm::host::installDesktopHost(m_dir, generous);
        seed("Time1", 1);
        ASSERT_TRUE(open(6));
        CompleteGameLayer* r = end(false);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_nRelife, generous ? 1 : 0);
        if (generous) {
            // Three seconds of video, then the next poll hears "watched".
            press(r->m_pVideoItem);
            advance(2.5);
            EXPECT_EQ(gd()->GetChance(), 0);
            advance(1.5);
            EXPECT_EQ(gd()->GetChance(), 1);
            EXPECT_EQ(picture(r->m_pTitle), "LevelFailTxt.png");
        } else {
            EXPECT_EQ(r->m_pVideoItem->getPosition(), (Vec2{-300.f, -300.f}));
        }
        // Restarts the engine between rounds, so scenes and state of one case do not reach the
        // next. After the last round the fixture is left set up, as gtest still runs its own
        // TearDown.
        EngineFixture::TearDown();
        EngineFixture::SetUp();
    }
}

TEST_F(Result, WithoutAVideoTheLostRunHasNoContinue) {
    // The first round has a host that knows the call but was given no answer, the second a host
    // without the call. Both must end in the plain two-button row, Home at x 140 and the middle
    // button at 340, instead of the 120, 240, 360 of a row with the video.
    for (bool missing : {false, true}) {
        m_host->setMissing("GetVideoADStatus", missing);
        seed("Time1", 1);
        ASSERT_TRUE(open(6));
        CompleteGameLayer* r = end(false);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_nRelife, 0) << "missing " << missing;
        EXPECT_EQ(r->m_pVideoItem->getPosition(), (Vec2{-300.f, -300.f}));
        EXPECT_EQ(r->m_pHomeItem->getPosition(), (Vec2{140.f, 320.f}));
        EXPECT_EQ(r->m_pMiddleItem->getPosition(), (Vec2{340.f, 320.f}));
        EngineFixture::TearDown();
        EngineFixture::SetUp();
    }
}

TEST_F(Result, OnlyAScoreThatRoseCelebratesARunOver) {
    // A run that never won keeps a score of 0 against a record of 0: nothing to celebrate,
    // though the record is stored as before. A carried score above the record is a new best.
    for (int score : {0, 5}) {
        // Names the score in any failure message, since both rounds run the same checks.
        SCOPED_TRACE(score);
        seed("Time1", 1);
        seed("SliceMode1_Score", score);
        ASSERT_TRUE(open(6));
        ASSERT_NE(end(false), nullptr);
        CompleteNumShow* panel = result()->m_pNumPanel;
        auto badges = showing(panel, "NEWRECORD.png");
        // An ASSERT, because badges[0] is read below and must exist when the score is 5.
        ASSERT_EQ(badges.size(), score > 0 ? 1u : 0u);
        if (score > 0) {
            // Beside the chances number, below the subtitle.
            EXPECT_EQ(badges[0]->getPosition(), (Vec2{360.f, 500.f}));
        }
        EXPECT_EQ(stored("m_RecordTotalScore"), score);
        auto e = effects();
        EXPECT_EQ(std::count(e.begin(), e.end(), "Flower.mp3"), score > 0 ? 1 : 0);
        // Particle nodes are told by their type name. Each match adds 1, so three emitters on the
        // panel give 3.
        int petals = 0;
        for (engine::Node* c : panel->getChildren())
            petals += std::string(c->typeName()).find("Particle") != std::string::npos;
        EXPECT_EQ(petals, score > 0 ? 3 : 0);
        EngineFixture::TearDown();
        EngineFixture::SetUp();
    }
}

// Level 6 is lost, not won, so the best stays at the seeded 3. No score is seeded, so neither the
// badge nor the celebration sound may appear.
TEST_F(Result, ARunOverWithABestLevelShowsTheBest) {
    seed("Time1", 1);
    seed("SliceMode1_TopLevel", 3);
    ASSERT_TRUE(open(6));
    ASSERT_NE(end(false), nullptr);
    CompleteNumShow* panel = result()->m_pNumPanel;
    EXPECT_TRUE(showing(panel, "NEWRECORD.png").empty());
    // The best level is in the line that says the run is over, before anything is pressed;
    // the middle button says it starts a new run.
    EXPECT_EQ(panelTexts(), (std::vector<std::string>{"losetime.fnt 0"}));
    EXPECT_EQ(lines(), (std::vector<std::string>{"0", "Wrong fruit", "The run starts again at level 1",
                                                 "Best: level 3", "Menu", "New run"}));
    auto e = effects();
    EXPECT_EQ(std::count(e.begin(), e.end(), "Flower.mp3"), 0);
}

TEST_F(Result, TheLeaderboardButtonOpensTheBoardWithoutSigningThePlayerIn) {
    ASSERT_TRUE(open(7));
    ASSERT_NE(end(true), nullptr);
    // The flag has to be 1 beforehand, or finding it unchanged after the tap would prove nothing.
    ASSERT_EQ(gs()->GetSiginFlag(), 1);
    tap(380.f, 150.f);
    EXPECT_EQ(m_host->callsOf("GoogleLB").size(), 1u);
    EXPECT_EQ(gs()->GetSiginFlag(), 1);
    EXPECT_FALSE(onMainMenu());
}

// Both inputs can leave the screen by themselves. Acting on both would move the run on twice and
// store level 9 instead of 8.
TEST_F(Result, TheBackKeyAndAButtonInOneFrameLeaveOnce) {
    ASSERT_TRUE(open(7));
    CompleteGameLayer* r = end(true);
    ASSERT_NE(r, nullptr);
    const Vec2 next = r->m_pMiddleItem->getPosition();
    // The finger goes down two frames early, so the button is already held. Its release and the
    // back key are then queued together and handled in one frame.
    touchDown(0, next.x, next.y);
    frames(2);
    touchUp(0, next.x, next.y);
    director()->queueInput({engine::InputType::KeyBack, 0, {}});
    frames(1);
    advance(0.5);
    EXPECT_EQ(stored("SliceMode1_Level"), 8) << "a level skipped";
    // The release was queued first, so the button wins: the next board is up and not the main
    // menu.
    ASSERT_NE(nextBoard(), nullptr);
    EXPECT_EQ(nextBoard()->m_nLevel, 7);
}

// A level file whose first level is won at once and whose second cannot be played.
std::string WriteBrokenSecondLevel(const std::string& dir) {
    const std::string path = dir + "/broken_second.plist";
    std::ofstream f(path);
    // The second level's one record has kind 12, which the loader refuses; the log line checked in
    // the test below names it. Both levels come with a single variant, so there is no choice
    // between them.
    f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
         "version=\"1.0\"><dict><key>LevelDataList</key><array>"
         "<array><dict><key>NumOfTarget</key><string></string><key>LineData</key><string>240,400,1,1</string>"
         "</dict></array>"
         "<array><dict><key>NumOfTarget</key><string>1</string><key>LineData</key><string>240,400,12,1</"
         "string>"
         "</dict></array>"
         "</array></dict></plist>\n";
    return path;
}

TEST_F(Result, ANextLevelThatCannotBePlayedLeadsToTheMainMenu) {
    const std::string file = WriteBrokenSecondLevel(m_dir);
    ASSERT_TRUE(open(1, file));
    // No end() here: the first level is won without a touch, and the wait just lets the result
    // screen come up.
    advance(0.7);
    CompleteGameLayer* r = result();
    ASSERT_NE(r, nullptr);
    press(r->m_pMiddleItem);
    advance(0.5);
    EXPECT_TRUE(onMainMenu());
    // The message counts level, variant and record from 1 and names the file, which is what
    // someone editing a level file needs to find the bad record.
    EXPECT_TRUE(
        logContains("broken_second.plist: level 2, variant 1: LineData: record 1 (240, 400): kind 12"));
}

TEST_F(Result, TheMenusSliceButtonStaysOnTheMenuWhenTheLevelFileIsBroken) {
    // A replacement level file (the first place assets are looked up) that is broken.
    const std::string art = m_dir + "/art";
    std::filesystem::create_directories(art);
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the launch. It is well-formed but lacks LevelDataList.
    std::ofstream(art + "/LevelOfGuanKaList.plist") << "<plist version=\"1.0\"><dict/></plist>\n";
    engine::FileUtils::getInstance().setSearchRoots(art, ZM_TEST_ASSET_DIR, ZM_SOURCE_DIR "/data");
    launch();
    director()->runWithScene(EnterLogoLayer::scene());
    advance(1.0);
    tap(240.f, 325.f);
    advance(1.0);
    EXPECT_TRUE(onMainMenu());
    // The mode is already switched to slice when the level fails to open, so staying on the menu
    // does not undo it.
    EXPECT_EQ(gs()->GetModeOfCurrent(), 2);
    EXPECT_TRUE(logContains("LevelOfGuanKaList.plist: level 1: LevelDataList:"));
    // The menu still answers: Play leads on.
    tap(240.f, 460.f);
    advance(1.0);
    EXPECT_FALSE(onMainMenu());
}

// The good case for the same tap: stored level 8 opens as m_nLevel 7.
TEST_F(Result, TheMenusSliceButtonOpensTheStoredLevel) {
    seed("SliceMode1_Level", 8);
    launch();
    director()->runWithScene(EnterLogoLayer::scene());
    advance(1.0);
    tap(240.f, 325.f);
    advance(1.0);
    PlayingGameScene* b = nextBoard();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_nLevel, 7);
    EXPECT_EQ(gs()->GetModeOfCurrent(), 2);
}

}  // namespace
}  // namespace zmtest
