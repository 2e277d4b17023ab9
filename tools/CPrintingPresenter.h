#pragma once

#include "platform/ModalPresenter.h"

#include <ostream>

// Alerts become lines of output, "alert CODE: TEXT"; every question is answered No.
class CPrintingPresenter : public CModalPresenter
{
public:
    explicit CPrintingPresenter (std::ostream& output) : out (output) {}

    void beep() override {}
    int showAlert (const CAlertRequest& request) override;
    juce::File chooseFile (const CFileRequest&) override { return {}; }
    juce::File chooseFolder (const CFolderRequest&) override { return {}; }
    int runModalLoop (juce::Component&) override { return 0; }

    int getErrorCount() const { return errors; }

private:
    std::ostream& out;
    int errors = 0;
};
