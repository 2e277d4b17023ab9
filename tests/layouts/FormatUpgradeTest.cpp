// The instrument an older file names by manufacturer and device, for layouts and console files
// alike: what neither file's tests reach, since their loaders refuse definitions with an empty ID
// and their instruments differ in more than letter case.
#include "layouts/FormatUpgrade.h"

#include <gtest/gtest.h>

namespace
{
void add (CInstrumentList& list, const char* id, const char* maker, const char* makerID, const char* device,
          const char* deviceID)
{
    auto instrument = std::make_unique<CInstrument>();
    instrument->InstrumentID = id;
    instrument->ManufacturerName = maker;
    instrument->ManufacturerID = makerID;
    instrument->DeviceName = device;
    instrument->DeviceID = deviceID;
    list.insertSorted (std::move (instrument));
}
} // namespace

TEST (FormatUpgrade, FindsTheInstrumentByBothIDsExactly)
{
    CInstrumentList list;
    add (list, "beta", "Beta", "m1", "One", "d1"); // sorts after alpha, which has the same IDs
    add (list, "alpha", "Alpha", "m1", "One", "d1");
    add (list, "gamma", "Gamma", "m2", "Two", "d2");
    add (list, "blank", "Blank", "m3", "None", "");
    ASSERT_EQ (list.getInstrument (list.size() - 1)->InstrumentID, "gamma");

    const struct
    {
        const char *manufacturerID, *deviceID, *found; // found: null for none
    } cases[] = {
        { "m1", "d1", "beta" }, // of several, the one that sorts last
        { "m2", "d2", "gamma" }, { "M1", "d1", nullptr },
        { "m2", "D2", nullptr }, { "m1", "d2", nullptr }, // each ID matches, but of different instruments
        { "m3", "", nullptr }, // an empty ID names nothing, not the instrument without one
        { "", "d2", nullptr },   { "", "", nullptr },
    };
    for (const auto& c : cases)
    {
        const auto* instrument = findInstrumentByOlderIDs (list, c.manufacturerID, c.deviceID);
        const juce::String found = instrument != nullptr ? instrument->InstrumentID : juce::String();
        EXPECT_EQ (found, juce::String (c.found != nullptr ? c.found : ""))
            << c.manufacturerID << "/" << c.deviceID;
    }
}
