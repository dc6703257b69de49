// Lab: the level lab's verbs of zindlemark-levels.
//
//   lab       plays levels on the board model with the lab's players (and the real game's
//             greedy player with --game-runs), checks that the estimates mean something
//             (with --fixtures, the levels whose answers are known), writes the table and
//             the plot, and with --refit fits the levels' targets to the intended curve
//   fidelity  samples moves of the real game and replays each on the model
//   gate      the fixed set of levels against its committed baseline (run by ./test)
#pragma once

#include <string>

namespace levels {

int labCommand(int argc, char** argv, const std::string& dataDir);
int fidelityCommand(int argc, char** argv, const std::string& dataDir);
int gateCommand(int argc, char** argv, const std::string& dataDir);

}  // namespace levels
