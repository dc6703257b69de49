#include "game/shell/SceneFlow.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/scene/Scene.h"
#include "game/shell/GlobalStatic.h"

namespace SceneFlow {

void FadeTo(float seconds, engine::Scene* scene) {
    if (!scene) return;
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(seconds, scene));
}

engine::Scene* CreateClassicBoardScene() {
    // Stand-in until the classic board lands: the choice is already stored, so the board
    // will open on the right level once this returns GamePlayingLayer::scene().
    engine::logInfo("classic board not built yet: level index %d chosen",
                    GlobalStatic::instance()->GetCurrentLevel());
    return engine::Scene::create();
}

engine::Scene* CreateSliceBoardScene() {
    engine::logInfo("slice board not built yet: mode %d stored, staying on the main menu",
                    GlobalStatic::instance()->GetModeOfCurrent());
    return nullptr;
}

}  // namespace SceneFlow
