// The windowed game as `zindlemark` without --headless runs it: the store in the data
// directory (seeded by --store-init), SDL_mixer sound (or the recording backend when no
// device opens), the friendly offline host, the window's loop, and --record / --replay.
#pragma once

#include "apps/desktop/DesktopOptions.h"

namespace engine {
class Application;
}

namespace zm::desktop {

// Returns the process exit code (0, 1 the window or the game failed, 2 bad input file).
int runWindowedSession(engine::Application& app, const DesktopOptions& options);

}  // namespace zm::desktop
