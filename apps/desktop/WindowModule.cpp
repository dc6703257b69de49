// The program's side of the window module: runWindowedSession opens zindlemark-window.so
// (beside the program in the build tree, or in its installed folder found from the
// program's own place, so a moved prefix still works) and runs the module's session.
// Without the module, or without the SDL it needs, one line says what is missing.
#include "apps/desktop/WindowModule.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "apps/desktop/WindowedSession.h"
#include "engine/base/NumberText.h"

namespace zm::desktop {
namespace {

std::string programDirectory() {
    char* real = ::realpath("/proc/self/exe", nullptr);
    if (!real) return {};
    std::string path(real);
    std::free(real);
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The session of the module, or nullptr with why in *why.
WindowSessionEntry openWindowModule(std::string* why) {
    const std::string dir = programDirectory();
    if (dir.empty()) {
        *why = "cannot open the window: the program's own folder is unknown (/proc/self/exe)";
        return nullptr;
    }
    // The build tree keeps the module beside the program; an install keeps it in its
    // library folder, as far from the program as the install rules put it.
    const std::vector<std::string> places{dir + "/" + kWindowModuleFile,
                                          dir + "/" ZM_WINDOW_MODULE_FROM_PROGRAM "/" + kWindowModuleFile};
    for (const std::string& path : places) {
        if (!isFile(path)) continue;
        // Every symbol now: a module from another build fails here, not in the middle of a run.
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* error = ::dlerror();
            *why = "cannot open the window: " + std::string(error ? error : path.c_str());
            return nullptr;
        }
        // The module stays loaded for the rest of the process (SDL's threads live in it).
        auto entry = reinterpret_cast<WindowSessionEntry>(::dlsym(module, kWindowModuleEntry));
        if (!entry) {
            *why = "cannot open the window: " + path + " has no " + kWindowModuleEntry;
            return nullptr;
        }
        return entry;
    }
    *why = "cannot open the window: its module " + std::string(kWindowModuleFile) + " is not in " + dir +
           " nor in " + dir + "/" ZM_WINDOW_MODULE_FROM_PROGRAM " (use --headless)";
    return nullptr;
}

}  // namespace

// Hidden: the program exports its symbols to the module, and the module's own
// runWindowedSession (the real session) must not resolve to this one.
__attribute__((visibility("hidden"))) int runWindowedSession(engine::Application& app,
                                                             const DesktopOptions& options) {
    std::string why;
    WindowSessionEntry entry = openWindowModule(&why);
    if (!entry) {
        std::fprintf(stderr, "zindlemark: %s\n", engine::oneLine(why).c_str());
        return 1;
    }
    return entry(app, options);
}

}  // namespace zm::desktop
