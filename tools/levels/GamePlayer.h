// GamePlayer: plays one classic level in the real game, headless, with a player that cannot
// fumble (SwipeProtocol.h): it waits for the board to rest, reads the board through the
// game's own `dump board`, lets a chooser pick the swap, swipes onto the neighbour's centre
// and holds until the board has seen it, and judges the swap from the board's own record of
// an accepted move (m_bSwapDone), so rainbow and two-special swaps, which spend no move,
// count as moves. A run that hits any of the player's limits is a player failure, reported
// apart from a loss.
//
// For the fidelity check it can also sample each move: the board before (its dump and the
// phase of its timers), the swap, the new fruit and other random choices the game made
// while resolving it, and the board after.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/levels/BoardModel.h"
#include "tools/levels/ClassicLevel.h"

namespace levels {

// Why a run stopped short of the board's decision: each is a failure of the player (or of
// the level) that the table counts apart from losses, and that should never happen.
enum class PlayFailure : int32_t {
    None = 0,
    NeverRested,    // the board did not come to rest within a minute of game time
    TooManySwipes,  // 400 swipes without the level being decided
    NoSwap,         // the chooser found nothing to swap ten times on a resting board
    NotDecided,     // the moves ran out and the board never decided the level
    LeftBoard,      // the game replaced the board (a refused level)
    NoResult,       // a won level never showed its result screen
    BadDump,        // the board's dump could not be read as a board
};
const char* failureName(PlayFailure f);

struct GameRun {
    int32_t won = 0;
    PlayFailure failure = PlayFailure::None;
    int32_t score = 0;      // at the end, Blast Time included
    int32_t movesLeft = 0;  // when the board decided the win
    int32_t stars = 0;      // what the result screen stores
    int32_t movesMade = 0;  // swaps the board took
    int32_t refused = 0;    // swaps the board ran back
    int32_t reshuffles = 0;
    int32_t frames = 0;
    float progress = 0;  // share of the targets met when the run ended
};

// One move of the real game, as the fidelity check replays it on the model.
struct GameSample {
    int32_t level = 0;  // 1-based
    engine::DumpJson before, after;
    uint64_t frame = 0, startFrame = 0;
    int64_t reshuffleFrame = -1;
    Swap swap;
    bool accepted = false;
    DrawScript script;
};

struct GameOptions {
    std::string levelFile;    // an asset name or a path; empty: the game's LevelOfClassic.plist
    std::string screenshots;  // a folder for the first run's start and end pictures, or empty
    bool sample = false;      // keep a GameSample of every move
    bool trace = false;       // one line per move on stderr
};

class GamePlayer {
public:
    GamePlayer(std::string dataDir, std::string assetDir);

    // The swap to make on the board the dump shows; `attempt` counts the board's refusals of
    // earlier choices on the same board. A swap with a < 0 means nothing to do.
    using Chooser = std::function<Swap(const BoardModel& board, int attempt)>;

    // Plays level `level` (its design, 1-based number in level.number) with the game's own
    // draws seeded by `seed`.
    GameRun play(const ClassicLevel& level, uint64_t seed, const Chooser& choose, const GameOptions& options,
                 std::vector<GameSample>* samples = nullptr);

private:
    std::string dataDir_, assetDir_;
};

}  // namespace levels
