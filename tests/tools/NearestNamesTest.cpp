// The suggestions for a misspelt name, shared by the strict check and tevtool's errors.
#include "NearestNames.h"

#include <gtest/gtest.h>

using nearestnames::didYouMean;
using nearestnames::nearestNames;

TEST (NearestNames, ANameIsSuggestedOnlyWhenFewOfItsLettersDiffer)
{
    const juce::StringArray names { "Byte", "Bit", "Size", "SourceByte", "SourceBit", "ValueRangeMax" };
    const struct
    {
        const char* name;
        const char* suggested;
    } cases[] = {
        { "ValueRangeMx", "ValueRangeMax" },  // one letter left out
        { "valuerangemax", "ValueRangeMax" }, // letter case alone is no difference
        { "Sizr", "Size" },                   // one letter of four changed
        { "Siez", "Size" },                   // two neighbours swapped count as one change
        { "Bt", "Bit" },
        { "SourceBits", "SourceBit" }, // the nearest, not the first that is near
        { "SourceByt", "SourceByte" },
        { "Bait", "Bit" }, // as near to Bit as to Byte: the first of the list
        { "Bx", "" },      // two changes in three letters
        { "Sz", "" },      // two of four
        { "Colour", "" },
        { "X", "" },
        { "", "" },
    };
    for (const auto& c : cases)
    {
        const auto found = nearestNames (c.name, names, 1);
        EXPECT_EQ (found, *c.suggested == 0 ? juce::StringArray() : juce::StringArray (c.suggested))
            << c.name;
    }

    EXPECT_EQ (nearestNames ("Bit", {}, 1), juce::StringArray());
}

TEST (NearestNames, SeveralComeNearestFirstAndAtMostAsManyAsAsked)
{
    const struct
    {
        const char* name;
        juce::StringArray candidates;
        int most;
        juce::StringArray expected;
    } cases[] = {
        // The one that differs only in letter case comes first, wherever it stands in the list.
        { "CUTOFF", { "Cutof1", "Resonance", "cutoff" }, 3, { "cutoff", "Cutof1" } },
        // Equally near ones keep the order of the list, after the nearer.
        { "Lfo2", { "Lfo1", "Lfo2x", "lfo2" }, 3, { "lfo2", "Lfo1", "Lfo2x" } },
        // Past the limit the later ones are left out.
        { "Lfo", { "Lfo1", "Lfo2", "Lfo3", "Lfo4" }, 3, { "Lfo1", "Lfo2", "Lfo3" } },
        { "Lfo", { "Lfo1", "Lfo2", "Lfo3", "Lfo4" }, 2, { "Lfo1", "Lfo2" } },
        // Near ones only, however few.
        { "Attak", { "Decay", "Attack", "Release", "Atk" }, 3, { "Attack" } },
        { "Volume", { "Pan", "Cutoff" }, 3, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (nearestNames (c.name, c.candidates, c.most), c.expected) << c.name << " of " << c.most;
}

TEST (NearestNames, TheQuestionNamesEachSuggestion)
{
    const struct
    {
        juce::StringArray names;
        const char* expected;
    } cases[] = {
        { {}, "" },
        { { "A" }, "did you mean `A`?" },
        { { "A", "B" }, "did you mean `A` or `B`?" },
        { { "A", "B", "C" }, "did you mean `A`, `B` or `C`?" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (didYouMean (c.names), juce::String (c.expected)) << c.names.joinIntoString (",");
}
