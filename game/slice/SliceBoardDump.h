// The slice board's state as the headless `dump board` writes it: the board's members
// under their own names (with the display's countdowns and the trail's ring), in a fixed
// key order, so two runs of one script compare equal.
#pragma once

#include "engine/platform/Dump.h"

class PlayingGameScene;

// The slice board of the running scene, or null when it is not running.
PlayingGameScene* RunningSliceBoard();
// The board's members; null when board is null.
engine::DumpJson DumpSliceBoard(const PlayingGameScene* board);
