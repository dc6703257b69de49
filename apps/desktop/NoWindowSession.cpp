// Where the program runs without a window system (its WebAssembly build under Node),
// only headless runs are possible; asking for the window is a clear error, not a crash.
#include <cstdio>

#include "apps/desktop/WindowedSession.h"

namespace zm::desktop {

int runWindowedSession(engine::Application&, const DesktopOptions&) {
    std::fprintf(stderr, "zindlemark: this build has no window; use --headless\n");
    return 2;
}

}  // namespace zm::desktop
