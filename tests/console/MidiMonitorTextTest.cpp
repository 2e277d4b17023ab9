/*
 * Checks how a monitor record is turned into text, and that the decoder behind the surface's
 * messages agrees with its encoders. Records are built by hand here, so no log is needed. One
 * table pairs raw bytes and a direction with the expected words, and nested loops send the
 * encoders' output back through decodeProgramMessage. The remaining tests cover instrument
 * messages, whose names come from a callback, and the finished line with its time, direction,
 * port, hex bytes and meaning.
 */
#include "console/MidiMonitorText.h"
#include "surface/TevTranslator.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace
{
// Fills in the fields the tests depend on and leaves the rest at their defaults, so the time is
// 0.0 until a test sets it.
MidiMonitorRecord makeRecord (MidiMonitorRecord::Direction direction, MidiMonitorRecord::Peer peer,
                              const std::vector<uint8_t>& bytes)
{
    MidiMonitorRecord record;
    record.direction = direction;
    record.peer = peer;
    record.length = static_cast<int> (bytes.size());
    // The full length is stored but at most the cap is copied, so a long vector gives a cut
    // record.
    record.kept = std::min (record.length, MidiMonitorRecord::maxKeptBytes);
    std::copy (bytes.begin(), bytes.begin() + record.kept, record.bytes.begin());
    return record;
}

// Wraps the command and its data in the surface's sysex header and the closing F7. Command 0x21
// with data 1 becomes F0 00 00 66 17 21 01 F7.
std::vector<uint8_t> surfaceSysex (uint8_t command, std::initializer_list<uint8_t> data)
{
    std::vector<uint8_t> bytes { 0xF0, 0x00, 0x00, 0x66, 0x17, command };
    bytes.insert (bytes.end(), data);
    bytes.push_back (0xF7);
    return bytes;
}

constexpr auto in = MidiMonitorRecord::incoming;
constexpr auto out = MidiMonitorRecord::outgoing;
} // namespace

// The direction decides how the same bytes are read. B0 08 02 is a turn of Kivo 40 when it comes
// in, where controller 8 counts from Kivo 32, and means nothing going out. B0 28 25 is a ring
// going out, where controller 0x28 is Kivo 40 itself, and means nothing coming in.
TEST (MidiMonitorText, SurfaceMessagesInTheSurfacesWords)
{
    const struct
    {
        const char* name;
        MidiMonitorRecord::Direction direction;
        std::vector<uint8_t> bytes;
        // An empty string means the message has no meaning in that direction. Columns, lines and
        // LCDs are counted from 1 in the text, and characters that cannot be shown plainly, as
        // well as the backslash, appear as hex escapes.
        const char* meaning;
    } cases[] = {
        { "turn up", in, { 0xB0, 0x08, 0x02 }, "Kivo 40 turned +2" },
        { "turn down", in, { 0xB0, 0x00, 0x41 }, "Kivo 32 turned -1" },
        { "last Kivo", in, { 0xB0, 0x1F, 0x4F }, "Kivo 63 turned -15" },
        { "Kivo push", in, { 0x90, 0x28, 0x7F }, "Kivo 40 pushed" },
        { "Kivo let go", in, { 0x90, 0x3F, 0x00 }, "Kivo 63 released" },
        { "switch by name", in, { 0x90, 0x11, 0x7F }, "switch \"Bank Up\" pressed" },
        { "switch let go", in, { 0x90, 0x12, 0x00 }, "switch \"Bank Down\" released" },
        { "first switch", in, { 0x90, 0x00, 0x01 }, "switch \"Split\" pressed" },
        { "unnamed switch", in, { 0x90, 0x05, 0x7F }, "switch 5 pressed" },
        { "serial", in, surfaceSysex (0x01, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }),
          "surface serial 01 02 03 04 05 06 07 08 09 0A 0B" },
        { "ring", out, { 0xB0, 0x28, 0x25 }, "ring of Kivo 40 at 5, Wrap" },
        { "ring with its switch", out, { 0xB0, 0x3F, 0x4F }, "ring of Kivo 63 at 15, Single Dot, switch on" },
        { "ring spread", out, { 0xB0, 0x20, 0x30 }, "ring of Kivo 32 at 0, Spread" },
        { "LED on", out, { 0x90, 0x03, 0x7F }, "Upper Lock LED on" },
        { "LED off", out, { 0x90, 0x00, 0x00 }, "Split 1/3 LED off" },
        { "LED alternate", out, { 0x90, 0x08, 0x01 }, "Function LED alternate" },
        { "LED without a lamp", out, { 0x90, 0x14, 0x7F }, "LED 20 on" },
        { "LCD upper line", out, surfaceSysex (0x30, { 0x00, 'C', 'u', 't' }),
          "LCD 1 line 1 column 1 \"Cut\"" },
        { "LCD lower line", out, surfaceSysex (0x33, { 56 + 54, 'x' }), "LCD 4 line 2 column 55 \"x\"" },
        { "LCD odd characters", out, surfaceSysex (0x31, { 0x02, 'a', 0x7F, '\\' }),
          "LCD 2 line 1 column 3 \"a\\x7F\\x5C\"" },
        { "LCD no text", out, surfaceSysex (0x32, { 0x40 }), "LCD 3 line 2 column 9 \"\"" },
        { "flag", out, surfaceSysex (0x21, { 0x01 }), "surface flag 1" },
        { "query", out, surfaceSysex (0x00, {}), "surface query" },
        { "closing", out, surfaceSysex (0x63, {}), "closing message" },

        // What neither side of the protocol means.
        { "note off", in, { 0x80, 0x10, 0x00 }, "" },
        { "switch above the ids", in, { 0x90, 0x40, 0x7F }, "" },
        { "ring controller coming in", in, { 0xB0, 0x28, 0x25 }, "" },
        { "turn going out", out, { 0xB0, 0x08, 0x02 }, "" },
        { "LED velocity of no state", out, { 0x90, 0x03, 0x05 }, "" },
        { "LED past the last", out, { 0x90, 0x15, 0x7F }, "" },
        { "short note", out, { 0x90, 0x03 }, "" },
        { "LCD past its last column", out, surfaceSysex (0x30, { 54, 'a', 'b' }), "" },
        { "LCD at the unwritten offset", out, surfaceSysex (0x30, { 55, 'a' }), "" },
        { "LCD past the fourth", out, surfaceSysex (0x34, { 0x00, 'a' }), "" },
        { "flag of no value", out, surfaceSysex (0x21, { 0x02 }), "" },
        { "query with data", out, surfaceSysex (0x00, { 0x01 }), "" },
        { "unterminated", out, { 0xF0, 0x00, 0x00, 0x66, 0x17, 0x63 }, "" },
        { "another maker's sysex", out, { 0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7 }, "" },
        { "a program change", in, { 0xC0, 0x05 }, "" },
    };

    for (const auto& c : cases)
    {
        const auto record = makeRecord (c.direction, MidiMonitorRecord::surfacePeer, c.bytes);
        // The case name is printed on failure, as the loop alone would not tell which row broke.
        EXPECT_EQ (midimonitor::describe (record), juce::String (c.meaning)) << c.name;
    }
}

TEST (MidiMonitorText, EverythingTheEncodersWriteDecodesToWhatTheyWereAskedFor)
{
    // One buffer and one result serve all the loops, so each encode and decode must overwrite what
    // the previous one left.
    uint8_t buffer[TevTranslator::maxMessageLength];
    int length = 0;
    SurfaceSend send;

    // LED 20 is the last one; the table above has 21 refused.
    for (int led = 0; led <= 20; ++led)
        for (int state = 0; state < 3; ++state)
        {
            ASSERT_TRUE (TevTranslator::encodeSwitchLed (buffer, length, led, state));
            ASSERT_TRUE (TevTranslator::decodeProgramMessage (send, buffer, length)) << led;
            EXPECT_EQ (send.kind, SurfaceSend::kindSwitchLed);
            EXPECT_EQ (send.number, led);
            // The decoder gives back the state number that was asked for, not the velocity byte on
            // the wire.
            EXPECT_EQ (send.value, state);
        }

    // Five modes share four codes, because the ring's value byte has two bits for them. Mode 4
    // goes out as code 2, so after decoding it cannot be told from mode 2.
    const int modeCodes[] = { 0, 1, 2, 3, 2 };
    for (int ring = 0; ring < 32; ++ring)
        for (int position = 0; position < 16; ++position)
            for (int mode = 0; mode < 5; ++mode)
                for (const bool flag : { false, true })
                {
                    ASSERT_TRUE (TevTranslator::encodeKivoRing (buffer, length, ring, position, flag, mode));
                    ASSERT_TRUE (TevTranslator::decodeProgramMessage (send, buffer, length));
                    EXPECT_EQ (send.kind, SurfaceSend::kindKivoRing);
                    // Rings are numbered 0 to 31 here, while the text names them as Kivo 32 to 63.
                    EXPECT_EQ (send.number, ring);
                    EXPECT_EQ (send.value, position);
                    EXPECT_EQ (send.mode, modeCodes[mode]);
                    EXPECT_EQ (send.switchFlag, flag);
                }

    // Longer than the 55 columns of a line, so the encoder has to clip it at every start column.
    const std::string longText (60, 'w');
    for (int lcd = 0; lcd < 4; ++lcd)
        for (int line = 0; line < 2; ++line)
            for (const int column : { 0, 1, 30, 54 })
            {
                ASSERT_TRUE (
                    TevTranslator::encodeLcdText (buffer, length, lcd, line, column, longText.c_str()));
                ASSERT_TRUE (TevTranslator::decodeProgramMessage (send, buffer, length))
                    << lcd << line << column;
                EXPECT_EQ (send.kind, SurfaceSend::kindLcdText);
                EXPECT_EQ (send.number, lcd);
                EXPECT_EQ (send.value, line);
                EXPECT_EQ (send.mode, column);
                // Column 0 leaves room for 55 characters, column 30 for 25 and column 54 for one.
                EXPECT_EQ (send.textLength, 55 - column);
                // The text is taken by its length, so the check does not depend on a terminator.
                EXPECT_EQ (std::string (reinterpret_cast<const char*> (send.text), (size_t) send.textLength),
                           longText.substr (0, (size_t) (55 - column)));
            }

    // These two encoders take nothing but the buffer and length, so one function pointer type fits
    // both.
    const struct
    {
        bool (*encode) (uint8_t*, int&);
        int32_t kind;
    } bare[] = { { TevTranslator::encodeSurfaceQuery, SurfaceSend::kindSurfaceQuery },
                 { TevTranslator::encodeClosingMessage, SurfaceSend::kindClosingMessage } };
    for (const auto& b : bare)
    {
        ASSERT_TRUE (b.encode (buffer, length));
        ASSERT_TRUE (TevTranslator::decodeProgramMessage (send, buffer, length));
        EXPECT_EQ (send.kind, b.kind);
    }
    // 0 and 1 are the flag's two values; the table above has 2 refused.
    for (int flag = 0; flag < 2; ++flag)
    {
        ASSERT_TRUE (TevTranslator::encodeSurfaceFlag (buffer, length, flag));
        ASSERT_TRUE (TevTranslator::decodeProgramMessage (send, buffer, length));
        EXPECT_EQ (send.kind, SurfaceSend::kindSurfaceFlag);
        EXPECT_EQ (send.number, flag);
    }

    // A rejected message leaves nothing of an earlier one behind.
    EXPECT_FALSE (TevTranslator::decodeProgramMessage (send, buffer, 0));
    EXPECT_EQ (send.kind, SurfaceSend::kindNone);
    // A null buffer is refused even when the length claims three bytes.
    EXPECT_FALSE (TevTranslator::decodeProgramMessage (send, nullptr, 3));
}

// The meaning comes from the record's ids and value, not from its bytes: the last byte is 0x40 but
// the text says -7.
TEST (MidiMonitorText, InstrumentMessagesByTheNamesTheSenderGave)
{
    auto record = makeRecord (out, MidiMonitorRecord::instrumentPeer, { 0xB1, 0x4A, 0x40 });
    record.instrument = 3;
    record.parameter = 12;
    record.value = -7;

    // Counts the calls, so that the test can tell an unanswered question from one never asked.
    int asked = 0;
    const midimonitor::ParameterNamer namer =
        [&asked] (int32_t instrument, int32_t parameter, juce::String& device, juce::String& function)
    {
        ++asked;
        // Returns false before touching the two names, so they are filled in only for the one
        // known pair.
        if (instrument != 3 || parameter != 12)
            return false;
        device = "Lead Synth";
        function = "Filter Cutoff";
        return true;
    };

    EXPECT_EQ (midimonitor::describe (record, namer), "Lead Synth Filter Cutoff = -7");
    // The same wording can be had straight from two names and a value, and 0 is written out like
    // any other value.
    EXPECT_EQ (midimonitor::describeInstrumentMessage ("A", "B", 0), "A B = 0");

    // Ids that name nothing, none at all, or no one to ask: no meaning.
    record.parameter = 13;
    EXPECT_TRUE (midimonitor::describe (record, namer).isEmpty());
    EXPECT_TRUE (midimonitor::describe (record).isEmpty());
    record.instrument = -1;
    // A negative instrument means the record has no ids, so the namer must not be called and the
    // count has to stay the same.
    const int askedBefore = asked;
    EXPECT_TRUE (midimonitor::describe (record, namer).isEmpty());
    EXPECT_EQ (asked, askedBefore);

    // Bytes that look like the surface's mean nothing from another peer.
    const auto other = makeRecord (in, MidiMonitorRecord::otherPeer, { 0xB0, 0x08, 0x02 });
    EXPECT_TRUE (midimonitor::describe (other, namer).isEmpty());
}

TEST (MidiMonitorText, LinesWithTimeDirectionPortHexAndMeaning)
{
    auto ring = makeRecord (out, MidiMonitorRecord::surfacePeer, { 0xB0, 0x28, 0x25 });
    ring.timeMs = 1234.56;
    // The time is rounded to one decimal, so 1234.56 becomes 1234.6. Two spaces set the meaning
    // off from the hex bytes.
    EXPECT_EQ (midimonitor::formatLine (ring, "Tev Surface", midimonitor::describe (ring)),
               "1234.6 out Tev Surface B0 28 25  ring of Kivo 40 at 5, Wrap");

    auto note = makeRecord (in, MidiMonitorRecord::otherPeer, { 0x8F, 0x0A, 0x00 });
    // With no meaning the line ends at the last byte, without the two spaces.
    EXPECT_EQ (midimonitor::formatLine (note, "Keys", {}), "0.0 in Keys 8F 0A 00");
    note.timeMs = 0.04;
    // An empty port name is shown as a dash, so the line keeps its columns.
    EXPECT_EQ (midimonitor::formatLine (note, {}, {}), "0.0 in - 8F 0A 00");
    note.timeMs = 99.95;
    // Rounding 99.95 carries into a new digit and gives 100.0.
    EXPECT_TRUE (midimonitor::formatLine (note, "Keys", {}).startsWith ("100.0 in "));
}

TEST (MidiMonitorText, ALongSysexShowsTheKeptPartAndItsFullLength)
{
    std::vector<uint8_t> bytes (130);
    // Each byte equals its index, so the hex text shows directly where the record was cut.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t> (i);
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    auto record = makeRecord (in, MidiMonitorRecord::surfacePeer, bytes);

    juce::StringArray kept;
    // The expected text is built from the source bytes, not from the record. The padding turns a
    // single digit such as 1 into 01.
    for (int i = 0; i < MidiMonitorRecord::maxKeptBytes; ++i)
        kept.add (juce::String::toHexString (bytes[(size_t) i]).paddedLeft ('0', 2).toUpperCase());
    const auto hex = midimonitor::formatHex (record);
    EXPECT_EQ (hex, kept.joinIntoString (" ") + " ... (130 bytes)");
    EXPECT_TRUE (hex.startsWith ("F0 01 02 "));
    // 3F is index 63, the last of the 64 kept bytes, and must stand right before the dots.
    EXPECT_TRUE (hex.contains (" 3F ... "));
    // The bytes after F0 are 01 02 and so on, which is not the surface's header, so there is
    // nothing to describe.
    EXPECT_TRUE (midimonitor::describe (record).isEmpty());

    // One that fits shows no length.
    record.length = record.kept;
    // With length equal to kept nothing counts as cut, so the suffix goes even though the bytes
    // are the same.
    EXPECT_FALSE (midimonitor::formatHex (record).contains ("bytes"));
}
