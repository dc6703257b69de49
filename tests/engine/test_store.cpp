// The persistent key-value store: values survive a reopen only through flush, damaged
// files are moved aside, read-only and full disks keep the game going, and the data
// directory follows the environment.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <climits>
#include <csignal>
#include <filesystem>

#include "engine/io/DataDir.h"
#include "engine/io/KeyValueStore.h"
#include "test_services_support.h"

using engine::KeyValueStore;
using services_test::LogCapture;
using services_test::TempDir;

namespace {

// The tests also append "-wal" and "-shm" to this path to reach SQLite's write-ahead log and its
// index, which sit beside the database.
std::string dbPath(const std::string& dir) {
    return dir + "/" + KeyValueStore::kFileName;
}

// Reads the file with SQLite directly, as a second program would.
std::map<std::string, long long> rawValues(const std::string& path, std::string* journalMode = nullptr) {
    // Stays empty when the file cannot be opened or has no readable kv table, so a caller
    // comparing maps sees missing rows rather than an error.
    std::map<std::string, long long> out;
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an open error; the check never makes a new
    // database by looking.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // The journal mode is asked only when the caller passes a string for it. WAL mode is
        // recorded in the database file, so this second connection reports what the store chose.
        if (journalMode && sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK) {
            if (sqlite3_step(st) == SQLITE_ROW)
                *journalMode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            sqlite3_finalize(st);
        }
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int64(st, 1);
            }
            sqlite3_finalize(st);
        }
    }
    // Runs after a failed open too, because SQLite usually hands back a handle even then and it
    // still has to be released.
    sqlite3_close(db);
    return out;
}

// Runs one piece of SQL behind the store's back. sqlite3_open creates a missing file, which the
// damage case that first removes the database relies on. The ASSERT leaves only this helper, not
// the test that called it.
void rawExec(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    // SQLite allocates the error text, so it is printed here before sqlite3_free releases it;
    // freeing a null pointer is harmless.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// Lists the databases that were set aside in dir, in no particular order, so callers must not rely
// on which comes first.
std::vector<std::string> movedAside(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        // A damaged database may take its log and index along under similar names. Leaving those
        // out makes one damaged database count once.
        if (name.find(".damaged-") != std::string::npos && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos) {
            out.push_back(e.path().string());
        }
    }
    return out;
}

}  // namespace

TEST(KeyValueStore, DefaultsSetGetAndFlushedValuesSurviveReopening) {
    TempDir tmp;
    // None of these folders exist yet, so open has to create the whole chain.
    const std::string dir = tmp / "new/parents/zindlemark";
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(dir));
        // Reading a missing key returns the caller's default and must not store it: the pending
        // count below is 4, from the four sets alone.
        EXPECT_EQ(store.getIntegerForKey("Mode1_Level", 1), 1);
        EXPECT_EQ(store.getIntegerForKey("Tip_0", 3), 3);
        store.setIntegerForKey("Mode1_Level", 5);
        store.setIntegerForKey("Mode1_Level0_Star", 3);
        store.setIntegerForKey("min", INT_MIN);
        store.setIntegerForKey("max", INT_MAX);
        EXPECT_EQ(store.getIntegerForKey("Mode1_Level", 1), 5);
        EXPECT_EQ(store.pendingCount(), 4u);
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(store.pendingCount(), 0u);
        // A second write of a key that is already on disk. Reopening must give 6, not the 5 of the
        // first flush.
        store.setIntegerForKey("Mode1_Level", 6);
        EXPECT_TRUE(store.flush());
    }
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the data directory is the player's alone";

    KeyValueStore again;
    ASSERT_TRUE(again.open(dir));
    EXPECT_EQ(again.getIntegerForKey("Mode1_Level", 1), 6);
    EXPECT_EQ(again.getIntegerForKey("Mode1_Level0_Star", 0), 3);
    EXPECT_EQ(again.getIntegerForKey("min", 0), INT_MIN);
    EXPECT_EQ(again.getIntegerForKey("max", 0), INT_MAX);
    EXPECT_EQ(again.getIntegerForKey("Mode1_Level1_Star", 0), 0);
    // The keys come back in byte order: a prefix before the longer key, capitals before small
    // letters. Mode1_Level1_Star is absent because it was only read with a default.
    EXPECT_EQ(again.allKeys(), (std::vector<std::string>{"Mode1_Level", "Mode1_Level0_Star", "max", "min"}));
}

TEST(KeyValueStore, OnlyAFlushPutsValuesOnDiskInWalMode) {
    TempDir dir;
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir.path()));
    store.setIntegerForKey("flushed", 1);
    ASSERT_TRUE(store.flush());
    store.setIntegerForKey("pending", 2);
    std::string mode;
    // Read through a separate connection while the store is still open, so closing the store
    // cannot be what put the value on disk.
    auto onDisk = rawValues(dbPath(dir.path()), &mode);
    EXPECT_EQ(mode, "wal");
    EXPECT_EQ(onDisk, (std::map<std::string, long long>{{"flushed", 1}}));
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(rawValues(dbPath(dir.path())),
              (std::map<std::string, long long>{{"flushed", 1}, {"pending", 2}}));
}

TEST(KeyValueStore, KeysAreDataNotSql) {
    TempDir dir;
    // Quotes, SQL text, multi-byte characters and pattern wildcards must all come back as plain
    // keys. The last one needs its length of 10 spelled out, or the string would end at the NUL
    // after 3 bytes.
    const std::vector<std::string> keys = {"x'); DROP TABLE kv; --",      "\"quoted\"", "", "ключ 🍓", "a%b_c",
                                           std::string("nul\0inside", 10)};
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(dir.path()));
        int v = 0;
        // The six keys get the values 1 to 6. If two of them were merged into one row, the later
        // value would show up under the earlier key in the second loop.
        for (const auto& k : keys) store.setIntegerForKey(k, ++v);
        ASSERT_TRUE(store.flush());
    }
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir.path()));
    int v = 0;
    for (const auto& k : keys) EXPECT_EQ(store.getIntegerForKey(k, -1), ++v) << k;
    EXPECT_EQ(store.allKeys().size(), keys.size());
}

TEST(KeyValueStore, ValuesThatAreNotIntegersAreIgnoredWithOneLine) {
    TempDir dir;
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(dir.path()));
        store.setIntegerForKey("good", 7);
        ASSERT_TRUE(store.flush());
    }
    // One row of each wrong kind: text, an integer beyond the int maximum of 2147483647, and a
    // fraction. They go in by raw SQL because the store's setter takes only integers.
    rawExec(dbPath(dir.path()),
            "INSERT INTO kv VALUES ('text', 'abc'), ('huge', 99999999999), ('real', 1.5)");
    // Capturing starts after the bad rows are in and before the open, so the single line counted
    // below comes from this second store.
    LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.open(dir.path()));
    EXPECT_EQ(store.getIntegerForKey("good", 0), 7);
    EXPECT_EQ(store.getIntegerForKey("text", -1), -1);
    EXPECT_EQ(store.getIntegerForKey("huge", -1), -1);
    EXPECT_EQ(store.getIntegerForKey("real", -1), -1);
    EXPECT_EQ(log.count("ignored 3 value(s)"), 1u) << log.joined();
}

TEST(KeyValueStore, DamagedFileIsMovedAsideAndAFreshStoreWorks) {
    struct Case {
        const char* what;
        // Damages the file at the path (a store with values was just closed there).
        std::function<void(const std::string&)> damage;
    };
    // The cases range from files that SQLite cannot recognise to a valid database with the wrong
    // columns. Cutting to 100 bytes leaves just the length of SQLite's file header and no complete
    // page.
    const Case cases[] = {
        {"not a database at all",
         [](const std::string& p) { services_test::writeFile(p, "this is my shopping list\n"); }},
        {"a picture",
         [](const std::string& p) {
             services_test::writeFile(p, std::string("\x89PNG\r\n\x1a\n", 8) + std::string(5000, '\x07'));
         }},
        {"cut short", [](const std::string& p) { std::filesystem::resize_file(p, 100); }},
        {"a page overwritten",
         [](const std::string& p) {
             std::string bytes = services_test::readFile(p);
             // With 4096-byte pages this overwrites offsets 4104 to 4495, inside the second page.
             // The file header and the first 8 bytes of that page stay intact, so the damage is
             // not visible from the start of the file. The size check keeps a shorter file from
             // being overrun.
             for (size_t i = 4096 + 8; i < 4096 + 400 && i < bytes.size(); ++i) bytes[i] = '\xA5';
             services_test::writeFile(p, bytes);
         }},
        {"another program's table",
         [](const std::string& p) {
             // The old file must go first: its own kv table would make the CREATE TABLE fail.
             std::filesystem::remove(p);
             rawExec(p, "CREATE TABLE kv (name TEXT, score REAL)");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        {
            KeyValueStore store;
            ASSERT_TRUE(store.open(dir.path()));
            // Enough rows for several pages, so that an overwritten page is a real b-tree page.
            for (int i = 0; i < 400; ++i)
                store.setIntegerForKey("Mode1_Level" + std::to_string(i) + "_Score", i);
            ASSERT_TRUE(store.flush());
        }
        c.damage(dbPath(dir.path()));
        // Taken after the damage and before the next open, as the reference for what the moved
        // file must contain.
        const std::string damagedBytes = services_test::readFile(dbPath(dir.path()));

        LogCapture log;
        KeyValueStore store;
        EXPECT_TRUE(store.open(dir.path()));
        // ASSERT rather than EXPECT, because the next checks index the first line.
        ASSERT_EQ(log.lines.size(), 1u) << log.joined();
        EXPECT_NE(log.lines[0].find("moved it to"), std::string::npos) << log.lines[0];
        auto aside = movedAside(dir.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(log.lines[0].find(aside[0]), std::string::npos) << "the line says where it went";
        // Comparing inside EXPECT_TRUE keeps a failure from printing the whole binary file.
        EXPECT_TRUE(services_test::readFile(aside[0]) == damagedBytes) << "moved, never changed or deleted";

        // This key held 0 before the damage, so getting the default -1 shows that the fresh store
        // starts without the old rows.
        EXPECT_EQ(store.getIntegerForKey("Mode1_Level0_Score", -1), -1);
        store.setIntegerForKey("Mode1_Level", 2);
        EXPECT_TRUE(store.flush());
        store.close();
        KeyValueStore reopened;
        EXPECT_TRUE(reopened.open(dir.path()));
        EXPECT_EQ(reopened.getIntegerForKey("Mode1_Level", 1), 2);
        // Still one file: the second open found nothing to move.
        EXPECT_EQ(movedAside(dir.path()).size(), 1u) << "the fresh store is healthy";
    }
}

// The two rounds run without a pause, so a name built from the time alone could collide and the
// second file would replace the first.
TEST(KeyValueStore, TwoDamagedFilesInOneSecondAreBothKept) {
    TempDir dir;
    for (int i = 0; i < 2; ++i) {
        // From the second round on, this overwrites the fresh database that the previous open put
        // in place of the garbage.
        services_test::writeFile(dbPath(dir.path()), "garbage " + std::to_string(i));
        LogCapture log;
        KeyValueStore store;
        EXPECT_TRUE(store.open(dir.path()));
    }
    auto aside = movedAside(dir.path());
    ASSERT_EQ(aside.size(), 2u);
    // A set, since the folder listing has no fixed order.
    std::set<std::string> contents;
    for (const auto& p : aside) contents.insert(services_test::readFile(p));
    EXPECT_EQ(contents, (std::set<std::string>{"garbage 0", "garbage 1"}));
}

// Ways a store ends up unwritable: the files and the folder made read-only, a log left by a
// killed game with its index gone, a stale index (-shm) nobody may write. Each one reads
// the saved progress (the log's commits too), says once that changes stay in memory, and
// its flushes then fail quietly; the files are as they were.
struct ReadOnlyCase {
    // Becomes part of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    bool keepLog;    // the -wal of the last session is still there (a killed game)
    bool keepIndex;  // and its -shm
};

// GoogleTest finds this by argument lookup and prints the case by name; otherwise it would dump
// the struct's bytes.
void PrintTo(const ReadOnlyCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadOnlyStore : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnlyStore, ReadsTheProgressSaysSoOnceAndPlaysOn) {
    const ReadOnlyCase& c = GetParam();
    TempDir tmp;
    // The store writes in live; dir receives the copies that are then made read-only.
    const std::string dir = tmp / "data", live = tmp / "live";
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(live));
        store.setIntegerForKey("Mode1_Level", 9);
        ASSERT_TRUE(store.flush());
        // The files as a killed game leaves them: copied while the store is still open.
        std::filesystem::create_directories(dir);
        // Copying has to happen before the store closes, because the last connection to close
        // normally folds the log into the database and deletes it. The suffixes are compared as
        // std::string, since comparing two char pointers would compare addresses.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            if ((suffix == std::string("-wal") && !c.keepLog) ||
                (suffix == std::string("-shm") && !c.keepIndex))
                continue;
            std::filesystem::copy_file(dbPath(live) + suffix, dbPath(dir) + suffix);
        }
    }
    // The copy made above may lack the value 9, which could still have been only in the log. It is
    // replaced by the file as it stands after the close; the old copy is removed first because
    // copy_file refuses an existing target.
    if (!c.keepLog) {
        // A clean close: the log was folded into the database.
        std::filesystem::remove(dbPath(dir));
        std::filesystem::copy_file(dbPath(live), dbPath(dir));
    }
    std::map<std::string, std::string> before;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        before[e.path().string()] = services_test::readFile(e.path().string());
        ASSERT_EQ(::chmod(e.path().c_str(), 0444), 0);
    }
    // Mode 0555 lets the reader list and enter the folder but not create a log or index in it. The
    // write bit returns once the child has ended, since entries cannot be removed from a folder
    // without it.
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    // Lets the other user that the child may switch to pass through the scratch folder and reach
    // dir.
    ASSERT_EQ(::chmod(tmp.path().c_str(), 0755), 0);
    // A child process, because giving up root cannot be undone and would affect the tests that
    // follow.
    int code = services_test::runInChild([&]() -> int {
        // Root writes through any permission bits; run as nobody so they hold.
        if (::geteuid() == 0) {
            // The group goes first: once the user is no longer root, setgid would be refused.
            CHILD_CHECK(::setgid(65534) == 0);
            CHILD_CHECK(::setuid(65534) == 0);
        }
        LogCapture log;
        KeyValueStore store;
        // False here means that changes cannot be saved, not that nothing was read; the value 9
        // below must still be loaded, in two of the cases with its log present.
        CHILD_CHECK(!store.open(dir));
        CHILD_CHECK(store.isReadOnly());
        CHILD_CHECK(store.getIntegerForKey("Mode1_Level", 1) == 9);
        // Writes 10, 11 and 12 in turn. Each failed flush must leave the new value readable in
        // memory.
        for (int i = 0; i < 3; ++i) {
            store.setIntegerForKey("Mode1_Level", 10 + i);
            CHILD_CHECK(!store.flush());
            CHILD_CHECK(store.getIntegerForKey("Mode1_Level", 1) == 10 + i);
        }
        // Closed before the lines are counted, so a complaint made while closing would count as
        // well.
        store.close();
        if (log.lines.size() != 1) std::fprintf(stderr, "%s\n", log.joined().c_str());
        CHILD_CHECK(log.lines.size() == 1);
        CHILD_CHECK(log.lines[0].find("cannot write") != std::string::npos);
        return 0;
    });
    ::chmod(dir.c_str(), 0700);
    EXPECT_EQ(code, 0);
    for (const auto& [path, text] : before) EXPECT_EQ(services_test::readFile(path), text) << path;
}

// The fourth combination, an index without its log, is not tested. The last argument turns each
// case's name into the ending of its test name, such as ClosedCleanly.
INSTANTIATE_TEST_SUITE_P(Files, ReadOnlyStore,
                         ::testing::Values(ReadOnlyCase{"ClosedCleanly", false, false},
                                           ReadOnlyCase{"LogWithoutItsIndex", true, false},
                                           ReadOnlyCase{"LogWithAStaleIndex", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two stores on one file, as two games would be: the one opened first writes its stale
// view last. A best never goes down; a stored value above the ceiling is damage and gives
// way; a plain value is written as it is.
TEST(KeyValueStore, ABestIsNeverLoweredByAStaleWriter) {
    TempDir dir;
    // Both stores are open before either writes, so early has none of late's values in memory when
    // it flushes.
    KeyValueStore early, late;
    ASSERT_TRUE(early.open(dir.path()));
    ASSERT_TRUE(late.open(dir.path()));
    late.setBestForKey("Mode1_Level", 21);
    late.setBestForKey("Mode1_Level0_Star", 3, 3);
    // The third argument is the ceiling. This value is above it, but the result is not checked
    // here because the raw update below replaces it.
    late.setBestForKey("Damaged_Star", 99, 3);
    late.setIntegerForKey("SliceMode1_Level", 24);
    ASSERT_TRUE(late.flush());
    // Damage written outside the game: the raw value stands until the next best.
    rawExec(dbPath(dir.path()), "UPDATE kv SET value = 99 WHERE key = 'Damaged_Star'");

    // The flush has to weigh each best against the row in the file, not against early's memory: 2
    // gives way to 21, and 2 gives way to 3. The stored 99 exceeds the ceiling of 3, so 1 replaces
    // it. The plain 1 replaces 24 without comparison, and New_Best has no row to compare with.
    early.setBestForKey("Mode1_Level", 2);
    early.setBestForKey("Mode1_Level0_Star", 2, 3);
    early.setBestForKey("Damaged_Star", 1, 3);
    early.setIntegerForKey("SliceMode1_Level", 1);
    early.setBestForKey("New_Best", 5);
    ASSERT_TRUE(early.flush());

    auto onDisk = rawValues(dbPath(dir.path()));
    EXPECT_EQ(onDisk["Mode1_Level"], 21);
    EXPECT_EQ(onDisk["Mode1_Level0_Star"], 3);
    EXPECT_EQ(onDisk["Damaged_Star"], 1);
    EXPECT_EQ(onDisk["SliceMode1_Level"], 1) << "not a best: a new run starts again at 1";
    EXPECT_EQ(onDisk["New_Best"], 5);
    // The writer now holds what the file kept.
    EXPECT_EQ(early.getIntegerForKey("Mode1_Level", 0), 21);
    EXPECT_EQ(early.getIntegerForKey("Mode1_Level0_Star", 0), 3);
    // A plain write of a key once written as a best is plain again.
    early.setIntegerForKey("Mode1_Level", 4);
    ASSERT_TRUE(early.flush());
    EXPECT_EQ(rawValues(dbPath(dir.path()))["Mode1_Level"], 4);
}

TEST(KeyValueStore, FullDiskFailsEachFlushWithOneLineAndTheNextFlushCatchesUp) {
    TempDir dir;
    // The signal setting and the file size limit apply to a whole process, so they are changed in
    // a child.
    int code = services_test::runInChild([&]() -> int {
        KeyValueStore store;
        CHILD_CHECK(store.open(dir.path()));
        store.setIntegerForKey("Mode1_Level", 3);
        CHILD_CHECK(store.flush());
        // The disk is full from here on: no file may grow.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        CHILD_CHECK(::getrlimit(RLIMIT_FSIZE, &old) == 0);
        rlimit tight = old;
        // The limit is the log's present size, so appending to it fails. With SIGXFSZ ignored such
        // a write returns an error instead of killing the process. Only the soft limit is lowered,
        // which lets the child raise it again later.
        tight.rlim_cur = static_cast<rlim_t>(std::filesystem::file_size(dbPath(dir.path()) + "-wal"));
        CHILD_CHECK(::setrlimit(RLIMIT_FSIZE, &tight) == 0);
        LogCapture log;
        // Keys of about 3000 bytes give every flush a sizeable amount of new data to write.
        const std::string big(3000, 'k');
        for (int i = 0; i < 4; ++i) {
            store.setIntegerForKey(big + std::to_string(i), i);
            store.setIntegerForKey("Mode1_Level", 4 + i);
            CHILD_CHECK(!store.flush());
            // One new line per failed flush: 1 after the first round, 4 after the last. The
            // read-only store, by contrast, stays quiet after its first line.
            CHILD_CHECK(log.lines.size() == static_cast<size_t>(i + 1));
            CHILD_CHECK(store.getIntegerForKey("Mode1_Level", 1) == 4 + i);
        }
        CHILD_CHECK(log.lines[0].find("could not save") != std::string::npos);
        // Space again: everything held in memory goes out with the next flush.
        CHILD_CHECK(::setrlimit(RLIMIT_FSIZE, &old) == 0);
        CHILD_CHECK(store.flush());
        CHILD_CHECK(store.pendingCount() == 0);
        return 0;
    });
    // The contents are worth checking only if the child got through all its steps.
    ASSERT_EQ(code, 0);
    auto onDisk = rawValues(dbPath(dir.path()));
    // The last round wrote 4 + 3 = 7. The five rows counted next are this key and the four long
    // ones, so no failed round was dropped.
    EXPECT_EQ(onDisk["Mode1_Level"], 7);
    EXPECT_EQ(onDisk.size(), 5u);
}

TEST(KeyValueStore, DirectoryThatCannotBeMadeLeavesAStoreInMemory) {
    TempDir dir;
    // A plain file stands where a parent folder is needed. Unlike permission bits, this stops root
    // as well.
    services_test::writeFile(dir / "file", "x");
    LogCapture log;
    KeyValueStore store;
    EXPECT_FALSE(store.open(dir / "file/sub"));
    EXPECT_EQ(log.lines.size(), 1u) << log.joined();
    store.setIntegerForKey("a", 1);
    EXPECT_EQ(store.getIntegerForKey("a", 0), 1);
    // The value stays readable, but the flush must report that it went nowhere, adding a second
    // line to the one from open.
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(log.lines.size(), 2u) << log.joined();
}

TEST(KeyValueStore, ANameThatIsNoPlainFileIsRefusedAtOnceWithItsReason) {
    // SQLite would wait for ever on a pipe; a directory or a pipe where the database or its
    // log should be is refused before anything opens it.
    struct Case {
        const char* name;
        bool directory;
        const char* kind;
    };
    // The names are spelled out and have to match the store's own file name; otherwise open would
    // find nothing in its way.
    for (const Case& c :
         {Case{"keyvalue.sqlite", false, "a pipe"}, Case{"keyvalue.sqlite-wal", false, "a pipe"},
          Case{"keyvalue.sqlite", true, "a directory"}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir / c.name;
        ASSERT_EQ(c.directory ? ::mkdir(path.c_str(), 0700) : ::mkfifo(path.c_str(), 0600), 0);
        LogCapture log;
        KeyValueStore store;
        std::string reason;
        // With a place for the reason, open hands the text to the caller and logs nothing. The
        // second open passes none, so the same reason must appear as one log line.
        EXPECT_FALSE(store.open(dir.path(), &reason));
        EXPECT_EQ(reason, path + " is not a regular file (" + c.kind + ")");
        EXPECT_TRUE(log.lines.empty()) << "the caller asked for the reason: " << log.joined();
        EXPECT_FALSE(store.open(dir.path()));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(path + " is not a regular file"), std::string::npos) << log.lines[0];
        struct stat st {};
        // stat looks at the entry without opening it, so the check itself cannot hang on the pipe.
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(S_ISDIR(st.st_mode), c.directory) << "left as it was";
    }
}

TEST(DataDir, FollowsTheCommandLineThenTheEnvironment) {
    // For the three variables nullptr means removed and a string means set to that text. The
    // override is the command line's folder and is never null here.
    struct Case {
        const char* what;
        const char* overrideDir;
        const char* zmDataDir;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // The cases step down the order of precedence. The first two folders are used exactly as
    // given, while the others get the game's own folder appended: /xdg becomes /xdg/zindlemark.
    const Case cases[] = {
        {"--data-dir wins", "/cli", "/zm", "/xdg", "/home/p", "/cli"},
        {"ZINDLEMARK_DATA_DIR", "", "/zm", "/xdg", "/home/p", "/zm"},
        {"XDG_DATA_HOME", "", nullptr, "/xdg", "/home/p", "/xdg/zindlemark"},
        {"empty variables count as unset", "", "", "", "/home/p", "/home/p/.local/share/zindlemark"},
        {"relative XDG_DATA_HOME is ignored", "", nullptr, "rel/xdg", "/home/p",
         "/home/p/.local/share/zindlemark"},
        {"HOME", "", nullptr, nullptr, "/home/p", "/home/p/.local/share/zindlemark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All three variables are set or removed in every case, so the environment of whoever runs
        // the tests cannot change the result. The old values return at the end of each pass.
        services_test::ScopedEnv a("ZINDLEMARK_DATA_DIR", c.zmDataDir);
        services_test::ScopedEnv b("XDG_DATA_HOME", c.xdg);
        services_test::ScopedEnv h("HOME", c.home);
        EXPECT_EQ(engine::resolveDataDir(c.overrideDir), c.expected);
    }
}
