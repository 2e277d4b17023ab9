/*
 * Works out the program and data folders on first request and keeps them in optionals, then
 * prepares the folders on disk and copies the shipped files into the user's.
 */
#include "AppFolders.h"

#include "platform/Folders.h"
#include "platform/UserFolders.h"

juce::File CAppFolders::getProgramFolder()
{
    if (! programFolder)
        programFolder = CService<CFolderLocator>::get().getProgramFile().getParentDirectory();
    return *programFolder;
}

juce::File CAppFolders::getDataFolder()
{
    if (! dataFolder)
        dataFolder =
            CService<CFolderLocator>::get().getUserApplicationDataFolder().getChildFile ("Tev Varnok");
    return *dataFolder;
}

void CAppFolders::settleDataFolder()
{
    const auto folder = getDataFolder();
    folder.createDirectory();
    // Replacing the kept value redirects later getDataFolder calls too; an already existing folder
    // passes this test.
    if (! folder.isDirectory())
        dataFolder = getProgramFolder();
}

void CAppFolders::settleUserFolders()
{
    copyShippedFiles (getShippedInstrumentsFolder(), getUserInstrumentsFolder());
    copyShippedFiles (getShippedLayoutsFolder(), getUserLayoutsFolder());
}
