#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

// Where a mask takes its value from.
enum class CMaskSource
{
    channel,
    data,
    asciiData,
    checksum,
    parameter, // another parameter's value, by its ParamID
};

// The sources a mask names by a word of its own, in exact letter case; any other Source is a
// ParamID.
struct CFixedMaskSource
{
    const char* name;
    CMaskSource source;
};
inline constexpr CFixedMaskSource fixedMaskSources[] = {
    { "Channel", CMaskSource::channel },
    { "Data", CMaskSource::data },
    { "AsciiData", CMaskSource::asciiData },
    { "Checksum", CMaskSource::checksum },
};

// Compared as bytes: exact, and cheap enough for every message sent.
inline CMaskSource maskSourceOf (const char* source)
{
    for (const auto& fixed : fixedMaskSources)
        if (std::strcmp (source, fixed.name) == 0)
            return fixed.source;
    return CMaskSource::parameter;
}

// The mask names a parameter's mask list gives, in order: separated by commas, white space around
// each ignored, empty ones left out. A name may stand more than once.
inline juce::StringArray maskNamesOf (const juce::String& maskList)
{
    juce::StringArray names;
    names.addTokens (maskList, ",", {});
    names.trim();
    names.removeEmptyStrings();
    return names;
}

// One bit field of a parameter message: where a value taken from a source is written.
struct CMask
{
    juce::String Name;
    juce::String Source;        // one of fixedMaskSources or another parameter's ParamID
    juce::uint8 Byte = 0;       // 1-based target byte
    juce::uint8 Bit = 0;        // 1-based highest bit of the field in the target byte
    juce::uint8 Size = 0;       // field width in bits
    juce::uint8 destMask = 0;   // the field's bits in the target byte
    juce::uint8 SourceByte = 1; // meaning depends on the source
    juce::uint8 SourceBit = 0;  // 1-based highest bit taken from a 16-bit source value
    juce::uint16 sourceMask = 0;
    int cstype = 0; // checksum kind: 0 plain, 1 complement

    // The first field, in the order a definition's author is told, that keeps the mask from
    // being used; null when there is none. A definition's masks with one are dropped.
    const char* firstFaultyField() const
    {
        if (Name.isEmpty())
            return "Name";
        if (Byte == 0)
            return "Byte";
        if (Bit < 1 || Bit > 8)
            return "Bit";
        if (Size < 1 || Size > 8)
            return "Size";
        if (SourceByte == 0)
            return "SourceByte";
        if (SourceBit < 1 || SourceBit > 16)
            return "SourceBit";
        if (Source.isEmpty())
            return "Source";
        return nullptr;
    }

    CMaskSource getSource() const { return maskSourceOf (Source.toRawUTF8()); }

    // Size one-bits ending at 0-based position highestBit − 1 and running downwards; bits that
    // would fall below bit 0 or above bit 15 are dropped.
    static juce::uint16 fieldBits (int highestBit, int size)
    {
        // Clamped first: a shift by 32 or more, or by a negative count, is not defined.
        const int high = juce::jlimit (0, 16, highestBit);
        const int low = juce::jlimit (0, high, highestBit - size);
        return (juce::uint16) (((1u << high) - 1u) & ~((1u << low) - 1u));
    }

    void deriveMasks()
    {
        destMask = (juce::uint8) fieldBits (Bit, Size);
        sourceMask = fieldBits (SourceBit, Size);
    }

    // A mask of that geometry, named after its source, its derived masks made: what a Mask element
    // with those fields reads as.
    static CMask make (const char* source, int byte, int bit, int size, int sourceBit, int sourceByte = 1,
                       int cstype = 0)
    {
        CMask mask;
        mask.Name = mask.Source = source;
        mask.Byte = (juce::uint8) byte;
        mask.Bit = (juce::uint8) bit;
        mask.Size = (juce::uint8) size;
        mask.SourceBit = (juce::uint8) sourceBit;
        mask.SourceByte = (juce::uint8) sourceByte;
        mask.cstype = cstype;
        mask.deriveMasks();
        return mask;
    }
};
