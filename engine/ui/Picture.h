// How menu items and widgets find a picture by name: a sprite frame of that name when a
// loaded sheet has one, else the asset file. The game names both kinds the same way
// ("Main_Btn_Play_1.png"), so a screen works whether its art was packed into a sheet or
// not. A name found neither way gives nullptr and the sprite's one log line.
#pragma once

#include <string>

namespace engine {
class Sprite;
}

namespace engine::ui {

Sprite* createPicture(const std::string& name);

}  // namespace engine::ui
