// Test support for the two progress stores: a fresh key-value store in its own temp
// directory per test, fresh store singletons, the scripted host recording every call, and a
// "relaunch" that starts the stores again from what is on disk, as a new process would.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/KeyValueStore.h"
#include "game/host/HostBridge.h"
#include "game/host/ScriptedHost.h"
#include "game/shell/GlobalStatic.h"
#include "game/slice/GlobalData.h"
#include "support/TempStore.h"

namespace zmtest {

struct Upload {
    int value;
    int board;
    bool operator==(const Upload&) const = default;
};

inline void PrintTo(const Upload& u, std::ostream* os) {
    *os << "upload(" << u.value << ", board " << u.board << ")";
}

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_store.open());
        m_host = zm::host::installScriptedHost();
        m_oldSink =
            engine::setLogSink([this](engine::LogLevel, const std::string& line) { m_log.push_back(line); });
        GlobalStatic::resetForTests();
        GlobalData::resetForTests();
    }

    void TearDown() override {
        GlobalStatic::resetForTests();
        GlobalData::resetForTests();
        engine::setLogSink(m_oldSink);
        zm::host::installBackend(nullptr);
    }

    static engine::KeyValueStore& kv() { return engine::KeyValueStore::getInstance(); }
    static GlobalStatic* gs() { return GlobalStatic::instance(); }
    static GlobalData* gd() { return GlobalData::instance(); }

    // What a previous session left on disk.
    void seed(const std::string& key, int value) { ASSERT_TRUE(TempStore::seed(key, value)); }
    static std::optional<int> stored(const std::string& key) { return TempStore::stored(key); }

    // The app is launched: both stores load (the classic one loads the slice one).
    void launch() {
        GlobalStatic::resetForTests();
        GlobalData::resetForTests();
        gs()->LoadPlayerData();
    }

    // The app is killed and launched again. Everything written must already be flushed:
    // a kill loses whatever is not.
    void relaunch() {
        ASSERT_EQ(kv().pendingCount(), 0u) << "a write was not flushed";
        ASSERT_TRUE(m_store.reopen());
        m_host->clearCalls();
        launch();
    }

    std::vector<Upload> uploads() const {
        std::vector<Upload> out;
        for (const auto& c : m_host->callsOf("GoogleUploadLB")) {
            EXPECT_EQ(c.className, zm::host::kHostClass);
            EXPECT_EQ(c.signature, "(II)V");
            EXPECT_EQ(c.args.size(), 2u);
            if (c.args.size() != 2) continue;
            out.push_back({std::get<int>(c.args[0]), std::get<int>(c.args[1])});
        }
        return out;
    }
    void clearCalls() { m_host->clearCalls(); }

    bool logContains(const std::string& text) const {
        for (const auto& l : m_log)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    TempStore m_store;
    zm::host::ScriptedHost* m_host = nullptr;
    std::vector<std::string> m_log;
    engine::LogSink m_oldSink;
};

}  // namespace zmtest
