// Quantiles of a sample set and the bootstrap interval of its median.
#include "bench/Statistics.h"

#include <stdint.h>

#include <algorithm>

namespace bench {

namespace {

const int kBootstrapDraws = 2000;

// A small fixed-seed generator (64-bit LCG), so that intervals are reproducible.
class CDraw {
public:
    // Takes the high 31 bits of the state, because the low bits of such a generator repeat after
    // short cycles. n must not be 0; MedianInterval returns early for an empty set.
    size_t Below(size_t n)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<size_t>((m_state >> 33) % n);
    }

private:
    uint64_t m_state = 0x853c49e6748fea9bULL;
};

}  // namespace

// The samples come by value, so sorting leaves the caller's round order intact.
double Quantile(std::vector<double> samples, double q)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    // For {10, 20, 40, 80} and q = 0.25 the position is 0.75, which gives 10 + 0.75 * 10 = 17.5.
    double position = q * static_cast<double>(samples.size() - 1);
    size_t nBelow = static_cast<size_t>(position);
    // With q = 1 or a single sample there is no upper neighbour to interpolate towards.
    if (nBelow + 1 >= samples.size())
        return samples.back();
    double fraction = position - static_cast<double>(nBelow);
    return samples[nBelow] + fraction * (samples[nBelow + 1] - samples[nBelow]);
}

CInterval MedianInterval(const std::vector<double>& samples)
{
    CInterval interval = {Median(samples), 0, 0};
    if (samples.empty())
        return interval;
    // A new generator per call restarts from the seed, so the result does not depend on earlier
    // calls.
    CDraw draw;
    std::vector<double> medians, resample(samples.size());
    medians.reserve(kBootstrapDraws);
    for (int i = 0; i < kBootstrapDraws; ++i) {
        for (double& value : resample)
            value = samples[draw.Below(samples.size())];
        medians.push_back(Median(resample));
    }
    interval.low = Quantile(medians, 0.025);
    interval.high = Quantile(medians, 0.975);
    return interval;
}

std::vector<double> RoundRatios(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (b[i] > 0)
            ratios.push_back(a[i] / b[i]);
    return ratios;
}

std::vector<double> RoundDifferences(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> differences;
    // Unlike the ratios, nothing is filtered here; the caller must remove unread rounds first.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        differences.push_back(a[i] - b[i]);
    return differences;
}

}  // namespace bench
