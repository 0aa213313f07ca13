// Small helpers shared by the benchmark programs.
#pragma once

#include <algorithm>
#include <vector>

// The middle value of the samples (the upper one of the two middles for an even count); samples must not be empty.
inline double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}
