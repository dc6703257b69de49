// What the store syncs, counted by a thin SQLite file layer over the machine's own: a new
// data directory is made with one sync of the database, and that file alone is then a
// whole database; an existing store opens without a sync; a flush still syncs the log
// (with its folder, the first time) before it returns, so a flushed value is on disk.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/io/KeyValueStore.h"
#include "test_services_support.h"

using engine::KeyValueStore;
using services_test::TempDir;

namespace {

// The syncs of each file by name ("keyvalue.sqlite", "keyvalue.sqlite-wal", ...), and of
// folders (which the machine's layer syncs without a file of ours: counted as "(folder)"
// through its syscall hook).
std::map<std::string, int>& syncs() {
    static std::map<std::string, int> s;
    return s;
}

struct CountingFile {
    sqlite3_file base;
    sqlite3_file* real;
    std::string* name;
};

sqlite3_vfs* realVfs = nullptr;

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<CountingFile*>(f)->real;
}

int countingClose(sqlite3_file* f) {
    auto* c = reinterpret_cast<CountingFile*>(f);
    int rc = c->real->pMethods ? c->real->pMethods->xClose(c->real) : SQLITE_OK;
    delete c->name;
    return rc;
}
int countingSync(sqlite3_file* f, int flags) {
    ++syncs()[*reinterpret_cast<CountingFile*>(f)->name];
    return real(f)->pMethods->xSync(real(f), flags);
}

const sqlite3_io_methods* countingMethods(int version) {
    static sqlite3_io_methods m{};
    m.iVersion = version;
    m.xClose = countingClose;
    m.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
        return real(f)->pMethods->xRead(real(f), b, n, o);
    };
    m.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        return real(f)->pMethods->xWrite(real(f), b, n, o);
    };
    m.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) { return real(f)->pMethods->xTruncate(real(f), s); };
    m.xSync = countingSync;
    m.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return real(f)->pMethods->xFileSize(real(f), s); };
    m.xLock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); };
    m.xUnlock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); };
    m.xCheckReservedLock = [](sqlite3_file* f, int* r) {
        return real(f)->pMethods->xCheckReservedLock(real(f), r);
    };
    m.xFileControl = [](sqlite3_file* f, int op, void* a) {
        // The store asks for the file to sync it: it gets this layer, so the sync is counted.
        if (op == SQLITE_FCNTL_FILE_POINTER) {
            *static_cast<sqlite3_file**>(a) = f;
            return SQLITE_OK;
        }
        return real(f)->pMethods->xFileControl(real(f), op, a);
    };
    m.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
    m.xDeviceCharacteristics = [](sqlite3_file* f) {
        return real(f)->pMethods->xDeviceCharacteristics(real(f));
    };
    m.xShmMap = [](sqlite3_file* f, int i, int s, int e, void volatile** p) {
        return real(f)->pMethods->xShmMap(real(f), i, s, e, p);
    };
    m.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
        return real(f)->pMethods->xShmLock(real(f), o, n, fl);
    };
    m.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
    m.xShmUnmap = [](sqlite3_file* f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); };
    m.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
        return real(f)->pMethods->xFetch(real(f), o, n, p);
    };
    m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
        return real(f)->pMethods->xUnfetch(real(f), o, p);
    };
    return &m;
}

int countingOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* c = reinterpret_cast<CountingFile*>(f);
    c->real = reinterpret_cast<sqlite3_file*>(c + 1);
    c->base.pMethods = nullptr;
    int rc = realVfs->xOpen(realVfs, name, c->real, flags, outFlags);
    if (c->real->pMethods) {
        std::string path = name ? name : "";
        c->name = new std::string(std::filesystem::path(path).filename().string());
        c->base.pMethods = countingMethods(c->real->pMethods->iVersion);
    }
    return rc;
}

// The folder syncs: SQLite's unix layer opens the folder and fdatasyncs it; its syscall
// table lets a layer see the open.
sqlite3_syscall_ptr realOpen = nullptr;
int countingOpenSyscall(const char* path, int flags, int mode) {
    if (std::filesystem::is_directory(path)) ++syncs()["(folder)"];
    return reinterpret_cast<int (*)(const char*, int, int)>(realOpen)(path, flags, mode);
}

class StoreSyncs : public ::testing::Test {
protected:
    void SetUp() override {
        realVfs = sqlite3_vfs_find(nullptr);
        ASSERT_NE(realVfs, nullptr);
        m_vfs = *realVfs;
        m_vfs.zName = "zm-counting";
        m_vfs.szOsFile = static_cast<int>(sizeof(CountingFile)) + realVfs->szOsFile;
        m_vfs.xOpen = countingOpen;
        ASSERT_EQ(sqlite3_vfs_register(&m_vfs, 1), SQLITE_OK);
        realOpen = realVfs->xGetSystemCall(realVfs, "open");
        ASSERT_EQ(realVfs->xSetSystemCall(realVfs, "open",
                                          reinterpret_cast<sqlite3_syscall_ptr>(countingOpenSyscall)),
                  SQLITE_OK);
        syncs().clear();
    }
    void TearDown() override {
        realVfs->xSetSystemCall(realVfs, "open", realOpen);
        sqlite3_vfs_unregister(&m_vfs);
        sqlite3_vfs_register(realVfs, 1);
    }
    sqlite3_vfs m_vfs{};
};

TEST_F(StoreSyncs, ANewDataDirectoryIsMadeWithOneSyncAndThatFileIsWholeAlone) {
    TempDir dir;
    const std::string data = dir.path() + "/fresh";
    KeyValueStore store;
    ASSERT_TRUE(store.open(data));
    EXPECT_EQ(syncs(), (std::map<std::string, int>{{KeyValueStore::kFileName, 1}}));
    // What that sync put on disk is a whole store: the file alone, without its log (as a
    // power cut now would leave it), opens with its table and takes a value.
    TempDir copy;
    std::filesystem::copy_file(data + "/" + KeyValueStore::kFileName,
                               copy.path() + "/" + KeyValueStore::kFileName);
    {
        KeyValueStore alone;
        ASSERT_TRUE(alone.open(copy.path()));
        alone.setIntegerForKey("k", 7);
        ASSERT_TRUE(alone.flush());
    }
    KeyValueStore again;
    ASSERT_TRUE(again.open(copy.path()));
    EXPECT_EQ(again.getIntegerForKey("k", 0), 7);

    // A run that stores nothing closes without a sync.
    syncs().clear();
    store.close();
    EXPECT_EQ(syncs(), (std::map<std::string, int>{}));
}

TEST_F(StoreSyncs, AFlushSyncsTheLogAndItsFolderBeforeItReturns) {
    TempDir dir;
    struct Case {
        const char* what;
        bool existing;  // the store was made by an earlier run
    };
    for (const Case& c : {Case{"new", false}, Case{"existing", true}}) {
        SCOPED_TRACE(c.what);
        const std::string data = dir.path() + "/" + c.what;
        if (c.existing) {
            KeyValueStore earlier;
            ASSERT_TRUE(earlier.open(data));
            earlier.setIntegerForKey("old", 1);
            ASSERT_TRUE(earlier.flush());
        }
        syncs().clear();
        KeyValueStore store;
        ASSERT_TRUE(store.open(data));
        if (c.existing) {
            EXPECT_EQ(syncs(), (std::map<std::string, int>{})) << "an existing store opens without one";
        }
        store.setIntegerForKey("flushed", 5);
        ASSERT_TRUE(store.flush());
        // Since the open: the log synced, and the folder that holds its (and the file's) name.
        EXPECT_GE(syncs()[std::string(KeyValueStore::kFileName) + "-wal"], 1);
        EXPECT_GE(syncs()["(folder)"], 1);
        syncs().clear();
        store.setIntegerForKey("flushed", 6);
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(syncs(), (std::map<std::string, int>{{std::string(KeyValueStore::kFileName) + "-wal", 1}}))
            << "a later flush: the log alone, once";
        store.close();
        KeyValueStore reopened;
        ASSERT_TRUE(reopened.open(data));
        EXPECT_EQ(reopened.getIntegerForKey("flushed", 0), 6);
    }
}

}  // namespace
