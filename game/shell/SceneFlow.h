// SceneFlow: how the game changes screens. Every change replaces the running scene with a
// freshly built one through a fade, so nothing of the screen left behind survives.
//
// The shell only declares the boards' scenes: a menu asks for "the classic board" without
// knowing the board's class. The application's top room (game/app/SceneFactories.cpp),
// which knows every screen, defines them.
#pragma once

namespace engine {
class Scene;
}

namespace SceneFlow {

// Replaces the running scene with `scene` through a fade of `seconds` (to black in half
// of it, back from black in the other half). A null scene changes nothing.
void FadeTo(float seconds, engine::Scene* scene);

// The classic board for the level index stored in GlobalStatic (one log line naming it).
engine::Scene* CreateClassicBoardScene();

// Loads what the classic board needs on its first start (the level file, its sheets,
// animations and fonts), so that the first level of a session starts as fast as later
// ones. The level select calls it once it is on screen.
void PreloadClassicBoard();

// The slice board for the stored slice level, or null (one log line) when that level
// cannot be played: the main menu then stays where it is.
engine::Scene* CreateSliceBoardScene();

}  // namespace SceneFlow
