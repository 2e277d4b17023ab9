/*
 * Keeps an instrument's parameters, masks and value texts, and runs its MIDI input and output. An
 * incoming message arrives on the MIDI thread, is posted to the message thread and reaches the
 * sink there, while the MIDI thread waits; a shared hand-over object lets either side see that the
 * input has stopped. Outgoing messages pass through a paced output. The device the user chose is
 * kept apart from the port that is open, so a choice can outlast its device.
 */
#include "CInstrument.h"
#include "ParameterMatcher.h"

#include "platform/MidiMonitorLog.h"

namespace
{
// The pointer leads into the vector, so it is good only until the vector changes. With 3 items, -1
// and 3 both give null.
template <typename T>
const T* itemAt (const std::vector<T>& items, int index)
{
    return juce::isPositiveAndBelow (index, (int) items.size()) ? &items[(size_t) index] : nullptr;
}
} // namespace

// The copy opens ports of its own. The sink is not copied, nor is the matcher, which was built
// from the source.
CInstrument::CInstrument (const CInstrument& source)
    : CMidiInputHandler(), InstrumentID (source.InstrumentID), filePath (source.filePath),
      ManufacturerName (source.ManufacturerName), ManufacturerID (source.ManufacturerID),
      DeviceName (source.DeviceName), DeviceID (source.DeviceID), defaultChannel (source.defaultChannel),
      global (source.global), MinInterval (source.MinInterval), MaxBytesPerSecond (source.MaxBytesPerSecond),
      ParamIDs (source.ParamIDs), paramIndex (source.paramIndex)
{
    if (source.midiInputIndex >= 0)
        setMidiInput (source.midiInputIndex);
    if (source.midiOutputIndex >= 0)
        setMidiOutput (source.midiOutputIndex);
    // Set after the ports are opened, because setMidiInput() and setMidiOutput() overwrite the
    // choices. This also carries over a choice whose device is not open.
    midiInputChoice = source.midiInputChoice;
    midiOutputChoice = source.midiOutputChoice;

    masks = source.masks;
    valueTexts = source.valueTexts;
    params = source.params;
}

int CInstrument::findParam (const juce::String& paramID) const
{
    return paramIndex.find (paramID);
}

// The matcher is built on the first call and kept until addParam() drops it, as it would not know
// the new parameter.
std::optional<CParameterMatch> CInstrument::matchReport (const juce::uint8* bytes, int length) const
{
    if (matcher == nullptr)
        matcher = std::make_shared<const CParameterMatcher> (*this);
    return matcher->match (bytes, length);
}

void CInstrument::addParam (CParam param)
{
    matcher.reset();
    // The size before adding is the new parameter's index, so the first gets 0. The index,
    // ParamIDs and params must grow together; param is moved from last because its id is read
    // before.
    paramIndex.insert (param.ParamID, ParamIDs.size());
    ParamIDs.add (param.ParamID);
    params.push_back (std::move (param));
}

CInstrument::~CInstrument()
{
    // The input goes first: it names this instrument as its handler.
    stopInput();
    midiInput.reset();
    midiOutput.reset();
}

// Shared with the MIDI thread and the messages on their way to the message thread, so that
// neither touches an instrument whose input has stopped.
struct CInstrument::CInputHandOver
{
    CInputHandOver (CInstrument& i, CInstrumentInputSink& s) : instrument (i), sink (s) {}
    CInstrument& instrument;
    CInstrumentInputSink& sink;
    // Set once and never taken back. Each start makes a new object, so a message left over from an
    // earlier run still finds its own input closed.
    std::atomic<bool> closed { false };
};

namespace
{
constexpr int handOverPollMs = 20;
} // namespace

// The new port is opened before the old one is stopped, so a failure leaves the old input running.
bool CInstrument::openInputAt (int deviceIndex)
{
    auto port = getMidiDevices().openInput (deviceIndex, *this);
    if (port == nullptr)
        return false;
    stopInput();
    midiInput = std::move (port);
    midiInputIndex = deviceIndex;
    monitorInputPort = getMidiMonitor().internPort (midiInput->getName());
    startInput();
    return true;
}

// The hand-over object holds a reference to the sink, so a new sink needs a restart. Null stops
// the input but keeps the port open.
void CInstrument::setInputSink (CInstrumentInputSink* sink)
{
    if (sink == inputSink)
        return;
    stopInput();
    inputSink = sink;
    startInput();
}

// Needs both port and sink, so whichever comes second starts the input. The state is stored before
// the start so that the first message finds it.
void CInstrument::startInput()
{
    if (midiInput == nullptr || inputSink == nullptr)
        return;
    std::atomic_store (&inputHandOver, std::make_shared<CInputHandOver> (*this, *inputSink));
    midiInput->start();
}

void CInstrument::stopInput()
{
    // Cut off first, so that a MIDI thread waiting for the message thread lets go, then stopped.
    if (auto state = std::atomic_exchange (&inputHandOver, std::shared_ptr<CInputHandOver>()))
        state->closed = true;
    if (midiInput != nullptr)
        midiInput->stop();
}

void CInstrument::handleIncomingMidiMessage (CMidiInputPort&, const juce::MidiMessage& message)
{
    const auto state = std::atomic_load (&inputHandOver);
    if (state == nullptr || state->closed)
        return;

    // One at a time, in arrival order: the next is not taken before this one is handled.
    auto handled = std::make_shared<juce::WaitableEvent>();
    // The event is shared because this method may return, when the input closes, before the posted
    // call has run. That call checks `closed` again, since the input may have stopped while it was
    // queued.
    const bool posted = juce::MessageManager::callAsync (
        [state, message, handled]
        {
            if (! state->closed)
                state->sink.instrumentMessage (state->instrument, message);
            handled->signal();
        });

    // Wakes every 20 ms to look at `closed`; without that, a stop on the message thread could wait
    // for this thread while this thread waits for it. When posting fails there is nothing to wait
    // for.
    while (posted && ! handled->wait (handOverPollMs))
        if (state->closed)
            return;
}

bool CInstrument::openOutputAt (int deviceIndex)
{
    auto port = getMidiDevices().openOutput (deviceIndex);
    if (port == nullptr)
        return false;
    takeOutput (std::move (port));
    ownOutput = false;
    midiOutputIndex = deviceIndex;
    monitorOutputPort = getMidiMonitor().internPort (getMidiOutput()->getName());
    return true;
}

void CInstrument::takeOutput (std::unique_ptr<CMidiOutputPort> port)
{
    // The previous output's queue is dropped first: nothing of it leaves on the new port.
    midiOutput.reset();
    if (port != nullptr)
        midiOutput = std::make_unique<CPacedOutput> (std::move (port), getPacing());
}

void CInstrument::sendMessage (const juce::MidiMessage& message, juce::int64 mergeKey)
{
    if (midiOutput != nullptr)
        midiOutput->send (message, mergeKey);
}

// The choice changes only when the device opens. The result tells whether some input is open,
// which may be the previous one.
bool CInstrument::setMidiInput (int deviceIndex)
{
    if (openInputAt (deviceIndex))
        midiInputChoice = CDeviceChoice::at (getMidiDevices().getInputNames(), deviceIndex);
    return midiInput != nullptr;
}

bool CInstrument::setMidiOutput (int deviceIndex)
{
    if (openOutputAt (deviceIndex))
        midiOutputChoice = CDeviceChoice::at (getMidiDevices().getOutputNames(), deviceIndex);
    return midiOutput != nullptr;
}

// Unlike setMidiInput(), this closes the old port first and keeps the choice even when its device
// is absent, so followDevices() can work from it.
bool CInstrument::chooseMidiInput (const CDeviceChoice& choice)
{
    midiInputChoice = choice;
    stopInput();
    midiInput.reset();
    midiInputIndex = -1;
    return openInputAt (choice.indexIn (getMidiDevices().getInputNames()));
}

bool CInstrument::chooseMidiOutput (const CDeviceChoice& choice)
{
    midiOutputChoice = choice;
    midiOutput.reset();
    ownOutput = false;
    midiOutputIndex = -1;

    // The offered port goes before a device of the same name, and leaves midiOutputIndex at -1.
    if (outputOffered && choice.name == getOfferedOutputName())
    {
        takeOutput (getMidiDevices().offerOutput (choice.name));
        ownOutput = midiOutput != nullptr;
        if (midiOutput != nullptr)
            monitorOutputPort = getMidiMonitor().internPort (choice.name);
        return ownOutput;
    }
    return openOutputAt (choice.indexIn (getMidiDevices().getOutputNames()));
}

void CInstrument::setOutputOffered (bool offered)
{
    if (offered == outputOffered)
        return;
    // Must change before chooseMidiOutput(), which reads it.
    outputOffered = offered;
    // The choice stays: the port comes back when offering does.
    if (midiOutputChoice.name == getOfferedOutputName())
        chooseMidiOutput (midiOutputChoice);
}

bool CInstrument::followDevices (const CMidiDeviceLists& lists)
{
    const bool input = followChoice (
        midiInputChoice, midiInputIndex, midiInput.get(), lists.inputs, lists.inputIds,
        [this]
        {
            stopInput();
            midiInput.reset();
        },
        [this] (int index) { openInputAt (index); });
    // An offered port is the program's own: no device comes or goes under it.
    if (ownOutput)
        return input;
    // Run before the results are combined, so the output is followed even when the input has
    // changed. The callbacks open and close ports without touching the choices.
    const bool output = followChoice (
        midiOutputChoice, midiOutputIndex, getMidiOutput(), lists.outputs, lists.outputIds,
        [this] { midiOutput.reset(); }, [this] (int index) { openOutputAt (index); });
    return input || output;
}

const CParam* CInstrument::getParam (int index) const
{
    return itemAt (params, index);
}
const CMask* CInstrument::getMask (int index) const
{
    return itemAt (masks, index);
}
const CInstrumentValueText* CInstrument::getValueText (int index) const
{
    return itemAt (valueTexts, index);
}
