// The key-value store where there is no SQLite: the browser and the program under Node.
// The values live in memory as on the desktop; what keeps them is a medium that the page
// (or Node's start-up code) puts on the module as `Module.zmStore`:
//   load(dir)        -> the saved values as JSON text ({"key": integer, ...}), "" for none
//                       yet, or null when this medium cannot keep anything
//   write(dir, json) -> "" when the values are kept, else why not
//   clear(dir)       -> "" when every value of dir is gone, else why not
// In the browser the medium is IndexedDB, read in full before the game starts and written
// one transaction a flush (apps/web/page/store.js); under Node it is a JSON file in the
// data directory, replaced through a partial file and a rename (apps/web/node/pre.js).
// Without a medium the store runs in memory and says so once, as the desktop store does
// on a disk it cannot write.
#include <emscripten.h>

#include <climits>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/io/DataDir.h"
#include "engine/io/KeyValueStore.h"

namespace engine {
namespace {

// The bodies are JavaScript, which clang-format would bend.
// clang-format off
EM_JS(char*, zm_store_load, (const char* dir), {
    var m = Module["zmStore"];
    if (!m) return 0;
    var text;
    try {
        text = m.load(UTF8ToString(dir));
    } catch (e) {
        text = null;
    }
    if (text === null || text === undefined) return 0;
    var n = lengthBytesUTF8(text) + 1;
    var p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
});

EM_JS(char*, zm_store_write, (const char* dir, const char* json), {
    var m = Module["zmStore"];
    var why;
    try {
        why = m ? m.write(UTF8ToString(dir), UTF8ToString(json)) : "no storage in this browser";
    } catch (e) {
        why = String(e);
    }
    if (!why) return 0;
    var n = lengthBytesUTF8(why) + 1;
    var p = _malloc(n);
    stringToUTF8(why, p, n);
    return p;
});
EM_JS(char*, zm_store_clear, (const char* dir), {
    var m = Module["zmStore"];
    var why;
    try {
        why = m && m.clear ? m.clear(UTF8ToString(dir)) : "no storage in this browser";
    } catch (e) {
        why = String(e);
    }
    if (!why) return 0;
    var n = lengthBytesUTF8(why) + 1;
    var p = _malloc(n);
    stringToUTF8(why, p, n);
    return p;
});
// clang-format on

std::string take(char* p) {
    std::string s = p ? p : "";
    std::free(p);
    return s;
}

}  // namespace

void KeyValueStore::closeDb() {}

void KeyValueStore::abandon() {
    dirty_.clear();
    close();
}

void KeyValueStore::close() {
    if (!dirty_.empty()) flush();
    values_.clear();
    dirty_.clear();
    bests_.clear();
    opened_ = false;
    path_.clear();
    dir_.clear();
}

bool KeyValueStore::open(const std::string& dir, std::string* reasonOut) {
    close();
    opened_ = true;
    dir_ = dir;
    path_ = dir + "/" + kFileName;
    auto report = [&](const std::string& why) {
        if (reasonOut)
            *reasonOut = why;
        else
            logError("store: %s; progress is kept in memory only", why.c_str());
    };
    char* raw = zm_store_load(dir.c_str());
    if (!raw) {
        report("no storage for " + path_);
        return false;
    }
    std::string text = take(raw);
    if (text.empty()) return true;  // nothing saved yet
    nlohmann::json saved = nlohmann::json::parse(text, nullptr, false);
    if (!saved.is_object()) {
        // Not ours to read: start afresh (the next flush replaces it), and say so.
        logError("store: the values saved for %s could not be read (%s); started a fresh store", dir.c_str(),
                 text.substr(0, 200).c_str());
        return true;
    }
    size_t skipped = 0;
    for (const auto& [k, v] : saved.items()) {
        if (!v.is_number_integer() || v.get<long long>() < INT_MIN || v.get<long long>() > INT_MAX) {
            ++skipped;
            continue;
        }
        values_[k] = static_cast<int>(v.get<long long>());
    }
    if (skipped > 0) {
        logWarning("store: %s: ignored %zu value(s) that are not 32-bit integers", path_.c_str(), skipped);
    }
    return true;
}

bool KeyValueStore::write(std::string* reason) {
    // A best never goes down: what the medium holds now (another tab or run may have saved
    // since this one read it) wins where it is higher and not above the key's ceiling.
    bool anyBest = false;
    for (const auto& k : dirty_) anyBest = anyBest || bests_.count(k) > 0;
    if (anyBest) {
        char* raw = zm_store_load(dir_.c_str());
        nlohmann::json saved = raw ? nlohmann::json::parse(take(raw), nullptr, false) : nlohmann::json();
        if (saved.is_object()) {
            for (const auto& k : dirty_) {
                auto best = bests_.find(k);
                auto it = saved.find(k);
                if (best == bests_.end() || it == saved.end() || !it->is_number_integer()) continue;
                const long long stored = it->get<long long>();
                if (stored <= best->second && stored > values_[k]) values_[k] = static_cast<int>(stored);
            }
        }
    }
    nlohmann::json changed = nlohmann::json::object();
    for (const auto& k : dirty_) changed[k] = values_[k];
    std::string why = take(zm_store_write(dir_.c_str(), changed.dump().c_str()));
    if (!why.empty()) {
        *reason = why;
        return false;
    }
    dirty_.clear();
    bests_.clear();
    return true;
}

bool KeyValueStore::removeAll(std::string* reason) {
    ensureOpen();
    std::string why = take(zm_store_clear(dir_.c_str()));
    if (!why.empty()) {
        if (reason)
            *reason = "cannot clear " + (path_.empty() ? std::string("(no file)") : path_) + " (" + why + ")";
        return false;
    }
    values_.clear();
    dirty_.clear();
    bests_.clear();
    return true;
}

}  // namespace engine
