#pragma once

#include "instruments/CInstrumentList.h"

// Layouts and console files of the older format name an instrument by its ManufacturerID and
// DeviceID instead of its InstrumentID. Both upgrades find it here, so they agree on which one
// that is: both IDs compared exactly, letter case included; of several matches the one that sorts
// last; none when either ID is empty.
CInstrument* findInstrumentByOlderIDs (const CInstrumentList& list, const juce::String& manufacturerID,
                                       const juce::String& deviceID);
