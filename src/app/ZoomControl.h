#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CMainComponent;

// The program's windows on screen at a zoom: JUCE's global scale factor, set so that one unit of
// every window and box covers zoom / 100 of the desktop's device pixels. The console holds the
// choice; what is in use is the choice fitted to the screen (see zoom::fittedPercent).

// Shows every window at the console's choice fitted to the screen, and returns that zoom.
// Without a display nothing changes.
int applyZoom (CMainComponent& main);

// Ctrl+=, Ctrl+- and Ctrl+0: a new choice for the console, stepped from the zoom in use, and
// applied. A step past either end, or up to a zoom that would not fit, only beeps. False for
// every other key.
bool handleZoomKey (CMainComponent& main, const juce::KeyPress& key);

// Whether the main window fits on the screen at that zoom.
bool zoomFits (const CMainComponent& main, int percent);

// The zoom the windows show now, and the one the desktop asks for by itself.
int getZoomInUse();
int getDesktopDefaultZoom();
