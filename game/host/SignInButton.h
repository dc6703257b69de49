// The main menu's sign-in button as the host's sign-in result sees it: found in the
// running scene through the menu layer (tag 22), its menu (tag 7) and the item (tag 22).
#pragma once

namespace engine {
class Node;
}

namespace zm::host {

// The item, or null when the main menu is not showing.
engine::Node* findSignInButton();
// Disables the item (it then shows its signed-in picture and no longer reacts); nothing
// happens when the main menu is not showing.
void disableSignInButton();

}  // namespace zm::host
