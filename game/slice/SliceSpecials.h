// SliceSpecials: the rules of the slice board's specials that need no scene: which special
// a level makes, which board entry a timer takes, how many fruit each tick of the change
// timer turns, which cell the refill tries, the bomb's and the green peach's countdowns,
// and where a special's tip stands. The board's timers and callbacks call these.
//
// Every random draw comes in through `draw`, one call per draw, in the order the game
// makes them, so a scripted source in the tests decides exactly what it means to.
#pragma once

#include <functional>
#include <vector>

namespace zm::slice {

// Seconds: the special timer, the change timer and the refill timer.
constexpr float kSpecialEvery = 3.0f;
constexpr float kChangeEvery = 2.0f;
constexpr float kRefillEvery = 1.0f;
// A green peach smokes after this many 1 s ticks of its countdown.
constexpr int kSmokeTicks = 3;
constexpr float kSmokeEvery = 1.0f;
// A freeze slows the game for this long (scheduler time: twice as long on the clock), a
// cut-all for this long, both at this time scale.
constexpr float kFreezeSeconds = 3.0f;
constexpr float kCutAllSeconds = 0.8f;
constexpr float kSlowScale = 0.5f;
// The tip shows this long after its special was made.
constexpr float kTipDelay = 0.3f;

// What is standing on the board when a special is made: at most one bomb and one green
// peach at a time.
struct Standing {
    bool bomb = false;
    bool greenPeach = false;
};

// The special a level makes (kind 10..22), by its 0-based index; each of the level's draws
// is one call of `draw`:
//   3, 4 a peach; 5, 6 a freeze;
//   7..12 e = r mod 4: 0 freeze, 1 peach, 2 or 3 a green peach (7..9) or a bomb (10..12)
//         when none stands, else a freeze (7..9) or a peach (10..12);
//   13..15 e = r mod 4: 0 a green peach, 1 a bomb (each a cut-all when one stands), 2 or 3
//         a cut-all;
//   16 on: r mod 2 = 1 a cut-all; else e = r mod 3: 0 a peach on a second draw's r mod 2 = 1,
//         else a freeze; 1 a green peach or, standing, a freeze; 2 a bomb or, standing, a peach.
// A cut-all takes one more draw for its fruit: kind 11 + r mod 9. Levels before the fourth
// make no specials; asked anyway they make a peach, as the fourth does.
int ChooseSpecial(int levelIndex, Standing standing, const std::function<long()>& draw);

// The timers' walk over the board: at each entry one draw, and the entry is taken when the
// draw is divisible by 8, unless it is the green peach's or the bomb's cell (the walk then
// goes on).
bool TakesEntry(long draw, int tag, int smokeTag, int bombTag);

// How many fruit a tick of the change timer turns, by the ticks so far (this one counted):
// 2 up to the 7th, 3 from the 8th to the 14th, 4 from the 15th on.
int ChangesForTick(int ticks);

// The cell the refill timer tries: 1 + r mod 49.
int RefillTag(long draw);

// A fresh random fruit: kind 1 + r mod 9 (its colour group is FruitColourGroup).
int NewFruitKind(long draw);

// Which targets a cut-all of fruit kind `kind` and colour group `cube` serves: 0 means it
// cleared a kind nobody asked for, and the level is lost when its slow spell ends.
int CutAllHits(const std::vector<int>& targets, int kind, int cube);

// A bomb's countdown is a stroke count; anything outside 0..20 was never a real one.
constexpr int kMostBombStrokes = 20;
// The bomb's countdown after a stroke: one less; a count that was never a real one (below
// 0 or above 20) reads as 0, and the bomb goes off.
int BombCountAfterStroke(int count);
// The green peach's countdown after a tick: one less, a spent one (below 0) stays as it is.
int SmokeCountAfterTick(int count);

// A special's tip: its index among the stored tip counters (freeze 0, peach 1, green
// peach 2, cut-all 3, bomb 4; -1 for a plain fruit), its picture, and the height it stands
// at: below the board, wherever the special is, where the card (110 high) hides neither the
// display and target bar above the board nor a fruit (the bottom row reaches down to 148,
// a bomb's countdown there to 139).
// Above the board there is no room for it between the top row and the moves counter.
int TipIndexOf(int kind);
const char* TipPicture(int kind);
constexpr float kTipY = 82.f;

// The picture that rises from a cut freeze or peach, or null for any other kind.
const char* RewardPicture(int kind);

}  // namespace zm::slice
