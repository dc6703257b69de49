/*
 * Picks the directory for the player's files from a chain of fallbacks and, as a separate step,
 * creates it. An environment variable set to an empty string counts as unset, because env()
 * returns the same for both.
 */
#include "engine/io/DataDir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string homeDir() {
    std::string home = env("HOME");
    if (!home.empty()) return home;
    // The user database is asked only when HOME gives nothing; the last resort is the current
    // directory.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

}  // namespace

std::string resolveDataDir(const std::string& overrideDir) {
    if (!overrideDir.empty()) return overrideDir;
    std::string dir = env("ZINDLEMARK_DATA_DIR");
    if (!dir.empty()) return dir;
    // The XDG rules say a relative $XDG_DATA_HOME is invalid and must be ignored.
    std::string xdg = env("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.front() == '/') return xdg + "/zindlemark";
    return homeDir() + "/.local/share/zindlemark";
}

bool ensureDirectory(const std::string& path, unsigned mode, std::string* error) {
    if (path.empty()) {
        if (error) *error = "empty directory name";
        return false;
    }
    // Walk the components so that missing parents are made too (mkdir -p).
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 skips a leading slash, so "/a/b" is handled as "/a" and then
        // "/a/b".
        pos = path.find('/', pos + 1);
        std::string part = path.substr(0, pos);
        if (part.empty() || part == "/") continue;
        struct stat st {};
        if (::stat(part.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                if (error) *error = part + " exists and is not a directory";
                return false;
            }
            continue;
        }
        // EEXIST is no failure, since another process may create the directory between the stat
        // and this call.
        if (::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
            if (error) *error = "cannot create " + part + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

}  // namespace engine
