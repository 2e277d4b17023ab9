// A FILE of "-": standard input, of the type --type names, shown as "-" in the output.
#include "ToolCall.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace toolcall;

// The file is read as raw bytes and taken as UTF-8, so line ends reach the tool as they stand on
// disk. A read that fails marks the test as failed but does not stop it: the caller then gets
// whatever was read, possibly an empty string.
std::string contentsOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
    return bytes.toString().toStdString();
}

// The arguments with the one that names file replaced by "-".
juce::StringArray onStandardInput (juce::StringArray arguments, const juce::File& file)
{
    // The whole argument must match, and the first match is the one replaced. The lcd case that
    // names the example layout twice therefore reads its LAYOUT from standard input and the one
    // after --lower still from the file, so standard input is read once.
    const int at = arguments.indexOf (file.getFullPathName());
    // indexOf gives -1 when a case names a file that its own arguments do not hold, which is a
    // mistake in the table of cases.
    EXPECT_GE (at, 0);
    arguments.set (at, "-");
    return arguments;
}

// What a call on the file itself prints, with the file's path as "-"; a layout, named after its
// file, is then named "-" too.
juce::StringArray linesWithPathHidden (const CToolCall& call, const juce::File& file)
{
    juce::StringArray lines;
    for (const auto& line : call.lines())
    {
        // For example, `ok /x/example.tevl: example, ...` becomes `ok -: example, ...` here and
        // `ok -: -, ...` in the next step. That step needs both the `ok -: ` before the name and
        // the comma after it, so the same word elsewhere in the line stays.
        const auto hidden = line.replace (file.getFullPathName(), "-");
        lines.add (file.hasFileExtension ("tevl") && hidden.startsWith ("ok -: ")
                       ? hidden.replace ("ok -: " + file.getFileNameWithoutExtension() + ", ", "ok -: -, ")
                       : hidden);
    }
    return lines;
}
} // namespace

// Each case runs twice, on the file's path and then on `-` with the file's contents as input. The
// first run supplies the expected status and lines, so the table holds no output text.
TEST (TevToolStdin, AFileOnStandardInputGivesWhatTheFileGives)
{
    CTempFolder temp;
    const auto consoleFile = temp.child ("c.tevc");
    // The two false arguments write UTF-8 without a byte order mark, and "\n" replaces JUCE's
    // default line end of "\r\n", so the bytes are the same on every platform.
    consoleFile.replaceWithText (toolcall::surfaceConsoleXml, false, false, "\n");
    const auto script = temp.child ("s.txt");
    script.replaceWithText ("press 0\nlcd\n", false, false, "\n");

    const auto strings = shippedStrings.getFullPathName(), instruments = shipped.getFullPathName();
    const auto noDeviceID = juce::File (TEV_FIXTURES_DIR).getChildFile ("instruments/no-device-id.tevi");
    // The file of a row has to be one whose full path stands in its arguments, since it is looked
    // up there. A null type means that no --type is added, as for the script.
    const struct
    {
        juce::StringArray arguments; // naming file
        juce::File file;
        const char* type;
    } cases[] = {
        { { "check", worked.getFullPathName() }, worked, "tevi" },
        // Its alerts name it "-" too.
        { { "check", "--strings", strings, noDeviceID.getFullPathName() }, noDeviceID, "tevi" },
        { { "check", "--instruments", instruments, exampleLayout.getFullPathName() }, exampleLayout, "tevl" },
        { { "check", "--instruments", instruments, worked.getFullPathName(),
            exampleLayout.getFullPathName() },
          exampleLayout,
          "tevl" },
        { { "check", "--strict", "--strings", strings, "--instruments",
            strictFixtures.getChildFile ("instruments").getFullPathName(),
            strictFixtures.getChildFile ("findings.tevi").getFullPathName() },
          strictFixtures.getChildFile ("findings.tevi"),
          "tevi" },
        { { "message", worked.getFullPathName(), "wide", "300", "--channel", "1" }, worked, "tevi" },
        { { "message", "--instruments", instruments, "--layout", exampleLayout.getFullPathName(), "--control",
            "33", "--value", "300" },
          exampleLayout,
          "tevl" },
        { { "lcd", "--instruments", instruments, exampleLayout.getFullPathName(), "--values" },
          exampleLayout,
          "tevl" },
        { { "lcd", "--instruments", instruments, exampleLayout.getFullPathName(), "--split", "1", "--lower",
            exampleLayout.getFullPathName() },
          exampleLayout,
          "tevl" },
        { { "simulate", "--instruments", instruments, "--console", consoleFile.getFullPathName(),
            "--silent-surface", script.getFullPathName() },
          consoleFile,
          "tevc" },
        { { "simulate", "--instruments", instruments, "--console", consoleFile.getFullPathName(),
            "--silent-surface", script.getFullPathName() },
          script,
          nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (describe (c.arguments));
        const auto fromFile = callTool (c.arguments);
        // Status 2 is a usage error. Two calls refused for the same bad arguments would agree with
        // each other and show nothing about the input, so the test stops here. Status 1 is let
        // through, because the row with strict findings ends with it.
        ASSERT_NE (fromFile.status, 2) << fromFile.err;
        ASSERT_FALSE (fromFile.lines().isEmpty());

        auto arguments = onStandardInput (c.arguments, c.file);
        if (c.type != nullptr)
            arguments.addArray ({ "--type", c.type });
        const auto fromInput = callTool (arguments, contentsOf (c.file));
        EXPECT_EQ (fromInput.status, fromFile.status) << fromInput.err;
        EXPECT_EQ (fromInput.lines(), linesWithPathHidden (fromFile, c.file));
        EXPECT_FALSE (juce::String (fromInput.out).contains ("tevtool-stdin")) << fromInput.out;
    }

    // No SCRIPT at all is standard input as well.
    juce::StringArray simulate {
        "simulate",        "--instruments", instruments, "--console", consoleFile.getFullPathName(),
        "--silent-surface"
    };
    // This call has to come before the script's path is added, because the same array then serves
    // for the second call. The lines are compared without hiding a path, so the output may not
    // name the script's file.
    const auto fromInput = callTool (simulate, contentsOf (script));
    simulate.add (script.getFullPathName());
    const auto fromScript = callTool (simulate);
    EXPECT_EQ (fromInput.status, 0) << fromInput.err;
    EXPECT_EQ (fromInput.lines(), fromScript.lines());
}

TEST (TevToolStdin, StandardInputNeedsItsTypeAndIsReadOnce)
{
    CTempFolder temp;
    const auto script = temp.child ("s.txt");
    script.replaceWithText ("lcd\n", false, false, "\n");
    const auto definition = worked.getFullPathName(), layout = exampleLayout.getFullPathName();
    // The first argument has to be the command, as it goes into the expected hint. The text is the
    // middle of the message: for the first row the whole is `tevtool: FILE - needs --type tevi,
    // tevl or tevc`, then `Try 'tevtool check --help'.` on a line of its own.
    const struct
    {
        juce::StringArray arguments;
        const char* text;
    } cases[] = {
        { { "check", "-" }, "FILE - needs --type tevi, tevl or tevc" },
        { { "check", definition, "-", "--type=tevi", "-" },
          "standard input is read once: only one FILE can be -" },
        { { "message", "-", "volume", "1" }, "DEFINITION - needs --type tevi" },
        { { "message", "-", "volume", "1", "--type", "tevl" }, "DEFINITION - takes --type tevi, not tevl" },
        { { "message", "--layout", "-", "--control", "1", "--type", "tevi" },
          "--layout - takes --type tevl, not tevi" },
        { { "lcd", "-" }, "LAYOUT - needs --type tevl" },
        { { "lcd", "-", "--split", "1", "--lower", "-", "--type", "tevl" },
          "standard input is read once: only one FILE can be -" },
        { { "lcd", layout, "--split", "1", "--lower", "-", "--type", "tevc" },
          "--lower - takes --type tevl, not tevc" },
        { { "simulate", "--console", "-" }, "--console - needs --type tevc" },
        { { "simulate", "--console", "-", "--type", "tevc" },
          "--console - has read standard input: give the SCRIPT as a file" },
        { { "simulate", "--console", "-", "--type", "tevc", "-" },
          "--console - has read standard input: give the SCRIPT as a file" },
        { { "check", "--type", "xml", "-" }, "--type must be tevi, tevl or tevc, not xml" },
    };
    for (const auto& c : cases)
    {
        // The input is a definition in every row, even where a layout or a console file is asked
        // for: the expected errors are about the arguments, not about what the input holds.
        const auto call = callTool (c.arguments, contentsOf (worked));
        EXPECT_EQ (call.status, 2) << describe (c.arguments);
        EXPECT_EQ (call.err, usageError (c.text, c.arguments[0])) << describe (c.arguments);
        EXPECT_EQ (call.out, "") << describe (c.arguments);
    }

    // With a file as SCRIPT, the console file may come from standard input.
    const auto console = callTool (
        { "simulate", "--console", "-", "--type", "tevc", "--silent-surface", script.getFullPathName() },
        toolcall::surfaceConsoleXml.toStdString());
    EXPECT_EQ (console.status, 0) << console.err;
    // The script's single `lcd` command has to print eight lines that begin with a bar, which
    // shows that the script was read from its file while the console came from standard input.
    int lcdLines = 0;
    for (const auto& line : console.lines())
        lcdLines += line.startsWith ("|") ? 1 : 0;
    EXPECT_EQ (lcdLines, 8) << console.out;
}
