/*
 * Builds the messages a surface would send with TevTranslator's builders, in the form its decoder
 * accepts, and recognises the program's query by building the same bytes again.
 */
#include "SurfaceSends.h"

#include "TevTranslator.h"

#include <cstring>

namespace surfacesends
{
juce::MidiMessage queryReply (const Serial& serial)
{
    Serial data {};
    // Data bytes inside a sysex must stay below 0x80, and buildSurfaceSysex() copies them
    // unmasked.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t> (serial[i] & 0x7F);

    uint8_t buffer[TevTranslator::maxMessageLength];
    const int length = TevTranslator::buildSurfaceSysex (buffer, 0x01, data.data(), serialLength);
    return juce::MidiMessage (buffer, length);
}

juce::MidiMessage push (int id, bool down)
{
    uint8_t buffer[TevTranslator::maxMessageLength];
    const int length = TevTranslator::buildNoteOn (buffer, 0, id, down ? 0x7F : 0x00);
    return juce::MidiMessage (buffer, length);
}

juce::MidiMessage turn (int kivoId, int steps)
{
    // The magnitude has four bits: -20 becomes -15 and is sent as 0x4F.
    steps = juce::jlimit (-15, 15, steps);
    uint8_t buffer[TevTranslator::maxMessageLength];
    const int length =
        TevTranslator::buildControlChange (buffer, 0, kivoId - 32, steps < 0 ? 0x40 | -steps : steps);
    return juce::MidiMessage (buffer, length);
}

bool isSurfaceQuery (const juce::MidiMessage& message)
{
    uint8_t query[TevTranslator::maxMessageLength];
    int length = 0;
    TevTranslator::encodeSurfaceQuery (query, length);
    // The lengths are compared first, so memcmp never reads past a shorter message.
    return message.getRawDataSize() == length &&
           std::memcmp (message.getRawData(), query, (size_t) length) == 0;
}
} // namespace surfacesends
