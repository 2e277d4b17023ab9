#pragma once

#include "platform/ModalPresenter.h"

#include <functional>

// Alerts become results, each with its text on one line; every question is answered No.
class CPrintingPresenter : public CModalPresenter
{
public:
    // Told each alert's code and its text, line breaks replaced by spaces.
    using CAlertSink = std::function<void (int code, const juce::String& text)>;

    explicit CPrintingPresenter (CAlertSink alertSink) : sink (std::move (alertSink)) {}

    void beep() override {}
    int showAlert (const CAlertRequest& request) override;
    juce::File chooseFile (const CFileRequest&) override { return {}; }
    juce::File chooseFolder (const CFolderRequest&) override { return {}; }
    int runModalLoop (juce::Component&) override { return 0; }

    int getErrorCount() const { return errors; }

private:
    CAlertSink sink;
    int errors = 0;
};
