/*
 * Turns relative asset names into paths by trying an ordered list of root directories, and reads
 * files whole with a size cap. The constructor picks the roots; the name lookups then all go
 * through find(), which checks the name, walks the roots and, if asked, logs a miss. Two pieces of
 * state sit beside the roots: reported_ keeps a name from being logged twice, and audioFound_
 * remembers audio paths already resolved. Both depend on the roots, so setSearchRoots() empties
 * them.
 */
#include "engine/io/FileUtils.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {
namespace {

// stat follows symbolic links, so a link to a file counts, while a directory or a pipe of the
// right name does not.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string join(const std::string& root, const std::string& name) {
    if (root.empty()) return name;
    if (root.back() == '/') return root + name;
    return root + "/" + name;
}

// ".mp3" -> the other audio extensions to try, in order of preference.
std::vector<std::string> audioAlternatives(const std::string& name) {
    static const char* const kExts[] = {".ogg", ".mp3", ".wav"};
    auto dot = name.rfind('.');
    auto slash = name.rfind('/');
    // A dot before the last slash belongs to a directory: "music.v2/theme" has no extension and
    // gets no alternatives.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = name.substr(dot);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool isAudio = false;
    for (const char* e : kExts) isAudio = isAudio || ext == e;
    if (!isAudio) return {};
    std::vector<std::string> out;
    // The stem keeps its case and only the extension was lowered for the comparison: "Theme.MP3"
    // gives "Theme.ogg", then "Theme.wav".
    std::string stem = name.substr(0, dot);
    for (const char* e : kExts) {
        if (ext != e) out.push_back(stem + e);
    }
    return out;
}

// The prefix when dir is <prefix>/<subdir> (canonical; "" for the root), else nullopt.
std::optional<std::string> prefixBelow(const std::string& dir, const std::string& subdir) {
    // The leading slash makes the match cover whole path components: with subdir "bin",
    // "/opt/game/bin" gives "/opt/game", but "/opt/game/sbin" gives nullopt.
    std::string tail = "/" + subdir;
    if (dir.size() < tail.size() || dir.compare(dir.size() - tail.size(), tail.size(), tail) != 0) {
        return std::nullopt;
    }
    return dir.substr(0, dir.size() - tail.size());
}

// Links are resolved first, so a program started through a link yields the directory of the real
// file. Empty both when the path cannot be resolved and when the file sits directly in "/".
// realpath allocates the string, hence the free.
std::string canonicalDirectoryOf(const std::string& file) {
    char* real = ::realpath(file.c_str(), nullptr);
    if (!real) return {};
    std::string p = real;
    std::free(real);
    auto slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

// The file this code was loaded from: libzindlemark.so, or the program itself when the
// engine is linked in statically (tests, tools).
std::string fileHoldingThisCode() {
    Dl_info info{};
    // dladdr returns 0 on failure, unlike most C calls.
    if (::dladdr(reinterpret_cast<void*>(&canonicalDirectoryOf), &info) == 0 || !info.dli_fname) return {};
    return info.dli_fname;
}

}  // namespace

// Built on first use, so the environment variable and the install location are looked at once;
// later changes of root go through setSearchRoots() or addSearchRoot().
FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils() {
    std::string over;
    if (const char* env = std::getenv("ZINDLEMARK_ASSETS"); env && *env) {
        // A player who set it expects their art: say once that it cannot be used, rather
        // than quietly showing the generated pictures.
        struct stat st {};
        if (::stat(env, &st) != 0)
            logWarning("ZINDLEMARK_ASSETS: '%s' cannot be used (%s); the game's own assets are shown", env,
                       std::strerror(errno));
        else if (!S_ISDIR(st.st_mode))
            logWarning("ZINDLEMARK_ASSETS: '%s' is not a directory; the game's own assets are shown", env);
        else
            over = env;
    }
    std::string installed = installedAssetDirectory();
    if (!installed.empty()) {
        // An installed asset directory replaces both compiled-in directories. An empty `over` or
        // data directory adds no root.
        setSearchRoots(over, installed, "");
    } else {
        setSearchRoots(over, ZM_DEFAULT_ASSET_DIR, ZM_DEFAULT_DATA_DIR);
    }
}

void FileUtils::setSearchRoots(const std::string& overrideDir, const std::string& generatedDir,
                               const std::string& dataDir) {
    roots_.clear();
    override_ = overrideDir;
    // This order is the lookup priority: an override file hides one of the same name further down.
    for (const std::string* d : {&overrideDir, &generatedDir, &dataDir}) {
        if (!d->empty()) roots_.push_back(*d);
    }
    reported_.clear();
    audioFound_.clear();
}

// The new root is tried last. reported_ is kept, so a name already logged as missing is not logged
// again if it is still not found.
void FileUtils::addSearchRoot(const std::string& dir) {
    if (!dir.empty()) roots_.push_back(dir);
    audioFound_.clear();
}

bool FileUtils::isSafeAssetName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\0') != std::string::npos) return false;
    // Compares whole components, so "a/../b" is refused while "a..b" and "..." pass. A trailing
    // slash leaves one empty component, which passes too.
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

bool FileUtils::checkName(const std::string& name) {
    if (isSafeAssetName(name)) return true;
    // insert().second is true only the first time a name is added, so a name asked for every frame
    // logs one line. The refusal is logged even for isFileExist(), which keeps quiet about plain
    // misses.
    if (reported_.insert(name).second) {
        if (name.empty()) {
            logError("asset name refused: the name is empty");
        } else {
            logError(
                "asset name refused: '%s' (an asset name must be relative and must not "
                "contain '..')",
                name.c_str());
        }
    }
    return false;
}

std::string FileUtils::describeMissing(const std::string& name) const {
    if (!isSafeAssetName(name)) {
        return "asset name refused: '" + name +
               "' (an asset name must be relative and must not contain '..')";
    }
    std::string where;
    for (const auto& r : roots_) {
        if (!where.empty()) where += ", ";
        where += r;
    }
    return "asset not found: '" + name + "' (looked in " + (where.empty() ? "no directory" : where) + ")";
}

void FileUtils::reportMissing(const std::string& name) {
    if (!reported_.insert(name).second) return;
    logError("%s", describeMissing(name).c_str());
}

std::string FileUtils::find(const std::string& name, bool audioFallback, bool report) {
    if (!checkName(name)) return {};
    std::vector<std::string> alternatives;
    if (audioFallback) alternatives = audioAlternatives(name);
    // Roots are the outer loop, so an alternative format in an earlier root beats the exact name
    // in a later one: asked for "a.mp3", an "a.ogg" in the first root wins over "a.mp3" in the
    // second.
    for (const auto& root : roots_) {
        std::string p = join(root, name);
        if (isRegularFile(p)) return p;
        for (const auto& alt : alternatives) {
            std::string q = join(root, alt);
            if (isRegularFile(q)) return q;
        }
    }
    if (report) reportMissing(name);
    return {};
}

std::string FileUtils::fullPathForFilename(const std::string& name) {
    return find(name, false, true);
}

std::string FileUtils::fullPathForAudioFile(const std::string& name) {
    if (auto it = audioFound_.find(name); it != audioFound_.end()) return it->second;
    std::string path = find(name, true, true);
    // Only hits are remembered. A miss searches the roots again next time, while a remembered path
    // is returned without another look at the disk.
    if (!path.empty()) audioFound_.emplace(name, path);
    return path;
}

bool FileUtils::isFileExist(const std::string& name) {
    return !find(name, false, false).empty();
}

std::optional<std::string> FileUtils::readWholeFile(const std::string& path, std::string* error,
                                                    size_t maxBytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (error) *error = std::strerror(errno);
        return std::nullopt;
    }
    // Closes the file itself, so a caller must return its result at once and not touch f again.
    auto tooLarge = [&](const std::string& size) {
        std::fclose(f);
        if (error)
            *error = "the file is " + size + " bytes, more than the " + std::to_string(maxBytes) + " allowed";
        return std::nullopt;
    };
    struct stat st {};
    // On Linux fopen can open a directory for reading and only the read fails, so directories are
    // turned away here.
    if (::fstat(::fileno(f), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            std::fclose(f);
            if (error) *error = std::strerror(EISDIR);
            return std::nullopt;
        }
        // Refuses an oversized regular file before reading any of it; a file of exactly maxBytes
        // is accepted.
        if (S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > maxBytes)
            return tooLarge(std::to_string(st.st_size));
    }
    std::string out;
    char buf[65536];
    size_t n;
    // A pipe or a file that grows has no size to check beforehand: stop at the cap.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        if (out.size() + n > maxBytes) return tooLarge("over " + std::to_string(maxBytes));
        out.append(buf, n);
    }
    // fread returns 0 at the end and on an error alike; ferror tells them apart. errno is saved
    // before fclose can overwrite it.
    bool failed = std::ferror(f) != 0;
    int err = errno;
    std::fclose(f);
    if (failed) {
        if (error) *error = std::strerror(err);
        return std::nullopt;
    }
    return out;
}

bool FileUtils::openInputFile(const std::string& path, std::ifstream& in, std::string& why) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        why = std::string("cannot open (") + std::strerror(EISDIR) + ")";
        return false;
    }
    // The stream need not set errno when it fails, so a stale value is cleared first and ENOENT
    // stands in when none was set.
    errno = 0;
    in.open(path, std::ios::binary);
    if (!in) {
        why = std::string("cannot open (") + std::strerror(errno ? errno : ENOENT) + ")";
        return false;
    }
    return true;
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    std::string err;
    auto text = readWholeFile(path, &err);
    // A missing file was already logged by the lookup; this covers one that was found but could
    // not be read. An empty file is a success and gives an empty string, not nullopt.
    if (!text) logError("cannot read asset '%s' (%s): %s", name.c_str(), path.c_str(), err.c_str());
    return text;
}

std::optional<std::vector<unsigned char>> FileUtils::getDataFromFile(const std::string& name) {
    auto text = getStringFromFile(name);
    if (!text) return std::nullopt;
    return std::vector<unsigned char>(text->begin(), text->end());
}

std::string FileUtils::installedAssetDirectory() {
    const std::pair<std::string, const char*> places[] = {
        {canonicalDirectoryOf("/proc/self/exe"), ZM_INSTALL_PROGRAM_DIR},
        {canonicalDirectoryOf(fileHoldingThisCode()), ZM_INSTALL_LIBRARY_DIR},
    };
    // The program's location is tried before the library's. An unresolved location is an empty
    // string, which matches no subdirectory. The asset directory must also exist, since a program
    // may sit in a directory of the right name without being installed.
    for (const auto& [dir, subdir] : places) {
        auto prefix = prefixBelow(dir, subdir);
        if (!prefix) continue;
        std::string assets = *prefix + "/" + ZM_INSTALL_ASSET_DIR;
        struct stat st {};
        if (::stat(assets.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return assets;
    }
    return {};
}

std::string FileUtils::executableDirectory() {
    char buf[4096];
    // readlink writes no terminating zero, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string p(buf, static_cast<size_t>(n));
    auto slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

}  // namespace engine
