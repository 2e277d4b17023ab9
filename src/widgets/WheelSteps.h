#pragma once

#include <juce_core/juce_core.h>

// Turns mouse-wheel movements into whole steps for one widget. A notch moves trunc(delta × 20/7)
// steps, and never none: X11 reports 50/256 per notch, which that product truncates to nothing.
// Smooth movements (trackpads) are added up, and step whenever the sum crosses a whole one; the
// rest is dropped after a pause or when the direction turns, so a later gesture starts afresh.
class CWheelSteps
{
public:
    static constexpr float stepsPerUnit = 20.0f / 7.0f;
    static constexpr juce::int64 pauseMs = 300;

    // `timeMs` is the event's time in milliseconds; a jump of the clock either way counts as a pause.
    int feed (float delta, bool isSmooth, juce::int64 timeMs);

    // The steps of a notch on its own.
    static int notchSteps (float delta);

private:
    double rest = 0.0;
    int direction = 0;
    juce::int64 lastTimeMs = 0;
};
