/*
 * Looks up an instrument by two exact IDs, giving null when either is empty.
 */
#include "FormatUpgrade.h"

CInstrument* findInstrumentByOlderIDs (const CInstrumentList& list, const juce::String& manufacturerID,
                                       const juce::String& deviceID)
{
    if (manufacturerID.isEmpty() || deviceID.isEmpty())
        return nullptr;

    // With matches at indexes 2 and 5 the result is 5, as the walk starts at the end.
    for (int i = list.size(); --i >= 0;)
    {
        auto* instrument = list.getInstrument (i);
        if (instrument != nullptr && instrument->ManufacturerID == manufacturerID &&
            instrument->DeviceID == deviceID)
            return instrument;
    }
    return nullptr;
}
