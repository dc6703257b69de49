// The generated level files: committed, up to date, passing the checker, and the rules the
// generator and the checker share (slice strokes, the bar's slack; the board's own rules are
// the game's, tested in tests/classic/test_rules.cpp).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "game/classic/ClassicRules.h"
#include "tools/levels/Checker.h"
#include "tools/levels/ClassicDesign.h"
#include "tools/levels/HandMadeLevels.h"
#include "tools/levels/Lab.h"
#include "tools/levels/LevelFiles.h"
#include "tools/levels/Play.h"
#include "tools/levels/SliceDesign.h"
#include "tools/levels/SliceLevel.h"

namespace {

const std::string kData = std::string(ZM_SOURCE_DIR) + "/data/";

TEST(LevelFiles, CommittedFilesPassTheChecker) {
    for (const auto& p : levels::checkClassicFile(kData + levels::kClassicFileName))
        ADD_FAILURE() << p.line();
    for (const auto& p : levels::checkSliceFile(kData + levels::kSliceFileName)) ADD_FAILURE() << p.line();
}

// That the committed files are what the design table makes today, and that making them is
// deterministic, is checked by generating them with the optimised tool
// (LevelFiles.GeneratingTwiceGivesTheCommittedFiles, tests/levels/generated_files.cmake).

TEST(LevelRules, TheBarsSlackAndTheSureScoreOfAWin) {
    EXPECT_EQ(levels::barShortfall(356), 28);
    EXPECT_EQ(levels::barShortfall(3000), 236);
    levels::ClassicLevel L;
    L.targets = {2500};
    EXPECT_EQ(levels::guaranteedWinScore(L), 2500);
    L.targets = {1, 20, 20, 5};  // 20 fruit and 5 ice are 25 separate cuts
    EXPECT_EQ(levels::guaranteedWinScore(L), 250);
    // A key four rows above its portal falls one row per cut below it.
    L.code.fill(1);
    L.code[static_cast<size_t>(levels::cellOf(3, 2))] = 99;
    L.cube[static_cast<size_t>(levels::cellOf(7, 2))] = levels::kCubePortal;
    L.targets = {15, 1};
    EXPECT_EQ(levels::guaranteedWinScore(L), 40);
    L.targets = {15, 2};  // the second key enters above row 0 and falls eight rows
    EXPECT_EQ(levels::guaranteedWinScore(L), 40 + 80);
}

TEST(LevelRules, SliceStrokesThreadBetweenFruitButNotThroughThem) {
    levels::SliceVariant v;
    v.targets = {1};
    // A checkerboard of non-targets with targets in the other cells: the 16-pixel gaps
    // between blades' reach let one stroke visit every target.
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) {
            int kind = (r + c) % 2 == 0 ? 1 : 2;
            v.fruits.push_back({levels::sliceX(c), levels::sliceY(r), kind, levels::sliceGroupOf(kind)});
        }
    EXPECT_EQ(levels::sliceStrokesNeeded(v), 1);
    v.targets = {14};
    EXPECT_EQ(levels::sliceStrokesNeeded(v), 1);
    v.targets = {5};
    EXPECT_EQ(levels::sliceStrokesNeeded(v), 0);
    // The same board a pixel off the grid goes through the lattice search: still one stroke.
    for (auto& f : v.fruits) f.x += 1;
    v.targets = {1};
    EXPECT_EQ(levels::sliceStrokesNeeded(v), 1);
    // A wall of fruit 40 pixels apart across the screen: one stroke each side of it.
    levels::SliceVariant wall;
    wall.targets = {1};
    for (int x = 0; x <= 480; x += 40) wall.fruits.push_back({x, 440, 2, 2});
    wall.fruits.push_back({240, 340, 1, 1});
    wall.fruits.push_back({240, 540, 1, 1});
    EXPECT_EQ(levels::sliceStrokesNeeded(wall), 2);
    // A fruit 21 pixels from a target's centre is touched wherever the target can be cut from.
    levels::SliceVariant close;
    close.targets = {1};
    close.fruits = {{100, 400, 1, 1}, {100, 400, 2, 2}};
    EXPECT_EQ(levels::sliceStrokesNeeded(close), -1);
}

TEST(LevelRules, SliceMinMovesPerBand) {
    struct Case {
        int level, moves;
    };
    for (Case c : std::vector<Case>{
             {1, 4}, {10, 4}, {11, 6}, {15, 6}, {16, 9}, {25, 9}, {26, 10}, {30, 10}, {31, 13}, {120, 13}})
        EXPECT_EQ(levels::sliceMinMoves(c.level), c.moves) << "level " << c.level;
}

TEST(LevelRules, PastTheLastSliceLevelTheLastTwentyComeRound) {
    struct Case {
        int stored, entries, index;
    };
    for (Case c : std::vector<Case>{{1, 120, 0},
                                    {120, 120, 119},
                                    {121, 120, 100},
                                    {140, 120, 119},
                                    {141, 120, 100},
                                    {1000, 120, 100 + (1000 - 121) % 20},
                                    {11, 10, 0},
                                    {0, 120, 0},
                                    {5, 0, -1}})
        EXPECT_EQ(levels::sliceEntryIndex(c.stored, c.entries), c.index)
            << "stored " << c.stored << " of " << c.entries;
}

TEST(LevelDesign, EveryMechanicIsTaughtWhereItFirstAppears) {
    auto classic = levels::buildClassicLevels();
    ASSERT_EQ(classic.size(), 260u);
    // The first level with each obstacle carries a tutorial whose finger is a real move.
    auto first = [&](auto has) {
        for (const auto& L : classic)
            if (has(L)) return L.number;
        return 0;
    };
    auto anyCell = [](const levels::ClassicLevel& L, auto pred) {
        for (int c = 0; c < levels::kCells; ++c)
            if (L.exists(c) && pred(L.code[static_cast<size_t>(c)], L.cube[static_cast<size_t>(c)]))
                return true;
        return false;
    };
    std::vector<std::pair<const char*, int>> firsts = {
        {"ice", first([&](const auto& L) { return anyCell(L, [](int, int cube) { return cube == 1; }); })},
        {"double ice",
         first([&](const auto& L) { return anyCell(L, [](int, int cube) { return cube == 3; }); })},
        {"wood", first([&](const auto& L) { return anyCell(L, [](int code, int) { return code == -1; }); })},
        {"big wood",
         first([&](const auto& L) { return anyCell(L, [](int code, int) { return code == -2; }); })},
        {"key", first([&](const auto& L) { return anyCell(L, [](int code, int) { return code == 99; }); })},
        {"ground", first([&](const auto& L) {
             return anyCell(L, [](int, int cube) { return cube == 5 || cube == 6; });
         })},
        {"rainbow",
         first([&](const auto& L) { return anyCell(L, [](int code, int) { return code == 7; }); })},
        {"lock", first([](const auto& L) { return L.lock > 0; })},
        {"bomb", first([](const auto& L) { return L.bomb >= 1; })},
        {"score", first([](const auto& L) { return L.scoreTarget(); })},
    };
    for (auto [what, n] : firsts) {
        ASSERT_GT(n, 0) << what;
        const auto& L = classic[static_cast<size_t>(n - 1)];
        ASSERT_FALSE(L.tips.empty()) << what << " first appears in level " << n << " without a tutorial";
        ASSERT_EQ(L.tips[0].cells.size(), 2u) << what;
        EXPECT_GT(classic::SwapResult(L.cells(), L.tips[0].cells[0], L.tips[0].cells[1]), 0) << what;
    }
}

// The play verb keeps the pictures it was asked for: a folder that is not there is bad input,
// said before any game is played, not one "cannot write" per picture behind a table that
// looks complete and an exit of 0.
TEST(PlayVerb, AScreenshotFolderThatIsNotThereIsRefusedBeforeAnyRun) {
    const std::string missing = "/nonexistent-zindlemark-folder/shots";
    std::vector<std::string> args = {"--levels", "1", "--runs", "1", "--jobs", "1", "--screenshots", missing};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStderr();
    const int code =
        levels::playCommand(static_cast<int>(argv.size()), argv.data(), std::string(ZM_SOURCE_DIR) + "/data");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find(missing), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// The numbers people type at the level tool are read whole and in range: a level that is
// not one of the design's, or a share that is not one, is refused with one line and exit 2,
// never shown as a made-up level or taken as "no check".
#ifdef ZM_LEVELS_BIN
TEST(LevelTool, ShowRefusesALevelOutsideTheDesign) {
    struct Case {
        const char* arg;
        int code;
    };
    for (const Case& c : {Case{"abc", 2}, Case{"-5", 2}, Case{"0", 2}, Case{"261", 2}, Case{"2147483647", 2},
                          Case{"1x", 2}, Case{" 3", 2}, Case{"1", 0}, Case{"260", 0}}) {
        const std::string command = std::string("'") + ZM_LEVELS_BIN + "' show '" + c.arg + "' 2>&1";
        FILE* p = ::popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        const int status = ::pclose(p);
        ASSERT_TRUE(WIFEXITED(status)) << c.arg;
        EXPECT_EQ(WEXITSTATUS(status), c.code) << c.arg << ": " << out;
        if (c.code == 2) {
            EXPECT_EQ(out.rfind("zindlemark-levels show: bad level '", 0), 0u) << out;
            EXPECT_NE(out.find("(want 1-260)"), std::string::npos) << out;
            EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        } else {
            EXPECT_GT(out.size(), 50u) << "a board picture";
        }
    }
}
#endif

TEST(LevelTool, JobsMeansOneTo4096InEveryVerb) {
    using Command = int (*)(int, char**, const std::string&);
    const std::string data = std::string(ZM_SOURCE_DIR) + "/data";
    const std::vector<std::pair<std::string, Command>> verbs = {{"play --mode slice", levels::playCommand},
                                                                {"play", levels::playCommand},
                                                                {"lab", levels::labCommand},
                                                                {"fidelity", levels::fidelityCommand},
                                                                {"gate", levels::gateCommand}};
    for (const auto& [verb, run] : verbs)
        for (std::string jobs : {"0", "4097", "-1", "2x"}) {
            std::vector<std::string> args;
            if (verb == "play --mode slice") args = {"--mode", "slice"};
            args.insert(args.end(), {"--jobs", jobs});
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            testing::internal::CaptureStderr();
            const int code = run(static_cast<int>(argv.size()), argv.data(), data);
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(code, 2) << verb << " --jobs " << jobs;
            EXPECT_NE(err.find("1-4096"), std::string::npos) << verb << ": " << err;
        }
    // Past the slice verb's old limit of 64: one game of the first level.
    std::vector<std::string> args = {"--mode", "slice", "--levels", "1", "--runs", "1", "--jobs", "65"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = levels::playCommand(static_cast<int>(argv.size()), argv.data(), data);
    const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0) << out;
}

TEST(LevelTool, EveryVerbRefusesABadFlagInOneLineNamingIt) {
    // Each verb reads its flags before it runs anything: a bad one costs no runs and says
    // which flag and which value, in one line, with exit 2.
    using Command = int (*)(int, char**, const std::string&);
    const std::string data = std::string(ZM_SOURCE_DIR) + "/data";
    struct Case {
        std::string verb;
        Command run;
        std::vector<std::string> args;
        std::string line;  // all of stderr after "zindlemark-levels "
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"lab", levels::labCommand, {"--runs", "10", "--nope"}, "lab: unknown argument '--nope'"},
        {"lab", levels::labCommand, {"--brief", "--runs"}, "lab: --runs wants a value"},
        {"lab", levels::labCommand, {"--runs", "0"}, "lab: bad --runs '0'"},
        {"lab", levels::labCommand, {"--report", "261"}, "lab: bad --report '261' (want a level, 1-260)"},
        {"lab", levels::labCommand, {"--levels", "0-3"},
         "lab: bad --levels '0-3' (want A-B, N or a list, in 1-260)"},
        {"lab", levels::labCommand, {"--shard", "5/4", "--out", "x"},
         "lab: bad --shard '5/4' (want K/N, 1 <= K <= N <= 100000)"},
        {"lab", levels::labCommand, {"--jobs"}, "lab: --jobs wants a value (1-4096)"},
        {"lab merge", levels::labCommand, {"merge", "--shard", "1/2"}, "lab merge: unknown argument '--shard'"},
        {"gate", levels::gateCommand, {"--check-bands", "--bands"}, "gate: unknown argument '--bands'"},
        {"gate", levels::gateCommand, {"--levels", "3", "--baseline"}, "gate: --baseline wants a value"},
        {"gate", levels::gateCommand, {"--levels", "3,261"},
         "gate: bad --levels '3,261' (want A-B, N or a list, in 1-260)"},
        {"gate", levels::gateCommand, {"--slice-levels", "x"}, "gate: bad --slice-levels 'x' (want A-B, N or a list)"},
        {"gate", levels::gateCommand, {"--jobs", "4097"}, "gate: bad --jobs '4097' (want 1-4096)"},
        {"fidelity", levels::fidelityCommand, {"--sample", "10"}, "fidelity: unknown argument '--sample'"},
        {"fidelity", levels::fidelityCommand, {"--levels", "1", "--show"}, "fidelity: --show wants a value"},
        {"fidelity", levels::fidelityCommand, {"--samples", "0"}, "fidelity: bad --samples '0'"},
        {"fidelity", levels::fidelityCommand, {"--show", "1001"}, "fidelity: bad --show '1001'"},
        {"play", levels::playCommand, {"--screenshot", "x"}, "play: unknown argument '--screenshot'"},
        {"play", levels::playCommand, {"--levels", "1", "--out"}, "play: --out wants a value"},
        {"play", levels::playCommand, {"--mode", "classic", "--runs", "100001"}, "play: bad --runs '100001' (want 1-100000)"},
        {"slice", levels::playCommand, {"--mode", "slice", "--rounds", "3"},
         "play --mode slice: unknown argument '--rounds'"},
        {"slice", levels::playCommand, {"--mode", "slice", "--levels", "1", "--fit-runs"},
         "play --mode slice: --fit-runs wants a value"},
        {"slice", levels::playCommand, {"--mode", "slice", "--runs", "100001"},
         "play --mode slice: bad --runs '100001'"},
        {"slice", levels::playCommand, {"--mode", "slice", "--levels", "3-1"},
         "play --mode slice: bad --levels (want A-B) '3-1'"},
        {"slice", levels::playCommand, {"--mode", "slice", "--player", "pro"},
         "play --mode slice: bad --player (want expert, casual or novice) 'pro'"},
        {"slice", levels::playCommand, {"--mode", "slice", "--jobs", "0"},
         "play --mode slice: bad --jobs (want 1-4096) '0'"},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = c.run(static_cast<int>(argv.size()), argv.data(), data);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2) << c.line;
        EXPECT_EQ(err, "zindlemark-levels " + c.line + "\n") << c.verb;
        EXPECT_EQ(out, "") << c.line;
    }
}

TEST(LevelTool, VerbHelpListsTheFlagsTheVerbReads) {
    using Command = int (*)(int, char**, const std::string&);
    const std::string data = std::string(ZM_SOURCE_DIR) + "/data";
    const std::vector<std::tuple<std::vector<std::string>, Command, std::vector<std::string>>> verbs = {
        {{"--help"}, levels::labCommand, {"--runs N", "--shard K/N", "--brief", "--jobs N"}},
        {{"--help"}, levels::gateCommand, {"--levels LIST", "--write-baseline", "--jobs N"}},
        {{"--help"}, levels::fidelityCommand, {"--samples N", "--min-share S", "--jobs N"}},
        {{"--help"}, levels::playCommand, {"--runs N", "--screenshots DIR", "--jobs N"}},
        {{"--mode", "slice", "--help"}, levels::playCommand, {"--levels A-B", "--checks", "--jobs N"}},
    };
    for (const auto& [given, run, want] : verbs) {
        std::vector<std::string> args = given;
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        testing::internal::CaptureStdout();
        const int code = run(static_cast<int>(argv.size()), argv.data(), data);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 0) << out;
        for (const std::string& w : want)
            EXPECT_NE(out.find("  " + w + " "), std::string::npos) << w << "\n" << out;
    }
}

TEST(LevelTool, FidelityFailsASampleTooSmallToJudge) {
    // Two short game runs compare a few dozen moves: all alike, and still no evidence that
    // the model plays one move in 10,000 differently from the game.
    std::vector<std::string> args = {"--levels", "1", "--samples", "20", "--jobs", "1", "--show", "0"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = levels::fidelityCommand(static_cast<int>(argv.size()), argv.data(),
                                             std::string(ZM_SOURCE_DIR) + "/data");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1) << out << err;
    // One line says why (the rest of stderr is the workers' progress).
    std::vector<std::string> verdicts;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("zindlemark-levels fidelity: ", 0) == 0) verdicts.push_back(line);
    ASSERT_EQ(verdicts.size(), 1u) << err;
    EXPECT_EQ(verdicts[0].rfind("zindlemark-levels fidelity: compared ", 0), 0u) << verdicts[0];
    EXPECT_NE(verdicts[0].find("too few to judge 99.990% identical (want at least 10000)"), std::string::npos)
        << verdicts[0];
}

TEST(LevelTool, FidelityRefusesAShareThatIsNotOne) {
    for (std::string share : {"nan", "-nan", "inf", "1.5", "-0.1", "0x1p-1", "", "0.5 "}) {
        std::vector<std::string> args = {"--min-share", share, "--levels", "1",
                                         "--samples",   "1",   "--jobs",   "1"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        testing::internal::CaptureStderr();
        const int code = levels::fidelityCommand(static_cast<int>(argv.size()), argv.data(),
                                                 std::string(ZM_SOURCE_DIR) + "/data");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2) << "'" << share << "'";
        EXPECT_NE(err.find("bad --min-share"), std::string::npos) << err;
    }
}

}  // namespace
