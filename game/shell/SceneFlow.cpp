/*
 * Hands the director a fade built around the new scene, so callers may pass a failed creation's
 * null.
 */
#include "game/shell/SceneFlow.h"

#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/scene/Scene.h"

namespace SceneFlow {

void FadeTo(float seconds, engine::Scene* scene) {
    if (!scene) return;
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(seconds, scene));
}

}  // namespace SceneFlow
