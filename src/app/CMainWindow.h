#pragma once

#include "CAppMainHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CMainComponent;

// The program's only top-level window: the main component in a frame with the program's name
// and what is shown in its title, a minimise button beside the close button, and no resizing.
class CMainWindow : public juce::DialogWindow, private juce::Button::Listener
{
public:
    // The main component reads the console file and writes it back at the end; none when empty.
    explicit CMainWindow (const juce::File& consoleFile = {});
    // The content goes (closing has saved the console file already), then the program is asked
    // to end.
    ~CMainWindow() override;

    // A layout file named on a command line; false without a main component.
    bool openLayoutFile (const juce::File& file);
    CMainComponent* getMainComponent() const { return content; }

    // Not while a dialog is open: the settings window or any modal box of the framework.
    bool canMinimise() const;

    // The title: the program's name, a dash and the name of what is shown.
    void setName (const juce::String& name) override;
    void minimisationStateChanged (bool isNowMinimised) override;
    void resized() override;
    void closeButtonPressed() override;
    // Ctrl+Q closes as the close button does. Keys that reach the frame itself (nothing inside
    // has the focus, as after a box has closed) still go to the main component's shortcuts and
    // the panel.
    bool keyPressed (const juce::KeyPress& key) override;

private:
    void buttonClicked (juce::Button* button) override;

    CAppMainHost host; // outlives the content, which goes in the destructor's body
    std::unique_ptr<juce::ShapeButton> minimiseButton;
    CMainComponent* content = nullptr; // owned through the window's content slot
};
