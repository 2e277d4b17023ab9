/*
 * Each folder is worked out on first request and cached, so settleDataFolder should run before
 * other code keeps a path from getDataFolder: it may swap the cached folder for the program
 * folder.
 */
#include "AppFolders.h"

#include "platform/Folders.h"
#include "platform/UserFolders.h"

juce::File CAppFolders::getProgramFolder()
{
    if (! programFolder)
        programFolder = getProgramFilesFolder();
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
    const auto former = CService<CFolderLocator>::get().getFormerUserApplicationDataFolder();
    // An existing data folder is left alone, so a later start never copies old files over newer
    // ones.
    if (! folder.exists() && former != juce::File() && former.getChildFile ("Tev Varnok").isDirectory())
        former.getChildFile ("Tev Varnok").copyDirectoryTo (folder);
    folder.createDirectory();
    if (! folder.isDirectory())
        dataFolder = getProgramFolder();
}

void CAppFolders::settleUserFolders()
{
    giveShippedFiles();
}
