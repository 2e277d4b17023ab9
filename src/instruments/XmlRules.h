#pragma once

#include <juce_core/juce_core.h>

// Rules by which the program reads a value of its files, shared by every reader of them and by
// the strict check, so that what one accepts the other cannot read otherwise.
namespace xmlread
{
// A boolean attribute: true when the value, after leading white space, starts with 1, T, t, Y or
// y; anything else, empty included, is false.
inline bool readsAsTrue (const juce::String& value)
{
    const auto first = value.trimStart()[0];
    return first == '1' || first == 'T' || first == 't' || first == 'Y' || first == 'y';
}
} // namespace xmlread
