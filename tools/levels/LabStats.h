// LabStats: the few statistics the level lab publishes. A win rate comes with its 95%
// Wilson interval (honest at 0 and 100%, where the normal interval collapses to a point);
// moves left and scores with nearest-rank percentiles; two rankings of the levels are
// compared with Spearman's rho (ties share their mean rank).
#pragma once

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

// The nearest-rank percentile q (0..1) of the values; 0 when there are none.
double percentile(std::vector<double> values, double q);

// Ranks 1..n, ties given the mean of the ranks they span.
std::vector<double> ranks(const std::vector<double>& values);

// Spearman's rank correlation of two equally long lists: Pearson's r of their ranks, so ties
// are handled. Fewer than two values, or a list with no spread: 0.
double spearman(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace levels
