/*
 * Plays one level with one named player and boils the run down to a RunRecord. On the board model
 * the player is asked for a swap, the board plays it, and this repeats until the board is decided
 * or the run fails; in the real game a player built the same way answers through a callback. Both
 * ways derive the player's seed from the run's seed by the same formula. The command-line parsers
 * share no state with the playing.
 */
#include "tools/levels/LabRun.h"

#include <cstdlib>
#include <sstream>

#include "tools/levels/BoardModel.h"
#include "tools/levels/ClassicDesign.h"
#include "tools/levels/LadderPlayers.h"

namespace levels {

namespace {

// Refused swaps and idle waits count too, since each turn of the loop raises the counter, so a
// player that keeps offering bad swaps still comes to a stop.
constexpr int kMaxSwipes = 400;

uint64_t mix(uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

// Each field is added after the earlier ones are mixed; a plain sum would give move change 1 with
// run 2 the same seed as move change 2 with run 1. The + 100 turns a change of -2 into 98.
uint64_t runSeed(int level, const std::string& player, int movesDelta, int run) {
    uint64_t h = 1469598103934665603ull;
    for (char c : player) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    return mix(
        mix(mix(static_cast<uint64_t>(level) * 1000003ull + h) + static_cast<uint64_t>(movesDelta + 100)) +
        static_cast<uint64_t>(run));
}

// A list of levels: "A-B", "N" or several of them separated by commas ("3,10,17-20").
bool parseLevelList(const char* text, std::vector<int>& out) {
    out.clear();
    std::stringstream s(text);
    std::string item;
    while (std::getline(s, item, ',')) {
        char* end = nullptr;
        const long x = std::strtol(item.c_str(), &end, 10);
        if (end == item.c_str()) return false;
        long y = x;
        if (*end == '-') {
            const char* rest = end + 1;
            y = std::strtol(rest, &end, 10);
            if (end == rest) return false;
        }
        // By now end points past the last number read, so trailing text as in "5x" is refused, and
        // so is a falling range such as "9-3". Earlier items may already be in out when this
        // returns false.
        if (*end != 0 || x < 1 || y < x || y > kClassicLevelCount) return false;
        for (long n = x; n <= y; ++n) out.push_back(static_cast<int>(n));
    }
    return !out.empty();
}

bool parseCount(const char* text, int lo, int hi, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != 0 || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

RunRecord toRecord(const GameRun& run) {
    RunRecord r;
    r.won = run.won;
    r.failure = static_cast<int32_t>(run.failure);
    r.score = run.score;
    r.movesLeft = run.movesLeft;
    r.stars = run.stars;
    r.movesMade = run.movesMade;
    r.refused = run.refused;
    r.reshuffles = run.reshuffles;
    r.frames = run.frames;
    r.progress = run.progress;
    return r;
}

namespace {

// What the unmet targets still want on each cell of a decided board.
void markUndone(const BoardModel& b, std::array<uint8_t, kCells>& out) {
    out.fill(0);
    if (b.scoreLevel()) return;
    for (int i = 0; i < b.targetCount(); ++i) {
        if (b.targetLeft(i) <= 0) continue;
        const int kind = b.targetKind(i);
        for (int c = 0; c < kCells; ++c) {
            if (b.state(c) < 0) continue;
            // A key is found by piece type 99, not by its target kind; ice and ground are read
            // from the cell itself, and other kinds are compared with the piece type directly.
            const bool wants = kind == kTargetIce      ? b.ice(c) > 0
                               : kind == kTargetGround ? b.ground(c)
                               : kind == kTargetKey    ? b.pieceType(c) == 99
                                                       : b.pieceType(c) == kind;
            if (wants) out[static_cast<size_t>(c)] = 1;
        }
    }
}

}  // namespace

RunRecord playModel(const ClassicLevel& level, const std::string& player, uint64_t seed,
                    std::array<uint8_t, kCells>* undone) {
    GameRun run;
    BoardModel board = BoardModel::start(level, seed);
    auto p = makeLabPlayer(player, mix(seed ^ 0x5bd1e995ull));
    auto failed = [&](PlayFailure f) {
        run.failure = f;
        return false;
    };
    // The result of go is not used: a failure is kept in run, and the early returns still lead to
    // the shared code below that fills in score, progress and frames.
    auto go = [&]() -> bool {
        if (!p) return failed(PlayFailure::NoSwap);
        if (!board.settle()) return failed(PlayFailure::NeverRested);
        int attempt = 0, nothing = 0;
        for (int swipes = 0; !board.decided() && !board.touchOff(); ++swipes) {
            if (swipes >= kMaxSwipes) return failed(PlayFailure::TooManySwipes);
            const Swap s = p->choose(board, attempt);
            if (s.a < 0) {
                // Ten waits in a row are allowed and the eleventh ends the run; an offered swap,
                // even a refused one, resets the count.
                if (++nothing > 10) return failed(PlayFailure::NoSwap);
                board.idle(240);  // the board's own look-out reshuffles within 3 s
                if (!board.settle()) return failed(PlayFailure::NeverRested);
                continue;
            }
            nothing = 0;
            if (board.play(s)) {
                ++run.movesMade;
                attempt = 0;
            } else {
                ++run.refused;
                ++attempt;
            }
            if (board.stalled()) return failed(PlayFailure::NeverRested);
        }
        // The loop can also end on touchOff with the board undecided, so it gets one more chance
        // to settle into a result.
        if (!board.decided()) board.settle();
        if (!board.decided()) return failed(PlayFailure::NotDecided);
        if (board.won()) {
            run.won = 1;
            run.movesLeft = board.movesLeftAtWin();
            if (!board.finishBonus()) return failed(PlayFailure::NoResult);
            run.stars = board.stars();
        }
        return true;
    };
    go();
    if (undone) {
        undone->fill(0);
        // Only a genuine loss is marked; a win or a run that broke off leaves the array all zero.
        if (!run.won && run.failure == PlayFailure::None) markUndone(board, *undone);
    }
    run.score = board.score();
    run.progress = static_cast<float>(board.progress());
    run.reshuffles = board.reshuffles();
    run.frames = static_cast<int32_t>(board.frame());
    return toRecord(run);
}

RunRecord playGame(GamePlayer& game, const ClassicLevel& level, const std::string& player, uint64_t seed,
                   const GameOptions& options) {
    auto p = makeLabPlayer(player, mix(seed ^ 0x5bd1e995ull));
    if (!p) return RunRecord{};
    return toRecord(game.play(
        level, seed, [&](const BoardModel& board, int attempt) { return p->choose(board, attempt); },
        options));
}

}  // namespace levels
