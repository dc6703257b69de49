// TempStore: the persistent key-value store in a TempDir of its own, for one test: what
// an earlier session left (seed), what is on disk now (stored), and a kill and relaunch that
// keeps only what was flushed (reopen). The store is closed and the folder goes with the
// object.
#pragma once

#include <optional>
#include <string>

#include "engine/io/KeyValueStore.h"
#include "support/TempDir.h"

namespace zmtest {

class TempStore {
public:
    // Opens the store in the folder; false when the folder or the store cannot be made.
    bool open() { return !m_dir.path().empty() && kv().open(m_dir.path()); }
    ~TempStore() { kv().close(); }

    const std::string& dir() const { return m_dir.path(); }
    static engine::KeyValueStore& kv() { return engine::KeyValueStore::getInstance(); }

    // Writes and flushes a value, as an earlier session would have left it.
    static bool seed(const std::string& key, int value) {
        kv().setIntegerForKey(key, value);
        return kv().flush();
    }
    // The value under key, or nothing when no one ever wrote it.
    static std::optional<int> stored(const std::string& key) {
        for (const auto& k : kv().allKeys())
            if (k == key) return kv().getIntegerForKey(key, 0);
        return std::nullopt;
    }
    // Closes and opens the store again; what was not flushed is gone.
    bool reopen() {
        kv().close();
        return kv().open(m_dir.path());
    }

private:
    TempDir m_dir{"store"};
};

}  // namespace zmtest
