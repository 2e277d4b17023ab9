#pragma once

// What every figure of the bench harness is measured and printed with.
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench
{
inline double nowNs()
{
    return juce::Time::getMillisecondCounterHiRes() * 1.0e6;
}

inline double median (std::vector<double> samples)
{
    if (samples.empty())
        return 0.0;
    std::sort (samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// The median of several rounds of a measured action, each round timed as a whole, per repetition.
inline double medianNs (int rounds, int repetitions, const std::function<void()>& action)
{
    std::vector<double> samples;
    for (int round = 0; round < rounds; ++round)
    {
        const double start = nowNs();
        for (int i = 0; i < repetitions; ++i)
            action();
        samples.push_back ((nowNs() - start) / repetitions);
    }
    return median (samples);
}

// One "NAME: VALUE UNIT" line.
inline void print (const char* name, double value, const char* unit)
{
    std::printf ("%s: %.3f %s\n", name, value, unit);
}

// The folder of the bench program, where the build puts the shipped Instruments and Layouts.
inline juce::File programFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
}
} // namespace bench
