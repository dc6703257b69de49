// TEMPORARY until the shared board pieces land in game/shell: takes them from where they
// are today. Removed at the merge.
#pragma once

#include "game/classic/ClassicLevelFile.h"
#include "game/classic/GamePlayingLayer.h"
