#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// One parameter of an instrument and how its message is built.
struct CParam
{
    juce::String ParamID;
    juce::String FunctionName;
    juce::String Message; // hexadecimal template
    // The template of the instrument's report of the value, where it differs from Message; the
    // same masks apply. Empty when reports look like Message.
    juce::String ReceiveMessage;
    int ValueRangeMin = 0;
    int ValueRangeMax = 0;
    bool momentary = false;
    std::vector<int> maskIndexes; // into the instrument's masks, in the order listed
    int valueTextIndex = -1;      // into the instrument's value-text lists; -1 none
};
