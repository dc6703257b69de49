#include "engine/ui/HitTest.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine::ui {

bool hitsNode(const Node* node, Vec2 worldPoint) {
    if (!node) return false;
    AffineTransform t = node->getNodeToWorldTransform();
    // A degenerate transform has no inside; inverting it would hit at random.
    if (std::fabs(t.a * t.d - t.b * t.c) < 1e-8f) return false;
    Vec2 local = t.inverted().apply(worldPoint);
    const Size& s = node->getContentSize();
    return local.x >= 0.f && local.x <= s.width && local.y >= 0.f && local.y <= s.height;
}

bool isVisibleInTree(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

}  // namespace engine::ui
