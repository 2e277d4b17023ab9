#pragma once

#include "Service.h"

#include <juce_core/juce_core.h>

// Where the running program file is, where the system keeps per-user application data, and where
// the user's own instrument definitions and layouts belong.
class CFolderLocator
{
public:
    virtual ~CFolderLocator() = default;
    virtual juce::File getProgramFile() = 0;
    virtual juce::File getUserApplicationDataFolder() = 0;
    // Where builds that ignored XDG_CONFIG_HOME kept the data, when that is elsewhere: its files
    // are taken over once.
    virtual juce::File getFormerUserApplicationDataFolder() { return {}; }
    // A folder the user can write, unlike the program folder of an installed program.
    virtual juce::File getUserFilesFolder() = 0;

    static CFolderLocator& getDefault();
};

using ScopedFolderLocator = CService<CFolderLocator>::ScopedOverride;

// The folder of the files the program ships (Instruments, Layouts, local.tevs): beside the program
// in a build or an unpacked folder, ../share/tev-varnok when it is installed in a prefix.
juce::File programFilesFolderFor (const juce::File& programFile);
juce::File getProgramFilesFolder();
// True when the program runs from an installed prefix, whose folders belong to the system.
bool isInstalledProgram();

// The freedesktop data home: XDG_DATA_HOME when it holds an absolute path, else ~/.local/share
// (a relative value is to be ignored, and "~" is not expanded there).
juce::File freedesktopDataHome (const juce::String& variable, const juce::File& home);
// The same rule for the configuration home: XDG_CONFIG_HOME, else ~/.config.
juce::File freedesktopConfigHome (const juce::String& variable, const juce::File& home);
// The system's data folders of XDG_DATA_DIRS (absolute paths only), or its default.
juce::Array<juce::File> freedesktopDataDirs (const juce::String& variable);

// Fixed folders for tests and tools. Without a folder of its own, the user's files go to the
// user data folder, so that nothing reaches the real home.
class CFixedFolderLocator : public CFolderLocator
{
public:
    CFixedFolderLocator (juce::File programFileToUse, juce::File userDataFolderToUse,
                         juce::File userFilesFolderToUse = {})
        : programFile (std::move (programFileToUse)), userDataFolder (std::move (userDataFolderToUse)),
          userFilesFolder (userFilesFolderToUse != juce::File() ? std::move (userFilesFolderToUse)
                                                                : userDataFolder)
    {
    }

    juce::File getProgramFile() override { return programFile; }
    juce::File getUserApplicationDataFolder() override { return userDataFolder; }
    juce::File getUserFilesFolder() override { return userFilesFolder; }

private:
    juce::File programFile, userDataFolder, userFilesFolder;
};
