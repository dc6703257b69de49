// The game's name and version as the program, its headless mode and libzindlemark.so
// report them: the project's version from the build, and the commit the build came
// from when the build knew it (a git checkout, or ZM_BUILD_COMMIT given to CMake).
#pragma once

#include <string>

namespace zm {
const char* gameName();
// "0.1.0": the project's version, the same as the Debian package's.
const char* gameVersion();
// "3f2a9c1b0d4e", "3f2a9c1b0d4e-dirty" (built with local changes) or "" when unknown.
const char* gameBuildCommit();
// What --version prints: "zindlemark 0.1.0 (commit 3f2a9c1b0d4e)", or without the
// parenthesis when the commit is unknown.
std::string versionLine();
}  // namespace zm

// The same two strings for a host's native glue, as plain C symbols of libzindlemark.so.
extern "C" {
const char* ZindlemarkVersion();
const char* ZindlemarkBuildCommit();
}
