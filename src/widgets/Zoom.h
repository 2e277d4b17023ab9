#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The zoom of the program's windows, in percent of the desktop's own device pixels: at 200 % one
// unit of the windows covers two device pixels each way. The rules alone, with nothing on screen.
namespace zoom
{
inline constexpr int steps[] = { 100, 125, 150, 200 };
inline constexpr int smallestPercent = 100;

// The zoom a desktop scaled by `desktopScale` asks for by itself: 200 on a 2x desktop. Never
// below 100 %, and not rounded to a step, so that a 3x desktop gets its windows at 300 %.
int defaultPercent (double desktopScale);

// The zoom a console's choice means: 0 is the desktop's default; any other number lands on the
// largest step not above it (at least 100 %), so that a hand-edited file still gives a step.
int wantedPercent (int chosenPercent, double desktopScale);

// The neighbouring steps of any zoom; at either end the zoom itself.
int largerPercent (int percent);
int smallerPercent (int percent);

// JUCE's global scale factor that shows the windows at `percent` on a desktop that already
// scales them by `desktopScale` itself.
float globalScaleFor (int percent, double desktopScale);

// A display: its area in the desktop's own units and how many device pixels each of those has.
struct CScreen
{
    juce::Rectangle<int> area;
    double scale = 1.0;
};

// The window fits at `percent` when the screen has at least `minimum` device pixels (the
// smallest screen the program supports) and the window, `window` units large, fits within it.
bool fits (int percent, const CScreen& screen, juce::Point<int> minimum, juce::Point<int> window);

// The zoom to show the windows at: the wanted one, or the largest smaller step at which the
// window fits; 0 when not even 100 % fits.
int fittedPercent (int wanted, const CScreen& screen, juce::Point<int> minimum, juce::Point<int> window);

// Ctrl+= (Ctrl++, Ctrl+Shift+=, Ctrl with the keypad's plus), Ctrl+- and Ctrl+0.
enum class CKeyAction
{
    none,
    larger,
    smaller,
    reset
};

CKeyAction keyAction (const juce::KeyPress& key);
} // namespace zoom
