#include "tools/levels/ModelPlayers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "tools/levels/Rng.h"

namespace levels {

namespace {

bool wantedKind(const BoardModel& b, int kind) {
    for (int i = 0; i < b.targetCount(); ++i)
        if (b.targetKind(i) == kind && b.targetLeft(i) > 0) return true;
    return false;
}

}  // namespace

int greedyValue(const BoardModel& b, Swap s, int* cleared) {
    // The searching players score every swap of every board they try: one list of cut cells
    // a thread, its room kept.
    thread_local std::vector<int> cut;
    const int code = b.swapCuts(s, cut);
    const bool iceWanted = wantedKind(b, kTargetIce) || wantedKind(b, kTargetGround);
    const bool keysWanted = wantedKind(b, kTargetKey);
    // The kinds as the swap leaves them.
    auto kindAfter = [&](int c) { return c == s.a ? b.kind(s.b) : c == s.b ? b.kind(s.a) : b.kind(c); };
    int value = 0;
    for (int c : cut) {
        // 100 per cut fruit of a wanted kind, 80 per cut on ice while ice or ground is wanted,
        // 90 per key above the cut while keys are wanted, 40 per wooden neighbour.
        value += 100 * (wantedKind(b, kindAfter(c)) ? 1 : 0);
        if (iceWanted && b.ice(c) > 0) value += 80;
        if (keysWanted)
            for (int up = c - 7; up >= 0; up -= 7)
                if (b.kind(up) == 9) value += 90;
        for (int n : {c - 1, c + 1, c - 7, c + 7}) {
            if (n < 0 || n >= 56) continue;
            if ((n == c - 1 || n == c + 1) && n / 7 != c / 7) continue;
            if (b.state(n) == 1 && b.kind(n) < 0) value += 40;
        }
    }
    value += code >= 2 ? 60 : 0;
    if (cleared) *cleared = static_cast<int>(cut.size());
    return value;
}

Swap greedyChoice(const BoardModel& b, int attempt) {
    struct Option {
        int value, cleared;
        Swap s;
    };
    // The MCTS rollouts ask for a first choice thousands of times a decision: the lists keep
    // their room.
    thread_local std::vector<Swap> swaps;
    thread_local std::vector<Option> options;
    b.acceptedSwaps(swaps);
    options.clear();
    for (const Swap& s : swaps) {
        int cleared = 0;
        const int v = greedyValue(b, s, &cleared);
        options.push_back({v, cleared, s});
    }
    if (options.empty()) return {};
    auto better = [](const Option& x, const Option& y) {
        return x.value != y.value ? x.value > y.value : x.cleared > y.cleared;
    };
    // The best swap, the first of equals in cell order; a refused one gives way to the next
    // in that order.
    if (attempt == 0) return std::min_element(options.begin(), options.end(), better)->s;
    std::stable_sort(options.begin(), options.end(), better);
    return options[static_cast<size_t>(attempt) % options.size()].s;
}

namespace {

// How far the board is towards its targets, each target weighing the same (a level wants
// all of them): the share of each met, and part of a key or ground target on its way (a key
// by how far down it has come, a ground patch by the share of its ice already broken; half a
// target each at most).
double targetShare(const BoardModel& b) {
    if (b.scoreLevel() || b.targetCount() == 0) return b.progress();
    double sum = 0;
    for (int i = 0; i < b.targetCount(); ++i) {
        const double asked = std::max(1, b.targetAsked(i));
        double part = 0;
        if (b.targetKind(i) == kTargetKey) {
            for (int c = 0; c < 56; ++c)
                if (b.state(c) == 1 && b.kind(c) == 9) part += 0.5 * (c / 7) / 7.0;
        } else if (b.targetKind(i) == kTargetGround) {
            for (int c : reachableGroundCentres(b.level())) {
                if (b.cube(c) != 5 && b.cube(c) != 6) continue;  // uncovered already
                int now = 0, first = 0;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        now += b.ice(c + dr * 7 + dc);
                        first += iceLayers(b.level().cube[static_cast<size_t>(c + dr * 7 + dc)]);
                    }
                if (first > 0) part += 0.5 * (1.0 - static_cast<double>(now) / first);
            }
        }
        const double done =
            b.targetAsked(i) - b.targetLeft(i) + std::min(part, static_cast<double>(b.targetLeft(i)));
        sum += std::min(1.0, done / asked);
    }
    return sum / b.targetCount();
}

}  // namespace

double boardValue(const BoardModel& b) {
    if (b.won()) return 1.0 + 0.01 * b.movesLeftAtWin();
    const double p = targetShare(b);
    if (b.decided()) return 0.5 * p;
    // Specials on the board are targets met later: a little worth each.
    int specials = 0;
    for (int c = 0; c < 56; ++c)
        if (b.state(c) == 1 && (b.kind(c) == 7 || (b.marks(c) & 7))) ++specials;
    return 0.8 * p + 0.01 * std::min(specials, 5) + 0.002 * std::min(b.moves(), 30);
}

namespace {

class RandomPlayer : public ModelPlayer {
public:
    explicit RandomPlayer(uint64_t seed) : rng_(seed) {}
    Swap choose(const BoardModel& b, int) override {
        const auto swaps = b.acceptedSwaps();
        if (swaps.empty()) return {};
        return swaps[static_cast<size_t>(rng_.below(static_cast<int>(swaps.size())))];
    }

private:
    Rng rng_;
};

class GreedyPlayer : public ModelPlayer {
public:
    Swap choose(const BoardModel& b, int attempt) override { return greedyChoice(b, attempt); }
};

// The outcome of one swap on a copy of the board, its refills from a stream of the copy's own.
// `copy` is the caller's board for trying, assigned the board's (its lists keep their room).
double tryOnce(const BoardModel& b, Swap s, uint64_t seed, BoardModel& copy) {
    copy = b;
    copy.draws() = ModelDraws(seed);
    copy.play(s);
    return boardValue(copy);
}

class LookaheadPlayer : public ModelPlayer {
public:
    LookaheadPlayer(uint64_t seed, int samples, double temperature)
        : rng_(seed), samples_(samples), temperature_(temperature) {}

    Swap choose(const BoardModel& b, int attempt) override {
        const auto swaps = b.acceptedSwaps();
        if (swaps.empty()) return {};
        if (attempt > 0) return swaps[static_cast<size_t>(attempt) % swaps.size()];
        std::vector<double> value(swaps.size(), 0.0);
        for (size_t i = 0; i < swaps.size(); ++i) {
            for (int k = 0; k < samples_; ++k) value[i] += tryOnce(b, swaps[i], rng_.next(), copy_);
            // Outcomes alike (no target reached by any swap) are told apart by what the swap
            // itself serves, as the greedy player sees it.
            value[i] = value[i] / samples_ + 1e-6 * greedyValue(b, swaps[i]);
        }
        if (temperature_ <= 0) {
            size_t best = 0;
            for (size_t i = 1; i < value.size(); ++i)
                if (value[i] > value[best]) best = i;
            return swaps[best];
        }
        // A softmax over the values: the higher the temperature, the more often a worse swap.
        const double top = *std::max_element(value.begin(), value.end());
        std::vector<double> w(value.size());
        double sum = 0;
        for (size_t i = 0; i < value.size(); ++i) sum += w[i] = std::exp((value[i] - top) / temperature_);
        double pick = static_cast<double>(rng_.next() >> 11) / 9007199254740992.0 * sum;
        for (size_t i = 0; i < w.size(); ++i) {
            pick -= w[i];
            if (pick <= 0) return swaps[i];
        }
        return swaps.back();
    }

private:
    Rng rng_;
    int samples_;
    double temperature_;
    BoardModel copy_;
};

// Open-loop Monte Carlo tree search: a node is a sequence of swaps; each playout draws its
// own refills, so the tree averages over the board's chance as it goes.
class MctsPlayer : public ModelPlayer {
public:
    MctsPlayer(uint64_t seed, int iterations, int depth, int rollout)
        : rng_(seed), iterations_(iterations), depth_(depth), rollout_(rollout) {}

    Swap choose(const BoardModel& root, int attempt) override {
        const auto first = root.acceptedSwaps();
        if (first.empty()) return {};
        if (attempt > 0) return first[static_cast<size_t>(attempt) % first.size()];
        if (first.size() == 1) return first[0];
        nodes_.clear();
        nodes_.push_back(Node{});
        for (int it = 0; it < iterations_; ++it) {
            // Each playout plays on one board kept for the purpose: assigned the root's, it
            // keeps the room of its lists instead of allocating them again.
            BoardModel& b = board_;
            b = root;
            b.draws() = ModelDraws(rng_.next());
            path_.assign(1, 0);
            int node = 0;
            // Down the tree by UCB1 among the swaps this playout's board offers.
            for (int d = 0; d < depth_ && !b.decided() && !b.touchOff(); ++d) {
                // At the root every playout's board is the root's (only the refills to come
                // differ), so its swaps are the ones worked out once above. Deeper, each
                // playout's refills have made a board of its own.
                if (d > 0) b.acceptedSwaps(deeper_);
                const std::vector<Swap>& swaps = d == 0 ? first : deeper_;
                if (swaps.empty()) break;
                const int child = select(node, swaps, b);
                b.play(nodes_[static_cast<size_t>(child)].swap);
                path_.push_back(child);
                node = child;
                if (nodes_[static_cast<size_t>(child)].visits == 0) break;  // a new leaf
            }
            // A short greedy rollout from the leaf.
            for (int r = 0; r < rollout_ && !b.decided() && !b.touchOff(); ++r) {
                const Swap s = greedyChoice(b, 0);
                if (s.a < 0) break;
                b.play(s);
            }
            if (!b.decided()) b.settle();
            const double v = boardValue(b);
            for (int n : path_) {
                nodes_[static_cast<size_t>(n)].visits += 1;
                nodes_[static_cast<size_t>(n)].total += v;
            }
        }
        int best = -1;
        for (int c : nodes_[0].children)
            if (best < 0 || nodes_[static_cast<size_t>(c)].visits > nodes_[static_cast<size_t>(best)].visits)
                best = c;
        return best >= 0 ? nodes_[static_cast<size_t>(best)].swap : first[0];
    }

private:
    struct Node {
        Swap swap;
        int visits = 0;
        double total = 0;
        std::vector<int> children;
    };

    int select(int parent, const std::vector<Swap>& swaps, const BoardModel& b) {
        const int chosen = bestChild(parent, swaps);
        if (chosen >= 0 && !widens(parent)) return chosen;
        const int fresh = expand(parent, swaps, b);
        return fresh >= 0 ? fresh : chosen;
    }

    bool widens(int parent) const {
        const Node& here = nodes_[static_cast<size_t>(parent)];
        return parent == 0 || here.children.size() < 1 + std::sqrt(static_cast<double>(here.visits));
    }

    int expand(int parent, const std::vector<Swap>& swaps, const BoardModel& b) {
        // A swap this board offers that the node has not tried yet comes first, the one the
        // greedy player likes best first of all. Below the root a node widens slowly (a new
        // swap only while it has fewer than 1 + sqrt(visits)), so its value is that of its
        // likely swaps, not the average of every swap tried once.
        int pick = -1, pickValue = -1;
        for (size_t i = 0; i < swaps.size(); ++i) {
            const Swap& s = swaps[i];
            bool known = false;
            for (int c : nodes_[static_cast<size_t>(parent)].children) {
                const Swap& t = nodes_[static_cast<size_t>(c)].swap;
                if (t.a == s.a && t.b == s.b) known = true;
            }
            if (known) continue;
            const int v = greedyValue(b, s);
            if (v > pickValue) {
                pickValue = v;
                pick = static_cast<int>(i);
            }
        }
        if (pick >= 0) {
            Node n;
            n.swap = swaps[static_cast<size_t>(pick)];
            nodes_.push_back(n);
            const int id = static_cast<int>(nodes_.size()) - 1;
            nodes_[static_cast<size_t>(parent)].children.push_back(id);
            return id;
        }
        return -1;
    }

    // UCB1 among the node's swaps that this board offers; -1 when it offers none of them.
    int bestChild(int parent, const std::vector<Swap>& swaps) const {
        const double logN = std::log(std::max(1, nodes_[static_cast<size_t>(parent)].visits));
        int best = -1;
        double bestScore = -std::numeric_limits<double>::infinity();
        for (int c : nodes_[static_cast<size_t>(parent)].children) {
            const Node& n = nodes_[static_cast<size_t>(c)];
            bool offered = false;
            for (const Swap& s : swaps) offered = offered || (s.a == n.swap.a && s.b == n.swap.b);
            if (!offered) continue;
            const double score =
                n.total / std::max(1, n.visits) + 0.5 * std::sqrt(logN / std::max(1, n.visits));
            if (score > bestScore) {
                bestScore = score;
                best = c;
            }
        }
        return best;
    }

    Rng rng_;
    int iterations_, depth_, rollout_;
    std::vector<Node> nodes_;
    BoardModel board_;          // the playout's board
    std::vector<int> path_;     // the nodes it went through
    std::vector<Swap> deeper_;  // the swaps its board offers below the root
};

bool parseTemperature(const std::string& name, double& t) {
    if (name.rfind("noisy:", 0) != 0) return false;
    char* end = nullptr;
    t = std::strtod(name.c_str() + 6, &end);
    return end && *end == 0 && t >= 0 && t <= 100;
}

}  // namespace

// "mcts:N": the search with N playouts a decision, 10 to 5000 (the rungs of a budget ladder).
bool parseBudget(const std::string& name, int& playouts) {
    if (name.rfind("mcts:", 0) != 0) return false;
    char* end = nullptr;
    const long n = std::strtol(name.c_str() + 5, &end, 10);
    if (end == name.c_str() + 5 || *end != 0 || n < 10 || n > 5000) return false;
    playouts = static_cast<int>(n);
    return true;
}

bool knownPlayer(const std::string& name) {
    double t = 0;
    int n = 0;
    return name == "random" || name == "greedy" || name == "lookahead" || name == "mcts" ||
           parseTemperature(name, t) || parseBudget(name, n);
}

std::unique_ptr<ModelPlayer> makePlayer(const std::string& name, uint64_t seed) {
    if (name == "random") return std::make_unique<RandomPlayer>(seed);
    if (name == "greedy") return std::make_unique<GreedyPlayer>();
    if (name == "lookahead") return std::make_unique<LookaheadPlayer>(seed, 4, 0.0);
    if (name == "mcts") return std::make_unique<MctsPlayer>(seed, 200, 3, 2);
    double t = 0;
    if (parseTemperature(name, t)) return std::make_unique<LookaheadPlayer>(seed, 4, t);
    int playouts = 0;
    if (parseBudget(name, playouts)) return std::make_unique<MctsPlayer>(seed, playouts, 3, 2);
    return nullptr;
}

}  // namespace levels
