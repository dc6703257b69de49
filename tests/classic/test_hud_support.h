// Shared by the level-flow tests (HUD, score, targets, specials, popups): the app fixture
// (its own data folder, the scripted host, the recording audio, fresh singletons) with the
// generated assets and the real level files, the stores loaded as the app would.
#pragma once

#include <gtest/gtest.h>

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
#include "support/AppFixture.h"

namespace zmtest {

class PlayFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        engine::FileUtils::getInstance().setSearchRoots("", ZM_TEST_ASSET_DIR,
                                                        std::string(ZM_SOURCE_DIR) + "/data");
        GlobalStatic::instance()->LoadPlayerData();
    }
    void TearDown() override {
        AppFixture::TearDown();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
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
};

}  // namespace zmtest
