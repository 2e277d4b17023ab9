#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CMainComponent;

// What the main component asks of the program that shows it: whether the system is ending the
// program, and the windows' zoom. A main component without one (in tests and tools) is never
// ended by the system and has no zoom to change.
class CMainHost
{
public:
    virtual ~CMainHost() = default;

    // The system asked the program to end (logout, shutdown, kill): nothing may be asked now.
    virtual bool isEndingOnSignal() const = 0;

    // Ctrl+=, Ctrl+- and Ctrl+0 step the zoom; false for every other key.
    virtual bool handleZoomKey (CMainComponent& main, const juce::KeyPress& key) = 0;
    virtual bool zoomFits (const CMainComponent& main, int percent) const = 0;
    // Shows every window at the console's choice fitted to the screen.
    virtual void applyZoom (CMainComponent& main) = 0;
    virtual int getDesktopDefaultZoom() const = 0;
};
