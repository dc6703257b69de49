// The window module: the windowed session (WindowedSession.cpp) and the engine's window
// code, built as a shared module of its own (zindlemark-window.so) that the program opens
// only when a window is wanted. A headless run, --help or a bad flag never loads SDL or
// X11. The module takes the engine and the game from the program that opens it (the
// program exports its symbols), so there is one director, one store, one set of caches.
#pragma once

#include "apps/desktop/DesktopOptions.h"

namespace engine {
class Application;
}

namespace zm::desktop {

// The module's file name; where it is looked for is in WindowModule.cpp.
inline constexpr const char* kWindowModuleFile = "zindlemark-window.so";
// Its one entry point (extern "C", no C++ name to look up), which runs the session.
inline constexpr const char* kWindowModuleEntry = "zindlemark_window_session";
using WindowSessionEntry = int (*)(engine::Application& app, const DesktopOptions& options);

}  // namespace zm::desktop
