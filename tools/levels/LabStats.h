// LabStats: the few statistics the level lab publishes. A win rate comes with its 95%
// Wilson interval (honest at 0 and 100%, where the normal interval collapses to a point);
// moves left and scores with nearest-rank percentiles; two rankings of the levels are
// compared with Spearman's rho (ties share their mean rank).
#pragma once

#include <string>
#include <vector>

namespace levels {

struct Interval {
    double low = 0, high = 0;
};

// The Wilson score interval of `wins` out of `runs` at the normal quantile z (1.96 for 95%,
// 2.576 for 99%). No runs: [0, 1].
Interval wilson(int wins, int runs, double z = 1.96);

// The standard error of a share p over n runs, sqrt(p (1 - p) / n); 0 without runs.
double shareError(double p, int n);

// The upper quantile of the standard normal: the z with P(Z > z) = p, for 0 < p < 1.
double upperNormalQuantile(double p);

// The z a one-sided test must pass so that `tests` of them together raise a false alarm with
// probability at most `alpha` (Bonferroni: each at alpha / tests).
double familyZ(double alpha, int tests);

// The two-proportion z statistic of wins a1 of n1 against a2 of n2, with the pooled share's
// standard error: positive when the first share is the larger. 0 when either has no runs or
// the pooled share is 0 or 1 (both samples all wins or all losses).
double twoProportionZ(int a1, int n1, int a2, int n2);

// The self-checks (the classic lab's and the slice table's): what they found and whether they pass.
struct CheckLine {
    std::string name, figure;
    bool pass = false;
};
// The chance that a monotone check fails somewhere on a file whose levels all gain from one
// more move (or one stroke fewer), over all its steps together.
constexpr double kMonotoneFalseAlarm = 0.01;

// A monotone self-check: in each step the second sample (one more move, a stroke fewer to
// make) must win at least as often as the first. The two are independent samples, and a step
// falls when its two-proportion z passes the threshold that keeps the false alarms of all
// the steps together at `falseAlarm`.
struct MonotoneStep {
    int firstWins = 0, firstRuns = 0, secondWins = 0, secondRuns = 0;
    std::string where;
};
struct MonotoneVerdict {
    double z = 0;       // the threshold
    int falls = 0;      // steps past it
    double worstZ = 0;  // the largest fall, and where
    std::string worst;
};
MonotoneVerdict monotoneVerdict(const std::vector<MonotoneStep>& steps, double falseAlarm);

// The nearest-rank percentile q (0..1) of the values; 0 when there are none.
double percentile(std::vector<double> values, double q);

// Ranks 1..n, ties given the mean of the ranks they span.
std::vector<double> ranks(const std::vector<double>& values);

// Spearman's rank correlation of two equally long lists: Pearson's r of their ranks, so ties
// are handled. Fewer than two values, or a list with no spread: 0.
double spearman(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace levels
