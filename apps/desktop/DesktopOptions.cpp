#include "apps/desktop/DesktopOptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zm::desktop {
namespace {

bool parseLong(const std::string& s, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

}  // namespace

ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* flag) -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                r.error = std::string(flag) + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            r.options.help = true;
        } else if (a == "--version") {
            r.options.version = true;
        } else if (a == "--headless") {
            r.options.headless = true;
        } else if (a == "--frames") {
            auto v = value("--frames");
            if (!v) return r;
            if (!parseLong(*v, r.options.frames) || r.options.frames < 0) {
                r.error = "--frames needs a whole number of frames >= 0, got '" + *v + "'";
                return r;
            }
        } else if (a == "--windowed") {
            r.options.fullscreen = false;
        } else if (a == "--fullscreen") {
            r.options.fullscreen = true;
        } else if (a == "--scale") {
            auto v = value("--scale");
            if (!v) return r;
            if (!parseDouble(*v, r.options.scale) || !(r.options.scale >= 0.1 && r.options.scale <= 8.0)) {
                r.error = "--scale needs a factor from 0.1 to 8 (1 = 480 x 800 pixels), got '" + *v + "'";
                return r;
            }
        } else if (a == "--screenshot") {
            auto v = value("--screenshot");
            if (!v) return r;
            r.options.screenshot = *v;
        } else if (a.rfind("--offline-host=", 0) == 0) {
            std::string v = a.substr(std::strlen("--offline-host="));
            if (v != "generous" && v != "stingy") {
                r.error = "--offline-host needs generous or stingy, got '" + v + "'";
                return r;
            }
            r.options.offlineHostGenerous = v == "generous";
        } else {
            r.error = "unknown option '" + a + "' (see --help)";
            return r;
        }
    }
    if (!r.options.screenshot.empty() && !r.options.headless && !r.options.help && !r.options.version)
        r.error = "--screenshot works with --headless only (press F12 in the window)";
    return r;
}

std::string usageText() {
    return "Usage: zindlemark [options]\n"
           "  --help              show this text\n"
           "  --version           print the version\n"
           "  --headless          run without a window, 1/60 s per frame, as fast as possible\n"
           "  --frames N          run N frames and exit\n"
           "  --offline-host=generous|stingy  offline videos and gifts: always (default) or never\n"
           "  --windowed          open a window (the default)\n"
           "  --fullscreen        start in full screen (F11 toggles it)\n"
           "  --scale F           window of F x 480 x 800 pixels (default: 90% of the screen height)\n"
           "  --screenshot FILE   headless: write the last frame as a PNG\n"
           "In the window: the mouse is the finger, Esc or Backspace is the back key,\n"
           "F11 toggles full screen, F12 saves a screenshot into the data directory.\n";
}

}  // namespace zm::desktop
