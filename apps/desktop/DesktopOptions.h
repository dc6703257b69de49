// Command-line options of the zindlemark program, parsed without side effects so that
// a bad flag becomes one clear line and exit code 2. Every flag with a value takes it as
// `--flag VALUE` or `--flag=VALUE`; one table in DesktopOptions.cpp lists them all and
// makes --help.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zm::desktop {

struct DesktopOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    long frames = -1;               // -1: run until quit (headless without a script: 1 frame)
    bool framesGiven = false;       // --frames was on the command line
    std::string dataDir;            // --data-dir: where the store lives
    std::string storeInit;          // --store-init: JSON of integer keys written before launch
    std::string script;             // --script FILE, "-" for standard input (headless only)
    std::string screenshot;         // --screenshot FILE: PNG of the last frame (headless only)
    std::string replay;             // --replay FILE: recorded input fed back
    bool replayAnyFiles = false;    // --replay-any-files: even on other level files or assets
    std::string record;             // --record FILE: every input event written with its frame
    std::string offlineHost;        // --offline-host generous|stingy; "" when not given
    bool fullscreen = false;        // --fullscreen / --windowed (the last one given wins)
    bool windowModeGiven = false;   // one of them was given (it wins over the saved setting)
    double scale = 0.0;             // --scale F: window = F x 480 x 800; 0: 90% of the display height
    std::string renderer = "auto";  // --renderer auto|gl|software: how the window is drawn
};

// The desktop host's mode: generous unless --offline-host stingy.
inline bool offlineHostGenerous(const DesktopOptions& o) {
    return o.offlineHost != "stingy";
}

struct ParseResult {
    DesktopOptions options;
    std::string error;  // empty on success
};

ParseResult parseOptions(const std::vector<std::string>& args);
std::string usageText();

}  // namespace zm::desktop
