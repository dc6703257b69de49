#include "game/shell/AppDelegate.h"

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace zm {

bool AppDelegate::applicationDidFinishLaunching() {
    auto* director = engine::Director::getInstance();
    director->setDesignResolutionSize(480, 800, engine::ResolutionPolicy::ExactFit);
    director->setAnimationInterval(1.0 / 60.0);
    // The main menu arrives with the shell; until then the game starts on an empty scene.
    director->runWithScene(engine::Scene::create());
    return true;
}

void AppDelegate::applicationDidEnterBackground() { engine::Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { engine::Director::getInstance()->startAnimation(); }

}  // namespace zm
