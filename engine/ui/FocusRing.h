// FocusRing: the frame that shows which item the arrows, Enter or a gamepad act on. It is a
// child of the focused node, so it moves, slides and scales with it; a bright band with a
// dark edge, readable on light and dark pictures alike.
#pragma once

namespace engine {
class Node;
}

namespace engine::ui {

// Adds the ring around target's content (replacing one with the same tag).
void addFocusRing(Node* target, int tag);

}  // namespace engine::ui
