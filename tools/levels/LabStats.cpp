/*
 * Computes the lab's intervals, significance tests, percentiles and rank correlation as pure
 * functions without shared state. The monotone check builds on the others: familyZ turns the
 * allowed false-alarm rate into one threshold through upperNormalQuantile, and twoProportionZ
 * measures each step against it. Samples without runs yield a neutral value instead of a division
 * by zero.
 */
#include "tools/levels/LabStats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace levels {

// With 0 wins in 10 runs at z 1.96, centre and half are both about 0.139, giving roughly [0, 0.28]
// rather than a single point.
Interval wilson(int wins, int runs, double z) {
    if (runs <= 0) return {0.0, 1.0};
    const double n = runs;
    const double p = std::clamp(static_cast<double>(wins) / n, 0.0, 1.0);
    const double z2 = z * z;
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / (1 + z2 / n);
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

double shareError(double p, int n) {
    if (n <= 0) return 0.0;
    return std::sqrt(std::max(0.0, p * (1 - p)) / n);
}

double upperNormalQuantile(double p) {
    p = std::clamp(p, 1e-300, 1 - 1e-16);
    // Bisection on the normal tail, 0.5 erfc(z / sqrt 2), which falls with z: exact to far
    // below what a test threshold needs, and no table to get wrong.
    double lo = -40, hi = 40;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        if (0.5 * std::erfc(mid / std::sqrt(2.0)) > p)
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2;
}

// An alpha of 0.05 over 2 tests looks up 0.025, a z of about 1.96; more tests raise the threshold.
double familyZ(double alpha, int tests) {
    return upperNormalQuantile(alpha / std::max(1, tests));
}

double twoProportionZ(int a1, int n1, int a2, int n2) {
    if (n1 <= 0 || n2 <= 0) return 0.0;
    const double p1 = static_cast<double>(a1) / n1, p2 = static_cast<double>(a2) / n2;
    const double pooled = static_cast<double>(a1 + a2) / (n1 + n2);
    const double se = std::sqrt(pooled * (1 - pooled) * (1.0 / n1 + 1.0 / n2));
    return se > 0 ? (p1 - p2) / se : 0.0;
}

double percentile(std::vector<double> values, double q) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    // Nearest rank: the smallest value with at least q of the values at or below it.
    const double n = static_cast<double>(values.size());
    // For q 0.5 of 4 values the rank is 2, the second smallest. A q of 0 gives rank 0, which the
    // next line lifts to 1 so that rank - 1 stays a valid index.
    size_t rank = static_cast<size_t>(std::ceil(std::clamp(q, 0.0, 1.0) * n));
    rank = std::clamp<size_t>(rank, 1, values.size());
    return values[rank - 1];
}

std::vector<double> ranks(const std::vector<double>& values) {
    std::vector<size_t> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return values[a] < values[b]; });
    std::vector<double> r(values.size());
    for (size_t i = 0; i < order.size();) {
        size_t j = i;
        while (j + 1 < order.size() && values[order[j + 1]] == values[order[i]]) ++j;
        // i and j are the 0-based ends of a run of ties: in 10, 20, 20, 30 the tie spans 1 to 2,
        // so both get 1.5 + 1 = 2.5.
        const double mean = (static_cast<double>(i) + static_cast<double>(j)) / 2.0 + 1.0;
        for (size_t k = i; k <= j; ++k) r[order[k]] = mean;
        i = j + 1;
    }
    return r;
}

double spearman(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size() || a.size() < 2) return 0.0;
    const std::vector<double> ra = ranks(a), rb = ranks(b);
    const double n = static_cast<double>(a.size());
    const double ma = std::accumulate(ra.begin(), ra.end(), 0.0) / n;
    const double mb = std::accumulate(rb.begin(), rb.end(), 0.0) / n;
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < ra.size(); ++i) {
        sab += (ra[i] - ma) * (rb[i] - mb);
        saa += (ra[i] - ma) * (ra[i] - ma);
        sbb += (rb[i] - mb) * (rb[i] - mb);
    }
    // A list whose values are all equal has no spread in its ranks and would divide by zero.
    if (saa <= 0 || sbb <= 0) return 0.0;
    return sab / std::sqrt(saa * sbb);
}

MonotoneVerdict monotoneVerdict(const std::vector<MonotoneStep>& steps, double falseAlarm) {
    MonotoneVerdict v;
    if (steps.empty()) return v;
    v.z = familyZ(falseAlarm, static_cast<int>(steps.size()));
    for (const MonotoneStep& s : steps) {
        // The first sample goes in first, so a positive value means the second won less often.
        const double fall = twoProportionZ(s.firstWins, s.firstRuns, s.secondWins, s.secondRuns);
        if (fall > v.z) ++v.falls;
        // worst can name a step below the threshold, and stays empty when no step falls at all.
        if (fall > v.worstZ) v.worstZ = fall, v.worst = s.where;
    }
    return v;
}

}  // namespace levels
