// Crash safety of the key-value store: a child process sets and flushes counters as
// fast as it can while the test kills it with SIGKILL at random moments. After every
// kill the database must pass SQLite's integrity check and hold every value whose flush
// had returned.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/io/KeyValueStore.h"
#include "test_services_support.h"

namespace {

constexpr int kCounters = 5;

// "c3", "s17": built with snprintf, as GCC 12 at -O3 misreads "c" + std::to_string(n).
std::string key(const char* prefix, long long n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%lld", prefix, n);
    return buf;
}
constexpr int kSpread = 300;  // keys "s0".."s299": the table keeps growing and splitting pages

// The child: continues from what is on disk, then loops set+flush. After each flush that
// returned, it reports the value on the pipe (4 bytes, so a write is atomic).
[[noreturn]] void writerChild(const std::string& dir, int reportFd) {
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
    engine::KeyValueStore store;
    store.open(dir);
    int v = store.getIntegerForKey("c0", 0);
    for (;;) {
        ++v;
        for (int c = 0; c < kCounters; ++c) store.setIntegerForKey(key("c", c), v);
        store.setIntegerForKey(key("s", v % kSpread), v);
        if (!store.flush()) ::_exit(3);
        int32_t report = v;
        if (::write(reportFd, &report, sizeof report) != sizeof report) ::_exit(4);
    }
}

struct Disk {
    bool opened = false;
    std::string integrity;
    std::map<std::string, long long> values;
};

Disk inspect(const std::string& path) {
    Disk d;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return d;
    }
    d.opened = true;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            d.integrity += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    } else {
        d.integrity = sqlite3_errmsg(db);
    }
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            d.values[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int64(st, 1);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return d;
}

}  // namespace

TEST(KeyValueStoreCrash, EveryFlushedValueSurvivesSigkill) {
    services_test::TempDir dir;
    const std::string path = dir / engine::KeyValueStore::kFileName;
    const int kKills = 200;
    std::mt19937 rng(20261222);  // fixed: the same kill moments each run
    // Mostly early kills (opening, recovering the log, first flushes), some later ones.
    std::uniform_int_distribution<int> delayUs(0, 40000);

    int lost = 0, corrupt = 0, inconsistent = 0, confirmedFlushes = 0;
    long long confirmed = 0;  // the highest value whose flush returned, over all rounds
    auto started = std::chrono::steady_clock::now();

    for (int round = 0; round < kKills; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        std::fflush(nullptr);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            writerChild(dir.path(), fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

        int32_t report;
        while (::read(fds[0], &report, sizeof report) == sizeof report) {
            confirmed = std::max<long long>(confirmed, report);
            ++confirmedFlushes;
        }
        ::close(fds[0]);

        // Inspect a copy, so that the next writer itself finds the log the killed one left
        // and must recover from it.
        std::error_code ec;
        const std::string copy = dir / "inspect.sqlite";
        std::filesystem::remove(copy + "-wal", ec);
        std::filesystem::remove(copy + "-shm", ec);
        std::filesystem::remove(copy, ec);
        bool haveDb = std::filesystem::exists(path);
        if (haveDb) std::filesystem::copy_file(path, copy);
        if (haveDb && std::filesystem::exists(path + "-wal"))
            std::filesystem::copy_file(path + "-wal", copy + "-wal");
        Disk disk = haveDb ? inspect(copy) : Disk{};
        if (!disk.opened) {
            // Killed before the file was first made: nothing can have been confirmed.
            EXPECT_EQ(confirmed, 0) << "round " << round;
            continue;
        }
        if (disk.integrity != "ok") {
            ++corrupt;
            ADD_FAILURE() << "round " << round << ": integrity_check says " << disk.integrity;
        }
        long long c0 = disk.values.count("c0") ? disk.values["c0"] : 0;
        if (c0 < confirmed) {
            ++lost;
            ADD_FAILURE() << "round " << round << ": c0 = " << c0 << " but " << confirmed << " was flushed";
        }
        // At most one flush can have committed without being reported yet.
        EXPECT_LE(c0, confirmed + 1) << "round " << round;
        // One flush is one transaction: all counters move together.
        bool same = true;
        for (int c = 1; c < kCounters; ++c) {
            auto it = disk.values.find(key("c", c));
            same = same && (c0 == 0 ? it == disk.values.end() : it != disk.values.end() && it->second == c0);
        }
        if (c0 > 0) same = same && disk.values[key("s", c0 % kSpread)] == c0;
        if (!same) {
            ++inconsistent;
            ADD_FAILURE() << "round " << round << ": counters of one flush disagree";
        }
        confirmed = std::max(confirmed, c0);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "store crash test: %d kills, %d flushes confirmed, last value %lld, %d lost flushed "
        "writes, %d corrupt files, %d torn flushes, %.1f s\n",
        kKills, confirmedFlushes, confirmed, lost, corrupt, inconsistent, seconds);
    RecordProperty("kills", kKills);
    RecordProperty("confirmed_flushes", confirmedFlushes);
    RecordProperty("lost_flushed_writes", lost);
    RecordProperty("corrupt_files", corrupt);
    EXPECT_GT(confirmedFlushes, kKills) << "the kills must land while flushes are going on";
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(corrupt, 0);

    // And the engine's own store opens what the last kill left, values intact.
    services_test::LogCapture log;
    engine::KeyValueStore store;
    EXPECT_TRUE(store.open(dir.path()));
    EXPECT_GE(store.getIntegerForKey("c0", 0), confirmed);
    EXPECT_TRUE(log.lines.empty()) << log.joined();
}
