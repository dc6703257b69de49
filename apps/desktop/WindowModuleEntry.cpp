// The window module's entry point: the program finds it by name and calls it for a window.
#include <type_traits>

#include "apps/desktop/WindowModule.h"
#include "apps/desktop/WindowedSession.h"

extern "C" int zindlemark_window_session(engine::Application& app,
                                         const zm::desktop::DesktopOptions& options) {
    return zm::desktop::runWindowedSession(app, options);
}

static_assert(std::is_same_v<decltype(&zindlemark_window_session), zm::desktop::WindowSessionEntry>);
