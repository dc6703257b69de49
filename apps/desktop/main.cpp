#include <cstdio>
#include <string>
#include <vector>

#include "apps/desktop/DesktopOptions.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = zm::desktop::parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "zindlemark: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(zm::desktop::usageText().c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::printf("zindlemark %s\n", ZM_VERSION);
        return 0;
    }
    return 0;
}
