// zindlemark: the desktop game and its headless mode.
#include <cstdio>
#include <string>
#include <vector>

#include "apps/desktop/DesktopOptions.h"
#include "engine/director/Director.h"
#include "engine/platform/HeadlessLoop.h"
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
    engine::Director::reset();
    return 0;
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
    // The window arrives with the desktop front end; until then every run is headless.
    return runHeadless(options);
}
