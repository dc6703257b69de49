// Hit testing for touchable nodes: is a point in design units (world space) inside a
// node's own rectangle, however it is moved, scaled or turned. A node scaled to nothing
// (the main menu's buttons before their entry animation) is never hit.
#pragma once

#include "engine/base/Types.h"

namespace engine {
class Node;
}

namespace engine::ui {

bool hitsNode(const Node* node, Vec2 worldPoint);
// True when the node and every ancestor up to the scene are visible.
bool isVisibleInTree(const Node* node);

}  // namespace engine::ui
