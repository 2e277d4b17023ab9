/*
 * Feeds masks and hexadecimal message templates to buildParameterMessage and compares the returned
 * bytes with the MIDI messages they should form. The helpers assemble a CInstrument, point a
 * CMessageRequest at one of its parameters and turn the result into text, so most tests are tables
 * of template, masks, inputs and expected string. Smaller tests cover the template parser and the
 * bit arithmetic behind a mask. The last two tests run the same path on definition files read from
 * the source tree. Mask bytes and bits count from 1, while indexes into the returned vector count
 * from 0.
 */
#include "instruments/ParameterMessage.h"
#include "support/InstrumentTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

namespace
{
// The common 7-bit value field and 4-bit channel nibble.
CMask data (int byte)
{
    // The numbers after the byte are the field's highest bit, its width and the highest source bit
    // that goes into it. With 7, 7, 7 the low seven bits of the value land in the low seven bits
    // of the byte, and the top bit keeps what the template has.
    return mask ("Data", byte, 7, 7, 7);
}
CMask channel (int byte)
{
    // The field covers only the low nibble, so the status nibble of the template survives: B0 with
    // channel 2 becomes B2.
    return mask ("Channel", byte, 4, 4, 4);
}
CMask checksum (int byte, int sourceByte, int cstype)
{
    // sourceByte is the first byte that is summed, counted from 1. With cstype 1 the sum is
    // replaced by its complement to 128, with 0 it is written as it is.
    return mask ("Checksum", byte, 7, 7, 7, sourceByte, cstype);
}
// Makes a mask that the builder has to skip, by emptying its destination bits while its source and
// position stay intact. The argument is taken by value, so the caller's mask is not altered.
CMask withoutDestMask (CMask m)
{
    m.destMask = 0;
    return m;
}

// Appends one parameter whose ID and function name are the same text. The entries of maskIndexes
// are positions in instrument.masks. IDs may repeat, which the test with two "Bank" parameters
// depends on.
void addParam (CInstrument& instrument, const juce::String& id, const juce::String& message,
               std::vector<int> maskIndexes)
{
    CParam param;
    param.ParamID = id;
    param.FunctionName = id;
    param.Message = message;
    param.maskIndexes = std::move (maskIndexes);
    instrument.addParam (param);
}

// One parameter "P" that uses every given mask, in order.
std::unique_ptr<CInstrument> instrumentWith (const std::vector<CMask>& masks, const juce::String& message)
{
    auto instrument = std::make_unique<CInstrument>();
    instrument->masks = masks;
    std::vector<int> indexes;
    // The order of the indexes matters where several checksum masks are used, because the last
    // usable one is the one that gets computed.
    for (size_t i = 0; i < masks.size(); ++i)
        indexes.push_back ((int) i);
    addParam (*instrument, "P", message, indexes);
    return instrument;
}

// Fills in only the instrument and the parameter; everything else keeps the defaults of
// CMessageRequest until a test sets it. The request holds the address of the instrument, so the
// instrument has to outlive it.
CMessageRequest requestFor (const CInstrument& instrument, int paramIndex = 0)
{
    CMessageRequest request;
    request.instrument = &instrument;
    request.param = instrument.getParam (paramIndex);
    return request;
}

// "B2 07 64", or "none" when nothing is sent.
std::string describe (const std::optional<std::vector<juce::uint8>>& bytes)
{
    // An empty optional means that no message goes out, which is a different result from a message
    // with zero bytes.
    if (! bytes)
        return "none";
    // Each byte is padded to two digits, so 7 reads "07" and the text can be compared directly
    // with the tables.
    juce::StringArray parts;
    for (const auto b : *bytes)
        parts.add (juce::String::toHexString ((int) b).paddedLeft ('0', 2).toUpperCase());
    return parts.joinIntoString (" ").toStdString();
}

// Shortcut for tests that vary just the channel and the value of the first parameter. Switch
// settings and the lookup for other parameters stay at their defaults.
std::string build (const CInstrument& instrument, int channelNumber, int value)
{
    auto request = requestFor (instrument);
    request.channel = channelNumber;
    request.value = value;
    return describe (buildParameterMessage (request));
}
} // namespace

// Digits are pooled across separators before they are paired, so spaces do not mark byte
// boundaries. An odd count gets a leading zero: "ABC" gives 0A BC, not AB 0C, and "0x7F" leaves
// the digits 0, 7, F and gives 00 7F.
TEST (HexTemplate, KeepsOnlyHexDigitsAndPadsAnOddCountInFront)
{
    const struct
    {
        const char* text;
        std::vector<juce::uint8> expected;
    } cases[] = {
        { "F0 41 10", { 0xF0, 0x41, 0x10 } },
        { "f04110", { 0xF0, 0x41, 0x10 } },
        { "ABC", { 0x0A, 0xBC } },
        { "b0,07;\n\t64", { 0xB0, 0x07, 0x64 } },
        // The x of a C-style prefix is dropped but its 0 is a digit.
        { "0x7F", { 0x00, 0x7F } },
        { "gz B0 _07- k", { 0xB0, 0x07 } },
        { "9", { 0x09 } },
        { "xyz, -!?", {} },
        { "", {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parseHexTemplate (juce::String::fromUTF8 (c.text)), c.expected) << c.text;

    // Digits outside ASCII are not hexadecimal digits.
    EXPECT_EQ (parseHexTemplate (juce::String::fromUTF8 ("\xef\xbc\x91\xef\xbc\x92 B0")),
               std::vector<juce::uint8> ({ 0xB0 }));
}

// A usable mask first clears its field and then writes the source bits into it, which is why an
// unknown source turns 7F into 00. A mask with Byte 0, SourceBit 0 or a byte past the end is
// skipped before the clearing, so 7F stays.
TEST (ParameterMessage, TogglesWriteEachMaskAndTheChecksum)
{
    const struct
    {
        const char* what;
        // Many templates hold 7F, 55 or similar in the field under test instead of 00. Otherwise a
        // field that was cleared could not be told from one that was left alone.
        const char* message;
        // Checksum rows sum from the source byte up to the byte before the closing F7, after the
        // other fields are written and the checksum fields cleared. For value 9 that is 40 + 00 +
        // 7F + 09 = 200; 200 mod 128 is 72, written as 48 when plain and as 128 - 72 = 56, or 38,
        // when complemented. A remainder of 0 must give 00, since 128 does not fit in seven bits.
        std::vector<CMask> masks;
        // Only the low four bits reach the nibble, so channel -1 comes out as F.
        int channel;
        // A value can be spread over two bytes by giving them different source bits. For 300,
        // source bit 14 selects 300 >> 7 = 2 and source bit 7 selects the remaining 44, which is
        // 2C.
        int value;
        // With two usable checksum masks, both fields are cleared before the sum, so 55 and 66
        // drop out and 01 + 02 + 03 = 6 gives the complement 7A. When the second mask is ignored,
        // its 66 stays in the message and is summed too: 6 + 66 gives 6C.
        const char* expected;
    } cases[] = {
        { "channel and value", "B0 07 00", { channel (1), data (3) }, 2, 100, "B2 07 64" },
        { "value split over two bytes",
          "F0 43 10 4C 00 00 00 00 F7",
          { mask ("Data", 7, 7, 7, 14), mask ("Data", 8, 7, 7, 7) },
          0,
          300,
          "F0 43 10 4C 00 00 02 2C F7" },
        { "complement checksum",
          "F0 41 10 42 12 40 00 7F 00 00 F7",
          { data (9), checksum (10, 6, 1) },
          0,
          9,
          "F0 41 10 42 12 40 00 7F 09 38 F7" },
        { "plain checksum",
          "F0 41 10 42 12 40 00 7F 00 00 F7",
          { data (9), checksum (10, 6, 0) },
          0,
          9,
          "F0 41 10 42 12 40 00 7F 09 48 F7" },
        { "complement of a multiple of 128 is 0",
          "F0 41 10 42 12 40 00 7F 00 7F F7",
          { data (9), checksum (10, 6, 1) },
          0,
          0x41,
          "F0 41 10 42 12 40 00 7F 41 00 F7" },
        { "only the last checksum mask is computed, both are cleared",
          "F0 01 02 03 55 66 F7",
          { checksum (5, 2, 0), checksum (6, 2, 1) },
          0,
          0,
          "F0 01 02 03 00 7A F7" },
        { "an ignored checksum mask replaces nothing",
          "F0 01 02 03 55 66 F7",
          { checksum (5, 2, 0), withoutDestMask (checksum (6, 2, 1)) },
          0,
          0,
          "F0 01 02 03 6C 66 F7" },
        { "the sum takes the checksum byte's bits outside its field",
          "F0 01 02 50 F7",
          { mask ("Checksum", 4, 4, 4, 4, 2) },
          0,
          0,
          "F0 01 02 53 F7" },
        { "checksum over an empty range writes nothing",
          "F0 01 02 7F F7",
          { mask ("Checksum", 4, 7, 7, 7, 200) },
          0,
          0,
          "F0 01 02 00 F7" },
        { "zero values leave their fields cleared", "B5 07 7F", { channel (1), data (3) }, 0, 0, "B0 07 00" },
        { "values wider than the field keep their low bits",
          "B0 07 00",
          { channel (1), data (3) },
          -1,
          200,
          "BF 07 48" },
        { "a field beyond the message is ignored", "B0 07 7F", { data (4) }, 0, 5, "B0 07 7F" },
        { "Byte 0 is ignored", "B0 07 7F", { mask ("Data", 0, 7, 7, 7) }, 0, 5, "B0 07 7F" },
        { "SourceBit 0 is ignored", "B0 07 7F", { mask ("Data", 3, 7, 7, 0) }, 0, 5, "B0 07 7F" },
        { "source names are case-sensitive", "B0 07 7F", { mask ("data", 3, 7, 7, 7) }, 0, 5, "B0 07 00" },
        { "an unknown source leaves the field cleared",
          "B0 07 7F",
          { mask ("Nope", 3, 7, 7, 7) },
          0,
          5,
          "B0 07 00" },

        // Fields that do not start at bit 0 are written at their own bits.
        { "field at bits 3-5, other bits kept", "FF 00", { mask ("Data", 1, 6, 3, 3) }, 0, 5, "EF 00" },
        { "field wider than its highest bit drops its low bits",
          "FF 00",
          { mask ("Data", 1, 2, 5, 5) },
          0,
          0x16,
          "FE 00" },
        { "source narrower than the field fills its high bits",
          "B0 00",
          { mask ("Data", 2, 7, 7, 4) },
          0,
          0x1B,
          "B0 58" },
        { "top half of a 16-bit source", "B0 00", { mask ("Data", 2, 8, 8, 16) }, 0, 0x7A00, "B0 7A" },
        { "checksum field at bits 4-6",
          "F0 01 02 00 F7",
          { mask ("Checksum", 4, 7, 3, 3, 2) },
          0,
          0,
          "F0 01 02 30 F7" },
    };

    // In the geometry rows the value is shifted until its highest source bit meets the field's
    // highest bit. Highest bit 6, width 3 and value 5 give 5 << 3 = 28 inside the bits 38, so FF
    // becomes EF. Highest bit 2 with width 5 shifts right by 3, so 16 leaves 2 and FF becomes FE.
    // Source bit 4 in a field of seven shifts left by 3, so the low nibble B of 1B becomes 58.
    for (const auto& c : cases)
    {
        const auto instrument = instrumentWith (c.masks, c.message);
        EXPECT_EQ (build (*instrument, c.channel, c.value), c.expected) << c.what;
    }
}

// The result is empty when the instrument or the parameter is null, or when the template parses to
// fewer than two bytes.
TEST (ParameterMessage, NothingIsSentWithoutAParameterOrAMessageOfTwoBytes)
{
    const auto instrument = instrumentWith ({ data (2) }, "C0 00");
    addParam (*instrument, "Empty", "", { 0 });
    addParam (*instrument, "OneByte", "90", { 0 });
    addParam (*instrument, "OneNibble", "x9", { 0 });
    addParam (*instrument, "NoDigits", "none", { 0 });

    auto request = requestFor (*instrument);
    request.value = 5;
    // The unchanged request has to produce a message first. Only then does an empty result further
    // down come from the one thing that was altered.
    ASSERT_EQ (describe (buildParameterMessage (request)), "C0 05");

    auto withoutInstrument = request;
    withoutInstrument.instrument = nullptr;
    EXPECT_FALSE (buildParameterMessage (withoutInstrument));

    auto withoutParam = request;
    withoutParam.param = nullptr;
    EXPECT_FALSE (buildParameterMessage (withoutParam));

    // Starts at 1 because parameter 0 is the one with the complete message.
    for (int index = 1; index < (int) instrument->params.size(); ++index)
    {
        auto other = request;
        other.param = instrument->getParam (index);
        EXPECT_FALSE (buildParameterMessage (other)) << instrument->getParamIDs()[index];
    }
}

// A bad index is passed over without ending the loop: the valid index 0 comes last in the list and
// still replaces 7F with 05.
TEST (ParameterMessage, MaskIndexesNamingNoMaskAreSkipped)
{
    auto instrument = instrumentWith ({ data (2) }, "C0 7F");
    instrument->params[0].maskIndexes = { -1, 1, 1000, 0 };
    EXPECT_EQ (build (*instrument, 0, 5), "C0 05");
}

// With style 2 the template holds two messages in a row: state 2 sends the first, other states the
// second. The cut is made at the second status byte, except inside a system-exclusive message,
// whose F7 belongs to the part it closes. If there is no second part, a release sends nothing.
// Style 1 sends the whole template whatever the state.
TEST (ParameterMessage, SwitchStyleAndStateChooseThePressOrReleasePart)
{
    const struct
    {
        const char* message;
        // Byte numbers refer to the uncut template, so masks are applied before one part is
        // picked. In "90 3C 00 80 3C 00" channel (4) reaches the 80 that starts the release part
        // and makes it 89.
        std::vector<CMask> masks;
        int style;
        int state;
        // Matters only for a release with style 2, which it turns into no message at all. A press
        // and a style 1 message go out regardless.
        bool suppressRelease;
        const char* expected;
    } cases[] = {
        { "90 3C 7F 90 3C 00", {}, 2, 2, false, "90 3C 7F" },
        { "90 3C 7F 90 3C 00", {}, 2, 2, true, "90 3C 7F" }, // turned while held
        { "90 3C 7F 90 3C 00", {}, 2, 0, false, "90 3C 00" },
        { "90 3C 7F 90 3C 00", {}, 2, 1, false, "90 3C 00" },
        { "90 3C 7F 90 3C 00", {}, 2, 0, true, "none" }, // turned while not held
        { "90 3C 7F 90 3C 00", {}, 1, 0, true, "90 3C 7F 90 3C 00" },
        { "B0 40 7F", {}, 2, 2, false, "B0 40 7F" },
        { "B0 40 7F", {}, 2, 0, false, "none" },
        { "F0 7D 01 F7 F0 7D 02 F7", {}, 2, 2, false, "F0 7D 01 F7" },
        { "F0 7D 01 F7 F0 7D 02 F7", {}, 2, 0, false, "F0 7D 02 F7" },
        { "F0 7D 01 02 F7", {}, 2, 0, false, "none" },
        // Outside a system-exclusive message an F7 is a status byte like any other.
        { "B0 01 F7 00", {}, 2, 2, false, "B0 01" },
        { "B0 01 F7 00", {}, 2, 0, false, "F7 00" },
        // Masks apply to both parts.
        { "90 3C 00 80 3C 00", { channel (1), data (3), channel (4) }, 2, 2, false, "99 3C 64" },
        { "90 3C 00 80 3C 00", { channel (1), data (3), channel (4) }, 2, 0, false, "89 3C 00" },
        // Momentary messages carry no checksum.
        { "F0 01 02 00 F7", { checksum (4, 2, 0) }, 2, 2, false, "F0 01 02 00 F7" },
        { "F0 01 02 00 F7", { checksum (4, 2, 0) }, 1, 2, false, "F0 01 02 03 F7" },
    };

    for (const auto& c : cases)
    {
        const auto instrument = instrumentWith (c.masks, c.message);
        auto request = requestFor (*instrument);
        // Rows without masks ignore the channel and value, so one fixed pair serves the whole
        // table: 9 shows up as the low nibble, 100 as 64.
        request.channel = 9;
        request.value = 100;
        request.switchStyle = c.style;
        request.switchState = c.state;
        request.suppressRelease = c.suppressRelease;
        EXPECT_EQ (describe (buildParameterMessage (request)), c.expected)
            << c.message << " style " << c.style << " state " << c.state << " suppress " << c.suppressRelease;
    }
}

// The source byte picks one of the last three characters of the decimal text, 1 being the third
// from the end and 3 the last. Shorter text is filled with zeros in front, so 64 reads "064" and
// -5 reads "0-5"; longer text loses its front, so 1234 reads "234". Places above 3 have no
// character and leave the field cleared.
TEST (ParameterMessage, AsciiDigitsCountFromTheEndOfTheDecimalText)
{
    const struct
    {
        // INT_MIN is included because its sign cannot be flipped within an int; its text still has
        // to end in 8.
        int value;
        int sourceByte;
        int expected; // character code, 0 when the field stays cleared
    } cases[] = {
        { 7, 2, '0' },    { 123, 2, '2' },     { 64, 1, '0' },   { 64, 2, '6' },
        { 64, 3, '4' },   { 0, 1, '0' },       { 0, 3, '0' },    { -5, 1, '0' },
        { -5, 2, '-' },   { -5, 3, '5' },      { -123, 1, '1' }, { 1234, 1, '2' },
        { 1234, 3, '4' }, { INT_MIN, 3, '8' }, { 5, 4, 0 },      { 5, 255, 0 },
    };

    for (const auto& c : cases)
    {
        // The template byte starts as 7F, so an expected 0 proves that the field was cleared.
        const auto instrument = instrumentWith ({ mask ("AsciiData", 2, 7, 7, 7, c.sourceByte) }, "B0 7F");
        auto request = requestFor (*instrument);
        request.value = c.value;
        const auto bytes = buildParameterMessage (request);
        ASSERT_TRUE (bytes);
        // The size is asserted before the second byte is read, since an index past the end would
        // be undefined behaviour.
        ASSERT_EQ (bytes->size(), 2u);
        EXPECT_EQ ((int) (*bytes)[1], c.expected) << c.value << " place " << c.sourceByte;
    }
}

// A mask source that is not a built-in name is matched against parameter IDs, with case respected,
// and the value comes from the otherParamValue callback. No match, no callback or an empty answer
// all write 0 over the 7F of the template.
TEST (ParameterMessage, AnotherParameterSourceTakesTheValueOfItsNearestControl)
{
    // "Bank" twice: the first one is the one asked for.
    CInstrument instrument;
    // These masks differ only in the source name: one that exists, one that does not, and one that
    // differs from an existing ID in case.
    instrument.masks = { mask ("Bank", 2, 7, 7, 7), mask ("Missing", 2, 7, 7, 7), mask ("bank", 2, 7, 7, 7) };
    addParam (instrument, "Bank", "C0 00", {});
    addParam (instrument, "Program", "C0 7F", { 0 });
    addParam (instrument, "Bank", "C0 00", {});
    addParam (instrument, "Unknown", "C0 7F", { 1 });
    addParam (instrument, "WrongCase", "C0 7F", { 2 });

    const struct
    {
        const char* param;
        bool hasLookup;
        std::optional<int> placedValue;
        const char* expected;
        // Indexes the callback must receive, in order. An empty list means it must not be called,
        // as for a name that matches no parameter. { 0 } means one call for the first "Bank", not
        // for the second at index 2.
        std::vector<int> asked;
    } cases[] = {
        { "Program", true, 5, "C0 05", { 0 } },          { "Program", true, 300, "C0 2C", { 0 } },
        { "Program", true, 0, "C0 00", { 0 } },          { "Program", true, std::nullopt, "C0 00", { 0 } },
        { "Program", false, std::nullopt, "C0 00", {} }, { "Unknown", true, 5, "C0 00", {} },
        { "WrongCase", true, 5, "C0 00", {} },
    };

    for (const auto& c : cases)
    {
        std::vector<int> asked;
        auto request = requestFor (instrument, instrument.findParam (c.param));
        // Without a lookup the callback stays unset, and the builder has to cope with that. When
        // it is set, the lambda refers to locals of this iteration, so the request must not be
        // used after it.
        if (c.hasLookup)
            request.otherParamValue = [&asked, &c] (int index)
            {
                asked.push_back (index);
                return c.placedValue;
            };
        EXPECT_EQ (describe (buildParameterMessage (request)), c.expected) << c.param;
        EXPECT_EQ (asked, c.asked) << c.param;
    }
}

// Definitions can hold any mask: whatever the geometry and value, a mask changes nothing but the
// bits of its own field.
// Fuzzing found that deriving the masks of a field beyond bit 31 shifted by more than the width
// of the type. Any geometry now gives the bits that fit in 16.
TEST (MaskBits, AnyGeometryGivesTheBitsThatFit)
{
    struct Case
    {
        int highestBit, size;
        juce::uint16 bits;
    };
    const Case cases[] = {
        { 8, 8, 0x00FF },  { 7, 7, 0x007F },  { 4, 4, 0x000F },   { 16, 16, 0xFFFF },   { 3, 5, 0x0007 },
        { 17, 4, 0xE000 }, { 32, 8, 0x0000 }, { 40, 30, 0xFC00 }, { 255, 255, 0xFFFF }, { 0, 5, 0x0000 },
        { 3, 0, 0x0000 },  { -1, 4, 0x0000 }, { 5, -3, 0x0000 },
    };
    for (const auto& test : cases)
        EXPECT_EQ (CMask::fieldBits (test.highestBit, test.size), test.bits)
            << test.highestBit << ", " << test.size;

    // Bits 200 down to below 1 cover the full 16-bit result. The destination mask is only one byte
    // wide and keeps FF of it.
    const auto wide = mask ("Data", 1, 200, 255, 200);
    EXPECT_EQ (wide.destMask, 0xFF);
    EXPECT_EQ (wide.sourceMask, 0xFFFF);
}

// Tries combinations of geometry, masks, source, byte and value, 393,216 messages in total. It
// does not predict the written value, only that the length stays the same and that no bit outside
// destMask changes.
TEST (ParameterMessage, AnyMaskChangesOnlyItsOwnField)
{
    const juce::String message ("F0 55 AA 55 AA F7");
    const auto original = parseHexTemplate (message);
    const int widths[] = { 0, 1, 4, 7, 8, 16, 64, 255 };
    const juce::uint8 destMasks[] = { 0x00, 0x38, 0x80, 0xFF };
    const juce::uint16 sourceMasks[] = { 0x007F, 0x3F80, 0xFFFF };
    const char* const sources[] = { "Channel", "Data", "AsciiData", "Checksum" };
    const int values[] = { 1, -1, INT_MIN, INT_MAX };
    // Byte 3 lies inside the message, 6 is its last byte, and 0 and 255 lie outside it, where no
    // change at all is allowed.
    const int bytes[] = { 0, 3, 6, 255 };
    const auto instrument = instrumentWith ({ CMask() }, message);
    // The loops rewrite this one mask in place, so the instrument does not have to be rebuilt for
    // each combination.
    auto& m = instrument->masks[0];
    int failures = 0;

    for (const int bit : widths)
        for (const int size : widths)
            for (const int sourceBit : widths)
                for (const auto destMask : destMasks)
                    for (const auto sourceMask : sourceMasks)
                        for (const char* source : sources)
                            for (const int byte : bytes)
                            {
                                m.Source = source;
                                m.Byte = (juce::uint8) byte;
                                m.Bit = (juce::uint8) bit;
                                m.Size = (juce::uint8) size;
                                m.SourceBit = (juce::uint8) sourceBit;
                                // The source byte shares the values of the source bit, which
                                // covers checksum starts and character places out of range without
                                // another loop level.
                                m.SourceByte = (juce::uint8) sourceBit;
                                // Both masks are set directly instead of being derived from Bit,
                                // Size and SourceBit. This also reaches combinations in which they
                                // disagree with the geometry.
                                m.destMask = destMask;
                                m.sourceMask = sourceMask;
                                for (const int value : values)
                                {
                                    auto request = requestFor (*instrument);
                                    request.channel = value;
                                    request.value = value;
                                    const auto result = buildParameterMessage (request);
                                    bool ok = result && result->size() == original.size();
                                    for (size_t i = 0; ok && i < original.size(); ++i)
                                    {
                                        // For byte 0 the comparison is with -1, which no index
                                        // equals, so each byte must then match the original
                                        // exactly.
                                        const int field = (int) i == byte - 1 ? destMask : 0;
                                        // The exclusive or leaves the changed bits, and removing
                                        // the field's own bits must leave nothing.
                                        ok = (((*result)[i] ^ original[i]) & ~field) == 0;
                                    }
                                    // Each failure is counted, but only the first five are
                                    // reported, so a broken shift does not flood the log. The
                                    // total is tested after the loops.
                                    if (! ok && ++failures <= 5)
                                        ADD_FAILURE() << source << " Byte " << byte << " Bit " << bit
                                                      << " Size " << size << " SourceBit " << sourceBit
                                                      << " destMask " << (int) destMask << " value " << value
                                                      << ": " << describe (result);
                                }
                            }
    EXPECT_EQ (failures, 0);
}

namespace
{
// TEV_SOURCE_DIR has to be defined by the build, and the instruments folder must be present there
// when the tests run.
juce::File shippedDefinition (const char* fileName)
{
    return juce::File (TEV_SOURCE_DIR).getChildFile ("instruments").getChildFile (fileName);
}

// Returns null both when loading fails and when it succeeds but raised an alert, so a definition
// that loads with a complaint does not pass. Callers have to test for null before use.
std::unique_ptr<CInstrument> loadShipped (const char* fileName)
{
    CScriptedServices services;
    auto instrument = std::make_unique<CInstrument>();
    if (! instrument->loadDefinition (shippedDefinition (fileName)) || ! services.alertCodes().empty())
        return nullptr;
    return instrument;
}
} // namespace

// Ties the definition files to exact bytes, so editing a message or mask in one of them means
// updating its rows here. For Cutoff, 1000 splits into 7 * 128 + 104 and appears as 07 68; for
// Tempo, 95 appears as the characters 30 39 35.
TEST (ParameterMessage, ShippedDefinitionsBuildTheMessagesTheyDescribe)
{
    const struct
    {
        const char* file;
        const char* param;
        int channel;
        // Not every message carries the value: a Sustain press sends 7F for value 1, and a Kick
        // release sends 40 although the value is 80.
        int value;
        int style;
        int state;
        bool suppressRelease;
        // Program and Bank share one message that carries both values, so each needs the other's
        // current one. With Bank at 3 and Program at 12 it ends in 03 0C F7; with Bank not placed
        // its byte is 00.
        const char* otherParam; // placed with otherValue; others are not placed
        int otherValue;
        const char* expected;
    } cases[] = {
        { "gm-channel.tevi", "Volume", 2, 100, 1, 2, false, "", 0, "B2 07 64" },
        { "gm-channel.tevi", "Pan", 15, 0, 1, 2, false, "", 0, "BF 0A 00" },
        { "gm-channel.tevi", "Sustain", 3, 1, 2, 2, false, "", 0, "B3 40 7F" },
        { "gm-channel.tevi", "Sustain", 3, 1, 2, 0, false, "", 0, "B3 40 00" },
        { "wide-synth.tevi", "Cutoff", 5, 1000, 1, 2, false, "", 0, "F0 7D 05 3B 01 01 00 07 68 F7" },
        { "wide-synth.tevi", "Attack", 0, 10000, 1, 2, false, "", 0, "F0 7D 00 3B 01 03 00 4E 10 F7" },
        { "wide-synth.tevi", "Tempo", 0, 95, 1, 2, false, "", 0, "F0 7D 00 3B 02 00 30 39 35 F7" },
        { "wide-synth.tevi", "Tempo", 0, 240, 1, 2, false, "", 0, "F0 7D 00 3B 02 00 32 34 30 F7" },
        { "wide-synth.tevi", "Program", 1, 12, 1, 2, false, "Bank", 3, "F0 7D 01 3B 03 03 0C F7" },
        { "wide-synth.tevi", "Program", 1, 12, 1, 2, false, "", 0, "F0 7D 01 3B 03 00 0C F7" },
        { "wide-synth.tevi", "Bank", 1, 2, 1, 2, false, "Program", 12, "F0 7D 01 3B 03 02 0C F7" },
        { "drum-pads.tevi", "Kick", 0, 80, 2, 2, false, "", 0, "99 24 50" },
        { "drum-pads.tevi", "Kick", 0, 80, 2, 0, false, "", 0, "89 24 40" },
        { "drum-pads.tevi", "Kick", 0, 80, 2, 0, true, "", 0, "none" },
        { "drum-pads.tevi", "OpenHat", 0, 80, 2, 0, false, "", 0, "99 2E 00" },
        { "drum-pads.tevi", "Kit", 0, 24, 1, 2, false, "", 0, "C9 18" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.file) + " " + c.param);
        const auto instrument = loadShipped (c.file);
        // The fatal assertions leave the whole test at the first definition that cannot be loaded
        // or lacks the parameter, so later rows are not run.
        ASSERT_NE (instrument, nullptr);
        const int paramIndex = instrument->findParam (c.param);
        ASSERT_GE (paramIndex, 0);
        const int otherIndex = instrument->findParam (c.otherParam);

        auto request = requestFor (*instrument, paramIndex);
        request.channel = c.channel;
        request.value = c.value;
        request.switchStyle = c.style;
        request.switchState = c.state;
        request.suppressRelease = c.suppressRelease;
        // Answers only for the index of otherParam and reports each other parameter as not placed.
        request.otherParamValue = [&] (int index)
        { return index == otherIndex ? std::optional<int> (c.otherValue) : std::nullopt; };
        EXPECT_EQ (describe (buildParameterMessage (request)), c.expected);
    }
}

// Each data set carries the channel in its device number and the value in byte 9, and its checksum
// makes address, value and checksum add up to a multiple of 128.
TEST (ParameterMessage, ShippedSysexSynthSumsAddressAndValueToAMultipleOf128)
{
    const auto instrument = loadShipped ("sysex-synth.tevi");
    ASSERT_NE (instrument, nullptr);
    // Without this, a definition that loads with no parameters would skip the loop and pass.
    ASSERT_FALSE (instrument->params.empty());

    // Both ends of the range are sent, and each has to fit the field in byte 9 because the byte is
    // compared with the full value.
    for (const auto& param : instrument->params)
        for (const int value : { param.ValueRangeMin, param.ValueRangeMax })
        {
            SCOPED_TRACE (param.ParamID.toStdString() + " " + std::to_string (value));
            auto request = requestFor (*instrument, instrument->findParam (param.ParamID));
            request.channel = 4;
            request.value = value;
            const auto bytes = buildParameterMessage (request);
            const auto original = parseHexTemplate (param.Message);
            ASSERT_TRUE (bytes);
            ASSERT_EQ (bytes->size(), 11u);

            // Channel 4 replaces the low nibble of the device number, and the upper nibble stays
            // 1.
            EXPECT_EQ ((int) (*bytes)[2], 0x14);
            EXPECT_EQ ((int) (*bytes)[8], value);
            int sum = 0;
            // Indexes 5 to 9 are bytes 6 to 10, the summed bytes together with the checksum
            // itself. Adding the complement brings the total to a multiple of 128.
            for (size_t i = 5; i <= 9; ++i)
                sum += (*bytes)[i];
            EXPECT_EQ (sum % 128, 0);
            // Needed next to the sum, because a stray top bit adds exactly 128 and would not alter
            // the remainder.
            EXPECT_LT ((int) (*bytes)[9], 0x80);
            // Lists each index except 2, 8 and 9, which hold the channel, value and checksum.
            // Together with the checks above, all eleven bytes are covered.
            for (const size_t unchanged : std::initializer_list<size_t> { 0, 1, 3, 4, 5, 6, 7, 10 })
                EXPECT_EQ ((int) (*bytes)[unchanged], (int) original[unchanged]) << "byte " << unchanged + 1;
        }
}
