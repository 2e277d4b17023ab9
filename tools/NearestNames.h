#pragma once

#include <juce_core/juce_core.h>

// Suggestions for a misspelt name: what the strict check and tevtool's errors offer instead.
namespace nearestnames
{
// Of the candidates, those near enough to name to be the one meant when letter case is ignored
// (at most a third of the letters changed), nearest first, of equally near ones the earlier
// first; at most `most` of them.
juce::StringArray nearestNames (const juce::String& name, const juce::StringArray& candidates, int most);

// "did you mean `A`?", "did you mean `A` or `B`?", "did you mean `A`, `B` or `C`?"; empty for none.
juce::String didYouMean (const juce::StringArray& names);
} // namespace nearestnames
