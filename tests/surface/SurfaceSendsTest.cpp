// What the stand-in surface sends must decode, through the codec the console uses, as the event
// the real surface's message would.
#include "surface/SurfaceSends.h"
#include "surface/TevTranslator.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The message must carry its own status byte, since the running status passed here is 0. The
// verdict is dropped; a refused message shows up as kindNone in the event's kind.
SurfaceEvent decode (const juce::MidiMessage& message)
{
    SurfaceEvent event;
    TevTranslator::decodeSurfaceMessage (event, message.getRawData(), message.getRawDataSize(), 0);
    return event;
}

struct SendCase
{
    const char* name;
    juce::MidiMessage message;
    int32_t kind, number, value;
};
} // namespace

TEST (SurfaceSends, DecodeAsTheEventsTheyStandFor)
{
    // A turn takes a number from 32 to 63 but decodes to 0 to 31, so 40 comes back as 8. Steps are
    // held to 15 either way, the most the message's four-bit count can carry, so 99 decodes as 15
    // and -99 as -15.
    const std::vector<SendCase> cases {
        { "switch down", surfacesends::push (13, true), SurfaceEvent::kindSwitch, 13, 127 },
        { "switch up", surfacesends::push (13, false), SurfaceEvent::kindSwitch, 13, 0 },
        { "Kivo push", surfacesends::push (63, true), SurfaceEvent::kindSwitch, 63, 127 },
        { "first Kivo right", surfacesends::turn (32, 1), SurfaceEvent::kindKivoTurn, 0, 1 },
        { "last Kivo left", surfacesends::turn (63, -15), SurfaceEvent::kindKivoTurn, 31, -15 },
        { "too far right", surfacesends::turn (40, 99), SurfaceEvent::kindKivoTurn, 8, 15 },
        { "too far left", surfacesends::turn (40, -99), SurfaceEvent::kindKivoTurn, 8, -15 },
    };
    for (const auto& c : cases)
    {
        const auto event = decode (c.message);
        EXPECT_EQ (event.kind, c.kind) << c.name;
        EXPECT_EQ (event.number, c.number) << c.name;
        EXPECT_EQ (event.value, c.value) << c.name;
    }
}

TEST (SurfaceSends, QueryReplyCarriesTheSerialAndAnswersTheProgramsQuery)
{
    // 0x80 and 0xFF have bit 7 set, which a data byte inside a system-exclusive message may not
    // have. They must arrive as 0x00 and 0x7F, hence the mask in the loop below.
    const surfacesends::Serial serial { 0x54, 0x45, 0x56, 0x80, 1, 2, 3, 4, 5, 6, 0xFF };
    const auto event = decode (surfacesends::queryReply (serial));
    ASSERT_EQ (event.kind, SurfaceEvent::kindQueryReply);
    ASSERT_EQ (event.number, surfacesends::serialLength);
    for (int i = 0; i < surfacesends::serialLength; ++i)
        EXPECT_EQ (event.payload[i], serial[(size_t) i] & 0x7F) << "byte " << i;

    uint8_t query[TevTranslator::maxMessageLength];
    int length = 0;
    ASSERT_TRUE (TevTranslator::encodeSurfaceQuery (query, length));
    EXPECT_TRUE (surfacesends::isSurfaceQuery (juce::MidiMessage (query, length)));
    // The reply and the query open with the same surface header, so the header alone must not be
    // enough to be taken for a query.
    EXPECT_FALSE (surfacesends::isSurfaceQuery (surfacesends::queryReply()));
    EXPECT_FALSE (surfacesends::isSurfaceQuery (surfacesends::push (0, true)));
}
