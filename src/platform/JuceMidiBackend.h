#pragma once

#include "MidiDevices.h"

struct CMidiDeviceLists
{
    juce::StringArray inputs, outputs;
    // A device unplugged and plugged back between two polls keeps its name but not its id.
    juce::StringArray inputIds {}, outputIds {};
};

// The system's MIDI devices through JUCE. Call it from the message thread. On Linux the ALSA
// sequencer is only touched when its device exists, and libasound's error prints are kept out of the
// user's terminal.
//
// JUCE tells nothing when devices come or go, so while anyone listens the lists are read again
// every poll interval on the message thread (where every other call into JUCE's MIDI happens: its
// ALSA client is not shared safely between threads) and listeners are told when they differ.
class CJuceMidiBackend : public CMidiDeviceLayer
{
public:
    explicit CJuceMidiBackend (int pollIntervalMs = 1000);
    ~CJuceMidiBackend() override;

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    juce::StringArray getInputIds() override;
    juce::StringArray getOutputIds() override;
    std::unique_ptr<CMidiInputPort> openInput (int index, CMidiInputHandler& handler) override;
    std::unique_ptr<CMidiOutputPort> openOutput (int index) override;

    bool isPolling() const { return poller != nullptr; }

    // Whether a listener must hear of the change between two polls. Order counts, since an index
    // opens a device; so does a name's case.
    static bool haveDevicesChanged (const CMidiDeviceLists& before, const CMidiDeviceLists& after);

private:
    class CPoller;

    void listeningChanged (bool anyoneListening) override;
    CMidiDeviceLists readLists();

    const int pollIntervalMs;
    // Made only while someone listens: a stopped timer still touches JUCE's timer thread when
    // destroyed, which the default backend's static lifetime may outlive.
    std::unique_ptr<CPoller> poller;
};
