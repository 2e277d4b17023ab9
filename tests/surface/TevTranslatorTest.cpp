/*
 * Checks TevTranslator in both directions from two tables: message bytes in and event out, then
 * parameters in and message bytes out. Each row becomes one test of a parameterised suite, and
 * decodeCases also feeds the prefix and mutation tests. The table and mutation tests decode from
 * memory that ends at an inaccessible page where the platform has one, into an event full of
 * leftovers, so overreads and unwritten fields show. Encoders write into a buffer prefilled with a
 * marker byte, which shows stray writes. The constants stand before the tables because the tables
 * are built from them at start-up, in order of definition.
 */
#include "surface/TevTranslator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#include <unistd.h>
// Left undefined elsewhere, where the #if tests below read it as 0 and GuardedBytes keeps a plain
// copy instead.
#define TEV_HAS_GUARD_PAGE 1
#endif

namespace
{
using Bytes = std::vector<uint8_t>;

// Concatenates byte runs so that the long replies stay readable in the tables.
Bytes join (std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& part : parts)
        all.insert (all.end(), part.begin(), part.end());
    return all;
}

// The surface's messages are this header, a command byte, the data and a closing 0xF7. With the
// data runs below, a query reply is 5 + 1 + 11 + 1 = 18 bytes, a reply 1B is 14 and a reply 14 is
// 12. The reject rows for each reply are one byte shorter and one byte longer than that.
const Bytes surfaceHeader { 0xF0, 0x00, 0x00, 0x66, 0x17 };
const Bytes identityHeader { 0xF0, 0x7E, 0x00, 0x06, 0x02, 0x00, 0x00, 0x66 };
const Bytes queryData { 0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x07, 0x18, 0x29, 0x3A };
const Bytes reply1BData { 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07 };
const Bytes reply14Data { 0x7F, 0x00, 0x55, 0x2A, 0x11 };
// The third and fourth bytes, 0x17 0x00, are the ones the decoder compares; the rows with 0x18
// 0x00 and 0x17 0x01 in that place must be rejected. With the eight header bytes and the closing
// byte the reply is 17 bytes long.
const Bytes identityData { 0x01, 0x02, 0x17, 0x00, 0x04, 0x03, 0x02, 0x01 };

constexpr int32_t untouchedValue = 12345;
// Must not be zero, or a decoder that forgets to clear the unused end of the payload would go
// unnoticed.
constexpr uint8_t stalePayloadByte = 0xAA;

// One message and the event it must give. The payload lists just the bytes the message carries;
// the test pads it with zeros to the full payload size before comparing.
struct DecodeCase
{
    std::string name;
    Bytes bytes;
    uint8_t runningStatus;
    int32_t kind; // kindNone: the message must be rejected
    int32_t number;
    int32_t value; // untouchedValue: decoding must leave the field as it was
    Bytes payload;
};

DecodeCase decoded (std::string name, Bytes bytes, int32_t kind, int32_t number, int32_t value,
                    Bytes payload = {}, uint8_t runningStatus = 0)
{
    return { std::move (name), std::move (bytes), runningStatus, kind, number, value, std::move (payload) };
}

// The zeros for number and value are placeholders: after a rejection the test looks at the verdict
// and the kind and nothing else.
DecodeCase rejected (std::string name, Bytes bytes, uint8_t runningStatus = 0)
{
    return { std::move (name), std::move (bytes), runningStatus, SurfaceEvent::kindNone, 0, 0, {} };
}

constexpr int32_t kSwitch = SurfaceEvent::kindSwitch;
constexpr int32_t kTurn = SurfaceEvent::kindKivoTurn;

// In a turn's last byte, bit 6 is the direction and the low four bits are the count: 0x41 gives
// -1, 0x7F gives -15, and 0x3F gives 15 because bits 4 and 5 are ignored. 0x40 is a turn of 0 and
// is still reported. Row names become test names, so they must be unique and made of letters,
// digits and underscores.
const std::vector<DecodeCase> decodeCases {
    // Switches
    decoded ("SwitchTopNoteReleased", { 0x90, 0x3F, 0x00 }, kSwitch, 63, 0),
    decoded ("SwitchFirstNotePressed", { 0x90, 0x00, 0x7F }, kSwitch, 0, 127),
    decoded ("SwitchAnyVelocityIsPressed", { 0x90, 0x21, 0x01 }, kSwitch, 33, 127),
    rejected ("SwitchNoteAboveRange", { 0x90, 0x40, 0x7F }),
    rejected ("NoteOff", { 0x80, 0x10, 0x00 }),
    rejected ("NoteOnChannel1", { 0x91, 0x10, 0x7F }),
    rejected ("SwitchTooShort", { 0x90, 0x10 }),
    rejected ("SwitchTooLong", { 0x90, 0x10, 0x7F, 0x00 }),

    // Kivo turns
    decoded ("TurnMinusOne", { 0xB0, 0x05, 0x41 }, kTurn, 5, -1),
    decoded ("TurnPlusOne", { 0xB0, 0x05, 0x01 }, kTurn, 5, 1),
    decoded ("TurnZeroStepReported", { 0xB0, 0x05, 0x40 }, kTurn, 5, 0),
    decoded ("TurnMinusFifteen", { 0xB0, 0x05, 0x7F }, kTurn, 5, -15),
    decoded ("TurnBits4And5Ignored", { 0xB0, 0x1F, 0x3F }, kTurn, 31, 15),
    rejected ("TurnControllerAboveRange", { 0xB0, 0x20, 0x01 }),
    rejected ("ControllerChannel1", { 0xB1, 0x05, 0x01 }),
    rejected ("TurnTooShort", { 0xB0, 0x05 }),
    rejected ("TurnTooLong", { 0xB0, 0x05, 0x01, 0x01 }),

    // Running status
    decoded ("RunningStatusSwitch", { 0x10, 0x7F }, kSwitch, 16, 127, {}, 0x90),
    decoded ("RunningStatusTurn", { 0x05, 0x41 }, kTurn, 5, -1, {}, 0xB0),
    decoded ("RunningStatusSysex", join ({ { 0x00, 0x00, 0x66, 0x17, 0x14 }, reply14Data, { 0xF7 } }),
             SurfaceEvent::kindReply14, 5, untouchedValue, reply14Data, 0xF0),
    decoded ("OwnStatusOverridesRunningStatus", { 0x90, 0x10, 0x7F }, kSwitch, 16, 127, {}, 0xB0),
    rejected ("NoStatusAtAll", { 0x10, 0x7F }),
    rejected ("RunningStatusWithoutBit7", { 0x10, 0x7F }, 0x10),
    rejected ("RunningStatusOtherChannel", { 0x10, 0x7F }, 0x91),
    rejected ("OtherStatus", { 0xC0, 0x05 }),
    rejected ("StatusOnly", { 0x90 }),

    // Query reply
    decoded ("QueryReply", join ({ surfaceHeader, { 0x01 }, queryData, { 0xF7 } }),
             SurfaceEvent::kindQueryReply, 11, untouchedValue, queryData),
    decoded ("QueryReplyLastByteNotExamined", join ({ surfaceHeader, { 0x01 }, queryData, { 0x00 } }),
             SurfaceEvent::kindQueryReply, 11, untouchedValue, queryData),
    rejected ("QueryReply17Bytes", join ({ surfaceHeader, { 0x01 }, Bytes (10, 0x11), { 0xF7 } })),
    rejected ("QueryReply19Bytes", join ({ surfaceHeader, { 0x01 }, queryData, { 0x11, 0xF7 } })),

    // Reply 1B
    decoded ("Reply1B", join ({ surfaceHeader, { 0x1B }, reply1BData, { 0xF7 } }), SurfaceEvent::kindReply1B,
             7, untouchedValue, reply1BData),
    rejected ("Reply1B13Bytes", join ({ surfaceHeader, { 0x1B }, Bytes (6, 0x11), { 0xF7 } })),
    rejected ("Reply1B15Bytes", join ({ surfaceHeader, { 0x1B }, Bytes (8, 0x11), { 0xF7 } })),

    // Reply 14
    decoded ("Reply14", join ({ surfaceHeader, { 0x14 }, reply14Data, { 0xF7 } }), SurfaceEvent::kindReply14,
             5, untouchedValue, reply14Data),
    rejected ("Reply14With11Bytes", join ({ surfaceHeader, { 0x14 }, Bytes (4, 0x11), { 0xF7 } })),
    rejected ("Reply14With13Bytes", join ({ surfaceHeader, { 0x14 }, Bytes (6, 0x11), { 0xF7 } })),

    // Other surface system-exclusive messages
    rejected ("UnknownCommand", join ({ surfaceHeader, { 0x02 }, queryData, { 0xF7 } })),
    rejected ("OtherModelByte", join ({ { 0xF0, 0x00, 0x00, 0x66, 0x18, 0x01 }, queryData, { 0xF7 } })),
    rejected ("OtherManufacturer", join ({ { 0xF0, 0x00, 0x00, 0x67, 0x17, 0x01 }, queryData, { 0xF7 } })),
    rejected ("HeaderOnly", surfaceHeader),
    rejected ("HeaderAndCommandOnly", join ({ surfaceHeader, { 0x14 } })),

    // Identity reply
    decoded ("IdentityReply", join ({ identityHeader, identityData, { 0xF7 } }),
             SurfaceEvent::kindIdentityReply, 8, untouchedValue, identityData),
    decoded ("IdentityReplyLastByteNotExamined", join ({ identityHeader, identityData, { 0x42 } }),
             SurfaceEvent::kindIdentityReply, 8, untouchedValue, identityData),
    rejected ("IdentityReplyModel1800",
              join ({ identityHeader, { 0x01, 0x02, 0x18, 0x00, 0x04, 0x03, 0x02, 0x01, 0xF7 } })),
    rejected ("IdentityReplyModel1701",
              join ({ identityHeader, { 0x01, 0x02, 0x17, 0x01, 0x04, 0x03, 0x02, 0x01, 0xF7 } })),
    rejected ("IdentityReplyOtherManufacturer",
              join ({ { 0xF0, 0x7E, 0x00, 0x06, 0x02, 0x00, 0x00, 0x67 }, identityData, { 0xF7 } })),
    rejected ("IdentityReplyOtherDevice",
              join ({ { 0xF0, 0x7E, 0x01, 0x06, 0x02, 0x00, 0x00, 0x66 }, identityData, { 0xF7 } })),
    rejected ("IdentityReply16Bytes", join ({ identityHeader, Bytes (7, 0x17), { 0xF7 } })),
    rejected ("IdentityReply18Bytes", join ({ identityHeader, identityData, { 0x00, 0xF7 } })),
};

// A buffer whose end touches an inaccessible page, so that reading one byte past the message
// crashes the test instead of passing unnoticed.
class GuardedBytes
{
public:
    // Maps two pages, closes the second and puts the bytes at the very end of the first. With
    // pages of 4096 bytes, a 3-byte message starts at offset 4093 and offset 4096 is the first
    // that faults. The length must not exceed one page, or start would lie before the mapping.
    explicit GuardedBytes (const uint8_t* bytes, size_t length)
    {
#if TEV_HAS_GUARD_PAGE
        pageSize = static_cast<size_t> (sysconf (_SC_PAGESIZE));
        void* pages =
            mmap (nullptr, 2 * pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages != MAP_FAILED)
        {
            base = static_cast<uint8_t*> (pages);
            // Without the closed page the mapping has no use, so it is given back and base returns
            // to null. That sends the constructor on to the plain copy and keeps the destructor
            // from unmapping twice.
            if (mprotect (base + pageSize, pageSize, PROT_NONE) != 0)
            {
                munmap (base, 2 * pageSize);
                base = nullptr;
            }
        }
        if (base != nullptr)
        {
            // For length 0 this is the first byte of the closed page, so reading even one byte of
            // an empty message faults.
            start = base + pageSize - length;
            if (length > 0)
                std::memcpy (start, bytes, length);
            return;
        }
#endif
        // Reached when there is no guard page on this platform or the mapping failed. The tests
        // then still compare results, but an overread no longer faults by design.
        fallback.assign (bytes, bytes + length);
        start = fallback.data();
    }
    ~GuardedBytes()
    {
#if TEV_HAS_GUARD_PAGE
        if (base != nullptr)
            munmap (base, 2 * pageSize);
#endif
    }
    // A copy would hold the same base, and both destructors would unmap it.
    GuardedBytes (const GuardedBytes&) = delete;
    GuardedBytes& operator= (const GuardedBytes&) = delete;

    const uint8_t* data() const
    {
        return start;
    }

private:
    uint8_t* base = nullptr;
    size_t pageSize = 0;
    uint8_t* start = nullptr;
    Bytes fallback;
};

// An event as an earlier message might have left it. Each field holds something a correct result
// differs from or must keep on purpose, so a decoder that skips a field is caught.
SurfaceEvent staleEvent()
{
    SurfaceEvent event;
    event.kind = SurfaceEvent::kindReply1B;
    event.number = -7;
    event.value = untouchedValue;
    std::memset (event.payload, stalePayloadByte, sizeof (event.payload));
    return event;
}

class SurfaceDecodeTest : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P (SurfaceDecodeTest, DecodesOrRejects)
{
    const auto& c = GetParam();
    GuardedBytes message (c.bytes.data(), c.bytes.size());
    SurfaceEvent event = staleEvent();

    const bool accepted = TevTranslator::decodeSurfaceMessage (
        event, message.data(), static_cast<int> (c.bytes.size()), c.runningStatus);

    EXPECT_EQ (accepted, c.kind != SurfaceEvent::kindNone);
    EXPECT_EQ (event.kind, c.kind);
    // Number, value and payload are not compared after a rejection; the kind alone tells the
    // caller that there is no event.
    if (c.kind == SurfaceEvent::kindNone)
        return;

    EXPECT_EQ (event.number, c.number);
    EXPECT_EQ (event.value, c.value);
    // Relies on the order of the kind constants: the replies, which carry a payload, are numbered
    // from kindQueryReply upwards, after switches and turns. A new kind without a payload must not
    // be placed among them.
    if (c.kind >= SurfaceEvent::kindQueryReply)
    {
        Bytes expected = c.payload;
        // The decoder has to clear what the message does not fill. For a reply 14 that means five
        // data bytes followed by zeros, with none of the stale 0xAA bytes left.
        expected.resize (SurfaceEvent::payloadSize, 0);
        EXPECT_EQ (Bytes (event.payload, event.payload + SurfaceEvent::payloadSize), expected);
    }
}

INSTANTIATE_TEST_SUITE_P (TevTranslator, SurfaceDecodeTest, ::testing::ValuesIn (decodeCases),
                          [] (const auto& caseInfo) { return caseInfo.param.name; });

TEST (TevTranslatorDecode, RejectsMissingInput)
{
    const uint8_t bytes[] = { 0x90, 0x10, 0x7F };
    SurfaceEvent event = staleEvent();
    // The length and the running status are both acceptable here, so the null pointer is the one
    // reason left to refuse.
    EXPECT_FALSE (TevTranslator::decodeSurfaceMessage (event, nullptr, 3, 0x90));
    EXPECT_EQ (event.kind, SurfaceEvent::kindNone);

    // The bytes form a valid switch message, so the length alone must cause the refusal. The event
    // is made stale again each time, as the previous call has already set its kind to kindNone.
    for (const int length : { 0, -1, -100 })
    {
        event = staleEvent();
        EXPECT_FALSE (TevTranslator::decodeSurfaceMessage (event, bytes, length, 0x90)) << length;
        EXPECT_EQ (event.kind, SurfaceEvent::kindNone) << length;
    }
}

// Every accepted message has an exact length, so each of its proper prefixes must be rejected even
// though the rest of the message still lies in memory behind the given length.
TEST (TevTranslatorDecode, RejectsEveryPrefixOfAcceptedMessages)
{
    for (const auto& c : decodeCases)
    {
        // Rows that depend on running status are left out because the call below passes 0 for it.
        if (c.kind == SurfaceEvent::kindNone || c.runningStatus != 0)
            continue;
        // Length 0 has its own test above. Some cuts match the length of another reply: a query
        // reply cut to 14 bytes is as long as a reply 1B, but its command byte is still 0x01, so
        // it must be refused.
        for (size_t length = 1; length < c.bytes.size(); ++length)
        {
            SurfaceEvent event = staleEvent();
            EXPECT_FALSE (
                TevTranslator::decodeSurfaceMessage (event, c.bytes.data(), static_cast<int> (length), 0))
                << c.name << " cut to " << length;
            EXPECT_EQ (event.kind, SurfaceEvent::kindNone) << c.name << " cut to " << length;
        }
    }
}

// Random cuts and byte changes of valid messages, each ending at an inaccessible page.
TEST (TevTranslatorDecode, NeverReadsPastTheLengthOfMutatedMessages)
{
    // A fixed seed, so that a failing round comes back when the same build is run again.
    std::mt19937 rng (20260101u);
    int accepted = 0;
    for (int round = 0; round < 20000; ++round)
    {
        const auto& c = decodeCases[rng() % decodeCases.size()];
        Bytes bytes = c.bytes;
        // The new size runs from 0 to two more than the original, so a 3-byte message ends up with
        // 0 to 5 bytes. Added bytes all get the same random value.
        bytes.resize (rng() % (bytes.size() + 3), static_cast<uint8_t> (rng()));
        // Each byte has a chance of one in eight of being replaced. A 3-byte message of unchanged
        // length comes through untouched about two times in three, an 18-byte one about one time
        // in eleven, so both the accepting and the refusing paths are reached.
        for (auto& byte : bytes)
            if (rng() % 8 == 0)
                byte = static_cast<uint8_t> (rng());

        GuardedBytes message (bytes.data(), bytes.size());
        SurfaceEvent event = staleEvent();
        const bool result = TevTranslator::decodeSurfaceMessage (
            event, message.data(), static_cast<int> (bytes.size()), static_cast<uint8_t> (rng()));
        // What holds for arbitrary input: verdict and kind agree, and the kind stays within the
        // known range. The contents cannot be predicted here and are not compared.
        ASSERT_EQ (result, event.kind != SurfaceEvent::kindNone);
        ASSERT_GE (event.kind, SurfaceEvent::kindNone);
        ASSERT_LE (event.kind, SurfaceEvent::kindIdentityReply);
        accepted += result ? 1 : 0;
    }
    // The mutations must leave enough messages intact to drive the decoder past its checks.
    EXPECT_GT (accepted, 100);
}

using Encoder = std::function<bool (uint8_t*, int&)>;

// One encoder call with its arguments already bound, and either the bytes it must write or the
// state it must leave behind when it refuses.
struct EncodeCase
{
    std::string name;
    Encoder encode;
    bool accepted;
    Bytes expected;        // the message when accepted
    int rejectedFirstByte; // when rejected: the first byte afterwards, or -1 for "left as it was"
};

EncodeCase encoded (std::string name, Encoder encode, Bytes expected)
{
    return { std::move (name), std::move (encode), true, std::move (expected), 0 };
}

EncodeCase refused (std::string name, Encoder encode, int firstByte = -1)
{
    return { std::move (name), std::move (encode), false, {}, firstByte };
}

// The builders return a length instead of a verdict.
EncodeCase built (std::string name, std::function<int (uint8_t*)> build, Bytes expected)
{
    // Turns the returned length into the verdict and the length that the encoders give, so
    // builders go through the same test. A builder that returned 0 would count as a refusal.
    return encoded (
        std::move (name), [build] (uint8_t* buffer, int& length) { return (length = build (buffer)) > 0; },
        std::move (expected));
}

Encoder led (int number, int state)
{
    return [=] (uint8_t* buffer, int& length)
    { return TevTranslator::encodeSwitchLed (buffer, length, number, state); };
}

// The rows expect controller 0x20 + number and a value made of the mode in bits 4 and 5, the
// position's low four bits and 0x40 for the switch flag. Number 31, position 5, flag set, mode 1
// gives 0x40 + 0x10 + 0x05 = 0x55. Mode 4 is sent with the code of mode 2, so with position 0 and
// the flag it gives 0x60.
Encoder ring (int number, int position, bool switchFlag, int mode)
{
    return [=] (uint8_t* buffer, int& length)
    { return TevTranslator::encodeKivoRing (buffer, length, number, position, switchFlag, mode); };
}

// The lambda keeps the pointer, not the characters, so the text must live as long as the table.
// String literals do, and so do the line constants defined ahead of it.
Encoder lcd (int number, int line, int column, const char* text)
{
    return [=] (uint8_t* buffer, int& length)
    { return TevTranslator::encodeLcdText (buffer, length, number, line, column, text); };
}

Encoder flag (int value)
{
    return [=] (uint8_t* buffer, int& length)
    { return TevTranslator::encodeSurfaceFlag (buffer, length, value); };
}

constexpr uint8_t unwrittenByte = 0xCC;

Bytes lcdMessage (uint8_t command, uint8_t offset, const std::string& text)
{
    return join ({ surfaceHeader, { command, offset }, Bytes (text.begin(), text.end()), { 0xF7 } });
}

// A whole line gives a message of 5 + 2 + 55 + 1 = 63 bytes, which must still fit
// maxMessageLength.
const std::string fullLine (55, 'x');
// Two characters too many, in other letters than the rest, so the comparison shows that the end
// was cut off and not the beginning.
const std::string overlongLine = fullLine + "yz";
const uint8_t sysexData[] = { 0x01, 0x02, 0x03 };

// LED states 0, 1 and 2 are sent as 0x00, 0x01 and 0x7F. The builders take any value and keep the
// low bits: channel 0x13 becomes status 0x93, note 0xFF becomes 0x7F and velocity 0x80 becomes
// 0x00. The encoders refuse numbers out of range instead of masking them, except for the ring
// position.
const std::vector<EncodeCase> encodeCases {
    // Switch LEDs
    encoded ("LedLastStateOne", led (20, 1), { 0x90, 0x14, 0x01 }),
    encoded ("LedFirstOff", led (0, 0), { 0x90, 0x00, 0x00 }),
    encoded ("LedOn", led (5, 2), { 0x90, 0x05, 0x7F }),
    refused ("LedNumber21", led (21, 1)),
    refused ("LedNumberNegative", led (-1, 1)),
    refused ("LedState3", led (5, 3)),
    refused ("LedStateNegative", led (5, -1)),

    // Kivo rings; a refused ring message also clears the first byte
    encoded ("RingBoostCutWithSwitch", ring (31, 5, true, 1), { 0xB0, 0x3F, 0x55 }),
    encoded ("RingOnOffSendsWrapCode", ring (31, 0, true, 4), { 0xB0, 0x3F, 0x60 }),
    encoded ("RingFirstSingleDot", ring (0, 15, false, 0), { 0xB0, 0x20, 0x0F }),
    encoded ("RingSpreadPositionLowBitsOnly", ring (0, 0x1F, false, 3), { 0xB0, 0x20, 0x3F }),
    encoded ("RingWrapWithoutSwitch", ring (7, 9, false, 2), { 0xB0, 0x27, 0x29 }),
    refused ("RingNumber32", ring (32, 0, false, 0), 0),
    refused ("RingNumberNegative", ring (-1, 0, false, 0), 0),
    refused ("RingMode5", ring (3, 0, false, 5), 0),
    refused ("RingModeNegative", ring (3, 0, false, -1), 0),

    // LCD text
    encoded ("LcdUpperLineCutAtColumn54", lcd (2, 0, 50, "ABCDEFGHIJ"), lcdMessage (0x32, 0x32, "ABCDE")),
    encoded ("LcdLowerLineCutAtColumn54", lcd (2, 1, 50, "ABCDEFGHIJ"), lcdMessage (0x32, 0x6A, "ABCDE")),
    encoded ("LcdLowerLineFromColumn0", lcd (3, 1, 0, "Hi"), lcdMessage (0x33, 0x38, "Hi")),
    encoded ("LcdEmptyText", lcd (0, 0, 0, ""), lcdMessage (0x30, 0x00, "")),
    encoded ("LcdWholeLineIsLongestMessage", lcd (1, 0, 0, fullLine.c_str()),
             lcdMessage (0x31, 0x00, fullLine)),
    encoded ("LcdLongerThanLine", lcd (1, 1, 0, overlongLine.c_str()), lcdMessage (0x31, 0x38, fullLine)),
    encoded ("LcdLastColumnLowerLine", lcd (0, 1, 54, "XY"), lcdMessage (0x30, 0x6E, "X")),
    encoded ("LcdEightBitCharacter", lcd (0, 0, 3, "\xE9"), lcdMessage (0x30, 0x03, "\xE9")),
    refused ("LcdColumn55", lcd (0, 0, 55, "A")),
    refused ("LcdColumnNegative", lcd (0, 0, -1, "A")),
    refused ("LcdNumber4", lcd (4, 0, 0, "A")),
    refused ("LcdNumberNegative", lcd (-1, 0, 0, "A")),
    refused ("LcdLine2", lcd (0, 2, 0, "A")),
    refused ("LcdLineNegative", lcd (0, -1, 0, "A")),
    refused ("LcdNullText", lcd (0, 0, 0, nullptr)),

    // Fixed system-exclusive commands
    encoded ("FlagOff", flag (0), join ({ surfaceHeader, { 0x21, 0x00, 0xF7 } })),
    encoded ("FlagOn", flag (1), join ({ surfaceHeader, { 0x21, 0x01, 0xF7 } })),
    refused ("Flag2", flag (2)),
    refused ("FlagNegative", flag (-1)),
    encoded ("Query", TevTranslator::encodeSurfaceQuery, join ({ surfaceHeader, { 0x00, 0xF7 } })),
    encoded ("Closing", TevTranslator::encodeClosingMessage, join ({ surfaceHeader, { 0x63, 0xF7 } })),

    // Builders mask what does not fit a MIDI byte
    built ("NoteOnMasksFields", [] (uint8_t* b) { return TevTranslator::buildNoteOn (b, 0x13, 0xFF, 0x80); },
           { 0x93, 0x7F, 0x00 }),
    built ("ControlChangeMasksFields",
           [] (uint8_t* b) { return TevTranslator::buildControlChange (b, 0x1A, 0x85, 0xC1); },
           { 0xBA, 0x05, 0x41 }),
    built (
        "SysexWithData", [] (uint8_t* b) { return TevTranslator::buildSurfaceSysex (b, 0x45, sysexData, 3); },
        join ({ surfaceHeader, { 0x45, 0x01, 0x02, 0x03, 0xF7 } })),
    built (
        "SysexNegativeCountIsEmpty",
        [] (uint8_t* b) { return TevTranslator::buildSurfaceSysex (b, 0x45, sysexData, -4); },
        join ({ surfaceHeader, { 0x45, 0xF7 } })),
};

class SurfaceEncodeTest : public ::testing::TestWithParam<EncodeCase>
{
};

TEST_P (SurfaceEncodeTest, WritesExactlyTheMessage)
{
    const auto& c = GetParam();
    // One spare byte beyond the largest message shows a write past the limit.
    uint8_t buffer[TevTranslator::maxMessageLength + 1];
    std::memset (buffer, unwrittenByte, sizeof (buffer));
    // Neither a message length nor 0, so the checks below prove that the encoder set it, on
    // refusal as well.
    int length = -99;

    const bool accepted = c.encode (buffer, length);

    ASSERT_EQ (accepted, c.accepted);
    if (accepted)
    {
        // Has to stop the test on a mismatch, because the next lines use length to read from the
        // buffer.
        ASSERT_EQ (length, static_cast<int> (c.expected.size()));
        EXPECT_LE (length, TevTranslator::maxMessageLength);
        EXPECT_EQ (Bytes (buffer, buffer + length), c.expected);
    }
    else
    {
        EXPECT_EQ (length, 0);
        // A refused ring message leaves 0 in the first byte; the other refusals in the table leave
        // the marker there.
        EXPECT_EQ (buffer[0], c.rejectedFirstByte < 0 ? unwrittenByte : c.rejectedFirstByte);
    }
    // After a refusal the scan starts at 1, as byte 0 was checked just above. After an accepted
    // message it starts right behind the last byte written.
    for (int i = accepted ? length : 1; i < static_cast<int> (sizeof (buffer)); ++i)
        ASSERT_EQ (buffer[i], unwrittenByte) << "byte " << i << " written";
}

INSTANTIATE_TEST_SUITE_P (TevTranslator, SurfaceEncodeTest, ::testing::ValuesIn (encodeCases),
                          [] (const auto& caseInfo) { return caseInfo.param.name; });

// The other arguments are all valid, so the null buffer is what gets refused. Length goes back to
// -1 before each call; otherwise the 0 left by the previous call would pass for this one's.
TEST (TevTranslatorEncode, RejectsNullBuffer)
{
    int length = -1;
    EXPECT_FALSE (TevTranslator::encodeSwitchLed (nullptr, length, 0, 0));
    EXPECT_EQ (length, 0);
    length = -1;
    EXPECT_FALSE (TevTranslator::encodeKivoRing (nullptr, length, 0, 0, false, 0));
    EXPECT_EQ (length, 0);
    length = -1;
    EXPECT_FALSE (TevTranslator::encodeLcdText (nullptr, length, 0, 0, 0, "A"));
    EXPECT_EQ (length, 0);
    length = -1;
    EXPECT_FALSE (TevTranslator::encodeSurfaceFlag (nullptr, length, 0));
    EXPECT_EQ (length, 0);
    length = -1;
    EXPECT_FALSE (TevTranslator::encodeSurfaceQuery (nullptr, length));
    EXPECT_EQ (length, 0);
    length = -1;
    EXPECT_FALSE (TevTranslator::encodeClosingMessage (nullptr, length));
    EXPECT_EQ (length, 0);
}
} // namespace
