#include "platform/Folders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// The system's folders, except that the user's own files go to a folder of this run: a test that
// names no folders of its own neither finds a user's definitions nor leaves anything beside them.
class CTestRunFolderLocator : public CFolderLocator
{
public:
    juce::File getProgramFile() override { return CFolderLocator::getDefault().getProgramFile(); }
    juce::File getUserApplicationDataFolder() override
    {
        return CFolderLocator::getDefault().getUserApplicationDataFolder();
    }
    juce::File getUserFilesFolder() override { return userFiles.child ("user-files"); }

private:
    CTempFolder userFiles;
};
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Without a window manager Xlib aborts on a missing atom unless JUCE believes it runs a
    // standalone application.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI juce;

    CTestRunFolderLocator folders;
    ScopedFolderLocator foldersOverride (folders);

    return RUN_ALL_TESTS();
}
