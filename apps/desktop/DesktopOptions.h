// Command-line options of the zindlemark program, parsed without side effects so that
// a bad flag becomes one clear line and exit code 2.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zm::desktop {

struct DesktopOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    long frames = -1;  // -1: run until quit (headless without a script: 1 frame)
    bool offlineHostGenerous = true;  // --offline-host=generous|stingy
};

struct ParseResult {
    DesktopOptions options;
    std::string error;  // empty on success
};

ParseResult parseOptions(const std::vector<std::string>& args);
std::string usageText();

}  // namespace zm::desktop
