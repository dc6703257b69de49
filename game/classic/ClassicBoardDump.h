// The classic board's state as the headless `dump board` writes it: the board's members
// under their own names, in a fixed key order, so two runs of one script compare equal.
#pragma once

#include "engine/platform/Dump.h"

class GamePlayingLayer;

// The board layer of the running scene, or null when the classic board is not running.
GamePlayingLayer* RunningClassicBoard();
// The board's members; null when board is null.
engine::DumpJson DumpClassicBoard(const GamePlayingLayer* board);
