#include "apps/desktop/DesktopOptions.h"

#include <cstring>

#include "engine/base/NumberText.h"
#include "engine/platform/RunLimits.h"

namespace zm::desktop {
namespace {

// Numbers on the command line are read as strictly as in scripts: plain decimals, the
// whole word (" 5", "0x10" and "inf" are refused, where strtol and strtod took them).
bool parseLong(const std::string& s, long min, long max, long& out) {
    long long v = 0;
    if (engine::parseDecimalInteger(s, min, max, v) != engine::NumberStatus::Ok) return false;
    out = static_cast<long>(v);
    return true;
}

bool parseDouble(const std::string& s, double min, double max, double& out) {
    double v = 0;
    if (engine::parseDecimalReal(s, max, v) != engine::NumberStatus::Ok || v < min) return false;
    out = v;
    return true;
}

}  // namespace

ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    DesktopOptions& o = r.options;
    bool framesGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* flag) -> std::optional<std::string> {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                r.error = std::string(flag) + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        // Flags that take a file or directory name.
        struct PathFlag {
            const char* name;
            std::string* target;
        };
        const PathFlag pathFlags[] = {{"--data-dir", &o.dataDir}, {"--store-init", &o.storeInit},
                                      {"--script", &o.script},    {"--screenshot", &o.screenshot},
                                      {"--replay", &o.replay},    {"--record", &o.record}};
        const PathFlag* pathFlag = nullptr;
        for (const auto& f : pathFlags)
            if (a == f.name) pathFlag = &f;

        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            auto v = value("--frames");
            if (!v) return r;
            if (!parseLong(*v, 0, engine::kMaxRunFrames, o.frames)) {
                r.error = "--frames needs a whole number of frames from 0 to " +
                          std::to_string(engine::kMaxRunFrames) + ", got '" + engine::excerptForMessage(*v) + "'";
                return r;
            }
            framesGiven = true;
        } else if (a == "--windowed") {
            o.fullscreen = false;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--scale") {
            auto v = value("--scale");
            if (!v) return r;
            if (!parseDouble(*v, 0.1, 8.0, o.scale)) {
                r.error = "--scale needs a factor from 0.1 to 8 (1 = 480 x 800 pixels), got '" +
                          engine::excerptForMessage(*v) + "'";
                return r;
            }
        } else if (a.rfind("--offline-host=", 0) == 0) {
            std::string v = a.substr(std::strlen("--offline-host="));
            if (v != "generous" && v != "stingy") {
                r.error = "--offline-host needs generous or stingy, got '" + engine::excerptForMessage(v) + "'";
                return r;
            }
            o.offlineHostGenerous = v == "generous";
        } else if (pathFlag) {
            auto v = value(pathFlag->name);
            if (!v) return r;
            *pathFlag->target = *v;
        } else {
            r.error = "unknown option '" + engine::excerptForMessage(a) + "' (see --help)";
            return r;
        }
    }
    if (o.help || o.version) return r;
    if (!o.headless) {
        if (!o.script.empty()) {
            r.error = "--script works with --headless only";
            return r;
        }
        if (!o.screenshot.empty()) {
            r.error = "--screenshot works with --headless only (press F12 in the window)";
            return r;
        }
    }
    if (framesGiven && !o.script.empty()) {
        r.error = "--frames and --script do not go together (use 'frames N' in the script)";
        return r;
    }
    if (!o.replay.empty() && o.replay == o.record) {
        r.error = "--replay and --record name the same file";
        return r;
    }
    return r;
}

std::string usageText() {
    return "Usage: zindlemark [options]\n"
           "  --help              show this text\n"
           "  --version           print the version\n"
           "  --headless          run without a window, 1/60 s per frame, as fast as possible\n"
           "  --frames N          run N frames and exit (without --script)\n"
           "  --data-dir DIR      keep the store in DIR (else $ZINDLEMARK_DATA_DIR,\n"
           "                      $XDG_DATA_HOME/zindlemark, ~/.local/share/zindlemark)\n"
           "  --store-init FILE   write the integer keys of a JSON object into the store\n"
           "                      before the game starts\n"
           "  --script FILE|-     headless: run the automation script (- reads stdin)\n"
           "  --screenshot FILE   headless: write the last frame as a PNG\n"
           "  --record FILE       write every input event with its frame number\n"
           "  --replay FILE       feed a recorded input file back at its frames\n"
           "  --offline-host=generous|stingy  offline videos and gifts: always (default) or never\n"
           "  --windowed          open a window (the default)\n"
           "  --fullscreen        start in full screen (F11 toggles it)\n"
           "  --scale F           window of F x 480 x 800 pixels (default: 90% of the screen height)\n"
           "In the window: the mouse is the finger, Esc or Backspace is the back key,\n"
           "F11 toggles full screen, F12 saves a screenshot into the data directory.\n"
           "Exit codes: 0 done, 1 the game or the engine failed, 2 bad flag, script or file.\n"
           "See docs/automation.md for the script commands and the dumps.\n";
}

}  // namespace zm::desktop
