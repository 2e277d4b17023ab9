#pragma once

#include "platform/MidiMonitorLog.h"

#include <functional>

// The monitor's lines: what a kept message was and what it meant to the program.
namespace midimonitor
{
// Gives the names of an instrument's parameter from the ids the sender recorded; false when the
// ids name nothing (any more).
using ParameterNamer = std::function<bool (int32_t instrument, int32_t parameter, juce::String& deviceName,
                                           juce::String& functionName)>;

// Names from the program's instrument list: an instrument's display name and a parameter's
// function name.
ParameterNamer namesFromInstrumentList();

// The kept bytes in upper-case hex; a message longer than what was kept says its full length.
juce::String formatHex (const MidiMonitorRecord& record);

// A message from or to the surface, in the surface's words; empty when it is none of the ones
// the program reads or writes.
juce::String describeSurfaceMessage (MidiMonitorRecord::Direction direction, const uint8_t* bytes,
                                     int length);

juce::String describeInstrumentMessage (const juce::String& deviceName, const juce::String& functionName,
                                        int value);

// The meaning column: empty for anything the program cannot tell more of than its bytes.
juce::String describe (const MidiMonitorRecord& record, const ParameterNamer& namer = {});

// TIME DIR PORT HEX, then MEANING after two spaces when there is one.
juce::String formatLine (const MidiMonitorRecord& record, const juce::String& portName,
                         const juce::String& meaning);
} // namespace midimonitor
