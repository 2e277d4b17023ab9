#pragma once

#include "Service.h"

#include <juce_core/juce_core.h>

// Where the running program file is and where the system keeps per-user application data.
class CFolderLocator
{
public:
    virtual ~CFolderLocator() = default;
    virtual juce::File getProgramFile() = 0;
    virtual juce::File getUserApplicationDataFolder() = 0;

    static CFolderLocator& getDefault();
};

using ScopedFolderLocator = CService<CFolderLocator>::ScopedOverride;

// Fixed folders for tests and tools.
class CFixedFolderLocator : public CFolderLocator
{
public:
    CFixedFolderLocator (juce::File programFileToUse, juce::File userDataFolderToUse)
        : programFile (std::move (programFileToUse)), userDataFolder (std::move (userDataFolderToUse))
    {
    }

    juce::File getProgramFile() override { return programFile; }
    juce::File getUserApplicationDataFolder() override { return userDataFolder; }

private:
    juce::File programFile, userDataFolder;
};
