#include "LayoutRecovery.h"

#include "console/CConsole.h"
#include "layouts/CLayout.h"

namespace
{
// Lists the recovered files the next start has still to announce, one full path a line.
juce::File getNoteFile (const juce::File& dataFolder)
{
    return getRecoveryFolder (dataFolder).getChildFile (".unannounced");
}

juce::String makeSafeName (const juce::String& name)
{
    juce::String safe;
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const bool unsafe = c < 0x20 || c == 0x7f || juce::String ("\"\\/:*?<>|").containsChar (c);
        safe += unsafe ? juce::juce_wchar ('_') : c;
    }

    // No hidden file, and room for the time and a number within any file system's name limit.
    safe = safe.trim();
    while (safe.startsWithChar ('.'))
        safe = safe.substring (1).trimStart();
    while (safe.getNumBytesAsUTF8() > 200)
        safe = safe.dropLastCharacters (1);
    return safe.isEmpty() ? juce::String ("Layout") : safe;
}
} // namespace

juce::File getRecoveryFolder (const juce::File& dataFolder)
{
    return dataFolder.getChildFile ("Recovered");
}

juce::String makeRecoveryFileName (const juce::String& layoutName, juce::Time when)
{
    return makeSafeName (layoutName) + "-" + when.formatted ("%Y%m%d-%H%M%S") + layoutFileExtension;
}

juce::File writeRecoveryCopy (const CLayout& layout, const juce::File& dataFolder, juce::Time when)
{
    const auto folder = getRecoveryFolder (dataFolder);
    if (! folder.createDirectory())
        return {};

    // Never over an existing file: not another recovery of the same second, nor a layout the user
    // keeps in this folder.
    const auto name = makeRecoveryFileName (layout.LayoutName, when);
    auto file = folder.getChildFile (name);
    for (int n = 2; file.exists(); ++n)
        file = folder.getChildFile (name.dropLastCharacters (layoutFileExtension.length()) + "-" +
                                    juce::String (n) + layoutFileExtension);

    // Saving may give a new layout its identity; that belongs to the copy alone.
    CLayout copy (layout);
    if (! copy.save (file))
        return {};

    getNoteFile (dataFolder).appendText (file.getFullPathName() + "\n", false, false, "\n");
    return file;
}

juce::File recoverEditedLayout (const CConsole& console, const juce::File& dataFolder, juce::Time when)
{
    if (console.editCopy == nullptr || ! console.editCopyModified)
        return {};
    return writeRecoveryCopy (*console.editCopy, dataFolder, when);
}

juce::Array<juce::File> getUnannouncedRecoveries (const juce::File& dataFolder)
{
    juce::StringArray lines;
    getNoteFile (dataFolder).readLines (lines);

    juce::Array<juce::File> files;
    for (const auto& line : lines)
        if (juce::File::isAbsolutePath (line) && juce::File (line).existsAsFile())
            files.addIfNotAlreadyThere (juce::File (line));
    return files;
}

void forgetUnannouncedRecoveries (const juce::File& dataFolder)
{
    getNoteFile (dataFolder).deleteFile();
}
