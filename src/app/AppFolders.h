#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The program folder (of the files the program ships) and the per-user data folder, each worked out
// on first use and then kept for the rest of the run.
class CAppFolders
{
public:
    juce::File getProgramFolder();
    juce::File getDataFolder();

    // Creates the data folder, with what a former place of it held; when that is impossible the
    // program folder serves instead for the rest of the run.
    void settleDataFolder();

    // Gives the user's instruments and layouts folders the shipped files they have never had
    // (giveShippedFiles).
    void settleUserFolders();

private:
    std::optional<juce::File> programFolder, dataFolder;
};
