// Test support for the slice board: the real board on the real engine, headless, with the
// generated pictures, the fixture levels of tests/slice/fixtures, a store of its own in a
// temp folder, the scripted host, a recording sound backend, the fixed-step process clock
// of the game's loops and a scripted random source, so every run draws the same.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Random.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/platform/FrameClock.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/host/HostBridge.h"
#include "game/host/ScriptedHost.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/SoundManager.h"
#include "game/slice/CompleteGameLayer.h"
#include "game/slice/GlobalData.h"
#include "game/slice/PlayingGameScene.h"
#include "game/slice/ShowLevelTime.h"
#include "support/EngineFixture.h"
#include "support/TempStore.h"

namespace zmtest {

// Levels of tests/slice/fixtures/levels.plist, by the stored (1-based) level that plays them.
enum SliceFixtureLevel {
    kCutThrees = 1,   // targets {3}: 3, 3, 5 along row 3 (cells 22, 23, 24), a 3 in cell 49
    kRedGroup = 2,    // targets {11}: 1, 4, 7 in cells 22..24, a 2 in cell 26, a 1 in cell 43
    kEverything = 3,  // targets {14}: a 2 in cell 22, a 9 in cell 28
    kOneTarget = 4,   // targets {2}: a 2 in cell 25, 6s in cells 1 and 49
    kNoTargets = 5,   // no targets, one fruit
    kThreeVariants = 6,
    kTwoKinds = 7,     // targets {3, 5}
    kGreenAlone = 8,   // targets {12}
    kNineNumbers = 9,  // "60,580,1,1,420,220,9,3,77"
    kHighRecord = 10,  // a record at y 620 (cell 1), a 5 in cell 26
    kFixtureLevels = 10
};

// The picture a node shows, when it is a sprite.
inline std::string PictureOf(const engine::Node* n) {
    auto* s = dynamic_cast<const engine::Sprite*>(n);
    return s ? s->getImageName() : std::string();
}

inline std::string SliceFixture(const std::string& name) {
    return ZM_SOURCE_DIR "/tests/slice/fixtures/" + name;
}

class SliceBoardFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(m_store.open());
        m_dir = m_store.dir();
        engine::FileUtils::getInstance().setSearchRoots("", ZM_TEST_ASSET_DIR, ZM_SOURCE_DIR "/data");
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        m_audio = backend.get();
        engine::AudioEngine::install(std::move(backend));
        m_host = zm::host::installScriptedHost();
        m_clock = std::make_unique<engine::FrameStepClock>();
        GlobalStatic::resetForTests();
        GlobalData::resetForTests();
        SoundManager::resetForTests();
        m_seed = 12345;
        engine::setRandomSource([this] {
            if (!m_draws.empty()) {
                long d = m_draws.front();
                m_draws.pop_front();
                return d;
            }
            m_seed = (m_seed * 1103515245 + 12345) & 0x7fffffff;
            return static_cast<long>(m_seed >> 4);
        });
    }

    void TearDown() override {
        engine::setRandomSource({});
        m_keepBoard.reset();
        m_clock.reset();
        EngineFixture::TearDown();
        engine::AudioEngine::install(nullptr);
        zm::host::installBackend(nullptr);
        GlobalStatic::resetForTests();
        GlobalData::resetForTests();
    }

    static engine::KeyValueStore& kv() { return engine::KeyValueStore::getInstance(); }
    static GlobalData* gd() { return GlobalData::instance(); }
    static GlobalStatic* gs() { return GlobalStatic::instance(); }

    void seed(const std::string& key, int value) { ASSERT_TRUE(TempStore::seed(key, value)); }
    static std::optional<int> stored(const std::string& key) { return TempStore::stored(key); }
    // Both stores read what is on disk, as at a launch; effects and music on.
    void launch() {
        GlobalStatic::resetForTests();
        GlobalData::resetForTests();
        gs()->LoadPlayerData();
        gs()->SetSoundFlagOfGame(true);
        gs()->SetBackMusicFlag(false);
    }
    // The app is killed and started again: only what was flushed survives.
    void relaunch() {
        ASSERT_EQ(kv().pendingCount(), 0u) << "a write was not flushed";
        ASSERT_TRUE(m_store.reopen());
        launch();
    }
    // The next draws of the random source, before its own sequence goes on.
    void draws(std::initializer_list<long> values) { m_draws.insert(m_draws.end(), values); }

    // Launches with `level` stored and shows its board from `file`; one frame has run.
    PlayingGameScene* open(int level, const std::string& file = SliceFixture("levels.plist")) {
        seed("SliceMode1_Level", level);
        launch();
        return show(file);
    }
    // Builds the board of the stored level and runs it (no launch).
    PlayingGameScene* show(const std::string& file = SliceFixture("levels.plist")) {
        engine::Scene* scene = PlayingGameScene::sceneWithLevelFile(file);
        m_board = scene ? dynamic_cast<PlayingGameScene*>(scene->getChildren()[0]) : nullptr;
        m_keepBoard = m_board;
        if (!scene) return nullptr;
        director()->runWithScene(scene);
        frames(1);
        return m_board;
    }
    PlayingGameScene* board() const { return m_board; }

    // The centre of a cell's fruit (cell tags 1..49).
    static engine::Vec2 cell(int tag) {
        return {60.f + 60.f * static_cast<float>((tag - 1) % 7),
                540.f - 60.f * static_cast<float>((tag - 1) / 7)};
    }
    bool hasFruit(int tag) const { return m_board->getChildByTag(tag) != nullptr; }
    // A stroke from one point to another: down, a move every frame, up.
    void stroke(engine::Vec2 a, engine::Vec2 b, double seconds = 0.2) { drag(a.x, a.y, b.x, b.y, seconds); }

    // The result screen once the 0.3 s fade has run, or null.
    CompleteGameLayer* result() {
        engine::Scene* s = director()->getRunningScene();
        if (!s) return nullptr;
        for (engine::Node* c : s->getChildren())
            if (auto* r = dynamic_cast<CompleteGameLayer*>(c)) return r;
        return nullptr;
    }
    template <class T>
    T* running() {
        engine::Scene* s = director()->getRunningScene();
        if (!s) return nullptr;
        for (engine::Node* c : s->getChildren())
            if (auto* r = dynamic_cast<T*>(c)) return r;
        return nullptr;
    }
    static std::string picture(const engine::Node* n) { return PictureOf(n); }
    // Children of a node showing a picture.
    static std::vector<engine::Node*> showing(engine::Node* parent, const std::string& name) {
        std::vector<engine::Node*> out;
        for (engine::Node* c : parent->getChildren())
            if (picture(c) == name) out.push_back(c);
        return out;
    }
    std::vector<std::string> effects() const {
        std::vector<std::string> out;
        for (const auto& r : m_audio->records())
            if (r.call == "playEffect") out.push_back(r.path);
        return out;
    }
    int chanceCalls() const { return static_cast<int>(m_host->callsOf("GetVideoADStatus").size()); }

    TempStore m_store;
    std::string m_dir;  // the store's folder, for a test's own files
    engine::RecordingAudioBackend* m_audio = nullptr;
    zm::host::ScriptedHost* m_host = nullptr;
    std::unique_ptr<engine::FrameStepClock> m_clock;
    PlayingGameScene* m_board = nullptr;
    engine::RefPtr<engine::Node> m_keepBoard;
    std::deque<long> m_draws;
    long m_seed = 0;
};

}  // namespace zmtest
