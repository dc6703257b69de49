// Record and replay, and the determinism they rest on: a recorded session fed back gives
// the same dumps, two runs of one script give the same bytes, and a damaged recording is
// refused with the line that is wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ProgramRun.h"
#include "ScenarioProbe.h"
#include "engine/platform/ReplayFile.h"
#include "game/app/AppDelegate.h"
#include "game/app/GameScriptCommands.h"

namespace {

using zmtest::ProbeApp;
using zmtest::ProbeExtensions;
using zmtest::TempDir;

// Checks recording and replay at three levels. The session helper runs scripts against a probe
// application and returns the output, the journal and the frame count, which lets a replay be
// driven for as long as its recording. The ReplayFileTest and ReplayParseTest cases mostly call
// the line formatter and the parser directly, for exact floats and for refused input. The last
// part runs the game's own AppDelegate, records it once per test with the generous offline host,
// and replays that text whole or edited. Comparisons are made on complete dumps, so each run needs
// its own data directory and the same number of frames.
struct Outcome {
    engine::ScriptSessionResult result;
    std::vector<std::string> journal;
    uint64_t frames = 0;
};

// The options come by value, so the default data directory is filled in on the copy only. A caller
// can pass the same options with another TempDir and get a separate store, as the test with two
// runs of one script does.
Outcome session(const TempDir& dir, engine::ScriptSessionOptions o) {
    ProbeApp app;
    ProbeExtensions ext;
    if (o.dataDir.empty()) o.dataDir = dir.file("data");
    Outcome r;
    r.result = engine::runScriptSessionCaptured(app, o, &ext);
    r.journal = app.journal.lines;
    r.frames = ext.framesAtEnd;
    return r;
}

// Mixes what could be lost on the way to a file and back: fractions, a point off the screen, two
// touches held at once, a cancel beside an ordinary lift, and time spent in the background.
constexpr const char* kPlay =
    "frames 5\n"
    "tap 120.25 333.3\n"
    "drag 10 700 470 20.5 0.3\n"
    "touch down 3 1.1 2.2\n"
    "touch down 4 9 9\n"
    "frames 2\n"
    "touch move 3 -5 805\n"
    "touch cancel 4 9 9\n"
    "touch up 3 0.1 0.2\n"
    "background\n"
    "frames 10\n"
    "foreground\n"
    "key back\n"
    "wait 1\n";

// A fresh process's first draws, printed by this test binary started again with
// ZM_PRINT_FIRST_DRAWS set: before main, before anything in the process could draw.
const bool kPrintsFirstDraws = [] {
    if (!std::getenv("ZM_PRINT_FIRST_DRAWS")) return false;
    const long first = lrand48(), second = lrand48();
    std::printf("%ld %ld\n", first, second);
    std::fflush(stdout);
    std::_Exit(0);
}();

// The application of a session that notes the first two draws of the game.
class FirstDrawsApp : public engine::Application {
public:
    long first = -1, second = -1;
    bool applicationDidFinishLaunching() override {
        first = lrand48();
        second = lrand48();
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// An in-process session (a test, a tool, a benchmark) plays the program's game: it starts
// the generator where a fresh program finds it, whatever this process drew before.
TEST(RecordReplayTest, AnInProcessSessionDrawsWhatAFreshProgramDraws) {
    (void)kPrintsFirstDraws;
    TempDir dir("first-draws");
    zmtest::ProgramSetup setup;
    setup.program = "/proc/self/exe";
    setup.env["ZM_PRINT_FIRST_DRAWS"] = "1";
    const zmtest::ProgramRun fresh = zmtest::runProgram(dir, {}, setup);
    ASSERT_EQ(fresh.code, 0) << fresh.err;
    long first = -1, second = -1;
    ASSERT_EQ(std::sscanf(fresh.out.c_str(), "%ld %ld", &first, &second), 2) << fresh.out;

    srand48(20260104);  // this process has drawn numbers of its own
    (void)lrand48();
    FirstDrawsApp app;
    engine::ScriptSessionOptions o;
    o.dataDir = dir.file("data");
    o.scriptText = "frames 1\n";
    const engine::ScriptSessionResult r = engine::runScriptSessionCaptured(app, o);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(app.first, first);
    EXPECT_EQ(app.second, second);
}

TEST(RecordReplayTest, ReplayGivesTheSameDumpsAsTheRecordedRun) {
    TempDir dir;
    engine::ScriptSessionOptions rec;
    rec.record = dir.file("input.rec");
    rec.scriptText = std::string(kPlay) + "dump scene\ndump audio\ndump store\n";
    Outcome recorded = session(dir, rec);
    ASSERT_EQ(recorded.result.exitCode, 0) << recorded.result.err;
    ASSERT_GT(recorded.journal.size(), 20u);

    TempDir other;
    engine::ScriptSessionOptions play;
    play.replay = rec.record;
    play.scriptText = "frames " + std::to_string(recorded.frames) + "\ndump scene\ndump audio\ndump store\n";
    Outcome replayed = session(other, play);
    ASSERT_EQ(replayed.result.exitCode, 0) << replayed.result.err;
    EXPECT_EQ(replayed.result.out, recorded.result.out);

    // Every touch reached the layer on the frame it did when recorded, and the app went
    // to the background and came back where it did.
    EXPECT_EQ(replayed.journal, recorded.journal);
    EXPECT_NE(std::find_if(recorded.journal.begin(), recorded.journal.end(),
                           [](const std::string& l) { return l.find("background") != std::string::npos; }),
              recorded.journal.end());
}

// The real game pauses its music in the background: a replay of a session that went
// there gives the same audio dump (and the rest) as the session itself.
TEST(RecordReplayTest, TheRealGamesTripToTheBackgroundReplaysToTheSameAudio) {
    TempDir dir;
    auto dumps = [&](const std::string& tag) {
        return "dump scene " + dir.file(tag + "-scene.json") + "\ndump audio " +
               dir.file(tag + "-audio.json") + "\ndump store " + dir.file(tag + "-store.json") + "\n";
    };
    const std::string play =
        "wait 1\ntap 240 460\nwait 1\nbackground\nwait 2\nforeground\nwait 1\nbackground\nforeground\n"
        "tap 100 599\nwait 2\n";
    zmtest::ProgramRun recorded = zmtest::runProgram(
        dir, {"--headless", "--data-dir", dir.file("d1"), "--record", dir.file("s.rec"), "--script", "-"},
        play + dumps("recorded"));
    ASSERT_EQ(recorded.code, 0) << recorded.err;
    const std::string rec = zmtest::readFile(dir.file("s.rec"));
    EXPECT_NE(rec.find(" background\n"), std::string::npos) << rec;
    EXPECT_NE(rec.find(" foreground\n"), std::string::npos) << rec;
    const std::string audio = zmtest::readFile(dir.file("recorded-audio.json"));
    EXPECT_NE(audio.find("pauseBackgroundMusic"), std::string::npos) << audio;

    const auto frames =
        nlohmann::json::parse(zmtest::readFile(dir.file("recorded-scene.json")))["frame"].get<int>();
    zmtest::ProgramRun replayed = zmtest::runProgram(
        dir, {"--headless", "--data-dir", dir.file("d2"), "--replay", dir.file("s.rec"), "--script", "-"},
        "frames " + std::to_string(frames) + "\n" + dumps("replayed"));
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    for (const char* what : {"scene", "audio", "store"})
        EXPECT_EQ(zmtest::readFile(dir.file(std::string("replayed-") + what + ".json")),
                  zmtest::readFile(dir.file(std::string("recorded-") + what + ".json")))
            << what;
}

// A recording is bound to the level files and the player's replacement assets it was made
// with: a level file changed since refuses the replay before its first frame, unless the
// player says it is meant; a recording from before the binding replays as it always did.
TEST(RecordReplayTest, AReplayOnOtherLevelFilesStopsUnlessTheFlagSaysSo) {
    TempDir dir;
    const std::string art = dir.file("art");
    std::filesystem::create_directories(art);
    zmtest::ProgramSetup how;
    how.env["ZINDLEMARK_ASSETS"] = art;
    how.stdinText = "wait 1\ntap 240 460\nwait 2\ntap 100 599\nwait 2\ndump board\n";
    zmtest::ProgramRun recorded = zmtest::runProgram(
        dir, {"--headless", "--data-dir", dir.file("d1"), "--record", dir.file("s.rec"), "--script", "-"},
        how);
    ASSERT_EQ(recorded.code, 0) << recorded.err;
    const std::string rec = zmtest::readFile(dir.file("s.rec"));
    ASSERT_NE(rec.find("\nfiles "), std::string::npos) << rec;

    int run = 0;
    auto replay = [&](std::vector<std::string> more) {
        std::vector<std::string> args = {"--headless", "--data-dir", dir.file("d-" + std::to_string(++run)),
                                         "--replay", dir.file("s.rec")};
        args.insert(args.end(), more.begin(), more.end());
        zmtest::ProgramSetup h = how;
        h.stdinText.clear();
        return zmtest::runProgram(dir, args, h);
    };
    zmtest::ProgramRun same = replay({});
    EXPECT_EQ(same.code, 0) << same.err;

    // Level 1 with a hundred more moves: the same taps would play another board.
    std::string level = zmtest::readFile(ZM_SOURCE_DIR "/data/LevelOfClassic.plist");
    const size_t at = level.find("<key>Moves</key>");
    ASSERT_NE(at, std::string::npos);
    level.insert(level.find("<string>", at) + 8, "1");
    dir.write("art/LevelOfClassic.plist", level);
    zmtest::ProgramRun refused = replay({});
    EXPECT_EQ(refused.code, 2) << refused.err;
    EXPECT_NE(refused.err.find("other level files or replacement assets"), std::string::npos) << refused.err;
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    EXPECT_EQ(refused.out, "");

    zmtest::ProgramRun meant = replay({"--replay-any-files"});
    EXPECT_EQ(meant.code, 0) << meant.err;

    // The same recording without its files line: as before, no question asked.
    std::string old = rec;
    const size_t line = old.find("\nfiles ");
    old.erase(line, old.find('\n', line + 1) - line);
    dir.write("s.rec", old);
    zmtest::ProgramRun before = replay({});
    EXPECT_EQ(before.code, 0) << before.err;
}

TEST(RecordReplayTest, WithoutAScriptAReplayPlaysToItsLastEvent) {
    TempDir dir;
    // Comment lines, blank lines and a comment behind an event are accepted, so a recording can be
    // written by hand.
    std::string file = dir.write("input.rec", "# hand-written\n4 down 0 10 10\n\n9 up 0 10 10 # lift\n");
    engine::ScriptSessionOptions o;
    o.replay = file;
    Outcome r = session(dir, o);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    EXPECT_EQ(r.journal, (std::vector<std::string>{"4 began 0 10 10", "9 ended 0 10 10"}));
    // Frames count from 0, so reaching the event on frame 9 takes ten frames.
    EXPECT_EQ(r.frames, 10u);
}

TEST(RecordReplayTest, AScriptThatStopsEarlySaysSo) {
    TempDir dir;
    engine::ScriptSessionOptions o;
    o.replay = dir.write("input.rec", "4 down 0 10 10\n90 up 0 10 10\n");
    o.scriptText = "frames 20\n";
    Outcome r = session(dir, o);
    // Stopping early is not an error: the exit code stays 0 and only a note goes to the error
    // text.
    EXPECT_EQ(r.result.exitCode, 0);
    EXPECT_EQ(r.journal, (std::vector<std::string>{"4 began 0 10 10"}));
    EXPECT_EQ(r.result.err,
              "zindlemark: note: the run ended at frame 20, before the recording's last event (frame 90)\n");
}

TEST(RecordReplayTest, TwoRunsOfOneScriptGiveIdenticalBytes) {
    TempDir a, b;
    engine::ScriptSessionOptions o;
    o.scriptText = std::string(kPlay) + "dump scene\ndump audio\n";
    Outcome first = session(a, o);
    Outcome second = session(b, o);
    ASSERT_EQ(first.result.exitCode, 0) << first.result.err;
    EXPECT_EQ(first.result.out, second.result.out);
    // The wandering node moved by random draws, so the dump really depends on them.
    TempDir c;
    // The seed goes in front of everything else, so it holds from the first frame. The rest of the
    // script is unchanged, which leaves the random draws as the only difference.
    o.scriptText = "seed 99\n" + *o.scriptText;
    EXPECT_NE(session(c, o).result.out, first.result.out);
}

TEST(ReplayFileTest, LinesReadBackAsTheSameEvents) {
    const engine::InputEvent events[] = {
        {engine::InputType::TouchDown, 0, {0.1f, 799.99994f}},
        {engine::InputType::TouchMove, 12, {-3.4e-7f, 123456.789f}},
        {engine::InputType::TouchUp, 0, {480.f, 0.f}},
        {engine::InputType::TouchCancel, -1, {1.f / 3.f, 2.f / 3.f}},
        {engine::InputType::KeyBack, 0, {0.f, 0.f}},
        {engine::InputType::KeyMenu, 0, {0.f, 0.f}},
        {engine::InputType::KeyNav, static_cast<int>(engine::NavKey::Press), {0.f, 0.f}},
        {engine::InputType::KeyNav, static_cast<int>(engine::NavKey::Up), {0.f, 0.f}},
        {engine::InputType::KeyNavRelease, static_cast<int>(engine::NavKey::Press), {0.f, 0.f}},
    };
    std::string text;
    uint64_t frame = 0;
    for (const auto& e : events) text += engine::formatReplayLine(frame += 7, e) + "\n";
    std::istringstream in(text);
    std::vector<engine::ReplayEvent> back;
    std::string error;
    ASSERT_TRUE(engine::parseReplay(in, "rec", back, &error)) << error;
    ASSERT_EQ(back.size(), std::size(events));
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].frame, 7 * (i + 1));
        EXPECT_EQ(back[i].event.type, events[i].type);
        EXPECT_EQ(back[i].event.id, events[i].id);
        // Bit for bit: a replay that rounds drifts.
        EXPECT_EQ(back[i].event.location.x, events[i].location.x) << text;
        EXPECT_EQ(back[i].event.location.y, events[i].location.y) << text;
    }
    EXPECT_EQ(engine::formatReplayLine(3, events[4]), "3 back 0 0 0");
    EXPECT_EQ(engine::formatReplayLine(3, events[6]), "3 nav 4 0 0");
    EXPECT_EQ(engine::formatReplayLine(3, events[8]), "3 navup 4 0 0");
}

// The line is counted from 1, and the message is only a part of the expected error.
struct BadRecording {
    const char* text;
    int line;
    const char* message;
};

void PrintTo(const BadRecording& b, std::ostream* os) {
    *os << '"' << b.text << '"';
}

class ReplayParseTest : public ::testing::TestWithParam<BadRecording> {};

TEST_P(ReplayParseTest, RefusesWithTheLine) {
    std::istringstream in(GetParam().text);
    std::vector<engine::ReplayEvent> events;
    std::string error;
    EXPECT_FALSE(engine::parseReplay(in, "input.rec", events, &error));
    EXPECT_TRUE(events.empty());
    // For the first case this is "input.rec:2: ", and the error has to begin with it.
    std::string prefix = "input.rec:" + std::to_string(GetParam().line) + ": ";
    EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, ReplayParseTest,
    ::testing::Values(
        BadRecording{"1 down 0 1 1\n2 down 0 1\n", 2, "got 4 fields"},
        BadRecording{"1 press 0 1 1\n", 1, "unknown event 'press'"},
        BadRecording{"1 nav 6 0 0\n", 1, "bad nav key '6'"},
        BadRecording{"1 nav -1 0 0\n", 1, "bad nav key '-1'"},
        BadRecording{"1 navup 6 0 0\n", 1, "bad nav key '6'"},
        BadRecording{"1 controls 3 0 0\n", 1, "bad controls '3'"},
        BadRecording{"-1 down 0 1 1\n", 1, "bad frame number '-1'"},
        BadRecording{"x down 0 1 1\n", 1, "bad frame number"},
        BadRecording{"1 down a 1 1\n", 1, "bad touch id 'a'"},
        BadRecording{"1 down 0 nan 1\n", 1, "bad x 'nan'"},
        BadRecording{"1 down 0 1 1e99\n", 1, "bad y '1e99'"},
        BadRecording{"# c\n5 down 0 1 1\n4 up 0 1 1\n", 3, "frame 4 comes after frame 5"},
        // What no recorder writes: hex, far frames and
        // coordinates, a sign on an integer.
        BadRecording{"1 down 0 0x10 1\n", 1, "bad x '0x10'"},
        BadRecording{"1 down 0 inf 1\n", 1, "bad x 'inf'"},
        BadRecording{"1 down 0 1 1000000.5\n", 1, "bad y '1000000.5' (a decimal number from -1000000"},
        BadRecording{"1000000000000 down 0 1 1\n", 1, "bad frame number '1000000000000' (0 to 1000000000)"},
        BadRecording{"+1 down 0 1 1\n", 1, "bad frame number '+1'"},
        BadRecording{"1 down 0x1 1 1\n", 1, "bad touch id '0x1'"},
        BadRecording{"files ab\nfiles ab\n", 2, "a second 'files' line"},
        BadRecording{"1 down 0 1 1\nfiles ab\n", 2, "'files' line must come before the first frame"},
        BadRecording{"files a-b\n", 1, "expected 'files DIGEST'"},
        BadRecording{"1 background now\n", 1, "expected 'FRAME background', got 3 fields"},
        BadRecording{"1 foreground 0 0 0\n", 1, "expected 'FRAME foreground', got 5 fields"}));

// The values sit where printing or parsing easily loses a bit. The float just below 1e6 is
// 999999.9375, for example, and six significant digits would turn it into 1e+06. Each value goes
// in as x and negated as y, so both signs are covered.
TEST(ReplayFileTest, AwkwardFloatsReadBackBitForBit) {
    // Denormals (strtof says ERANGE for them, and they are still numbers), the smallest
    // steps, negative zero, and the edges of the coordinate range.
    const float values[] = {1e-40f,
                            std::numeric_limits<float>::denorm_min(),
                            -std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::min(),
                            std::nextafter(std::numeric_limits<float>::min(), 0.f),
                            -0.f,
                            0.1f,
                            std::nextafter(0.1f, 1.f),
                            1.f / 3.f,
                            16777217.f / 64.f,
                            479.99997f,
                            std::nextafter(1e6f, 0.f),
                            1e6f,
                            -1e6f};
    std::string text;
    for (float v : values)
        text += engine::formatReplayLine(1, {engine::InputType::TouchMove, 0, {v, -v}}) + "\n";
    std::istringstream in(text);
    std::vector<engine::ReplayEvent> back;
    std::string error;
    ASSERT_TRUE(engine::parseReplay(in, "rec", back, &error)) << error << "\n" << text;
    ASSERT_EQ(back.size(), std::size(values));
    for (size_t i = 0; i < back.size(); ++i) {
        // Compares the bits because == takes 0 and -0 as equal and would miss a lost sign.
        EXPECT_EQ(std::bit_cast<uint32_t>(back[i].event.location.x), std::bit_cast<uint32_t>(values[i]))
            << text;
        EXPECT_EQ(std::bit_cast<uint32_t>(back[i].event.location.y), std::bit_cast<uint32_t>(-values[i]))
            << text;
    }
}

TEST(ReplayFileTest, WhatAScriptRecordsTheReplayReads) {
    // A script touch at 1e-40 becomes a denormal float in the recording.
    TempDir dir;
    ProbeApp app;
    engine::ScriptSessionOptions o;
    o.dataDir = dir.file("d1");
    o.record = dir.file("s.rec");
    // The touch goes down at the start and is lifted two frames later, which gives the two events
    // expected in the file.
    o.scriptText = "touch down 0 1e-40 400\nframes 2\ntouch up 0 1e-40 400\nframes 1\n";
    auto r = engine::runScriptSessionCaptured(app, o);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<engine::ReplayEvent> events;
    std::string error;
    ASSERT_TRUE(engine::loadReplayFile(o.record, events, &error)) << error;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event.location.x, 1e-40f);
    ProbeApp again;
    // No script is set, so the replay runs by itself up to the last recorded event.
    engine::ScriptSessionOptions p;
    p.dataDir = dir.file("d2");
    p.replay = o.record;
    auto replayed = engine::runScriptSessionCaptured(again, p);
    EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(again.journal.lines, app.journal.lines);
}

TEST(ReplayFileTest, SessionRefusesADamagedRecordingBeforeStarting) {
    TempDir dir;
    engine::ScriptSessionOptions o;
    o.replay = dir.write("bad.rec", "1 down 0 1 1\n2 sideways 0 1 1\n");
    o.scriptText = "frames 5\n";
    Outcome r = session(dir, o);
    EXPECT_EQ(r.result.exitCode, 2);
    EXPECT_EQ(r.result.err,
              "zindlemark: --replay " + o.replay +
                  ":2: unknown event 'sideways' (down, move, up, cancel, back, menu, nav, navup, pause, "
                  "controls, host, native, background, foreground)\n");
    EXPECT_TRUE(r.journal.empty());

    o.replay = dir.file("absent.rec");
    r = session(dir, o);
    EXPECT_EQ(r.result.exitCode, 2);
    EXPECT_NE(r.result.err.find("absent.rec: cannot open"), std::string::npos) << r.result.err;
}

}  // namespace

// --- the host in a recording -----------------------------------------------------------------

namespace {

// Level 4 (index 3) opens with the gift popup when the host says a gift is ready: the
// generous offline host does, the scripted host (answering 0) does not. So a session
// made with one host and replayed with the other ends on another screen.
constexpr const char* kToLevelFour =
    "wait 1.5\n"
    "tap 240 460\n"  // Play
    "wait 1\n"
    "tap 382 594\n"  // level 4 on the level select
    "wait 2\n";
// Shared by the recording and its replays, so their outputs can be compared as whole texts.
constexpr const char* kDumps = "dump scene\ndump store\ndump host\n";

// Runs the real game. The name picks a data directory inside dir, and every session starts from
// the same progress, so none depends on what an earlier one saved. An empty offlineHost asks for
// no offline host; a replay then takes the mode its recording names.
engine::ScriptSessionResult gameSession(const TempDir& dir, const std::string& name,
                                        engine::ScriptSessionOptions o, const std::string& offlineHost = "") {
    zm::AppDelegate app;
    zm::app::GameScriptExtensions game(offlineHost);
    o.dataDir = dir.file(name);
    o.storeInit = dir.write("progress.json", R"({"Mode1_Level": 5})");
    return engine::runScriptSessionCaptured(app, o, &game);
}

// Drops each line that contains the needle anywhere, which is why callers put spaces around a word
// to avoid wider matches. Every line kept ends in a newline, even if the last one had none.
std::string withoutLines(const std::string& text, const std::string& needle) {
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.find(needle) == std::string::npos) out += line + "\n";
    return out;
}

// Every test starts from a fresh recording of the walk to level 4 with the generous host, kept as
// text so that a test can edit it before replaying.
class HostRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ScriptSessionOptions rec;
        rec.record = m_dir.file("session.rec");
        rec.scriptText = std::string(kToLevelFour) + kDumps;
        m_recorded = gameSession(m_dir, "recorded", rec, "generous");
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test works
        // on a broken recording.
        ASSERT_EQ(m_recorded.exitCode, 0) << m_recorded.err;
        m_recording = zmtest::readFile(rec.record);
    }
    // Takes the text of a recording rather than a path. The file name stays the same from call to
    // call, because the expected messages quote it, while the counter gives each run a new data
    // directory.
    engine::ScriptSessionResult replay(const std::string& recordingText,
                                       const std::string& offlineHost = "") {
        engine::ScriptSessionOptions o;
        o.replay = m_dir.write("replayed.rec", recordingText);
        o.scriptText = "frames " + std::to_string(kFrames) + "\n" + kDumps;
        return gameSession(m_dir, "replay-" + std::to_string(++m_runs), o, offlineHost);
    }
    // The length of kToLevelFour in frames: 1.5 seconds at 60 a second is 90, each tap takes 3,
    // then come 60 and 120, which makes 276. A change to that script has to be made here too, or
    // the dumps are taken on another frame.
    static constexpr int kFrames = 90 + 3 + 60 + 3 + 120;

    TempDir m_dir;
    engine::ScriptSessionResult m_recorded;
    std::string m_recording;
    int m_runs = 0;
};

TEST_F(HostRecordingTest, TheRecordingNamesItsHostAndHoldsEveryIntAnswer) {
    // The newline on each side requires the mode to have a line of its own. Host answers begin
    // with their frame number, so the next pattern starts at the space behind it.
    EXPECT_NE(m_recording.find("\nmode desktop generous\n"), std::string::npos) << m_recording;
    EXPECT_NE(m_recording.find(" host GetGiftADStatus 1\n"), std::string::npos) << m_recording;
    EXPECT_NE(m_recorded.out.find("\"type\": \"LevelBeginLayer\""), std::string::npos)
        << "the gift popup showed";
}

TEST_F(HostRecordingTest, AReplayPlaysTheRecordedHostToTheSameDumps) {
    // No --offline-host: the recording's own mode and answers make the run.
    auto r = replay(m_recording);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, m_recorded.out);
    // An empty error text also rules out the note printed when a run ends before the last recorded
    // event.
    EXPECT_EQ(r.err, "");
}

TEST_F(HostRecordingTest, AnOlderRecordingWithoutItsHostReplaysWithTheScriptedHost) {
    // Removes the mode line and the host answers, which leaves the taps.
    std::string inputOnly = withoutLines(withoutLines(m_recording, "mode "), " host ");
    auto r = replay(inputOnly);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The same taps, but the scripted host offers no gift: the board starts without it.
    EXPECT_EQ(r.out.find("LevelBeginLayer"), std::string::npos);
    // The game still asks for the gift; only the answer differs, and that changes the screen.
    EXPECT_NE(r.out.find("\"method\": \"GetGiftADStatus\""), std::string::npos);
    EXPECT_NE(r.out, m_recorded.out);
}

TEST_F(HostRecordingTest, AReplayStopsAtAHostCallTheRecordingLacks) {
    struct Case {
        std::string recording;
        std::string message;
    };
    // Has to be the file that replay() writes, since both messages quote it.
    const std::string path = m_dir.file("replayed.rec");
    // Both cases stop on frame 155, where the tap on level 4 is lifted: 90 + 3 + 60 puts its touch
    // down on frame 153, and the lift follows two frames later. The first recording has lost the
    // answer, the second holds one for another method on that same frame.
    const Case cases[] = {
        {withoutLines(m_recording, " host GetGiftADStatus"),
         "zindlemark: --replay " + path +
             ": frame 155: the game asked the host for GetGiftADStatus, and the recording holds no more host "
             "answers\n"},
        {[&] {
             std::string t = m_recording;
             // 21 is the length of " host GetGiftADStatus" with its leading space, so the frame
             // number in front and the answer behind it stay as they were. The edit is made on a
             // copy, because the first case and the fixture use the original text.
             t.replace(t.find(" host GetGiftADStatus"), 21, " host GetVideoADStatus");
             return t;
         }(),
         "zindlemark: --replay " + path +
             ": frame 155: the game asked the host for GetGiftADStatus, which the recording does not hold "
             "(its "
             "next host answer is GetVideoADStatus at frame 155)\n"},
    };
    for (const auto& c : cases) {
        auto r = replay(c.recording);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "") << "the script stopped: no dumps of a run that went astray";
    }
}

TEST_F(HostRecordingTest, TheHostOfAReplayIsTheRecordingsAlone) {
    // Naming a host that differs from the recorded one is refused with exit code 2, while naming
    // the same one is allowed.
    auto clash = replay(m_recording, "stingy");
    EXPECT_EQ(clash.exitCode, 2);
    EXPECT_EQ(clash.err, "zindlemark: --offline-host stingy does not go with --replay " +
                             m_dir.file("replayed.rec") +
                             ", which was made with the host 'desktop generous' and replays with it\n");
    EXPECT_EQ(replay(m_recording, "generous").exitCode, 0) << "the same host is fine";

    // A script's host lines (the recording's own script may carry them) change nothing:
    // the recording answers. (The recording was made with the offline host, so the
    // scripted host here is the table of a recording made headless: mode scripted.)
    std::string scripted = m_recording;
    // 21 is the length of "mode desktop generous". Only the mode changes; the recorded answers,
    // the gift's 1 among them, stay in the file.
    scripted.replace(scripted.find("mode desktop generous"), 21, "mode scripted");
    engine::ScriptSessionOptions o;
    o.replay = m_dir.write("host-lines.rec", scripted);
    // The table says 0 for the gift and the recording says 1, so the popup in the dump tells which
    // of them answered. The session is started directly because replay() has no way to add a host
    // line to the script.
    o.scriptText = "host GetGiftADStatus 0\nframes " + std::to_string(kFrames) + "\n" + kDumps;
    auto r = gameSession(m_dir, "host-lines", o);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"type\": \"LevelBeginLayer\""), std::string::npos)
        << "the recorded 1, not the table's 0";
}

}  // namespace
