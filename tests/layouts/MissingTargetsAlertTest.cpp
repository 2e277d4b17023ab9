/*
 * Loads layouts whose controls refer to instruments or parameters the harness lacks, and compares
 * the single alert this raises with its exact text. Both tests run tables of cases, each with its
 * own harness, translation table and layout, so no alert carries over to the next case. The first
 * takes the shipped translations and checks wording, order and shortening of the list of names.
 * The second brings small tables of its own, to show that translations may leave out the list or
 * reword its marks.
 */
#include "support/LayoutTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Read from the source tree, so the test follows the table as it stands there. Changing the
// wording of these alerts in that table means changing the expected texts below as well.
juce::String shippedTable()
{
    return juce::File (TEV_SOURCE_DIR)
        .getChildFile ("resources")
        .getChildFile ("local.tevs")
        .loadFileAsString();
}

// Controls 1 to n, each on the synth's parameter p<number>, none of which it has.
juce::String missingParameters (int first, int last)
{
    juce::String xml;
    // Numbers are padded to two digits, so 1 gives p01 and 10 gives p10, matching the names
    // expected below.
    for (int i = first; i <= last; ++i)
        xml << controlXml (i, "synth", "p" + juce::String (i).paddedLeft ('0', 2));
    return xml;
}

// The part both wordings share. The end differs between one control and several and is added where
// the expected text is built.
const char* const checkText = "Check the instrument definitions folder in the settings and that the";
} // namespace

TEST (MissingTargetsAlert, NamesWhatTheControlsMissInTheirOrder)
{
    struct Case
    {
        const char* what;
        juce::String controls;
        // Counts controls, while names lists each missing target once. In the case of more than
        // ten, 13 controls miss 11 parameters and one instrument, which makes 12 names: ten are
        // written out and 2 more are counted.
        int failures;
        const char* names;
    };
    const Case cases[] = {
        { "one parameter", controlXml (1, "synth", "vol") + controlXml (2, "synth", "cutoff"), 1,
          "synth/cutoff" },
        // Given out of order, and cutoff twice (on two channels): by control number, each once.
        { "several parameters",
          controlXml (3, "synth", "reso") + controlXml (1, "synth", "cutoff") +
              controlXml (2, "synth", "cutoff", 1) + controlXml (4, "synth", "vol"),
          3, "synth/cutoff, synth/reso" },
        // Every control of an instrument with no definition names the instrument alone.
        { "an instrument",
          controlXml (1, "drums", "kick") + controlXml (2, "synth", "reso") +
              controlXml (3, "drums", "snare"),
          3, "drums (instrument), synth/reso" },
        { "more than ten",
          missingParameters (1, 11) + controlXml (12, "drums", "kick") + controlXml (13, "drums", "snare"),
          13,
          "synth/p01, synth/p02, synth/p03, synth/p04, synth/p05, synth/p06, synth/p07, synth/p08, "
          "synth/p09, "
          "synth/p10 and 2 more" },
        { "exactly ten", missingParameters (1, 10), 10,
          "synth/p01, synth/p02, synth/p03, synth/p04, synth/p05, synth/p06, synth/p07, synth/p08, "
          "synth/p09, "
          "synth/p10" },
    };

    for (const auto& c : cases)
    {
        CLayoutHarness harness;
        // The table has to be in place before the layout is loaded, since loading is what raises
        // the alert.
        CScopedTranslations table (shippedTable());
        CLayout layout;
        harness.loadLayout (layout, layoutXml (c.controls));

        const auto path = harness.temp.child ("layout.tevl").getFullPathName();
        // The number of controls decides between the two wordings, not the number of names: two
        // controls missing one parameter would still take the plural.
        const auto expected = c.failures == 1
                                  ? "One control of the layout\n" + path +
                                        "\nrefers to an instrument or parameter that is not available:\n" +
                                        c.names + "\n" + checkText + " instrument is in use."
                                  : juce::String (c.failures) + " controls of the layout\n" + path +
                                        "\nrefer to instruments or parameters that are not available:\n" +
                                        c.names + "\n" + checkText + " instruments are in use.";
        const auto& calls = harness.services.presenter.getCalls();
        // Must stop the test on failure, because calls[0] is read next.
        ASSERT_EQ (calls.size(), 1u) << c.what;
        EXPECT_EQ (calls[0].alert.code, c.failures == 1 ? 11 : 12) << c.what;
        EXPECT_EQ (calls[0].alert.text, expected) << c.what;
    }
}

TEST (MissingTargetsAlert, TablesWithoutTheListStillGiveTheirText)
{
    // A translation made before the list was named: the names go nowhere, the rest is as it was.
    struct Case
    {
        // The marks in a table may pick their values by position. For AlertText12 the first value
        // is the number of controls, the second the path and the third the list of names, so
        // "%3$s" prints the list alone.
        const char* table;
        juce::String controls;
        const char* text;
    };
    // In the third case 12 parameters and one instrument make 13 names. Ten are shown and "+%d"
    // becomes "+3", set off by a space that is not part of the translation.
    const Case cases[] = {
        { R"("AlertText11" = "Layout %s: one control is missing.")", controlXml (1, "drums", "kick"),
          "Layout layout.tevl: one control is missing." },
        { R"("AlertText12" = "Layout %2$s: %1$d controls are missing.")",
          controlXml (1, "drums", "kick") + controlXml (2, "synth", "cutoff"),
          "Layout layout.tevl: 2 controls are missing." },
        // Its own words for the marks of the list.
        { R"("AlertText12" = "%3$s"
"AlertListInstrument" = "Instrument %s"
"AlertListMore" = "+%d")",
          missingParameters (1, 12) + controlXml (13, "drums", "kick"),
          "synth/p01, synth/p02, synth/p03, synth/p04, synth/p05, synth/p06, synth/p07, synth/p08, "
          "synth/p09, "
          "synth/p10 +3" },
        { R"("AlertText12" = "%3$s"
"AlertListInstrument" = "Instrument %s")",
          controlXml (1, "drums", "kick") + controlXml (2, "synth", "cutoff"),
          "Instrument drums, synth/cutoff" },
    };

    for (const auto& c : cases)
    {
        CLayoutHarness harness;
        CScopedTranslations table (c.table);
        CLayout layout;
        harness.loadLayout (layout, layoutXml (c.controls));

        const auto& calls = harness.services.presenter.getCalls();
        ASSERT_EQ (calls.size(), 1u) << c.table;
        // The full path depends on the temporary folder of the run, so it is cut down to the file
        // name before comparing.
        EXPECT_EQ (
            calls[0].alert.text.replace (harness.temp.child ("layout.tevl").getFullPathName(), "layout.tevl"),
            c.text)
            << c.table;
    }
}
