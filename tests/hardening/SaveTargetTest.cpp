// What a save finds at its target: the user's file stays what it was (its permission bits, the
// link that names it, its other names), a folder is never replaced, and no temporary file is left
// beside it whether the save went through or not.
#include "instruments/XmlWriting.h"
#include "support/LayoutTestSupport.h"

#include <gtest/gtest.h>

#if JUCE_WINDOWS
#include "support/WindowsSkips.h"

// On Windows a skipped test of the same name stands in for the POSIX one below; the test of
// leftover temporaries at the end runs on both.
TEV_SKIPPED_ON_WINDOWS (SaveTargets, TheUsersFileStaysWhatItWasAndAFolderIsNeverReplaced,
                        "permission bits, symbolic and hard links of POSIX file systems")
#else
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// What stands at the target before the save. Each value is handled in both switches of the test,
// one that builds it and one that checks what is left, so a new value needs a case in each and a
// row in targetCases.
enum class Kind
{
    plain,
    privateFile,
    symlink,
    danglingSymlink,
    hardLink,
    emptyFolder,
    fullFolder,
    linkLoop
};

struct TargetCase
{
    const char* name;
    Kind kind;
    // What save() must return; it also decides the alerts expected, none for true and a single 19
    // for false.
    bool saves;
};

const TargetCase targetCases[] = {
    { "plain file", Kind::plain, true },
    { "mode 600", Kind::privateFile, true },
    { "symbolic link", Kind::symlink, true },
    { "dangling symbolic link", Kind::danglingSymlink, true },
    { "hard link", Kind::hardLink, true },
    { "empty folder", Kind::emptyFolder, false },
    { "folder with a file", Kind::fullFolder, false },
    { "link to itself", Kind::linkLoop, false },
};

// With followLink false this describes the link itself. The link to itself can only be asked that
// way, as stat() fails on a loop. A failure is recorded but does not stop the test, and the caller
// then gets a zeroed struct.
struct stat statOf (const juce::File& file, bool followLink = true)
{
    struct stat info
    {
    };
    const auto path = file.getFullPathName().toRawUTF8();
    EXPECT_EQ (followLink ? ::stat (path, &info) : ::lstat (path, &info), 0) << path;
    return info;
}

int modeOf (const juce::File& file)
{
    // The mask drops the file type bits and keeps the permissions: a regular file's 0100640
    // becomes 0640.
    return (int) (statOf (file).st_mode & 07777);
}

juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    // Hidden entries are listed too, so a temporary file whose name starts with a dot would show
    // up. Sorting makes two listings comparable, since a folder has no fixed order.
    for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                   juce::File::FollowSymlinks::no))
        names.add (file.getFileName());
    names.sort (false);
    return names;
}

const juce::String oldText = "<CustomLayout><LayoutID>old</LayoutID></CustomLayout>\n";
} // namespace

TEST (SaveTargets, TheUsersFileStaysWhatItWasAndAFolderIsNeverReplaced)
{
    for (const auto& test : targetCases)
    {
        SCOPED_TRACE (test.name);
        // A new harness for each case, because the alert codes are compared as a whole list and
        // must not include those of the case before.
        CLayoutHarness harness;
        const auto folder = harness.temp.child ("layouts");
        // The linked file lies in another folder than the link, so a temporary left beside either
        // of them is noticed.
        const auto elsewhere = harness.temp.child ("elsewhere");
        ASSERT_TRUE (folder.createDirectory() && elsewhere.createDirectory());
        const auto target = folder.getChildFile ("kept.tevl");
        const auto real = elsewhere.getChildFile ("real.tevl"); // what a link names
        const auto second = elsewhere.getChildFile ("second name.tevl");
        const auto inside = target.getChildFile ("inside.txt");

        switch (test.kind)
        {
            case Kind::plain:
                ASSERT_TRUE (target.replaceWithText (oldText));
                // 0640 is not what a new file gets under the usual umask of 022 (0644), so a mode
                // that was not carried over shows.
                ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0640), 0);
                break;
            case Kind::privateFile:
                ASSERT_TRUE (target.replaceWithText (oldText));
                ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0600), 0);
                break;
            case Kind::symlink:
                ASSERT_TRUE (real.replaceWithText (oldText));
                ASSERT_EQ (::chmod (real.getFullPathName().toRawUTF8(), 0600), 0);
                // The file called on is what the link leads to; the argument is the link that gets
                // created.
                ASSERT_TRUE (real.createSymbolicLink (target, false));
                break;
            case Kind::danglingSymlink:
                // Nothing exists at the far end, so a save that succeeds has to create the file
                // there.
                ASSERT_TRUE (real.createSymbolicLink (target, false));
                ASSERT_FALSE (real.exists());
                break;
            case Kind::hardLink:
                ASSERT_TRUE (target.replaceWithText (oldText));
                ASSERT_EQ (
                    ::link (target.getFullPathName().toRawUTF8(), second.getFullPathName().toRawUTF8()), 0);
                break;
            case Kind::emptyFolder:
                // An empty folder is a case of its own because remove() deletes one, while it
                // refuses a folder with something in it.
                ASSERT_TRUE (target.createDirectory());
                break;
            case Kind::fullFolder:
                ASSERT_TRUE (target.createDirectory() && inside.replaceWithText ("the user's"));
                break;
            case Kind::linkLoop:
                // A relative link is resolved from the folder it lies in, so this one leads back
                // to itself.
                ASSERT_EQ (::symlink ("kept.tevl", target.getFullPathName().toRawUTF8()), 0);
                break;
        }
        // Listed after the setup and before the save, so that any difference later comes from the
        // save.
        const auto folderNames = namesIn (folder);
        const auto elsewhereNames = namesIn (elsewhere);
        // The inode of the entry itself, not of what it leads to: it shows whether a link was
        // swapped for a file.
        const auto inodeBefore = statOf (target, false).st_ino;

        CLayout layout;
        ASSERT_TRUE (harness.loadLayout (layout, layoutXml (controlXml (1, "synth", "vol"))));
        // Differs from the ID in oldText, so reading back "new" proves that this save reached the
        // file.
        layout.LayoutID = "new";
        EXPECT_EQ (layout.save (target), test.saves);
        EXPECT_EQ (harness.services.alertCodes(), test.saves ? std::vector<int>() : std::vector<int> { 19 });

        // Whatever happened, nothing of the save's own stays beside the files.
        EXPECT_EQ (namesIn (folder), folderNames);
        // Behind the dangling link the folder was empty, and the file the link names is the one
        // entry that may appear.
        EXPECT_EQ (namesIn (elsewhere),
                   test.kind == Kind::danglingSymlink ? juce::StringArray ("real.tevl") : elsewhereNames);
        // A plain file is replaced by the new one; a link, a file of several names and a folder
        // stay the very same entry.
        if (test.kind != Kind::plain && test.kind != Kind::privateFile)
        {
            EXPECT_EQ (statOf (target, false).st_ino, inodeBefore) << "the target itself was replaced";
        }

        // Through a link the content must land in the linked file, so that file is read directly.
        const auto saved = test.kind == Kind::symlink || test.kind == Kind::danglingSymlink ? real : target;
        if (test.saves)
        {
            CLayout back;
            ASSERT_TRUE (back.load (saved, nullptr));
            EXPECT_EQ (back.LayoutID, "new");
        }

        switch (test.kind)
        {
            case Kind::plain:
                EXPECT_EQ (modeOf (target), 0640);
                break;
            case Kind::privateFile:
                EXPECT_EQ (modeOf (target), 0600);
                break;
            case Kind::symlink:
            case Kind::danglingSymlink:
                EXPECT_TRUE (target.isSymbolicLink());
                EXPECT_EQ (target.getLinkedTarget(), real);
                // The dangling link had no file before, hence no earlier mode to keep.
                if (test.kind == Kind::symlink)
                {
                    EXPECT_EQ (modeOf (real), 0600);
                }
                break;
            case Kind::hardLink:
                // Two names on one inode: writing a new file and renaming it over the target would
                // leave each name with a count of 1 and the old text under the second.
                EXPECT_EQ (statOf (target).st_nlink, (nlink_t) 2);
                EXPECT_EQ (statOf (second).st_ino, statOf (target).st_ino);
                EXPECT_EQ (second.loadFileAsString(), target.loadFileAsString());
                break;
            case Kind::emptyFolder:
                EXPECT_TRUE (target.isDirectory());
                break;
            case Kind::fullFolder:
                EXPECT_TRUE (target.isDirectory());
                EXPECT_EQ (inside.loadFileAsString(), "the user's");
                break;
            case Kind::linkLoop:
                EXPECT_TRUE (target.isSymbolicLink());
                break;
        }
    }
}

#endif

// Only the names the writer gives its temporary files count as a save cut short: the user's
// files, folders and look-alikes stay.
TEST (SaveTargets, LeftoverTemporariesAreKnownByTheWritersOwnNamesOnly)
{
    CTempFolder temp;
    const auto folder = temp.child ("data");
    ASSERT_TRUE (folder.createDirectory());

    // A leftover is a dot, a name that is not empty, ".tev-save-" and exactly eight lower-case hex
    // digits. The rows marked false each miss some part of that, such as seven or nine digits, or
    // no name after the dot.
    const std::pair<const char*, bool> names[] = {
        { ".main_console.tevc.tev-save-0a1b2c3d", true },
        { ".my layout.tevl.tev-save-ffffffff", true },
        { ".a.tev-save-00000000", true },
        { "main_console.tevc", false },
        { "main_console.tevc.tev-save-0a1b2c3d", false }, // not hidden: not ours
        { ".main_console.tevc.tev-save-0a1b2c3", false },
        { ".main_console.tevc.tev-save-0a1b2c3dd", false },
        { ".main_console.tevc.tev-save-0A1B2C3D", false },
        { ".tev-save-0a1b2c3d", false },
        { "main_console_temp1a2b3c4d.tevc", false },
    };
    // Where letter case makes no other name, the upper-case look-alike would be the writer's own
    // file again: it is told apart by its name alone.
    auto sameFileAsAnother = [] (const juce::String& name)
    {
#if JUCE_WINDOWS
        return name.endsWith ("0A1B2C3D");
#else
        juce::ignoreUnused (name);
        return false;
#endif
    };
    for (const auto& [name, leftover] : names)
    {
        // Asked before the row's own file is written, so a true answer here does not depend on the
        // file being there.
        EXPECT_EQ (xmlwrite::isLeftoverTemporary (folder.getChildFile (name)), leftover) << name;
        if (! sameFileAsAnother (name))
        {
            ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("x"));
        }
    }
    // The name fits the pattern in full, so only being a folder keeps it from removal.
    const auto folderNamedLikeOne = folder.getChildFile (".kept.tevl.tev-save-12345678");
    ASSERT_TRUE (folderNamedLikeOne.createDirectory());

    // Three rows are marked true; a count of 4 would mean that the folder or a look-alike went
    // too.
    EXPECT_EQ (xmlwrite::removeLeftoverTemporaries (folder), 3);
    for (const auto& [name, leftover] : names)
        if (! sameFileAsAnother (name))
        {
            EXPECT_EQ (folder.getChildFile (name).existsAsFile(), ! leftover) << name;
        }
    EXPECT_TRUE (folderNamedLikeOne.isDirectory());
    // A second run finds nothing more, and the folder that stays is not counted.
    EXPECT_EQ (xmlwrite::removeLeftoverTemporaries (folder), 0);
}
