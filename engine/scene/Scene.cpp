/*
 * Reads the Director's visible size once, in the constructor, and anchors at (0, 0).
 */
#include "engine/scene/Scene.h"

#include "engine/director/Director.h"

namespace engine {

Scene::Scene() {
    setContentSize(Director::getInstance()->getVisibleSize());
    setAnchorPoint({0.f, 0.f});
}

Scene* Scene::create() {
    return makeAutoreleased<Scene>();
}

}  // namespace engine
