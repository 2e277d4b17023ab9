#include "ToolCall.h"
#include "support/TestSupport.h"
#include "support/ToolRunner.h"

#include <gtest/gtest.h>

namespace
{
const juce::File shipped = juce::File (TEV_SOURCE_DIR).getChildFile ("instruments");
const juce::File worked = juce::File (TEV_FIXTURES_DIR).getChildFile ("messages/worked-examples.tevi");
const juce::File exampleLayout = juce::File (TEV_SOURCE_DIR).getChildFile ("layouts/example.tevl");

// `tevtool message DEFINITION PARAM VALUE OPTIONS...` succeeds and prints exactly these lines.
void expectMessage (const juce::File& definition, const char* param, const char* value,
                    const std::vector<const char*>& options, const juce::StringArray& expected)
{
    // The four positional arguments come first and the options follow in the order given, so an
    // empty list tests the tool's defaults.
    juce::StringArray arguments { "message", definition.getFullPathName(), param, value };
    for (auto* option : options)
        arguments.add (option);
    const auto result = runTool (arguments);
    EXPECT_EQ (result.status, 0) << arguments.joinIntoString (" ") << result.errors;
    // Whole lists are compared, so an empty expected list demands that nothing is printed, and a
    // surplus line fails as well as a missing one.
    EXPECT_EQ (result.lines, expected) << arguments.joinIntoString (" ");
}
} // namespace

TEST (TevToolMessage, BuildsTheWorkedExamples)
{
    // A 14-bit value is split into two 7-bit bytes: 300 = 2 * 128 + 44, giving 02 2C. The summed
    // message ends with a checksum before F7: 40 + 00 + 7F + 09 is 200 in decimal, and 38 (56)
    // brings it to 256, a multiple of 128.
    const struct
    {
        const char* param;
        const char* value;
        std::vector<const char*> options;
        juce::StringArray expected;
    } cases[] = {
        { "volume", "100", { "--channel", "2" }, { "B2 07 64" } },
        { "volume", "500", {}, { "B0 07 7F" } }, // clamped to the range, default channel 0
        { "wide", "300", {}, { "F0 43 10 4C 00 00 02 2C F7" } },
        { "summed", "9", {}, { "F0 41 10 42 12 40 00 7F 09 38 F7" } },
        // A momentary control sends the whole single message on press and nothing on release.
        { "volume", "5", { "--momentary" }, { "B0 07 05" } },
        { "volume", "5", { "--momentary", "--released" }, {} },
    };

    for (const auto& c : cases)
        expectMessage (worked, c.param, c.value, c.options, c.expected);
}

TEST (TevToolMessage, AnyWholeNumberIsClampedToTheRange)
{
    // Beyond nine digits, at and past the 32-bit ends, negative and signed: each stands at the
    // nearest end of the parameter's range (0-127, 0-16383).
    const struct
    {
        const char* param;
        // Values stay text so that numbers no integer type could hold reach the tool unchanged.
        // 4294967296 is 2 to the power of 32: cut to 32 bits it would become 0, while clamping
        // gives the top, 16383, sent as 7F 7F.
        const char* value;
        const char* expected;
    } cases[] = {
        { "volume", "1000000000", "B0 07 7F" },
        { "volume", "2147483647", "B0 07 7F" },
        { "volume", "2147483648", "B0 07 7F" },
        { "volume", "99999999999999999999999999", "B0 07 7F" },
        { "volume", "+0000000000000000000000100", "B0 07 64" },
        { "volume", "-1", "B0 07 00" },
        { "volume", "-2147483648", "B0 07 00" },
        { "volume", "-99999999999999999999999999", "B0 07 00" },
        { "wide", "4294967296", "F0 43 10 4C 00 00 7F 7F F7" },
        { "wide", "-4294967296", "F0 43 10 4C 00 00 00 00 F7" },
    };

    for (const auto& c : cases)
        expectMessage (worked, c.param, c.value, {}, { c.expected });
}

TEST (TevToolMessage, ShippedDefinitionsSendTheirDevicesBytes)
{
    // The low half of the status byte is the channel, so --channel 15 turns B0 into BF. The drum
    // rows give no channel and still expect 99 and 89, unlike the gm-channel rows without one,
    // which expect channel 0. The pad's velocity 100 is 64 in hex.
    const struct
    {
        const char* file;
        const char* param;
        const char* value;
        std::vector<const char*> options;
        juce::StringArray expected;
    } cases[] = {
        // Channel controllers: status B0 + channel, the controller number, the value.
        { "gm-channel.tevi", "Volume", "100", { "--channel", "2" }, { "B2 07 64" } },
        { "gm-channel.tevi", "Pan", "64", {}, { "B0 0A 40" } },
        { "gm-channel.tevi", "Expression", "0", { "--channel", "15" }, { "BF 0B 00" } },
        // The sustain pedal: down on press, up on release, nothing after a turn while released.
        { "gm-channel.tevi", "Sustain", "1", { "--channel", "3" }, { "B3 40 7F" } },
        { "gm-channel.tevi", "Sustain", "1", { "--channel", "3", "--released" }, { "B3 40 00" } },
        { "gm-channel.tevi", "Sustain", "1", { "--released", "--turn" }, {} },
        // Drum pads: note on at the control's velocity, then the release message.
        { "drum-pads.tevi", "Kick", "100", {}, { "99 24 64" } },
        { "drum-pads.tevi", "Kick", "100", { "--released" }, { "89 24 40" } },
    };

    for (const auto& c : cases)
        expectMessage (shipped.getChildFile (c.file), c.param, c.value, c.options, c.expected);
}

TEST (TevToolMessage, SysexMessagesCarryAValidChecksum)
{
    // Data set messages: the 7-bit sum of address, data and checksum is a multiple of 128.
    const auto synth = shipped.getChildFile ("sysex-synth.tevi");
    // The parameter names are read from the definition itself, so a parameter added there is
    // tested without touching this code.
    juce::StringArray params;
    const auto xml = juce::parseXML (synth);
    ASSERT_NE (xml, nullptr);
    for (auto* table : xml->getChildWithTagNameIterator ("ParamTable"))
        for (auto* param : table->getChildWithTagNameIterator ("Param"))
            params.add (param->getChildElementAllSubText ("ParamID", {}));
    // Without a lower bound, a definition whose elements were not found would leave the loop below
    // empty and the test would pass having checked nothing.
    ASSERT_GE (params.size(), 8);

    for (const auto& param : params)
    {
        for (const char* value : { "0", "1", "99", "127" })
        {
            const auto result =
                runTool ({ "message", synth.getFullPathName(), param, value, "--channel", "1" });
            ASSERT_EQ (result.lines.size(), 1) << param;
            juce::MemoryBlock bytes;
            bytes.loadFromHexString (result.lines[0]);
            ASSERT_EQ (bytes.getSize(), 11u) << result.lines[0];
            const auto* b = static_cast<const juce::uint8*> (bytes.getData());
            EXPECT_EQ (b[0], 0xF0);
            // Channel 1 gives 0x10 + 1 = 0x11.
            EXPECT_EQ (b[2], 0x11) << "device number follows the channel";
            EXPECT_EQ (b[10], 0xF7);
            // Bytes 5 to 9 are summed; the five header bytes before them and the closing F7 stay
            // out. For 40 00 7F 09 38 the sum is 256, and 256 % 128 is 0.
            int sum = 0;
            for (int i = 5; i <= 9; ++i)
                sum += b[i];
            EXPECT_EQ (sum % 128, 0) << param << " " << value << ": " << result.lines[0];
        }
    }
}

TEST (TevToolMessage, LayoutFormUsesTheControlsOwnSettings)
{
    const auto instruments = shipped.getFullPathName();
    const auto layout = exampleLayout.getFullPathName();
    // In this form a control number replaces the definition and parameter, and no channel is
    // passed, so the channel has to come from the layout. 300 is split as 2 * 128 + 44 into 02 2C,
    // while 120 becomes the characters '1', '2', '0', that is 31 32 30.
    const struct
    {
        std::vector<const char*> options;
        juce::StringArray expected;
    } cases[] = {
        // The wide synth's cutoff on channel 1: the value split over two bytes.
        { { "--control", "33", "--value", "300" }, { "F0 7D 01 3B 01 01 00 02 2C F7" } },
        // The tempo in ASCII digits.
        { { "--control", "43", "--value", "120" }, { "F0 7D 01 3B 02 00 31 32 30 F7" } },
        // Turning a momentary pad while it is released sends nothing.
        { { "--control", "65", "--released", "--turn" }, {} },
    };

    for (const auto& c : cases)
    {
        juce::StringArray arguments { "message", "--instruments", instruments, "--layout", layout };
        for (auto* option : c.options)
            arguments.add (option);
        const auto result = runTool (arguments);
        EXPECT_EQ (result.status, 0) << arguments.joinIntoString (" ") << result.errors;
        EXPECT_EQ (result.lines, c.expected) << arguments.joinIntoString (" ");
    }

    // Program takes its bank from the nearest Bank control of the layout.
    const auto bank = runTool (
        { "message", "--instruments", instruments, "--layout", layout, "--control", "44", "--value", "3" });
    const auto program = runTool (
        { "message", "--instruments", instruments, "--layout", layout, "--control", "45", "--value", "9" });
    ASSERT_EQ (bank.lines.size(), 1);
    ASSERT_EQ (program.lines.size(), 1);
    // Only the head of the bank message and the tail of the program message are compared. The
    // spaces inside the compared text keep the match on whole bytes.
    EXPECT_TRUE (bank.lines[0].startsWith ("F0 7D 01 3B 03 03 ")) << bank.lines[0];
    EXPECT_TRUE (program.lines[0].endsWith (" 09 F7")) << program.lines[0];
}

TEST (TevToolMessage, WrongUsage)
{
    const auto file = worked.getFullPathName();
    // Each row breaks one rule: missing arguments, a value that is not a plain whole number, an
    // unknown parameter or control, an option that is unknown or belongs to another form or
    // command. Channels are not clamped as values are: 16 is one past the highest, 15, and is
    // refused.
    const std::vector<juce::StringArray> cases = {
        { "message" },
        { "message", file, "volume" },
        { "message", file, "volume", "ten" },
        { "message", file, "volume", "1e3" },
        { "message", file, "volume", "--5" },
        { "message", file, "volume", "1", "--channel", "99999999999999999999" },
        { "message", file, "nothing", "1" },
        { "message", file, "volume", "1", "--channel", "16" },
        { "message", file, "volume", "1", "--control", "3" },
        { "message", "--layout", exampleLayout.getFullPathName() },
        { "message", "--instruments", shipped.getFullPathName(), "--layout", exampleLayout.getFullPathName(),
          "--control", "999" },
        { "message", file, "volume", "1", "--bogus" },
        { "check", "--turn" },
    };
    for (const auto& arguments : cases)
    {
        const auto result = runTool (arguments);
        EXPECT_EQ (result.status, 2) << arguments.joinIntoString (" ");
        // A refused call must leave the output empty, so that a script reading it can't take an
        // error text for a message.
        EXPECT_TRUE (result.lines.isEmpty()) << arguments.joinIntoString (" ");
    }
}

TEST (TevToolMessage, AnUnknownParameterNamesTheNearestIDs)
{
    const auto file =
        juce::File (TEV_FIXTURES_DIR).getChildFile ("messages/near-names.tevi").getFullPathName();
    const struct
    {
        const char* param;
        const char* suggestion; // after "; ", or nothing
    } cases[] = {
        { "cutoff", "did you mean `Cutoff`?" }, // IDs are told apart by letter case
        { "Cutof", "did you mean `Cutoff`?" },
        { "RESONANSE", "did you mean `Resonance`?" },
        { "Volumes", "did you mean `Volume`?" },
        { "LfoDept", "did you mean `LfoDepth`?" },
        // The one alike but for letter case first, then the nearest in the order of the file.
        { "lfo4", "did you mean `Lfo4`, `Lfo1` or `Lfo2`?" },
        // Three at most, of four as near.
        { "Lfo", "did you mean `Lfo1`, `Lfo2` or `Lfo3`?" },
        { "LfoRat", "did you mean `LfoRate`?" },
        { "Pan", nullptr },
        { "Cut", nullptr }, // three letters of six left out
    };
    for (const auto& c : cases)
    {
        const juce::StringArray arguments { "message", file, c.param, "1" };
        const auto call = callTool (arguments);
        const auto text = "no parameter `" + juce::String (c.param) + "` in " + file +
                          (c.suggestion == nullptr ? juce::String() : "; " + juce::String (c.suggestion));
        EXPECT_EQ (call.status, 2) << toolcall::describe (arguments);
        EXPECT_EQ (call.err, usageError (text, "message")) << toolcall::describe (arguments);
        EXPECT_EQ (call.out, "") << toolcall::describe (arguments);
    }
}

TEST (TevToolMessage, HelpTellsHowChannelsAreCounted)
{
    // --channel 2 is what the program shows as channel 3: the help must say which count it takes.
    const auto help = juce::String (callTool ({ "message", "--help" }).out);
    const auto whole = juce::String (callTool ({ "--help" }).out);
    for (const auto& text : { help, whole })
    {
        EXPECT_TRUE (text.contains ("--channel N counts from 0 (0 to 15)")) << text;
        EXPECT_TRUE (text.contains ("channels 1 to 16")) << text;
    }
}

TEST (TevToolCheckLayout, ShippedLayoutLoadsWithoutAnAlert)
{
    const auto result =
        runTool ({ "check", "--instruments", shipped.getFullPathName(), exampleLayout.getFullPathName() });
    EXPECT_EQ (result.status, 0);
    // Exactly one line is expected, so any further line printed beside the "ok" line fails here
    // and is shown in full.
    ASSERT_EQ (result.lines.size(), 1) << result.lines.joinIntoString ("\n");
    EXPECT_TRUE (result.lines[0].startsWith ("ok " + exampleLayout.getFullPathName() + ": example, "))
        << result.lines[0];
    EXPECT_TRUE (result.lines[0].contains ("pages")) << result.lines[0];
}
