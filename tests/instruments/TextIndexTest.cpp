#include "instruments/TextIndex.h"

#include <gtest/gtest.h>

TEST (TextIndex, KeepsTheFirstPositionOfEachTextAndFindsItByItsBytes)
{
    CTextIndex index;
    EXPECT_EQ (index.find ("absent"), -1); // nothing stored yet

    EXPECT_EQ (index.insert ("synth", 0), -1);
    EXPECT_EQ (index.insert ("Synth", 1), -1); // letter case tells texts apart
    EXPECT_EQ (index.insert ("synth", 2), 0);  // the earlier one is kept and told
    EXPECT_EQ (index.insert ("", 3), -1);
    EXPECT_EQ (index.size(), 3u);

    // Found by a text of the same bytes held elsewhere, not only by the stored one.
    const juce::String elsewhere = juce::String ("syn") + "th";
    EXPECT_EQ (index.find (elsewhere), 0);
    EXPECT_EQ (index.find ("Synth"), 1);
    EXPECT_EQ (index.find (""), 3);
    EXPECT_EQ (index.find ("synt"), -1);
    EXPECT_EQ (index.find ("synthx"), -1);
    EXPECT_EQ (index.find (juce::CharPointer_UTF8 ("caf\xC3\xA9")), -1);

    index.clear();
    EXPECT_EQ (index.find ("synth"), -1);
    EXPECT_EQ (index.size(), 0u);
}

// Growing moves every entry: all of many stay findable, before and after a reserve.
TEST (TextIndex, ManyTextsStayFindableAsItGrows)
{
    CTextIndex index;
    constexpr int count = 5000;
    for (int i = 0; i < count; ++i)
    {
        if (i == count / 2)
            index.reserve (count * 4);
        ASSERT_EQ (index.insert ("ID-" + juce::String (i), i), -1) << i;
    }
    EXPECT_EQ (index.size(), (size_t) count);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ (index.find ("ID-" + juce::String (i)), i) << i;
    EXPECT_EQ (index.find ("ID-" + juce::String (count)), -1);
}
