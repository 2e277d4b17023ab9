#include "CControl.h"

#include "instruments/CInstrumentList.h"

#include <cstring>

void CControl::copyFrom (const CControl* other)
{
    if (other == nullptr || other == this)
        return;

    const int id = ControlID;
    *this = *other;
    ControlID = id;
}

bool CControl::bind()
{
    const bool wasBound = parameter != nullptr;
    parameter = nullptr;
    instrument = getInstrumentList().findInstrument (InstrumentID);
    if (instrument == nullptr)
        return false;

    if (Channel == -1)
        Channel = instrument->defaultChannel;

    parameter = instrument->getParam (instrument->findParam (ParamID));
    if (parameter == nullptr)
    {
        name = instrument->DeviceName;
        return false;
    }

    // Made in one piece: a layout binds many controls at once.
    static constexpr const char* separator = " - ";
    juce::String bound;
    bound.preallocateBytes (instrument->DeviceName.getNumBytesAsUTF8() + std::strlen (separator) +
                            parameter->FunctionName.getNumBytesAsUTF8());
    bound << instrument->DeviceName << separator << parameter->FunctionName;
    name = std::move (bound);

    // A range or style left from an earlier binding belongs to that definition; the file never
    // gives them, so loading it now would take them from this parameter.
    if (! wasBound)
    {
        ValueRangeMin = unset;
        ValueRangeMax = unset;
        ToggleStyle = 1;
    }

    if (ValueRangeMin == unset)
        ValueRangeMin = parameter->ValueRangeMin;
    if (ValueRangeMax == unset)
        ValueRangeMax = parameter->ValueRangeMax;
    if (ToggleResetValue == unset)
        // Summed in 64 bits: the extremes of two 32-bit ends do not fit 32.
        ToggleResetValue =
            (int) (((juce::int64) parameter->ValueRangeMax + parameter->ValueRangeMin + 1) / 2);

    if (ValueRangeMin == ValueRangeMax || parameter->momentary)
        ToggleStyle = 2;

    // A layout may hold any number as the value; only one in the range may be shown or sent. The
    // file's value follows when it was the same, so the clamp alone is no turn to keep.
    const bool asInFile = Value == fileValue;
    setValue (Value);
    if (asInFile)
        fileValue = Value;

    return true;
}

int CControl::setValue (int v)
{
    Value = v < ValueRangeMin ? ValueRangeMin : (v > ValueRangeMax ? ValueRangeMax : v);
    return Value;
}

int ControlPositionComparator::compareElements (const CControl* a, const CControl* b)
{
    if (a == nullptr || b == nullptr)
        return (a == nullptr ? 1 : 0) - (b == nullptr ? 1 : 0);
    return a->ControlID < b->ControlID ? -1 : (a->ControlID > b->ControlID ? 1 : 0);
}
