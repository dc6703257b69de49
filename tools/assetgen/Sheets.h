// Sheets: packs pictures into one texture and writes the sprite-frame plist (format 2)
// that names each frame's rectangle.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

struct SheetFrame {
    std::string name;
    const Canvas* image;
};

struct Sheet {
    Canvas texture;
    std::string plist;
};

// Packs without rotation; `textureFile` is the texture's name as the plist records it
// (beside the plist). Fails (returns false, with a message) when 4096 x 4096 is not enough.
bool packSheet(const std::vector<SheetFrame>& frames, const std::string& textureFile, Sheet& out);

}  // namespace assetgen
