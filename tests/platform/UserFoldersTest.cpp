// The user's own definitions and layouts folders: where they are and how they get the shipped
// files.
#include "platform/UserFolders.h"
#include "support/UserFoldersTestSupport.h"

#include <gtest/gtest.h>

#if ! JUCE_WINDOWS
#include <sys/stat.h>
#endif

using namespace userfolderstest;

TEST (UserFolders, DataHomeIsAnAbsoluteXdgDataHomeOrLocalShare)
{
    const juce::File home ("/home/someone");
    // Only a value that begins with a slash is accepted. Relative paths, "./", an unexpanded "~"
    // and a leading space all fall back to the folder below the home, as the empty value does. A
    // trailing slash makes no difference.
    const struct
    {
        const char* variable;
        const char* expected;
    } cases[] = {
        { "", "/home/someone/.local/share" },
        { "/data/own", "/data/own" },
        { "/data/own/", "/data/own" },
        { "relative/data", "/home/someone/.local/share" },
        { "./data", "/home/someone/.local/share" },
        { "~/data", "/home/someone/.local/share" },
        { " /data/own", "/home/someone/.local/share" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (freedesktopDataHome (c.variable, home), juce::File (c.expected))
            << "'" << c.variable << "'";

#if JUCE_LINUX
    // The program's own locator puts its folder there; without the variable, below the home.
    const auto saved = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    // An unset variable and an empty one could not be told apart by the saved text alone, so this
    // flag decides whether there is a value to put back.
    const bool wasSet = ::getenv ("XDG_DATA_HOME") != nullptr;
    // The same locator is asked after each change of the variable, so it has to look the value up
    // on every call and not keep an earlier one.
    auto& system = CFolderLocator::getDefault();
    ::setenv ("XDG_DATA_HOME", "/somewhere/data", 1);
    EXPECT_EQ (system.getUserFilesFolder(), juce::File ("/somewhere/data/tev-varnok"));
    ::setenv ("XDG_DATA_HOME", "somewhere/data", 1);
    EXPECT_EQ (system.getUserFilesFolder(), juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                                .getChildFile (".local/share/tev-varnok"));
    ::unsetenv ("XDG_DATA_HOME");
    EXPECT_EQ (system.getUserFilesFolder(), juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                                .getChildFile (".local/share/tev-varnok"));
    // If the variable was not set at the start, the unsetenv above has already restored that
    // state.
    if (wasSet)
        ::setenv ("XDG_DATA_HOME", saved.toRawUTF8(), 1);
#endif
}

TEST (UserFolders, AbsentShippedFilesAreCopiedAndTheUsersOwnKeptByteForByte)
{
    CDefinitionHarness h;
    const auto shipped = h.temp.child ("shipped"), target = h.temp.child ("mine");
    h.write ("shipped/a.tevi", definitionWithID ("shipped-a"));
    h.write ("shipped/sub/b.tevi", definitionWithID ("shipped-b"));
    h.write ("shipped/notes.txt", "shipped notes");
    // The user's file of a shipped name, with bytes no text handling would keep.
    const char userBytes[] = { 'm', 'i', 'n', 'e', '\r', '\n', (char) 0xFF, 0, 'x' };
    target.getChildFile ("a.tevi").getParentDirectory().createDirectory();
    // The size is passed explicitly because the data contains a zero byte, at which text handling
    // would stop; all nine bytes have to be written.
    ASSERT_TRUE (target.getChildFile ("a.tevi").replaceWithData (userBytes, sizeof (userBytes)));
    h.write ("mine/own.tevi", definitionWithID ("own"));

    const auto copied = copyShippedFiles (shipped, target);

    // The result lists only what was copied, as paths relative to the shipped folder. a.tevi is
    // missing from it because the user already had a file of that name. Both sides are sorted, so
    // the copying order does not matter.
    EXPECT_EQ (sorted (copied), textsOf ({ "notes.txt", "sub/b.tevi" }));
    juce::MemoryBlock kept;
    ASSERT_TRUE (target.getChildFile ("a.tevi").loadFileAsData (kept));
    // Compared as raw bytes, since loading as text could hide a changed line ending or a lost
    // byte.
    EXPECT_EQ (kept, juce::MemoryBlock (userBytes, sizeof (userBytes)));
    EXPECT_TRUE (sameBytes (shipped.getChildFile ("sub/b.tevi"), target.getChildFile ("sub/b.tevi")));
    EXPECT_TRUE (sameBytes (shipped.getChildFile ("notes.txt"), target.getChildFile ("notes.txt")));
    EXPECT_EQ (filesBelow (target), textsOf ({ "a.tevi", "notes.txt", "own.tevi", "sub/b.tevi" }));

    // The shipped definitions as they leave the build, into a folder that does not exist yet.
    const auto fresh = h.temp.child ("deep/fresh/Instruments");
    const auto fromSource = copyShippedFiles (sourceFolder.getChildFile ("instruments"), fresh);
    EXPECT_EQ (sorted (fromSource), filesBelow (sourceFolder.getChildFile ("instruments")));
    // Without this, an empty source folder would let the comparison above pass with two empty
    // lists.
    EXPECT_FALSE (fromSource.isEmpty());
    for (const auto& path : fromSource)
        EXPECT_TRUE (sameBytes (sourceFolder.getChildFile ("instruments").getChildFile (path),
                                fresh.getChildFile (path)))
            << path;
}

TEST (UserFolders, WhatTheUserDeletedOrChangedStaysSoAndNewlyShippedFilesArrive)
{
    CDefinitionHarness h;
    const auto shipped = h.temp.child ("shipped"), target = h.temp.child ("mine");
    h.write ("shipped/a.tevi", definitionWithID ("a"));
    h.write ("shipped/b.tevi", definitionWithID ("b"));
    // This first call makes both files count as given, which the rest of the test relies on.
    ASSERT_EQ (copyShippedFiles (shipped, target).size(), 2);

    // Once given, nothing is copied again: not over a change, not where the user deleted.
    target.getChildFile ("a.tevi").deleteFile();
    h.write ("mine/b.tevi", "changed by the user");
    // a.tevi is absent from the target and still not copied, so a missing file alone is no reason
    // to copy. What was given earlier has to be remembered between calls.
    EXPECT_TRUE (copyShippedFiles (shipped, target).isEmpty());
    EXPECT_FALSE (target.getChildFile ("a.tevi").exists());
    EXPECT_EQ (target.getChildFile ("b.tevi").loadFileAsString(), "changed by the user");

    // A later version ships one more.
    h.write ("shipped/c.tevi", definitionWithID ("c"));
    // Only the newcomer is copied. a.tevi is shipped and absent too, but it was given before and
    // stays deleted.
    EXPECT_EQ (sorted (copyShippedFiles (shipped, target)), juce::StringArray ("c.tevi"));
    EXPECT_EQ (filesBelow (target), textsOf ({ "b.tevi", "c.tevi" }));
    // The file that has just arrived now counts as given like the others.
    EXPECT_TRUE (copyShippedFiles (shipped, target).isEmpty());
}

TEST (UserFolders, FaultsOfEitherFolderCopyWhatCanBeCopiedAndNothingElse)
{
    // Each case breaks one folder; "good.tevi" stands for what must still arrive.
    enum class Fault
    {
        shippedMissing,
        shippedIsAFile,
        unreadableFile,
        linkToNowhere,
        pipe,
        folderWhereAFileGoes,
        targetIsAFile,
        targetIsShipped,
    };
    const struct
    {
        Fault fault;
        const char* name;
        // False means that nothing at all may be copied in this case; the expected list is then
        // emptied.
        bool goodArrives;
    } cases[] = {
        { Fault::shippedMissing, "shipped folder missing", false },
        { Fault::shippedIsAFile, "shipped folder is a file", false },
        { Fault::unreadableFile, "unreadable shipped file", true },
        { Fault::linkToNowhere, "link to nowhere", true },
        { Fault::pipe, "pipe under a definition's name", true },
        { Fault::folderWhereAFileGoes, "user's folder of a shipped file's name", true },
        { Fault::targetIsAFile, "a file where the user's folder goes", false },
        { Fault::targetIsShipped, "the user's folder is the shipped one", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
#if JUCE_WINDOWS
        // No file modes, dangling links or named pipes in a folder to make here.
        if (c.fault == Fault::unreadableFile || c.fault == Fault::linkToNowhere || c.fault == Fault::pipe)
            continue;
#endif
        // Each case gets a new harness, so files left by one fault cannot affect the next.
        CDefinitionHarness h;
        // Not const, because one case below points target at the shipped folder itself.
        auto shipped = h.temp.child ("shipped"), target = h.temp.child ("mine");
        h.write ("shipped/good.tevi", definitionWithID ("good"));
        // The second shipped file, which the cases spoil in different ways. It does not exist
        // until a case creates it, so the others ship good.tevi alone.
        const auto odd = shipped.getChildFile ("odd.tevi");
        juce::StringArray expected { "good.tevi" };

        switch (c.fault)
        {
            case Fault::shippedMissing:
                shipped.deleteRecursively();
                break;
            case Fault::shippedIsAFile:
                // The folder has to go first, so that a plain file can take its name.
                shipped.deleteRecursively();
                shipped.replaceWithText ("not a folder");
                break;
#if ! JUCE_WINDOWS
            case Fault::unreadableFile:
                odd.replaceWithText (definitionWithID ("odd"));
                ASSERT_EQ (::chmod (odd.getFullPathName().toRawUTF8(), 0), 0);
                // Root reads it all the same, which the expectation follows.
                if (readable (odd))
                    expected.add ("odd.tevi");
                break;
            case Fault::linkToNowhere:
                ASSERT_EQ (::symlink ("/nowhere/at/all.tevi", odd.getFullPathName().toRawUTF8()), 0);
                break;
            case Fault::pipe:
                // Reading it would wait for a writer for ever.
                ASSERT_EQ (::mkfifo (odd.getFullPathName().toRawUTF8(), 0600), 0);
                break;
#else
            // These labels keep every enumerator handled on the platform where the calls above are
            // not available.
            case Fault::unreadableFile:
            case Fault::linkToNowhere:
            case Fault::pipe:
                break; // passed over above
#endif
            case Fault::folderWhereAFileGoes:
                // Two clashes are set up at once: a shipped folder "sub" meets a user's file of
                // that name, and the shipped file odd.tevi meets a user's folder. Neither
                // inner.tevi nor odd.tevi can arrive, while good.tevi still must.
                h.write ("shipped/sub/inner.tevi", definitionWithID ("inner"));
                h.write ("mine/sub", "a file where the shipped folder goes");
                // Writing a file below this path is what makes odd.tevi a folder on the user's
                // side.
                h.write ("mine/odd.tevi/kept.txt", "the user's");
                odd.replaceWithText (definitionWithID ("odd"));
                break;
            case Fault::targetIsAFile:
                target.replaceWithText ("not a folder");
                break;
            case Fault::targetIsShipped:
                // Source and target are now one folder in which good.tevi is already present, so
                // nothing is left to copy.
                target = shipped;
                break;
        }

        const auto copied = copyShippedFiles (shipped, target);
        if (! c.goodArrives)
            expected.clear();
        // An exact comparison, so a spoiled file reported as copied fails just as a missing
        // good.tevi does.
        EXPECT_EQ (sorted (copied), sorted (expected));

        // The returned list says nothing about what was damaged or left behind, so each case now
        // looks at the folders themselves.
        switch (c.fault)
        {
            case Fault::shippedMissing:
            case Fault::shippedIsAFile:
                // The user's folder exists all the same, ready for their own files.
                EXPECT_TRUE (target.isDirectory());
                EXPECT_TRUE (filesBelow (target).isEmpty());
                break;
#if ! JUCE_WINDOWS
            case Fault::unreadableFile:
                // Not taken for given: readable later, it arrives then.
                ASSERT_EQ (::chmod (odd.getFullPathName().toRawUTF8(), 0644), 0);
                // A user who can read the file despite its mode received it in the first call, and
                // a second call would rightly return nothing.
                if (! expected.contains ("odd.tevi"))
                {
                    // good.tevi was given the first time, so the second call brings only the file
                    // that failed then.
                    EXPECT_EQ (copyShippedFiles (shipped, target), juce::StringArray ("odd.tevi"));
                }
                EXPECT_TRUE (sameBytes (odd, target.getChildFile ("odd.tevi")));
                break;
            case Fault::linkToNowhere:
            case Fault::pipe:
                // Not even an empty file may be left under the name of something that could not be
                // copied.
                EXPECT_FALSE (target.getChildFile ("odd.tevi").exists());
                break;
#else
            case Fault::unreadableFile:
            case Fault::linkToNowhere:
            case Fault::pipe:
                break; // passed over above
#endif
            case Fault::folderWhereAFileGoes:
                // Both of the user's entries survive: the file is not replaced by a folder, nor
                // the folder by a file.
                EXPECT_EQ (target.getChildFile ("sub").loadFileAsString(),
                           "a file where the shipped folder goes");
                EXPECT_EQ (target.getChildFile ("odd.tevi/kept.txt").loadFileAsString(), "the user's");
                break;
            case Fault::targetIsAFile:
                // The file in the way is left as it was, neither deleted nor turned into a folder.
                EXPECT_EQ (target.loadFileAsString(), "not a folder");
                break;
            case Fault::targetIsShipped:
                // Copying a folder onto itself must neither lose the file nor add a second one.
                EXPECT_EQ (filesBelow (shipped), juce::StringArray ("good.tevi"));
                break;
        }
    }
}
