// Shared by the main-menu, level-select and start-up tests: the real game launched headless
// by the app fixture (its own data folder, fresh singletons, the scripted host and the
// recording audio backend), plus readers for what the player would see and hear.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/director/Transition.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/host/ScriptedHost.h"
#include "game/screens/EnterLogoLayer.h"
#include "game/screens/ScreenTags.h"
#include "game/screens/SelectLevelLayer.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/SoundManager.h"
#include "game/slice/GlobalData.h"
#include "support/AppFixture.h"

namespace zmtest {

class GameFixture : public AppFixture {
protected:
    static GlobalStatic* gs() { return GlobalStatic::instance(); }
    static engine::RecordingAudioBackend& audio() {
        return dynamic_cast<engine::RecordingAudioBackend&>(engine::AudioEngine::getInstance());
    }

    // The app starts as on a device: the application object's launch hook.
    void launch() { launchApp(); }
    // Launches and lets the menu's entry animation finish.
    void launchToMenu() {
        launch();
        advance(0.7);
    }
    // From the main menu: Play, the fade, and the level select's own page scroll.
    void openLevelSelect() {
        tap(240.f, 460.f);
        advance(0.3 + 0.35);
    }

    // The running scene's layer with the given tag (null during a fade or when absent).
    engine::Node* screen(int tag) const {
        auto* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || dynamic_cast<engine::TransitionScene*>(scene)) return nullptr;
        return scene->getChildByTag(tag);
    }
    EnterLogoLayer* menu() const { return dynamic_cast<EnterLogoLayer*>(screen(ScreenTag::kMainMenuLayer)); }
    SelectLevelLayer* select() const {
        return dynamic_cast<SelectLevelLayer*>(screen(ScreenTag::kSelectLevelLayer));
    }

    static engine::NodeInfo info(const engine::Node* node) {
        engine::NodeInfo i;
        if (node) node->describe(i);
        return i;
    }
    static std::string image(const engine::Node* node) { return info(node).image; }

    // Every node below root (root excluded), depth first in order of addition.
    static void collect(engine::Node* root, std::vector<engine::Node*>& out) {
        for (auto* c : root->getChildren()) {
            out.push_back(c);
            collect(c, out);
        }
    }
    template <class T>
    static std::vector<T*> nodesOf(engine::Node* root) {
        std::vector<engine::Node*> all;
        if (root) collect(root, all);
        std::vector<T*> out;
        for (auto* n : all)
            if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
        return out;
    }

    // Audio calls of one kind, in order (paths).
    std::vector<std::string> audioPaths(const std::string& call) const {
        std::vector<std::string> out;
        for (const auto& r : audio().records())
            if (r.call == call) out.push_back(r.path);
        return out;
    }
    size_t audioCount(const std::string& call) const { return audioPaths(call).size(); }
    size_t effectCount(const std::string& path) const {
        size_t n = 0;
        for (const auto& p : audioPaths("playEffect")) n += p == path;
        return n;
    }
    size_t hostCount(const std::string& method) const { return m_host->callsOf(method).size(); }
    void clearRecords() {
        audio().clearRecords();
        m_host->clearCalls();
    }

    size_t logCount(const std::string& needle) const {
        size_t n = 0;
        for (const auto& l : logLines()) n += l.find(needle) != std::string::npos;
        return n;
    }
};

}  // namespace zmtest
