// FileUtils: where the engine finds an asset by name. A name is looked up, in order, in
// the player's override directory ($ZINDLEMARK_ASSETS), the generated asset directory and
// the game's data directory; the first root holding a regular file of that name wins.
// An installed game keeps its generated assets and level files in one directory,
// <prefix>/share/zindlemark, found from where the program or the library was installed,
// so that it runs from any folder and after the prefix is moved; a build tree uses the
// directories the build wrote.
// Names are relative and stay inside their root: an absolute name or one with a ".."
// component is refused with one log line.
#pragma once

#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& getInstance();

    FileUtils();

    // Replaces the search roots. An empty directory is skipped. Extra roots added with
    // addSearchRoot are dropped.
    void setSearchRoots(const std::string& overrideDir, const std::string& generatedDir,
                        const std::string& dataDir);
    // Appends a root searched after the three above (e.g. "<exe dir>/../assets").
    void addSearchRoot(const std::string& dir);
    const std::vector<std::string>& searchRoots() const { return roots_; }
    // The player's override directory in use ("" when there is none).
    const std::string& overrideRoot() const { return override_; }

    // Full path of the first file of that name in the search roots; empty when it is not
    // found or the name is refused. A missing name logs one line, the first time only.
    std::string fullPathForFilename(const std::string& name);
    // Like fullPathForFilename, and a ".mp3", ".ogg" or ".wav" name that is not found is
    // looked up with the other two audio extensions in each root before the next root, so
    // a player's override in any audio format wins over the generated sound. A sound found
    // is not looked for again (an effect plays hundreds of times a level) until the roots
    // change; a missing one is.
    std::string fullPathForAudioFile(const std::string& name);
    // Quiet lookup: true when fullPathForFilename would find the name (no log line for a
    // missing file; a refused name still logs).
    bool isFileExist(const std::string& name);

    // Full path without any log line ("" when missing or refused), and the line that a
    // miss would have logged, for callers that report the failure in their own words.
    std::string findQuietly(const std::string& name) { return find(name, false, false); }
    std::string describeMissing(const std::string& name) const;

    // Whole contents of the named asset; nullopt (one log line) when missing or unreadable.
    std::optional<std::string> getStringFromFile(const std::string& name);
    std::optional<std::vector<unsigned char>> getDataFromFile(const std::string& name);

    // Reads a file by its full path (no lookup, no name check); nullopt when unreadable or
    // larger than maxBytes (refused before reading, so a huge or endless file costs nothing).
    static constexpr size_t kMaxFileBytes = 64u << 20;
    static std::optional<std::string> readWholeFile(const std::string& path, std::string* error = nullptr,
                                                    size_t maxBytes = kMaxFileBytes);
    // Opens a file the run reads a line at a time (a script, a recording); false with
    // "cannot open (reason)" when it cannot be opened or is a directory, which would open
    // and then fail at the first read.
    static bool openInputFile(const std::string& path, std::ifstream& in, std::string& why);
    // The directory of the running program (from /proc/self/exe); empty if unknown.
    static std::string executableDirectory();
    // The installed asset directory: <prefix>/share/zindlemark when the program runs from
    // <prefix>/games or the engine's library was loaded from <prefix>/lib/<arch>/jni (a
    // JVM host), and that directory exists; empty otherwise (a build tree).
    static std::string installedAssetDirectory();
    // True when the name is relative, non-empty and has no ".." component.
    static bool isSafeAssetName(const std::string& name);

    // Forgets which names were already reported missing and which sounds were found
    // (tests; a new asset set).
    void resetReportedNames() {
        reported_.clear();
        audioFound_.clear();
    }

private:
    std::string find(const std::string& name, bool audioFallback, bool report);
    bool checkName(const std::string& name);
    void reportMissing(const std::string& name);

    std::vector<std::string> roots_;
    std::string override_;
    std::set<std::string> reported_;                           // names already logged as missing or refused
    std::unordered_map<std::string, std::string> audioFound_;  // sound name -> its file
};

}  // namespace engine
