// AppIcon: the game's icon for desktop menus and launchers, in the freedesktop icon
// theme layout under the asset directory (icons/hicolor/NxN/apps/zindlemark.png), which
// the install copies to <prefix>/share/icons as it is.
#pragma once

#include <string>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

// The sizes a desktop asks for, from a menu entry (48) to a software centre (512).
inline constexpr int kAppIconSizes[] = {48, 64, 128, 256, 512};

// Asset name of the icon of one size.
std::string appIconName(int size);
// The icon drawn at that size from the same shapes, so that every size is sharp.
Canvas appIcon(int size);

}  // namespace assetgen
