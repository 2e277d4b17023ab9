/*
 * Checks how the program registers its file types in a freedesktop data folder. Most tests point
 * CFreedesktopFileTypes at a temporary folder, call registerFileTypes with a made-up program path
 * and read back what was written, so the user's real data home stays out of it. The remaining
 * tests call the static text builders and freedesktopDataDirs directly, with no folder at all.
 * Only the cache test passes true as the second constructor argument and needs finishRegistration,
 * because the updaters work beside the program.
 */
#include "platform/FileTypeRegistrar.h"
#include "platform/Folders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The package declares three types, but only two of them have an icon here; the third icon is the
// program's own.
juce::Array<juce::File> registeredFiles (const CFreedesktopFileTypes& types)
{
    return { types.getMimePackageFile(), types.getDesktopEntryFile(),
             types.getIconFile ("mimetypes", "application-x-tev-instrument"),
             types.getIconFile ("mimetypes", "application-x-tev-layout"),
             types.getIconFile ("apps", "tev-varnok") };
}
} // namespace

TEST (FreedesktopFileTypes, WritesPackageEntryAndIconsIntoTheDataFolder)
{
    CTempFolder temp;
    CFreedesktopFileTypes types (temp.get(), false);
    types.registerFileTypes (juce::File ("/opt/tev varnok/tev-varnok"));

    // JUCE gives a missing file the size 0, so this one check catches both an absent file and an
    // empty one.
    for (const auto& file : registeredFiles (types))
        EXPECT_GT (file.getSize(), 0) << file.getFullPathName();

    const auto package = juce::parseXML (types.getMimePackageFile());
    ASSERT_NE (package, nullptr);
    juce::StringArray globs;
    // StringArray equality includes order, so moving a type within the package fails the
    // comparison below as well.
    for (auto* type : package->getChildWithTagNameIterator ("mime-type"))
        globs.add (type->getStringAttribute ("type") + " " +
                   type->getChildByName ("glob")->getStringAttribute ("pattern"));
    EXPECT_EQ (globs,
               juce::StringArray ({ "application/x-tev-instrument *.tevi", "application/x-tev-layout *.tevl",
                                    "application/x-tev-console *.tevc" }));

    const auto entry = juce::StringArray::fromLines (types.getDesktopEntryFile().loadFileAsString());
    // contains compares whole lines. The space in the path needs the quotes, and %F stays outside
    // them because it is a field code, not part of the path.
    EXPECT_TRUE (entry.contains ("Exec=\"/opt/tev varnok/tev-varnok\" %F"));
    EXPECT_TRUE (entry.contains ("MimeType=application/x-tev-instrument;application/x-tev-layout;"));

    // A size above 0 doesn't show that the bytes are a picture; decoding them does.
    const auto icon =
        juce::ImageFileFormat::loadFrom (types.getIconFile ("mimetypes", "application-x-tev-layout"));
    EXPECT_TRUE (icon.isValid());
}

TEST (FreedesktopFileTypes, ExistingFilesAreNeverReplaced)
{
    CTempFolder temp;
    CFreedesktopFileTypes types (temp.get(), false);

    types.getDesktopEntryFile().create();
    // The explicit "\n" matters: JUCE's default line ending here is "\r\n", which would make the
    // comparison after registration fail.
    types.getDesktopEntryFile().replaceWithText ("[Desktop Entry]\nExec=other-program %F\n", false, false,
                                                 "\n");
    types.getIconFile ("apps", "tev-varnok").createDirectory(); // even a folder in the way stays

    types.registerFileTypes (juce::File ("/usr/lib/tev-varnok/tev-varnok"));
    EXPECT_EQ (types.getDesktopEntryFile().loadFileAsString(), "[Desktop Entry]\nExec=other-program %F\n");
    EXPECT_TRUE (types.getIconFile ("apps", "tev-varnok").isDirectory());
    // Each file is decided on its own: an entry and an icon already in place don't keep the
    // missing package from being written.
    EXPECT_TRUE (types.getMimePackageFile().existsAsFile());

    // The added text makes the file differ from anything the program would write, so a rewrite by
    // the second call would show.
    const auto packageBefore = types.getMimePackageFile().loadFileAsString() + "edited";
    types.getMimePackageFile().replaceWithText (packageBefore, false, false, "\n");
    types.registerFileTypes (juce::File ("/elsewhere/tev-varnok"));
    EXPECT_EQ (types.getMimePackageFile().loadFileAsString(), packageBefore);
}

TEST (FreedesktopFileTypes, UnwritableDataFolderIsIgnored)
{
    CTempFolder temp;
    // A plain file where the folder should be makes every creation below it fail, even for root,
    // whom permission bits would not stop.
    temp.child ("share").replaceWithText ("a file, not a folder");
    CFreedesktopFileTypes types (temp.child ("share"), false);
    types.registerFileTypes (juce::File ("/x/tev-varnok"));
    EXPECT_EQ (temp.child ("share").loadFileAsString(), "a file, not a folder");
    EXPECT_FALSE (types.getDesktopEntryFile().exists());
}

TEST (FreedesktopFileTypes, ExecArgumentsAreQuotedAndEscaped)
{
    const struct
    {
        const char* path;
        // Two layers of escaping add up. Quoting turns $ into \$, and the entry's string rules
        // double that backslash, giving \\$. A backslash becomes two and then four. A percent sign
        // is doubled so that it isn't read as a field code.
        const char* quoted;
    } cases[] = {
        { "/usr/bin/tev-varnok", "\"/usr/bin/tev-varnok\"" },
        { "/a b/tev", "\"/a b/tev\"" },
        { "/a$b`c\"d/tev", "\"/a\\\\$b\\\\`c\\\\\"d/tev\"" },
        { "/back\\slash/tev", "\"/back\\\\\\\\slash/tev\"" },
        { "/100%/tev", "\"/100%%/tev\"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (CFreedesktopFileTypes::quoteExecArgument (c.path), c.quoted) << c.path;
}

// The updaters run beside the program, and the caches they write are there once the registration
// is finished; a second registration, with nothing left to write, starts none.
TEST (FreedesktopFileTypes, DesktopCachesAreThereOnceTheRegistrationIsFinished)
{
    // "command -v" is built into the shell, hence sh. GTEST_SKIP leaves the test body, so one
    // missing tool skips the whole test.
    for (const auto* tool : { "update-mime-database", "update-desktop-database" })
        if (juce::ChildProcess probe;
            ! probe.start (juce::StringArray { "sh", "-c", juce::String ("command -v ") + tool }) ||
            ! probe.waitForProcessToFinish (5000) || probe.getExitCode() != 0)
            GTEST_SKIP() << tool << " is not installed";

    CTempFolder temp;
    CFreedesktopFileTypes types (temp.get(), true);
    types.registerFileTypes (juce::File ("/opt/tev-varnok/tev-varnok"));
    types.finishRegistration();

    const auto mimeCache = temp.get().getChildFile ("mime").getChildFile ("mime.cache");
    const auto desktopCache = temp.get().getChildFile ("applications").getChildFile ("mimeinfo.cache");
    ASSERT_TRUE (mimeCache.existsAsFile());
    ASSERT_TRUE (desktopCache.existsAsFile());
    EXPECT_TRUE (desktopCache.loadFileAsString().contains ("application/x-tev-layout=tev-varnok.desktop"));

    // With the old caches gone, any that exist after the second call must come from an updater it
    // started.
    mimeCache.deleteFile();
    desktopCache.deleteFile();
    types.registerFileTypes (juce::File ("/opt/tev-varnok/tev-varnok"));
    types.finishRegistration();
    EXPECT_FALSE (mimeCache.exists());
    EXPECT_FALSE (desktopCache.exists());
}

// A run from a build folder beside an installed copy: the system's entry, package and icons serve,
// and one of the user's would hide them.
TEST (FreedesktopFileTypes, NothingIsWrittenWhereTheSystemHasTheProgramsEntry)
{
    CTempFolder temp;
    // The entry goes into the second folder of the list, so the search has to go on past the
    // first, which exists but is empty.
    const auto system = temp.child ("usr/share"), other = temp.child ("usr/local/share");
    ASSERT_TRUE (other.createDirectory());
    CFreedesktopFileTypes types (temp.child ("home"), false, { other, system });
    system.getChildFile ("applications/tev-varnok.desktop").create();
    types.registerFileTypes (juce::File ("/build/bin/tev-varnok"));
    EXPECT_FALSE (temp.child ("home").exists());

    // Without it, the user's registration is written as before.
    system.getChildFile ("applications/tev-varnok.desktop").deleteFile();
    // The same object is used again, so the system folders must be looked at in each call, not
    // once at construction.
    types.registerFileTypes (juce::File ("/build/bin/tev-varnok"));
    EXPECT_TRUE (types.getDesktopEntryFile().existsAsFile());
}

TEST (FreedesktopFileTypes, TheRegisteredFilesAreTheInstalledOnesForThisProgram)
{
    // One source for both: the installed MIME package is the one the program writes.
    const juce::File source (TEV_SOURCE_DIR);
    EXPECT_EQ (CFreedesktopFileTypes::createMimePackage(),
               source.getChildFile ("resources/desktop/tev-varnok-mime.xml").loadFileAsString());

    // The entry starts this very program and hides itself once the program is gone.
    const auto entry = juce::StringArray::fromLines (
        CFreedesktopFileTypes::createDesktopEntry (juce::File ("/a b/100%/tev-varnok")));
    // The same path appears in two forms: Exec quotes it and doubles the percent sign, while
    // TryExec takes it plain.
    EXPECT_TRUE (entry.contains ("Exec=\"/a b/100%%/tev-varnok\" %F")) << entry.joinIntoString ("\n");
    EXPECT_TRUE (entry.contains ("TryExec=/a b/100%/tev-varnok"));
    EXPECT_TRUE (entry.contains ("StartupWMClass=Tev Varnok"));
    // The path given has no @, so one found here would come from the entry's own text.
    for (const auto& line : entry)
        EXPECT_FALSE (line.contains ("@")) << line;
}

TEST (FreedesktopFileTypes, DataDirsTakeAbsolutePathsOrTheDefault)
{
    // Relative, empty and tilde parts are dropped: "relative:/x::~/y" leaves only /x. If nothing
    // is left, as with "relative", the default pair is returned, just as for an empty variable.
    const struct
    {
        const char* variable;
        juce::StringArray expected;
    } cases[] = {
        { "", { "/usr/local/share", "/usr/share" } },
        { "/opt/share:/usr/share/", { "/opt/share", "/usr/share" } },
        { "relative:/x::~/y", { "/x" } },
        { "relative", { "/usr/local/share", "/usr/share" } },
    };
    for (const auto& c : cases)
    {
        // juce::File drops a trailing slash, so "/usr/share/" is found as "/usr/share". The order
        // counts too.
        juce::StringArray found;
        for (const auto& folder : freedesktopDataDirs (c.variable))
            found.add (folder.getFullPathName());
        EXPECT_EQ (found, c.expected) << c.variable;
    }
}
