/*
 * Checks how a CLayout keeps page names, control numbers and groups in step while pages are
 * inserted, deleted or cleared, and how it finds controls, groups and banks by number. Numbers
 * count from 1 in pages of 32, so page 2 holds 33 to 64. A typical test fills the fixture's layout
 * through place(), runs the operation and compares ids(), pageNames or the groups with values
 * worked out by hand. Many of the numbers sit right at a page border, where an off-by-one would
 * show.
 */
#include "support/LayoutTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A layout of bound controls at the given numbers, all of one parameter unless told otherwise.
struct PageFixture : public ::testing::Test
{
    void place (std::initializer_list<int> ids, const juce::String& param = "vol")
    {
        for (int id : ids)
        {
            auto control = std::make_unique<CControl>();
            control->ControlID = id;
            control->InstrumentID = "synth";
            control->ParamID = param;
            // bind() takes no arguments, so the IDs have to be set before it.
            control->bind();
            layout.addControl (std::move (control));
        }
    }

    // Keeps the layout's own order and its duplicates, so a comparison also checks sorting.
    juce::StringArray ids() const
    {
        juce::StringArray result;
        for (const auto& control : layout.getControls())
            result.add (juce::String (control->ControlID));
        return result;
    }

    const CInstrument* synth() const { return harness.list.findInstrument ("synth"); }
    // synth() is dereferenced unchecked: the harness has to hold an instrument with that ID.
    const CParam* param (const char* id) const { return synth()->getParam (synth()->findParam (id)); }

    CLayoutHarness harness;
    CLayout layout;
};
} // namespace

TEST_F (PageFixture, InsertingAPageMovesWhatFollowsAndRenamesDefaultNames)
{
    layout.pageNames = juce::StringArray ({ "Page 1", "Page 2", "Page 3" });
    place ({ 1, 32, 33, 64, 65, 90 });
    layout.addGroup (40, 3);
    layout.addGroup (5, 2);

    layout.insertPage (2, {});
    EXPECT_EQ (layout.pageNames, juce::StringArray ({ "Page 1", "Page 2", "Page 3", "Page 4" }));
    // 32 is the last number of page 1 and stays; 33 is the first of page 2 and moves by one page,
    // 33 + 32 = 65.
    EXPECT_EQ (ids(), juce::StringArray ({ "1", "32", "65", "96", "97", "122" }));
    // Groups stay in the order they were added, not by start: 40 + 32 = 72 comes before 5.
    EXPECT_EQ (layout.getGroups()[0]->StartControl, 72);
    EXPECT_EQ (layout.getGroups()[1]->StartControl, 5);

    CLayout named;
    named.pageNames = juce::StringArray ({ "Page 1", "Drums", "Page 3" });
    named.insertPage (2, "Bass");
    // "Page 3" matched its old position, so it is renumbered; "Drums" is a name of its own and
    // only moves.
    EXPECT_EQ (named.pageNames, juce::StringArray ({ "Page 1", "Bass", "Drums", "Page 4" }));

    // Beyond the end: appended under its own number.
    named.insertPage (9, {});
    EXPECT_EQ (named.pageNames[4], "Page 9");
}

TEST_F (PageFixture, DeletingAPageRemovesItsContentAndClosesTheGap)
{
    layout.pageNames = juce::StringArray ({ "Page 1", "Page 2", "Page 3" });
    place ({ 3, 40, 41, 70, 96 });
    layout.addBank (41);
    layout.addGroup (66, 2);
    layout.addGroup (2, 2);

    for (int outside : { 0, 4, -1 })
    {
        layout.deletePage (outside);
        EXPECT_EQ (layout.getNumPages(), 3) << outside;
    }

    layout.deletePage (2);
    EXPECT_EQ (layout.pageNames, juce::StringArray ({ "Page 1", "Page 2" }));
    // 40 and 41 go with page 2; 70 and 96 move down by 32.
    EXPECT_EQ (ids(), juce::StringArray ({ "3", "38", "64" }));
    // The bank starting at 41 lay on the deleted page, which leaves the two plain groups.
    ASSERT_EQ (layout.getGroups().size(), 2u);
    EXPECT_EQ (layout.getGroups()[0]->StartControl, 34);
    EXPECT_EQ (layout.getGroups()[1]->StartControl, 2);

    CLayout named;
    named.pageNames = juce::StringArray ({ "Intro", "Page 2", "Page 3", "Outro" });
    named.deletePage (1);
    EXPECT_EQ (named.pageNames, juce::StringArray ({ "Page 1", "Page 2", "Outro" }));
}

TEST_F (PageFixture, ClearingAPageKeepsThePageAndTheOtherNumbers)
{
    layout.pageNames = juce::StringArray ({ "A", "B" });
    place ({ 1, 33, 34, 64 });
    layout.addGroup (33, 4);
    layout.addGroup (1, 4);
    layout.clearPage (2);
    // There are only two pages, so this has to change nothing.
    layout.clearPage (3);
    EXPECT_EQ (layout.pageNames, juce::StringArray ({ "A", "B" }));
    EXPECT_EQ (ids(), juce::StringArray ({ "1" }));
    ASSERT_EQ (layout.getGroups().size(), 1u);
    EXPECT_EQ (layout.getGroups()[0]->StartControl, 1);
}

TEST_F (PageFixture, AddingAControlBeyondThePagesAddsThemAndKeepsOrder)
{
    place ({ 70 });
    // 70 lies between 65 and 96, so three pages are needed to reach it.
    EXPECT_EQ (layout.pageNames, juce::StringArray ({ "Page 1", "Page 2", "Page 3" }));
    place ({ 5, 70, 12 });
    EXPECT_EQ (ids(), juce::StringArray ({ "5", "12", "70", "70" }));
    EXPECT_EQ (layout.findControl (12)->ControlID, 12);
    EXPECT_EQ (layout.findControl (13), nullptr);

    // Index 2 is the first of the two 70s. Removal goes by pointer, so the other control with the
    // same number stays.
    auto* newest = layout.getControls()[2].get();
    layout.removeControl (newest);
    EXPECT_EQ (ids(), juce::StringArray ({ "5", "12", "70" }));
    CControl stranger;
    layout.removeControl (&stranger);
    layout.addControl (nullptr);
    EXPECT_EQ (layout.getControls().size(), 3u);
}

TEST_F (PageFixture, BanksAndGroups)
{
    const struct
    {
        int start, length;
        bool made, bank;
    } groups[] = {
        { 9, 8, true, true },   { 10, 8, true, false }, { 5, 1, false, false },
        { 0, 3, false, false }, { 17, 7, true, false }, { -4, 8, false, false },
    };
    // A group needs a start of at least 1 and a length of at least 2. It counts as a bank only
    // with length 8 and a start of 1, 9, 17 and so on: 10/8 is misaligned and 17/7 too short.
    for (const auto& g : groups)
    {
        auto* group = layout.addGroup (g.start, g.length);
        EXPECT_EQ (group != nullptr, g.made) << g.start << "/" << g.length;
        if (group != nullptr)
        {
            EXPECT_EQ (group->isBank(), g.bank) << g.start << "/" << g.length;
        }
    }

    // Any number inside a bank will do: 13 falls in 9 to 16, so the bank starts at 9. The equal
    // bank added above does not prevent a second one.
    auto* bank = layout.addBank (13);
    ASSERT_NE (bank, nullptr);
    EXPECT_EQ (bank->StartControl, 9);
    EXPECT_EQ (bank->GroupLength, 8);
    EXPECT_TRUE (bank->isBank());

    // The last added group that covers the number wins.
    EXPECT_EQ (layout.findBank (12), bank);
    // The newer bank covers 12 too, but findGroup passes over banks and returns the group of 10 to
    // 17.
    EXPECT_EQ (layout.findGroup (12), layout.getGroups()[1].get());
    EXPECT_EQ (layout.findGroup (20), layout.getGroups()[2].get());
    EXPECT_EQ (layout.findBank (20), nullptr);

    layout.removeGroup (bank);
    // With the newer bank gone, the older one over the same numbers is found again.
    EXPECT_EQ (layout.findBank (12), layout.getGroups()[0].get());
}

TEST_F (PageFixture, NearestControlOfAParameter)
{
    struct Case
    {
        std::vector<int> copies;
        int from, expected;
        bool group;
    };
    // Several cases pin down ties: 9 and 11 are equally far from 10 and the lower wins, yet from 9
    // the choice between 1 and 17 falls on 17. An expected 0 stands for no result.
    const Case checked[] = {
        { {}, 10, 0, false },          { { 40 }, 10, 40, false },     { { 3, 40 }, 10, 3, false },
        { { 2, 21 }, 10, 2, false },   { { 2, 16 }, 10, 16, false },  { { 40, 60 }, 10, 40, false },
        { { 9, 11 }, 10, 9, false },   { { 1, 17 }, 9, 17, false },   { { 1, 12, 14 }, 10, 12, true },
        { { 22, 30 }, 26, 30, false }, { { 70, 30 }, 50, 30, false }, { { 35, 65 }, 50, 35, false },
    };

    for (const auto& c : checked)
    {
        CLayout fresh;
        // Starts the case empty, without the controls and groups of the one before.
        layout = fresh;
        for (int id : c.copies)
            place ({ id });
        place ({ 5, 10, 26, 50 }, "pan"); // other parameters do not count
        if (c.group)
            layout.addGroup (9, 4);

        const auto* found = layout.findNearestControl (c.from, synth(), param ("vol"));
        EXPECT_EQ (found != nullptr ? found->ControlID : 0, c.expected) << "from " << c.from;
    }

    // Unbound controls are never a source.
    CLayout fresh;
    layout = fresh;
    place ({ 3 }, "missing");
    // The null parameter must not match a control whose own parameter was not found.
    EXPECT_EQ (layout.findNearestControl (3, synth(), nullptr), nullptr);
}

TEST_F (PageFixture, PageInsertionNeverPushesNumbersPastTheLimit)
{
    // Close enough to the limit that a shift by 32 would pass it.
    const int last = CLayout::maxControlNumber - 10;
    layout.pageNames.clear();
    place ({ 1, last });
    const auto pages = layout.getNumPages();
    EXPECT_EQ (pages, CLayout::maxPages);

    // With the page count at its maximum, the insertion is refused as a whole: neither names nor
    // numbers change.
    layout.insertPage (2, {});
    EXPECT_EQ (layout.getNumPages(), pages);
    EXPECT_EQ (ids(), textsOf ({ "1", juce::String (last) }));

    EXPECT_EQ (layout.addGroup (CLayout::maxControlNumber, 2), nullptr);
    // The end has to be checked without adding start and length, since 1 plus the largest int
    // overflows.
    EXPECT_EQ (layout.addGroup (1, std::numeric_limits<int>::max()), nullptr);
    EXPECT_EQ (layout.addBank (std::numeric_limits<int>::max()), nullptr);

    // Page operations near the top keep every number valid.
    layout.deletePage (CLayout::maxPages);
    EXPECT_EQ (ids(), juce::StringArray ({ "1" }));
}
