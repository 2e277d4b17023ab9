#include "support/TestSupport.h"
#include "support/ToolRunner.h"

#include <gtest/gtest.h>

namespace
{
const juce::File fixtures = juce::File (TEV_FIXTURES_DIR).getChildFile ("instruments");
const juce::File shippedStrings = juce::File (TEV_SOURCE_DIR).getChildFile ("resources/local.tevs");

juce::StringArray linesStartingWith (const juce::StringArray& lines, const juce::String& start)
{
    juce::StringArray found;
    for (const auto& line : lines)
        if (line.startsWith (start))
            found.add (line);
    return found;
}
} // namespace

TEST (TevToolCheck, ShippedDefinitionsPrintOnlyOkLines)
{
    juce::StringArray arguments { "check", "--strings", shippedStrings.getFullPathName() };
    for (const auto& file : juce::File (TEV_SOURCE_DIR)
                                .getChildFile ("instruments")
                                .findChildFiles (juce::File::findFiles, true, "*.tevi"))
        arguments.add (file.getFullPathName());
    // The first three arguments are the command, the option and its path. Without this check, an
    // empty search would leave nothing to test and the loop below would pass for no reason.
    ASSERT_GT (arguments.size(), 3);

    const auto result = runTool (arguments);
    EXPECT_EQ (result.status, 0) << result.lines.joinIntoString ("\n");
    // One line for each definition: the same three arguments are taken off the count.
    EXPECT_EQ (result.lines.size(), arguments.size() - 3);
    for (const auto& line : result.lines)
        EXPECT_TRUE (line.startsWith ("ok ") && line.contains (".tevi: ") && line.contains (" parameters"))
            << line;
}

TEST (TevToolCheck, DuplicateIDsInAFolderGiveOneAlert17WithBothPaths)
{
    const auto result = runTool ({ "check", "--strings", shippedStrings.getFullPathName(), "--instruments",
                                   fixtures.getChildFile ("duplicates").getFullPathName() });
    EXPECT_EQ (result.status, 1);

    const auto alerts = linesStartingWith (result.lines, "alert ");
    // Stops here on any other count, since the checks below index the first alert.
    ASSERT_EQ (alerts.size(), 1) << result.lines.joinIntoString ("\n");
    EXPECT_TRUE (alerts[0].startsWith ("alert 17: "));
    for (const char* part : { "dup-id", "first.tevi", "second.tevi" })
        EXPECT_TRUE (alerts[0].contains (part)) << alerts[0];
    // An alert that names two files must still be a single line, as callers take the output apart
    // line by line.
    EXPECT_FALSE (alerts[0].containsAnyOf ("\r\n"));
    // The clash does not end the run: one definition of the folder is still reported as ok.
    EXPECT_EQ (linesStartingWith (result.lines, "ok ").size(), 1);
}

TEST (TevToolCheck, ParameterErrorsComeFirstAndTheMissingDeviceIDLast)
{
    const auto file = fixtures.getChildFile ("no-device-id.tevi").getFullPathName();
    const auto result = runTool ({ "check", "--strings", shippedStrings.getFullPathName(), file });

    EXPECT_EQ (result.status, 1);
    ASSERT_EQ (result.lines.size(), 3) << result.lines.joinIntoString ("\n");
    // The order is part of the test: line i must name entry i, with the two parameter errors ahead
    // of the missing device ID. All three carry the same alert number and the file's path.
    const char* names[] = { "\"ParamID\"", "\"FunctionName\"", "\"DeviceID\"" };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE (result.lines[i].startsWith ("alert 8: ")) << result.lines[i];
        EXPECT_TRUE (result.lines[i].contains (names[i])) << result.lines[i];
        EXPECT_TRUE (result.lines[i].contains (file)) << result.lines[i];
    }
}

TEST (TevToolCheck, AConsoleFileThatIsNotThereOrNoFileIsAnError)
{
    CTempFolder temp;
    const auto folder = temp.child ("folder.tevc");
    // A folder with a console file's name. It exists, so it must not be reported as missing (alert
    // 5) but as something that cannot be read (alert 24).
    ASSERT_TRUE (folder.createDirectory());
    const auto instruments = temp.child ("instruments");
    // Left empty, so that no definition adds a line and the alert about the console file is the
    // only output.
    ASSERT_TRUE (instruments.createDirectory());

    const struct
    {
        juce::File file;
        const char* alert;
    } cases[] = {
        { temp.child ("missing.tevc"), "alert 5: " },
        { folder, "alert 24: " },
    };
    for (const auto& c : cases)
    {
        const auto result =
            runTool ({ "check", "--strings", shippedStrings.getFullPathName(), "--instruments",
                       instruments.getFullPathName(), c.file.getFullPathName() });
        EXPECT_EQ (result.status, 1) << c.file.getFullPathName();
        ASSERT_EQ (result.lines.size(), 1) << result.lines.joinIntoString ("\n");
        EXPECT_TRUE (result.lines[0].startsWith (c.alert)) << result.lines[0];
        EXPECT_TRUE (result.lines[0].contains (c.file.getFullPathName())) << result.lines[0];
    }
}

TEST (TevToolCheck, UsageErrorsExitWith2)
{
    const struct
    {
        juce::StringArray arguments;
        int status;
    } cases[] = {
        { {}, 2 },
        { { "frobnicate" }, 2 },
        { { "check", "--colour" }, 2 },
        { { "check", "--instruments" }, 2 },
        { { "check", fixtures.getChildFile ("nested/sub/not-a-definition.txt").getFullPathName() }, 2 },
        { { "check", "--instruments", fixtures.getChildFile ("no such folder").getFullPathName() }, 2 },
        { { "--help" }, 0 },
        { { "check", "--help" }, 0 },
    };

    for (const auto& c : cases)
    {
        const auto result = runTool (c.arguments);
        EXPECT_EQ (result.status, c.status) << c.arguments.joinIntoString (" ");
        if (c.status == 2)
        {
            // What went wrong and where to look, not the whole usage.
            const auto errors = juce::StringArray::fromLines (result.errors.trimEnd());
            ASSERT_EQ (errors.size(), 2) << result.errors;
            EXPECT_TRUE (errors[0].startsWith ("tevtool: ")) << errors[0];
            EXPECT_TRUE (errors[1].startsWith ("Try 'tevtool ") && errors[1].endsWith ("--help'."))
                << errors[1];
            EXPECT_TRUE (result.lines.isEmpty()) << c.arguments.joinIntoString (" ");
        }
        else
        {
            EXPECT_TRUE (result.lines.joinIntoString ("\n").contains ("usage: tevtool"));
        }
    }

    EXPECT_EQ (runTool ({ "--version" }).lines,
               juce::StringArray ("tevtool " + juce::String (TEV_EXPECTED_VERSION)));
}

TEST (TevToolCheck, TheInstalledCommandUsesItsOwnInstrumentsAndStrings)
{
    // As shipped: the Instruments folder and local.tevs beside the program.
    juce::ChildProcess tool;
    // No --strings or --instruments is given, so the program has to find both by itself. Only
    // standard output is captured.
    ASSERT_TRUE (tool.start (juce::StringArray { TEV_TOOL, "check" }, juce::ChildProcess::wantStdOut));
    const auto output = tool.readAllProcessOutput();
    tool.waitForProcessToFinish (10000); // reaped, so its exit code is known
    EXPECT_EQ (tool.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.startsWith ("ok ")) << output;
    // The counts are written out, so adding an instrument to the shipped set means changing this
    // text too.
    EXPECT_TRUE (output.contains ("4 instruments, 1 global")) << output;

    juce::ChildProcess failing;
    ASSERT_TRUE (failing.start (
        juce::StringArray { TEV_TOOL, "check", fixtures.getChildFile ("bad/not-xml.tevi").getFullPathName() },
        juce::ChildProcess::wantStdOut));
    const auto failure = failing.readAllProcessOutput();
    failing.waitForProcessToFinish (10000); // reaped, so its exit code is known
    // Status 1, not 2: the file could be taken as an argument, and it is its content that raises
    // the alert.
    EXPECT_EQ (failing.getExitCode(), 1u);
    // The shipped table's own text, not the built-in fallback.
    EXPECT_TRUE (failure.startsWith ("alert 6: ")) << failure;
    EXPECT_FALSE (failure.contains ("cannot find its local.tevs")) << failure;
}
