// Screenshots of the running scene through the software renderer: the picture the
// director would draw now, without stepping the game, at any size (exact fit).
#pragma once

#include <string>

namespace engine {

class Scene;

// Draws the director's running scene into a width x height image and writes it as PNG.
// False with a one-line reason (no scene, cannot write) in `error`.
bool saveScreenshot(const std::string& path, std::string& error, int width = 480, int height = 800);

}  // namespace engine
