/*
 * Small helpers for changing, filling and pausing parts of the node tree, most of them guarding
 * against null nodes.
 */
#include "game/shell/BoardNodes.h"

#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"

namespace shell {

void RemoveItself(engine::Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

void SetPositionToZero(engine::Node* node) {
    if (node) node->setPosition(0.f, 0.f);
}

engine::Node* AddParticle(engine::Node* parent, const std::string& file, engine::Vec2 pos, int z) {
    auto* p = engine::ParticleSystemQuad::create(file);
    if (!p || !parent) return nullptr;
    // Callers need not keep the returned pointer: the effect takes itself away when finished.
    p->setAutoRemoveOnFinish(true);
    p->setPosition(pos);
    parent->addChild(p, z);
    return p;
}

void PauseTree(engine::Node* node, bool paused) {
    if (!node) return;
    if (paused)
        node->pause();
    else
        node->resume();
    // The recursion reaches every descendant, each parent before its children.
    for (engine::Node* child : node->getChildren()) PauseTree(child, paused);
}

}  // namespace shell
