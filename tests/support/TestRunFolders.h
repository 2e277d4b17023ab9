#pragma once

#include "platform/Folders.h"
#include "support/TestSupport.h"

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
