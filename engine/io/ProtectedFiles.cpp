/*
 * Keeps protected paths in the order they were added and tests a candidate output against each in
 * turn, the first match supplying the message. Nothing is resolved when a path is added, so every
 * check sees the file system as it stands at that moment.
 */
#include "engine/io/ProtectedFiles.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

namespace engine {
namespace {

// The directory part resolved (symbolic links, "." and ".."), plus the last name as given.
std::string resolvedName(const std::string& path) {
    std::string dir = ".", name = path;
    if (auto slash = path.rfind('/'); slash != std::string::npos) {
        dir = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
    char buf[PATH_MAX];
    // A directory that cannot be resolved leaves the path as given, so such names match only when
    // spelled alike.
    if (!::realpath(dir.c_str(), buf)) return path;
    std::string out = buf;
    // Only the root already ends in a slash: "/tmp" needs one before the name, "/" does not.
    if (out.back() != '/') out += '/';
    return out + name;
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    bool hasA = ::stat(a.c_str(), &sa) == 0, hasB = ::stat(b.c_str(), &sb) == 0;
    if (hasA && hasB) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // Names are compared only when neither path can be stat'ed.
    if (hasA != hasB) return false;
    return resolvedName(a) == resolvedName(b);
}

}  // namespace

void ProtectedFiles::add(const std::string& path, const std::string& what) {
    if (!path.empty() && path != "-") m_entries.push_back({path, what});
}

void ProtectedFiles::addStore(const std::string& databasePath) {
    add(databasePath, "the store's database");
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        add(databasePath + suffix, std::string("the store's ") + (suffix + 1) + " file");
}

std::string ProtectedFiles::conflict(const std::string& path) const {
    if (path.empty()) return {};
    for (const Entry& e : m_entries)
        if (sameFile(path, e.path)) return "'" + path + "' is " + e.what + " of this run";
    return {};
}

}  // namespace engine
