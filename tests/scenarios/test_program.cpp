// The real zindlemark program in headless mode: the exit codes and messages of its
// contract, stdin scripts, and byte-identical dumps from two separate processes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ProgramRun.h"
#include "ScenarioProbe.h"
#include "engine/platform/ReplayFile.h"

namespace {

using zmtest::ProgramRun;
using zmtest::runProgram;
using zmtest::ScratchDir;

TEST(ProgramTest, MalformedScriptExitsTwoWithTheLine) {
    ScratchDir dir;
    std::string script = dir.write("s.txt", "frames 2\n# fine so far\ntap 10 ten\nframes 1\n");
    ProgramRun r = runProgram(dir, {"--headless", "--data-dir", dir.file("data"), "--script", script});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "script:3: bad number 'ten' for Y\n");
}

TEST(ProgramTest, ScriptFromStandardInput) {
    ScratchDir dir;
    ProgramRun r = runProgram(dir, {"--headless", "--data-dir", dir.file("data"), "--script", "-"},
                              "frames 2\ndump scene\nquit\nframes 100\n");
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["frame"], 2);
    EXPECT_EQ(j["scene"]["type"], "Scene");
}

TEST(ProgramTest, TwoRunsGiveByteIdenticalDumps) {
    ScratchDir a, b;
    std::string script =
        "frames 10\ntap 240 400\ndrag 100 100 300 500 0.25\nkey back\nwait 2\n"
        "dump scene\ndump store\ndump audio\ndump board\ndump host\n";
    std::string init = R"({"Mode1_Level": 21, "Mode1_Level0_Star": 3})";
    auto run = [&](const ScratchDir& d) {
        return runProgram(d, {"--headless", "--data-dir", d.file("data"), "--store-init",
                              d.write("init.json", init), "--script", d.write("s.txt", script)});
    };
    ProgramRun first = run(a), second = run(b);
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    EXPECT_NE(first.out.find("\"Mode1_Level\": 21"), std::string::npos) << first.out;
}

TEST(ProgramTest, RecordedRunReplaysToTheSameDumps) {
    ScratchDir dir;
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
    ScratchDir dir;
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

TEST(ProgramTest, FramesWithoutAScript) {
    ScratchDir dir;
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
    ScratchDir dir;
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
    ScratchDir dir;
    std::string blocker = dir.write("file", "not a directory");
    ProgramRun r = runProgram(dir, {"--headless", "--data-dir", blocker + "/sub", "--frames", "1"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("zindlemark: cannot open the store in '" + blocker + "/sub'"), std::string::npos)
        << r.err;
}

}  // namespace
