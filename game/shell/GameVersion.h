// The game's name and version as the program reports them.
#pragma once

namespace zm {
const char* gameName();
const char* gameVersion();
}  // namespace zm
