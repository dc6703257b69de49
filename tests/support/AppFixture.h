// AppFixture: the game headless as the program runs it, in a data folder of its own. Each
// test gets a fresh director (EngineFixture), the persistent store opened in a new TempDir
// (never the player's), the scripted host (every int method answers 0 until told), the
// recording audio backend stamped with the frame, and the game's singletons from zero.
// launchApp() then starts the game through AppDelegate as a device does. The board and
// menu fixtures of the suites build on it.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/io/KeyValueStore.h"
#include "game/app/AppDelegate.h"
#include "game/host/ScriptedHost.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"
#include "support/TempStore.h"

namespace zmtest {

class AppFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The application's launch hook (the store loads, the main menu runs), then a frame;
    // with a settings file, the desktop's settings are kept there.
    void launchApp(const std::string& settingsFile = {});
    // GlobalStatic, GlobalData and SoundManager thrown away, as in a fresh process.
    static void resetSingletons();

    static engine::KeyValueStore& kv() { return engine::KeyValueStore::getInstance(); }
    // What an earlier session left in the store (written and flushed).
    static void seed(const std::string& key, int value) { ASSERT_TRUE(TempStore::seed(key, value)); }
    const std::string& dataDir() const { return m_store.dir(); }

    TempStore m_store;  // the data folder, with the store open in it
    zm::host::ScriptedHost* m_host = nullptr;
    engine::RecordingAudioBackend* m_audio = nullptr;
    std::unique_ptr<zm::AppDelegate> m_app;
};

}  // namespace zmtest
