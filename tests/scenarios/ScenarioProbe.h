// A small application for the automation tests: one touch- and keypad-enabled layer that
// journals what reaches it with the frame it arrived on, a timer that moves a node by
// random draws every frame (so a replay that drifts shows in the dump), a node that
// describes itself like a sprite, and a scratch data directory per test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/io/KeyValueStore.h"
#include "engine/platform/Application.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/platform/ScriptSession.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "game/host/HostBridge.h"
#include "support/TempDir.h"

namespace zmtest {

struct ProbeJournal {
    std::vector<std::string> lines;
    void add(const std::string& what) {
        lines.push_back(std::to_string(engine::Director::getInstance()->getTotalFrames()) + " " + what);
    }
};

inline std::string num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

class ProbeLayer : public engine::Layer {
public:
    explicit ProbeLayer(ProbeJournal* j) : m_j(j) {}
    const char* typeName() const override { return "ProbeLayer"; }
    void onTouchesBegan(const std::vector<engine::Touch*>& t) override {
        note("began", t);
        engine::AudioEngine::getInstance().playEffect("Music/probe.mp3");
    }
    void onTouchesMoved(const std::vector<engine::Touch*>& t) override { note("moved", t); }
    void onTouchesEnded(const std::vector<engine::Touch*>& t) override { note("ended", t); }
    void onTouchesCancelled(const std::vector<engine::Touch*>& t) override { note("cancelled", t); }
    // The back key asks the host something, so scripts can see the host table answer.
    void onKeyBackClicked() override {
        m_j->add("back video=" + std::to_string(zm::host::GetVideoADStatus()));
    }
    void onKeyMenuClicked() override { m_j->add("menu"); }
    void onPauseWanted() override { m_j->add("pause"); }
    bool onKeyBlade(bool down) override {
        m_j->add(down ? "blade down" : "blade up");
        return true;
    }

private:
    void note(const char* what, const std::vector<engine::Touch*>& t) {
        for (auto* touch : t)
            m_j->add(std::string(what) + " " + std::to_string(touch->getID()) + " " +
                     num(touch->getLocation().x) + " " + num(touch->getLocation().y));
    }
    ProbeJournal* m_j;
};

// Shows what a sprite shows, for the dump's optional fields.
class ProbePicture : public engine::Node {
public:
    const char* typeName() const override { return "ProbePicture"; }
    void describe(engine::NodeInfo& info) const override {
        info.image = "fruit_3.png";
        info.text = "x3";
        info.enabled = 0;
    }
};

class ProbeApp : public engine::Application {
public:
    ProbeJournal journal;
    bool refuse = false;

    bool applicationDidFinishLaunching() override {
        if (refuse) return false;
        auto* scene = engine::Scene::create();
        auto* layer = new ProbeLayer(&journal);
        layer->autorelease();
        layer->setTouchEnabled(true);
        layer->setKeypadEnabled(true);
        scene->addChild(layer, 0, 7);
        auto* front = new ProbePicture();
        front->autorelease();
        front->setPosition(1.23456f, -0.0001f);
        layer->addChild(front, 5, 2);
        auto* back = engine::Node::create();
        back->setRotation(12.5f);
        layer->addChild(back, -1, 1);
        auto* wanderer = engine::Node::create();
        layer->addChild(wanderer, 0, 3);
        wanderer->schedule(
            [wanderer](float) {
                wanderer->setPosition(static_cast<float>(engine::Random() % 480),
                                      static_cast<float>(engine::Random() % 800));
            },
            "wander");
        engine::Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {
        journal.add("background");
        engine::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        journal.add("foreground");
        engine::Director::getInstance()->startAnimation();
    }
};

// Game commands as a game would add them: its own board dump, a host table, one draw.
class ProbeExtensions : public engine::ScriptExtensions {
public:
    std::vector<std::string> hostLines;
    uint64_t framesAtEnd = 0;
    bool launched = false;

    std::string beforeLaunch(const engine::SessionContext&) override {
        launched = true;
        return {};
    }
    void registerCommands(engine::ScriptRunner& runner) override {
        runner.registerDump("board", [] {
            engine::DumpJson j;
            j["m_nMoves"] = 12;
            return j;
        });
        runner.registerCommand("host", [this](engine::ScriptCall& c) {
            if (!c.expectCount(2, 2, "host METHOD VALUE|missing")) return c.error();
            hostLines.push_back(c.arg(0) + "=" + c.arg(1));
            return engine::ScriptResult::ok();
        });
        runner.registerCommand("draw", [](engine::ScriptCall& c) {
            return c.runner().write(std::to_string(engine::Random()) + "\n", "");
        });
    }
    void afterRun() override { framesAtEnd = engine::Director::getInstance()->getTotalFrames(); }
};

// The desktop side of a window-versus-headless comparison, set up as a headless session
// sets itself up (a fresh director, the unseeded generator, a store in dataDir, the
// recording sound with frame numbers), and taken down again (after the director has been
// reset and the window closed).
inline bool startDesktopSideLikeHeadless(const std::string& dataDir) {
    engine::Director::reset();
    engine::restoreUnseededRandom();
    if (!engine::KeyValueStore::getInstance().open(dataDir)) return false;
    engine::AudioEngine::installHeadless();
    engine::AudioEngine::setFrameSource([] { return engine::Director::getInstance()->getTotalFrames(); });
    return true;
}
inline void endDesktopSide() {
    engine::AudioEngine::setFrameSource(nullptr);
    engine::KeyValueStore::getInstance().close();
}

}  // namespace zmtest
