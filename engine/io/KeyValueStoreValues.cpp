// The store's life and its values in memory, the same on every medium: the SQLite database of the
// desktop (KeyValueStore.cpp) and the browser's or Node's medium (web/KeyValueStoreWeb.cpp)
// differ only in how open() reads them, write() keeps them and removeAll() forgets them.
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/DataDir.h"
#include "engine/io/KeyValueStore.h"

namespace engine {

KeyValueStore& KeyValueStore::getInstance() {
    static KeyValueStore instance;
    instance.lazyOpen_ = true;
    return instance;
}

KeyValueStore::~KeyValueStore() {
    // The engine's store dies at exit, perhaps after the log: a last write goes out quietly.
    std::string ignored;
    if (!dirty_.empty()) write(&ignored);
    dirty_.clear();
    close();
}

void KeyValueStore::ensureOpen() {
    if (!opened_ && lazyOpen_) open(resolveDataDir());
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    ensureOpen();
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    ensureOpen();
    values_[key] = value;
    dirty_.insert(key);
    bests_.erase(key);
}

void KeyValueStore::setBestForKey(const std::string& key, int value, int ceiling) {
    ensureOpen();
    values_[key] = value;
    dirty_.insert(key);
    bests_[key] = ceiling;
}

bool KeyValueStore::flush(std::string* reason) {
    ensureOpen();
    if (dirty_.empty()) return true;
    std::string why;
    if (write(&why)) return true;
    // Said once, at open; the values stay in memory for the rest of the run.
    if (readOnly_) {
        if (reason) *reason = "the store is read-only (" + why + ")";
        return false;
    }
    std::string line = "could not save " + std::to_string(dirty_.size()) + " value(s) to " +
                       (path_.empty() ? std::string("(no file)") : path_) + " (" + why + ")";
    if (reason)
        *reason = line;
    else
        logError("store: %s; they stay in memory and the next flush tries again", line.c_str());
    return false;
}

std::vector<std::string> KeyValueStore::allKeys() {
    ensureOpen();
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& [k, v] : values_) keys.push_back(k);
    return keys;
}

}  // namespace engine
