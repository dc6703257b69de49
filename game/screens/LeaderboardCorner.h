// The leaderboard corner of both result screens: a plate at the bottom that asks a signed-out
// player to sign in (or shows the signed-in look), and the host's leaderboard button on it.
#pragma once

#include <functional>

namespace engine {
class Node;
}

namespace screens {

// Adds the plate and a menu holding the button (menu tag `menuTag`, z 1) to `screen`;
// `pressed` runs when the button is released over it.
void AddLeaderboardCorner(engine::Node* screen, std::function<void()> pressed, int menuTag = -1);

}  // namespace screens
