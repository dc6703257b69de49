#include "tools/levels/LadderPlayers.h"

#include <cstdlib>

#include "tools/levels/Rng.h"

namespace levels {

namespace {

// A player that makes its base player's move except on a slip, when it takes any swap the
// board accepts. The slips draw from a stream of their own, so the base player sees the same
// boards with the same randomness it would have without them until the first slip.
class SlippingPlayer : public ModelPlayer {
public:
    SlippingPlayer(std::unique_ptr<ModelPlayer> base, int slipPercent, uint64_t seed)
        : base_(std::move(base)), slipPercent_(slipPercent), rng_(seed ^ 0x2545f4914f6cdd1dull) {}

    Swap choose(const BoardModel& b, int attempt) override {
        // A refused swap is tried again the base player's way: a slip is a choice, not a fumble.
        if (attempt == 0 && slipPercent_ > 0 && rng_.below(100) < slipPercent_) {
            const auto swaps = b.acceptedSwaps();
            if (!swaps.empty()) return swaps[static_cast<size_t>(rng_.below(static_cast<int>(swaps.size())))];
        }
        return base_->choose(b, attempt);
    }

private:
    std::unique_ptr<ModelPlayer> base_;
    int slipPercent_;
    Rng rng_;
};

// "slip:P:BASE" or a rung's name: the base player and its slips.
bool parseSlip(const std::string& name, std::string& base, int& percent) {
    for (const Rung& r : namedRungs())
        if (name == r.name) {
            base = r.base;
            percent = r.slipPercent;
            return true;
        }
    if (name.rfind("slip:", 0) != 0) return false;
    const size_t colon = name.find(':', 5);
    if (colon == std::string::npos || colon == 5) return false;
    char* end = nullptr;
    const std::string digits = name.substr(5, colon - 5);
    const long p = std::strtol(digits.c_str(), &end, 10);
    if (*end != 0 || digits[0] < '0' || digits[0] > '9' || p > 100) return false;
    base = name.substr(colon + 1);
    percent = static_cast<int>(p);
    return knownPlayer(base);
}

}  // namespace

// Measured on every fifth shipped level, 100 runs each: the random player wins 22% on average,
// novice 43%, casual 57%, greedy 62%, skilled 75%, the lookahead 83%, expert 92%, MCTS 99%; MCTS
// wins every run of 33 of the 52 levels and the expert of 5.
const std::vector<Rung>& namedRungs() {
    static const std::vector<Rung> rungs = {
        {"novice", "greedy", 60, "sees only the move in front of it and plays 3 moves in 5 at random"},
        {"casual", "greedy", 20,
         "the greedy player's eye (the levels are fitted to it), 1 move in 5 at random"},
        {"skilled", "lookahead", 25, "weighs where each swap leads, 1 move in 4 at random"},
        {"expert", "mcts:50", 20, "plans a few moves ahead (50 playouts a move), 1 move in 5 at random"},
    };
    return rungs;
}

std::unique_ptr<ModelPlayer> makeLabPlayer(const std::string& name, uint64_t seed) {
    std::string base;
    int percent = 0;
    if (!parseSlip(name, base, percent)) return makePlayer(name, seed);
    auto inner = makePlayer(base, seed);
    if (!inner) return nullptr;
    return std::make_unique<SlippingPlayer>(std::move(inner), percent, seed);
}

bool knownLabPlayer(const std::string& name) {
    std::string base;
    int percent = 0;
    return knownPlayer(name) || parseSlip(name, base, percent);
}

}  // namespace levels
