// SlicePlay: the slice play check (`zindlemark-levels play --mode slice`). The real slice
// board runs headless and a player (SlicePlanner's strokes, at a human pace) plays it:
// level by level from a stored level, and in runs from level 1 as a player meets the
// levels (chances, the run starting again at level 1 when they are gone). It reports the
// win rate per level and per band, moves left on wins, what lost the other games, and how
// long a run lasts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/levels/LabStats.h"

class PlayingGameScene;

namespace levels {

enum class SliceEnd { Won, WrongFruit, OutOfMoves, Bomb, CutAll, Stuck };
const char* sliceEndName(SliceEnd e);

// One level played once.
struct SliceGame {
    int level = 0;  // stored (1-based) level
    SliceEnd end = SliceEnd::Stuck;
    int movesLeft = 0;  // when the level was decided
    int strokes = 0;
    int frames = 0;         // game frames from the board's start to the decision
    int outcomes = 0;       // times the slice store recorded an outcome while the level ran
    int resultScreens = 0;  // result screens that came up for it
    bool won() const { return end == SliceEnd::Won; }
};

// How strong the slice player is. The expert (the play table's player) strikes as soon as
// its last stroke has landed and draws every stroke true; a slower player waits longer
// before each stroke (its reaction) and now and then draws one off its line, a finger's
// width to the side (a missed stroke, which may cut nothing or the wrong fruit).
struct SliceStrength {
    std::string name = "expert";
    int reactionFrames = 0;  // more frames of thought before each stroke
    int missPercent = 0;     // strokes drawn 30 pixels off their line, in percent
};
// "expert", "casual" (a third of a second slower, 1 stroke in 10 missed) or "novice" (three
// quarters of a second slower, 1 in 4 missed); false for another name.
bool sliceStrength(const std::string& name, SliceStrength& out);

struct SlicePlayOptions {
    SliceStrength strength;
    std::string dataDir;    // where the level file and tutorials are
    std::string assetDir;   // the generated pictures
    std::string levelFile;  // the slice level file (a path, or a name found in the data dir)
    std::string storeInit;  // a store-init file (JSON object of integer keys), or ""
    // Called after every frame while a board is in play (the soak checks the board there).
    std::function<void(PlayingGameScene&)> afterFrame;
};

// Plays stored level `level` once from a fresh store (the store-init file's keys, then the
// level and a fresh run's two chances), every draw from a stream seeded with `seed`.
SliceGame playSliceLevel(const SlicePlayOptions& o, int level, uint64_t seed);

// The seed of run `run` of a stored level in the level-by-level check (and the editor's
// quick lab, so its figures are the check's).
uint64_t sliceRunSeed(int level, int run);

// One run from the store-init file's level (level 1 without one), every level played as a
// player meets it, until the run is over or `maxLevels` levels have been won.
std::vector<SliceGame> playSliceRun(const SlicePlayOptions& o, uint64_t seed, int maxLevels);

// How many levels the slice level file holds (0 when it cannot be read).
int sliceLevelCount(const SlicePlayOptions& o);

// What the slice table's self-checks look at, per level: the wins of its even and odd runs
// (two disjoint seed sets), and its games as the file has it and at one stroke fewer and one
// more to make (the design's level at its stroke total -1 and +1, on seeds of their own).
struct SliceLevelChecks {
    int level = 0;
    int evenWins = 0, evenGames = 0, oddWins = 0, oddGames = 0;
    int wins = 0, games = 0;
    int easierWins = 0, easierGames = 0;  // a stroke fewer
    int harderWins = 0, harderGames = 0;  // a stroke more
};
// The checks (reproducible over disjoint seeds; monotone in the strokes a board needs), as
// the classic lab writes its own.
std::vector<CheckLine> sliceSelfChecks(const std::vector<SliceLevelChecks>& levels);

// The command: zindlemark-levels play --mode slice [--levels A-B] [--runs N] [--in-order M]
//   [--store-init FILE] [--slice FILE] [--player expert|casual|novice] [--checks] [--jobs J] [--out FILE]
int slicePlayCommand(int argc, char** argv, const std::string& dataDir);

}  // namespace levels
