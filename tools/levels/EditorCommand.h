// EditorCommand: `zindlemark-levels edit`, the level editor (EditorScene.h) in a window, or
// headless with a script of the game's input lines plus `dump editor`.
//
//   zindlemark-levels edit [--mode classic|slice] [--level N] [--variant V] [--file F]
//                          [--hand-made FILE] [--data-dir DIR] [--jobs N] [--lab-runs G,M]
//                          [--headless [--script FILE|-] [--screenshot FILE]]
//                          [--frames N] [--keys FRAME:KEY,...] [--screenshot-dir DIR]  (the window's)
#pragma once

#include <string>

namespace levels {

int editCommand(int argc, char** argv, const std::string& dataDir);

}  // namespace levels
