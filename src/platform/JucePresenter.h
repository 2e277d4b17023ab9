#pragma once

#include "ModalPresenter.h"

#include <juce_graphics/juce_graphics.h>

// Real message boxes and file choosers. Without a display there is nothing to show them on: the
// box is written to standard error and answered with its last button (no, cancel).
class CJucePresenter : public CModalPresenter
{
public:
    void beep() override;
    int showAlert (const CAlertRequest& request) override;
    juce::File chooseFile (const CFileRequest& request) override;
    juce::File chooseFolder (const CFolderRequest& request) override;
    int runModalLoop (juce::Component& component) override;
};

// Where a box of that size opens: centred over the window, kept on the window's display; with no
// window on screen to centre it over (none, one not shown, or one whose content is still being
// made, as at start-up), centred on the main display's user area.
juce::Rectangle<int> placeAlertBox (int width, int height, const juce::Component* window,
                                    juce::Rectangle<int> mainUserArea);

// An alert's text with its lines that are each one web address taken out, and those addresses,
// which the box shows in fields they can be selected and copied from.
struct CAlertAddresses
{
    juce::String text;
    juce::StringArray addresses;
};
CAlertAddresses takeWebAddressLines (const juce::String& text);
