#include "report/AlertFormat.h"

#include <gtest/gtest.h>

namespace
{
struct FormatCase
{
    const char* format;
    CAlertArgs args;
    const char* expected;
};

const FormatCase formatCases[] = {
    { "plain text", { "ignored" }, "plain text" },
    { "%s in %s", { "DeviceID", "/x/a b.tevi" }, "DeviceID in /x/a b.tevi" },
    { "%ls and %S", { "wide", "upper" }, "wide and upper" },
    { "%d controls, %i, %u", { 12, -3, 7 }, "12 controls, -3, 7" },
    { "100%% sure", {}, "100% sure" },
    { "[%5s][%-5s][%.2s]", { "ab", "cd", "efgh" }, "[   ab][cd   ][ef]" },
    { "[%5d][%-5d][%05d][%+d][% d][%.3d]", { 42, 42, -42, 7, 7, 5 }, "[   42][42   ][-0042][+7][ 7][005]" },
    { "%x %X %#x %u", { 255, 255, 255, -1 }, "ff FF 0xff 4294967295" },
    { "%ld %lld %hd %zu", { 1, 2, 3, 4 }, "1 2 3 4" },
    // More conversions than arguments: the missing ones print nothing.
    { "%s|%s|%s", { "only" }, "only||" },
    { "%d%d", {}, "" },
    // Wrong kinds: a text for a number prints the conversion, a number for a text its digits.
    { "%d files", { "many" }, "%d files" },
    { "%s controls", { 3 }, "3 controls" },
    // Positions: any order, with flags; plain conversions keep taking theirs in turn.
    { "%2$s before %1$s", { "a", "b" }, "b before a" },
    { "%3$s|%s|%s|%1$s", { "a", "b", "c" }, "c|a|b|a" },
    { "[%2$5d][%1$-3s][%2$#x]", { "x", 42 }, "[   42][x  ][0x2a]" },
    { "%2$s.%99999999999$s.", { "a" }, ".." },
    { "%2$d|%1$s", { "t", "u" }, "%2$d|t" },
    // Never honoured: %n, star widths, position 0, unknown or unfinished conversions.
    { "a%nb", { "x" }, "a%nb" },
    { "%*d|%.*s", { 5, "x" }, "%*d|%.*s" },
    { "%0$s|%1$*d|%1$", { "x" }, "%0$s|%1$*d|%1$" },
    { "%p %f %c %q", { 1, 2, 3, 4 }, "%p %f %c %q" },
    { "end %", { "x" }, "end %" },
    { "end %-0", { "x" }, "end %-0" },
    { "%l", { "x" }, "%l" },
};
} // namespace

TEST (AlertFormat, FormatsAndDefusesEveryCase)
{
    for (const auto& c : formatCases)
        EXPECT_EQ (formatAlertText (juce::CharPointer_UTF8 (c.format), c.args),
                   juce::CharPointer_UTF8 (c.expected))
            << "format: " << c.format;
}

TEST (AlertFormat, BoundsHugeWidthsAndPrecisions)
{
    const auto wide = formatAlertText ("%99999999999999999999s|", { "x" });
    EXPECT_EQ (wide.length(), maxFieldWidth + 1);
    EXPECT_TRUE (wide.endsWith ("x|"));

    const auto precise = formatAlertText ("%.4294967296d", { 1 });
    EXPECT_EQ (precise.length(), maxFieldWidth);

    const auto longText = juce::String::repeatedString ("y", 1000);
    EXPECT_EQ (formatAlertText ("%.99999999999s", { longText }).length(), maxFieldWidth);
    EXPECT_EQ (formatAlertText ("%s", { longText }), longText);
}

TEST (AlertFormat, ExtremeNumbersPrintExactly)
{
    const auto smallest = std::numeric_limits<juce::int64>::min();
    EXPECT_EQ (formatAlertText ("%d", { smallest }), "-9223372036854775808");
    EXPECT_EQ (formatAlertText ("%u", { smallest }), "9223372036854775808");
}

TEST (AlertFormat, RandomFormatsNeverConsumeMoreThanGiven)
{
    // Hostile formats from a file anyone can edit: whatever they hold, output comes only from
    // the format and the given arguments, with bounded growth.
    juce::Random random (1234);
    const juce::String alphabet ("%%%sdiuxXlhn*.$0123456789-+ #abcS");
    const CAlertArgs args { "A", 7 };

    for (int round = 0; round < 5000; ++round)
    {
        juce::String format;
        const int length = random.nextInt (24);
        for (int i = 0; i < length; ++i)
            format += alphabet[random.nextInt (alphabet.length())];

        const auto result = formatAlertText (format, args);
        EXPECT_LE (result.length(), format.length() + 8 * (maxFieldWidth + 2)) << format;
    }
}

TEST (AlertFormat, ALongResultIsCutAtTheCapOnACharacterBoundary)
{
    const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
    const auto bytes = [] (const juce::String& s) { return (int) s.getNumBytesAsUTF8(); };

    // Exactly at the cap: kept whole.
    const auto atCap = juce::String::repeatedString ("a", maxAlertTextBytes);
    EXPECT_EQ (formatAlertText (atCap, {}), atCap);

    // Beyond it, from the format, a text argument or the two-byte letters of either: the start
    // is kept exactly, then the mark, all within the cap and valid UTF-8.
    const auto hugeText = juce::String::repeatedString ("b", 3 * maxAlertTextBytes);
    const auto accented =
        juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), maxAlertTextBytes);
    const std::pair<juce::String, CAlertArgs> cases[] = {
        { juce::String::repeatedString ("x %d ", 4 * maxAlertTextBytes), { 1, 2, 3 } },
        { "path: %s|%s", { hugeText, "never reached" } },
        { "a" + accented, {} },
        { "%s", { "a" + accented } },
    };
    for (const auto& [format, args] : cases)
    {
        const auto result = formatAlertText (format, args);
        EXPECT_LE (bytes (result), maxAlertTextBytes);
        EXPECT_GT (bytes (result), maxAlertTextBytes - 8);
        EXPECT_TRUE (result.endsWith (ellipsis));
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (result.toRawUTF8(), bytes (result) + 1));
        const auto kept = result.dropLastCharacters (1);
        // What comes before the mark is what the uncut text begins with.
        const auto expectedStart =
            format.startsWith ("x %d")
                ? "x 1 x 2 x 3 x  x  " + juce::String::repeatedString ("x  ", 30)
                : (format.startsWith ("path") ? "path: bbb" : "a" + accented.substring (0, 100));
        EXPECT_TRUE (kept.startsWith (expectedStart)) << kept.substring (0, 80);
        EXPECT_FALSE (kept.contains ("never reached"));
    }
}
