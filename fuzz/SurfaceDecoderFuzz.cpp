// The bytes the surface sends, any of them: decoding never reads past the message, and what it
// fills obeys the event's promises. The encoders are driven from the same bytes.
#include "FuzzSupport.h"
#include "surface/TevTranslator.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
void checkEvent (const SurfaceEvent& event, bool decoded)
{
    TEV_FUZZ_CHECK (decoded == (event.kind != SurfaceEvent::kindNone));
    switch (event.kind)
    {
        case SurfaceEvent::kindNone:
            break;
        case SurfaceEvent::kindSwitch:
            TEV_FUZZ_CHECK (event.number >= 0 && event.number < 0x40);
            TEV_FUZZ_CHECK (event.value == 0 || event.value == 127);
            break;
        case SurfaceEvent::kindKivoTurn:
            TEV_FUZZ_CHECK (event.number >= 0 && event.number < 32);
            TEV_FUZZ_CHECK (event.value >= -15 && event.value <= 15);
            break;
        case SurfaceEvent::kindQueryReply:
        case SurfaceEvent::kindReply1B:
        case SurfaceEvent::kindReply14:
        case SurfaceEvent::kindIdentityReply:
            TEV_FUZZ_CHECK (event.number > 0 && event.number <= SurfaceEvent::payloadSize);
            for (int i = event.number; i < SurfaceEvent::payloadSize; ++i)
                TEV_FUZZ_CHECK (event.payload[i] == 0);
            break;
        default:
            TEV_FUZZ_FAIL ("unknown kind");
    }
}

// A buffer of exactly the promised size on the heap, so that one byte too many is a report.
struct CExactBuffer
{
    std::unique_ptr<uint8_t[]> bytes { new uint8_t[TevTranslator::maxMessageLength] };
    int length = -1;

    void checkSysex (bool ok) const
    {
        if (! ok)
        {
            TEV_FUZZ_CHECK (length == 0);
            return;
        }
        TEV_FUZZ_CHECK (length >= 7 && length <= TevTranslator::maxMessageLength);
        TEV_FUZZ_CHECK (bytes[0] == 0xF0 && bytes[(size_t) (length - 1)] == 0xF7);
        // The header, command and offset are data bytes; the text after them is sent as it is.
        for (int i = 1; i <= 6 && i < length - 1; ++i)
            TEV_FUZZ_CHECK (bytes[(size_t) i] < 0x80);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const int length = (int) size;

    // The whole input as one message; then after a running status taken from its first byte.
    SurfaceEvent event;
    std::memset (event.payload, 0xAA, sizeof (event.payload));
    checkEvent (event, TevTranslator::decodeSurfaceMessage (event, size > 0 ? data : nullptr, length, 0));
    if (size > 1)
    {
        SurfaceEvent withStatus;
        checkEvent (withStatus,
                    TevTranslator::decodeSurfaceMessage (withStatus, data + 1, length - 1, data[0]));
    }

    FuzzedDataProvider provider (data, size);
    CExactBuffer buffer;
    const int a = provider.ConsumeIntegralInRange (-4, 40);
    const int b = provider.ConsumeIntegralInRange (-4, 40);
    const int c = provider.ConsumeIntegralInRange (-4, 120);
    const bool flag = provider.ConsumeBool();

    const bool led = TevTranslator::encodeSwitchLed (buffer.bytes.get(), buffer.length, a, b);
    TEV_FUZZ_CHECK (led ? buffer.length == 3 && buffer.bytes[0] == 0x90 : buffer.length == 0);

    const bool ring = TevTranslator::encodeKivoRing (buffer.bytes.get(), buffer.length, a, c, flag, b);
    TEV_FUZZ_CHECK (ring ? buffer.length == 3 && buffer.bytes[0] == 0xB0 && buffer.bytes[2] < 0x80
                         : buffer.length == 0);

    const auto text = provider.ConsumeRemainingBytesAsString();
    buffer.checkSysex (
        TevTranslator::encodeLcdText (buffer.bytes.get(), buffer.length, a, b, c, text.c_str()));
    buffer.checkSysex (TevTranslator::encodeSurfaceFlag (buffer.bytes.get(), buffer.length, a));
    return 0;
}
