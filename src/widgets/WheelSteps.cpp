/*
 * Turns wheel movement into whole steps, at least one per notch, while smooth movement collects
 * fractions in rest.
 */
#include "WheelSteps.h"

#include <cmath>

int CWheelSteps::notchSteps (float delta)
{
    const int steps = (int) (delta * stepsPerUnit);
    if (steps != 0 || delta == 0.0f)
        return steps;
    return delta > 0.0f ? 1 : -1;
}

int CWheelSteps::feed (float delta, bool isSmooth, juce::int64 timeMs)
{
    if (delta == 0.0f)
        return 0;

    const int sign = delta > 0.0f ? 1 : -1;
    if (sign != direction || std::abs (timeMs - lastTimeMs) > pauseMs)
        rest = 0.0;
    direction = sign;
    lastTimeMs = timeMs;

    if (! isSmooth)
    {
        rest = 0.0;
        return notchSteps (delta);
    }

    rest += (double) (delta * stepsPerUnit);
    // The cast drops the fraction towards zero: 2.6 gives 2 steps and leaves 0.6 for the next
    // event.
    const int steps = (int) rest;
    rest -= steps;
    return steps;
}
