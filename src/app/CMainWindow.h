#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The program's only top-level window. Until the main component exists it is an empty frame.
class CMainWindow : public juce::DialogWindow
{
public:
    CMainWindow();
    ~CMainWindow() override;

    // Hands a layout file to the main component; false while there is none.
    bool openLayoutFile (const juce::File& file);

    void closeButtonPressed() override;

    static constexpr int initialWidth = 1000, initialHeight = 700;
};
