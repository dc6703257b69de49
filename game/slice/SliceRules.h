// SliceRules: the slice board's rules that need no scene, timer or sprite: what each kind
// of fruit is and how it looks, which targets a fruit answers, how far the blade reaches,
// the blade's walk over the board, the moves and bomb countdown a level starts with, and
// the cells of the 7 x 7 grid. The board layer calls these; the level tools use them too.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zm::slice {

constexpr int kColumns = 7;
constexpr int kRows = 7;
constexpr int kCells = 49;  // cell tags 1..49
// The blade cuts a fruit whose centre is this many whole pixels away or closer.
constexpr int kBladeReach = 21;

// Kinds of the board: 1..9 fruit, then the specials.
constexpr int kFirstFruit = 1;
constexpr int kLastFruit = 9;
constexpr int kFreeze = 10;
constexpr int kFirstCutAll = 11;  // cut-all for fruit kind (kind - 10)
constexpr int kLastCutAll = 19;
constexpr int kPeach = 20;
constexpr int kGreenPeach = 21;
constexpr int kBomb = 22;

// Target codes beyond the fruit kinds.
constexpr int kTargetRed = 11;     // every fruit of colour group 1
constexpr int kTargetGreen = 12;   // colour group 2
constexpr int kTargetYellow = 13;  // colour group 3
constexpr int kTargetAll = 14;     // every fruit on the board

constexpr bool IsFruitKind(int kind) {
    return kind >= kFirstFruit && kind <= kLastFruit;
}
constexpr bool IsCutAll(int kind) {
    return kind >= kFirstCutAll && kind <= kLastCutAll;
}
// A code the target bar can show and a fruit can answer: a kind 1..9, a colour 11..13 or
// 14 all. Any other code is never met, and its level would be won before the first stroke.
constexpr bool IsTargetCode(int code) {
    return IsFruitKind(code) || (code >= kTargetRed && code <= kTargetAll);
}
// The reason the loader and the level checker both give for a code that is not one.
std::string TargetCodeProblem(int code);

// The sprite frame of a kind 1..22, or null for any other kind.
const char* KindPicture(int kind);
// The colour group a freshly made fruit of kind 1..9 gets: 1 red, 2 green, 3 yellow.
constexpr int FruitColourGroup(int kind) {
    return (kind - 1) % 3 + 1;
}
// The colour group of a special: freeze 4, peach 5, green peach and bomb 6, a cut-all
// that of the fruit it clears.
int SpecialColourGroup(int kind);

// The juice of a cut: the particle system and the splash frame's format ("%d" is 0..2);
// nulls for a kind with no juice.
struct Juice {
    const char* particle = nullptr;
    const char* splash = nullptr;
};
Juice JuiceOf(int type);

// The target bar's picture of a target code (fruit 1..9, colours 11..13, all 14), or null.
const char* TargetPicture(int code);

// How many of the targets a board entry answers: code = type for fruit kinds, the colour
// codes by the entry's group, 14 always. A code listed twice counts twice, and specials
// answer only through their group or 14.
int MatchCount(const std::vector<int>& targets, int type, int cube);

// The blade's distance between two points: both truncated to whole pixels first, then
// the single-precision root of the integer squares.
float BladeDistance(float ax, float ay, float bx, float by);
// True when a fruit at (fx, fy) is within the blade's reach of (bx, by).
bool BladeReaches(float bx, float by, float fx, float fy);

// One walk of the blade over the board, entry by entry in the board's order. The walk
// stops at the first entry the blade reaches (that one is cut); a walk that reaches none
// has counted every entry's matches, and none left means the level is won.
class BladeScan {
public:
    BladeScan(const std::vector<int>& targets, float bladeX, float bladeY)
        : m_targets(targets), m_x(bladeX), m_y(bladeY) {}
    // Counts the entry; true when the blade cuts it (visit no further entries then).
    bool visit(int type, int cube, float x, float y);
    int remaining() const { return m_remaining; }
    // Only meaningful after a walk over every entry that cut nothing.
    bool cleared() const { return m_remaining == 0; }

private:
    const std::vector<int>& m_targets;
    float m_x, m_y;
    int m_remaining = 0;
};

// What a level starts with, by its 0-based index. Draws: one for the moves, then one more
// for the bomb countdown from index 15 on and another from index 30 on, in that order.
struct LevelPlan {
    int moves = 0;
    int bombMoves = 0;
    int specialInterval = 0;  // seconds between special attempts (0: none)
    bool specials = false;    // index 3 on: ordinary fruit turn into specials
    bool changes = false;     // index 15 on: fruit change kind
    bool refills = false;     // index 30 on: empty cells fill again
};
LevelPlan PlanLevel(int levelIndex, const std::function<long()>& draw);

// The 0-based index a stored (1-based) slice level plays with: a stored level below 1 plays
// as level 1.
constexpr int LevelIndexOf(int storedLevel) {
    return storedLevel < 1 ? 0 : storedLevel - 1;
}

// The cell of a level file record at (x, y) (y as the file has it, 40 above the sprite):
// ((620 - y) / 60) x 7 + (x - 60) / 60 + 1, both divisions truncating toward zero.
int CellTagOfRecord(int x, int y);
// True when that formula names a real cell: column and row both 0..6.
bool RecordOnGrid(int x, int y);
// Where a fruit made later for cell tag 1..49 stands.
struct CellPoint {
    int x = 0;
    int y = 0;
};
CellPoint CellPosition(int tag);

// The cells the first level's tutorial finger glides over, in order, given which cell tags
// hold a fruit: along the rows from cell 1 while cells follow each other; where a row's
// run ends, back along the row below from seven cells on, then on from the row after.
std::vector<int> TutorialPathTags(const std::function<bool(int)>& hasCell);
// The tension of the finger's cardinal-spline glide through those cells.
constexpr float kTutorialGlideTension = 0.5f;

// r mod n for a draw, never negative.
constexpr int DrawMod(long r, int n) {
    long m = r % n;
    return static_cast<int>(m < 0 ? m + n : m);
}

}  // namespace zm::slice
