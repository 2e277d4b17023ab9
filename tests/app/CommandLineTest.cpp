/*
 * Checks the path from a raw command line to files: splitting it into tokens, resolving those
 * against a folder, telling the document type and giving the reason for a refusal. The options
 * that print information are tested through a string stream, and once by running the built program
 * itself. Most checks run over tables whose failure messages name the case at hand.
 */
#include "app/CommandLine.h"
#include "platform/VersionInfo.h"
#include "support/TestSupport.h"

#include <sstream>

#include <gtest/gtest.h>

#if JUCE_LINUX
#include <sys/stat.h>
#endif

TEST (CommandLine, SplitsAtWhitespaceKeepingQuotedStretches)
{
    // Whitespace alone gives no token, and neither does an empty pair of quotes: the last line
    // yields just "a".
    const struct
    {
        const char* line;
        juce::StringArray tokens;
    } cases[] = {
        { "", {} },
        { "   \t\r\n ", {} },
        { "a.tevl", { "a.tevl" } },
        { "a.tevl b.tevl", { "a.tevl", "b.tevl" } },
        { "a.tevl\tb.tevl\r\nc.tevi", { "a.tevl", "b.tevl", "c.tevi" } },
        { "\"/home/me/My Layouts/Bass.tevl\"", { "/home/me/My Layouts/Bass.tevl" } },
        { "x \"/a b/c d.tevl\"   y", { "x", "/a b/c d.tevl", "y" } },
        // Quotes inside a token keep it together and stay, only the surrounding ones go.
        { "/a/\"b c\"/d.tevl e", { "/a/\"b c\"/d.tevl", "e" } },
        // An unterminated quote runs to the end of the line.
        { "\"/a b.tevl", { "/a b.tevl" } },
        { "\"\" a", { "a" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (splitCommandLine (c.line), c.tokens) << "line: " << c.line;
}

TEST (CommandLine, RelativePathsResolveAgainstTheBaseFolder)
{
    // The base folder need not exist, as the paths are compared and not opened. The quoted path is
    // absolute, so the base has no part in it.
    const juce::File base ("/base/folder");
    const auto files = filesOfCommandLine ("rel.tevl \"/abs/x y.tevl\" sub/z.tevl", base);
    ASSERT_EQ (files.size(), 3);
    EXPECT_EQ (files[0], base.getChildFile ("rel.tevl"));
    EXPECT_EQ (files[1], juce::File ("/abs/x y.tevl"));
    EXPECT_EQ (files[2], base.getChildFile ("sub").getChildFile ("z.tevl"));
}

TEST (CommandLine, DocumentTypeComesFromTheExactExtension)
{
    // The extension runs from the last dot of the file name, so "Bass.tevl.bak" is no layout and a
    // dot in a folder's name does not count. Case matters: ".TEVL" is returned as written but
    // matches no type. A name that is nothing but ".tevl" still counts as a layout.
    const struct
    {
        const char* path;
        const char* extension;
        CDocumentType type;
    } cases[] = {
        { "/x/Bass.tevl", ".tevl", CDocumentType::layout },
        { "/x/Synth.tevi", ".tevi", CDocumentType::instrument },
        { "/x/Bass.TEVL", ".TEVL", CDocumentType::none },
        { "/x/Bass.Tevi", ".Tevi", CDocumentType::none },
        { "/x/Bass.tevl.bak", ".bak", CDocumentType::none },
        { "/x/main_console.tevc", ".tevc", CDocumentType::none },
        { "/x.tevl/README", "", CDocumentType::none },
        { "/x/.tevl", ".tevl", CDocumentType::layout },
        { "/x/noextension", "", CDocumentType::none },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (getExactExtension (juce::File (c.path)), c.extension) << c.path;
        EXPECT_EQ (getDocumentType (juce::File (c.path)), c.type) << c.path;
    }
}

TEST (CommandLine, RefusalsSayWhyAFileIsNotOpened)
{
    CTempFolder temp;
    auto make = [&] (const char* name, const char* text = "<CustomLayout/>")
    {
        // Files are made while the table below is being filled, so they are on disk before the
        // loop asks about them.
        const auto file = temp.child (name);
        file.replaceWithText (text);
        return file;
    };
    // A folder with a layout's extension: the name alone must not make it pass as a file.
    temp.child ("folder.tevl").createDirectory();
#if JUCE_LINUX
    // A device, and a plain file that even its owner cannot read a byte of.
    ASSERT_EQ (::mkfifo (temp.child ("pipe.tevl").getFullPathName().toRawUTF8(), 0600), 0);
    // The link stands at the path given as the argument and points to /proc/self/mem. Reading that
    // from its start fails even for root, whom cleared permission bits would not stop, so the case
    // also holds where tests run as root.
    ASSERT_TRUE (juce::File ("/proc/self/mem").createSymbolicLink (temp.child ("unreadable.tevl"), true));
#endif

    // A missing ".tevi" counts as missing, not as an instrument, so existence is settled before
    // that type. The content plays no part in these answers: an empty layout passes, and so does
    // one that is not XML.
    const struct
    {
        juce::File file;
        CCommandLineRefusal refusal;
    } cases[] = {
        { make ("Bass.tevl"), CCommandLineRefusal::none },
        // An empty or broken layout is its loader's to report.
        { make ("Empty.tevl", ""), CCommandLineRefusal::none },
        { make ("Broken.tevl", "not xml"), CCommandLineRefusal::none },
        { temp.child ("Missing.tevl"), CCommandLineRefusal::missing },
        { temp.child ("Missing.tevi"), CCommandLineRefusal::missing },
        { temp.child ("no/such/folder/Bass.tevl"), CCommandLineRefusal::missing },
        { temp.child ("folder.tevl"), CCommandLineRefusal::notAFile },
        { make ("Synth.tevi", "<InstrumentDefinition/>"), CCommandLineRefusal::instrument },
        { make ("Bass.TEVL"), CCommandLineRefusal::noType },
        { make ("Synth.Tevi"), CCommandLineRefusal::noType },
        { make ("notes.txt"), CCommandLineRefusal::noType },
        { make ("main_console.tevc", "<Console/>"), CCommandLineRefusal::noType },
#if JUCE_LINUX
        { temp.child ("pipe.tevl"), CCommandLineRefusal::notAFile },
        { temp.child ("unreadable.tevl"), CCommandLineRefusal::unreadable },
#endif
    };

    // The pipe has no writer, so an ordinary blocking open for reading would hang here; it has to
    // be recognised without one.
    for (const auto& c : cases)
        EXPECT_EQ (getCommandLineRefusal (c.file), c.refusal) << c.file.getFileName();
}

TEST (CommandLineInformation, HelpAndVersionAreAnsweredAndFilesAreNot)
{
    // An option is found after a file name too, but not after "--", which ends the options. It
    // must match as a whole: "--helpful.tevl" is taken for a file.
    const struct
    {
        juce::StringArray arguments;
        const char* startsWith; // null: not answered
    } cases[] = {
        { { "--help" }, "Usage: tev-varnok [FILE...]" },
        { { "-h" }, "Usage: tev-varnok [FILE...]" },
        { { "a.tevl", "--version" }, "tev-varnok " },
        { { "-V" }, "tev-varnok " },
        { { "a.tevl", "b.tevl" }, nullptr },
        { {}, nullptr },
        { { "--", "--help" }, nullptr },
        { { "--helpful.tevl" }, nullptr },
    };
    for (const auto& c : cases)
    {
        std::ostringstream out;
        const bool answered = printInformationAskedFor (c.arguments, out);
        EXPECT_EQ (answered, c.startsWith != nullptr) << c.arguments.joinIntoString (" ");
        if (c.startsWith != nullptr)
        {
            // Searching backwards from position 0 can match at the very start alone, which makes
            // this a starts-with test.
            EXPECT_EQ (out.str().rfind (c.startsWith, 0), 0u) << out.str();
        }
        else
        {
            // When nothing was asked for, the stream must stay untouched as well.
            EXPECT_TRUE (out.str().empty());
        }
    }
    std::ostringstream version;
    // The table checks just the beginning of the version line; here the whole output is compared,
    // with its number and the closing line break.
    printInformationAskedFor ({ "--version" }, version);
    EXPECT_EQ (version.str(),
               "tev-varnok " + CService<CVersionInfo>::get().getFileVersion().toStdString() + "\n");
}

#if ! JUCE_WINDOWS
// Without a display at all: the answer, and no window, no alert.
TEST (CommandLineInformation, TheProgramAnswersHelpWithoutADisplay)
{
    juce::ChildProcess program;
    // The env command takes DISPLAY out of the child's environment and leaves that of the test run
    // alone. Standard output is the one stream captured, so the usage text must arrive there.
    ASSERT_TRUE (program.start (juce::StringArray { "env", "-u", "DISPLAY", TEV_PROGRAM, "--help" },
                                juce::ChildProcess::wantStdOut));
    // Read before waiting: a child whose output filled the pipe could not end while nobody read
    // it. This returns once the output is closed, so the timeout below covers what is left of the
    // exit.
    const auto output = program.readAllProcessOutput();
    ASSERT_TRUE (program.waitForProcessToFinish (20000));
    EXPECT_EQ (program.getExitCode(), 0u);
    EXPECT_TRUE (output.startsWith ("Usage: tev-varnok [FILE...]")) << output;
    EXPECT_FALSE (output.contains ("Screen")) << output;
}
#endif
