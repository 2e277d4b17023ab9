#include "support/ConsoleTestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::String blanks (int n)
{
    return juce::String::repeatedString (" ", n);
}

juce::String named (int id, const juce::String& param, const juce::String& display1,
                    const juce::String& display2, const juce::String& extra = {})
{
    return controlXml (id, "keys", param, 0,
                       "<Display1>" + display1 + "</Display1><Display2>" + display2 + "</Display2>" + extra);
}

juce::String group (int start, int length, const juce::String& name, bool bars, bool pickets)
{
    return juce::String ("<DisplayGroup") + (bars ? " bars=\"true\"" : "") +
           (pickets ? " pickets=\"true\"" : "") + "><GroupName>" + name + "</GroupName><StartControl>" +
           juce::String (start) + "</StartControl><GroupLength>" + juce::String (length) +
           "</GroupLength></DisplayGroup>";
}
} // namespace

TEST (LcdLines, NamesAndValuesAreCentredInTheirCells)
{
    CConsoleHarness h;
    auto* layout = h.showLayoutXml (layoutXml (named (1, "vol", "Volume", "Level") +
                                               named (8, "vol", "Cut", "a long text") +
                                               named (2, "vol", "Pan", "", "<Value>5</Value>")));
    auto& console = *h.console;

    // Six characters in cell 0 start at column 1; three in cell 7 (width 6) at 51.
    EXPECT_EQ (console.composeLcdLine (0, 0),
               " Volume" + blanks (2) + "Pan" + blanks (2) + blanks (35) + blanks (2) + "Cut" + blanks (1));
    // A second name longer than its cell is cut to it.
    EXPECT_EQ (console.composeLcdLine (0, 1).substring (49), "a long");
    EXPECT_EQ (console.composeLcdLine (0, 1).substring (0, 7), " Level ");

    // Showing values: the number, or the value text when the parameter has one.
    console.setShowAllValues (true);
    EXPECT_EQ (console.composeLcdLine (0, 1).substring (7, 14), "   5   ");
    layout->findControl (1)->Value = 64;
    EXPECT_EQ (console.composeLcdLine (0, 1).substring (0, 7), "   64  ");
    EXPECT_EQ (console.getLcdLine (0, 1)->text.length(), 55);
}

TEST (LcdLines, ValueTextsAndTheirGaps)
{
    CConsoleHarness h;
    auto* layout = h.showLayoutXml (layoutXml (named (1, "spread", "Level", "")));
    h.console->setShowAllValues (true);
    auto* control = layout->findControl (1);

    // A value with a text shows it; one the table has no text for, or only blanks, shows the number.
    const std::pair<int, const char*> cases[] = { { 1, "  Low  " }, { 64, "   64  " }, { 2, "   2   " } };
    for (const auto& [value, cell] : cases)
    {
        control->Value = value;
        EXPECT_EQ (h.console->composeLcdLine (0, 1).substring (0, 7), cell) << value;
    }
}

TEST (LcdLines, BanksWithBarsAndPicketsAndGroupsThroughAShiftedView)
{
    CConsoleHarness h;
    juce::String controls;
    for (int n = 1; n <= 48; ++n)
        controls += named (n, "vol", "C" + juce::String (n), "");
    h.showLayoutXml (layoutXml (controls + "<DisplayGroups>" + group (1, 8, "Mixers", true, true) +
                                group (9, 3, "Abcdefghijklmnopqrstuvwxyz", true, false) +
                                group (33, 8, "Second", false, false) + "</DisplayGroups>"));
    auto& console = *h.console;

    EXPECT_EQ (console.composeLcdLine (0, 0), juce::String::repeatedString ("-", 24) + " Mixers " +
                                                  juce::String::repeatedString ("-", 22) + "|");
    // A name longer than its cells is cut, and without room no dashes are drawn.
    EXPECT_TRUE (console.composeLcdLine (1, 0).startsWith ("Abcdefghijklmnopqrstu"));

    // From start 3 row 0 shows 3-8 and 33-34: the bank 33-40 covers cells 6 and 7.
    console.showLayout (0, 3, false, false, false);
    const auto line = console.composeLcdLine (0, 0);
    EXPECT_EQ (line.substring (42), "    Second   ");
    EXPECT_TRUE (line.startsWith ("-")); // cells 0-5 are still in the first bank
}

TEST (LcdLines, CaptionsOfBothPartsInSplitMode)
{
    CConsoleHarness h;
    h.showLayoutXml (layoutXml (named (1, "vol", "One", "") + "<PageList><Page>Intro</Page></PageList>"),
                     "upper.tevl");
    h.showLayoutXml (
        layoutXml (named (1, "vol", "Two", "") + "<PageList><Page>Main</Page><Page>B</Page></PageList>"),
        "lower.tevl");
    auto& console = *h.console;
    console.showLayout (0, 0, false, false, false);
    console.splitMode = 2;
    console.lowerLayoutIndex = 1;
    console.applySplitMode (true);
    console.setShowCaptions (true);

    const juce::String upper = "Layout: upper Page: Intro (1/1)", lower = "Layout: lower Page: Main (1/2)";
    EXPECT_EQ (console.composeLcdLine (0, 0).trim(), upper);
    EXPECT_EQ (console.composeLcdLine (0, 0).indexOf (upper),
               (55 - upper.length()) / 2 + (55 - upper.length()) % 2);
    EXPECT_EQ (console.composeLcdLine (2, 0).trim(), lower);
    EXPECT_EQ (console.composeLcdLine (1, 0).trim(), ""); // names: no control in row 1
    EXPECT_EQ (console.composeLcdLine (3, 0).trim(), "");
    console.setShowCaptions (false);
    EXPECT_EQ (console.composeLcdLine (2, 0).trim(), "Two");
}

TEST (LcdLines, TheSurfaceGetsSevenBitText)
{
    CConsoleHarness h;
    h.showLayoutXml (layoutXml (named (1, "vol", juce::CharPointer_UTF8 ("B\xc3\xa4ss"), "")));
    h.connect();
    h.console->refreshLcdLine (0, 0);
    const auto sent = h.sentTo ("Tev");
    ASSERT_EQ (sent.size(), 1);
    EXPECT_TRUE (sent[0].startsWith ("F0 00 00 66 17 30 00 20 20 42 3F 73 73 20")) << sent[0]; // "  B?ss "
    EXPECT_EQ (sent[0].length(), (8 + 55) * 3 - 1);
}

// The name line's groups must cover the cells of the controls the Kivos below actually show, in
// every split and from every start: the banks of the odd rows cover their cells, so exactly the
// cells whose Kivo holds a control of an even row show its name.
TEST (LcdLines, GroupsCoverTheCellsOfTheControlsTheKivosShow)
{
    const struct
    {
        int split, upperStart, lowerStart;
    } views[] = {
        { 0, 1, 0 }, { 0, 3, 0 }, { 0, 8, 0 },   { 0, 42, 0 }, { 1, 1, 17 },
        { 1, 5, 3 }, { 2, 3, 6 }, { 2, 33, 41 }, { 3, 19, 2 }, { 3, 2, 60 },
    };

    CConsoleHarness h;
    juce::String controls, banks;
    for (int n = 1; n <= 96; ++n)
        controls += named (n, "vol", "X", "");
    for (int row = 1; row < 12; row += 2)
        banks += group (8 * row + 1, 8, "-", false, false);
    h.showLayoutXml (layoutXml (controls + "<DisplayGroups>" + banks + "</DisplayGroups>"), "upper.tevl");
    h.showLayoutXml (layoutXml (controls + "<DisplayGroups>" + banks + "</DisplayGroups>"), "lower.tevl");
    auto& console = *h.console;

    const int cellStart[] = { 0, 7, 14, 21, 28, 35, 42, 49, 55 };
    for (const auto& v : views)
    {
        console.splitMode = v.split;
        console.lowerLayoutIndex = v.split > 0 ? 1 : -1;
        console.lowerStartControl = v.lowerStart;
        console.showLayout (0, v.upperStart, false, false, false);
        console.applySplitMode (true);
        for (int row = 0; row < 4; ++row)
        {
            const auto line = console.composeLcdLine (row, 0);
            for (int column = 0; column < 8; ++column)
            {
                const auto* control = console.getKivoAt (row, column)->control;
                const bool named = control != nullptr && controlnumber::rowOf (control->ControlID) % 2 == 0;
                EXPECT_EQ (line.substring (cellStart[column], cellStart[column + 1]).contains ("X"), named)
                    << "split " << v.split << " from " << v.upperStart << "/" << v.lowerStart << ", row "
                    << row << " column " << column << ": " << line;
            }
        }
    }
}
