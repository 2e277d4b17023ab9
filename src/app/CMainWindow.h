#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CConsole;

// The program's only top-level window. Until the editor exists around it, the console panel is
// its content: loaded from the console file when the window opens, saved when it closes.
class CMainWindow : public juce::DialogWindow
{
public:
    CMainWindow();
    ~CMainWindow() override;

    // Hands a layout file to the main component; false while there is none.
    bool openLayoutFile (const juce::File& file);
    CConsole* getConsole() const { return console; }

    void closeButtonPressed() override;

    static juce::File getConsoleFile();

private:
    CConsole* console = nullptr; // owned as the window's content
};
