// The benchmarks replay recorded sessions and name the game they play ("level 1 won,
// level 2 lost, ..."). A session that stops playing what it says (the game's rules or
// balance changed under it) would measure another game: each session's description file
// lists the level outcomes the game logs and the screen the session ends on (3 s after
// its last event), and the replay, in this process as the benchmarks run it, must give
// exactly those.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ScenarioProbe.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/ScriptSession.h"
#include "engine/scene/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/app/GameScriptCommands.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> describedPlay(const fs::path& description) {
    std::vector<std::string> lines;
    std::istringstream in(zmtest::readFile(description.string()));
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    return lines;
}

// Notes the screen the run ends on: the running scene's first child.
class LastScreen : public zm::app::GameScriptExtensions {
public:
    std::string screen = "nothing";
    void afterRun() override {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (scene && !scene->getChildren().empty()) screen = scene->getChildren().front()->typeName();
        GameScriptExtensions::afterRun();
    }
};

TEST(BenchSessions, EachPlaysWhatItsDescriptionSays) {
    const fs::path dir = fs::path(ZM_SOURCE_DIR) / "bench/sessions";
    int sessions = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".rec") continue;
        ++sessions;
        const fs::path description = fs::path(entry.path()).replace_extension(".plays");
        SCOPED_TRACE(entry.path().filename().string());
        ASSERT_TRUE(fs::exists(description)) << "a bench session needs a description: " << description;

        std::vector<std::string> played;
        const std::regex outcome(R"(^(level \d+ (won|lost))\b)");
        engine::setLogSink([&](engine::LogLevel, const std::string& line) {
            std::smatch m;
            if (std::regex_search(line, m, outcome)) played.push_back(m[1].str());
        });
        zmtest::TempDir data("bench-session");
        zm::AppDelegate app;
        LastScreen game;
        engine::ScriptSessionOptions o;
        o.dataDir = data.file("data");
        o.replay = entry.path().string();
        // The screen it ends on is the one 3 s after its last event (a transition is over).
        std::istringstream rec(zmtest::readFile(entry.path().string()));
        long lastFrame = 0;
        for (std::string line; std::getline(rec, line);) {
            long frame = 0;
            if (line[0] != '#' && std::istringstream(line) >> frame) lastFrame = frame;
        }
        o.scriptText = "frames " + std::to_string(lastFrame + 180) + "\n";
        engine::ScriptSessionResult r = engine::runScriptSessionCaptured(app, o, &game);
        engine::setLogSink(nullptr);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        played.push_back("ends on " + game.screen);
        EXPECT_EQ(played, describedPlay(description));
    }
    EXPECT_GT(sessions, 0);
}

}  // namespace
