// Medians, quartiles and the bootstrap interval of a median.
#pragma once
#include <vector>

namespace bench {

// The q-quantile (0 to 1) by linear interpolation between the sorted samples; 0 when there
// are none.
double Quantile(std::vector<double> samples, double q);

inline double Median(const std::vector<double>& samples) { return Quantile(samples, 0.5); }

struct CInterval {
    double median;
    double low, high;  // the 95% interval
};

// The median of the samples and its 95% percentile bootstrap interval: the samples drawn
// again with replacement 2000 times, the 2.5th and 97.5th percentile of those medians. The
// draws come from a fixed seed, so the same samples give the same interval.
CInterval MedianInterval(const std::vector<double>& samples);

// Round by round: a[i] / b[i] and a[i] - b[i], for the rounds where both were measured.
std::vector<double> RoundRatios(const std::vector<double>& a, const std::vector<double>& b);
std::vector<double> RoundDifferences(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace bench
