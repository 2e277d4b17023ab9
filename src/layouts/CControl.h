#pragma once

#include "instruments/CInstrument.h"

#include <memory>
#include <unordered_map>

// Control numbers: control n is on page (n - 1) / 32 + 1, in row ((n - 1) / 8) mod 4 of that
// page and in column (n - 1) mod 8.
namespace controlnumber
{
constexpr int perPage = 32, perRow = 8, rowsPerPage = perPage / perRow;
inline int pageOf (int n)
{
    return (n - 1) / perPage + 1;
}
inline int firstOfPage (int page)
{
    return perPage * (page - 1) + 1;
}
inline int lastOfPage (int page)
{
    return perPage * page;
}
inline int rowOf (int n)
{
    return (n - 1) / perRow;
} // counted over all pages
inline int rowInPage (int n)
{
    return rowOf (n) % rowsPerPage;
}
inline int firstOfRow (int n)
{
    return perRow * rowOf (n) + 1;
}
inline int columnOf (int n)
{
    return (n - 1) % perRow;
}
} // namespace controlnumber

// One instrument parameter placed on a numbered control, with its display and value settings.
// The middle of a range, the upper of two middles, halved rounding down also below zero: -5 to -3
// gives -4 and -2 to -2 gives -2, where a plain division of the sum would give -3 and -1 (outside
// the range). Summed in 64 bits: two 32-bit ends do not fit 32.
inline int rangeMiddle (int low, int high)
{
    const auto sum = (juce::int64) low + high + 1;
    return (int) (sum >= 0 ? sum / 2 : -((1 - sum) / 2));
}

class CControl
{
public:
    static constexpr int unset = -30303;

    // Every field except ControlID, references to instrument, parameter and record included.
    void copyFrom (const CControl* other);

    // Finds the instrument and parameter in the program's instrument list and fills what the
    // layout left unset from the parameter. True when both were found. A control that was not
    // bound takes its range and push style afresh, as loading its file would give them. Controls
    // bound together may share their names, one per parameter, through names.
    using CBoundNames = std::unordered_map<const CParam*, juce::String>;
    bool bind (CBoundNames* names = nullptr);
    bool isBound() const { return instrument != nullptr && parameter != nullptr; }

    // What binding finds for these IDs in the program's instrument list: the instrument (null when
    // no definition has the ID) and its parameter (null when it has none of that ID).
    struct CTarget
    {
        CInstrument* instrument = nullptr;
        const CParam* parameter = nullptr;
    };
    static CTarget findTarget (const juce::String& instrumentID, const juce::String& paramID);
    // What a control bound to the parameter is called: "Device - Function".
    static juce::String nameOf (const CInstrument& instrument, const CParam& parameter);

    // Stores the value limited to the control's range; returns what was stored.
    int setValue (int v);
    void setDisplay1 (const juce::String& text) { Display1 = text; }

    juce::String name;
    int ControlID = -1;
    juce::String InstrumentID;
    juce::String ParamID;
    CInstrument* instrument = nullptr;
    const CParam* parameter = nullptr;
    juce::String Display1;
    juce::String Display2;
    int RotaryStyle = 0; // -1 none, 0 Single Dot, 1 Boost/Cut, 2 Wrap, 3 Spread, 4 On/Off
    int ToggleStyle = 1; // 1 toggle, 2 momentary
    int ValueRangeMin = unset;
    int ValueRangeMax = unset;
    int ToggleResetValue = unset;
    int RotaryStepSize = 1;
    int RotaryMegaStepSize = 0; // 0: the console's step
    int RotaryMicroStepSize = 0;
    int Value = 0;
    // Value as the layout file holds it; run-mode turns that differ from it go to the console file.
    int fileValue = 0;
    int Channel = -1; // -1: the instrument's default channel, taken when bound
    bool pickets = false;

    // The Control element this came from, kept when it could not be bound at load: saving writes
    // an unbound control back from it, so that what the loader does not read survives. Shared,
    // never changed: copies of the control carry it along.
    std::shared_ptr<const juce::XmlElement> record;
};

// Orders controls by ControlID; a missing control sorts last.
struct ControlPositionComparator
{
    static int compareElements (const CControl* a, const CControl* b);
};
