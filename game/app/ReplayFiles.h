// ReplayFiles: what a recording is bound to besides its input. A replay is exact only on
// the level files the session played (a level file decides every board) and with the
// player's replacement assets it had; a recording names a digest of both, and a replay
// on others stops before the first frame instead of quietly playing another game.
#pragma once

#include <string>

#include "engine/platform/ReplayFile.h"

namespace zm::app {

// A digest of the two level files as the game finds them now and of every file in the
// player's override directory ($ZINDLEMARK_ASSETS) with its name: 16 hex digits.
std::string RecordingFilesDigest();

// "" when the recording may be replayed here: it names no digest (made before they were
// written), the digest is today's, or anyFiles says the player means it. Otherwise the one
// line of the refusal (exit 2).
std::string CheckReplayFiles(const engine::Recording& recording, const std::string& path, bool anyFiles);

}  // namespace zm::app
