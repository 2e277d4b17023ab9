// Messages read back into the parameter and value that built them: every shipped definition round
// trip, what must not match, and the choices a template leaves open.
#include "instruments/ParameterMatcher.h"
#include "instruments/ParameterMessage.h"
#include "support/InstrumentTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace
{
using Bytes = std::vector<juce::uint8>;

std::unique_ptr<CInstrument> loadFile (const juce::File& file)
{
    CScriptedServices services;
    auto instrument = std::make_unique<CInstrument>();
    if (! instrument->loadDefinition (file) || ! services.alertCodes().empty())
        return nullptr;
    return instrument;
}

std::unique_ptr<CInstrument> loadShipped (const char* fileName)
{
    return loadFile (juce::File (TEV_SOURCE_DIR).getChildFile ("instruments").getChildFile (fileName));
}

std::unique_ptr<CInstrument> loadReports()
{
    return loadFile (juce::File (TEV_FIXTURES_DIR).getChildFile ("messages").getChildFile ("reports.tevi"));
}

std::string hex (const Bytes& bytes)
{
    juce::StringArray parts;
    for (const auto b : bytes)
        parts.add (juce::String::toHexString ((int) b).paddedLeft ('0', 2).toUpperCase());
    return parts.joinIntoString (" ").toStdString();
}

// "Volume=100 ch 2", or "none".
std::string describe (const CInstrument& instrument, const std::optional<CParameterMatch>& match)
{
    if (! match)
        return "none";
    const auto* param = instrument.getParam (match->paramIndex);
    return (param != nullptr ? param->ParamID : juce::String ("#") + juce::String (match->paramIndex))
               .toStdString() +
           "=" + std::to_string (match->value) + " ch " + std::to_string (match->channel);
}

std::string readBack (const CParameterMatcher& matcher, const CInstrument& instrument, const Bytes& bytes)
{
    return describe (instrument, matcher.match (bytes.data(), (int) bytes.size()));
}

std::string readBack (const CParameterMatcher& matcher, const CInstrument& instrument, const char* text)
{
    return readBack (matcher, instrument, parseHexTemplate (text));
}

enum class CPart
{
    whole,
    press,
    release,
};

std::optional<Bytes> build (const CInstrument& instrument, int paramIndex, int channel, int value, CPart part,
                            std::optional<int> otherValue = std::nullopt)
{
    CMessageRequest request;
    request.instrument = &instrument;
    request.param = instrument.getParam (paramIndex);
    request.channel = channel;
    request.value = value;
    request.switchStyle = part == CPart::whole ? 1 : 2;
    request.switchState = part == CPart::release ? 0 : 2;
    if (otherValue)
        request.otherParamValue = [otherValue] (int) { return otherValue; };
    return buildParameterMessage (request);
}

bool usesSource (const CInstrument& instrument, const CParam& param, CMaskSource source)
{
    for (const int index : param.maskIndexes)
        if (const auto* mask = instrument.getMask (index); mask != nullptr && mask->getSource() == source)
            return true;
    return false;
}

// True when the matched parameter, given the value and channel read, builds exactly these bytes:
// whatever the matcher reads, the instrument could have sent it so. A value at an end of the range
// may have been held there, so the values beyond that end (as far as 14 bits reach) are tried too;
// another parameter's field may hold anything, so every value of it is tried.
bool rebuildsAs (const CInstrument& instrument, const CParameterMatch& match, const Bytes& bytes)
{
    const auto& param = instrument.params[(size_t) match.paramIndex];
    std::vector<std::optional<int>> others { std::nullopt };
    if (usesSource (instrument, param, CMaskSource::parameter))
        for (int v = 0; v < 128; ++v)
            others.push_back (v);
    std::vector<int> values { match.value };
    for (int beyond = 1; beyond < 1 << 14; ++beyond)
    {
        if (match.value == param.ValueRangeMax)
            values.push_back (match.value + beyond);
        if (match.value == param.ValueRangeMin)
            values.push_back (match.value - beyond);
    }
    const auto parts = param.momentary ? std::vector<CPart> { CPart::press, CPart::release }
                                       : std::vector<CPart> { CPart::whole };
    for (const auto part : parts)
        for (const auto& other : others)
            for (const int value : values)
                if (build (instrument, match.paramIndex, juce::jmax (0, match.channel), value, part, other) ==
                    bytes)
                    return true;
    return false;
}

// The 1-based bytes the parameter's masks write, by source; its other bytes are fixed.
std::set<int> bytesWritten (const CInstrument& instrument, const CParam& param, bool checksumOnly)
{
    std::set<int> bytes;
    for (const int index : param.maskIndexes)
        if (const auto* mask = instrument.getMask (index))
            if (! checksumOnly || mask->getSource() == CMaskSource::checksum)
                bytes.insert (mask->Byte);
    return bytes;
}
} // namespace

TEST (ParameterMatcher, EveryShippedMessageReadsBackAsItsParameterValueAndChannel)
{
    // A program of this definition goes with its bank in the same template, the bank first: a
    // program change reads as the bank it names.
    const std::pair<juce::String, juce::String> shadowed[] = { { "Program", "Bank" } };

    int messagesChecked = 0;
    for (const char* file : { "drum-pads.tevi", "gm-channel.tevi", "sysex-synth.tevi", "wide-synth.tevi" })
    {
        const auto instrument = loadShipped (file);
        ASSERT_NE (instrument, nullptr) << file;
        const CParameterMatcher matcher (*instrument);

        for (int p = 0; p < (int) instrument->params.size(); ++p)
        {
            const auto& param = instrument->params[(size_t) p];
            juce::String shadowedBy;
            for (const auto& [id, by] : shadowed)
                if (id == param.ParamID)
                    shadowedBy = by;
            const bool carriesChannel = usesSource (*instrument, param, CMaskSource::channel);
            const bool carriesValue = usesSource (*instrument, param, CMaskSource::data) ||
                                      usesSource (*instrument, param, CMaskSource::asciiData);

            // The ends and the middle, and where the range reaches them the first value of a second
            // 7-bit byte and of each count of decimal digits.
            std::set<int> values { param.ValueRangeMin, param.ValueRangeMax,
                                   (param.ValueRangeMin + param.ValueRangeMax) / 2 };
            for (const int v : { 9, 10, 99, 100, 127, 128, 1000 })
                if (v >= param.ValueRangeMin && v <= param.ValueRangeMax)
                    values.insert (v);

            for (const int channel : { 0, 9, 15 })
                for (const int value : values)
                    for (const auto part : param.momentary
                                               ? std::vector<CPart> { CPart::press, CPart::release }
                                               : std::vector<CPart> { CPart::whole })
                    {
                        const auto built = build (*instrument, p, channel, value, part);
                        if (! built)
                            continue;
                        const auto& bytes = *built;
                        SCOPED_TRACE (std::string (file) + " " + param.ParamID.toStdString() + " " +
                                      hex (bytes));
                        ++messagesChecked;

                        const auto match = matcher.match (bytes.data(), (int) bytes.size());
                        ASSERT_TRUE (match.has_value());
                        if (shadowedBy.isNotEmpty())
                            EXPECT_EQ (match->paramIndex, instrument->findParam (shadowedBy));
                        else
                        {
                            // A press without a value field reads as the top of the range, a
                            // release as the bottom.
                            const int expected = part == CPart::release ? param.ValueRangeMin
                                                 : ! carriesValue && part == CPart::press
                                                     ? param.ValueRangeMax
                                                     : value;
                            EXPECT_EQ (match->paramIndex, p);
                            EXPECT_EQ (match->value, expected);
                            EXPECT_EQ (match->channel, carriesChannel ? channel : -1);
                        }

                        // One byte less or more is another message.
                        const Bytes shorter (bytes.begin(), bytes.end() - 1);
                        auto longer = bytes;
                        longer.push_back (bytes.back());
                        EXPECT_EQ (readBack (matcher, *instrument, shorter), "none");
                        EXPECT_EQ (readBack (matcher, *instrument, longer), "none");

                        // A changed fixed byte is read, if at all, as a message that was sent so.
                        const int offset =
                            part == CPart::release
                                ? (int) parseHexTemplate (param.Message).size() - (int) bytes.size()
                                : 0;
                        const auto written = bytesWritten (*instrument, param, false);
                        for (int i = 0; i < (int) bytes.size(); ++i)
                        {
                            if (written.count (i + 1 + offset) != 0)
                                continue;
                            for (const int flip : { 0x01, 0x10, 0x40, 0x80 })
                            {
                                auto changed = bytes;
                                changed[(size_t) i] ^= (juce::uint8) flip;
                                const auto other = matcher.match (changed.data(), (int) changed.size());
                                if (other)
                                {
                                    EXPECT_TRUE (rebuildsAs (*instrument, *other, changed))
                                        << hex (changed) << " read as " << describe (*instrument, other);
                                }
                            }
                        }

                        // A checksum that does not add up matches nothing.
                        if (part == CPart::whole)
                            for (const int byte : bytesWritten (*instrument, param, true))
                                for (const int flip : { 0x01, 0x08, 0x40 })
                                {
                                    auto changed = bytes;
                                    changed[(size_t) byte - 1] ^= (juce::uint8) flip;
                                    EXPECT_EQ (readBack (matcher, *instrument, changed), "none")
                                        << hex (changed);
                                }
                    }
        }
    }
    // Every parameter of the four files, several values and channels, both parts of the momentary.
    EXPECT_GT (messagesChecked, 500);
}

TEST (ParameterMatcher, WhatTheShippedTemplatesLeaveOpen)
{
    const struct
    {
        const char* file;
        const char* message;
        const char* expected;
    } cases[] = {
        // Press and release of a pad: the velocity pressed, the bottom of the range released.
        { "drum-pads.tevi", "99 24 50", "Kick=80 ch -1" },
        { "drum-pads.tevi", "89 24 40", "Kick=1 ch -1" },
        // A note on of velocity 0 is the release of its pad, not a press at the bottom.
        { "drum-pads.tevi", "99 2E 00", "OpenHat=1 ch -1" },
        { "drum-pads.tevi", "89 2E 40", "none" },
        // The pedal's parts both carry the channel and no value.
        { "gm-channel.tevi", "B3 40 7F", "Sustain=1 ch 3" },
        { "gm-channel.tevi", "B3 40 00", "Sustain=0 ch 3" },
        { "gm-channel.tevi", "B3 40 01", "none" },
        // Values beyond the range are held at its ends.
        { "sysex-synth.tevi", "F0 7D 12 2A 12 10 00 00 7F 71 F7", "Osc1Wave=5 ch 2" },
        // The 7-bit complement over address and value, and a 14-bit value split over two bytes.
        { "sysex-synth.tevi", "F0 7D 1F 2A 12 10 01 01 40 2E F7", "Cutoff=64 ch 15" },
        { "sysex-synth.tevi", "F0 7D 1F 2A 12 10 01 01 40 2F F7", "none" },
        { "wide-synth.tevi", "F0 7D 05 3B 01 01 00 07 68 F7", "Cutoff=1000 ch 5" },
        { "wide-synth.tevi", "F0 7D 00 3B 01 03 00 7F 7F F7", "Attack=10000 ch 0" },
        // Three digits; anything but a digit is no tempo.
        { "wide-synth.tevi", "F0 7D 00 3B 02 00 30 39 35 F7", "Tempo=95 ch 0" },
        { "wide-synth.tevi", "F0 7D 00 3B 02 00 32 34 30 F7", "Tempo=240 ch 0" },
        { "wide-synth.tevi", "F0 7D 00 3B 02 00 32 3A 30 F7", "none" },
        { "wide-synth.tevi", "F0 7D 00 3B 02 00 20 34 30 F7", "none" },
        // Bank and program share one template, and the bank comes first.
        { "wide-synth.tevi", "F0 7D 01 3B 03 03 0C F7", "Bank=3 ch 1" },
    };

    for (const auto& c : cases)
    {
        const auto instrument = loadShipped (c.file);
        ASSERT_NE (instrument, nullptr) << c.file;
        const CParameterMatcher matcher (*instrument);
        EXPECT_EQ (readBack (matcher, *instrument, c.message), c.expected) << c.file << " " << c.message;
    }
}

TEST (ParameterMatcher, TheFixtureReadsReportsOtherParametersAndCopiesOfAValue)
{
    const auto instrument = loadReports();
    ASSERT_NE (instrument, nullptr);
    const CParameterMatcher matcher (*instrument);

    const struct
    {
        const char* message;
        const char* expected;
    } cases[] = {
        // The report's command is 11; the command 12 that sets the level is not read.
        { "F0 7D 13 2A 11 10 00 00 40 30 F7", "Level=64 ch 3" },
        { "F0 7D 13 2A 11 10 00 00 40 31 F7", "none" },
        { "F0 7D 13 2A 12 10 00 00 40 30 F7", "none" },
        // The bank in a program change is the bank's business: any value of it reads the program.
        { "F0 7D 14 2B 03 00 21 F7", "Program=33 ch 4" },
        { "F0 7D 14 2B 03 05 21 F7", "Program=33 ch 4" },
        { "F0 7D 14 2B 03 7F 21 F7", "Program=33 ch 4" },
        { "F0 7D 14 2B 03 80 21 F7", "none" },
        // Two fields of one value must agree.
        { "B2 10 22 22", "Mirror=34 ch 2" },
        { "B2 10 22 23", "none" },
        { "B2 10 00 40", "none" },
        { "B2 00 06", "Bank=6 ch 2" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readBack (matcher, *instrument, c.message), c.expected) << c.message;

    // Built with the bank placed or not, a program reads back the same.
    const int program = instrument->findParam ("Program");
    for (const std::optional<int> bank :
         { std::optional<int>(), std::optional<int> (0), std::optional<int> (6) })
    {
        const auto built = build (*instrument, program, 9, 100, CPart::whole, bank);
        ASSERT_TRUE (built.has_value());
        EXPECT_EQ (readBack (matcher, *instrument, *built), "Program=100 ch 9") << hex (*built);
    }
}

TEST (ParameterMatcher, PacingIsReadAsWholeNonNegativeNumbers)
{
    const auto reports = loadReports();
    ASSERT_NE (reports, nullptr);
    EXPECT_EQ (reports->MinInterval, 20);
    EXPECT_EQ (reports->MaxBytesPerSecond, 3125);
    const CInstrument copy (*reports);
    EXPECT_EQ (copy.MinInterval, 20);
    EXPECT_EQ (copy.MaxBytesPerSecond, 3125);

    const auto shipped = loadShipped ("gm-channel.tevi");
    ASSERT_NE (shipped, nullptr);
    EXPECT_EQ (shipped->MinInterval, 0);
    EXPECT_EQ (shipped->MaxBytesPerSecond, 0);

    const struct
    {
        const char* xml;
        int minInterval, maxBytesPerSecond;
    } cases[] = {
        { "<MinInterval>-5</MinInterval><MaxBytesPerSecond>-1</MaxBytesPerSecond>", 0, 0 },
        { "<MinInterval>5</MinInterval><MinInterval>7</MinInterval>", 7, 0 },
        { "<mininterval> 12ms</mininterval><MAXBYTESPERSECOND>3125</MAXBYTESPERSECOND>", 12, 3125 },
    };
    for (const auto& c : cases)
    {
        CDefinitionHarness harness;
        CInstrument instrument;
        ASSERT_TRUE (harness.load (instrument, definition (c.xml))) << c.xml;
        EXPECT_EQ (instrument.MinInterval, c.minInterval) << c.xml;
        EXPECT_EQ (instrument.MaxBytesPerSecond, c.maxBytesPerSecond) << c.xml;
    }
}

namespace
{
void addParam (CInstrument& instrument, const juce::String& id, const juce::String& message,
               std::vector<int> maskIndexes, int min = 0, int max = 127)
{
    CParam param;
    param.ParamID = id;
    param.FunctionName = id;
    param.Message = message;
    param.ValueRangeMin = min;
    param.ValueRangeMax = max;
    param.maskIndexes = std::move (maskIndexes);
    instrument.addParam (param);
}
} // namespace

TEST (ParameterMatcher, TheFirstParameterWinsWhereverItsTemplateIsIndexed)
{
    // The same bytes fit a template with a value field and a fixed one, indexed apart.
    for (const bool fieldFirst : { true, false })
    {
        CInstrument instrument;
        instrument.masks = { mask ("Data", 3, 7, 7, 7) };
        if (fieldFirst)
            addParam (instrument, "Field", "B0 07 00", { 0 });
        addParam (instrument, "Fixed", "B0 07 40", {});
        if (! fieldFirst)
            addParam (instrument, "Field", "B0 07 00", { 0 });
        const CParameterMatcher matcher (instrument);
        EXPECT_EQ (readBack (matcher, instrument, "B0 07 40"),
                   fieldFirst ? "Field=64 ch -1" : "Fixed=0 ch -1");
        EXPECT_EQ (readBack (matcher, instrument, "B0 07 41"), "Field=65 ch -1");
    }
}

TEST (ParameterMatcher, AMomentaryReleaseIsTriedBeforeItsPress)
{
    // The release's bytes are also a press of velocity 64: read as the release, the bottom.
    CInstrument instrument;
    instrument.masks = { mask ("Data", 3, 7, 7, 7) };
    addParam (instrument, "Pad", "99 2E 00 99 2E 40", { 0 }, 0, 127);
    instrument.params.back().momentary = true;
    const CParameterMatcher matcher (instrument);
    EXPECT_EQ (readBack (matcher, instrument, "99 2E 40"), "Pad=0 ch -1");
    EXPECT_EQ (readBack (matcher, instrument, "99 2E 41"), "Pad=65 ch -1");
    EXPECT_EQ (readBack (matcher, instrument, "99 2E 00 99 2E 40"), "none");
}

TEST (ParameterMatcher, FieldsTheBuilderLeavesClearedAreFixedAtZero)
{
    const struct
    {
        const char* what;
        std::vector<CMask> masks;
        int min, max;
        const char* messageTemplate;
        const char* message;
        const char* expected;
    } cases[] = {
        // A source that names no parameter is never written.
        { "unknown source",
          { mask ("Data", 3, 7, 7, 7), mask ("Nowhere", 2, 7, 7, 7) },
          0,
          127,
          "B0 00 00",
          "B0 00 05",
          "P=5 ch -1" },
        { "unknown source set",
          { mask ("Data", 3, 7, 7, 7), mask ("Nowhere", 2, 7, 7, 7) },
          0,
          127,
          "B0 00 00",
          "B0 07 05",
          "none" },
        // An ASCII place beyond the units has no digit.
        { "no such place",
          { mask ("AsciiData", 2, 7, 7, 7, 3), mask ("AsciiData", 3, 7, 7, 7, 4) },
          0,
          9,
          "B0 00 00",
          "B0 37 00",
          "P=7 ch -1" },
        { "no such place set",
          { mask ("AsciiData", 2, 7, 7, 7, 3), mask ("AsciiData", 3, 7, 7, 7, 4) },
          0,
          9,
          "B0 00 00",
          "B0 37 30",
          "none" },
        // The top bit of a full byte field never comes from the value.
        { "eighth bit", { mask ("Data", 2, 8, 8, 8) }, 0, 255, "F0 00 F7", "F0 7F F7", "P=127 ch -1" },
        { "eighth bit set", { mask ("Data", 2, 8, 8, 8) }, 0, 255, "F0 00 F7", "F0 FF F7", "none" },
        // Negative values travel as their low bits, and as digits after a sign.
        { "negative bits", { mask ("Data", 3, 7, 7, 7) }, -64, 63, "B0 07 00", "B0 07 7B", "P=-5 ch -1" },
        { "negative digits",
          { mask ("AsciiData", 2, 7, 7, 7, 1), mask ("AsciiData", 3, 7, 7, 7, 2),
            mask ("AsciiData", 4, 7, 7, 7, 3) },
          -99,
          99,
          "F0 30 30 30 F7",
          "F0 30 2D 35 F7",
          "P=-5 ch -1" },
        { "a sign inside the digits",
          { mask ("AsciiData", 2, 7, 7, 7, 1), mask ("AsciiData", 3, 7, 7, 7, 2),
            mask ("AsciiData", 4, 7, 7, 7, 3) },
          -99,
          99,
          "F0 30 30 30 F7",
          "F0 35 2D 35 F7",
          "none" },
    };

    for (const auto& c : cases)
    {
        CInstrument instrument;
        instrument.masks = c.masks;
        std::vector<int> indexes;
        for (int i = 0; i < (int) c.masks.size(); ++i)
            indexes.push_back (i);
        const auto length = (int) parseHexTemplate (c.message).size();
        addParam (instrument, "P", c.messageTemplate, indexes, c.min, c.max);
        const CParameterMatcher matcher (instrument);
        EXPECT_EQ (readBack (matcher, instrument, c.message), c.expected) << c.what;

        // And what it reads, the builder builds.
        if (const auto match = matcher.match (parseHexTemplate (c.message).data(), length))
        {
            EXPECT_TRUE (rebuildsAs (instrument, *match, parseHexTemplate (c.message))) << c.what;
        }
    }
}

TEST (ParameterMatcher, KeepsNothingOfTheInstrumentItWasMadeFrom)
{
    auto instrument = loadShipped ("sysex-synth.tevi");
    ASSERT_NE (instrument, nullptr);
    const auto bytes = build (*instrument, instrument->findParam ("PortaTime"), 4, 90, CPart::whole);
    ASSERT_TRUE (bytes.has_value());
    const int expectedIndex = instrument->findParam ("PortaTime");
    const CParameterMatcher matcher (*instrument);
    instrument.reset();

    const auto match = matcher.match (bytes->data(), (int) bytes->size());
    ASSERT_TRUE (match.has_value());
    EXPECT_EQ (match->paramIndex, expectedIndex);
    EXPECT_EQ (match->value, 90);
    EXPECT_EQ (match->channel, 4);
    EXPECT_FALSE (matcher.match (nullptr, 0).has_value());
    EXPECT_FALSE (matcher.match (bytes->data(), 0).has_value());
}
