// The boards' scenes behind SceneFlow: the one place above every mode, so the menus of
// game/screens can open a board without naming its class.
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "game/classic/GamePlayingLayer.h"
#include "game/shell/GlobalStatic.h"
#include "game/shell/SceneFlow.h"
#include "game/slice/PlayingGameScene.h"

namespace SceneFlow {

engine::Scene* CreateClassicBoardScene() {
    engine::logInfo("classic board: level index %d chosen", GlobalStatic::instance()->GetCurrentLevel());
    return GamePlayingLayer::scene();
}

void PreloadClassicBoard() {
    GamePlayingLayer::PreloadAssets();
}

engine::Scene* CreateSliceBoardScene() {
    return PlayingGameScene::scene();
}

}  // namespace SceneFlow
