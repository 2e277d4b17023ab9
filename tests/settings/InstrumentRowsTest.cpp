#include "support/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
using H = CSettingsHarness;
using Rows = std::vector<std::pair<juce::String, juce::String>>;

// Every row of both lists as (text, tooltip), sorted, so that how equal names happen to sort
// does not matter.
Rows rowsOf (CInstrumentsSettingsComponent& page)
{
    Rows rows;
    for (auto* list : { page.getAvailableList(), page.getControlledList() })
    {
        auto* model = list->getModel();
        const auto& entries = list == page.getAvailableList() ? page.getAvailable() : page.getControlled();
        for (int row = 0; row < model->getNumRows(); ++row)
            rows.emplace_back (page.rowText (entries[row]), model->getTooltipForRow (row));
    }
    std::sort (rows.begin(), rows.end());
    return rows;
}

std::string describe (const Rows& rows)
{
    std::string text;
    for (const auto& [row, tip] : rows)
        text += (row + " | " + tip + "\n").toStdString();
    return text;
}
} // namespace

TEST (InstrumentRows, EveryRowTellsItsFileAndLookAlikesNameItBesideTheirName)
{
    const auto fixtures = juce::File (TEV_FIXTURES_DIR).getChildFile ("instruments");
    const auto sameID = fixtures.getChildFile ("same-id");
    const auto duplicates = fixtures.getChildFile ("duplicates");
    auto path = [] (const juce::File& folder, const char* name)
    { return folder.getChildFile (name).getFullPathName(); };
    const auto inOld = "old" + juce::File::getSeparatorString() + "synth.tevi";

    CSettingsHarness h;
    const auto own = h.temp.child ("instruments");
    struct Case
    {
        juce::File folder;
        Rows rows;
    };
    const Case cases[] = {
        // Names and IDs of their own: the name alone, and the file in the tooltip.
        { own,
          { { "Acme-Bass", path (own, "bass.tevi") },
            { "Beta-Pad", path (own, "pad.tevi") },
            { "Maker-Synth", path (own, "synth.tevi") },
            { "Zed-Organ", path (own, "organ.tevi") } } },
        // One ID and one name in two files of one name: each told by its place in the folder.
        { sameID,
          { { "Acme-Bass", path (sameID, "bass.tevi") },
            { "Maker-Synth (" + inOld + ")", path (sameID, "old/synth.tevi") },
            { "Maker-Synth (synth.tevi)", path (sameID, "synth.tevi") } } },
        // One ID under two names: which file each comes from still matters, as only one is used.
        { duplicates,
          { { "Alpha-One (first.tevi)", path (duplicates, "first.tevi") },
            { "Beta-Two (second.tevi)", path (duplicates, "second.tevi") } } },
    };

    h.runSettings (
        [&] (CSettingsWindow& window)
        {
            auto& page = H::instrumentsPage (window);
            for (const auto& c : cases)
            {
                page.showFolder (c.folder);
                EXPECT_EQ (describe (rowsOf (page)), describe (c.rows)) << c.folder.getFullPathName();
            }
            // Past the last row there is nothing to tell.
            EXPECT_EQ (page.getAvailableList()->getModel()->getTooltipForRow (99), juce::String());
            EXPECT_EQ (page.getControlledList()->getModel()->getTooltipForRow (-1), juce::String());
            H::cancel (window);
        });
}
