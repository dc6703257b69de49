// The desktop's offline host: its video, the sign-in, the local leaderboards (kept across
// runs, and started afresh from a damaged file), sharing and exit, generous and stingy.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/host/DesktopHost.h"
#include "game/host/LocalLeaderboard.h"
#include "game/host/QuitConfirmation.h"
#include "game/host/VideoOverlay.h"
#include "support/TempDir.h"
#include "test_host_support.h"

namespace {

namespace h = zm::host;
using hosttest::HostFixture;
using hosttest::TempDir;

using zmtest::readFile;

// Binary mode keeps the bytes exactly as given, with no newline translation, so a test can compare
// a file with its source text. The stream closes on return, so the text is on disk before the next
// host opens it.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Gives each test a running scene whose layer carries tag 22, the place where addButton hangs its
// menu. googletest builds a new fixture object per test, so m_dir, and with it the saved
// leaderboards and screenshots, is not shared between tests.
class DesktopHostTest : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        m_scene = engine::Scene::create();
        m_scene->addChild(engine::Layer::create(), 0, 22);
        director()->runWithScene(m_scene);
        frames(1);
    }
    // Gives null both when the scene has no child with the overlay's tag and when that child is of
    // another type, so a null result is how the tests see that no video is on screen.
    h::VideoOverlay* overlay() {
        return dynamic_cast<h::VideoOverlay*>(m_scene->getChildByTag(h::VideoOverlay::kTag));
    }
    // A button in the middle of the screen, where the video covers it.
    engine::MenuItem* addButton(int* presses) {
        // The presses pointer is kept in the callback, so the counter must outlive the button. The
        // menu gets tag 7 inside the layer with tag 22; with the item itself tagged 22 as well,
        // this is the path by which sign-in finds its button.
        auto* item = engine::makeAutoreleased<engine::MenuItem>();
        item->setContentSize({200.f, 200.f});
        item->setAnchorPoint({0.5f, 0.5f});
        item->setPosition(240.f, 400.f);
        item->setCallback([presses](engine::Ref*) { ++*presses; });
        m_scene->getChildByTag(22)->addChild(engine::Menu::create({item}), 1, 7);
        return item;
    }

    TempDir m_dir;
    engine::Scene* m_scene = nullptr;
};

// Steps through the whole video by frame count: 1 + 60 + (kVideoFrames - 62) leaves exactly one
// frame to go, and the next one ends it. A change to any frames() call here must keep that sum.
TEST_F(DesktopHostTest, GenerousVideoCountsDownAndIsWatchedOnce) {
    h::installDesktopHost(m_dir.path(), true);
    EXPECT_EQ(h::GetVideoADStatus(), 1);
    EXPECT_EQ(h::GetGiftADStatus(), 1);
    EXPECT_EQ(h::GetVideoADPlayStatus(), 0);  // nothing played yet

    h::PlayVideoAD();
    frames(1);  // the overlay's first tick
    ASSERT_NE(overlay(), nullptr);
    // Picks the digits by position, so they must stay the overlay's second child; the cast turns
    // another order into a failed assertion.
    auto* digits = dynamic_cast<h::CountdownDigits*>(overlay()->getChildren()[1]);
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(digits->getValue(), 3);
    frames(60);
    EXPECT_EQ(digits->getValue(), 2);
    EXPECT_EQ(h::GetVideoADPlayStatus(), 0);
    // Had this press restarted the countdown or stacked a second overlay, the video would still be
    // up when the frames counted from the first press run out.
    h::PlayVideoAD();  // a second press while it plays changes nothing
    frames(h::DesktopHost::kVideoFrames - 62);
    EXPECT_EQ(h::GetVideoADPlayStatus(), 0);  // one frame to go
    frames(1);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(h::GetVideoADPlayStatus(), 1);
    // Reading the status consumes it: the finished video is reported as 1 a single time, then the
    // answer falls back to 0, so one video cannot pay twice.
    EXPECT_EQ(h::GetVideoADPlayStatus(), 0);  // once
}

TEST_F(DesktopHostTest, TheVideoCoversTheButtonsUnderIt) {
    h::installDesktopHost(m_dir.path(), true);
    int presses = 0;
    addButton(&presses);
    tap(240.f, 400.f);
    // Without this proof that the tap lands on the button, an unchanged count under the video
    // would show nothing.
    ASSERT_EQ(presses, 1);  // the button works on its own

    h::PlayVideoAD();
    frames(1);
    tap(240.f, 400.f);
    EXPECT_EQ(presses, 1);
    // Nor do the keys reach it: the first would ring it, the second press it.
    for (int i = 0; i < 2; ++i) {
        director()->queueInput({engine::InputType::KeyNav, static_cast<int>(engine::NavKey::Press), {}});
        frames(1);
    }
    EXPECT_EQ(presses, 1) << "Enter pressed a button under the video";
    // A full video length on top of the frames already run, so the overlay is gone by now and the
    // same tap must reach the button again.
    frames(h::DesktopHost::kVideoFrames);
    tap(240.f, 400.f);
    EXPECT_EQ(presses, 2);
}

TEST_F(DesktopHostTest, StingyHostHasNothingAndAStartedVideoEndsWithoutReward) {
    h::installDesktopHost(m_dir.path(), false);
    EXPECT_EQ(h::GetVideoADStatus(), 0);
    EXPECT_EQ(h::GetGiftADStatus(), 0);
    h::PlayGiftAD();
    h::PlayVideoAD();
    frames(1);
    EXPECT_EQ(overlay(), nullptr);
    // 2 means the video ended without a reward, where 1 means it was watched. It is consumed by
    // the read just as 1 is, and two started ads still leave only one report.
    EXPECT_EQ(h::GetVideoADPlayStatus(), 2);
    EXPECT_EQ(h::GetVideoADPlayStatus(), 0);
}

TEST_F(DesktopHostTest, SignInSucceedsAtOnce) {
    int presses = 0;
    engine::MenuItem* item = addButton(&presses);
    // Sign-in looks its button up by tag, so without this the host would not find the item and it
    // would stay enabled.
    item->setTag(22);
    // Starts signed out (1), so the 0 checked below can only come from the login.
    GlobalStatic::instance()->SetSiginFlag(1);
    h::installDesktopHost(m_dir.path(), false);  // sign-in works for the stingy host too
    h::GoogleLogin();
    EXPECT_EQ(GlobalStatic::instance()->GetSiginFlag(), 0);
    EXPECT_FALSE(item->isEnabled());
    // The Java host's trace line belongs to calls from Java; the offline host prints none.
    EXPECT_EQ(logCount("----------Java_com_PlayHelper_onGameCall====0--------"), 0u);
}

TEST_F(DesktopHostTest, WhereSignInIsUnavailableTheGameStaysSignedOutAndMayAskAgain) {
    int presses = 0;
    engine::MenuItem* item = addButton(&presses);
    item->setTag(22);
    GlobalStatic::instance()->SetSiginFlag(1);
    // Installing returns the host itself, which lets a test adjust it before the first call goes
    // through the bridge.
    h::installDesktopHost(m_dir.path(), true)->setSignInAvailable(false);
    h::GoogleLogin();
    h::GoogleLogin();
    EXPECT_EQ(GlobalStatic::instance()->GetSiginFlag(), 1);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(logCount("----------Java_com_PlayHelper_onGameCall====0--------"), 0u);
    // Two attempts, two lines: a refusal is not remembered, so every further login is tried and
    // answered anew.
    EXPECT_EQ(logCount("offline host: sign-in is not available here"), 2u);
}

// The score comes first and the board second. Board 0 gets 5, 3, 7 and keeps 7; board 1 gets 90,
// then -2, and keeps 90. A lower score never replaces a higher one, whatever the order.
TEST_F(DesktopHostTest, LeaderboardsKeepTheBestOfEachBoardAcrossRuns) {
    h::installDesktopHost(m_dir.path(), true);
    h::GoogleUploadLB(5, 0);
    h::GoogleUploadLB(3, 0);
    h::GoogleUploadLB(90, 1);
    h::GoogleUploadLB(7, 0);
    h::GoogleUploadLB(-2, 1);

    // The next run reads what this one left.
    h::DesktopHost* next = h::installDesktopHost(m_dir.path(), true);
    EXPECT_EQ(next->leaderboard().boards(), (std::map<int, int>{{0, 7}, {1, 90}}));
    // The log keeps growing through the test, so its length is noted first and only the lines
    // added by GoogleLB are looked at: one for each board, in board order.
    size_t before = logLines().size();
    h::GoogleLB();
    std::vector<std::string> printed(logLines().begin() + static_cast<long>(before), logLines().end());
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_NE(printed[0].find("leaderboard 0"), std::string::npos);
    EXPECT_NE(printed[0].find("best 7"), std::string::npos);
    EXPECT_NE(printed[1].find("leaderboard 1"), std::string::npos);
    EXPECT_NE(printed[1].find("best 90"), std::string::npos);
}

TEST_F(DesktopHostTest, ADamagedLeaderboardFileGivesOneLineAndFreshBoards) {
    // From unreadable to merely wrong: an empty file, one cut short, a list instead of an object,
    // no boards, a board name that is no number, and scores that are text, a fraction, or too
    // large for a 32-bit int (at most 2147483647).
    const std::string damaged[] = {
        "",
        "{\"boards\": {\"0\": 4",
        "[1, 2]",
        "{\"version\": 1}",
        "{\"boards\": {\"classic\": 4}}",
        "{\"boards\": {\"0\": \"ten\"}}",
        "{\"boards\": {\"0\": 1.5}}",
        "{\"boards\": {\"0\": 99999999999}}",
    };
    std::string file = m_dir / h::DesktopHost::kLeaderboardFile;
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        // Clears the copy set aside in the previous round, which could otherwise stand in for this
        // round's. Removing a file that does not exist is no error, so the first round passes too.
        std::filesystem::remove(file + ".damaged");
        writeFile(file, text);
        size_t before = logLines().size();
        h::DesktopHost* host = h::installDesktopHost(m_dir.path(), true);
        ASSERT_EQ(logLines().size(), before + 1);
        EXPECT_NE(logLines().back().find(file), std::string::npos);
        EXPECT_TRUE(host->leaderboard().boards().empty());
        EXPECT_EQ(readFile(file + ".damaged"), text);  // kept for a look, out of the way

        h::GoogleUploadLB(12, 1);
        // A second reader on the same file shows that the upload was written at once and in good
        // form: it finds the 12 and adds no complaint to the log.
        h::LocalLeaderboard reread(file);
        EXPECT_EQ(reread.boards(), (std::map<int, int>{{1, 12}}));
        EXPECT_EQ(logLines().size(), before + 2);  // the new best, and nothing else
    }
}

TEST_F(DesktopHostTest, ShareSavesNumberedScreenshotsOfTheScreen) {
    h::DesktopHost* host = h::installDesktopHost(m_dir.path(), true);
    h::GoogleShare();
    h::GoogleShare();
    std::string dir = m_dir / h::DesktopHost::kScreenshotDir;
    EXPECT_EQ(host->lastScreenshot(), dir + "/share-002.png");
    std::string png = readFile(dir + "/share-001.png");
    // The header fields read below end at byte 23, so a shorter file must stop the test here.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // The picture is of the whole design screen: width and height from the IHDR chunk.
    auto be32 = [&](size_t at) {
        // PNG stores numbers with the highest byte first. The casts matter where char is signed:
        // 480 is the bytes 0, 0, 1, 224, and 224 would otherwise turn negative and spoil the sum.
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    // The width starts at byte 16, after the 8-byte signature and the chunk's 4-byte length and
    // 4-byte type; the height follows at 20.
    EXPECT_EQ(be32(16), 480u);
    EXPECT_EQ(be32(20), 800u);

    // A failing writer supplies the reason through its second argument. The log line must carry
    // both that reason and the path tried, number 003.
    host->setScreenshotWriter([](const std::string&, std::string& error) {
        error = "disk full";
        return false;
    });
    h::GoogleShare();
    EXPECT_EQ(logCount("could not save the screenshot " + dir + "/share-003.png: disk full"), 1u);

    host->setScreenshotWriter(nullptr);
    h::GoogleShare();
    EXPECT_EQ(logCount("cannot take one"), 1u);
    // Neither the failed save nor the missing writer moves this on: it names the last picture that
    // was really written.
    EXPECT_EQ(host->lastScreenshot(), dir + "/share-002.png");
}

TEST_F(DesktopHostTest, ExitAsksFirstAndQuitsOnYesOrASecondExit) {
    // What the main menu's back key does is ask the host to exit; the offline host asks
    // the player. Each way of answering, from a fresh question.
    enum class Answer { BackAgain, Tap, PressYesLiftElsewhere, Keys };
    // The field at is read only by the two touch answers and keys only by Keys; the other cases
    // leave them empty.
    struct Case {
        const char* what;
        Answer answer;
        engine::Vec2 at;
        bool quits;
        std::vector<engine::NavKey> keys = {};
    };
    using engine::NavKey;
    const auto yes = h::QuitConfirmation::kYes, no = h::QuitConfirmation::kNo;
    const Case cases[] = {
        {"the back key again", Answer::BackAgain, {}, true},
        {"Yes", Answer::Tap, {yes.getMidX(), yes.getMidY()}, true},
        {"No", Answer::Tap, {no.getMidX(), no.getMidY()}, false},
        {"a tap beside the question", Answer::Tap, {240.f, 700.f}, false},
        {"pressed on Yes, lifted off it", Answer::PressYesLiftElsewhere, {240.f, 100.f}, false},
        // The keys (or a pad): the first only rings No, the safe answer; Enter gives it.
        {"Enter twice: No", Answer::Keys, {}, false, {NavKey::Press, NavKey::Press}},
        {"Left, Enter: Yes", Answer::Keys, {}, true, {NavKey::Left, NavKey::Press}},
        {"Left, Right, Enter: No", Answer::Keys, {}, false, {NavKey::Left, NavKey::Right, NavKey::Press}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int pressed = 0, quits = 0;
        addButton(&pressed);  // under the question: it must not see the answering tap
        h::DesktopHost* host = h::installDesktopHost(m_dir.path(), true);
        // The handler counts instead of ending the process, and refers to this round's counter;
        // the next round installs a host with a handler of its own.
        host->setQuitHandler([&] { ++quits; });
        h::GoogleExitGame();
        EXPECT_EQ(quits, 0) << "the first exit only asks";
        frames(1);
        h::QuitConfirmation* q = h::QuitConfirmation::onRunningScene();
        ASSERT_NE(q, nullptr);
        switch (c.answer) {
            case Answer::BackAgain:
                // A second exit while the question is up counts as Yes.
                h::GoogleExitGame();
                break;
            case Answer::Tap:
                tap(c.at.x, c.at.y);
                break;
            case Answer::PressYesLiftElsewhere:
                // The press starts on Yes but is lifted elsewhere, which counts as No: nothing
                // quits, yet the question still closes.
                touchDown(0, yes.getMidX(), yes.getMidY());
                frames(2);
                touchUp(0, c.at.x, c.at.y);
                frames(1);
                break;
            case Answer::Keys:
                // The menu under the question never hears them (its button would be pressed).
                for (NavKey k : c.keys) {
                    // One key per frame, so each acts on the choice left by the one before: Left
                    // goes to Yes, Right back to No, and Press gives whichever is chosen.
                    director()->queueInput({engine::InputType::KeyNav, static_cast<int>(k), {}});
                    frames(1);
                }
                break;
        }
        frames(1);
        EXPECT_EQ(quits, c.quits ? 1 : 0);
        EXPECT_EQ(host->exitRequested(), c.quits);
        EXPECT_EQ(h::QuitConfirmation::onRunningScene(), nullptr) << "answered: the question is gone";
        EXPECT_EQ(pressed, 0);
        // Takes this round's button away: its callback points at a counter that ends with the
        // round, and the next round adds a menu under the same tag.
        m_scene->getChildByTag(22)->removeChildByTag(7);
    }
}

TEST_F(DesktopHostTest, MethodsAreFoundByClassNameAndSignatureOrNotAtAll) {
    h::installDesktopHost(m_dir.path(), true);
    // Starts at a value no call here returns, so the 1 must have been written by the call.
    int r = 9;
    EXPECT_TRUE(h::callHost(h::kHostClass, "GetVideoADStatus", "()I", {}, &r));
    EXPECT_EQ(r, 1);
    // The name exists but not with an int parameter, so the lookup fails, and the result is set to
    // 0 rather than left at the earlier 1.
    EXPECT_FALSE(h::callHost(h::kHostClass, "GetVideoADStatus", "(I)I", {1}, &r));
    EXPECT_EQ(r, 0);
    // The right name and signature under another class are not found either; each class has its
    // own methods.
    EXPECT_FALSE(h::callHost(h::kAdPluginClass, "GetVideoADStatus", "()I", {}, &r));
    EXPECT_FALSE(h::callHost(h::kHostClass, "GoogleNoSuchThing", "()V"));
    EXPECT_TRUE(h::callHost(h::kAdPluginClass, "HandleAdsMessage", "(III)I", {1, 2, 3}, &r));
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(h::callHost(h::kDefaultEngineHelperClass, "CopyGameScreenPic", "(Ljava/lang/String;)V",
                            {std::string("/tmp/x.png")}));
}

}  // namespace
