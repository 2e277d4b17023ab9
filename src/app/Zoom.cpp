/*
 * Zoom arithmetic in whole percent; no window is touched here. The wanted percent comes from the
 * user's choice, or from the desktop's scale when that is 0; fittedPercent lowers it until the
 * screen holds the window, and globalScaleFor turns the result into a scale factor. The stepping
 * relies on `steps` being in ascending order.
 */
#include "Zoom.h"

#include <cmath>

namespace zoom
{
namespace
{
constexpr int largestStep = steps[std::size (steps) - 1];

// Device pixels of `units` at `percent`, rounded up: a window one pixel over does not fit.
int devicePixels (int units, int percent)
{
    // 1025 units at 150 % are 1537.5 pixels and count as 1538; the 64-bit product cannot overflow.
    return (int) (((juce::int64) units * percent + 99) / 100);
}
} // namespace

int defaultPercent (double desktopScale)
{
    if (! std::isfinite (desktopScale))
        return smallestPercent;
    // Capped before rounding so that the result stays within int; a scale of 1.25 gives 125.
    return juce::jmax (smallestPercent, (int) std::lround (juce::jmin (desktopScale, 100.0) * 100.0));
}

int wantedPercent (int chosenPercent, double desktopScale)
{
    if (chosenPercent == 0)
        return defaultPercent (desktopScale);
    // A choice between two steps takes the lower one.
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
    const double scale = std::isfinite (desktopScale) && desktopScale > 0.0 ? desktopScale : 1.0;
    // The desktop's own scale is divided out, as it is applied as well: 150 % on a 2x desktop
    // gives 0.75.
    return (float) ((double) percent / 100.0 / scale);
}

bool fits (int percent, const CScreen& screen, juce::Point<int> minimum, juce::Point<int> window)
{
    const int width = (int) std::floor ((double) screen.area.getWidth() * screen.scale + 0.5);
    const int height = (int) std::floor ((double) screen.area.getHeight() * screen.scale + 0.5);
    return width >= juce::jmax (minimum.x, devicePixels (window.x, percent)) &&
           height >= juce::jmax (minimum.y, devicePixels (window.y, percent));
}

int fittedPercent (int wanted, const CScreen& screen, juce::Point<int> minimum, juce::Point<int> window)
{
    // Ends only because smallerPercent keeps dropping until smallestPercent: the first step must
    // not lie above that.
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
    // Tested before Shift is ruled out, since many keyboards need Shift to type a plus.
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
