// Levels: what the tutorial pictures need from the classic level file (which levels
// teach, their steps, the cells the finger traces, and what the level is about).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace assetgen {

struct TutorialCell {
    int cell = 0;
    float x = 0, y = 0;  // cell centre, design coordinates (y up)
};

struct TutorialLevel {
    int level = 0;                                 // 1-based level number
    int steps = 0;                                 // 1..3
    std::vector<std::vector<TutorialCell>> paths;  // finger path per step (may be empty)
    std::vector<std::pair<int, int>> targets;      // (kind, count)
    std::vector<std::string> newThings;            // mechanics this level shows for the first time
    bool scoreTarget = false;
    int score = 0;  // the score to reach on a score level
    // The sentence of each step as the level design wrote it (tutorials.txt beside the level
    // file); empty where it says nothing, and the generator words the lesson itself.
    std::map<int, std::string> sentences;
};

// Reads the classic level file, and the sentences of tutorials.txt beside it when that file
// exists; an absent level file gives no levels (nothing to teach yet). A sentence names the
// level's numbers by placeholders, filled from the level file: "{targets}" (what the targets
// ask for, "55 green apples and 30 bananas") and "{score}" (a score level's score).
// A malformed file, or a placeholder the level cannot fill, is reported on stderr with the
// file, line or level and yields false.
bool readTutorials(const std::string& path, std::vector<TutorialLevel>& out);

}  // namespace assetgen
