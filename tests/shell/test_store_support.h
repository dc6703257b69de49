// Test support for the two progress stores: the app fixture (a fresh key-value store in a
// data folder of its own, fresh singletons, the scripted host recording every call) and a
// "relaunch" that starts the stores again from what is on disk, as a new process would.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/io/KeyValueStore.h"
#include "game/host/HostBridge.h"
#include "game/host/ScriptedHost.h"
#include "game/shell/GlobalStatic.h"
#include "game/slice/GlobalData.h"
#include "support/AppFixture.h"

namespace zmtest {

struct Upload {
    int value;
    int board;
    bool operator==(const Upload&) const = default;
};

inline void PrintTo(const Upload& u, std::ostream* os) {
    *os << "upload(" << u.value << ", board " << u.board << ")";
}

class StoreFixture : public AppFixture {
protected:
    static GlobalStatic* gs() { return GlobalStatic::instance(); }
    static GlobalData* gd() { return GlobalData::instance(); }

    // The value under key, or nothing when no one ever wrote it.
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
};

}  // namespace zmtest
