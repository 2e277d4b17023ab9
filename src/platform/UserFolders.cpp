/*
 * Derives the shipped and the user's folders from the current CFolderLocator and fills a user
 * folder from a shipped one. Folder paths are worked out anew on each call, so an overriding
 * locator takes effect at once. Only copyShippedFiles writes to disk, and it keeps its memory
 * between runs in a list file inside the target.
 */
#include "UserFolders.h"

#include "Folders.h"

#include <filesystem>

namespace
{
juce::File programFolder()
{
    return CService<CFolderLocator>::get().getProgramFile().getParentDirectory();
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
    return programFolder().getChildFile ("Instruments");
}

juce::File getShippedLayoutsFolder()
{
    return programFolder().getChildFile ("Layouts");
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
    return getUserLayoutsFolder();
}

bool isFormerDefaultInstrumentsFolder (const juce::File& folder)
{
    return folder == getShippedInstrumentsFolder();
}

bool isFormerDefaultLayoutsFolder (const juce::File& folder)
{
    // The program folder itself, not the Layouts folder below it.
    return folder == programFolder();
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
