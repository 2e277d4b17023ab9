#include "CInstrument.h"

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
      global (source.global), ParamIDs (source.ParamIDs), paramIndex (source.paramIndex)
{
    if (source.midiInputIndex >= 0)
        setMidiInput (source.midiInputIndex);
    if (source.midiOutputIndex >= 0)
        setMidiOutput (source.midiOutputIndex);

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

bool CInstrument::setMidiInput (int deviceIndex)
{
    if (auto port = getMidiDevices().openInput (deviceIndex, *this))
    {
        midiInput = std::move (port);
        midiInputIndex = deviceIndex;
    }
    return midiInput != nullptr;
}

bool CInstrument::setMidiOutput (int deviceIndex)
{
    if (auto port = getMidiDevices().openOutput (deviceIndex))
    {
        midiOutput = std::move (port);
        midiOutputIndex = deviceIndex;
    }
    return midiOutput != nullptr;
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
