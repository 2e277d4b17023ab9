#include "CInstrument.h"

#include "platform/MidiMonitorLog.h"

namespace
{
template <typename T>
const T* itemAt (const std::vector<T>& items, int index)
{
    return juce::isPositiveAndBelow (index, (int) items.size()) ? &items[(size_t) index] : nullptr;
}
} // namespace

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

void CInstrument::addParam (CParam param)
{
    paramIndex.insert (param.ParamID, ParamIDs.size());
    ParamIDs.add (param.ParamID);
    params.push_back (std::move (param));
}

CInstrument::~CInstrument()
{
    // The input goes first: it names this instrument as its handler.
    midiInput.reset();
    midiOutput.reset();
}

bool CInstrument::openInputAt (int deviceIndex)
{
    auto port = getMidiDevices().openInput (deviceIndex, *this);
    if (port == nullptr)
        return false;
    midiInput = std::move (port);
    midiInputIndex = deviceIndex;
    return true;
}

bool CInstrument::openOutputAt (int deviceIndex)
{
    auto port = getMidiDevices().openOutput (deviceIndex);
    if (port == nullptr)
        return false;
    midiOutput = std::move (port);
    ownOutput = false;
    midiOutputIndex = deviceIndex;
    monitorOutputPort = getMidiMonitor().internPort (midiOutput->getName());
    return true;
}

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

bool CInstrument::chooseMidiInput (const CDeviceChoice& choice)
{
    midiInputChoice = choice;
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

    if (outputOffered && choice.name == getOfferedOutputName())
    {
        midiOutput = getMidiDevices().offerOutput (choice.name);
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
    outputOffered = offered;
    // The choice stays: the port comes back when offering does.
    if (midiOutputChoice.name == getOfferedOutputName())
        chooseMidiOutput (midiOutputChoice);
}

bool CInstrument::followDevices()
{
    auto& devices = getMidiDevices();
    const bool input = followChoice (
        midiInputChoice, midiInputIndex, midiInput.get(), devices.getInputNames(), devices.getInputIds(),
        [this] { midiInput.reset(); }, [this] (int index) { openInputAt (index); });
    // An offered port is the program's own: no device comes or goes under it.
    if (ownOutput)
        return input;
    const bool output = followChoice (
        midiOutputChoice, midiOutputIndex, midiOutput.get(), devices.getOutputNames(), devices.getOutputIds(),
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
