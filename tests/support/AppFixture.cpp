/*
 * Sets up the headless game around each test and dismantles it afterwards; launching is a separate
 * call, so a test can seed the store first.
 */
#include "support/AppFixture.h"

#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "game/host/HostBridge.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/SoundManager.h"
#include "game/slice/GlobalData.h"

namespace zmtest {

// After a failed assertion here gtest skips the test body but still runs TearDown, where m_host
// and m_audio may be null.
void AppFixture::SetUp() {
    EngineFixture::SetUp();
    ASSERT_TRUE(m_store.open()) << "no store in a data folder of its own";
    resetSingletons();
    m_host = zm::host::installScriptedHost();
    engine::AudioEngine::installHeadless();
    // The director is looked up on every call, so no pointer to one test's director is kept.
    engine::AudioEngine::setFrameSource([] { return engine::Director::getInstance()->getTotalFrames(); });
    m_audio = dynamic_cast<engine::RecordingAudioBackend*>(&engine::AudioEngine::getInstance());
    ASSERT_NE(m_audio, nullptr);
}

void AppFixture::TearDown() {
    m_app.reset();
    EngineFixture::TearDown();
    resetSingletons();
    zm::host::installBackend(nullptr);
    engine::AudioEngine::setFrameSource({});
    engine::AudioEngine::installHeadless();
    kv().close();  // before the folder goes with m_store
}

void AppFixture::launchApp(const std::string& settingsFile) {
    m_app = std::make_unique<zm::AppDelegate>();
    if (!settingsFile.empty()) m_app->setSettingsFile(settingsFile);
    // A failure returns from this function only; the calling test runs on.
    ASSERT_TRUE(m_app->applicationDidFinishLaunching());
    frames(1);
}

void AppFixture::resetSingletons() {
    GlobalStatic::resetForTests();
    GlobalData::resetForTests();
    SoundManager::resetForTests();
}

}  // namespace zmtest
