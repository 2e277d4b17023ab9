#pragma once

// An installed program's folders in a temporary place, for the tests of the user's own
// definitions and layouts folders.
#include "instruments/CInstrumentList.h"
#include "platform/Folders.h"
#include "platform/UserFolders.h"
#include "platform/VirtualMidiBackend.h"
#include "support/InstrumentTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace userfolderstest
{
inline const juce::File sourceFolder (TEV_SOURCE_DIR);

// Named after its ID, so that the list sorts by it.
inline juce::String definitionWithID (const juce::String& id)
{
    return CDefinitionXml().id (id).device (id, "d");
}

inline bool sameBytes (const juce::File& a, const juce::File& b)
{
    juce::MemoryBlock first, second;
    return a.loadFileAsData (first) && b.loadFileAsData (second) && first == second;
}

inline bool readable (const juce::File& file)
{
    return ::access (file.getFullPathName().toRawUTF8(), R_OK) == 0;
}

// Relative paths sorted and with "/" between their parts, to compare with texts.
inline juce::StringArray sorted (juce::StringArray paths)
{
    for (auto& path : paths)
        path = path.replaceCharacter (juce::File::getSeparatorChar(), '/');
    paths.sort (false);
    return paths;
}

// Every file below a folder, by relative path, the list of what it was offered left out.
inline juce::StringArray filesBelow (const juce::File& folder)
{
    juce::StringArray paths;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true))
        if (file.getFileName() != shippedListName)
            paths.add (file.getRelativePathFrom (folder));
    return sorted (paths);
}

// An installed program's layout in a temporary folder: the program in program/, the user's
// files in share/tev-varnok and the console file's folder in config/. Nothing reaches the real home.
struct CUserFoldersHarness : public CDefinitionHarness
{
    CUserFoldersHarness() { temp.child ("program").createDirectory(); }

    juce::File program (const juce::String& path = {}) const
    {
        return temp.child ("program").getChildFile (path);
    }
    juce::File user (const juce::String& path = {}) const
    {
        return temp.child ("share/tev-varnok").getChildFile (path);
    }

    // What an installation puts beside the program.
    void installShippedFiles() const
    {
        ASSERT_TRUE (sourceFolder.getChildFile ("instruments").copyDirectoryTo (program ("Instruments")));
        ASSERT_TRUE (sourceFolder.getChildFile ("layouts").copyDirectoryTo (program ("Layouts")));
    }

    // Stands for the console file: "@" is the harness's folder.
    juce::File writeConsole (const juce::String& inner) const
    {
        return write ("config/Tev Varnok/main_console.tevc",
                      ("<Console>" + inner + "</Console>").replace ("@", temp.get().getFullPathName()));
    }

    CFixedFolderLocator locator { temp.child ("program/tev-varnok"), temp.child ("config"),
                                  temp.child ("share/tev-varnok") };
    ScopedFolderLocator locatorOverride { locator };
    CVirtualMidiBackend devices;
    ScopedMidiDevices devicesOverride { devices };
    CInstrumentList list;
    ScopedInstrumentList listOverride { list };
};
} // namespace userfolderstest
