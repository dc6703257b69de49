// SceneFlow: how the game changes screens. Every change replaces the running scene with a
// freshly built one through a fade, so nothing of the screen left behind survives; the
// screens that do not exist yet are stood in for here, in one place.
#pragma once

namespace engine {
class Scene;
}

namespace SceneFlow {

// Replaces the running scene with `scene` through a fade of `seconds` (to black in half
// of it, back from black in the other half). A null scene changes nothing.
void FadeTo(float seconds, engine::Scene* scene);

// The classic board for the level index stored in GlobalStatic. Until the board is part of
// the game this is an empty scene (one log line naming the level that was chosen); the
// board's own factory, GamePlayingLayer::scene(), takes its place.
engine::Scene* CreateClassicBoardScene();

// The slice board for the stored slice level, or null (one log line) when that level
// cannot be played: the main menu then stays where it is.
engine::Scene* CreateSliceBoardScene();

}  // namespace SceneFlow
