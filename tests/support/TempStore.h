// TempStore: the persistent key-value store in a temp folder of its own, for one test: what
// an earlier session left (seed), what is on disk now (stored), and a kill and relaunch that
// keeps only what was flushed (reopen). The folder goes with the object.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/io/KeyValueStore.h"

namespace zmtest {

class TempStore {
public:
    // Makes the folder and opens the store in it; false when either fails.
    bool open() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zm-store-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return false;
        m_dir = pattern;
        return kv().open(m_dir);
    }
    ~TempStore() {
        kv().close();
        std::error_code ec;
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
    }

    const std::string& dir() const { return m_dir; }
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
        return kv().open(m_dir);
    }

private:
    std::string m_dir;
};

}  // namespace zmtest
