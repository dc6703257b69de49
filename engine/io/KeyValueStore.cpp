#include "engine/io/KeyValueStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/DataDir.h"

namespace engine {
namespace {

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

const char* fileKind(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a plain file";
}

// The path as the file part of an SQLite URI: '?', '#' and '%' would end or bend it.
std::string uriPath(const std::string& path) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || std::strchr("/-_.~", c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool meansDamaged(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs one statement to its end; the first column of the first row goes to *firstValue.
int run(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (first && firstValue) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            *firstValue = t ? reinterpret_cast<const char*>(t) : "";
        }
        first = false;
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

void KeyValueStore::closeDb() {
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (upsertBest_) sqlite3_finalize(upsertBest_);
    upsertBest_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void KeyValueStore::abandon() {
    dirty_.clear();
    close();
}

void KeyValueStore::close() {
    if (!dirty_.empty()) flush();
    closeDb();
    values_.clear();
    dirty_.clear();
    bests_.clear();
    readOnly_ = false;
    opened_ = false;
    path_.clear();
    dir_.clear();
}

int KeyValueStore::syncFreshFile() {
    // The table goes from the log into the file (no sync: synchronous is off) and the log
    // is emptied, so the close has nothing to copy and sync; then the file is synced once.
    // The first flush syncs the log and, the log being new, the folder with it, which
    // also holds the file's own name.
    int rc = run(db_, "PRAGMA wal_checkpoint(TRUNCATE)");
    if (rc != SQLITE_OK) return rc;
    sqlite3_file* file = nullptr;
    rc = sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file);
    if (rc != SQLITE_OK) return rc;
    if (!file || !file->pMethods) return SQLITE_IOERR;
    return file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
}

KeyValueStore::OpenOutcome KeyValueStore::openFile(std::string* reason, bool readOnly) {
    values_.clear();
    auto failWith = [&](int rc) {
        *reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return meansDamaged(rc) ? OpenOutcome::Damaged : OpenOutcome::Failed;
    };
    int rc = readOnly
                 ? sqlite3_open_v2(("file:" + uriPath(path_) + "?mode=ro&immutable=1").c_str(), &db_,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                 : sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return failWith(rc);
    sqlite3_busy_timeout(db_, 2000);

    // Look before writing anything: a file that is not our database is moved aside
    // exactly as it was found.
    std::string check;
    rc = run(db_, "PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) return failWith(rc);
    if (check != "ok") {
        *reason = "integrity check: " + check;
        return OpenOutcome::Damaged;
    }
    std::string tables;
    rc = run(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'", &tables);
    if (rc != SQLITE_OK) return failWith(rc);
    if (tables != "0") {
        sqlite3_stmt* probe = nullptr;
        rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM kv", -1, &probe, nullptr);
        sqlite3_finalize(probe);
        if (rc != SQLITE_OK) {
            // Our table name with other columns: somebody else's database, not ours to use.
            *reason = sqlite3_errmsg(db_);
            return OpenOutcome::Damaged;
        }
    }

    if (!readOnly) {
        // A file without a page is new and holds nothing to lose. It is made whole without
        // a sync at each step (the switch to WAL alone would pay four, the table two more,
        // the checkpoint at close two) and synced once, before anything is stored in it.
        // Cut short by a power cut, it is at worst an empty or damaged file holding no
        // value, which the next start makes again or moves aside.
        std::string pages;
        rc = run(db_, "PRAGMA page_count", &pages);
        if (rc != SQLITE_OK) return failWith(rc);
        const bool fresh = pages == "0";
        if (fresh) {
            rc = run(db_, "PRAGMA synchronous=OFF");
            if (rc != SQLITE_OK) return failWith(rc);
        }
        // WAL: a commit appends to the log and is safe from a killed process the moment it
        // returns; synchronous=FULL syncs the log at every commit, so a flush also survives
        // a power cut.
        std::string mode;
        rc = run(db_, "PRAGMA journal_mode=WAL", &mode);
        if (rc == SQLITE_OK && mode != "wal") {
            logWarning("store: %s runs in journal mode '%s', not WAL", path_.c_str(), mode.c_str());
        }
        // A read-only file refuses the switch; that is found out (and said) below.
        rc = run(db_,
                 "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, "
                 "value INTEGER NOT NULL) WITHOUT ROWID");
        if (rc == SQLITE_OK && fresh) rc = syncFreshFile();
        if (rc == SQLITE_OK) rc = run(db_, "PRAGMA synchronous=FULL");
        if (rc != SQLITE_OK) return failWith(rc);
    }

    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM kv", -1, &st, nullptr);
    if (rc != SQLITE_OK) return failWith(rc);
    size_t skipped = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        int klen = sqlite3_column_bytes(st, 0);  // a key may hold a NUL: take its length
        sqlite3_int64 v = sqlite3_column_int64(st, 1);
        if (!k || sqlite3_column_type(st, 1) != SQLITE_INTEGER || v < INT_MIN || v > INT_MAX) {
            ++skipped;
            continue;
        }
        values_[std::string(k, static_cast<size_t>(klen))] = static_cast<int>(v);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return failWith(rc);
    if (skipped > 0) {
        logWarning("store: %s: ignored %zu value(s) that are not 32-bit integers", path_.c_str(), skipped);
    }

    rc = sqlite3_prepare_v2(db_,
                            "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                            -1, &upsert_, nullptr);
    if (rc != SQLITE_OK) return failWith(rc);
    // A best keeps the larger value; one stored above the key's ceiling (?3) is damage.
    rc = sqlite3_prepare_v2(db_,
                            "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                            "ON CONFLICT(key) DO UPDATE SET value = CASE WHEN value > excluded.value "
                            "AND value <= ?3 THEN value ELSE excluded.value END RETURNING value",
                            -1, &upsertBest_, nullptr);
    if (rc != SQLITE_OK) return failWith(rc);
    return OpenOutcome::Ok;
}

bool KeyValueStore::openReadOnly(std::string* reason) {
    // Read-only, SQLite ignores a log it cannot index (no -shm, and none can be made): the
    // last commits would be lost from view. A log with anything in it is read through a
    // private copy of the database and its log, which SQLite can index.
    struct stat st {};
    const std::string wal = path_ + "-wal";
    if (::stat(wal.c_str(), &st) != 0 || st.st_size == 0) return openFile(reason, true) == OpenOutcome::Ok;

    std::string base = (std::getenv("TMPDIR") && *std::getenv("TMPDIR")) ? std::getenv("TMPDIR") : "/tmp";
    std::string copyDir = base + "/zindlemark-store-XXXXXX";
    if (!::mkdtemp(copyDir.data())) {
        *reason = "no room for a copy to read its log (" + std::string(std::strerror(errno)) + ")";
        return false;
    }
    std::error_code ec;
    const std::string copy = copyDir + "/" + kFileName;
    std::filesystem::copy_file(path_, copy, ec);
    if (!ec) std::filesystem::copy_file(wal, copy + "-wal", ec);
    OpenOutcome outcome = OpenOutcome::Failed;
    if (ec) {
        *reason = "cannot copy it to read its log (" + ec.message() + ")";
    } else {
        const std::string real = path_;
        path_ = copy;
        outcome = openFile(reason);
        path_ = real;
        // The copy only lent its values: nothing is written through it.
        closeDb();
    }
    std::filesystem::remove_all(copyDir, ec);
    if (outcome != OpenOutcome::Ok) return false;
    std::map<std::string, int, std::less<>> read = std::move(values_);
    // A connection to the real file stays open (immutable: it reads, it never writes).
    std::string ignored;
    const bool ok = openFile(&ignored, true) == OpenOutcome::Ok;
    values_ = std::move(read);
    if (!ok) closeDb();
    return true;
}

bool KeyValueStore::moveAside(std::string* movedTo, std::string* reason) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string target = path_ + ".damaged-" + stamp;
    for (int n = 1; exists(target); ++n) target = path_ + ".damaged-" + stamp + "-" + std::to_string(n);
    if (std::rename(path_.c_str(), target.c_str()) != 0) {
        *reason = std::strerror(errno);
        return false;
    }
    // The log and the lock file belong to the damaged database: a fresh one must not
    // replay that log, so they go along with it.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::string side = path_ + suffix;
        if (exists(side)) std::rename(side.c_str(), (target + suffix).c_str());
    }
    *movedTo = target;
    return true;
}

bool KeyValueStore::open(const std::string& dir, std::string* reasonOut) {
    close();
    opened_ = true;
    dir_ = dir;
    path_ = dir + "/" + kFileName;

    // Says what went wrong once: to the caller who asked, else to the log.
    auto report = [&](const std::string& why, const char* consequence) {
        if (reasonOut)
            *reasonOut = why;
        else
            logError("store: %s; %s", why.c_str(), consequence);
    };
    const char* kInMemory = "progress is kept in memory only";

    std::string err;
    if (!ensureDirectory(dir, 0700, &err)) {
        report(err, "progress is kept in memory only and will not be saved");
        return false;
    }
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::string p = path_ + suffix;
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            report(p + " is not a regular file (" + fileKind(st.st_mode) + ")", kInMemory);
            return false;
        }
    }
    std::string reason;
    OpenOutcome outcome = openFile(&reason);
    if (outcome == OpenOutcome::Damaged) {
        closeDb();
        values_.clear();
        std::string movedTo, why;
        if (!moveAside(&movedTo, &why)) {
            report(path_ + " cannot be read as a database (" + reason + ") and cannot be moved aside (" +
                       why + ")",
                   kInMemory);
            return false;
        }
        std::string again;
        outcome = openFile(&again);
        if (outcome == OpenOutcome::Ok) {
            // Not a failure: the run goes on with a fresh store, and the player must know.
            logError(
                "store: %s could not be read as a database (%s); moved it to %s and started "
                "a fresh store",
                path_.c_str(), reason.c_str(), movedTo.c_str());
            return true;
        }
        closeDb();
        report(path_ + " could not be read as a database (" + reason + "); moved it to " + movedTo +
                   ", but a fresh store cannot be made either (" + again + ")",
               kInMemory);
        return false;
    }
    if (outcome == OpenOutcome::Failed) {
        closeDb();
        // A read-only disk or file: the saved progress can still be read, and the game
        // goes on with it; each flush then says it could not save.
        std::string roReason;
        if (exists(path_) && openReadOnly(&roReason)) {
            readOnly_ = true;
            report("cannot write " + path_ + " (" + reason + ")",
                   "the saved progress is read but changes stay in memory");
            return false;
        }
        closeDb();
        values_.clear();
        report("cannot open " + path_ + " (" + reason + ")", kInMemory);
        return false;
    }
    if (!opensForWriting()) {
        readOnly_ = true;
        report("cannot write " + path_ + " (" + std::string(sqlite3_errmsg(db_)) + ")",
               "the saved progress is read but changes stay in memory");
        return false;
    }
    return true;
}

bool KeyValueStore::opensForWriting() {
    // The open may have gone well and still hold a read-only database: SQLite opens a file
    // it may not write read-only without a word, and a stale -shm that cannot be written
    // refuses writes. SQLite's own flag, then a write transaction begun and rolled back
    // (it writes nothing), tell.
    if (sqlite3_db_readonly(db_, "main") == 1) return false;
    int rc = run(db_, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) {
        run(db_, "ROLLBACK");
        return true;
    }
    if ((rc & 0xff) != SQLITE_READONLY && (rc & 0xff) != SQLITE_CANTOPEN) return true;
    return false;
}

bool KeyValueStore::write(std::string* reason) {
    if (!db_) {
        *reason = "no database";
        return false;
    }
    int rc = run(db_, "BEGIN IMMEDIATE");
    std::vector<std::pair<std::string, int>> kept;  // what the database kept of the bests
    for (auto it = dirty_.begin(); rc == SQLITE_OK && it != dirty_.end(); ++it) {
        auto best = bests_.find(*it);
        sqlite3_stmt* st = best == bests_.end() ? upsert_ : upsertBest_;
        sqlite3_bind_text(st, 1, it->c_str(), static_cast<int>(it->size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, values_[*it]);
        if (best != bests_.end()) sqlite3_bind_int64(st, 3, best->second);
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            kept.emplace_back(*it, static_cast<int>(sqlite3_column_int64(st, 0)));
            rc = sqlite3_step(st);
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(st);
    }
    sqlite3_clear_bindings(upsert_);
    sqlite3_clear_bindings(upsertBest_);
    if (rc == SQLITE_OK) rc = run(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        *reason = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) run(db_, "ROLLBACK");
        return false;
    }
    for (auto& [key, value] : kept) values_[key] = value;
    dirty_.clear();
    bests_.clear();
    return true;
}

bool KeyValueStore::removeAll(std::string* reason) {
    ensureOpen();
    std::string why;
    if (!db_) {
        why = "no database";
    } else if (run(db_, "DELETE FROM kv") != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
    }
    if (!why.empty()) {
        if (reason)
            *reason = "cannot clear " + (path_.empty() ? std::string("(no file)") : path_) + " (" + why + ")";
        return false;
    }
    values_.clear();
    dirty_.clear();
    return true;
}

}  // namespace engine
