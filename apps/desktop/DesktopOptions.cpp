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
    return r;
}

std::string usageText() {
    return "Usage: zindlemark [options]\n"
           "  --help              show this text\n"
           "  --version           print the version\n"
           "  --headless          run without a window, 1/60 s per frame, as fast as possible\n"
           "  --frames N          run N frames and exit\n"
           "  --offline-host=generous|stingy  offline videos and gifts: always (default) or never\n";
}

}  // namespace zm::desktop
