#pragma once

class CConsole;

// What the settings window and its pages ask of the component that opened them (the main
// component): the console whose settings they show, what must follow when OK hands over new
// instruments, and the windows' zoom.
class CSettingsHost
{
public:
    virtual ~CSettingsHost() = default;

    // Null while the program is quitting.
    virtual CConsole* getConsole() const = 0;
    // The program's instrument list was replaced: every open layout binds to it anew.
    virtual void rebindLayouts() = 0;
    // The instruments in use changed: their tree should be shown anew.
    virtual void refreshInstrumentTree() = 0;

    // The zoom the desktop asks for by itself, in percent.
    virtual int getDesktopDefaultZoom() const = 0;
    // Whether the main window fits on the screen at that zoom.
    virtual bool zoomFits (int percent) const = 0;
    // Shows every window at the console's zoom choice, fitted to the screen.
    virtual void applyZoom() = 0;
};
