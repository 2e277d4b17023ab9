#include "ParameterMatcher.h"

#include "ParameterMessage.h"

#include <algorithm>
#include <array>

namespace
{
using Bits = juce::uint64;

Bits shifted (Bits bits, int count)
{
    if (count >= 64 || count <= -64)
        return 0;
    return count >= 0 ? bits << count : bits >> -count;
}

// The characters an ASCII digit field is built from, in the order a partly carried one is read.
constexpr char asciiCharacters[] = "0123456789-";

// The decimal text the builder writes for a value, read back: leading zeros, then an optional
// minus sign, then digits.
std::optional<juce::int64> readDecimal (const char* text, int length)
{
    int i = 0;
    while (i < length && text[i] == '0')
        ++i;
    const bool negative = i < length && text[i] == '-';
    if (negative && ++i == length)
        return std::nullopt;
    juce::int64 value = 0;
    for (; i < length; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// A value's bits as the messages carry them, read from fields that must agree where they overlap.
struct CReading
{
    Bits bits = 0, known = 0;

    bool add (Bits fieldBits, Bits fieldKnown)
    {
        if (((bits ^ fieldBits) & known & fieldKnown) != 0)
            return false;
        bits |= fieldBits;
        known |= fieldKnown;
        return true;
    }
};
} // namespace

CParameterMatcher::CParameterMatcher (const CInstrument& instrument)
{
    for (int paramIndex = 0; paramIndex < (int) instrument.params.size(); ++paramIndex)
    {
        const auto& param = instrument.params[(size_t) paramIndex];
        const auto message =
            parseHexTemplate (param.ReceiveMessage.isNotEmpty() ? param.ReceiveMessage : param.Message);
        // Shorter templates are never sent, so nothing reads as them either.
        if (message.size() < 2)
            continue;
        const size_t length = message.size();

        // The masks as the builder takes them, in order: a later one clears what an earlier one
        // wrote into the same bits, and the checksum is written after all of them.
        struct CUse
        {
            const CMask* mask;
            bool writes;
        };
        std::vector<CUse> uses;
        int checksumUse = -1;
        for (const int index : param.maskIndexes)
        {
            const auto* mask = instrument.getMask (index);
            if (mask == nullptr || mask->destMask == 0 || mask->SourceBit == 0 || mask->Byte == 0 ||
                mask->Byte > length)
                continue;
            bool writes = true;
            switch (mask->getSource())
            {
                case CMaskSource::channel:
                case CMaskSource::data:
                    break;
                case CMaskSource::asciiData:
                    writes = mask->SourceByte >= 1 && mask->SourceByte <= 3;
                    break;
                case CMaskSource::checksum:
                    // Only the last is computed, and momentary parts carry none.
                    writes = false;
                    if (! param.momentary)
                        checksumUse = (int) uses.size();
                    break;
                case CMaskSource::parameter:
                    writes = instrument.findParam (mask->Source) >= 0;
                    break;
            }
            uses.push_back ({ mask, writes });
        }
        if (checksumUse >= 0)
            uses[(size_t) checksumUse].writes = true;

        // Which use last writes each bit; -1 where none does.
        std::vector<std::array<int, 8>> owners (length);
        for (auto& owner : owners)
            owner.fill (-1);
        std::vector<juce::uint8> cleared (length, 0);
        const auto claim = [&] (int use)
        {
            const auto& mask = *uses[(size_t) use].mask;
            cleared[mask.Byte - 1u] |= mask.destMask;
            for (int bit = 0; bit < 8; ++bit)
                if ((mask.destMask >> bit) & 1)
                    owners[mask.Byte - 1u][(size_t) bit] = use;
        };
        for (int use = 0; use < (int) uses.size(); ++use)
            if (use != checksumUse)
                claim (use);
        if (checksumUse >= 0)
            claim (checksumUse);

        // The bits each writing use leaves in the message: its own, where its field can set them.
        std::vector<juce::uint8> variable (length, 0);
        std::vector<juce::uint8> ownBits (uses.size(), 0);
        for (int use = 0; use < (int) uses.size(); ++use)
        {
            const auto& [mask, writes] = uses[(size_t) use];
            if (! writes)
                continue;
            const auto writable =
                maskFieldBits (mask->getSource() == CMaskSource::asciiData ? 0x7F : ~Bits (0), *mask);
            juce::uint8 own = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (owners[mask->Byte - 1u][(size_t) bit] == use)
                    own |= (juce::uint8) (1 << bit);
            ownBits[(size_t) use] = (juce::uint8) (own & writable);
            variable[mask->Byte - 1u] |= ownBits[(size_t) use];
        }

        CPattern whole;
        whole.paramIndex = paramIndex;
        whole.rangeMin = std::min (param.ValueRangeMin, param.ValueRangeMax);
        whole.rangeMax = std::max (param.ValueRangeMin, param.ValueRangeMax);
        whole.valueWithoutField = std::clamp (0, whole.rangeMin, whole.rangeMax);
        std::vector<juce::uint8> cleaned (length);
        for (size_t i = 0; i < length; ++i)
        {
            cleaned[i] = (juce::uint8) (message[i] & ~cleared[i]);
            whole.fixedMask.push_back ((juce::uint8) ~variable[i]);
            whole.fixedBits.push_back ((juce::uint8) (cleaned[i] & ~variable[i]));
        }
        for (int use = 0; use < (int) uses.size(); ++use)
        {
            const auto* mask = uses[(size_t) use].mask;
            const auto bits = ownBits[(size_t) use];
            if (bits == 0)
                continue;
            if (use == checksumUse)
            {
                whole.hasChecksum = true;
                whole.checksum = *mask;
                whole.checksum.destMask = bits;
                continue;
            }
            const auto source = mask->getSource();
            if (source == CMaskSource::parameter)
                continue; // another parameter's value: free to be anything
            whole.fields.push_back (
                { source, mask->Byte - 1, bits, mask->SourceBit - mask->Bit, (int) mask->SourceByte });
        }

        if (! param.momentary)
        {
            addPattern (std::move (whole));
            continue;
        }

        // A momentary parameter is sent as its press part or its release part. The release part
        // is tried first, as it is usually the stricter (a note on of velocity 0 ends a note as
        // well as a note off does). A press reads as the value its fields carry, or as the top of
        // the range when they carry none; a release likewise, or as the bottom of the range.
        const size_t split = momentaryReleaseStart (cleaned);
        const auto part = [&] (size_t begin, size_t end, int valueWithoutField)
        {
            CPattern slice;
            slice.paramIndex = paramIndex;
            slice.rangeMin = whole.rangeMin;
            slice.rangeMax = whole.rangeMax;
            slice.valueWithoutField = valueWithoutField;
            slice.fixedMask.assign (whole.fixedMask.begin() + (std::ptrdiff_t) begin,
                                    whole.fixedMask.begin() + (std::ptrdiff_t) end);
            slice.fixedBits.assign (whole.fixedBits.begin() + (std::ptrdiff_t) begin,
                                    whole.fixedBits.begin() + (std::ptrdiff_t) end);
            for (auto field : whole.fields)
                if ((size_t) field.byte >= begin && (size_t) field.byte < end)
                {
                    field.byte -= (int) begin;
                    slice.fields.push_back (field);
                }
            addPattern (std::move (slice));
        };
        if (split < length)
            part (split, length, whole.rangeMin);
        part (0, split, whole.rangeMax);
    }
}

juce::uint64 CParameterMatcher::keyOf (const juce::uint8* bytes, const std::vector<juce::uint8>& fixedMask)
{
    // FNV-1a: equal fixed bits give equal keys; a rare collision only adds a candidate to try.
    Bits hash = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < fixedMask.size(); ++i)
        hash = (hash ^ (Bits) (bytes[i] & fixedMask[i])) * 0x100000001b3ull;
    return hash;
}

void CParameterMatcher::addPattern (CPattern pattern)
{
    const int index = (int) patterns.size();
    auto& sameLength = layoutsByLength[(int) pattern.fixedMask.size()];
    auto layout = std::find_if (sameLength.begin(), sameLength.end(),
                                [&] (int l) { return layouts[(size_t) l].fixedMask == pattern.fixedMask; });
    if (layout == sameLength.end())
    {
        sameLength.push_back ((int) layouts.size());
        layouts.push_back ({ pattern.fixedMask, {} });
        layout = sameLength.end() - 1;
    }
    auto& target = layouts[(size_t) *layout];
    target.patternsByKey[keyOf (pattern.fixedBits.data(), target.fixedMask)].push_back (index);
    patterns.push_back (std::move (pattern));
}

bool CParameterMatcher::read (const CPattern& pattern, const juce::uint8* bytes,
                              CParameterMatch& result) const
{
    const size_t length = pattern.fixedMask.size();
    for (size_t i = 0; i < length; ++i)
        if ((bytes[i] & pattern.fixedMask[i]) != pattern.fixedBits[i])
            return false;

    CReading value, channel;
    std::array<CReading, 4> characters; // by place
    for (const auto& field : pattern.fields)
    {
        const auto fieldBits = shifted ((Bits) (bytes[field.byte] & field.bits), field.shift);
        const auto fieldKnown = shifted ((Bits) field.bits, field.shift);
        auto& reading = field.source == CMaskSource::channel ? channel
                        : field.source == CMaskSource::data  ? value
                                                             : characters[(size_t) field.place];
        if (! reading.add (fieldBits, fieldKnown))
            return false;
    }

    if (pattern.hasChecksum)
    {
        // Summed as the builder sums it, before its own bits were written into their byte.
        const auto& mask = pattern.checksum;
        const size_t target = mask.Byte - 1u;
        const size_t first = mask.SourceByte > 0 ? mask.SourceByte - 1u : 0;
        auto sum = checksumSum (bytes, length, mask);
        if (target >= first && target + 1 < length)
            sum -= bytes[target] & mask.destMask;
        if ((bytes[target] & mask.destMask) != (checksumFieldBits (sum, mask) & mask.destMask))
            return false;
    }

    std::optional<juce::int64> number;
    char text[3];
    int digits = 0;
    for (size_t place = 1; place <= 3; ++place)
    {
        const auto& character = characters[place];
        if (character.known == 0)
            continue;
        const auto* found =
            std::find_if (std::begin (asciiCharacters), std::end (asciiCharacters) - 1,
                          [&] (char c) { return (((Bits) c ^ character.bits) & character.known) == 0; });
        if (found == std::end (asciiCharacters) - 1)
            return false;
        text[digits++] = *found;
    }
    if (digits > 0)
    {
        number = readDecimal (text, digits);
        // A value written as digits and as bits must be the same value.
        if (! number || (((Bits) *number ^ value.bits) & value.known) != 0)
            return false;
    }
    else if (value.known != 0)
    {
        number = (juce::int64) value.bits;
        // A negative value travels as its low bits: read back as such when the range needs it.
        int width = 0;
        while (width < 63 && (value.known >> width) != 0)
            ++width;
        if (pattern.rangeMin < 0 && *number > pattern.rangeMax && width < 63 &&
            *number - ((juce::int64) 1 << width) >= pattern.rangeMin)
            *number -= (juce::int64) 1 << width;
    }

    result.paramIndex = pattern.paramIndex;
    result.value =
        number ? (int) std::clamp (*number, (juce::int64) pattern.rangeMin, (juce::int64) pattern.rangeMax)
               : pattern.valueWithoutField;
    result.channel = channel.known != 0 ? (int) channel.bits : -1;
    return true;
}

std::optional<CParameterMatch> CParameterMatcher::match (const juce::uint8* bytes, int length) const
{
    if (bytes == nullptr || length <= 0)
        return std::nullopt;
    const auto sameLength = layoutsByLength.find (length);
    if (sameLength == layoutsByLength.end())
        return std::nullopt;

    // Each layout gives its own candidates in parameter order; the earliest that reads wins.
    int best = -1;
    CParameterMatch found, candidate;
    for (const int l : sameLength->second)
    {
        const auto& layout = layouts[(size_t) l];
        const auto bucket = layout.patternsByKey.find (keyOf (bytes, layout.fixedMask));
        if (bucket == layout.patternsByKey.end())
            continue;
        for (const int index : bucket->second)
        {
            if (best >= 0 && index >= best)
                break;
            if (read (patterns[(size_t) index], bytes, candidate))
            {
                best = index;
                found = candidate;
                break;
            }
        }
    }
    if (best < 0)
        return std::nullopt;
    return found;
}
