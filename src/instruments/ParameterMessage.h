#pragma once

#include "CInstrument.h"

#include <functional>
#include <optional>
#include <vector>

// The bytes of a hexadecimal message template: every character outside 0-9a-fA-F dropped, an odd
// count given a leading 0, then read in pairs. Empty text gives no bytes.
std::vector<juce::uint8> parseHexTemplate (const juce::String& templateText);

struct CMessageRequest
{
    const CInstrument* instrument = nullptr;
    const CParam* param = nullptr;
    int channel = 0;
    int value = 0;
    int switchStyle = 1;          // of the surface element: 1 toggle, 2 momentary
    int switchState = 2;          // 0 off, 1 alternate on, 2 on (pressed)
    bool suppressRelease = false; // true when the call comes from a turn or a ring click
    // The Value of the nearest bound control of another parameter (index into instrument->params)
    // in the same layout; none when that parameter is not placed. May be empty (then none).
    std::function<std::optional<int> (int paramIndex)> otherParamValue;
};

// The bytes to send for one change, or none when nothing is sent (unmet precondition, template
// shorter than 2 bytes, a momentary release that is suppressed or has no release part, ...).
// Masks with any geometry and any value are safe: fields beyond the message or with shifts wider
// than the value are simply empty.
std::optional<std::vector<juce::uint8>> buildParameterMessage (const CMessageRequest& request);

// The pieces of the builder that reading a message back must repeat exactly.
// The bits a mask ORs into its target byte for a source (a value, a channel, a character).
juce::uint8 maskFieldBits (juce::uint64 source, const CMask& mask);
// The sum a checksum mask is computed from: the bytes from its SourceByte to the one before the
// last.
juce::uint64 checksumSum (const juce::uint8* bytes, size_t length, const CMask& mask);
// The bits a checksum mask ORs into its target byte for that sum.
juce::uint8 checksumFieldBits (juce::uint64 sum, const CMask& mask);
// Where the release part of a momentary message begins: the first later status byte, an F7
// ending a system-exclusive press not counting. The message's length when there is none.
size_t momentaryReleaseStart (const std::vector<juce::uint8>& message);
