#pragma once

#include "CInstrument.h"

#include <optional>
#include <unordered_map>
#include <vector>

// A message read back as one parameter's value.
struct CParameterMatch
{
    int paramIndex = -1; // into the instrument's params
    int value = 0;       // within the parameter's range
    int channel = -1;    // -1 when the message carries no channel
};

// Reads messages an instrument sends back into the parameter and value they report: the reverse of
// buildParameterMessage. Everything it needs is copied out of the instrument when it is made, so
// it is made again whenever the instrument's parameters or masks change.
class CParameterMatcher
{
public:
    explicit CParameterMatcher (const CInstrument& instrument);

    // The first parameter, in the instrument's order, whose message these bytes are; none when no
    // template fits them exactly. A parameter's report template stands in for its message. Of a
    // momentary parameter each part matches alone: a press reads as its value, or as the top of the
    // range when it carries none; a release as the bottom of the range unless it carries a value.
    // A message that carries no value reads as 0, held in the range.
    std::optional<CParameterMatch> match (const juce::uint8* bytes, int length) const;

private:
    // Where one mask's bits are read back into a value, a channel or an ASCII digit.
    struct CField
    {
        CMaskSource source = CMaskSource::data;
        int byte = 0;         // 0-based in the part matched
        juce::uint8 bits = 0; // the target byte's bits the field carries
        int shift = 0;        // from those bits to the source's, left when positive
        int place = 0;        // of an ASCII digit: 1 hundreds, 2 tens, 3 units
    };

    // One message a parameter's template gives: the whole of it, or one part of a momentary one.
    struct CPattern
    {
        int paramIndex = 0;
        std::vector<juce::uint8> fixedMask, fixedBits; // per byte: the bits that never vary, and theirs
        std::vector<CField> fields;
        bool hasChecksum = false;
        CMask checksum;
        int rangeMin = 0, rangeMax = 0;
        int valueWithoutField = 0; // for a part that carries no value
    };

    // Templates of one length whose fixed bits lie in the same places, by a hash of those bits.
    struct CLayout
    {
        std::vector<juce::uint8> fixedMask;
        std::unordered_map<juce::uint64, std::vector<int>> patternsByKey; // in parameter order
    };

    void addPattern (CPattern pattern);
    bool read (const CPattern& pattern, const juce::uint8* bytes, CParameterMatch& result) const;
    static juce::uint64 keyOf (const juce::uint8* bytes, const std::vector<juce::uint8>& fixedMask);

    std::vector<CPattern> patterns;
    std::vector<CLayout> layouts;
    std::unordered_map<int, std::vector<int>> layoutsByLength;
};
