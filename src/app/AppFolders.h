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
