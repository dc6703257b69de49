// The game's script commands as the program registers them: the host table, the native
// entry, the host dump; and screenshots of the running scene.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ScenarioProbe.h"
#include "engine/base/Log.h"
#include "engine/io/Image.h"
#include "game/app/GameScriptCommands.h"
#include "game/shell/GlobalStatic.h"

namespace {

using zmtest::ProbeApp;
using zmtest::TempDir;

// Runs short scripts through the captured script session and checks what they leave behind.
// runGame pairs a new probe with a new set of game extensions for each session and hands back the
// session's result with the probe's journal, which the host tests compare with the dumped calls.
// The native tests look at the GlobalStatic singleton instead, so they must read it before another
// session runs in the process. The screenshot tests start the session directly with their own
// one-colour application and load the written images back.
struct GameRun {
    engine::ScriptSessionResult result;
    std::vector<std::string> journal;
};

// The journal is read from the local probe in either case, so when app is passed in it says
// nothing about that application's run.
GameRun runGame(const TempDir& dir, const std::string& script, engine::Application* app = nullptr) {
    ProbeApp probe;
    zm::app::GameScriptExtensions game;
    engine::ScriptSessionOptions o;
    o.dataDir = dir.file("data");
    o.scriptText = script;
    GameRun r;
    r.result = engine::runScriptSessionCaptured(app ? *app : probe, o, &game);
    r.journal = probe.journal.lines;
    return r;
}

TEST(GameCommandTest, HostAnswersFromTheTableAndTheDumpShowsEveryCall) {
    TempDir dir;
    // Each back key is followed by one frame, so the four calls fall on frames 0 to 3. The host
    // lines between them change the answer: unset gives 0, then 1, then missing gives 0 again,
    // then 2.
    GameRun r = runGame(dir,
                        "key back\nframes 1\n"
                        "host GetVideoADStatus 1\nkey back\nframes 1\n"
                        "host GetVideoADStatus missing\nkey back\nframes 1\n"
                        "host GetVideoADStatus 2\nkey back\nframes 1\n"
                        "dump host\n");
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    EXPECT_EQ(r.journal, (std::vector<std::string>{"0 back video=0", "1 back video=1", "2 back video=0",
                                                   "3 back video=2"}));
    // ordered_json keeps the keys as they stand in the text. The plain json type sorts them, and
    // the check of the field order below would fail.
    auto calls = nlohmann::ordered_json::parse(r.result.out);
    ASSERT_EQ(calls.size(), 4u);
    std::vector<std::string> keys;
    for (auto& [k, v] : calls[0].items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"frame", "class", "method", "signature", "args", "result"}));
    EXPECT_EQ(calls[1]["frame"], 1);
    EXPECT_EQ(calls[1]["class"], "com/quorvane/zindlemark/ZindlemarkNew");
    EXPECT_EQ(calls[1]["method"], "GetVideoADStatus");
    EXPECT_EQ(calls[1]["signature"], "()I");
    EXPECT_EQ(calls[1]["result"], 1);
    EXPECT_EQ(calls[2]["result"], 0);
    // The result 0 cannot tell a missing method from one that answers 0, so the dump adds this
    // key. The six keys of calls[0] show that an ordinary answer goes without it.
    EXPECT_EQ(calls[2]["missing"], true);
}

TEST(GameCommandTest, EachSessionStartsWithAFreshHost) {
    TempDir dir;
    // If the table or the call list outlived the session, the second run would journal video=5 or
    // dump two calls.
    ASSERT_EQ(runGame(dir, "host GetVideoADStatus 5\nkey back\nframes 1\n").result.exitCode, 0);
    GameRun next = runGame(dir, "key back\nframes 1\ndump host\n");
    EXPECT_EQ(next.journal, (std::vector<std::string>{"0 back video=0"}));
    EXPECT_EQ(nlohmann::json::parse(next.result.out).size(), 1u);
}

// One script line and the three values expected after it. In each row at most one value departs
// from 0, 0 and false, so an entry that changes the wrong one is noticed.
struct NativeCase {
    const char* script;
    int signIn, reward;
    bool relife;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NativeCase.
void PrintTo(const NativeCase& c, std::ostream* os) {
    *os << '"' << c.script << '"';
}

class NativeCommandTest : public ::testing::TestWithParam<NativeCase> {};

// The state after the session is what the game was left holding, read before the next
// session resets it.
TEST_P(NativeCommandTest, ReachesTheNativeEntry) {
    TempDir dir;
    std::vector<std::string> log;
    auto old = engine::setLogSink([&](engine::LogLevel, const std::string& l) { log.push_back(l); });
    GameRun r = runGame(dir, GetParam().script);
    // The sink holds a reference to the local log, so the old one goes back before the first
    // ASSERT, which would leave the function early on failure.
    engine::setLogSink(old);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    GlobalStatic* gs = GlobalStatic::instance();
    EXPECT_EQ(gs->GetSiginFlag(), GetParam().signIn);
    EXPECT_EQ(gs->GetRewardNum(), GetParam().reward);
    EXPECT_EQ(gs->GetRelifeFlag(), GetParam().relife);
    ASSERT_FALSE(log.empty());
    // A match at position 0 means the line starts with this text; what follows it is left open.
    EXPECT_EQ(log[0].rfind("----------Java_com_PlayHelper_onGameCall====", 0), 0u) << log[0];
}

INSTANTIATE_TEST_SUITE_P(Codes, NativeCommandTest,
                         ::testing::Values(NativeCase{"native 4 7\n", 0, 7, false},
                                           NativeCase{"native 2 0\n", 0, -1, false},
                                           NativeCase{"native -1 1\n", 0, 0, true},
                                           NativeCase{"native -3 2\n", 0, 0, false},
                                           NativeCase{"native 0 1\n", 1, 0, false}));

// One red layer over the whole screen.
class RedApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        auto* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create({220, 20, 20, 255}));
        engine::Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

TEST(ScreenshotTest, CommandAndFlagWriteTheRunningScene) {
    TempDir dir;
    RedApp app;
    engine::ScriptSessionOptions o;
    o.dataDir = dir.file("data");
    o.scriptText = "frames 1\nscreenshot " + dir.file("during.png") + "\n";
    o.screenshot = dir.file("after.png");
    auto r = engine::runScriptSessionCaptured(app, o);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* name : {"during.png", "after.png"}) {
        engine::Image img;
        std::string why;
        ASSERT_TRUE(engine::loadImageFile(dir.file(name), img, why)) << name << ": " << why;
        EXPECT_EQ(img.width, 480);
        EXPECT_EQ(img.height, 800);
        // The centre of the 480 by 800 screen. Red and green differ widely, so swapped channels
        // would show.
        const uint8_t* p = img.pixel(240, 400);
        EXPECT_EQ(p[0], 220);
        EXPECT_EQ(p[1], 20);
    }
}

TEST(ScreenshotTest, UnwritablePathIsARunErrorOnItsLine) {
    TempDir dir;
    RedApp app;
    engine::ScriptSessionOptions o;
    o.dataDir = dir.file("data");
    // The directory missing/dir does not exist, so the file cannot be created. The command stands
    // on the script's second line, which is the number in the message.
    o.scriptText = "frames 1\nscreenshot " + dir.file("missing/dir/shot.png") + "\nframes 1\n";
    auto r = engine::runScriptSessionCaptured(app, o);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "script:2: cannot write '" + dir.file("missing/dir/shot.png") +
                         "' (No such file or directory)\n");
}

}  // namespace
