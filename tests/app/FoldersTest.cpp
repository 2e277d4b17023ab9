/*
 * Checks which folders the program works with and which translation table it picks from them. A
 * CFixedFolderLocator, put in force by ScopedFolderLocator, supplies the program file and the
 * user's folder from which CAppFolders derives its answers. The table search takes its two folders
 * as arguments and needs no locator; its result goes to installLocalisation, which changes what
 * TRANS returns.
 */
#include "platform/Folders.h"
#include "app/AppFolders.h"
#include "app/Localisation.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST (AppFolders, DataFolderIsCreatedUnderTheUserFolder)
{
    CTempFolder temp;
    CFixedFolderLocator locator (temp.child ("program/tev-varnok"), temp.child ("config"));
    ScopedFolderLocator scoped (locator);

    CAppFolders folders;
    // The locator names the program file, so the program folder is its parent.
    EXPECT_EQ (folders.getProgramFolder(), temp.child ("program"));
    EXPECT_EQ (folders.getDataFolder(), temp.child ("config/Tev Varnok"));

    // The data folder's path can be asked for before this call; settling makes the folder and
    // leaves the answer the same.
    folders.settleDataFolder();
    EXPECT_TRUE (temp.child ("config/Tev Varnok").isDirectory());
    EXPECT_EQ (folders.getDataFolder(), temp.child ("config/Tev Varnok"));
}

TEST (AppFolders, ProgramFolderServesWhenTheDataFolderCannotBeMade)
{
    CTempFolder temp;
    // A file where the user's folder should be: nothing can be created below it.
    temp.child ("config").replaceWithText ("not a folder");
    CFixedFolderLocator locator (temp.child ("program/tev-varnok"), temp.child ("config"));
    ScopedFolderLocator scoped (locator);

    CAppFolders folders;
    folders.settleDataFolder();
    EXPECT_EQ (folders.getDataFolder(), temp.child ("program"));
}

TEST (AppFolders, FoldersAreKeptOnceWorkedOut)
{
    CTempFolder temp;
    CFixedFolderLocator first (temp.child ("one/prog"), temp.child ("one"));
    CFixedFolderLocator second (temp.child ("two/prog"), temp.child ("two"));

    CAppFolders folders;
    {
        // Both folders are asked for while the first locator is in force. The same CAppFolders
        // must then repeat those answers under the second, so moving these calls out of the block
        // would test nothing.
        ScopedFolderLocator scoped (first);
        folders.getProgramFolder();
        folders.getDataFolder();
    }
    ScopedFolderLocator scoped (second);
    EXPECT_EQ (folders.getProgramFolder(), temp.child ("one"));
    EXPECT_EQ (folders.getDataFolder(), temp.child ("one/Tev Varnok"));
}

TEST (Localisation, DataFolderFileWinsAndFoldersOfThatNameDoNotCount)
{
    CTempFolder temp;
    const auto data = temp.child ("data"), program = temp.child ("program");
    data.createDirectory();
    program.createDirectory();

    // With no table in either folder the result is an empty File, which installLocalisation also
    // accepts.
    EXPECT_EQ (findLocalisationFile (data, program), juce::File());

    program.getChildFile ("local.tevs").replaceWithText ("\"x\" = \"program\"");
    EXPECT_EQ (findLocalisationFile (data, program), program.getChildFile ("local.tevs"));

    data.getChildFile ("local.tevs").createDirectory();
    EXPECT_EQ (findLocalisationFile (data, program), program.getChildFile ("local.tevs"));

    data.getChildFile ("local.tevs").deleteRecursively();
    data.getChildFile ("local.tevs").replaceWithText ("\"x\" = \"data\"");
    EXPECT_EQ (findLocalisationFile (data, program), data.getChildFile ("local.tevs"));

    // TRANS reads one table for the whole process, so this guard is declared before the first
    // install.
    CScopedTranslations restore;
    installLocalisation (findLocalisationFile (data, program));
    EXPECT_EQ (TRANS ("x"), "data");
    // An empty File leaves no entry for the key, and TRANS then returns the key itself.
    installLocalisation ({});
    EXPECT_EQ (TRANS ("x"), "x");
}
