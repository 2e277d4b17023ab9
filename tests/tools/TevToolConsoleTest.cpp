#include "ToolCall.h"
#include "support/TestSupport.h"
#include "support/ToolRunner.h"

#include <gtest/gtest.h>

namespace
{
const juce::File shipped = juce::File (TEV_SOURCE_DIR).getChildFile ("instruments");
const juce::File exampleLayout = juce::File (TEV_SOURCE_DIR).getChildFile ("layouts/example.tevl");

// A console file on the surface's "Tev In" and "Tev Out" showing the example layout, with the
// sysex synth's ports as given.
juce::String exampleConsole (const juce::String& synthPorts)
{
    return "<Console><MidiIn>Tev In</MidiIn><MidiOut>Tev Out</MidiOut><InstrumentsDirectory>" +
           shipped.getFullPathName() + "</InstrumentsDirectory><LayoutList><Layout><LayoutPath>" +
           exampleLayout.getFullPathName() +
           "</LayoutPath></Layout></LayoutList><Split><SplitItem><SplitPosition>0</SplitPosition>"
           "<LayoutID>3f6c2a9e-7b41-4d8e-9a52-1c0e7d4b8f26</LayoutID><StartControl>1</StartControl>"
           "</SplitItem></Split><InstrumentList><Instrument><InstrumentID>TEVX-SYSEX-SYNTH</InstrumentID>" +
           synthPorts + "</Instrument></InstrumentList></Console>";
}

// Hands back the printed lines and puts the exit status into the reference. Error output is
// dropped, so tests that need it call runTool directly.
juce::StringArray runLines (const juce::StringArray& arguments, int& status)
{
    const auto result = runTool (arguments);
    status = result.status;
    return result.lines;
}
} // namespace

TEST (TevToolLcd, PrintsTheEightLinesOfTheExampleLayout)
{
    int status = -1;
    const auto lines = runLines (
        { "lcd", "--instruments", shipped.getFullPathName(), exampleLayout.getFullPathName() }, status);
    EXPECT_EQ (status, 0);
    ASSERT_EQ (lines.size(), 8);
    for (const auto& line : lines)
    {
        // The 55 characters of a display line plus a bar at each end.
        EXPECT_EQ (line.length(), 57) << line;
        EXPECT_TRUE (line.startsWith ("|") && line.endsWith ("|")) << line;
    }
    // Page 1's group names and the first row's names.
    EXPECT_TRUE (lines[0].contains ("Osc 1") && lines[0].contains ("LFO")) << lines[0];
    EXPECT_TRUE (lines[1].contains ("Wave")) << lines[1];
    EXPECT_EQ (lines[6].trim(), "|                                                       |");

    // Values instead of second names, and a caption for each part of a split.
    const auto values = runLines ({ "lcd", "--instruments", shipped.getFullPathName(),
                                    exampleLayout.getFullPathName(), "--start", "33", "--values" },
                                  status);
    // The run above starts at control 33, the first of page 2 when a page holds 32 controls.
    ASSERT_EQ (values.size(), 8);
    EXPECT_TRUE (values[1].contains ("1023")) << values[1];
    const auto split = runLines ({ "lcd", "--instruments", shipped.getFullPathName(),
                                   exampleLayout.getFullPathName(), "--captions", "--split", "2", "--lower",
                                   exampleLayout.getFullPathName(), "--lower-start", "65" },
                                 status);
    ASSERT_EQ (split.size(), 8);
    // The upper part's caption is on the first line and the lower part's on the fifth. The lower
    // part starts at control 65, and (65 - 1) / 32 = 2 full pages lie before it, so it shows page
    // 3 of 3.
    EXPECT_TRUE (split[0].contains ("Layout: example Page: Synth (1/3)")) << split[0];
    EXPECT_TRUE (split[4].contains ("Page: Drums & Mix (3/3)")) << split[4];

    // The split comes without the --lower file given above, and the run must end with status 2.
    runLines ({ "lcd", exampleLayout.getFullPathName(), "--split", "2" }, status);
    EXPECT_EQ (status, 2);
}

TEST (TevToolSimulate, TurnsPushesAndPageKeysReachSurfaceAndInstrument)
{
    CTempFolder temp;
    const auto consoleFile = temp.child ("main_console.tevc");
    // Two instruments on ports of their own, Synth and Wide, so that the start of an output line
    // tells which one a message went to. The split mode is 0 and the layout starts at control 1,
    // so the script begins on page 1.
    consoleFile.replaceWithText (
        "<Console><MidiIn>Tev In</MidiIn><MidiOut>Tev Out</MidiOut><MegaIncrement>10</MegaIncrement>"
        "<InstrumentsDirectory>" +
            shipped.getFullPathName() + "</InstrumentsDirectory><LayoutList><Layout><LayoutPath>" +
            exampleLayout.getFullPathName() +
            "</LayoutPath><LayoutOrder>0</LayoutOrder></Layout></LayoutList>"
            "<Split><SplitMode>0</SplitMode><SplitItem><SplitPosition>0</"
            "SplitPosition><LayoutID>3f6c2a9e-7b41-4d8e-9a52-1c0e7d4b8f26</LayoutID>"
            "<StartControl>1</StartControl></SplitItem></Split>"
            "<InstrumentList><Instrument><InstrumentID>TEVX-SYSEX-SYNTH</InstrumentID><MidiOut>Synth</"
            "MidiOut><Channels>0</Channels></Instrument>"
            "<Instrument><InstrumentID>TEVX-WIDE-SYNTH</InstrumentID><MidiOut>Wide</MidiOut><Channels>1</"
            "Channels></Instrument></InstrumentList></Console>",
        false, false, "\n");
    const auto script = temp.child ("script.txt");
    // Turns use the numbers 32 to 63, so 42 is the eleventh Kivo (42 - 32 = 10, counted from 0).
    // After PageDown the first Kivo, 32, works on the first control of page 2.
    script.replaceWithText ("# a turn, a push, the next page, a turn there\n"
                            "turn 42 3\n"
                            "press 42\nrelease 42\n"
                            "key PageDown\n"
                            "turn 32 -2\n"
                            "lcd\n",
                            false, false, "\n");

    int status = -1;
    const auto lines = runLines ({ "simulate", "--instruments", shipped.getFullPathName(), "--console",
                                   consoleFile.getFullPathName(), script.getFullPathName() },
                                 status);
    EXPECT_EQ (status, 0) << lines.joinIntoString ("\n");

    // The handshake first: the query, then after the reply the full refresh.
    ASSERT_GT (lines.size(), 50);
    EXPECT_TRUE (lines.contains ("Tev Out < F0 00 00 66 17 00 F7"));
    // The line's position is kept because the search for the turn starts from it; a match during
    // the handshake would prove nothing.
    const int refresh = lines.indexOf ("Tev Out < F0 00 00 66 17 21 00 F7");
    ASSERT_GE (refresh, 0);

    // Turning Kivo 42 (control 11, the sysex synth's cutoff) by 3: its ring, then its message.
    int turn = -1;
    for (int i = refresh; i < lines.size() && turn < 0; ++i)
        if (lines[i].startsWith ("Synth < F0 7D 10 2A 12"))
            turn = i;
    // Also covers the case that nothing was found, as -1 is below refresh. It must come before the
    // next check, which reads the line ahead of the turn.
    ASSERT_GT (turn, refresh) << lines.joinIntoString ("\n");
    // 0xB0 0x2A is the ring message for controller 42. It must be the line directly before the
    // instrument's, which fixes the order of the two.
    EXPECT_TRUE (lines[turn - 1].startsWith ("Tev Out < B0 2A ")) << lines[turn - 1];

    // After Page Down the first Kivo holds the wide synth's cutoff: its two-byte message.
    bool wide = false;
    // Searching from the turn onwards keeps earlier messages on the Wide port from counting.
    for (int i = turn; i < lines.size(); ++i)
        wide = wide || lines[i].startsWith ("Wide < F0 7D 01 3B 01 01 00 ");
    EXPECT_TRUE (wide) << lines.joinIntoString ("\n");

    // The lcd command prints the on-screen lines of page 2, then the console closes.
    int lcdLines = 0;
    // Message lines begin with a port name, so a leading bar marks a line printed by the lcd
    // command.
    for (const auto& line : lines)
        lcdLines += line.startsWith ("|") ? 1 : 0;
    EXPECT_EQ (lcdLines, 8);
    EXPECT_TRUE (lines.joinIntoString ("\n").contains ("Wide Synth"));
    // The closing message must be the very last thing sent, after all that the script caused.
    EXPECT_EQ (lines.strings.getLast(), "Tev Out < F0 00 00 66 17 63 F7");
}

TEST (TevToolSimulate, ASilentSurfaceLeavesEventsUnhandled)
{
    CTempFolder temp;
    const auto consoleFile = temp.child ("c.tevc");
    consoleFile.replaceWithText (toolcall::surfaceConsoleXml, false, false, "\n");
    const auto script = temp.child ("s.txt");
    script.replaceWithText ("press 0\npress 0\n", false, false, "\n");

    int status = -1;
    const auto lines =
        runLines ({ "simulate", "--instruments", shipped.getFullPathName(), "--console",
                    consoleFile.getFullPathName(), "--silent-surface", script.getFullPathName() },
                  status);
    EXPECT_EQ (status, 0);
    // Each unanswered event sends the query again; the split switch does nothing.
    int queries = 0;
    for (const auto& line : lines)
        queries += line == "Tev Out < F0 00 00 66 17 00 F7" ? 1 : 0;
    EXPECT_EQ (queries, 1 + 2);
    EXPECT_FALSE (lines.contains ("Tev Out < 90 00 7F"));

    script.replaceWithText ("jump 3\n", false, false, "\n");
    runLines ({ "simulate", "--console", consoleFile.getFullPathName(), script.getFullPathName() }, status);
    EXPECT_EQ (status, 2);
}

TEST (TevToolCheckConsole, AConsoleFileLoadsWithoutDevices)
{
    CTempFolder temp;
    const auto consoleFile = temp.child ("main_console.tevc");
    consoleFile.replaceWithText (toolcall::exampleConsoleXml(), false, false, "\n");
    int status = -1;
    const auto lines =
        runLines ({ "check", "--strings",
                    juce::File (TEV_SOURCE_DIR).getChildFile ("resources/local.tevs").getFullPathName(),
                    "--instruments", shipped.getFullPathName(), consoleFile.getFullPathName() },
                  status);
    // The surface input it names does not exist here: listed in alert 29, and the file still loads.
    EXPECT_EQ (status, 1);
    ASSERT_EQ (lines.size(), 2) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines[0].startsWith ("alert 29: ") && lines[0].contains ("Control Tev input: Tev In"))
        << lines[0];
    EXPECT_EQ (lines[1], "ok " + consoleFile.getFullPathName() + ": 1 layout, 3 instruments in use, split 2");
}

TEST (TevToolSimulate, SendLinesOfAnyLengthAndSpacingAreReadWhole)
{
    CTempFolder temp;
    const auto consoleFile = temp.child ("c.tevc");
    consoleFile.replaceWithText (toolcall::surfaceConsoleXml, false, false, "\n");
    const auto script = temp.child ("s.txt");
    const auto run = [&] (const juce::String& text)
    {
        script.replaceWithText (text, false, false, "\n");
        return runTool ({ "simulate", "--instruments", shipped.getFullPathName(), "--console",
                          consoleFile.getFullPathName(), "--silent-surface", script.getFullPathName() });
    };
    const auto queries = [] (const CToolRun& result)
    {
        int count = 0;
        for (const auto& line : result.lines)
            count += line == "Tev Out < F0 00 00 66 17 00 F7" ? 1 : 0;
        return count;
    };

    // Tabs and runs of spaces between the bytes: two switch messages, each unanswered.
    const auto spaced = run ("send\t90 00  7F\nsend 90\t \t00 \t  00   # released\n");
    EXPECT_EQ (spaced.status, 0) << spaced.errors;
    EXPECT_EQ (queries (spaced), 1 + 2);

    // The surface's identity reply with 100,000 spaces in it: read whole, it is answered with the
    // full refresh.
    const auto wide = run ("send F0 00 00 66" + juce::String::repeatedString (" ", 100000) +
                           "17 01 54 45 56 00 01 02 03 04 05 06 07 F7\n");
    EXPECT_EQ (wide.status, 0) << wide.errors;
    EXPECT_TRUE (wide.lines.contains ("Tev Out < F0 00 00 66 17 21 00 F7"));

    // A system-exclusive message of 64 KB on one line (not the surface's): taken, and the next
    // line's event is handled as before.
    juce::String bytes = "F0";
    for (int i = 0; i < 65534; ++i)
        bytes << " 01";
    bytes << " F7";
    const auto longLine = run ("send " + bytes + "\npress 0\n");
    EXPECT_EQ (longLine.status, 0) << longLine.errors;
    EXPECT_EQ (queries (longLine), 1 + 1);

    // A word that is no hex byte, even at the end of a long line, is named.
    for (const auto* bad : { "0G", "100", "7", "+1" })
    {
        const auto refused = run ("send " + bytes.dropLastCharacters (2) + bad + "\n");
        EXPECT_EQ (refused.status, 2) << bad;
        EXPECT_TRUE (refused.errors.contains (juce::String ("not a hex byte: ") + bad)) << refused.errors;
    }
}

// A console file that names a folder of its own does not change what the layouts after it on the
// command line are bound against: the instruments of DIR.
TEST (TevToolCheckConsole, LayoutsAfterAConsoleFileAreStillBoundToTheInstrumentsGiven)
{
    CTempFolder temp;
    const auto elsewhere = temp.child ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    const auto consoleFile = temp.child ("main_console.tevc");
    consoleFile.replaceWithText ("<Console><InstrumentsDirectory>" + elsewhere.getFullPathName() +
                                     "</InstrumentsDirectory></Console>",
                                 false, false, "\n");
    int status = -1;
    const auto lines =
        runLines ({ "check", "--strings",
                    juce::File (TEV_SOURCE_DIR).getChildFile ("resources/local.tevs").getFullPathName(),
                    "--instruments", shipped.getFullPathName(), consoleFile.getFullPathName(),
                    exampleLayout.getFullPathName() },
                  status);
    EXPECT_EQ (status, 0) << lines.joinIntoString ("\n");
    ASSERT_EQ (lines.size(), 2) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines[0].startsWith ("ok " + consoleFile.getFullPathName())) << lines[0];
    EXPECT_TRUE (lines[1].startsWith ("ok " + exampleLayout.getFullPathName())) << lines[1];
}

// A synth's output and the surface go away and come back in a script; the monitor tells what each
// message meant.
TEST (TevToolSimulate, PlugAndUnplugWithTheMonitorsLines)
{
    CTempFolder temp;
    const auto consoleFile = temp.child ("c.tevc");
    consoleFile.replaceWithText (exampleConsole ("<MidiOut>Synth</MidiOut>"), false, false, "\n");
    const auto script = temp.child ("s.txt");
    script.replaceWithText ("turn 42 1\n"
                            "unplug Synth\n"
                            "turn 42 1\n"
                            "plug Synth\n"
                            "turn 42 1\n"
                            "unplug Tev In\n"
                            "turn 42 1\n"
                            "plug Tev In\n"
                            "turn 42 1\n",
                            false, false, "\n");

    int status = -1;
    const auto lines = runLines ({ "simulate", "--instruments", shipped.getFullPathName(), "--console",
                                   consoleFile.getFullPathName(), "--monitor", script.getFullPathName() },
                                 status);
    EXPECT_EQ (status, 0) << lines.joinIntoString ("\n");

    juce::StringArray synth, turns, queries;
    for (const auto& line : lines)
    {
        if (line.startsWith ("Synth < "))
            synth.add (line);
        if (line.startsWith ("monitor in Tev In B0 0A 01:"))
            turns.add (line);
        if (line == "monitor out Tev Out F0 00 00 66 17 00 F7: surface query")
            queries.add (line);
    }
    // Five turns: the second went while the synth was away, the fourth while the surface was.
    EXPECT_EQ (synth.size(), 3) << lines.joinIntoString ("\n");
    EXPECT_EQ (turns.size(), 4) << lines.joinIntoString ("\n");
    EXPECT_EQ (turns[0], "monitor in Tev In B0 0A 01: Kivo 42 turned +1");
    // Asked at start and again when the surface came back.
    EXPECT_EQ (queries.size(), 2);

    // Each message to the synth is told just before it, with the parameter and the value it set:
    // the turn while the synth was away still moved the value.
    const char* const values[] = { "1", "3", "4" };
    int told = 0;
    for (int i = 1; i < lines.size(); ++i)
        if (lines[i].startsWith ("Synth < "))
        {
            const auto hex = lines[i].fromFirstOccurrenceOf ("< ", false, false);
            EXPECT_EQ (lines[i - 1], "monitor out Synth " + hex + ": Tev Examples-Sysex Synth Resonance = " +
                                         values[juce::jmin (told++, 2)]);
        }
    EXPECT_EQ (told, 3);

    script.replaceWithText ("unplug\n", false, false, "\n");
    runLines ({ "simulate", "--console", consoleFile.getFullPathName(), script.getFullPathName() }, status);
    EXPECT_EQ (status, 2);
}

// A value the synth reports moves its Kivo: the ring and value follow on the surface, and nothing
// goes back to the synth.
TEST (TevToolSimulate, AnInstrumentsReportMovesItsKivo)
{
    CTempFolder temp;
    int status = -1;
    const auto built = runLines (
        { "message", shipped.getChildFile ("sysex-synth.tevi").getFullPathName(), "Resonance", "77" },
        status);
    ASSERT_EQ (status, 0) << built.joinIntoString ("\n");
    ASSERT_EQ (built.size(), 1);

    const auto consoleFile = temp.child ("c.tevc");
    consoleFile.replaceWithText (
        "<Console><MidiIn>Tev In</MidiIn><MidiOut>Tev Out</MidiOut><InstrumentsDirectory>" +
            shipped.getFullPathName() + "</InstrumentsDirectory><LayoutList><Layout><LayoutPath>" +
            exampleLayout.getFullPathName() +
            "</LayoutPath></Layout></LayoutList>"
            "<Split><SplitItem><SplitPosition>0</SplitPosition><LayoutID>3f6c2a9e-7b41-4d8e-9a52-1c0e7d4b8f26"
            "</LayoutID><StartControl>1</StartControl></SplitItem></Split>"
            "<InstrumentList><Instrument><InstrumentID>TEVX-SYSEX-SYNTH</InstrumentID><MidiIn>SynthIn</"
            "MidiIn>"
            "<MidiOut>Synth</MidiOut></Instrument></InstrumentList></Console>",
        false, false, "\n");
    const auto script = temp.child ("s.txt");
    script.replaceWithText ("instrument SynthIn " + built[0] + "\nturn 42 1\n", false, false, "\n");

    const auto lines = runLines ({ "simulate", "--instruments", shipped.getFullPathName(), "--console",
                                   consoleFile.getFullPathName(), "--monitor", script.getFullPathName() },
                                 status);
    EXPECT_EQ (status, 0) << lines.joinIntoString ("\n");
    const int reported =
        lines.indexOf ("monitor in SynthIn " + built[0] + ": Tev Examples-Sysex Synth Resonance = 77");
    ASSERT_GE (reported, 0) << lines.joinIntoString ("\n");
    // The ring of Kivo 42 follows; the next message to the synth is the turn's, from 77 on.
    int ring = -1, synth = -1;
    for (int i = reported; i < lines.size(); ++i)
    {
        if (ring < 0 && lines[i].startsWith ("Tev Out < B0 2A "))
            ring = i;
        if (synth < 0 && lines[i].startsWith ("Synth < "))
            synth = i;
    }
    EXPECT_GT (ring, reported);
    ASSERT_GT (synth, ring);
    EXPECT_TRUE (lines[synth - 1].endsWith ("Resonance = 78")) << lines[synth - 1];

    script.replaceWithText ("instrument Nowhere F0 F7\n", false, false, "\n");
    runLines ({ "simulate", "--console", consoleFile.getFullPathName(), script.getFullPathName() }, status);
    EXPECT_EQ (status, 2);
}
