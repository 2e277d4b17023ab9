#include "UserFolders.h"

#include "Folders.h"

#include <filesystem>

namespace
{
juce::File programFolder()
{
    return CService<CFolderLocator>::get().getProgramFile().getParentDirectory();
}

// Builds installed before the data moved to share/ kept everything in <prefix>/lib/tev-varnok (or
// a multiarch folder below lib/), and console files name that folder.
bool isFormerInstallFolder (const juce::File& folder)
{
    if (! isInstalledProgram() || folder.getFileName() != "tev-varnok")
        return false;
    const auto lib = programFolder().getParentDirectory().getChildFile ("lib");
    return folder.getParentDirectory() == lib || folder.getParentDirectory().getParentDirectory() == lib;
}

juce::File userFilesFolder()
{
    return CService<CFolderLocator>::get().getUserFilesFolder();
}

// Only such a file can be copied: reading a pipe would wait for a writer for ever, and a link
// that leads nowhere has nothing to read.
bool isRegularFile (const juce::File& file)
{
    // The error_code overload reports a failed lookup as false instead of throwing. Links are
    // followed, so a link to a regular file passes.
    std::error_code error;
    return std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error);
}
} // namespace

juce::File getShippedInstrumentsFolder()
{
    return getProgramFilesFolder().getChildFile ("Instruments");
}

juce::File getShippedLayoutsFolder()
{
    return getProgramFilesFolder().getChildFile ("Layouts");
}

juce::File getUserInstrumentsFolder()
{
    return userFilesFolder().getChildFile ("Instruments");
}

juce::File getUserLayoutsFolder()
{
    return userFilesFolder().getChildFile ("Layouts");
}

juce::File getDefaultInstrumentsFolder()
{
    const auto own = getUserInstrumentsFolder();
    return own.isDirectory() ? own : getShippedInstrumentsFolder();
}

juce::File getDefaultLayoutsFolder()
{
    const auto own = getUserLayoutsFolder();
    return own.isDirectory() || ! isInstalledProgram() ? own : getShippedLayoutsFolder();
}

juce::File getLayoutSaveFolder (const juce::File& folder)
{
    if (! isInstalledProgram() || folder != getShippedLayoutsFolder())
        return folder;
    const auto own = getUserLayoutsFolder();
    own.createDirectory();
    return own;
}

void giveShippedFiles()
{
    const bool installed = isInstalledProgram();
    const std::pair<juce::File, juce::File> folders[] = {
        { getShippedInstrumentsFolder(), getUserInstrumentsFolder() },
        { getShippedLayoutsFolder(), getUserLayoutsFolder() },
    };
    for (const auto& [shipped, own] : folders)
        if (! installed || own.isDirectory())
            copyShippedFiles (shipped, own);
}

bool isFormerDefaultInstrumentsFolder (const juce::File& folder)
{
    return folder == getShippedInstrumentsFolder() ||
           folder == programFolder().getChildFile ("Instruments") ||
           (folder.getFileName() == "Instruments" && isFormerInstallFolder (folder.getParentDirectory()));
}

bool isFormerDefaultLayoutsFolder (const juce::File& folder)
{
    // An installed program without the user's folder defaults to its shipped layouts, which a
    // console file then names; a build's shipped folder is the user's to choose.
    return folder == programFolder() || folder == getProgramFilesFolder() ||
           (isInstalledProgram() && folder == getShippedLayoutsFolder()) || isFormerInstallFolder (folder);
}

const char* const shippedListName = ".shipped";

juce::StringArray copyShippedFiles (const juce::File& shipped, const juce::File& target)
{
    juce::StringArray copied;
    if (! target.createDirectory() || ! target.isDirectory() || shipped == target)
        return copied;

    const auto listFile = target.getChildFile (shippedListName);
    juce::StringArray offered;
    // A missing list reads as empty text, so on a first run every file counts as not yet offered.
    offered.addLines (listFile.loadFileAsString());
    offered.removeEmptyStrings();
    const int before = offered.size();

    for (const auto& file : shipped.findChildFiles (juce::File::findFiles, true))
    {
        const auto relative = file.getRelativePathFrom (shipped);
        if (file.getFileName() == shippedListName || offered.contains (relative) || ! isRegularFile (file))
            continue;
        const auto destination = target.getChildFile (relative);
        if (destination.exists())
        {
            // Listed although nothing was copied: if the user later deletes this file, it is not
            // brought back.
            offered.add (relative);
            continue;
        }
        // The framework removes a copy it could not finish, which would pass for the user's own.
        if (destination.getParentDirectory().createDirectory() && file.copyFileTo (destination))
        {
            copied.add (relative);
            offered.add (relative);
        }
    }

    // Entries are only ever added, so a larger count is enough to tell that the list changed.
    if (offered.size() > before)
        listFile.replaceWithText (offered.joinIntoString ("\n") + "\n");
    return copied;
}
