#pragma once

#include "CInstrumentValueText.h"
#include "CMask.h"
#include "CParam.h"
#include "TextIndex.h"
#include "platform/DeviceChoice.h"
#include "platform/MidiDevices.h"
#include "platform/PacedOutput.h"

#include <memory>
#include <optional>
#include <vector>

class CInstrument;
class CParameterMatcher;
struct CParameterMatch;

// Takes what an instrument sends the program, on the message thread, one message at a time in
// arrival order.
class CInstrumentInputSink
{
public:
    virtual ~CInstrumentInputSink() = default;
    virtual void instrumentMessage (CInstrument& instrument, const juce::MidiMessage& message) = 0;
};

// One instrument definition: its identity, parameters, masks and value texts, and the MIDI
// ports the instrument is played through.
class CInstrument : public CMidiInputHandler
{
public:
    CInstrument() = default;
    // A deep copy that opens ports of its own on the source's devices (which may fail while the
    // source still holds them).
    CInstrument (const CInstrument& source);
    CInstrument& operator= (const CInstrument&) = delete;
    ~CInstrument() override;

    // Reads a definition file, reporting each problem by its number while reading goes on.
    // True when the instrument is complete; a false result leaves it partly filled.
    bool loadDefinition (const juce::File& file);

    // ManufacturerName-DeviceName: the name the instrument list sorts by.
    juce::String getDisplayName() const { return ManufacturerName + "-" + DeviceName; }

    // The input is held open, and started while a sink takes what it receives. Opening by index
    // chooses that device; when it cannot be opened the previous port and choice stay.
    bool setMidiInput (int deviceIndex);
    bool setMidiOutput (int deviceIndex);
    // Chooses a device whether or not it is there now: it is opened when it can be, and again
    // whenever it comes back (followDevices). True when it is open.
    bool chooseMidiInput (const CDeviceChoice& choice);
    bool chooseMidiOutput (const CDeviceChoice& choice);
    const CDeviceChoice& getMidiInputChoice() const { return midiInputChoice; }
    const CDeviceChoice& getMidiOutputChoice() const { return midiOutputChoice; }
    // After the system's device lists changed (as they are now): closes a port whose device went
    // and opens one whose chosen device came. True when a port was opened or closed.
    bool followDevices (const CMidiDeviceLists& lists);
    CMidiOutputPort* getMidiOutput() const { return midiOutput != nullptr ? midiOutput->getPort() : nullptr; }
    // Sends on the output, paced as the definition asks (MinInterval, MaxBytesPerSecond): a
    // message still waiting under the same key (a parameter on a channel; negative: none) takes
    // the new one's place. Without pacing it goes at once. Nothing without an output.
    void sendMessage (const juce::MidiMessage& message, juce::int64 mergeKey);
    CPacedOutput::CPacing getPacing() const { return { MinInterval, MaxBytesPerSecond }; }
    // For tests: what waits on the output.
    int getQueuedCount() const { return midiOutput != nullptr ? midiOutput->getQueuedCount() : 0; }
    CMidiInputPort* getMidiInput() const { return midiInput.get(); }
    // Where the open ports' devices stand in the device lists; -1 while none is open.
    int getMidiInputIndex() const { return midiInputIndex; }
    int getMidiOutputIndex() const { return midiOutputIndex; }
    // While offered, choosing the output named getOfferedOutputName() makes a port of the
    // program's own under that name, for a software synth to connect to.
    void setOutputOffered (bool offered);
    juce::String getOfferedOutputName() const { return "Tev Varnok " + getDisplayName(); }
    bool isOutputOffered() const { return outputOffered; }
    bool isPlayingThroughOfferedOutput() const { return midiOutput != nullptr && ownOutput; }
    // The output's name in the MIDI monitor's port table.
    int getMonitorOutputPort() const { return monitorOutputPort; }

    // Lookups by key: first match, exact case; -1 when absent.
    int findParam (const juce::String& paramID) const;
    // Adds a parameter after the others; findParam finds it by its ID from now on, unless an
    // earlier one has that ID.
    void addParam (CParam param);
    // The parameters' IDs, in the order of params.
    const juce::StringArray& getParamIDs() const { return ParamIDs; }
    const CParam* getParam (int index) const;
    const CMask* getMask (int index) const;
    const CInstrumentValueText* getValueText (int index) const;

    // Where what the input receives goes (null: nowhere, the input stopped). The MIDI thread hands
    // each message to the message thread and waits for it, as the surface input does; setting
    // another sink, closing the input or destroying the instrument cuts off what is on its way.
    void setInputSink (CInstrumentInputSink* sink);
    CInstrumentInputSink* getInputSink() const { return inputSink; }
    int getMonitorInputPort() const { return monitorInputPort; }
    // The parameter and value a message from the instrument reports, if any. Made on first use
    // from the parameters of the moment, and made again after a parameter is added or
    // forgetReportForms() is called (on the message thread, as every use).
    std::optional<CParameterMatch> matchReport (const juce::uint8* bytes, int length) const;
    void forgetReportForms() { matcher.reset(); }
    void handleIncomingMidiMessage (CMidiInputPort& source, const juce::MidiMessage& message) override;

    juce::String InstrumentID;
    juce::String filePath;
    juce::String ManufacturerName;
    juce::String ManufacturerID;
    juce::String DeviceName;
    juce::String DeviceID;
    int defaultChannel = 0;
    bool global = false;
    // What the instrument's input can take: milliseconds between two messages, and bytes a
    // second (0: no limit).
    int MinInterval = 0;
    int MaxBytesPerSecond = 0;
    std::vector<CMask> masks;
    std::vector<CInstrumentValueText> valueTexts;
    std::vector<CParam> params;

private:
    // Kept with params by addParam, so that the index of the first position of each ID cannot go
    // stale.
    juce::StringArray ParamIDs;
    CTextIndex paramIndex;
    bool openInputAt (int deviceIndex);
    bool openOutputAt (int deviceIndex);

    CDeviceChoice midiInputChoice, midiOutputChoice;
    int midiInputIndex = -1;
    int midiOutputIndex = -1;
    int monitorOutputPort = -1;
    int monitorInputPort = -1;

    struct CInputHandOver;
    void startInput();
    void stopInput();
    CInstrumentInputSink* inputSink = nullptr;
    std::shared_ptr<CInputHandOver> inputHandOver;
    mutable std::shared_ptr<const CParameterMatcher> matcher;
    bool outputOffered = false;
    bool ownOutput = false; // midiOutput is the offered port
    std::unique_ptr<CMidiInputPort> midiInput;
    std::unique_ptr<CPacedOutput> midiOutput;
    void takeOutput (std::unique_ptr<CMidiOutputPort> port);
};
