#include "support/TestRunFolders.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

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
