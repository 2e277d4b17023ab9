// tevtool's command line: GNU option forms, the two lines of a usage error, help and version.
#include "ToolCall.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// These paths are fixed during static initialisation, before a test can change the current folder.
// juce::File keeps a full path, so they still name the same files while CScopedCurrentFolder is
// active.
const juce::File shipped = juce::File (TEV_SOURCE_DIR).getChildFile ("instruments");
const juce::File worked = juce::File (TEV_FIXTURES_DIR).getChildFile ("messages/worked-examples.tevi");
const juce::File exampleLayout = juce::File (TEV_SOURCE_DIR).getChildFile ("layouts/example.tevl");
// Has no newline at the end: the test of --version on standard output adds one for its exact
// comparison, while the test of repeated calls compares first lines without it.
const juce::String versionLine = "tevtool " + juce::String (TEV_EXPECTED_VERSION);

// Only labels failures. Arguments are joined with plain spaces and no quoting, so an argument that
// holds a space cannot be told from two.
juce::String describe (const juce::StringArray& arguments)
{
    return "tevtool " + arguments.joinIntoString (" ");
}

// The current folder for a test's scope, to name files by relative paths.
class CScopedCurrentFolder
{
public:
    // The old folder is read in the initialiser list, before the body switches; read any later, it
    // would be the new folder and the destructor would restore nothing.
    explicit CScopedCurrentFolder (const juce::File& folder)
        : previous (juce::File::getCurrentWorkingDirectory())
    {
        folder.setAsCurrentWorkingDirectory();
    }
    // The current folder belongs to the whole process, so it has to be put back even when an
    // ASSERT leaves the test early; the destructor runs on that return too.
    ~CScopedCurrentFolder() { previous.setAsCurrentWorkingDirectory(); }

private:
    juce::File previous;
};
} // namespace

// Covers separate and joined values, options before the command, between the positional arguments
// and after them, the shortened --chan, an option naming a file this message does not depend on,
// and -- ahead of the positional arguments.
TEST (TevToolOptions, EveryFormOfAnOptionGivesTheSameMessage)
{
    const auto definition = worked.getFullPathName();
    // Volume 100 on channel 3, with the options in every place and form the conventions allow.
    const std::vector<juce::StringArray> forms = {
        { "message", definition, "volume", "100", "--channel", "3" },
        { "message", definition, "volume", "100", "--channel=3" },
        { "message", "--channel", "3", definition, "volume", "100" },
        { "--channel=3", "message", definition, "volume", "100" },
        { "message", definition, "--channel", "3", "volume", "100" },
        { "message", definition, "volume", "--chan=3", "100" },
        { "message", "--strings", "nowhere.tevs", definition, "volume", "100", "--channel", "3" },
        { "message", "--channel", "3", "--", definition, "volume", "100" },
    };

    // The first form is the reference for the others, hence the ASSERTs: comparing against a
    // failed call would tell nothing.
    const auto expected = callTool (forms[0]);
    ASSERT_EQ (expected.status, 0) << expected.err;
    // Status byte B0 plus channel 3 gives B3, 07 is the controller and 100 is 64 in hex. Pinning
    // the bytes here keeps all forms from agreeing on the same wrong message.
    ASSERT_EQ (expected.lines(), juce::StringArray ("B3 07 64"));
    // Starts at 1 because form 0 has already run as the reference.
    for (size_t i = 1; i < forms.size(); ++i)
    {
        const auto call = callTool (forms[i]);
        EXPECT_EQ (call.status, 0) << describe (forms[i]) << "\n" << call.err;
        EXPECT_EQ (call.lines(), expected.lines()) << describe (forms[i]);
    }
}

TEST (TevToolOptions, UsageErrorsAreTwoLinesOnStandardError)
{
    const auto definition = worked.getFullPathName();
    // Options are reported by their full name even when shortened (--inst) and without the value
    // joined to them (--colour=red). In -hx the unknown x wins over the help asked for by h, so
    // the call still ends with status 2.
    const struct
    {
        juce::StringArray arguments;
        // The bare message, without the program's name; usageError builds the complete expected
        // text from it and the command.
        juce::String text;
        // Empty when no valid command was given, which includes an unknown one such as frobnicate.
        const char* command; // in the "Try" line
    } cases[] = {
        { {}, "no command given", "" },
        { { "--json" }, "no command given", "" },
        { { "frobnicate" }, "unknown command frobnicate", "" },
        { { "--instruments", shipped.getFullPathName(), "frobnicate" }, "unknown command frobnicate", "" },
        { { "-x" }, "unknown option -x", "" },
        { { "check", "--colour" }, "unknown option --colour", "check" },
        { { "check", "--colour=red" }, "unknown option --colour", "check" },
        { { "check", "-hx" }, "unknown option -x", "check" },
        { { "check", "--instruments" }, "missing argument for --instruments", "check" },
        { { "check", "--inst" }, "missing argument for --instruments", "check" },
        { { "check", "--strict=yes" }, "--strict takes no value", "check" },
        { { "check", "--turn" }, "--turn is an option of message, not of check", "check" },
        { { "check", definition, "--console", "x.tevc" },
          "--console is an option of simulate, not of check",
          "check" },
        // getopt_long alone would take it for lcd's --values.
        { { "lcd", exampleLayout.getFullPathName(), "--value", "3" },
          "--value is an option of message, not of lcd",
          "lcd" },
        { { "lcd", exampleLayout.getFullPathName(), "--low", "x" },
          "ambiguous option --low: --lower, --lower-start",
          "lcd" },
        { { "message", definition, "volume", "ten" }, "VALUE must be a whole number: ten", "message" },
        { { "message", definition, "volume", "1", "--channel=x" },
          "--channel must be a whole number: x",
          "message" },
        { { "check", worked.getSiblingFile ("none.txt").getFullPathName() },
          "unknown file type: " + worked.getSiblingFile ("none.txt").getFullPathName(),
          "check" },
        { { "check", "--type", "tevx" }, "--type must be tevi, tevl or tevc, not tevx", "check" },
        { { "simulate" }, "simulate needs --console FILE", "simulate" },
    };

    for (const auto& c : cases)
    {
        const auto call = callTool (c.arguments);
        EXPECT_EQ (call.status, 2) << describe (c.arguments);
        EXPECT_EQ (call.err, usageError (c.text, c.command)) << describe (c.arguments);
        // A refused call must leave standard output empty, so that a script reading it never takes
        // an error for a result.
        EXPECT_EQ (call.out, "") << describe (c.arguments);
    }
}

TEST (TevToolOptions, HelpAndVersionOnStandardOutput)
{
    // Serves as the expected text for the rows below that ask for help without a command.
    const auto whole = callTool ({ "--help" });
    ASSERT_EQ (whole.status, 0);
    EXPECT_EQ (whole.err, "");
    const auto wholeText = juce::String (whole.out);
    for (const char* part : { "usage: tevtool COMMAND", "  check [", "  message DEFINITION", "  lcd [",
                              "  simulate [", "common options:", "--json", "--type TYPE", "Exit status:" })
        EXPECT_TRUE (wholeText.contains (part)) << part;

    // When both are given, --help wins here over the --version that follows it. An option's value
    // is consumed before --help is seen, and x need not be a real folder for help to be shown.
    const struct
    {
        juce::StringArray arguments;
        std::string expected;
    } sameAsWhole[] = {
        { { "-h" }, whole.out },
        { { "--he" }, whole.out },
        { { "--instruments", "x", "--help" }, whole.out },
        { { "--version" }, versionLine.toStdString() + "\n" },
        { { "-V" }, versionLine.toStdString() + "\n" },
        { { "check", "-V" }, versionLine.toStdString() + "\n" },
        { { "--help", "--version" }, whole.out },
    };
    for (const auto& c : sameAsWhole)
    {
        const auto call = callTool (c.arguments);
        EXPECT_EQ (call.status, 0) << describe (c.arguments);
        EXPECT_EQ (call.out, c.expected) << describe (c.arguments);
    }

    // A command's help: its own part, the common options, none of the other commands.
    const char* const commands[] = { "check", "message", "lcd", "simulate" };
    for (const char* command : commands)
    {
        const auto help = callTool ({ command, "--help" });
        EXPECT_EQ (help.status, 0) << command;
        // The option may stand before the command and must still select that command's help, not
        // the whole one.
        EXPECT_EQ (callTool ({ "-h", command }).out, help.out) << command;
        const auto text = juce::String (help.out);
        EXPECT_TRUE (text.startsWith ("usage: tevtool " + juce::String (command) + " ")) << text;
        EXPECT_TRUE (text.contains ("common options:")) << command;
        for (const char* other : commands)
        {
            // Compares pointers, not text. That is enough because both loops take their pointers
            // from the same array.
            if (other == command)
                continue;
            // Looks for another command in two shapes: after the program's name, as in a usage
            // line, and indented with an opening bracket, as in the whole help's list.
            EXPECT_FALSE (text.contains ("tevtool " + juce::String (other) + " ") ||
                          text.contains ("  " + juce::String (other) + " ["))
                << command << " shows " << other;
        }
    }
}

TEST (TevToolOptions, DoubleDashMakesTheNextArgumentsFiles)
{
    CTempFolder temp;
    ASSERT_TRUE (worked.copyFileTo (temp.child ("--odd.tevi")));
    // Declared after temp, so it is destroyed first and the process has left the folder before
    // temp goes out of scope.
    const CScopedCurrentFolder inTemp (temp.get());

    const auto call = callTool ({ "check", "--", "--odd.tevi" });
    EXPECT_EQ (call.status, 0) << call.err;
    ASSERT_EQ (call.lines().size(), 1) << call.out;
    // The argument was relative, but the report shows the full path, so the name was resolved
    // against the current folder.
    EXPECT_TRUE (call.lines()[0].startsWith ("ok " + temp.child ("--odd.tevi").getFullPathName() + ": "))
        << call.out;

    // Without it, the name is an option; after it, so is every option.
    const struct
    {
        juce::StringArray arguments;
        std::string error;
    } refused[] = {
        { { "check", "--odd.tevi" }, usageError ("unknown option --odd.tevi", "check") },
        { { "message", "--", worked.getFullPathName(), "volume", "100", "--channel", "3" },
          usageError ("message needs DEFINITION PARAMID VALUE, or --layout and --control", "message") },
    };
    for (const auto& c : refused)
    {
        const auto wrong = callTool (c.arguments);
        EXPECT_EQ (wrong.status, 2) << describe (c.arguments);
        EXPECT_EQ (wrong.err, c.error) << describe (c.arguments);
    }
}

TEST (TevToolOptions, OptionsMayFollowAndSplitTheFiles)
{
    const auto definition = worked.getFullPathName(), layout = exampleLayout.getFullPathName();
    const auto instruments = shipped.getFullPathName();
    // The definition stays ahead of the layout in every order, as the output lines are compared in
    // sequence; only the place and form of --instruments vary.
    const std::vector<juce::StringArray> orders = {
        { "check", "--instruments", instruments, definition, layout },
        { "check", definition, layout, "--instruments", instruments },
        { "check", definition, "--instruments=" + instruments, layout },
        { "--instruments", instruments, "check", definition, layout },
    };
    const auto first = callTool (orders[0]);
    ASSERT_EQ (first.status, 0) << first.err << first.out;
    // One line for each of the two files; the folder given to --instruments adds none.
    ASSERT_EQ (first.lines().size(), 2) << first.out;
    // Runs order 0 again as well, which also shows that repeating a call gives the same lines.
    for (const auto& order : orders)
    {
        const auto call = callTool (order);
        EXPECT_EQ (call.status, 0) << describe (order);
        EXPECT_EQ (call.lines(), first.lines()) << describe (order);
    }
}

// getopt_long keeps its state between calls; each call must start afresh, even after one that
// stopped in the middle of an argument or left a value unread.
TEST (TevToolOptions, CallsInOneProcessDoNotShareParsingState)
{
    const auto definition = worked.getFullPathName();
    // The sequence matters. After -xh stops at x, the unread h must not leak into -V; after
    // --channel=3, the later message without a channel must be back at B0, channel 0. The value -1
    // is taken as a number rather than an option and is clamped to 00. In the JSON row, 176 is B0
    // in decimal.
    const struct
    {
        juce::StringArray arguments;
        int status;
        juce::String firstLine; // of standard output, or of standard error for a usage error
    } calls[] = {
        { { "check", "-xh" }, 2, "tevtool: unknown option -x" },
        { { "-V" }, 0, versionLine },
        { { "message", definition, "volume", "100", "--channel=3" }, 0, "B3 07 64" },
        { { "check", "--instruments" }, 2, "tevtool: missing argument for --instruments" },
        { { "message", definition, "volume", "100" }, 0, "B0 07 64" },
        { { "lcd", "--low", "x", "y" }, 2, "tevtool: ambiguous option --low: --lower, --lower-start" },
        { { "message", "--", definition, "volume", "5" }, 0, "B0 07 05" },
        { { "message", definition, "volume", "-1", "--channel", "2" }, 0, "B2 07 00" },
        { { "check", "-h" }, 0, "usage: tevtool check [--instruments DIR] [--strict] [FILE...]" },
        { { "message", definition, "volume", "7", "--json" }, 0, "{\"alerts\":[],\"messages\":[[176,7,7]]}" },
        { { "--version" }, 0, versionLine },
    };
    // The second round makes the first call follow the last, so each call is also tried after
    // another one.
    for (int round = 0; round < 2; ++round)
        for (const auto& c : calls)
        {
            const auto call = callTool (c.arguments);
            EXPECT_EQ (call.status, c.status) << describe (c.arguments) << "\n" << call.err;
            // Usage errors have their text on standard error, successful calls on standard output;
            // the expected status picks the stream.
            const auto text = juce::String (c.status == 2 ? call.err : call.out);
            // Cuts before the newline, since help and usage errors run over several lines and only
            // the first is listed above. Text without a newline is returned whole.
            EXPECT_EQ (text.upToFirstOccurrenceOf ("\n", false, false), c.firstLine)
                << describe (c.arguments);
        }
}
