#pragma once

#include <juce_core/juce_core.h>

// One bit field of a parameter message: where a value taken from a source is written.
struct CMask
{
    juce::String Name;
    juce::String Source;        // "Channel", "Data", "AsciiData", "Checksum" or another parameter's ParamID
    juce::uint8 Byte = 0;       // 1-based target byte
    juce::uint8 Bit = 0;        // 1-based highest bit of the field in the target byte
    juce::uint8 Size = 0;       // field width in bits
    juce::uint8 destMask = 0;   // the field's bits in the target byte
    juce::uint8 SourceByte = 1; // meaning depends on the source
    juce::uint8 SourceBit = 0;  // 1-based highest bit taken from a 16-bit source value
    juce::uint16 sourceMask = 0;
    int cstype = 0; // checksum kind: 0 plain, 1 complement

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
};
