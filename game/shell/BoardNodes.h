// What both boards do with their nodes at the ends of action sequences: RemoveItself and
// SetPositionToZero are the end callbacks of a sequence (each board's members of those
// names call these), AddParticle puts up a one-shot particle effect.
#pragma once

#include <string>

#include "engine/base/Types.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace shell {

// Takes the node off its parent and stops its actions and timers. Null does nothing.
void RemoveItself(engine::Node* node);

// Puts the node back at (0, 0): the end of a shake, which leaves a board off its place.
void SetPositionToZero(engine::Node* node);

// A particle system from `file` at `pos` in `parent`, drawn at `z`, that removes itself
// once it has finished. Null when the file cannot be loaded (one log line says which) or
// there is no parent.
// Stops (paused) or restarts the timers and actions of the node and everything in it: a
// board under its pause popup.
void PauseTree(engine::Node* node, bool paused);

engine::Node* AddParticle(engine::Node* parent, const std::string& file, engine::Vec2 pos, int z);

// The running scene's board layer of class T (its first child that is one), or null: none
// runs, or a fade runs (the running scene is then the fade).
template <class T>
T* RunningBoard() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* c : scene->getChildren())
        if (auto* board = dynamic_cast<T*>(c)) return board;
    return nullptr;
}

}  // namespace shell
