#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

// What the surface itself sends, for everything that stands in for it: tevtool's scripts, the
// tests' virtual surface and the benchmarks. The console decodes these with the surface codec.
namespace surfacesends
{
constexpr int serialLength = 11;
using Serial = std::array<uint8_t, serialLength>;

// The serial a stand-in surface reports unless it is given one.
constexpr Serial standInSerial { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };

// The reply to the surface query, which carries the surface's serial; each byte is kept to its
// low seven bits.
juce::MidiMessage queryReply (const Serial& serial = standInSerial);
// A switch or Kivo push going down (velocity 127) or up (0); ids 0 to 63, wrapped into 7 bits.
juce::MidiMessage push (int id, bool down);
// A turn of Kivo id (32 to 63) by steps, limited to -15..15: magnitude with a sign bit.
juce::MidiMessage turn (int kivoId, int steps);

// Whether the program sent the query that a surface answers.
bool isSurfaceQuery (const juce::MidiMessage& message);
} // namespace surfacesends
