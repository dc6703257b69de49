// ClassicDesign: the design table of the 260 classic levels and the generator that turns
// each row into a level: board shape, obstacles, the opening fruit (no line standing, a
// few moves on offer, the tutorial's move planted where it teaches), targets, moves and
// star thresholds.
#pragma once

#include <string>
#include <vector>

#include "tools/levels/ClassicLevel.h"
#include "tools/levels/ClassicTuning.h"

namespace levels {

constexpr int kClassicLevelCount = 260;

// What a level teaches with its tutorial steps.
enum class Lesson {
    None,
    Swap,
    Collect,
    VerticalSwap,
    Score,
    MakeFour,
    UseStripe,
    Holes,
    Ice,
    Wood,
    MakeFive,
    UseRainbow,
    BigWood,
    DoubleIce,
    MakeThunder,
    Keys,
    Locks,
    Ground,
    Bombs
};

// One row of the design table.
struct Recipe {
    int number = 0;
    std::string arc;
    int kinds = 5;
    int moves = 25;
    int shape = 0;
    int fruitTargets = 1;  // how many fruit kinds to collect (0..3)
    bool score = false;    // a single score target instead of collection targets
    bool iceTarget = false;
    int ice = 0, doubleIce = 0;
    int wood = 0, bigWood = 0;
    int keys = 0, keyTarget = 0;
    int ground = 0;
    bool groundDouble = false;
    int lock = 0, bomb = -1;
    int stripes = 0, rainbows = 0, thunders = 0;
    double pressure = 0.5;  // 0 relaxed .. 1 tight: how much of the moves the targets ask for
    Lesson lesson = Lesson::None;
    LevelTuning tuning{100, 0, 0};  // what the play check measured (ClassicTuning)
};

Recipe recipeFor(int number);
ClassicLevel buildClassicLevel(const Recipe& recipe);
std::vector<ClassicLevel> buildClassicLevels();

// The tutorial table the asset generator draws the step pictures from: one line per step,
// "level<TAB>step<TAB>sentence", after '#' comment lines.
std::string tutorialTable(const std::vector<ClassicLevel>& levels);

}  // namespace levels

namespace levels {

// A text picture of a level's opening board for reviewing the design: one character pair
// per cell (kind digit or K key, W wood, B big wood, R rainbow, s/S/T specials; '.' ice,
// ':' double ice, 'P' portal, 'g' ground), holes blank.
std::string boardPicture(const ClassicLevel& level);

}  // namespace levels
