// tevtool --json: one object with what the text lines of the same call say, field by field.
#include "ToolCall.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace toolcall;

// A call in text and in JSON: the same exit status, one line of JSON that parses.
struct CBothCalls
{
    CToolCall text, json;
    juce::var parsed;
};

CBothCalls callBoth (const juce::StringArray& arguments, const std::string& input = {})
{
    CBothCalls both;
    both.text = callTool (arguments, input);
    auto withJson = arguments;
    withJson.add ("--json");
    both.json = callTool (withJson, input);

    EXPECT_EQ (both.json.status, both.text.status) << describe (arguments) << "\n" << both.json.err;
    EXPECT_EQ (both.json.err, both.text.err) << describe (arguments);
    EXPECT_EQ (both.json.lines().size(), 1) << both.json.out;
    const auto result = juce::JSON::parse (juce::String::fromUTF8 (both.json.out.c_str()), both.parsed);
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage() << "\n" << both.json.out;
    EXPECT_TRUE (both.parsed.isObject()) << both.json.out;
    return both;
}

juce::StringArray linesOfKind (const juce::StringArray& lines, const juce::String& kind)
{
    juce::StringArray found;
    for (const auto& line : lines)
        if (line.upToFirstOccurrenceOf (" ", false, false) == kind)
            found.add (line);
    return found;
}

juce::String alertLine (const juce::var& alert)
{
    return "alert " + alert["code"].toString() + ": " + alert["text"].toString();
}

juce::StringArray alertLines (const juce::var& parsed)
{
    juce::StringArray lines;
    if (const auto* alerts = parsed["alerts"].getArray())
        for (const auto& alert : *alerts)
            lines.add (alertLine (alert));
    return lines;
}

juce::String hexOf (const juce::var& bytes)
{
    juce::StringArray hex;
    if (const auto* array = bytes.getArray())
        for (const auto& byte : *array)
            hex.add (juce::String::toHexString ((int) byte).paddedLeft ('0', 2).toUpperCase());
    return hex.joinIntoString (" ");
}

// The number written just before " noun" in a summary, or -1.
int numberBefore (const juce::String& summary, const juce::String& noun)
{
    const int at = summary.indexOf (" " + noun);
    if (at < 0)
        return -1;
    return summary.substring (0, at)
        .fromLastOccurrenceOf (" ", false, false)
        .trimCharactersAtStart ("(")
        .getIntValue();
}

// Each of an ok entry's fields against what its summary text says.
void expectFieldsOfSummary (const juce::var& entry)
{
    const auto summary = entry["summary"].toString();
    const auto kind = entry["kind"].toString();
    SCOPED_TRACE (summary);
    auto expectCount = [&] (const char* field, const char* noun)
    {
        ASSERT_TRUE (entry.hasProperty (field)) << field;
        EXPECT_TRUE (entry[field].isInt()) << field;
        EXPECT_EQ ((int) entry[field], numberBefore (summary, noun)) << field;
    };

    if (kind == "definition")
    {
        const auto name = entry["name"].toString();
        EXPECT_TRUE (summary.startsWith (name + ", ") || summary.startsWith (name + " (global), "));
        EXPECT_EQ ((bool) entry["global"], summary.startsWith (name + " (global)"));
        expectCount ("parameters", "parameter");
        expectCount ("masks", "mask");
        expectCount ("valueTexts", "value-text table");
    }
    else if (kind == "layout")
    {
        EXPECT_TRUE (summary.startsWith (entry["name"].toString() + ", "));
        expectCount ("controls", "control");
        expectCount ("pages", "page");
        expectCount ("groups", "group");
        expectCount ("banks", "bank");
    }
    else if (kind == "console")
    {
        expectCount ("layouts", "layout");
        expectCount ("instruments", "instrument");
        EXPECT_TRUE (summary.endsWith (", split " + entry["split"].toString()));
    }
    else
    {
        EXPECT_EQ (kind, "folder");
        expectCount ("instruments", "instrument");
        expectCount ("global", "global");
    }
}
} // namespace

TEST (TevToolJson, CheckGivesTheOkAndWarningLinesFieldByField)
{
    CTempFolder temp;
    const auto consoleFile = temp.child ("main_console.tevc");
    consoleFile.replaceWithText (toolcall::exampleConsoleXml(), false, false, "\n");
    const auto strings = shippedStrings.getFullPathName();
    const struct
    {
        juce::StringArray arguments;
        bool strict;
    } cases[] = {
        { { "check", "--strings", strings, "--instruments", shipped.getFullPathName(),
            worked.getFullPathName(), exampleLayout.getFullPathName(), consoleFile.getFullPathName() },
          false },
        { { "check", "--strings", strings, "--instruments", shipped.getFullPathName() }, false },
        { { "check", "--strict", "--strings", strings, "--instruments",
            strictFixtures.getChildFile ("instruments").getFullPathName(),
            strictFixtures.getChildFile ("findings.tevi").getFullPathName(),
            strictFixtures.getChildFile ("findings.tevl").getFullPathName() },
          true },
        { { "check", "--strings", strings,
            juce::File (TEV_FIXTURES_DIR).getChildFile ("instruments/bad/not-xml.tevi").getFullPathName() },
          false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (describe (c.arguments));
        const auto both = callBoth (c.arguments);
        const auto lines = both.text.lines();
        EXPECT_EQ (alertLines (both.parsed), linesOfKind (lines, "alert"));

        juce::StringArray oks;
        const auto* okEntries = both.parsed["ok"].getArray();
        ASSERT_NE (okEntries, nullptr);
        for (const auto& entry : *okEntries)
        {
            oks.add ("ok " + entry["path"].toString() + ": " + entry["summary"].toString());
            expectFieldsOfSummary (entry);
        }
        EXPECT_EQ (oks, linesOfKind (lines, "ok"));

        EXPECT_EQ (both.parsed.hasProperty ("warnings"), c.strict);
        juce::StringArray warnings;
        if (const auto* entries = both.parsed["warnings"].getArray())
            for (const auto& entry : *entries)
            {
                EXPECT_TRUE (entry["line"].isInt());
                warnings.add ("warning " + entry["path"].toString() + ":" + entry["line"].toString() + ": " +
                              entry["text"].toString());
            }
        EXPECT_EQ (warnings, linesOfKind (lines, "warning"));
        EXPECT_EQ (oks.size() + warnings.size() + alertLines (both.parsed).size(), lines.size());
    }
}

TEST (TevToolJson, MessageGivesEachMessageAsByteNumbers)
{
    const auto layout = exampleLayout.getFullPathName(), instruments = shipped.getFullPathName();
    const std::vector<juce::StringArray> cases = {
        { "message", worked.getFullPathName(), "summed", "9" },
        { "message", shipped.getChildFile ("drum-pads.tevi").getFullPathName(), "Kick", "100",
          "--momentary" },
        { "message", worked.getFullPathName(), "volume", "5", "--momentary", "--released" }, // nothing
        { "message", "--instruments", instruments, "--layout", layout, "--control", "33", "--value", "300" },
        { "message", "--instruments", instruments, "--layout", layout, "--control", "65" },
    };
    for (const auto& arguments : cases)
    {
        SCOPED_TRACE (describe (arguments));
        const auto both = callBoth (arguments);
        EXPECT_EQ (both.text.status, 0);
        EXPECT_TRUE (both.parsed["alerts"].isArray());
        const auto* messages = both.parsed["messages"].getArray();
        ASSERT_NE (messages, nullptr);
        juce::StringArray hex;
        for (const auto& message : *messages)
        {
            for (const auto& byte : *message.getArray())
                EXPECT_TRUE (byte.isInt() && (int) byte >= 0 && (int) byte <= 255);
            hex.add (hexOf (message));
        }
        EXPECT_EQ (hex, both.text.lines());
    }
}

TEST (TevToolJson, LcdGivesTheEightLinesWithoutTheBars)
{
    const auto layout = exampleLayout.getFullPathName(), instruments = shipped.getFullPathName();
    const std::vector<juce::StringArray> cases = {
        { "lcd", "--instruments", instruments, layout },
        { "lcd", "--instruments", instruments, layout, "--start", "33", "--values" },
        { "lcd", "--instruments", instruments, layout, "--captions", "--split", "2", "--lower", layout },
    };
    for (const auto& arguments : cases)
    {
        SCOPED_TRACE (describe (arguments));
        const auto both = callBoth (arguments);
        const auto* lines = both.parsed["lines"].getArray();
        ASSERT_NE (lines, nullptr);
        ASSERT_EQ (lines->size(), 8);
        juce::StringArray barred;
        for (const auto& line : *lines)
        {
            EXPECT_EQ (line.toString().length(), 55);
            barred.add ("|" + line.toString() + "|");
        }
        EXPECT_EQ (barred, both.text.lines());
    }
}

TEST (TevToolJson, SimulateGivesTheEventsInTheOrderOfTheLines)
{
    CTempFolder temp;
    // A layout that is not there: alert 5 while loading, among the surface's messages.
    const auto consoleFile = temp.child ("c.tevc");
    consoleFile.replaceWithText (
        "<Console><MidiIn>Tev In</MidiIn><MidiOut>Tev Out</MidiOut><LayoutList><Layout><LayoutPath>" +
            temp.child ("gone.tevl").getFullPathName() + "</LayoutPath></Layout></LayoutList></Console>",
        false, false, "\n");
    const auto script = temp.child ("s.txt");
    script.replaceWithText ("press 0\nlcd\nsend 90 00 00\n", false, false, "\n");

    const juce::StringArray arguments { "simulate",
                                        "--strings",
                                        shippedStrings.getFullPathName(),
                                        "--instruments",
                                        shipped.getFullPathName(),
                                        "--console",
                                        consoleFile.getFullPathName(),
                                        "--silent-surface",
                                        "--monitor",
                                        script.getFullPathName() };
    const auto both = callBoth (arguments);
    EXPECT_EQ (both.text.status, 1);

    juce::StringArray rendered, alerts;
    int kinds[4] = {};
    const auto* events = both.parsed["events"].getArray();
    ASSERT_NE (events, nullptr);
    for (const auto& event : *events)
    {
        auto* properties = event.getDynamicObject();
        ASSERT_NE (properties, nullptr);
        EXPECT_EQ (properties->getProperties().size(), event.hasProperty ("port") ? 2 : 1);
        if (event.hasProperty ("port"))
        {
            rendered.add (event["port"].toString() + " < " + hexOf (event["bytes"]));
            ++kinds[0];
        }
        else if (event.hasProperty ("alert"))
        {
            rendered.add (alertLine (event["alert"]));
            alerts.add (alertLine (event["alert"]));
            ++kinds[1];
        }
        else if (const auto* lcd = event["lcd"].getArray())
        {
            EXPECT_EQ (lcd->size(), 8);
            for (const auto& line : *lcd)
                rendered.add ("|" + line.toString() + "|");
            ++kinds[2];
        }
        else
        {
            ASSERT_TRUE (event["monitor"].isString());
            rendered.add ("monitor " + event["monitor"].toString());
            ++kinds[3];
        }
    }
    EXPECT_EQ (rendered, both.text.lines());
    EXPECT_EQ (alertLines (both.parsed), alerts);
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_GT (kinds[kind], 0) << "no event of kind " << kind;
}

// The translation's alert text holds a quote, a tab, a backslash and characters of two, three
// and four bytes in UTF-8.
TEST (TevToolJson, AnAlertsTextIsEscapedRight)
{
    CTempFolder temp;
    const auto missing = temp.child ("missing.tevc");
    const auto strings = juce::File (TEV_FIXTURES_DIR).getChildFile ("local/json-escapes.tevs");
    const auto both = callBoth ({ "check", "--strings", strings.getFullPathName(), "--instruments",
                                  temp.get().getFullPathName(), missing.getFullPathName() });
    EXPECT_EQ (both.text.status, 1);

    const auto textLines = both.text.lines();
    ASSERT_EQ (textLines.size(), 1) << both.text.out;
    const auto expectedText =
        juce::String::fromUTF8 ("Gone: \"") + missing.getFullPathName() +
        juce::String::fromUTF8 ("\"\tback\\slash, caf\xc3\xa9 \xe2\x82\xac, clef \xf0\x9d\x84\x9e.");
    EXPECT_EQ (textLines[0], "alert 5: " + expectedText);

    const auto* alerts = both.parsed["alerts"].getArray();
    ASSERT_NE (alerts, nullptr);
    ASSERT_EQ (alerts->size(), 1);
    EXPECT_EQ ((int) (*alerts)[0]["code"], 5);
    EXPECT_EQ ((*alerts)[0]["text"].toString(), expectedText);

    // As written: escapes for the quote, the tab and the backslash, the rest as its UTF-8 bytes,
    // and no raw control character before the closing line end.
    const auto& out = both.json.out;
    for (const char* written :
         { "Gone: \\\"", "\\\"\\tback\\\\slash", "caf\xc3\xa9 \xe2\x82\xac, clef \xf0\x9d\x84\x9e." })
        EXPECT_NE (out.find (written), std::string::npos) << written << " in " << out;
    ASSERT_FALSE (out.empty());
    EXPECT_EQ (out.back(), '\n');
    for (size_t i = 0; i + 1 < out.size(); ++i)
        EXPECT_GE ((unsigned char) out[i], 0x20) << "at " << i;
}

TEST (TevToolJson, UsageErrorsStayTextOnStandardError)
{
    const std::vector<juce::StringArray> cases = {
        { "check", "--json", "--colour" },
        { "message", "--json", worked.getFullPathName(), "volume" },
        { "lcd", "--json" },
        { "simulate", "--json" },
    };
    for (const auto& arguments : cases)
    {
        const auto call = callTool (arguments);
        EXPECT_EQ (call.status, 2) << describe (arguments);
        EXPECT_EQ (call.out, "") << describe (arguments);
        const auto errors = juce::StringArray::fromLines (juce::String (call.err).trimEnd());
        ASSERT_EQ (errors.size(), 2) << call.err;
        EXPECT_TRUE (errors[0].startsWith ("tevtool: ")) << errors[0];
        EXPECT_EQ (errors[1], "Try 'tevtool " + arguments[0] + " --help'.");
    }
}
