// The real zindlemark program in headless mode: the exit codes and messages of its
// contract, stdin scripts, and byte-identical dumps from two separate processes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ProgramRun.h"
#include "engine/platform/ReplayFile.h"
#include "support/TempDir.h"

namespace {

using zmtest::TempDir;

using zmtest::ProgramRun;
using zmtest::runProgram;

TEST(ProgramTest, MalformedScriptExitsTwoWithTheLine) {
    TempDir dir;
    std::string script = dir.write("s.txt", "frames 2\n# fine so far\ntap 10 ten\nframes 1\n");
    ProgramRun r = runProgram(dir, {"--headless", "--data-dir", dir.file("data"), "--script", script});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "script:3: bad number 'ten' for Y\n");
}

TEST(ProgramTest, ScriptFromStandardInput) {
    TempDir dir;
    ProgramRun r = runProgram(dir, {"--headless", "--data-dir", dir.file("data"), "--script", "-"},
                              "frames 2\ndump scene\nquit\nframes 100\n");
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["frame"], 2);
    EXPECT_EQ(j["scene"]["type"], "Scene");
}

TEST(ProgramTest, TwoRunsGiveByteIdenticalDumps) {
    TempDir a, b;
    std::string script =
        "frames 10\ntap 240 400\ndrag 100 100 300 500 0.25\nkey back\nwait 2\n"
        "dump scene\ndump store\ndump audio\ndump board\ndump host\n";
    std::string init = R"({"Mode1_Level": 21, "Mode1_Level0_Star": 3})";
    auto run = [&](const TempDir& d) {
        return runProgram(d, {"--headless", "--data-dir", d.file("data"), "--store-init",
                              d.write("init.json", init), "--script", d.write("s.txt", script)});
    };
    ProgramRun first = run(a), second = run(b);
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    EXPECT_NE(first.out.find("\"Mode1_Level\": 21"), std::string::npos) << first.out;
}

TEST(ProgramTest, TwoSliceRunsGiveByteIdenticalDumpsWithTheTrailMoving) {
    TempDir a, b;
    // Slice from the menu, then a slow stroke across the board, dumped half way.
    std::string script = "wait 1\ntap 240 325\nwait 1\ntouch down 0 30 500\n";
    for (int i = 1; i <= 20; ++i)
        script += "touch move 0 " + std::to_string(30 + 20 * i) + " 500\nframes 1\n";
    script += "dump board\ntouch up 0 430 500\nwait 1\ndump board\ndump store\ndump audio\n";
    auto run = [&](const TempDir& d) {
        return runProgram(d,
                          {"--headless", "--data-dir", d.file("data"), "--script", d.write("s.txt", script)});
    };
    ProgramRun first = run(a), second = run(b);
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    // The first dump is the slice board mid-stroke, its band drawn.
    auto board = nlohmann::json::parse(first.out.substr(0, first.out.find("\n}\n") + 2));
    EXPECT_EQ(board["board"], "slice");
    EXPECT_EQ(board["m_bTouching"], 1);
    EXPECT_EQ(board["m_bDrawable"], 1);
    EXPECT_GE(board["m_nCount"].get<int>(), 8);
}

TEST(ProgramTest, RecordedRunReplaysToTheSameDumps) {
    TempDir dir;
    std::string rec = dir.file("input.rec");
    ProgramRun recorded =
        runProgram(dir, {"--headless", "--data-dir", dir.file("d1"), "--record", rec, "--script", "-"},
                   "tap 100 100\ndrag 0 0 50 50 0.1\nframes 3\ndump scene\ndump audio\n");
    ASSERT_EQ(recorded.code, 0) << recorded.err;
    EXPECT_NE(zmtest::readFile(rec).find(" down 0 100 100"), std::string::npos);
    // tap 3 frames + drag 8 (down, 6 moves, up) + 3 = 14
    ProgramRun replayed =
        runProgram(dir, {"--headless", "--data-dir", dir.file("d2"), "--replay", rec, "--script", "-"},
                   "frames 14\ndump scene\ndump audio\n");
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    EXPECT_EQ(replayed.out, recorded.out);
}

TEST(ProgramTest, WindowedReplayDispatchesOnTheRecordedFrames) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TempDir dir;
    std::string in =
        dir.write("in.rec", "2 down 0 100 100\n3 move 0 101.5 99\n5 up 0 101.5 99\n7 back 0 0 0\n");
    std::string out = dir.file("out.rec");
    ProgramRun r =
        runProgram(dir, {"--data-dir", dir.file("data"), "--frames", "12", "--replay", in, "--record", out});
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<engine::ReplayEvent> want, got;
    std::string error;
    ASSERT_TRUE(engine::loadReplayFile(in, want, &error)) << error;
    ASSERT_TRUE(engine::loadReplayFile(out, got, &error)) << error;
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].frame, want[i].frame);
        EXPECT_EQ(got[i].event.type, want[i].event.type);
        EXPECT_EQ(got[i].event.location.x, want[i].event.location.x);
    }
}

// SDL_mixer and its decoders are loaded when the sound device opens: in a window only after
// its first frame is up, and never in a headless run. The dynamic linker says on standard
// error when it loads a file (LD_DEBUG=files), in order with the launch trace.
TEST(ProgramTest, SoundLibraryLoadsAfterTheFirstFrameAndNeverHeadless) {
    TempDir dir;
    zmtest::ProgramSetup setup;
    setup.env = {{"LD_DEBUG", "files"},
                 {"ZINDLEMARK_LAUNCH_TRACE", "1"},
                 {"SDL_VIDEODRIVER", "dummy"},
                 {"SDL_AUDIODRIVER", "dummy"}};
    const std::string loaded = "file=libSDL2_mixer-2.0.so.0";
    // Half a second of frames: the device opens on its own thread meanwhile.
    ProgramRun window = runProgram(dir, {"--data-dir", dir.file("window"), "--frames", "30"}, setup);
    ASSERT_EQ(window.code, 0) << window.err;
    size_t firstFrame = window.err.find("launch-trace first-frame"), mixer = window.err.find(loaded),
           audio = window.err.find("launch-trace audio");
    ASSERT_NE(firstFrame, std::string::npos) << window.err;
    ASSERT_NE(mixer, std::string::npos) << "the window opened the device";
    ASSERT_NE(audio, std::string::npos) << "and installed it: " << window.err;
    EXPECT_LT(firstFrame, mixer);
    EXPECT_LT(mixer, audio);
    EXPECT_EQ(window.err.find("without sound"), std::string::npos) << "the dummy device opens";

    // The window's code came in its module, and SDL with it.
    EXPECT_NE(window.err.find("zindlemark-window.so"), std::string::npos) << window.err;
    EXPECT_NE(window.err.find("file=libSDL2-2.0.so.0"), std::string::npos) << window.err;

    ProgramRun headless =
        runProgram(dir, {"--headless", "--data-dir", dir.file("headless"), "--frames", "3"}, setup);
    ASSERT_EQ(headless.code, 0) << headless.err;
    EXPECT_NE(headless.err.find("file=libsqlite3.so.0"), std::string::npos)
        << "the linker reports: " << headless.err;
    EXPECT_EQ(headless.err.find(loaded), std::string::npos);
}

// Every file the dynamic linker loaded into a run (LD_DEBUG=files), at start or later.
std::vector<std::string> loadedFiles(const std::string& linkerLog) {
    std::vector<std::string> files;
    std::istringstream in(linkerLog);
    for (std::string line; std::getline(in, line);) {
        auto at = line.find("file=");
        if (at == std::string::npos) continue;
        auto end = line.find_first_of(" \t[;", at);
        files.push_back(line.substr(at + 5, end == std::string::npos ? std::string::npos : end - at - 5));
    }
    return files;
}

struct WindowlessRun {
    const char* what;
    std::vector<std::string> args;
    int code;
};

void PrintTo(const WindowlessRun& r, std::ostream* os) {
    *os << r.what;
}

class WindowlessRunTest : public ::testing::TestWithParam<WindowlessRun> {};

// A run that opens no window loads neither SDL (nor SDL_mixer) nor X11, nor the window's
// module: not at start and not while it plays (a script that plays a level and takes a
// screenshot, which draws in software).
TEST_P(WindowlessRunTest, LoadsNoWindowLibrary) {
    TempDir dir;
    dir.write("play.txt", "wait 1.5\ntap 240 460\nwait 2\ntap 240 400\nwait 2\nscreenshot " +
                              dir.file("s.png") + "\nframes 30\nquit\n");
    std::vector<std::string> args = GetParam().args;
    for (auto& a : args) {
        if (a == "DIR") a = dir.file("data");
        if (a == "SCRIPT") a = dir.file("play.txt");
    }
    zmtest::ProgramSetup setup;
    // A display to be had, so that nothing stays away for want of one.
    setup.env = {{"LD_DEBUG", "files"}, {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
    ProgramRun r = runProgram(dir, args, setup);
    EXPECT_EQ(r.code, GetParam().code) << r.err;
    std::vector<std::string> files = loadedFiles(r.err);
    ASSERT_NE(std::find(files.begin(), files.end(), "libsqlite3.so.0"), files.end())
        << "the linker reports: " << r.err;
    for (const std::string& f : files) {
        for (const char* window : {"libSDL2", "libX11", "libxcb", "zindlemark-window"})
            EXPECT_EQ(f.find(window), std::string::npos) << f;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, WindowlessRunTest,
    ::testing::Values(
        WindowlessRun{"headless script", {"--headless", "--data-dir", "DIR", "--script", "SCRIPT"}, 0},
        WindowlessRun{"headless frames", {"--headless", "--data-dir", "DIR", "--frames", "5"}, 0},
        WindowlessRun{"help", {"--help"}, 0}, WindowlessRun{"version", {"--version"}, 0},
        WindowlessRun{"bad flag", {"--scale", "huge"}, 2},
        WindowlessRun{"bad headless flag", {"--headless", "--frames", "ten"}, 2}));

// Without its window module, or with a file there that is no module, the program says in
// one line what is missing and exits 1; it does not crash.
TEST(ProgramTest, WindowWithoutItsModuleExitsOneWithOneLine) {
    TempDir dir;
    // The program alone in a folder of its own: no module beside it nor where an install
    // puts one.
    std::filesystem::create_directories(dir.file("games"));
    const std::string program = dir.file("games/zindlemark");
    std::filesystem::copy_file(ZM_ZINDLEMARK_BIN, program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    zmtest::ProgramSetup setup;
    setup.program = program;
    setup.env = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
    struct Case {
        const char* module;  // what lies beside the program; nullptr: nothing
        const char* message;
    };
    for (const Case& c : {Case{nullptr, "its module zindlemark-window.so is not in "},
                          Case{"not a shared object\n", "zindlemark-window.so"}}) {
        SCOPED_TRACE(c.module ? c.module : "no module");
        if (c.module) dir.write("games/zindlemark-window.so", c.module);
        ProgramRun r = runProgram(dir, {"--data-dir", dir.file("data"), "--frames", "5"}, setup);
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_EQ(r.err.rfind("zindlemark: cannot open the window: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("data"))) << "nothing was touched";
    }
}

TEST(ProgramTest, FramesWithoutAScript) {
    TempDir dir;
    ProgramRun r = runProgram(dir, {"--headless", "--data-dir", dir.file("data"), "--frames", "30"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
}

struct BadFlags {
    std::vector<std::string> args;
    const char* message;
};

void PrintTo(const BadFlags& b, std::ostream* os) {
    for (auto& a : b.args) *os << a << ' ';
}

class ProgramFlagTest : public ::testing::TestWithParam<BadFlags> {};

TEST_P(ProgramFlagTest, ExitsTwoWithOneLine) {
    TempDir dir;
    std::vector<std::string> args = GetParam().args;
    for (auto& a : args)
        if (a == "DIR") a = dir.file("data");
    ProgramRun r = runProgram(dir, args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err.rfind("zindlemark: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Flags, ProgramFlagTest,
    ::testing::Values(BadFlags{{"--headless", "--frames", "ten"}, "--frames needs a whole number"},
                      BadFlags{{"--headless", "--script"}, "--script needs a value"},
                      BadFlags{{"--script", "s.txt"}, "--script works with --headless only"},
                      BadFlags{{"--headless", "--frames", "3", "--script", "s.txt"}, "do not go together"},
                      BadFlags{{"--headless", "--replay", "a.rec", "--record", "a.rec"},
                               "name the same file"},
                      BadFlags{{"--headless", "--scirpt", "s.txt"}, "unknown option '--scirpt'"},
                      BadFlags{{"--headless", "--data-dir", "DIR", "--script", "/nonexistent/s.txt"},
                               "--script /nonexistent/s.txt: cannot open"},
                      BadFlags{{"--headless", "--data-dir", "DIR", "--replay", "/nonexistent/a.rec"},
                               "--replay /nonexistent/a.rec: cannot open"},
                      BadFlags{{"--headless", "--data-dir", "DIR", "--store-init", "/nonexistent/i.json"},
                               "--store-init /nonexistent/i.json: cannot open"},
                      // Read as strictly as a script reads its numbers, with the same cap.
                      BadFlags{{"--headless", "--frames", " 5"},
                               "--frames needs a whole number of frames from 0 to 1000000000, got ' 5'"},
                      BadFlags{{"--headless", "--frames", "1000000001"}, "got '1000000001'"},
                      BadFlags{{"--scale", "0x2"}, "--scale needs a factor from 0.1 to 8"},
                      BadFlags{{"--scale", "inf"}, "--scale needs a factor from 0.1 to 8"},
                      // A directory opens and then fails to read: refused before the launch.
                      BadFlags{{"--headless", "--data-dir", "DIR", "--script", "/tmp"},
                               "--script /tmp: cannot open (Is a directory)"},
                      BadFlags{{"--headless", "--data-dir", "DIR", "--replay", "/tmp"},
                               "--replay /tmp: cannot open (Is a directory)"}));

TEST(ProgramTest, UnusableDataDirIsARunError) {
    TempDir dir;
    std::string blocker = dir.write("file", "not a directory");
    ProgramRun r = runProgram(dir, {"--headless", "--data-dir", blocker + "/sub", "--frames", "1"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("zindlemark: cannot open the store in '" + blocker + "/sub'"), std::string::npos)
        << r.err;
}

}  // namespace

namespace {

// Peak memory of a headless run that takes `shots` screenshots of the main menu. Freed
// memory is handed back at once (ASan keeps it in quarantine otherwise), so the peak is
// what the program holds.
long peakKbWithScreenshots(int shots) {
    TempDir dir;
    std::string script = "wait 1.5\n";
    for (int i = 0; i < shots; ++i) script += "screenshot " + dir.file("shot.png") + "\n";
    zmtest::ProgramSetup setup;
    setup.env["ASAN_OPTIONS"] = "quarantine_size_mb=0:detect_leaks=1";
    ProgramRun r = runProgram(
        dir, {"--headless", "--data-dir", dir.file("data"), "--script", dir.write("s.txt", script)}, setup);
    EXPECT_EQ(r.code, 0) << r.err;
    return r.maxRssKb;
}

}  // namespace

TEST(ProgramTest, ScreenshotsKeepMemoryFlat) {
    // Each shot draws every texture of the menu through a new software renderer; what it
    // converts for drawing is kept once per texture, not once per shot.
    long one = peakKbWithScreenshots(1), forty = peakKbWithScreenshots(40);
    ASSERT_GT(one, 0);
    std::printf("peak memory: 1 screenshot %ld kB, 40 screenshots %ld kB\n", one, forty);
    EXPECT_LE(forty, one + one / 10) << "1 shot: " << one << " kB, 40 shots: " << forty << " kB";
}

TEST(ProgramTest, NoDisplayFailsAtOnceWithOneLine) {
    TempDir dir;
    zmtest::ProgramSetup setup;
    setup.env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};
    setup.terminateAfterSeconds = 20;  // a run that hangs invisibly fails the test, not ctest
    ProgramRun r = runProgram(dir, {"--data-dir", dir.file("data")}, setup);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              "zindlemark: no display: neither DISPLAY nor WAYLAND_DISPLAY is set; use --headless for a run "
              "without a window\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("data"))) << "nothing was started";
}

TEST(ProgramTest, AWindowSessionWithTheOfflineHostReplaysHeadlessToTheSameStore) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TempDir dir;
    std::string progress = dir.write("progress.json", R"({"Mode1_Level": 5})");
    // The player's input, fed into the window: Play, level 4, the gift popup's Play.
    std::string input = dir.write("input.rec",
                                  "90 down 0 240 460\n92 up 0 240 460\n"
                                  "153 down 0 382 594\n155 up 0 382 594\n"
                                  "260 down 0 240 302\n262 up 0 240 302\n");
    std::string session = dir.file("session.rec");
    const std::string frames = "330";
    ProgramRun window = runProgram(dir, {"--data-dir", dir.file("window"), "--store-init", progress,
                                         "--frames", frames, "--replay", input, "--record", session});
    ASSERT_EQ(window.code, 0) << window.err;
    engine::Recording rec;
    std::string error;
    ASSERT_TRUE(engine::loadRecording(session, rec, &error)) << error;
    EXPECT_EQ(rec.hostMode, "desktop generous");
    ASSERT_FALSE(rec.hostAnswers.empty());
    EXPECT_EQ(rec.hostAnswers[0].method, "GetGiftADStatus");
    EXPECT_EQ(rec.hostAnswers[0].value, 1);

    // Headless, with no host flag: the recording's host and answers. Every answer is asked
    // for again on its frame (a call out of place would stop the run with exit 2), and the
    // store ends as the window left it.
    ProgramRun replay = runProgram(dir,
                                   {"--headless", "--data-dir", dir.file("headless"), "--store-init",
                                    progress, "--replay", session, "--script", "-"},
                                   "frames " + frames + "\ndump store\ndump host\n");
    ASSERT_EQ(replay.code, 0) << replay.err;
    EXPECT_EQ(replay.err.find("zindlemark:"), std::string::npos) << "no note, no error: " << replay.err;
    ProgramRun windowStore =
        runProgram(dir, {"--headless", "--data-dir", dir.file("window"), "--script", "-"}, "dump store\n");
    ASSERT_EQ(windowStore.code, 0) << windowStore.err;
    auto store = nlohmann::json::parse(windowStore.out);
    std::istringstream dumps(replay.out);
    nlohmann::json replayStore, calls;
    dumps >> replayStore >> calls;
    EXPECT_EQ(replayStore, store);
    size_t answered = 0;
    for (const auto& c : calls)
        if (!c["result"].is_null()) ++answered;
    EXPECT_EQ(answered, rec.hostAnswers.size()) << "every recorded answer was asked for, no other";
}

namespace {

using zmtest::readFile;

// The window opens at the size the player left it and keeps the switches; a size forced
// by --scale is that run's only; a damaged file is one line and the game starts.
TEST(ProgramTest, TheWindowKeepsThePlayersSettingsAcrossLaunches) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TempDir dir;
    const std::string data = dir.file("data");
    ProgramRun first = runProgram(dir, {"--headless", "--data-dir", data, "--frames", "1"});
    ASSERT_EQ(first.code, 0) << first.err;
    const std::string settings = dir.write("data/settings.txt", "music = off\nwindow = 300x500\n");

    ProgramRun window = runProgram(dir, {"--data-dir", data, "--frames", "5"});
    ASSERT_EQ(window.code, 0) << window.err;
    EXPECT_NE(window.err.find("window 300x500"), std::string::npos) << window.err;
    std::string kept = readFile(settings);
    EXPECT_NE(kept.find("music = off\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("window = 300x500\n"), std::string::npos) << kept;

    ProgramRun scaled = runProgram(dir, {"--data-dir", data, "--frames", "5", "--scale", "0.5"});
    ASSERT_EQ(scaled.code, 0) << scaled.err;
    EXPECT_NE(scaled.err.find("window 240x400"), std::string::npos) << scaled.err;
    EXPECT_EQ(readFile(settings), kept) << "--scale changed the kept window size";

    dir.write("data/settings.txt", "music = loud\n");
    ProgramRun damaged = runProgram(dir, {"--data-dir", data, "--frames", "5"});
    ASSERT_EQ(damaged.code, 0) << damaged.err;
    size_t lines = 0;
    for (size_t at = damaged.err.find("settings:"); at != std::string::npos;
         at = damaged.err.find("settings:", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << damaged.err;
    EXPECT_NE(damaged.err.find("settings.txt:1: music: 'loud' is not on or off"), std::string::npos)
        << damaged.err;

    // A recording never goes over the settings (they are read at launch and kept).
    const std::string before = readFile(data + "/settings.txt");
    ProgramRun over =
        runProgram(dir, {"--data-dir", data, "--frames", "5", "--record", data + "/settings.txt"});
    EXPECT_EQ(over.code, 2) << over.err;
    EXPECT_NE(over.err.find("is the settings file of this run"), std::string::npos) << over.err;
    EXPECT_EQ(readFile(data + "/settings.txt"), before);
}

// The player's path: in a window, the main menu's Settings, Music off, Done; the window is
// closed; at the next launch the menu is quiet and the popup says Music: Off. The taps are
// recorded from a headless run and replayed into the window, so the window's own input path
// turns the switch, and each launch is a new process reading what the last one wrote.
TEST(ProgramTest, MusicTurnedOffInTheSettingsPopupIsOffAtTheNextLaunch) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TempDir dir;
    const std::string taps = dir.write("taps.txt",
                                       "wait 1\ntap 240 245\nwait 0.8\ntap 240 590\nwait 0.3\n"
                                       "tap 240 150\nwait 0.5\nquit\n");
    ProgramRun recorded = runProgram(dir, {"--headless", "--data-dir", dir.file("scratch"), "--script", taps,
                                           "--record", dir.file("taps.rec")});
    ASSERT_EQ(recorded.code, 0) << recorded.err;

    const std::string data = dir.file("data");
    ProgramRun window =
        runProgram(dir, {"--data-dir", data, "--replay", dir.file("taps.rec"), "--frames", "200"});
    ASSERT_EQ(window.code, 0) << window.err;
    EXPECT_NE(readFile(data + "/settings.txt").find("music = off\n"), std::string::npos)
        << readFile(data + "/settings.txt");

    const std::string audio = dir.file("audio.json"), scene = dir.file("popup.json");
    const std::string look =
        dir.write("look.txt", "wait 1\ndump audio " + audio + "\ntap 240 245\nwait 0.8\ndump scene " + scene +
                                  "\nquit\n");
    ProgramRun next = runProgram(dir, {"--headless", "--data-dir", data, "--script", look});
    ASSERT_EQ(next.code, 0) << next.err;
    const std::string calls = readFile(audio);
    ASSERT_EQ(calls.substr(0, 1), "[") << "no audio dump";
    EXPECT_EQ(calls.find("playBackgroundMusic"), std::string::npos)
        << "the menu started the music the player switched off: " << calls;
    const std::string popup = readFile(scene);
    EXPECT_NE(popup.find("\"text\": \"Music: Off\""), std::string::npos);
    EXPECT_NE(popup.find("\"text\": \"Sound: On\""), std::string::npos) << "only the music was turned off";
}

}  // namespace
