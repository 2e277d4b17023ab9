#pragma once

#include "MidiDevices.h"

#include <juce_audio_devices/juce_audio_devices.h>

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
    CMidiDeviceLists readLists() override;
    std::unique_ptr<CMidiInputPort> openInput (int index, CMidiInputHandler& handler) override;
    std::unique_ptr<CMidiOutputPort> openOutput (int index) override;
    bool canOfferPorts() override;
    std::unique_ptr<CMidiInputPort> offerInput (const juce::String& name,
                                                CMidiInputHandler& handler) override;
    std::unique_ptr<CMidiOutputPort> offerOutput (const juce::String& name) override;

    bool isPolling() const { return poller != nullptr; }

    // Whether a listener must hear of the change between two polls. Order counts, since an index
    // opens a device; so does a name's case.
    static bool haveDevicesChanged (const CMidiDeviceLists& before, const CMidiDeviceLists& after);

    // The system's devices without the ports the program offers itself.
    static juce::Array<juce::MidiDeviceInfo> withoutOwn (juce::Array<juce::MidiDeviceInfo> devices,
                                                         const juce::StringArray& ownIds);

private:
    class CPoller;
    struct COwnPorts;

    juce::Array<juce::MidiDeviceInfo> listInputs();
    juce::Array<juce::MidiDeviceInfo> listOutputs();

    void listeningChanged (bool anyoneListening) override;

    const int pollIntervalMs;
    // Made only while someone listens: a stopped timer still touches JUCE's timer thread when
    // destroyed, which the default backend's static lifetime may outlive.
    std::unique_ptr<CPoller> poller;
    // Shared with the offered ports, which take their ids off it when they go.
    std::shared_ptr<COwnPorts> ownPorts;
};
