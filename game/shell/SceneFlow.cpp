#include "game/shell/SceneFlow.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/scene/Scene.h"
#include "game/classic/GamePlayingLayer.h"
#include "game/shell/GlobalStatic.h"

namespace SceneFlow {

void FadeTo(float seconds, engine::Scene* scene) {
    if (!scene) return;
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(seconds, scene));
}

engine::Scene* CreateClassicBoardScene() {
    engine::logInfo("classic board: level index %d chosen", GlobalStatic::instance()->GetCurrentLevel());
    return GamePlayingLayer::scene();
}

void PreloadClassicBoard() {
    GamePlayingLayer::PreloadAssets();
}

engine::Scene* CreateSliceBoardScene() {
    engine::logInfo("slice board not built yet: mode %d stored, staying on the main menu",
                    GlobalStatic::instance()->GetModeOfCurrent());
    return nullptr;
}

}  // namespace SceneFlow
