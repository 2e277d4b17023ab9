// The reading rules shared by the loaders and the strict check.
#include "instruments/XmlRules.h"
#include "instruments/CMask.h"

#include <gtest/gtest.h>

// The first character after any white space decides, and a 1, t or y in either case means true. So
// "10" reads as true, while "on" and "-1" read as false although other readers might accept them.
TEST (XmlRules, ABooleanIsTrueByItsFirstCharacterAfterWhiteSpace)
{
    const struct
    {
        const char* value;
        bool expected;
    } cases[] = {
        { "1", true },   { "10", true },     { "true", true },     { "TRUE", true }, { "t", true },
        { "Yes", true }, { "y", true },      { " \t\r\n1", true }, { "0", false },   { "false", false },
        { "no", false }, { "on", false },    { "", false },        { "  ", false },  { "-1", false },
        { "+1", false }, { "\"1\"", false }, { "x1", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (xmlread::readsAsTrue (c.value), c.expected) << juce::String (c.value).quoted();
}

// A source that matches none of the four names exactly raises no error here: "data" and "Data "
// with its trailing space both come back as parameter.
TEST (MaskRules, SourcesAreNamedInExactCaseAndAnyOtherIsAParameter)
{
    const struct
    {
        const char* source;
        CMaskSource expected;
    } cases[] = {
        { "Channel", CMaskSource::channel },     { "Data", CMaskSource::data },
        { "AsciiData", CMaskSource::asciiData }, { "Checksum", CMaskSource::checksum },
        { "data", CMaskSource::parameter },      { "Data ", CMaskSource::parameter },
        { "ChecksumX", CMaskSource::parameter }, { "", CMaskSource::parameter },
    };
    for (const auto& c : cases)
        EXPECT_EQ (maskSourceOf (c.source), c.expected) << juce::String (c.source).quoted();
}

// Names are split at commas, trimmed, and dropped when nothing is left. " c , b,, a ," therefore
// gives c, b, a: the empty entries go, and the order is the list's own, not alphabetical.
TEST (MaskRules, AMaskListGivesItsNamesInOrder)
{
    const struct
    {
        const char* list;
        juce::StringArray expected;
    } cases[] = {
        { "", {} },
        { " , ,\t", {} },
        { "a", { "a" } },
        { " c , b,, a ,", { "c", "b", "a" } },
        { "m,m", { "m", "m" } },        // listed twice, written twice
        { "low byte", { "low byte" } }, // white space inside a name is part of it
    };
    for (const auto& c : cases)
        EXPECT_EQ (maskNamesOf (c.list), c.expected) << c.list;
}
