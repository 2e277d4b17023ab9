#pragma once

#include "app/CAppMainHost.h"
#include "editor/CMainComponent.h"

// A main component in a window of its own, as the program shows it, for the session helpers that
// end-to-end checks drive. Its title stays what the checks look for.
class CSessionWindow : public juce::DocumentWindow
{
public:
    CSessionWindow (const juce::String& title, const juce::File& consoleFile, juce::Point<int> topLeft)
        : juce::DocumentWindow (title, juce::Colour (176, 196, 222), juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (false);
        setResizable (false, false);
        main = new CMainComponent (consoleFile, &host);
        setContentOwned (main, true);
        setTopLeftPosition (topLeft);
        setVisible (true);
    }

    void closeButtonPressed() override
    {
        if (main->canClose())
            juce::MessageManager::getInstance()->stopDispatchLoop();
    }

    // The layout shown is not this window's business.
    void setName (const juce::String&) override {}

    CAppMainHost host; // the program's zoom, as the settings' zoom choice offers it
    CMainComponent* main;
};
