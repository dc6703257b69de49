// KeyValueStore: the engine's persistent store of integers under string keys (the
// player's progress). Values live in memory; flush() writes the changed ones to an SQLite
// database (WAL mode, one table) in one durable commit. The store never throws and never
// takes the game down: a damaged database is moved aside and a fresh one started, and a
// flush that cannot be written (a full disk) logs one line and keeps the values in memory
// for the next flush. A store that cannot be written at all (a read-only directory, file
// or disk) says so once, at open, and then plays from the values it read.
//
// A best (a level unlocked, stars, a best score) is written with setBestForKey: no flush
// lowers what the database holds under it, so two games on one store can never roll each
// other's progress back. A web backend keeps the same promise.
#pragma once

#include <climits>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore {
public:
    static constexpr const char* kFileName = "keyvalue.sqlite";

    // The engine's store. If nothing opened it before its first use, it opens itself in
    // resolveDataDir() (the environment's choice).
    static KeyValueStore& getInstance();

    KeyValueStore() = default;
    ~KeyValueStore();  // flushes what is pending (without a log line: it may run at exit), then closes
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens (creating it and the directory, mode 0700, as needed) the store in dir.
    // Whatever was open before is flushed and closed first. False when the store cannot
    // save (the reason is logged, or given to *reason instead when asked for): it then runs
    // in memory, with the saved values when the file could still be read (read-only disk);
    // it works, it just forgets. A database name that is not a regular file (a pipe, a
    // directory, a device) is never opened: SQLite would block on a pipe for ever.
    bool open(const std::string& dir, std::string* reason = nullptr);
    void close();
    // Closes without writing what is pending: a run that refuses to start leaves the store
    // as it found it (and says so once, instead of a second failed flush at close).
    void abandon();
    // True when a database is behind the store (possibly read-only).
    bool isOpen() const { return db_ != nullptr; }
    // True when open() read the saved values but nothing can be written back: the game
    // plays on, and a flush fails without another line.
    bool isReadOnly() const { return readOnly_; }
    // Full path of the database file ("" before open).
    const std::string& path() const { return path_; }

    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    void setIntegerForKey(const std::string& key, int value);
    // Sets a best. The flush keeps the larger of the stored and the new value, unless the
    // stored one is above ceiling (damage, which the new value replaces); after the flush
    // the store holds what the database kept.
    void setBestForKey(const std::string& key, int value, int ceiling = INT_MAX);
    // Writes every value set since the last successful flush in one transaction; true
    // when it is on disk (or nothing was pending). On failure: one log line (or the reason
    // in *reason instead, when asked for), false.
    bool flush(std::string* reason = nullptr);

    // Forgets every value, on disk too, in one durable commit (the player's "reset
    // progress"). False with the reason when it cannot be written; the values are then
    // kept as they were, in memory and on disk.
    bool removeAll(std::string* reason);

    // Every key that has a value, sorted (for the store dump).
    std::vector<std::string> allKeys();
    // Number of values set but not yet flushed.
    size_t pendingCount() const { return dirty_.size(); }

private:
    enum class OpenOutcome { Ok, Damaged, Failed };
    OpenOutcome openFile(std::string* reason, bool readOnly = false);
    // A new file made whole: its table moved out of the log, then the file synced once.
    int syncFreshFile();
    bool openReadOnly(std::string* reason);
    bool opensForWriting();
    bool write(std::string* reason);
    void closeDb();
    bool moveAside(std::string* movedTo, std::string* reason);
    void ensureOpen();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* upsertBest_ = nullptr;
    std::string dir_;
    std::string path_;
    bool opened_ = false;  // open() was called (even if it ended in memory only)
    bool lazyOpen_ = false;
    bool readOnly_ = false;
    std::map<std::string, int, std::less<>> values_;
    std::set<std::string, std::less<>> dirty_;
    std::map<std::string, int, std::less<>> bests_;  // key -> ceiling
};

}  // namespace engine
