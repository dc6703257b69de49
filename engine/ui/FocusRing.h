// FocusRing: the frame that shows which item the arrows, Enter or a gamepad act on. It is a
// child of the focused node, so it moves, slides and scales with it; a bright band with a
// dark edge, readable on light and dark pictures alike. Played with keys or a pad, a badge
// at the ring's upper right corner shows the button that presses it (Enter, A).
#pragma once

namespace engine {
class Node;
}

namespace engine::ui {

// Adds the ring around target's content (replacing one with the same tag); pressBadge
// false leaves the badge off (a board's cursor, which the press does not press).
void addFocusRing(Node* target, int tag, bool pressBadge = true);

}  // namespace engine::ui
