/*
 * Compares the text that jsonout::toString writes for juce::var values with exact expected
 * strings. Texts are also read back through JUCE's own parser, which has to return the text that
 * went in; numbers, arrays and objects are compared as written text alone, so spacing and the
 * order of members count.
 */
#include "JsonOut.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using jsonout::object;

juce::var arrayOf (std::initializer_list<juce::var> items)
{
    // A var made from an empty array stays an array, written as [], whereas a void var is written
    // as null.
    return juce::Array<juce::var> (items);
}
} // namespace

TEST (JsonOut, TextIsEscapedAsStrictJsonAndStaysUtf8)
{
    const struct
    {
        juce::String text;
        std::string expected;
    } cases[] = {
        { "plain", "\"plain\"" },
        { "a \"quote\" and a back\\slash", R"("a \"quote\" and a back\\slash")" },
        { "\b\f\n\r\t", R"("\b\f\n\r\t")" },
        // The other controls, bell and escape among them, and DEL: never raw, never "\a".
        { juce::String::charToString (7) + juce::String::charToString (0x1b) +
              juce::String::charToString (0x1f) + juce::String::charToString (0x7f) +
              juce::String::charToString (0x85),
          R"("\u0007\u001b\u001f\u007f\u0085")" },
        { juce::String::charToString (0x2028) + juce::String::charToString (0x2029), R"("\u2028\u2029")" },
        // Two-, three- and four-byte characters as their UTF-8 bytes.
        { juce::String::fromUTF8 ("caf\xc3\xa9 \xe2\x82\xac \xf0\x9d\x84\x9e"),
          "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9d\x84\x9e\"" },
        { "", "\"\"" },
    };

    for (const auto& c : cases)
    {
        const auto written = jsonout::toString (c.text);
        EXPECT_EQ (written, c.expected);

        // The reader takes an object or an array at the top.
        juce::var parsed;
        // The written bytes are UTF-8 and have to be decoded as such, or the euro sign's three
        // bytes would not come back as one character.
        const auto result = juce::JSON::parse ("[" + juce::String::fromUTF8 (written.c_str()) + "]", parsed);
        ASSERT_TRUE (result.wasOk()) << written << ": " << result.getErrorMessage();
        EXPECT_EQ (parsed[0].toString(), c.text) << written;
    }
}

TEST (JsonOut, ValuesKeepTheirTypesAndObjectsTheirOrder)
{
    // 1 << 40 does not fit in 32 bits, so a value cut down to int would show. If members were
    // sorted, "alpha" would come before "zeta".
    const struct
    {
        juce::var value;
        std::string expected;
    } cases[] = {
        { 0, "0" },
        { -128, "-128" },
        { (juce::int64) 1 << 40, "1099511627776" },
        { true, "true" },
        { false, "false" },
        { juce::var(), "null" },
        { arrayOf ({}), "[]" },
        { arrayOf ({ 240, 65, 247 }), "[240,65,247]" },
        { object ({}), "{}" },
        { object ({ { "zeta", 1 }, { "alpha", arrayOf ({ "x", object ({ { "k\"ey", false } }) }) } }),
          R"({"zeta":1,"alpha":["x",{"k\"ey":false}]})" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (jsonout::toString (c.value), c.expected);
}
