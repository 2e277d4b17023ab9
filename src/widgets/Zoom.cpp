/*
 * Works out window zooms by plain arithmetic, with no state kept between calls. A stored choice or
 * the desktop's scale gives the wanted percent, fitting walks it down the steps against a screen's
 * device pixels, and the result becomes a scale factor for JUCE. Desktop scales pass through one
 * filter first, so the divisions and roundings meet only finite, positive ones.
 */
#include "Zoom.h"

#include <cmath>

namespace zoom
{
namespace
{
constexpr int largestStep = steps[std::size (steps) - 1];

// A desktop that reports no sensible scale is taken as unscaled.
double usableScale (double desktopScale)
{
    // The cap at 100 keeps the rounded percent at 10000 or less, well inside an int.
    return std::isfinite (desktopScale) && desktopScale > 0.0 ? juce::jmin (desktopScale, 100.0) : 1.0;
}

// Device pixels of `units` at `percent`, rounded up: a window one pixel over does not fit.
juce::int64 devicePixels (int units, int percent)
{
    // 333 units at 125 % make 41625, plus 99 is 41724, so 417 pixels for 416.25. The 64-bit
    // product cannot overflow.
    return ((juce::int64) units * percent + 99) / 100;
}
} // namespace

int defaultPercent (double desktopScale)
{
    return juce::jmax (smallestPercent, (int) std::lround (usableScale (desktopScale) * 100.0));
}

int wantedPercent (int chosenPercent, double desktopScale)
{
    if (chosenPercent == 0)
        return defaultPercent (desktopScale);
    // Relies on the steps rising: 130 passes 100 and 125 and ends at 125, while 90 passes none and
    // keeps 100.
    int result = smallestPercent;
    for (const int step : steps)
        if (step <= chosenPercent)
            result = step;
    return result;
}

int largerPercent (int percent)
{
    for (const int step : steps)
        if (step > percent)
            return step;
    return percent;
}

int smallerPercent (int percent)
{
    if (percent > largestStep)
        return largestStep;
    int result = percent;
    for (const int step : steps)
        if (step < percent)
            result = step;
    return result;
}

float globalScaleFor (int percent, double desktopScale)
{
    // At 150 % on a 2x desktop this is 1.5 / 2 = 0.75.
    return (float) ((double) percent / 100.0 / usableScale (desktopScale));
}

bool fits (int percent, const CScreen& screen, juce::Point<int> minimum, juce::Point<int> window)
{
    const double scale = usableScale (screen.scale);
    const auto width = (juce::int64) std::llround ((double) screen.area.getWidth() * scale);
    const auto height = (juce::int64) std::llround ((double) screen.area.getHeight() * scale);
    return width >= juce::jmax ((juce::int64) minimum.x, devicePixels (window.x, percent)) &&
           height >= juce::jmax ((juce::int64) minimum.y, devicePixels (window.y, percent));
}

int fittedPercent (int wanted, const CScreen& screen, juce::Point<int> minimum, juce::Point<int> window)
{
    // A wanted 300 tries 300, 200, 150, 125 and 100. smallerPercent strictly falls until 100, so
    // the loop ends.
    for (int percent = juce::jmax (smallestPercent, wanted);; percent = smallerPercent (percent))
    {
        if (fits (percent, screen, minimum, window))
            return percent;
        if (percent <= smallestPercent)
            return 0;
    }
}

CKeyAction keyAction (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (! mods.isCommandDown() || mods.isAltDown())
        return CKeyAction::none;

    const int code = key.getKeyCode();
    // Tested before Shift is ruled out, because many keyboards need Shift to type a plus.
    if (code == '=' || code == '+' || code == juce::KeyPress::numberPadAdd)
        return CKeyAction::larger;
    if (mods.isShiftDown())
        return CKeyAction::none;
    if (code == '-' || code == juce::KeyPress::numberPadSubtract)
        return CKeyAction::smaller;
    if (code == '0' || code == juce::KeyPress::numberPad0)
        return CKeyAction::reset;
    return CKeyAction::none;
}
} // namespace zoom
