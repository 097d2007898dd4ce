// Quantiles of a sample set.
#include "bench/Statistics.h"

#include <algorithm>

namespace bench {

double Quantile(std::vector<double> samples, double q)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    double position = q * static_cast<double>(samples.size() - 1);
    size_t nBelow = static_cast<size_t>(position);
    if (nBelow + 1 >= samples.size())
        return samples.back();
    double fraction = position - static_cast<double>(nBelow);
    return samples[nBelow] + fraction * (samples[nBelow + 1] - samples[nBelow]);
}

}  // namespace bench
