// Medians and quartiles of the measured samples.
#pragma once
#include <vector>

namespace bench {

// The q-quantile (0 to 1) by linear interpolation between the sorted samples; 0 when there
// are none.
double Quantile(std::vector<double> samples, double q);

inline double Median(const std::vector<double>& samples) { return Quantile(samples, 0.5); }

}  // namespace bench
