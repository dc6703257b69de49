// zindlemark: the desktop game and its headless mode.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "apps/desktop/DesktopOptions.h"
#include "apps/desktop/WindowedSession.h"
#include "engine/base/NumberText.h"
#include "engine/io/DataDir.h"
#include "engine/platform/LaunchTrace.h"
#include "engine/platform/ScriptSession.h"
#include "game/app/AppDelegate.h"
#include "game/app/GameScriptCommands.h"
#include "game/shell/GameVersion.h"
#include "game/shell/PlayerSettings.h"

namespace {

// Copies the options one by one, so a new option that headless runs should obey needs its own line
// here. The offline host's mode goes to the game's extensions instead.
int runHeadless(const zm::desktop::DesktopOptions& options) {
    engine::ScriptSessionOptions s;
    // The flag's text as given, perhaps empty; the settings path below uses the resolved
    // directory.
    s.dataDir = options.dataDir;
    s.storeInit = options.storeInit;
    s.scriptPath = options.script;
    s.frames = options.frames;
    s.screenshot = options.screenshot;
    s.replay = options.replay;
    s.replayAnyFiles = options.replayAnyFiles;
    s.record = options.record;
    // A fresh process already starts unseeded; leave the generator alone.
    s.freshRandom = false;
    zm::AppDelegate app;
    // The same program without a window keeps the same settings (the switches' part).
    app.setSettingsFile(engine::resolveDataDir(options.dataDir) + "/" + PlayerSettings::kFileName);
    zm::app::GameScriptExtensions game(options.offlineHost);
    return engine::runScriptSession(app, s, &game, std::cin, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    engine::markLaunchPhase("main");
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = zm::desktop::parseOptions(args);
    // Tested before the options are used, because a failed parse leaves them partly filled.
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "zindlemark: %s\n", engine::oneLine(parsed.error).c_str());
        return 2;
    }
    const auto& options = parsed.options;
    // With both --help and --version only the help is printed; either one ends the run before an
    // AppDelegate exists.
    if (options.help) {
        std::fputs(zm::desktop::usageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s\n", zm::versionLine().c_str());
        return 0;
    }
    if (options.headless) return runHeadless(options);
    zm::AppDelegate app;
    // The build decides which definition this calls: the one in WindowModule.cpp loads the window
    // module, the one in NoWindowSession.cpp prints an error and returns 2.
    return zm::desktop::runWindowedSession(app, options);
}
