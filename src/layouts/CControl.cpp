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

CControl::CTarget CControl::findTarget (const juce::String& instrumentID, const juce::String& paramID)
{
    CTarget target;
    target.instrument = getInstrumentList().findInstrument (instrumentID);
    if (target.instrument != nullptr)
        target.parameter = target.instrument->getParam (target.instrument->findParam (paramID));
    return target;
}

juce::String CControl::nameOf (const CInstrument& instrument, const CParam& parameter)
{
    // Made in one piece: a layout binds many controls at once.
    static constexpr const char* separator = " - ";
    juce::String name;
    name.preallocateBytes (instrument.DeviceName.getNumBytesAsUTF8() + std::strlen (separator) +
                           parameter.FunctionName.getNumBytesAsUTF8());
    name << instrument.DeviceName << separator << parameter.FunctionName;
    return name;
}

bool CControl::bind (CBoundNames* names)
{
    const bool wasBound = parameter != nullptr;
    const auto target = findTarget (InstrumentID, ParamID);
    instrument = target.instrument;
    parameter = nullptr;
    if (instrument == nullptr)
        return false;

    if (Channel == -1)
        Channel = instrument->defaultChannel;

    parameter = target.parameter;
    if (parameter == nullptr)
    {
        name = instrument->DeviceName;
        return false;
    }

    if (names == nullptr)
        name = nameOf (*instrument, *parameter);
    else if (const auto known = names->find (parameter); known != names->end())
        name = known->second;
    else
        name = names->emplace (parameter, nameOf (*instrument, *parameter)).first->second;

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
        ToggleResetValue = rangeMiddle (parameter->ValueRangeMin, parameter->ValueRangeMax);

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
