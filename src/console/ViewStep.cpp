/*
 * Turns a navigation switch into a signed step in control numbers, then stops it at control 1 or
 * marks it as past the last window.
 */
#include "ViewStep.h"
#include "CConsole.h"
#include "WindowRule.h"

namespace viewstep
{
Step computeStep (int actionId, int f, int e, int pages, int current)
{
    constexpr int columns = controlnumber::perRow;
    const int rows = e - f;
    int step = 0;
    switch (actionId)
    {
        // At a row's edge a column step crosses into the neighbouring window of the strip.
        case CConsole::paramLeftSwitch:
            // From start 33 of a four-row window the step is -32 + 7 = -25, giving 8, the last
            // column of the window before.
            step = controlnumber::columnOf (current) == 0 ? -columns * rows + columns - 1 : -1;
            break;
        case CConsole::paramRightSwitch:
            step = current % columns == 0 ? columns * rows - columns + 1 : 1;
            break;
        case CConsole::bankUpSwitch:
            step = -columns;
            break;
        case CConsole::bankDownSwitch:
            step = columns;
            break;
        case CConsole::previousPageSwitch:
            step = -columns * rows;
            break;
        case CConsole::nextPageSwitch:
            step = columns * rows;
            break;
        default:
            return { current, false };
    }

    const int target = current + step;
    if (step < 0)
        return { juce::jmax (1, target), false };
    // The forward target is not clamped, so a caller that adds a page can still move there.
    return { target, target > windowrule::lastWindowStart (f, e, pages) };
}
} // namespace viewstep
