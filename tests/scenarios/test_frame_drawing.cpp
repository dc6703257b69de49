// Headless runs draw no frame unless something looks at it (a screenshot walks the scene
// itself). Drawing must change nothing the game does: each recorded session, replayed in
// this process once drawing every frame into the null renderer and once drawing nothing,
// gives byte-identical dumps at every checkpoint of its check script. And a session run in
// this process is the program's own game: its dumps are the goldens the program gave (the
// random generator starts where a fresh program's does, whatever this process drew before).
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "ScenarioProbe.h"
#include "engine/platform/ScriptSession.h"
#include "game/app/AppDelegate.h"
#include "game/app/GameScriptCommands.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class FrameDrawing : public ::testing::TestWithParam<const char*> {};

TEST_P(FrameDrawing, ChangesNoDumpOfARecordedSession) {
    const fs::path session = fs::path(ZM_SOURCE_DIR) / "tests/scenarios/sessions" / GetParam();
    // The check script's dumps go to standard output here, each after the one before.
    std::string script = std::regex_replace(zmtest::readFile((session / "check.txt").string()),
                                            std::regex(R"(^(dump \w+) \S+)", std::regex::multiline), "$1");
    ASSERT_NE(script.find("dump"), std::string::npos);
    zmtest::TempDir dir("drawing");
    std::string out[2];
    for (int drawing = 0; drawing < 2; ++drawing) {
        zm::AppDelegate app;
        zm::app::GameScriptExtensions game;
        engine::ScriptSessionOptions o;
        o.dataDir = dir.file(drawing ? "drawn" : "undrawn");
        if (fs::exists(session / "store-init.json")) o.storeInit = (session / "store-init.json").string();
        o.replay = (session / "input.rec").string();
        o.scriptText = script;
        o.drawEveryFrame = drawing == 1;
        engine::ScriptSessionResult r = engine::runScriptSessionCaptured(app, o, &game);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        out[drawing] = r.out;
    }
    EXPECT_GT(out[0].size(), 1000u);
    EXPECT_TRUE(out[0] == out[1]) << "the dumps differ when every frame is drawn";
    // The goldens of the check script's dumps, in its order.
    std::string golden;
    const std::string check = zmtest::readFile((session / "check.txt").string());
    const std::regex dumpLine(R"(^dump \w+ (\S+))", std::regex::multiline);
    for (auto it = std::sregex_iterator(check.begin(), check.end(), dumpLine); it != std::sregex_iterator();
         ++it)
        golden += zmtest::readFile((session / "golden" / (*it)[1].str()).string());
    EXPECT_TRUE(out[0] == golden) << "the session in this process is not the program's game";
}

INSTANTIATE_TEST_SUITE_P(Sessions, FrameDrawing, ::testing::Values("won-level-1", "lost-level-10"));

}  // namespace
