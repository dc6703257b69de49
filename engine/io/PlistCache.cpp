#include "engine/io/PlistCache.h"

#include <sys/stat.h>

#include <ctime>
#include <optional>
#include <unordered_map>

#include "engine/io/FileUtils.h"

namespace engine {
namespace {

// What tells one version of a file from another without reading it. The change time is
// set by the kernel at every write and cannot be set back, so a file that still shows the
// change time it had when it was read has not been written since, with one exception: a
// write in the same tick of the file system's clock (coarse, and on some file systems a
// whole second or two) as the read. Such a recent version is "unsettled" and is read and
// compared again until a read comes long enough after its last change.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t mtimeNs = 0, ctimeNs = 0;
    bool operator==(const Identity& o) const {
        return device == o.device && inode == o.inode && size == o.size && mtimeNs == o.mtimeNs &&
               ctimeNs == o.ctimeNs;
    }
};

constexpr int64_t kSettleNs = 3'000'000'000;  // past any file system's timestamp granularity

int64_t nanoseconds(const timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::optional<Identity> identityOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return Identity{st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

bool settled(const Identity& id) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now) - id.ctimeNs > kSettleNs && nanoseconds(now) - id.mtimeNs > kSettleNs;
}

struct Entry {
    std::string text;  // the file as it was parsed
    std::shared_ptr<const PlistResult> doc;
    Identity identity;     // taken before the text was read
    bool settled = false;  // the identity alone vouches for the text
};

size_t g_reads = 0;

std::unordered_map<std::string, Entry>& entries() {
    static std::unordered_map<std::string, Entry> cache;
    return cache;
}

}  // namespace

std::shared_ptr<const PlistResult> PlistCache::readFile(const std::string& path) {
    auto& cache = entries();
    auto it = cache.find(path);
    // The identity is taken before the text is read: a write between the two leaves a
    // newer identity on disk than the one kept, so the next call reads again.
    const std::optional<Identity> identity = identityOf(path);
    if (identity && it != cache.end() && it->second.settled && it->second.identity == *identity)
        return it->second.doc;  // one stat, no read: what a level start and a particle cost
    // Otherwise the file is read and compared with what was parsed, which a clock too
    // coarse to see two quick writes cannot fool.
    std::string err;
    // (With the reader's own cap: a file over it gets the reader's line.)
    auto text = FileUtils::readWholeFile(path, &err, PlistReader::kMaxFileBytes);
    ++g_reads;
    if (!text) {
        if (it != cache.end()) cache.erase(it);
        return std::make_shared<const PlistResult>(PlistReader::readFile(path));
    }
    if (it != cache.end() && it->second.text == *text) {
        if (identity) {
            it->second.identity = *identity;
            it->second.settled = settled(*identity);
        }
        return it->second.doc;
    }
    auto doc = std::make_shared<const PlistResult>(PlistReader::readString(*text, path));
    if (doc->ok() && identity)
        cache[path] = Entry{std::move(*text), doc, *identity, settled(*identity)};
    else if (doc->ok())
        cache[path] = Entry{std::move(*text), doc, {}, false};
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

size_t PlistCache::reads() {
    return g_reads;
}

void PlistCache::clear() {
    entries().clear();
}

}  // namespace engine
