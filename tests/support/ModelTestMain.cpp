// The model's tests: no display, no GUI module, only a message loop for what is handed to the
// message thread.
#include "platform/ModalPresenter.h"
#include "platform/VirtualMidiBackend.h"
#include "support/TestRunFolders.h"

#include <gtest/gtest.h>

namespace
{
// A model test answers every modal interaction from a script; one that reaches the default has
// forgotten to, and would block a real program.
class CRefusingPresenter : public CModalPresenter
{
public:
    void beep() override {}
    int showAlert (const CAlertRequest& request) override
    {
        ADD_FAILURE() << "unscripted alert " << request.code << ": " << request.text;
        return 0;
    }
    juce::File chooseFile (const CFileRequest& request) override
    {
        ADD_FAILURE() << "unscripted file chooser: " << request.title;
        return {};
    }
    juce::File chooseFolder (const CFolderRequest& request) override
    {
        ADD_FAILURE() << "unscripted folder chooser: " << request.title;
        return {};
    }
    int runModalLoop (juce::Component&) override
    {
        ADD_FAILURE() << "unscripted modal loop";
        return 0;
    }
};
} // namespace

// The program's defaults need a window and the MIDI devices; this binary has neither.
CModalPresenter& CModalPresenter::getDefault()
{
    static CRefusingPresenter presenter;
    return presenter;
}

CMidiDeviceLayer& CMidiDeviceLayer::getDefault()
{
    static CVirtualMidiBackend noDevices;
    return noDevices;
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    juce::MessageManager::getInstance();
    int result = 0;
    {
        CTestRunFolderLocator folders;
        ScopedFolderLocator foldersOverride (folders);
        result = RUN_ALL_TESTS();
    }
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
    return result;
}
