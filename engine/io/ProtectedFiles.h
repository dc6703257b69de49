// ProtectedFiles: the files a run reads and must never write over: its script, its
// recording, its --store-init file and the store's database (with its -wal, -shm and
// -journal files). An output is compared with them by identity, not by name: the same
// device and inode for a file that exists ("./s.rec" and "s.rec", a hard link, a symbolic
// link), the same resolved directory and name for one that does not exist yet (the
// store's log files come and go).
#pragma once

#include <string>
#include <vector>

namespace engine {

class ProtectedFiles {
public:
    // what names the input in messages ("the --script file").
    void add(const std::string& path, const std::string& what);
    // The store's database file and its companions.
    void addStore(const std::string& databasePath);

    // Empty when path may be written; otherwise the reason, e.g. "'s.rec' is the --replay
    // file of this run".
    std::string conflict(const std::string& path) const;

private:
    struct Entry {
        std::string path;
        std::string what;
    };
    std::vector<Entry> m_entries;
};

}  // namespace engine
