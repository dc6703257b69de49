// Shared by the level-flow tests (HUD, score, targets, specials, popups): the headless
// engine with the generated assets, a fresh key-value store in a temp directory, the
// scripted host, the recording audio and fresh singletons, launched as the app would be.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/host/HostBridge.h"
#include "game/host/ScriptedHost.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/SoundManager.h"
#include "game/slice/GlobalData.h"
#include "support/EngineFixture.h"

namespace zmtest {

class PlayFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "zm-play-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        ASSERT_TRUE(engine::KeyValueStore::getInstance().open(m_dir));
        engine::FileUtils::getInstance().setSearchRoots("", ZM_TEST_ASSET_DIR, std::string(ZM_SOURCE_DIR) + "/data");
        m_host = zm::host::installScriptedHost();
        auto audio = std::make_unique<engine::RecordingAudioBackend>();
        m_audio = audio.get();
        engine::AudioEngine::install(std::move(audio));
        GlobalStatic::resetForTests();
        GlobalData::resetForTests();
        SoundManager::resetForTests();
        GlobalStatic::instance()->LoadPlayerData();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        SoundManager::resetForTests();
        GlobalStatic::resetForTests();
        GlobalData::resetForTests();
        engine::AudioEngine::install(nullptr);
        zm::host::installBackend(nullptr);
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::KeyValueStore::getInstance().close();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    static GlobalStatic* gs() { return GlobalStatic::instance(); }

    // Effect files played since the last clear, in order (the name as asked for).
    std::vector<std::string> effects() const {
        std::vector<std::string> out;
        for (const auto& r : m_audio->records())
            if (r.call == "playEffect") out.push_back(r.path);
        return out;
    }
    int effectCount(const std::string& path) const {
        int n = 0;
        for (const auto& e : effects()) n += e == path;
        return n;
    }

    // Children of `parent` that show `image` (sprite file or frame name).
    static std::vector<engine::Node*> childrenShowing(engine::Node* parent, const std::string& image) {
        std::vector<engine::Node*> out;
        for (engine::Node* c : parent->getChildren()) {
            engine::NodeInfo info;
            c->describe(info);
            if (info.image == image) out.push_back(c);
        }
        return out;
    }
    static std::string imageOf(const engine::Node* n) {
        engine::NodeInfo info;
        if (n) n->describe(info);
        return info.image;
    }
    static std::string textOf(const engine::Node* n) {
        engine::NodeInfo info;
        if (n) n->describe(info);
        return info.text;
    }

    std::string m_dir;
    zm::host::ScriptedHost* m_host = nullptr;
    engine::RecordingAudioBackend* m_audio = nullptr;
};

}  // namespace zmtest
