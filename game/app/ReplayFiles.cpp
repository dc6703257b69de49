/*
 * Binds a recording to the files it was played on by folding names and contents into one running
 * hash. The check recomputes that hash from the files found now and compares the two as text, so
 * the order and framing of the hashed fields must stay fixed or older recordings stop matching.
 */
#include "game/app/ReplayFiles.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/io/FileUtils.h"

namespace zm::app {
namespace {

// FNV-1a, 64 bits: a file that changed by one byte gives another digest.
struct Fnv {
    uint64_t h = 14695981039346656037ull;
    void add(std::string_view bytes) {
        for (unsigned char c : bytes) {
            h ^= c;
            h *= 1099511628211ull;
        }
    }
    // A length first, so that two fields can never run into each other.
    void field(std::string_view bytes) {
        // "ab" then "c" hashes as 2:ab1:c, while "a" then "bc" hashes as 1:a2:bc.
        add(std::to_string(bytes.size()) + ":");
        add(bytes);
    }
};

// A file that is not found or cannot be read still adds a field, "(none)", so it differs from an
// empty one.
void addFile(Fnv& f, const std::string& name, const std::string& path) {
    f.field(name);
    std::string why;
    auto bytes = path.empty() ? std::nullopt : engine::FileUtils::readWholeFile(path, &why);
    f.field(bytes ? *bytes : std::string("(none)"));
}

}  // namespace

std::string RecordingFilesDigest() {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    Fnv f;
    for (const char* level : {"LevelOfClassic.plist", "LevelOfGuanKaList.plist"})
        addFile(f, level, files.findQuietly(level));
    const std::string& over = files.overrideRoot();
    if (!over.empty()) {
        std::vector<std::string> names;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(over, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec))
                names.push_back(std::filesystem::relative(it->path(), over, ec).string());
        // Directory iteration order is unspecified; sorting keeps the digest the same for the same
        // files.
        std::sort(names.begin(), names.end());
        f.field("override");
        for (const std::string& n : names) addFile(f, n, over + "/" + n);
    }
    // 16 zero-padded digits and the terminator.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, f.h);
    return hex;
}

std::string CheckReplayFiles(const engine::Recording& recording, const std::string& path, bool anyFiles) {
    // Both cases return before any file is read.
    if (recording.filesDigest.empty() || anyFiles) return {};
    const std::string now = RecordingFilesDigest();
    if (now == recording.filesDigest) return {};
    return "--replay " + path +
           ": the recording was made with other level files or replacement assets (files " +
           recording.filesDigest + ", here " + now +
           "), so it would play another game; --replay-any-files replays it anyway";
}

}  // namespace zm::app
