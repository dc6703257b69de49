#include "game/shell/GameVersion.h"

// Both are written by the build into GameBuildInfo.cpp (game/shell/WriteBuildInfo.cmake),
// so that a new commit rebuilds one small file instead of everything that includes a header.
namespace zm::build {
extern const char* const kVersion;
extern const char* const kCommit;
}  // namespace zm::build

namespace zm {
const char* gameName() {
    return "Zindlemark";
}
const char* gameVersion() {
    return build::kVersion;
}
const char* gameBuildCommit() {
    return build::kCommit;
}
std::string versionLine() {
    std::string line = std::string("zindlemark ") + gameVersion();
    if (*gameBuildCommit() != '\0') line += std::string(" (commit ") + gameBuildCommit() + ")";
    return line;
}
}  // namespace zm

extern "C" {
__attribute__((visibility("default"))) const char* ZindlemarkVersion() {
    return zm::gameVersion();
}
__attribute__((visibility("default"))) const char* ZindlemarkBuildCommit() {
    return zm::gameBuildCommit();
}
}
