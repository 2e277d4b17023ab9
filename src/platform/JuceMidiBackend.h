#pragma once

#include "MidiDevices.h"

// The system's MIDI devices through JUCE. Call it from the message thread. On Linux the ALSA
// sequencer is only touched when its device exists, and libasound's error prints are kept out of the
// user's terminal.
class CJuceMidiBackend : public CMidiDeviceLayer
{
public:
    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<CMidiInputPort> openInput (int index, CMidiInputHandler& handler) override;
    std::unique_ptr<CMidiOutputPort> openOutput (int index) override;
};
