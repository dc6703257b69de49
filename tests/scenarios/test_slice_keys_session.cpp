// Slice level 1 won with the keyboard alone, from the main menu, in the real program: the
// focus ring takes it to the board, and the blade cursor, held down with Enter, cuts the
// level's column of target fruit. Its recording holds the keys let go, and plays the same
// win again.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ProgramRun.h"
#include "ScenarioProbe.h"
#include "support/TempDir.h"

namespace {

using zmtest::TempDir;

// The shipped level 1 puts its target fruit in the first column (x 60, y 420 down to 300);
// the cursor starts at (240, 400) and moves 6 design units a frame.
constexpr const char* kWinSliceLevel1 = R"(wait 3
key down
key down
key enter
wait 3
key hold left
frames 30
key release left
key hold up
frames 7
key release up
frames 2
key hold enter
frames 2
key hold down
frames 28
key release down
key release enter
wait 2
dump store
quit
)";

nlohmann::json storeOf(const zmtest::ProgramRun& r) {
    return nlohmann::json::parse(r.out, nullptr, false);
}

TEST(SliceKeysSession, TheKeyboardAloneWinsSliceLevel1AndItsRecordingWinsItAgain) {
    TempDir dir;
    const std::string rec = dir.file("keys.rec");
    zmtest::ProgramRun played =
        zmtest::runProgram(dir, {"--headless", "--data-dir", dir.file("a"), "--record", rec, "--script", "-"},
                           std::string(kWinSliceLevel1));
    ASSERT_EQ(played.code, 0) << played.err;
    const nlohmann::json store = storeOf(played);
    // Time1 is the last slice level's outcome: 2 won (1 lost).
    EXPECT_EQ(store.value("Time1", -1), 2) << played.out;
    EXPECT_EQ(store.value("SliceMode1_TopLevel", -1), 1) << played.out;
    const std::string recording = zmtest::readFile(rec);
    EXPECT_NE(recording.find(" navup 4 0 0"), std::string::npos) << "Enter let go is not in the recording";

    zmtest::ProgramRun replayed =
        zmtest::runProgram(dir, {"--headless", "--data-dir", dir.file("b"), "--replay", rec}, std::string());
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    zmtest::ProgramRun after = zmtest::runProgram(
        dir, {"--headless", "--data-dir", dir.file("b"), "--script", "-"}, std::string("dump store\n"));
    ASSERT_EQ(after.code, 0) << after.err;
    EXPECT_EQ(storeOf(after), store) << "the replay did not win the level again";
}

TEST(SliceKeysSession, WithoutTheHeldEnterTheSamePathCutsNothing) {
    // The arrows alone only move the cursor: the level is still on, every fruit standing.
    std::string script = kWinSliceLevel1;
    for (const char* line : {"key hold enter\n", "key release enter\n", "dump store\n"})
        script.erase(script.find(line), std::string(line).size());
    script.insert(script.find("quit\n"), "dump board\n");
    TempDir dir;
    zmtest::ProgramRun played =
        zmtest::runProgram(dir, {"--headless", "--data-dir", dir.file("a"), "--script", "-"}, script);
    ASSERT_EQ(played.code, 0) << played.err;
    const nlohmann::json board = nlohmann::json::parse(played.out, nullptr, false);
    ASSERT_EQ(board.value("board", ""), "slice") << played.out;
    EXPECT_EQ(board.value("m_bLevelOver", -1), 0);
    EXPECT_EQ(board.value("m_nMoves", -1), 6);
    EXPECT_EQ(board["m_mapFruit"].size(), 13u) << "a fruit was cut without the press";
}

}  // namespace
