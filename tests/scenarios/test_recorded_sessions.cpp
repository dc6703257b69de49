// Recorded sessions of the real game, replayed by the real program and held to the dumps
// they give today. Each folder of tests/scenarios/sessions holds a recording (input.rec),
// the script that advances its frames and dumps at its checkpoints (check.txt, every dump
// into a file of its own), the store it started from (store-init.json, when not empty),
// files that replace the game's assets for it (assets/, when there is one)
// and the dumps a replay gave when the goldens were last written (golden/). A change that
// is not meant to change what the game does must leave every dump byte-identical.
//
// ZINDLEMARK_REFRESH_SESSIONS=1 (scripts/refresh-sessions) writes what the replay gives into
// golden/ instead of comparing, for a commit that changes the game on purpose.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "ScenarioProbe.h"

namespace {

namespace fs = std::filesystem;
using zmtest::TempDir;

using Dumps = std::map<std::string, std::string>;  // file name -> its text

struct Replay {
    int code = -1;
    std::string out, err;
    Dumps dumps;
};

fs::path sessionDir(const std::string& name) {
    return fs::path(ZM_SOURCE_DIR) / "tests/scenarios/sessions" / name;
}

Dumps readDumps(const fs::path& dir) {
    Dumps d;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file()) d[e.path().filename().string()] = zmtest::readFile(e.path().string());
    return d;
}

// One replay of the session in a fresh data directory; the script's dump files land in
// WORK/TAG-out, which is the program's working directory.
Replay replaySession(const fs::path& session, const TempDir& work, const std::string& tag) {
    const std::string outDir = work.file(tag + "-out"), data = work.file(tag + "-data"),
                      outFile = work.file(tag + "-stdout.txt"), errFile = work.file(tag + "-stderr.txt");
    fs::create_directories(outDir);
    std::vector<std::string> args{ZM_ZINDLEMARK_BIN, "--headless", "--data-dir", data};
    if (fs::exists(session / "store-init.json")) {
        args.push_back("--store-init");
        args.push_back((session / "store-init.json").string());
    }
    args.insert(args.end(),
                {"--replay", (session / "input.rec").string(), "--script", (session / "check.txt").string()});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Replay r;
    pid_t pid = fork();
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY), out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
            err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || chdir(outDir.c_str()) != 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (fs::exists(session / "assets")) setenv("ZINDLEMARK_ASSETS", (session / "assets").c_str(), 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.code = WEXITSTATUS(status);
    r.out = zmtest::readFile(outFile);
    r.err = zmtest::readFile(errFile);
    r.dumps = readDumps(outDir);
    return r;
}

Replay replaySession(const std::string& name, const TempDir& work, const std::string& tag) {
    return replaySession(sessionDir(name), work, tag);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// Where two texts part, as a reader wants it: the line number and both lines.
std::string firstDifference(const std::string& want, const std::string& got) {
    std::vector<std::string> a = lines(want), b = lines(got);
    for (size_t i = 0; i < a.size() || i < b.size(); ++i) {
        if (i < a.size() && i < b.size() && a[i] == b[i]) continue;
        std::string n = "line " + std::to_string(i + 1) + ": ";
        if (i >= b.size()) return n + "expected '" + a[i] + "', got the end of the file";
        if (i >= a.size()) return n + "expected the end of the file, got '" + b[i] + "'";
        return n + "expected '" + a[i] + "', got '" + b[i] + "'";
    }
    return "the same lines, different line ends";
}

// One failure per dump that is missing, extra or different.
void expectSameDumps(const std::string& session, const char* what, const Dumps& want, const Dumps& got) {
    for (const auto& [file, text] : want) {
        auto it = got.find(file);
        if (it == got.end())
            ADD_FAILURE() << "session " << session << ": " << what << ": " << file << " was not written";
        else if (it->second != text)
            ADD_FAILURE() << "session " << session << ": " << what << ": " << file << " differs at "
                          << firstDifference(text, it->second);
    }
    for (const auto& [file, text] : got)
        if (!want.count(file))
            ADD_FAILURE() << "session " << session << ": " << what << ": " << file
                          << " was written but has no golden file";
}

bool refreshing() {
    const char* v = std::getenv("ZINDLEMARK_REFRESH_SESSIONS");
    return v && *v && std::string(v) != "0";
}

// Replaces the golden folder's files with the replay's dumps; each file is written beside
// its place and renamed over it only once it is complete.
void writeGoldens(const std::string& session, const Dumps& dumps) {
    const fs::path golden = sessionDir(session) / "golden";
    fs::create_directories(golden);
    for (const auto& [file, text] : readDumps(golden))
        if (!dumps.count(file)) fs::remove(golden / file);
    for (const auto& [file, text] : dumps) {
        const fs::path part = golden / (file + ".part");
        std::ofstream f(part, std::ios::binary | std::ios::trunc);
        f << text;
        f.close();
        ASSERT_TRUE(f) << "cannot write " << part;
        fs::rename(part, golden / file);
    }
    std::cout << "session " << session << ": wrote " << dumps.size() << " golden dumps into " << golden
              << "\n";
}

class RecordedSessionTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RecordedSessionTest, ReplaysToTheGoldenDumpsTwice) {
    const std::string session = GetParam();
    ASSERT_TRUE(fs::exists(sessionDir(session) / "input.rec")) << sessionDir(session);
    TempDir work;
    Replay first = replaySession(session, work, "first");
    ASSERT_EQ(first.code, 0) << "session " << session << ": the replay failed:\n" << first.err;
    // Every dump goes to a file of its own, and the script covers the whole recording.
    EXPECT_EQ(first.out, "") << "session " << session << ": check.txt dumps to standard output";
    EXPECT_EQ(first.err.find("zindlemark: note:"), std::string::npos)
        << "session " << session << ": check.txt ends before the recording does:\n"
        << first.err;
    ASSERT_FALSE(first.dumps.empty()) << "session " << session << ": check.txt wrote no dumps";

    Replay second = replaySession(session, work, "second");
    ASSERT_EQ(second.code, 0) << "session " << session << ": the second replay failed:\n" << second.err;
    expectSameDumps(session, "second replay against the first", first.dumps, second.dumps);
    if (HasFailure()) return;

    if (refreshing()) {
        writeGoldens(session, first.dumps);
        return;
    }
    const Dumps golden = readDumps(sessionDir(session) / "golden");
    ASSERT_FALSE(golden.empty()) << "session " << session
                                 << ": no golden dumps; scripts/refresh-sessions writes them";
    expectSameDumps(session, "replay against golden/", golden, first.dumps);
    if (HasFailure())
        std::cout << "If the game is meant to do this now, scripts/refresh-sessions rewrites the goldens;\n"
                     "say in the commit why they changed.\n";
}

// won-level-1: a fresh store; Play, the level select, level 1 swapped until won, Blast Time,
//   the result screen, Next opens level 2.
// lost-level-10: level 10 unlocked and a rewarded video on offer; level 10 lost, the revive
//   offer declined, the loss result screen, Replay.
// select-pages-pause: the level select swiped to page 2 and back, Back to the main menu, then
//   level 1 with the pause popup opened and closed.
// gift-level-5: levels 1-4 won and a gift ad on offer; level 5 opens with the gift popup, the
//   gift is opened, Play.
// reshuffle-fixture: the fixture boards as the level file; level 3 has no move and
//   reshuffles, three swaps cascade to a win.
INSTANTIATE_TEST_SUITE_P(Sessions, RecordedSessionTest,
                         ::testing::Values("won-level-1", "lost-level-10", "select-pages-pause",
                                           "gift-level-5", "reshuffle-fixture"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

// The player taps the board during the end of won-level-1 (the clear banner, then in Blast
// Time): in the window each tap fast-forwards to the result screen, and what the game does
// stays exactly what it does without the taps, frame for frame.
TEST(RecordedSkipTest, TapsThatSkipTheLevelEndChangeNoDump) {
    TempDir work;
    const fs::path plain = sessionDir("won-level-1"), skipping = work.file("skipping");
    fs::create_directories(skipping);
    fs::copy_file(plain / "check.txt", skipping / "check.txt");
    std::string rec = zmtest::readFile((plain / "input.rec").string());
    std::string taps;
    // won-level-1 is decided at frame 2703; Blast Time runs from about 2890.
    for (int frame : {2720, 2900, 3200})
        taps += std::to_string(frame) + " down 0 240 100\n" + std::to_string(frame + 2) + " up 0 240 100\n";
    // The recording's own events after the taps keep their frames: insert in frame order.
    std::vector<std::string> out;
    bool inserted = false;
    for (const std::string& l : lines(rec)) {
        // Event lines start with their frame; the mode line and comments do not.
        if (!inserted && !l.empty() && std::isdigit(static_cast<unsigned char>(l[0])) &&
            std::stoi(l) > 2720) {
            out.push_back(taps.substr(0, taps.size() - 1));
            inserted = true;
        }
        out.push_back(l);
    }
    ASSERT_TRUE(inserted) << "the recording ends before the level end";
    std::ofstream(skipping / "input.rec") << [&] {
        std::string t;
        for (const std::string& l : out) t += l + "\n";
        return t;
    }();

    Replay a = replaySession(plain, work, "plain");
    Replay b = replaySession(skipping, work, "skipping");
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_EQ(b.code, 0) << b.err;
    ASSERT_FALSE(a.dumps.empty());
    expectSameDumps("won-level-1", "with taps that skip, against without", a.dumps, b.dumps);
}

}  // namespace
