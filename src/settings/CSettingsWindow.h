#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class CSettingsComponent;
class CSettingsHost;

// The modal settings window: the surface's ports and Shift step, the instrument folder and the
// instruments in use. Nothing changes until OK.
class CSettingsWindow : public juce::DialogWindow
{
public:
    static constexpr int windowWidth = 450, windowHeight = 450;

    // Shown over the window of `openedFrom`, when there is one on the desktop.
    CSettingsWindow (CSettingsHost* owner, juce::Component* openedFrom);
    ~CSettingsWindow() override;

    CSettingsComponent* getSettingsComponent() const { return settings; }

    // Ends the modal loop with this result: 1 after OK, 0 after Cancel or the close button. The
    // result is kept for whoever ran the window without a modal loop of the framework's own.
    void finish (int result);
    int getResult() const { return result; }
    bool isFinished() const { return finished; }

    void minimisationStateChanged (bool isNowMinimised) override;
    void closeButtonPressed() override;

private:
    CSettingsComponent* settings = nullptr; // owned through the content slot
    int result = 0;
    bool finished = false;
};
