#pragma once

#include "ModalPresenter.h"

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
