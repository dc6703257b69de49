// Where the player's own files (the key-value store) live: the directory given on the
// command line, else $ZINDLEMARK_DATA_DIR, else $XDG_DATA_HOME/zindlemark, else
// ~/.local/share/zindlemark.
#pragma once

#include <string>

namespace engine {

// The data directory for this run; overrideDir (from --data-dir) wins when non-empty.
// Only resolves the name: nothing is created.
std::string resolveDataDir(const std::string& overrideDir = "");

// Creates the directory and any missing parents with the given mode (existing
// directories keep theirs). False with a reason in *error when it cannot be made.
bool ensureDirectory(const std::string& path, unsigned mode = 0700, std::string* error = nullptr);

}  // namespace engine
