#include "ParameterMessage.h"

#include <array>

namespace
{
// Values, sources and sums are carried in 64 bits so that no value or message length overflows.
using Bits = juce::uint64;

// A field moved by the width of the type or more is empty; shifting that far is not defined.
Bits shiftedLeft (Bits bits, int count)
{
    return count >= 64 ? 0 : bits << count;
}
Bits shiftedRight (Bits bits, int count)
{
    return count >= 64 ? 0 : bits >> count;
}

// The source bits the mask takes, with the highest of them moved to bit Size - 1.
Bits extract (Bits source, const CMask& mask)
{
    const int highest = mask.SourceBit;
    const int size = mask.Size;
    const Bits taken = source & mask.sourceMask;
    const Bits aligned =
        highest >= size ? shiftedRight (taken, highest - size) : shiftedLeft (taken, size - highest);
    return aligned & 0x7F;
}

// The field's bits inside the target byte, ready to be ORed in.
juce::uint8 placed (Bits field, const CMask& mask)
{
    const int highest = mask.Bit;
    const int size = mask.Size;
    // The field lives at destMask (bits Bit - Size .. Bit - 1), so the value goes there, not to bit 0.
    const Bits moved =
        highest >= size ? shiftedLeft (field, highest - size) : shiftedRight (field, size - highest);
    return (juce::uint8) (moved & mask.destMask);
}

// SourceByte 1, 2 and 3 are the hundreds, tens and units of a three-digit field. Counting from the
// end of the decimal text gives shorter values leading zeros and lets a minus sign take a place.
// Other places have no digit: the field stays cleared.
std::optional<int> asciiDigit (int value, int place)
{
    if (place < 1 || place > 3)
        return std::nullopt;
    const juce::String text (value);
    const int position = text.length() - 4 + place;
    return position >= 0 ? (int) text[position] : (int) '0';
}

void writeChecksum (std::vector<juce::uint8>& message, const CMask& mask)
{
    auto& target = message[(size_t) mask.Byte - 1];
    target =
        (juce::uint8) (target | checksumFieldBits (checksumSum (message.data(), message.size(), mask), mask));
}
} // namespace

juce::uint8 maskFieldBits (juce::uint64 source, const CMask& mask)
{
    return placed (extract (source, mask), mask);
}

juce::uint64 checksumSum (const juce::uint8* bytes, size_t length, const CMask& mask)
{
    // The last byte is left out: it is the end marker of the message. SourceByte 0 never comes from
    // a definition and counts as the first byte.
    const size_t first = mask.SourceByte > 0 ? (size_t) mask.SourceByte - 1 : 0;
    Bits sum = 0;
    for (size_t i = first; i + 1 < length; ++i)
        sum += bytes[i];
    return sum;
}

juce::uint8 checksumFieldBits (juce::uint64 sum, const CMask& mask)
{
    if (sum == 0)
        return 0;
    Bits field = extract (sum, mask);
    if (mask.cstype == 1)
        field = (0x80 - field) & 0x7F;
    return placed (field, mask);
}

size_t momentaryReleaseStart (const std::vector<juce::uint8>& message)
{
    if (message.empty())
        return 0;
    const bool sysex = message.front() == 0xF0;
    size_t split = 1;
    while (split < message.size() && (message[split] < 0x80 || (sysex && message[split] == 0xF7)))
        ++split;
    return split;
}

std::vector<juce::uint8> parseHexTemplate (const juce::String& templateText)
{
    // Hex digits are ASCII, so the UTF-8 bytes can be read directly: a byte of a longer character
    // is never one.
    static const auto digitValues = []
    {
        std::array<juce::int8, 256> values {};
        values.fill (-1);
        for (int c = 0; c < 10; ++c)
            values[(size_t) ('0' + c)] = (juce::int8) c;
        for (int c = 0; c < 6; ++c)
            values[(size_t) ('a' + c)] = values[(size_t) ('A' + c)] = (juce::int8) (10 + c);
        return values;
    }();

    const auto* text = reinterpret_cast<const juce::uint8*> (templateText.toRawUTF8());

    // One pass pairs the digits as they come; an odd count shifts every pair, so that rare case
    // is read again with the leading 0 in place.
    std::vector<juce::uint8> bytes;
    bytes.reserve (32); // most messages fit; longer ones grow
    int pending = -1;
    for (auto* p = text; *p != 0; ++p)
    {
        const int digit = digitValues[*p];
        if (digit < 0)
            continue;
        if (pending < 0)
            pending = digit;
        else
        {
            bytes.push_back ((juce::uint8) ((pending << 4) | digit));
            pending = -1;
        }
    }
    if (pending < 0)
        return bytes;

    bytes.clear();
    bool high = false; // the leading 0 took the high half of the first byte
    for (auto* p = text; *p != 0; ++p)
    {
        const int digit = digitValues[*p];
        if (digit < 0)
            continue;
        if (high)
            bytes.push_back ((juce::uint8) (digit << 4));
        else if (bytes.empty())
            bytes.push_back ((juce::uint8) digit);
        else
            bytes.back() = (juce::uint8) (bytes.back() | digit);
        high = ! high;
    }
    return bytes;
}

std::optional<std::vector<juce::uint8>> buildParameterMessage (const CMessageRequest& request)
{
    const auto* instrument = request.instrument;
    const auto* param = request.param;
    if (instrument == nullptr || param == nullptr || param->Message.isEmpty())
        return std::nullopt;

    auto message = parseHexTemplate (param->Message);
    if (message.size() < 2)
        return std::nullopt;

    const CMask* checksum = nullptr;
    for (const int index : param->maskIndexes)
    {
        const auto* mask = instrument->getMask (index);
        if (mask == nullptr || mask->destMask == 0 || mask->SourceBit == 0 || mask->Byte == 0 ||
            mask->Byte > message.size())
            continue;

        auto& target = message[(size_t) mask->Byte - 1];
        target = (juce::uint8) (target & ~mask->destMask);

        juce::int64 value = 0;
        switch (mask->getSource())
        {
            case CMaskSource::channel:
                value = request.channel;
                break;
            case CMaskSource::data:
                value = request.value;
                break;
            case CMaskSource::asciiData:
            {
                const auto digit = asciiDigit (request.value, mask->SourceByte);
                if (! digit)
                    continue;
                value = *digit;
                break;
            }
            case CMaskSource::checksum:
                // Computed once the whole message is known; a later checksum mask replaces this one.
                checksum = mask;
                continue;
            case CMaskSource::parameter:
            {
                const int other = instrument->findParam (mask->Source);
                if (other < 0 || ! request.otherParamValue)
                    continue;
                const auto otherValue = request.otherParamValue (other);
                if (! otherValue)
                    continue;
                value = *otherValue;
                break;
            }
        }

        // A zero leaves the field as cleared (an ASCII digit is never zero).
        if (value == 0)
            continue;
        target = (juce::uint8) (target | maskFieldBits ((Bits) value, *mask));
    }

    if (request.switchStyle == 2)
    {
        // Press and release parts share the masks but carry no checksum.
        const size_t split = momentaryReleaseStart (message);
        const auto splitAt = message.begin() + (std::ptrdiff_t) split;
        if (request.switchState == 2)
            return std::vector<juce::uint8> (message.begin(), splitAt);
        if (request.suppressRelease || split == message.size())
            return std::nullopt;
        return std::vector<juce::uint8> (splitAt, message.end());
    }

    if (checksum != nullptr)
        writeChecksum (message, *checksum);
    return message;
}
