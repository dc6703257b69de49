#include "engine/io/PlistCache.h"

#include <unordered_map>

#include "engine/io/FileUtils.h"

namespace engine {
namespace {

struct Entry {
    std::string text;  // the file as it was parsed
    std::shared_ptr<const PlistResult> doc;
};

std::unordered_map<std::string, Entry>& entries() {
    static std::unordered_map<std::string, Entry> cache;
    return cache;
}

}  // namespace

std::shared_ptr<const PlistResult> PlistCache::readFile(const std::string& path) {
    // Reading the file again is cheap next to parsing it, and comparing what it says now
    // with what was parsed cannot be fooled by a clock too coarse to see two quick writes.
    std::string err;
    // (With the reader's own cap: a file over it gets the reader's line.)
    auto text = FileUtils::readWholeFile(path, &err, PlistReader::kMaxFileBytes);
    if (!text) return std::make_shared<const PlistResult>(PlistReader::readFile(path));
    auto& cache = entries();
    if (auto it = cache.find(path); it != cache.end() && it->second.text == *text) return it->second.doc;
    auto doc = std::make_shared<const PlistResult>(PlistReader::readString(*text, path));
    if (doc->ok())
        cache[path] = Entry{std::move(*text), doc};
    else
        cache.erase(path);
    return doc;
}

std::shared_ptr<const PlistResult> PlistCache::readAsset(const std::string& name) {
    FileUtils& files = FileUtils::getInstance();
    std::string path = files.findQuietly(name);
    if (path.empty()) {
        auto r = std::make_shared<PlistResult>();
        r->error = files.describeMissing(name);
        return r;
    }
    return readFile(path);
}

void PlistCache::clear() {
    entries().clear();
}

}  // namespace engine
