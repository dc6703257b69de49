// Fonts: bitmap fonts in the AngelCode text format, one page each, styled per use.
#pragma once

#include <string>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Manifest.h"

namespace assetgen {

// The characters every font carries: printable ASCII, so any number, "%", "/" or word a
// label shows is there.
std::string fontCharacters();

struct BitmapFont {
    std::string fnt;  // the .fnt text
    Canvas page;
};
BitmapFont makeFont(const FontDef& def);

}  // namespace assetgen
