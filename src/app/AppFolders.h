#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The program folder (where the program file is) and the per-user data folder, each worked out
// on first use and then kept for the rest of the run.
class CAppFolders
{
public:
    juce::File getProgramFolder();
    juce::File getDataFolder();

    // Creates the data folder; when that is impossible the program folder serves instead for
    // the rest of the run.
    void settleDataFolder();

    // Creates the user's instruments and layouts folders and gives them the shipped files they
    // have never had (copyShippedFiles).
    void settleUserFolders();

private:
    std::optional<juce::File> programFolder, dataFolder;
};

// What the program ships beside it, and the user's own folders that start as copies of them.
juce::File getShippedInstrumentsFolder();
juce::File getShippedLayoutsFolder();
juce::File getUserInstrumentsFolder();
juce::File getUserLayoutsFolder();

// The console's folders until its file or the settings name others. The instruments are the
// shipped ones when the user's folder could not be made, so that they still load.
juce::File getDefaultInstrumentsFolder();
juce::File getDefaultLayoutsFolder();

// Versions that kept everything in the program folder wrote these into every console file,
// chosen or not; read back, they mean the default of today.
bool isFormerDefaultInstrumentsFolder (const juce::File& folder);
bool isFormerDefaultLayoutsFolder (const juce::File& folder);

// Creates `target` and copies into it every file below `shipped` (at the same relative path)
// that it lacks and has never been given; returns the relative paths copied. A file already
// there is never replaced, and one the user deleted does not come back: `target` keeps the
// list of what it was offered in the file named by shippedListName. A file that cannot be
// read stays off the list, for the next time.
juce::StringArray copyShippedFiles (const juce::File& shipped, const juce::File& target);
extern const char* const shippedListName;
