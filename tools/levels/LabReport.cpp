/*
 * Turns counts of played runs into a judgement of the levels: a Markdown report, a list of pass or
 * fail self-checks and a fit of the players' strengths to observed pass rates. Runs are summed
 * into a Tally, tallies can be merged, and the later functions read them from the LevelReports
 * without changing them. The reports reach the output by two paths: selfChecks condenses them into
 * check lines that labTable prints above its tables, while readPassRates fills the kind of map
 * that calibrate compares with the players' win rates. A player with no runs counts as absent
 * throughout, which keeps divisions by the run count defined.
 */
#include "tools/levels/LabReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/levels/ClassicDesign.h"
#include "tools/levels/LadderPlayers.h"

namespace levels {

// Sorts a run into exactly one of failure, win or loss, so runs = wins + losses + failures holds
// after each call. Score and reshuffles are summed before that split and so cover failed runs too.
void Tally::add(const RunRecord& r) {
    ++runs;
    score += r.score;
    reshuffles += r.reshuffles;
    // A failed run leaves here, before the win and loss branches, so its progress cannot pull down
    // the average progress of the real losses.
    if (r.failure != 0) {
        ++failures;
        return;
    }
    if (r.won) {
        ++wins;
        stars += r.stars;
        winScore += r.score;
        // Wins keep their individual move counts, not just a sum, because the report prints
        // percentiles of them.
        movesLeft.push_back(r.movesLeft);
        winMoves.push_back(r.movesMade);
    } else {
        // A near miss is a loss as well: a run lost at 0.92 progress raises both losses and
        // nearMisses. That makes nearMisses / losses a share between 0 and 1.
        ++losses;
        lossProgress += r.progress;
        if (r.progress >= 0.9f) ++nearMisses;
    }
}

// Adds another tally field by field, so the result equals having added the runs of both to one
// tally. A new field in Tally needs a line here too, or merged results lose it. The argument must
// be a different object, since a vector may not insert its own range into itself.
void Tally::merge(const Tally& t) {
    runs += t.runs;
    wins += t.wins;
    failures += t.failures;
    losses += t.losses;
    nearMisses += t.nearMisses;
    lossProgress += t.lossProgress;
    stars += t.stars;
    reshuffles += t.reshuffles;
    score += t.score;
    winScore += t.winScore;
    // The samples are joined rather than summarised, because the percentiles of two halves cannot
    // be combined into the percentile of the whole.
    movesLeft.insert(movesLeft.end(), t.movesLeft.begin(), t.movesLeft.end());
    winMoves.insert(winMoves.end(), t.winMoves.begin(), t.winMoves.end());
}

bool teaches(int level) {
    return recipeFor(level).lesson != Lesson::None;
}

Band intendedBand(int level) {
    double centre = 0.9 - 0.4 * (level - 1) / 259.0;
    if (level % 10 == 0) centre -= 0.2;
    // Comes after the drop for every tenth level and replaces the centre outright, so a tenth
    // level that also teaches gets 0.9, not 0.7.
    if (teaches(level)) centre = 0.9;
    // The clamps keep the band a valid share even for level numbers well past 260, where the
    // falling line would drop below zero.
    return {std::max(0.0, centre - 0.1), centre, std::min(1.0, centre + 0.1)};
}

namespace {

// Rounds to whole percents, so 0.996 prints as 100%. A printed 100% therefore does not prove that
// every run was won; the report counts such levels from wins and runs instead.
std::string pct(double v) {
    char t[16];
    std::snprintf(t, sizeof t, "%.0f%%", 100 * v);
    return t;
}
// The digit count is passed to snprintf as an argument through the star in the format. Output
// longer than the buffer is cut, not overrun.
std::string fixed(double v, int digits) {
    char t[32];
    std::snprintf(t, sizeof t, "%.*f", digits, v);
    return t;
}
std::string num(long long v) {
    return std::to_string(v);
}

// Looks a player up and gives null both for an unknown name and for a tally without runs, so one
// null test is enough before dividing by runs. The pointer leads into the report's own map and
// lasts only as long as that entry.
const Tally* player(const LevelReport& L, const std::string& name) {
    auto it = L.players.find(name);
    return it == L.players.end() || it->second.runs == 0 ? nullptr : &it->second;
}

// A difference of two independent shares is outside noise when it passes 2 standard errors.
double errorOfDifference(const Tally& a, const Tally& b) {
    // Errors of independent samples add as squares: 0.03 and 0.04 give 0.05, so two such rates
    // must differ by more than 0.10 to pass the 2 standard errors.
    return std::sqrt(a.error() * a.error() + b.error() * b.error());
}

// The players a level was played by, without the greedy player's halves of its seeds.
std::vector<std::string> playersOf(const LevelReport& L) {
    std::vector<std::string> out;
    // The halves carry a slash in their names, as in greedy/even. They repeat runs of the same
    // player, so listing them would count one player several times.
    for (const auto& [name, t] : L.players)
        if (name.find('/') == std::string::npos && t.runs > 0) out.push_back(name);
    return out;
}

// The players whose strengths must come in order, weakest first: the model's own, and the
// named rungs of the skill ladder.
std::vector<std::vector<std::string>> playerLadders() {
    std::vector<std::string> rungs;
    // The order of namedRungs() is taken over as it is, so it has to be weakest first for the
    // order check that walks this list.
    for (const Rung& r : namedRungs()) rungs.push_back(r.name);
    return {{"random", "greedy", "lookahead", "mcts"}, rungs};
}

}  // namespace

// Tells whether a level is hard for the greedy player alone. Two things must hold: its losses end
// with hardly any target progress, and a player that looks ahead wins far more often.
bool greedyBlindSpot(const LevelReport& L) {
    const Tally* g = player(L, "greedy");
    // No losses means no average to take, so the test for zero stands before the division. With 40
    // losses whose progress sums to 1.2 the mean is 0.03, under 0.05, and the level stays a
    // candidate.
    if (!g || g->losses == 0 || g->lossProgress / g->losses >= 0.05) return false;
    // The best of the players built to see further than greedy: the lookahead and the searches.
    double best = -1;
    // The name is matched by its beginning, so mcts:N variants count along with plain mcts.
    // Without any of these players best stays at -1 and the final comparison fails, leaving the
    // level unmarked.
    for (const std::string& name : playersOf(L))
        if (name == "lookahead" || name.rfind("mcts", 0) == 0)
            best = std::max(best, L.players.at(name).rate());
    // The gap is in absolute points: greedy at 10% against a best of 40% marks the level, while
    // 10% against 30% does not.
    return best >= g->rate() + 0.25;
}

// Finds the point on the ladder of players whose win rates lie closest to the observed ones.
// Strength is measured in rungs: 1.25 means a blend of 75% of ladder[1] and 25% of ladder[2].
// Returns false with a reason in why when no observed level was played or fewer than two players
// cover all of them.
bool calibrate(const std::vector<LevelReport>& levels, const std::map<int, double>& observed,
               Calibration& out, std::string& why) {
    // Starts from a fresh result, so nothing of an earlier fit survives. The search below keeps a
    // strength only when it beats out.error, so the default error has to be larger than the errors
    // being compared.
    out = Calibration{};
    // The players every observed level was played by.
    std::vector<const LevelReport*> used;
    std::map<std::string, int> seen;
    for (const auto& L : levels)
        if (observed.count(L.level)) {
            used.push_back(&L);
            for (const std::string& name : playersOf(L)) ++seen[name];
        }
    std::vector<std::pair<double, std::string>> rungs;
    for (const auto& [name, n] : seen) {
        // A player missing from one observed level is dropped. The means then cover the same
        // levels for every rung, and the later lookups with at() find their entry.
        if (n != static_cast<int>(used.size())) continue;
        double mean = 0;
        for (const LevelReport* L : used) mean += L->players.at(name).rate();
        rungs.push_back({mean / static_cast<double>(used.size()), name});
    }
    if (used.empty() || rungs.size() < 2) {
        why = used.empty() ? "none of the observed levels was played"
                           : "the observed levels want two players or more";
        return false;
    }
    // The ladder is ordered by measured mean win rate, weakest first, and by name on a tie. It
    // does not rely on the players' names for their strength.
    std::sort(rungs.begin(), rungs.end());
    for (const auto& r : rungs) out.ladder.push_back(r.second);
    out.levels = static_cast<int>(used.size());
    // Mean absolute error at strength s, blending two neighbouring rungs level by level. Rates of
    // 0.40 and 0.80 at a quarter of the way give 0.50; against an observed 0.55 that level adds
    // 0.05.
    auto errorAt = [&](double s) {
        // The cap keeps k + 1 inside the ladder at its top end. With four rungs and s = 3, k
        // becomes 2 and the fraction 1, which is the last rung alone. The subtraction needs at
        // least two rungs, which the early return ensures.
        const size_t k = std::min(static_cast<size_t>(s), out.ladder.size() - 2);
        const double f = s - static_cast<double>(k);
        double sum = 0;
        for (const LevelReport* L : used) {
            const double a = L->players.at(out.ladder[k]).rate(), b = L->players.at(out.ladder[k + 1]).rate();
            sum += std::fabs((1 - f) * a + f * b - observed.at(L->level));
        }
        return sum / static_cast<double>(used.size());
    };
    // Whole strengths are the unblended players, so rungError[k] is the error of ladder[k] on its
    // own.
    for (size_t k = 0; k < out.ladder.size(); ++k) out.rungError.push_back(errorAt(static_cast<double>(k)));
    // A hundredth of a rung is finer than any observed rate can tell apart.
    const int steps = static_cast<int>(out.ladder.size() - 1) * 100;
    // Counting in integers avoids the drift of repeatedly adding 0.01 and reaches the top rung
    // exactly: four rungs make 300 steps and 301 points tried.
    for (int i = 0; i <= steps; ++i) {
        const double s = i / 100.0, e = errorAt(s);
        // A later point has to be better by more than rounding noise, so among equally good
        // strengths the weakest is kept. Error and strength change together.
        if (e < out.error - 1e-12) out.error = e, out.strength = s;
    }
    return true;
}

// Reads lines of level and rate into a map and stops at the first bad line, naming its number in
// error. On failure the map may still hold the rows before that line, so its content counts only
// when the result is true.
bool readPassRates(const std::string& path, std::map<int, double>& out, std::string& error) {
    out.clear();
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) {
        error = path + ": cannot read the pass rates";
        return false;
    }
    char buf[256];
    int number = 0;
    bool ok = true;
    while (ok && std::fgets(buf, sizeof buf, f)) {
        ++number;
        // Both newline and carriage return are stripped, since a leftover carriage return would
        // make the rate fail to parse to its end.
        std::string line = buf;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t comma = line.find(',');
        char* end = nullptr;
        const std::string a = comma == std::string::npos ? line : line.substr(0, comma);
        const long level = std::strtol(a.c_str(), &end, 10);
        // Requires at least one digit read and nothing left over, so an empty field and 12x both
        // fail. It must be settled here, because the rate's parse below reuses end.
        const bool levelOk = end != a.c_str() && *end == 0;
        // The line number counts comments and blank lines too, so a header is accepted on the very
        // first line only; under a comment it is reported as an error.
        if (!levelOk && number == 1 && out.empty()) continue;  // a header
        std::string b = comma == std::string::npos ? "" : line.substr(comma + 1);
        const bool percent = !b.empty() && b.back() == '%';
        if (percent) b.pop_back();
        // With a percent sign 85% becomes 0.85, the same as a plain 0.85. A bare 85 stays 85 and
        // is refused by the range test, so a forgotten sign is not guessed at.
        const double rate = std::strtod(b.c_str(), &end) / (percent ? 100.0 : 1.0);
        // The range test is written as a negation so that a NaN, which strtod accepts, is refused
        // as well. The empty test is needed because parsing nothing also ends at the terminator
        // and gives 0. A level seen before is an error rather than an overwrite.
        if (!levelOk || level < 1 || level > 100000 || b.empty() || *end != 0 || !(rate >= 0 && rate <= 1) ||
            out.count(static_cast<int>(level))) {
            error = path + ":" + std::to_string(number) +
                    ": want 'LEVEL,RATE' (a level once, a rate 0-1 or 0-100%)";
            ok = false;
            break;
        }
        out[static_cast<int>(level)] = rate;
    }
    // The loop ends by break or by its condition, not by a return, so bad input reaches this close
    // too.
    std::fclose(f);
    // A file of nothing but comments or a header parses without error, yet leaves nothing to
    // calibrate against, so it is refused here.
    if (ok && out.empty()) {
        error = path + ": no pass rates in it";
        ok = false;
    }
    return ok;
}

// Builds the check lines in a fixed order. A check whose players were not run is left out rather
// than failed, so a partial run of the lab can still pass what it covers.
std::vector<CheckLine> selfChecks(const std::vector<LevelReport>& levels,
                                  const std::vector<CheckLine>& fixtures) {
    std::vector<CheckLine> out;
    // 1. Two disjoint seed sets rank the levels alike.
    {
        std::vector<double> a, b;
        for (const auto& L : levels) {
            const Tally* x = player(L, "greedy/even");
            const Tally* y = player(L, "greedy/odd");
            // Both rates are added together or not at all, which keeps a[i] and b[i] on the same
            // level for the rank comparison.
            if (x && y) {
                a.push_back(x->rate());
                b.push_back(y->rate());
            }
        }
        // A rank correlation over a handful of levels swings too much to judge by, so fewer than
        // ten levels produce no line.
        if (a.size() >= 10) {
            const double rho = spearman(a, b);
            out.push_back({"two disjoint seed sets agree (greedy, Spearman's rho >= 0.97)",
                           "rho = " + fixed(rho, 3) + " over " + std::to_string(a.size()) + " levels",
                           rho >= 0.97});
        }
    }
    // 2. One more move, or fewer targets, never lowers the win rate. Each variant has seeds of
    // its own, so a step compares two independent samples: a fall counts when its pooled
    // two-proportion z passes the threshold that keeps the false alarms of all the steps
    // together at 1%.
    {
        std::vector<MonotoneStep> steps;
        // The first tally is the harder variant and the second the easier one; swapping them would
        // report every real improvement as a fall.
        auto step = [&](const Tally& lo, const Tally& hi, const std::string& where) {
            steps.push_back({lo.wins, lo.runs, hi.wins, hi.runs, where});
        };
        for (const auto& L : levels) {
            // Pairs neighbouring move counts: -2 with -1, -1 with 0, 0 with +1 and +1 with +2. A
            // variant that was not run drops the pairs it belongs to, and the others still count.
            for (int d = -2; d < 2; ++d) {
                auto lo = L.greedyByMoves.find(d), hi = L.greedyByMoves.find(d + 1);
                if (lo == L.greedyByMoves.end() || hi == L.greedyByMoves.end() || !lo->second.runs ||
                    !hi->second.runs)
                    continue;
                step(lo->second, hi->second,
                     "level " + std::to_string(L.level) + " at " + std::to_string(d + 1) + " moves");
            }
            const Tally* base = player(L, "greedy");
            if (base && L.greedyFewerTargets.runs)
                step(*base, L.greedyFewerTargets,
                     "level " + std::to_string(L.level) + " with 10% fewer targets");
        }
        if (!steps.empty()) {
            // The steps of all levels go in together, because the threshold has to allow for how
            // many comparisons are made at once.
            const MonotoneVerdict v = monotoneVerdict(steps, kMonotoneFalseAlarm);
            out.push_back(
                {"one more move or fewer targets never lowers the win rate (independent seeds, "
                 "two-proportion z over " +
                     fixed(v.z, 2) + ": 1% false alarms over all steps)",
                 std::to_string(v.falls) + " falls in " + std::to_string(steps.size()) + " steps" +
                     (v.worst.empty() ? "" : "; largest z " + fixed(v.worstZ, 2) + " (" + v.worst + ")"),
                 v.falls == 0});
        }
    }
    // 3. The players' strengths come in order: the model's players, and the named rungs.
    for (const std::vector<std::string>& ladder : playerLadders()) {
        int n = 0, ordered = 0;
        std::string first;
        for (const auto& L : levels) {
            std::vector<const Tally*> t;
            for (const std::string& name : ladder)
                if (const Tally* p = player(L, name)) t.push_back(p);
            // A level where one player of the ladder was not run is skipped entirely, since its
            // order cannot be judged in full; it lowers neither the share nor the count.
            if (t.size() != ladder.size()) continue;
            ++n;
            bool inOrder = true;
            // Compares neighbours and forgives a reversal within noise. With errors of 0.02 each
            // the allowance is about 0.057, so 0.52 below a stronger player's 0.48 still counts as
            // ordered.
            for (size_t k = 0; k + 1 < t.size(); ++k)
                inOrder =
                    inOrder && t[k]->rate() <= t[k + 1]->rate() + 2 * errorOfDifference(*t[k], *t[k + 1]);
            if (inOrder) {
                ++ordered;
            } else if (first.empty()) {
                // The first offender alone is kept, with its rates in ladder order, to give the
                // reader one level to start from.
                first = "level " + std::to_string(L.level) + ":";
                for (size_t k = 0; k < t.size(); ++k) first += (k ? " / " : " ") + pct(t[k]->rate());
            }
        }
        if (n > 0) {
            const double share = static_cast<double>(ordered) / n;
            std::string title;
            for (size_t k = 0; k < ladder.size(); ++k)
                title += (k ? " <= " : "") + (ladder[k] == "mcts" ? std::string("MCTS") : ladder[k]);
            out.push_back({title + " (within 2 SE) on at least 98% of levels",
                           std::to_string(ordered) + " of " + std::to_string(n) + " levels (" +
                               fixed(100 * share, 1) + "%)" +
                               (first.empty() ? "" : "; first out of order " + first),
                           share >= 0.98});
        }
    }
    // 4. The model's greedy player wins as often as the real game's.
    {
        int n = 0, agree = 0;
        std::string first;
        for (const auto& L : levels) {
            const Tally* m = player(L, "greedy");
            if (!m || !L.gameGreedy.runs) continue;
            ++n;
            // Even equal true rates land more than 2 standard errors apart about once in twenty,
            // which is why the check asks for 95% of the levels and not for all.
            const double se = errorOfDifference(*m, L.gameGreedy);
            if (std::fabs(m->rate() - L.gameGreedy.rate()) <= 2 * se)
                ++agree;
            else if (first.empty())
                first = "level " + std::to_string(L.level) + ": model " + pct(m->rate()) + ", game " +
                        pct(L.gameGreedy.rate());
        }
        if (n > 0) {
            const double share = static_cast<double>(agree) / n;
            out.push_back(
                {"the model's greedy win rate matches the real game's within 2 SE on at least 95% of levels",
                 std::to_string(agree) + " of " + std::to_string(n) + " levels (" + fixed(100 * share, 1) +
                     "%)" + (first.empty() ? "" : "; first apart " + first),
                 share >= 0.95});
        }
    }
    // The fixtures' results arrive already judged and are passed on unchanged after the lab's own
    // checks.
    out.insert(out.end(), fixtures.begin(), fixtures.end());
    return out;
}

namespace {

std::string withInterval(const Tally& t) {
    const Interval ci = t.ci();
    return pct(t.rate()) + " (" + fixed(100 * ci.low, 0) + "-" + fixed(100 * ci.high, 0) + ")";
}

// Failed runs count as tries, because runs includes them: 200 runs with 160 wins give 1.25.
// Without a win the quotient has no value and a dash is shown.
std::string triesPerWin(const Tally& t) {
    if (t.wins == 0) return "-";
    return fixed(static_cast<double>(t.runs) / t.wins, 2);
}

std::string movesLeft(const Tally& t) {
    if (t.movesLeft.empty()) return "-";
    return fixed(percentile(t.movesLeft, 0.1), 0) + "/" + fixed(percentile(t.movesLeft, 0.5), 0) + "/" +
           fixed(percentile(t.movesLeft, 0.9), 0);
}

// Both shares are taken over losses, not over runs. Fifty losses with a progress sum of 30 and 10
// near misses print as 60% / 20%.
std::string losses(const Tally& t) {
    if (t.losses == 0) return "-";
    return pct(t.lossProgress / t.losses) + " / " + pct(static_cast<double>(t.nearMisses) / t.losses);
}

std::string starsPerWin(const Tally& t) {
    return t.wins ? fixed(static_cast<double>(t.stars) / t.wins, 2) : "-";
}

// Writes one row of eight cells, which must match the two headings in labTable that use it. The
// caller has to make sure the tally has runs, since the reshuffles are divided by them.
std::string playerRow(const LevelReport& L, const Tally& t) {
    return "| " + std::to_string(L.level) + " | " + withInterval(t) + " | " + triesPerWin(t) + " | " +
           movesLeft(t) + " | " + losses(t) + " | " + starsPerWin(t) + " | " +
           fixed(static_cast<double>(t.reshuffles) / t.runs, 2) + " | " + num(t.failures) + " |\n";
}

// Sets the order of the players' own sections in the report; players not named here follow in the
// order they are met.
const char* kPlayerOrder[] = {"greedy", "mcts", "lookahead", "random"};

}  // namespace

// Assembles the whole document from top to bottom in one string. Counts quoted in a paragraph are
// gathered in a loop just before it, and flags such as ladder and expert decide which text,
// columns and rows appear.
std::string labTable(const std::vector<LevelReport>& levels, const std::vector<CheckLine>& checks,
                     const LabMeta& meta) {
    std::string s;
    s += "# Classic levels: the level lab\n\n";
    s +=
        "How hard each of the 260 classic levels is, measured on the board model "
        "(`tools/levels/BoardModel.h`,\n"
        "the classic rules frame by frame, checked move by move against the real game by `zindlemark-levels\n"
        "fidelity`) with players of several strengths. Written by:\n\n```\n" +
        meta.command +
        " --out FILE --plot FILE\n```\n\n(Any `--jobs N`, or shards of it run apart with `--shard K/N` and "
        "joined by "
        "`lab merge`, give\nthis table and plot byte for byte.)\n\n";
    s += "Runs per level:";
    // The comma after the last player is wanted, because the sentence goes on with the greedy
    // variants.
    for (const auto& [name, n] : meta.runsPerPlayer) s += " " + name + " " + std::to_string(n) + ",";
    s += " greedy at -2..+2 moves and with 10% fewer targets " + std::to_string(meta.movesRuns) + " each";
    if (meta.gameRuns) s += ", the real game's greedy player " + std::to_string(meta.gameRuns);
    s += ".\n\n";
    s += "## The players\n\n"
         "- **greedy**: the swap whose own lines serve the targets best (100 per wanted fruit, 80 per cut on "
         "ice while\n"
         "  ice or ground is wanted, 90 per key above the cut, 40 per wooden neighbour, 60 for a special), "
         "ties by\n"
         "  fruit cleared. The play table's player: a casual player who sees one move.\n"
         "- **lookahead**: every accepted swap played on four copies of the board with refills of their own; "
         "the\n"
         "  best average outcome (a win, then the share of the targets met).\n"
         "- **mcts**: Monte Carlo tree search, 200 playouts a decision, three swaps deep by UCB1 and two "
         "greedy swaps\n"
         "  of rollout, scored on a win and target progress. A strong, patient player.\n"
         "- **random**: any swap the board accepts.\n"
         "- **noisy:T**: the lookahead choosing by a softmax over its outcomes at temperature T: near the "
         "lookahead\n  at 0.02, nearer the random player at 0.1.\n"
         "- **mcts:N**: the search with N playouts a decision in place of 200: rungs of patience above the "
         "lookahead.\n";
    // The named rungs are described, and their spread counted, in a table that has them.
    bool ladder = false;
    // One named rung played on one level is enough to switch on both the description here and the
    // three counting rows of the skill scale.
    for (const auto& L : levels)
        for (const Rung& r : namedRungs()) ladder = ladder || player(L, r.name);
    if (ladder) {
        s += "- The named rungs of the skill ladder (`tools/levels/LadderPlayers.h`) are players above that "
             "slip: with a fixed\n  chance a move is any swap the board accepts in place of their choice, as "
             "a "
             "person who sees good moves\n  still misreads a board now and then (`slip:P:BASE` is BASE "
             "slipping on P% of its moves):\n";
        for (const Rung& r : namedRungs())
            s += "  - **" + std::string(r.name) + "** (`slip:" + std::to_string(r.slipPercent) + ":" +
                 r.base + "`): " + r.meaning + ".\n";
        s +=
            "\nThe searches alone pile up at the ends (MCTS wins every run of most levels, the random player "
            "none of some\nlate ones), where a win rate grades nothing; the slips spread the named rungs "
            "between them (the skill\nscale below counts each player's levels at 0%, at 100% and between "
            "10% and 90%). Their chances were\nchosen by measuring the shipped levels on the model: every "
            "rung is a strength of play on the board\nmodel, not of people, and no human data calibrates any "
            "of them. `zindlemark-levels lab\n--calibrate PASS_RATES.csv` (lines `LEVEL,RATE`) fits the "
            "ladder of the players run to a studio's observed\npass rates and says how far off the best fit "
            "is (mean absolute error).\n\n";
    } else {
        s +=
            "\nThese rungs are strengths of search, not of people: no human data calibrates them. "
            "`zindlemark-levels lab\n--calibrate PASS_RATES.csv` (lines `LEVEL,RATE`) fits the ladder of the "
            "players run to a studio's observed\npass rates and says how far off the best fit is (mean "
            "absolute error).\n\n";
    }
    s += "Every player swipes as the real game's lab player does (`tools/levels/SwipeProtocol.h`): it never\n"
         "fumbles. A run that hits a limit of the player is a player failure and is not a loss; the tables "
         "count them\n"
         "(the goal is 0).\n\n";
    s += "## How the levels were fitted\n\n"
         "`zindlemark-levels lab --refit tools/levels/ClassicTuning.cpp --runs 800` is the tuning loop: for "
         "each level "
         "it bisects the percent its targets are scaled by (20% to 400%; ice and ground ask at most for all "
         "the board "
         "has) until the greedy player's win rate on the model, over 800 runs, is at the intended curve's "
         "centre. "
         "Targets come in whole fruit, keys and patches, so where the win rate jumps past the band between "
         "two "
         "percents, or the targets alone cannot make a level easy or hard enough, the loop changes its moves "
         "one at a "
         "time (up to 15 either way, never under 5 moves), at the percent found and, for a level still too "
         "easy, one "
         "percent harder with moves added, and keeps the pair whose win rate is closest to the centre. The "
         "average "
         "score of the greedy player's wins (Blast Time included) sets the star thresholds. Then "
         "`zindlemark-levels "
         "generate` writes `data/LevelOfClassic.plist` and `zindlemark-levels check` passes it. Levels the "
         "loop cannot "
         "bring into their band are marked in the table below: they want a change of design, not of numbers "
         "(a key "
         "at the top of a tall column is slow whatever it is asked for).\n\n";
    s += "## Self-checks\n\nNo player data exists, so the lab checks itself.\n\n| check | found | "
         "|\n|---|---|---|\n";
    for (const auto& c : checks)
        s += "| " + c.name + " | " + c.figure + " | " + (c.pass ? "pass" : "**FAIL**") + " |\n";
    s += "\n";

    // Levels out of their band.
    int above = 0, below = 0;
    for (const auto& L : levels) {
        const Tally* g = player(L, "greedy");
        if (!g) continue;
        // The edges belong to the band, so a rate equal to high or low is not counted. The marks
        // in the level table use the same comparisons and have to change along with these, or the
        // counts and the marks would disagree.
        if (g->rate() > L.band.high) ++above;
        if (g->rate() < L.band.low) ++below;
    }
    int blind = 0, mctsAll = 0, expertAll = 0;
    bool expert = false;
    for (const auto& L : levels) {
        blind += greedyBlindSpot(L);
        const Tally* m = player(L, "mcts");
        // Adds 1 when true. The pointer test comes first, so a level without this player adds 0,
        // and a single failed run is enough to keep a level out of the count.
        mctsAll += m && m->wins == m->runs;
        const Tally* e = player(L, "expert");
        // Becomes true if any level has an expert run. The table's heading, its separator and its
        // cells all follow this one flag, so levels without such a run show a dash instead of
        // shifting their columns.
        expert = expert || e;
        expertAll += e && e->wins == e->runs;
    }
    // The figures in this prose are typed out, not computed: 90%, 50%, 20 and 10 points mirror
    // intendedBand, and 25 points and 5% mirror greedyBlindSpot. A change to either function needs
    // the same change here.
    s +=
        "## Difficulty by level\n\nThe intended curve: the greedy player wins 90% at level 1, falling "
        "evenly to 50% "
        "at level 260; every tenth level (a wall) 20 points lower; a level that teaches a new mechanic 90%. "
        "A level "
        "is in its band within 10 points of that: " +
        std::to_string(above) + " levels are easier than their band (`+`), " + std::to_string(below) +
        " harder (`-`). " + std::to_string(blind) +
        " levels are marked a *blind spot* of the greedy player (it wins 25 points less than the best of the "
        "lookahead and MCTS, and its losses meet under 5% of the targets: the level is hard for greedy, not "
        "hard). MCTS wins every run on " +
        std::to_string(mctsAll) +
        " levels, where its win rate cannot grade them; *MCTS moves to win* (the median of its wins) still "
        "does" +
        (expert ? ", and so does the *expert* rung (the search slipping on 1 move in 5), which wins every "
                  "run on " +
                      std::to_string(expertAll) + " levels"
                : std::string()) +
        ". *Tries per win* is the greedy player's expected attempts per success (runs / wins). "
        "*Gap* is MCTS minus greedy: how much a level rewards planning. The win rates at -2..+2 moves show "
        "how "
        "sensitive a level is to its move count. Intervals are 95% Wilson intervals.\n\n"
        "![win rate by level](levels-lab.png)\n\n";
    s += std::string("| level | arc | moves | intended | greedy | MCTS | gap | MCTS moves to win | ") +
         (expert ? "expert | " : "") +
         "tries per win | greedy at -2/-1/0/+1/+2 moves | 10% fewer targets | blind spot "
         "|\n|---|---|---|---|---|---|---|---|---|---|---|---|" +
         (expert ? "---|" : "") + "\n";
    for (const auto& L : levels) {
        const Tally* g = player(L, "greedy");
        const Tally* m = player(L, "mcts");
        std::string mark;
        if (g && g->rate() > L.band.high) mark = " +";
        if (g && g->rate() < L.band.low) mark = " -";
        std::string curve;
        // Writes five places whatever was run, so a value's position tells its move count. With +1
        // missing the cell could read 31/40/52/-/70.
        for (int d = -2; d <= 2; ++d) {
            auto it = L.greedyByMoves.find(d);
            if (d > -2) curve += '/';
            curve += it != L.greedyByMoves.end() && it->second.runs ? fixed(100 * it->second.rate(), 0) : "-";
        }
        // The gap is in percentage points and can be negative: MCTS at 0.92 and greedy at 0.55
        // give 37. Cells without data hold a dash, so the number of columns stays the same.
        s += "| " + std::to_string(L.level) + mark + " | " + L.arc + " | " + std::to_string(L.moves) + " | " +
             pct(L.band.centre) + " | " + (g ? withInterval(*g) : "-") + " | " +
             (m ? withInterval(*m) : "-") + " | " + (g && m ? fixed(100 * (m->rate() - g->rate()), 0) : "-") +
             " | " + (m && !m->winMoves.empty() ? fixed(percentile(m->winMoves, 0.5), 0) : "-") + " | " +
             (!expert               ? ""
              : player(L, "expert") ? withInterval(*player(L, "expert")) + " | "
                                    : "- | ") +
             (g ? triesPerWin(*g) : "-") + " | " + curve + " | " +
             (L.greedyFewerTargets.runs ? pct(L.greedyFewerTargets.rate()) : "-") + " | " +
             (greedyBlindSpot(L) ? "greedy" : "") + " |\n";
    }
    s += "\n";
    // The players, strongest last, by arc: the skill scale the levels sit on.
    std::vector<std::string> names;
    for (const char* name : kPlayerOrder) names.push_back(name);
    // Collects players beyond the fixed four, skipping the seed halves and names already listed.
    for (const auto& L : levels)
        for (const auto& [name, t] : L.players)
            if (name.find('/') == std::string::npos &&
                std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
    std::vector<std::pair<double, std::string>> scale;
    for (const std::string& name : names) {
        // Averages the levels' rates, so each level weighs the same however many runs it had.
        // Players who played nothing get no entry, which drops those of the fixed four that were
        // not run.
        double sum = 0;
        int n = 0;
        for (const auto& L : levels)
            if (const Tally* t = player(L, name)) sum += t->rate(), ++n;
        if (n) scale.emplace_back(sum / n, name);
    }
    // Sets the column order for the whole table. The heading and all rows walk this same list,
    // which keeps the figures under the right player.
    std::sort(scale.begin(), scale.end());
    if (scale.size() > 1) {
        s += "## The skill scale\n\nMean win rate by arc for each player, weakest first (`noisy:T` is the "
             "lookahead choosing by a softmax at temperature T)" +
             std::string(ladder
                             ? ", and below it how many levels each player never wins, always wins and wins "
                               "between 10% and 90% of the time: the levels it grades"
                             : "") +
             ".\n\n| arc |";
        for (const auto& [mean, name] : scale) {
            s += ' ';
            s += name;
            s += " |";
        }
        s += "\n|---|";
        for (size_t i = 0; i < scale.size(); ++i) s += "---|";
        s += "\n";
        // Compares with the previous level's arc only, so the levels of an arc must stand next to
        // each other. An order of A, B, A would print the row for A twice, with the same figures.
        std::vector<std::string> arcs;
        for (const auto& L : levels)
            if (arcs.empty() || arcs.back() != L.arc) arcs.push_back(L.arc);
        for (const std::string& arc : arcs) {
            s += "| ";
            s += arc;
            s += " |";
            for (const auto& [mean, name] : scale) {
                double sum = 0;
                int n = 0;
                for (const auto& L : levels)
                    if (L.arc == arc)
                        if (const Tally* t = player(L, name)) sum += t->rate(), ++n;
                s += ' ';
                s += n ? pct(sum / n) : std::string("-");
                s += " |";
            }
            s += "\n";
        }
        // Reuses the means computed for sorting. They are averages over levels, not over the arc
        // rows above, so a long arc weighs more than a short one.
        s += "| all levels |";
        for (const auto& [mean, name] : scale) {
            s += ' ';
            s += pct(mean);
            s += " |";
        }
        s += "\n";
        // Where a player grades the levels: a level it always or never wins says nothing of how
        // hard it is beyond that end.
        const char* ends[] = {"levels won 0%", "levels won 100%", "levels between 10% and 90%"};
        // Without named rungs the bound is 0 and no row is written, in step with the introduction,
        // which then leaves these counts unmentioned.
        for (int e = 0; e < (ladder ? 3 : 0); ++e) {
            s += std::string("| ") + ends[e] + " |";
            for (const auto& [mean, name] : scale) {
                // The row number picks the test. The three rows need not add up to the number of
                // levels: one won 3 times in 60 runs, 5%, belongs to none of them.
                int n = 0;
                for (const auto& L : levels)
                    if (const Tally* t = player(L, name))
                        n += e == 0   ? t->wins == 0
                             : e == 1 ? t->wins == t->runs
                                      : t->rate() >= 0.1 && t->rate() <= 0.9;
                s += " " + std::to_string(n) + " |";
            }
            s += "\n";
        }
        s += "\n";
    }
    for (const std::string& nameText : names) {
        const char* name = nameText.c_str();
        bool any = false;
        // Looks for at least one level with runs, so a player who was not run gets no heading with
        // an empty table under it.
        for (const auto& L : levels) any = any || player(L, name);
        if (!any) continue;
        s += "## Player: " + std::string(name) +
             "\n\n"
             "| level | win rate (95%) | tries per win | moves left on wins p10/p50/p90 | losses: target "
             "progress / near "
             "misses (90%+) | stars per win | reshuffles per run | player failures "
             "|\n|---|---|---|---|---|---|---|---|\n";
        // The lookup passes on tallies with runs only, which is what playerRow needs for its
        // division.
        for (const auto& L : levels)
            if (const Tally* t = player(L, name)) s += playerRow(L, *t);
        s += "\n";
    }
    bool game = false;
    // The real game's tally is a member of the report and not an entry among the players, so
    // player() cannot find it and its run count is tested directly, here and before each row.
    for (const auto& L : levels) game = game || L.gameGreedy.runs;
    if (game) {
        s += "## The real game's greedy player\n\nThe same greedy player in the real game, headless (the "
             "check of the "
             "model's greedy against it is above).\n\n| level | win rate (95%) | tries per win | moves left "
             "on wins "
             "p10/p50/p90 | losses: target progress / near misses (90%+) | stars per win | reshuffles per "
             "run | player "
             "failures |\n|---|---|---|---|---|---|---|---|\n";
        for (const auto& L : levels)
            if (L.gameGreedy.runs) s += playerRow(L, L.gameGreedy);
        s += "\n";
    }
    return s;
}

}  // namespace levels
