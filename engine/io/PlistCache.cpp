#include "engine/io/PlistCache.h"

#include <sys/stat.h>

#include <unordered_map>

#include "engine/io/FileUtils.h"

namespace engine {
namespace {

struct Entry {
    std::shared_ptr<const PlistResult> doc;
    off_t size = 0;
    timespec modified{};
    ino_t inode = 0;
};

std::unordered_map<std::string, Entry>& entries() {
    static std::unordered_map<std::string, Entry> cache;
    return cache;
}

bool same(const struct stat& st, const Entry& e) {
    return st.st_size == e.size && st.st_ino == e.inode && st.st_mtim.tv_sec == e.modified.tv_sec &&
           st.st_mtim.tv_nsec == e.modified.tv_nsec;
}

}  // namespace

std::shared_ptr<const PlistResult> PlistCache::readFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::make_shared<const PlistResult>(PlistReader::readFile(path));
    auto& cache = entries();
    if (auto it = cache.find(path); it != cache.end() && same(st, it->second)) return it->second.doc;
    auto doc = std::make_shared<const PlistResult>(PlistReader::readFile(path));
    if (doc->ok()) cache[path] = Entry{doc, st.st_size, st.st_mtim, st.st_ino};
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
