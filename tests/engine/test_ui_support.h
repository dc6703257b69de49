// Shared set-up of the UI tests: a running scene with a touch-recording layer at the
// bottom, and solid pictures registered under asset names so items and widgets load them.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "support/EngineFixture.h"

namespace zmtest {

// A touch-enabled layer that writes down every notification it gets ("began", ...).
class RecordingLayer : public engine::Layer {
public:
    static RecordingLayer* create() { return engine::makeAutoreleased<RecordingLayer>(); }
    void onTouchesBegan(const std::vector<engine::Touch*>&) override { events.push_back("began"); }
    void onTouchesMoved(const std::vector<engine::Touch*>&) override { events.push_back("moved"); }
    void onTouchesEnded(const std::vector<engine::Touch*>&) override { events.push_back("ended"); }
    void onTouchesCancelled(const std::vector<engine::Touch*>&) override { events.push_back("cancelled"); }
    std::vector<std::string> events;
};

class UiFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = engine::Scene::create();
        below = RecordingLayer::create();
        below->setTouchEnabled(true);
        scene->addChild(below, 0);
        director()->runWithScene(scene);
        frames(1);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
    }
    // A solid w x h picture known to the texture cache as `name`.
    static void picture(const std::string& name, int w, int h) {
        engine::Image img;
        img.width = w;
        img.height = h;
        img.rgba.assign(static_cast<size_t>(w) * h * 4, 255);
        engine::TextureCache::getInstance()->addImage(std::move(img), name);
    }
    engine::Scene* scene = nullptr;
    RecordingLayer* below = nullptr;
};

}  // namespace zmtest
