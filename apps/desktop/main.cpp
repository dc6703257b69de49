// zindlemark: the desktop game and its headless mode.
#include <cstdio>
#include <string>
#include <vector>

#include "apps/desktop/DesktopOptions.h"
#include "engine/director/Director.h"
#include "engine/platform/DesktopLoop.h"
#include "engine/platform/HeadlessLoop.h"
#include "engine/render/Screenshot.h"
#include "game/shell/AppDelegate.h"

namespace {

int runHeadless(const zm::desktop::DesktopOptions& options) {
    zm::AppDelegate app;
    engine::HeadlessLoop loop(app);
    if (!loop.launch()) {
        std::fprintf(stderr, "zindlemark: the game refused to start\n");
        return 1;
    }
    loop.frames(options.frames < 0 ? 1 : static_cast<uint64_t>(options.frames));
    int code = 0;
    if (!options.screenshot.empty()) {
        std::string error;
        if (!engine::saveScreenshot(options.screenshot, error)) {
            std::fprintf(stderr, "zindlemark: screenshot %s: %s\n", options.screenshot.c_str(), error.c_str());
            code = 1;
        }
    }
    engine::Director::reset();
    return code;
}

int runWindowed(const zm::desktop::DesktopOptions& options) {
    engine::DesktopConfig config;
    config.scale = static_cast<float>(options.scale);
    config.fullscreen = options.fullscreen;
    config.maxSteps = options.frames;
    zm::AppDelegate app;
    engine::DesktopLoop loop(app, config);
    std::string error;
    if (!loop.open(error)) {
        std::fprintf(stderr, "zindlemark: %s (try --headless)\n", error.c_str());
        return 1;
    }
    int code = loop.run();
    engine::Director::reset();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = zm::desktop::parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "zindlemark: %s\n", parsed.error.c_str());
        return 2;
    }
    const auto& options = parsed.options;
    if (options.help) {
        std::fputs(zm::desktop::usageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("zindlemark %s\n", ZM_VERSION);
        return 0;
    }
    return options.headless ? runHeadless(options) : runWindowed(options);
}
