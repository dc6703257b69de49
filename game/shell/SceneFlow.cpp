#include "game/shell/SceneFlow.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/scene/Scene.h"
#include "game/classic/GamePlayingLayer.h"
#include "game/shell/GlobalStatic.h"
#include "game/slice/PlayingGameScene.h"

namespace SceneFlow {

void FadeTo(float seconds, engine::Scene* scene) {
    if (!scene) return;
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(seconds, scene));
}

engine::Scene* CreateClassicBoardScene() {
    engine::logInfo("classic board: level index %d chosen", GlobalStatic::instance()->GetCurrentLevel());
    return GamePlayingLayer::scene();
}

engine::Scene* CreateSliceBoardScene() {
    return PlayingGameScene::scene();
}

}  // namespace SceneFlow
