#include "game/shell/SceneFlow.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/scene/Scene.h"
#include "game/shell/GlobalStatic.h"
#if __has_include("game/classic/GamePlayingLayer.h")
#include "game/classic/GamePlayingLayer.h"
#define ZM_HAS_CLASSIC_BOARD 1
#endif

namespace SceneFlow {

void FadeTo(float seconds, engine::Scene* scene) {
    if (!scene) return;
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(seconds, scene));
}

engine::Scene* CreateClassicBoardScene() {
#ifdef ZM_HAS_CLASSIC_BOARD
    engine::logInfo("classic board: level index %d chosen", GlobalStatic::instance()->GetCurrentLevel());
    return GamePlayingLayer::scene();
#else
    // Stand-in until the classic board is part of the game: the choice is already stored.
    engine::logInfo("classic board not built yet: level index %d chosen",
                    GlobalStatic::instance()->GetCurrentLevel());
    return engine::Scene::create();
#endif
}

engine::Scene* CreateSliceBoardScene() {
    engine::logInfo("slice board not built yet: mode %d stored, staying on the main menu",
                    GlobalStatic::instance()->GetModeOfCurrent());
    return nullptr;
}

}  // namespace SceneFlow
