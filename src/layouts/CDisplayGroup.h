#pragma once

#include <juce_core/juce_core.h>

// A named run of controls sharing a caption on the LCD; a bank when it covers exactly one row.
struct CDisplayGroup
{
    CDisplayGroup() = default;
    CDisplayGroup (int start, int length) : StartControl (start), GroupLength (length) {}

    bool contains (int n) const
    {
        return StartControl <= n && (juce::int64) n < (juce::int64) StartControl + GroupLength;
    }
    bool isBank() const { return GroupLength == 8 && (StartControl - 1) % 8 == 0; }
    int getLastControl() const { return StartControl + GroupLength - 1; }

    juce::String GroupName;
    bool bars = false;
    bool pickets = false;
    int StartControl = 0;
    int GroupLength = 0;
};
