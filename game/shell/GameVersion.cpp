#include "game/shell/GameVersion.h"

namespace zm {
const char* gameName() {
    return "Zindlemark";
}
const char* gameVersion() {
    return "0.1.0";
}
}  // namespace zm
