/*
 * Checks how layouts are read from XML, bound to instruments, held in memory and written back.
 * Most tests build the XML text from small helpers and load it through a CLayoutHarness, which
 * supplies a temporary folder, an instrument list, a console and a presenter that records alerts.
 * The expected alerts are strings of a code, a colon and the arguments, so a test can compare both
 * what was reported and in which order. Alerts pile up within one harness, so a test that expects
 * none or a single one needs a fresh harness or a cleared presenter. Saving tests read the file
 * again, as raw XML or as a second layout, rather than trust the object in memory.
 */
#include "support/LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#if ! JUCE_WINDOWS
#include <csignal>
#include <sys/resource.h>
#endif

namespace
{
// The numbers come out in stored order, so comparing this list checks the sorting of the controls
// as well as which ones were kept.
juce::StringArray controlIDs (const CLayout& layout)
{
    juce::StringArray ids;
    for (const auto& control : layout.getControls())
        ids.add (juce::String (control->ControlID));
    return ids;
}
} // namespace

// A faulty element doesn't fail the load: it still returns true, with one alert for the element.
// Code 8 names a field that is absent or has an unusable value, and code 9 names a child element
// that doesn't belong there.
TEST (LayoutLoad, EachFaultyElementIsReportedAndDropped)
{
    const struct
    {
        // The XML placed inside an otherwise valid layout, with one fault in each case. The limits
        // show in pairs with other tests: channel 16 is refused but 15 loads, and group length 9
        // is refused but 8 loads.
        juce::String inner;
        const char* alert;
    } cases[] = {
        { "<Control><ControlID>3</ControlID><InstrumentID>synth</InstrumentID><ParamID>vol</ParamID></"
          "Control>",
          "8:Channel" },
        { controlXml (3, "synth", "vol", 16), "8:Channel" },
        { controlXml (3, "synth", "vol", -1), "8:Channel" },
        { controlXml (0, "synth", "vol"), "8:ControlID" },
        { "<Control><InstrumentID>synth</InstrumentID><Channel>1</Channel></Control>", "8:ControlID" },
        { controlXml (2147483647, "synth", "vol"), "8:ControlID" },
        { controlXml (3, "", "vol"), "8:InstrumentID" },
        { "<DisplayGroups><Group/></DisplayGroups>", "9:Group" },
        { "<DisplayGroups><DisplayGroup><StartControl>1</StartControl><GroupLength>2</GroupLength></"
          "DisplayGroup></DisplayGroups>",
          "8:GroupName" },
        { "<DisplayGroups><DisplayGroup><GroupName>g</GroupName><GroupLength>2</GroupLength></DisplayGroup></"
          "DisplayGroups>",
          "8:StartControl" },
        { "<DisplayGroups><DisplayGroup><GroupName>g</GroupName><StartControl>2147483647</"
          "StartControl><GroupLength>2</GroupLength></DisplayGroup></DisplayGroups>",
          "8:StartControl" },
        { "<DisplayGroups><DisplayGroup><GroupName>g</GroupName><StartControl>1</"
          "StartControl><GroupLength>9</GroupLength></DisplayGroup></DisplayGroups>",
          "8:GroupLength" },
        { "<DisplayGroups><DisplayGroup><GroupName>g</GroupName><StartControl>1</"
          "StartControl><GroupLength>0</GroupLength></DisplayGroup></DisplayGroups>",
          "8:GroupLength" },
        { "<PageList><Page>A</Page><Name>B</Name></PageList>", "9:Name" },
    };

    for (const auto& c : cases)
    {
        // A new harness for each case, since alerts left from the case before would break the
        // exact comparison below.
        CLayoutHarness harness;
        CLayout layout;
        EXPECT_TRUE (harness.loadLayout (layout, layoutXml (c.inner))) << c.inner;
        // The whole list is compared, so a second alert about the same element would fail too.
        EXPECT_EQ (harness.alertsWithoutPath ("layout.tevl"), juce::StringArray (c.alert)) << c.inner;
        EXPECT_TRUE (layout.getControls().empty()) << c.inner;
        EXPECT_TRUE (layout.getGroups().empty()) << c.inner;
    }
}

// Here load returns false. Text without a root element gives code 6, a root of another name gives
// 7, and a LayoutID that is absent or empty gives 8.
TEST (LayoutLoad, FileLevelFailures)
{
    const struct
    {
        juce::String text;
        const char* alert;
    } cases[] = {
        { "<InstrumentDefinition/>", "7:CustomLayout" },
        { "not xml", "6:no root element" },
        { "", "6:no root element" },
        { "<CustomLayout>" + controlXml (1, "synth", "vol") + "</CustomLayout>", "8:LayoutID" },
        { "<CustomLayout><LayoutID></LayoutID></CustomLayout>", "8:LayoutID" },
    };

    for (const auto& c : cases)
    {
        CLayoutHarness harness;
        CLayout layout;
        EXPECT_FALSE (harness.loadLayout (layout, c.text)) << c.text;
        EXPECT_EQ (harness.alertsWithoutPath ("layout.tevl"), juce::StringArray (c.alert)) << c.text;
    }

    // Without a LayoutID the content read so far stays.
    CLayoutHarness harness;
    CLayout layout;
    harness.loadLayout (layout, "<CustomLayout>" + controlXml (1, "synth", "vol") + "</CustomLayout>");
    // A false result doesn't mean an empty layout: the control read before the failure is still
    // there, so callers can't use emptiness to detect a failed load.
    EXPECT_EQ (layout.getControls().size(), 1u);

    CLayout missing;
    // The layout is loaded directly and without a console, yet the alert still reaches the
    // harness.
    EXPECT_FALSE (missing.load (harness.temp.child ("nowhere.tevl"), nullptr));
    // Only the last alert is compared, because the load without a LayoutID has already reported
    // one in this harness.
    EXPECT_EQ (harness.alerts().strings.getLast(),
               "5:" + harness.temp.child ("nowhere.tevl").getFullPathName());
    harness.services.presenter.clear();
    // An empty juce::File fails as well, but silently, unlike a path that names no file. The
    // presenter is cleared first so that the earlier alerts don't count.
    EXPECT_FALSE (missing.load (juce::File(), nullptr));
    EXPECT_TRUE (harness.alerts().isEmpty());
}

// The results equal (low + high + 1) / 2 rounded down: 0..127 gives 128 / 2 = 64. For -5..-3 it is
// -7 / 2 = -3.5, hence -4, where C++ integer division would cut it to -3.
TEST (ControlRange, TheMiddleIsTheUpperOfTwoAndRoundsDownBelowZero)
{
    // The extreme pairs guard against overflow: highest + highest doesn't fit in an int, so a
    // plain int sum would be undefined behaviour.
    constexpr int lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    const struct
    {
        int low, high, middle;
    } cases[] = {
        { 0, 127, 64 },
        { -64, 63, 0 },
        { -1, 0, 0 },
        { 5, 5, 5 },
        { -5, -3, -4 },
        { -2, -2, -2 },
        { -6, -3, -4 },
        { lowest, highest, 0 },
        { lowest, lowest, lowest },
        { highest, highest, highest },
    };
    for (const auto& c : cases)
    {
        const int middle = rangeMiddle (c.low, c.high);
        EXPECT_EQ (middle, c.middle) << c.low << ".." << c.high;
        // Checked apart from the table, so that a wrong expected value can't hide a middle outside
        // its own range.
        EXPECT_TRUE (middle >= c.low && middle <= c.high) << c.low << ".." << c.high;
    }
}

TEST (LayoutLoad, BindingTakesRangeStyleAndResetFromTheDefinition)
{
    CLayoutHarness harness;
    CLayout layout;
    // These values contradict the definition of the parameter on purpose, so the test can tell
    // which side wins when the control is bound.
    const auto range =
        "<ValueRangeMin>10</ValueRangeMin><ValueRangeMax>20</ValueRangeMax><ToggleStyle>1</ToggleStyle>";
    ASSERT_TRUE (harness.loadLayout (
        layout,
        layoutXml (controlXml (1, "synth", "vol", 3, range + juce::String ("<RotaryStyle>0</RotaryStyle>")) +
                   controlXml (2, "synth", "pan", 3, "<RotaryStyle>6</RotaryStyle>") +
                   controlXml (3, "synth", "hold", 3, "<RotaryStyle>5</RotaryStyle>") +
                   controlXml (4, "synth", "fixed", 3,
                               "<RotaryStyle>2</RotaryStyle><ToggleResetValue>9</ToggleResetValue>") +
                   controlXml (5, "synth", "vol", 4, "<RotaryStyle>-1</RotaryStyle>"))));
    // Ignored ranges and out-of-range styles are dropped without telling the user.
    EXPECT_TRUE (harness.alerts().isEmpty()) << harness.alerts().joinIntoString ("\n");

    const struct
    {
        // A stored RotaryStyle is one higher than the value in memory: 5 becomes 4 and 2 becomes
        // 1. Both 6 and -1 are out of range and leave the default 0. The reset value is the middle
        // of the range, 64 for 0..127 and 0 for -1..0, unless the file stores one: control 4 keeps
        // its 9 although its range is 5..5.
        int id, min, max, reset, toggleStyle, rotaryStyle;
    } expected[] = {
        { 1, 0, 127, 64, 1, -1 }, // the file's range and style are ignored; stored 0 is no ring
        { 2, -1, 0, 0, 1, 0 },    // style 6 is ignored: Single Dot stays
        { 3, 0, 1, 1, 2, 4 },     // momentary parameter
        { 4, 5, 5, 9, 2, 1 },     // no range to turn through: momentary
        { 5, 0, 127, 64, 1, 0 },
    };
    for (const auto& e : expected)
    {
        const auto* control = layout.findControl (e.id);
        // Stops the test here, because the lines below dereference the pointer.
        ASSERT_NE (control, nullptr) << e.id;
        EXPECT_TRUE (control->isBound());
        EXPECT_EQ (control->ValueRangeMin, e.min) << e.id;
        EXPECT_EQ (control->ValueRangeMax, e.max) << e.id;
        EXPECT_EQ (control->ToggleResetValue, e.reset) << e.id;
        EXPECT_EQ (control->ToggleStyle, e.toggleStyle) << e.id;
        EXPECT_EQ (control->RotaryStyle, e.rotaryStyle) << e.id;
    }
    // The control's name is put together at binding from the names of the instrument and the
    // parameter, not from their IDs.
    EXPECT_EQ (layout.findControl (1)->name, "Synth - Volume");
    // LayoutName follows the file name without its extension.
    EXPECT_EQ (layout.LayoutName, "layout");
}

// A control whose instrument or parameter can't be found stays in the layout, and the load reports
// them together in one alert.
TEST (LayoutLoad, UnboundControlsAreCountedAndKept)
{
    CLayoutHarness harness;
    CLayout one, two;
    // One control in this file can't be bound, which gives code 11 with the path alone. The next
    // file has two, one for an unknown instrument and one for an unknown parameter, which gives
    // code 12 with the count before the path.
    harness.loadLayout (one, layoutXml (controlXml (1, "synth", "vol") + controlXml (2, "synth", "nope")),
                        "one.tevl");
    harness.loadLayout (two, layoutXml (controlXml (1, "other", "vol") + controlXml (2, "synth", "nope")),
                        "two.tevl");

    EXPECT_EQ (harness.alerts(), textsOf ({ "11:" + harness.temp.child ("one.tevl").getFullPathName(),
                                            "12:2|" + harness.temp.child ("two.tevl").getFullPathName() }));
    ASSERT_EQ (two.getControls().size(), 2u);
    // No instrument has the ID "other", but the control is kept so that its settings aren't lost.
    EXPECT_FALSE (two.findControl (1)->isBound());
    // An instrument found without its parameter still counts as in use.
    EXPECT_EQ (two.findControl (2)->instrument, harness.list.findInstrument ("synth"));
}

// The "gm" instrument is global and stays out of the console's set, though its control loads like
// the others.
TEST (LayoutLoad, OnlyNonGlobalInstrumentsBecomeInUse)
{
    CLayoutHarness harness;
    CLayout layout;
    harness.loadLayout (layout, layoutXml (controlXml (1, "gm", "vol") + controlXml (2, "synth", "vol") +
                                           controlXml (3, "synth", "pan")));
    // The console holds positions in the instrument list rather than IDs, so the ID is turned into
    // its index first.
    const int synth = harness.list.getInstrumentIDs().indexOf ("synth");
    EXPECT_EQ (harness.console.used, std::set<int> { synth });
    // Two controls use synth, but the change is announced once for the load and not once per
    // control.
    EXPECT_EQ (harness.console.changes, 1);

    // Binding again adds nothing new, so nobody is told.
    layout.bindControls (&harness.console, false);
    EXPECT_EQ (harness.console.changes, 1);
}

// The same older file is loaded with both answers. Controls in memory are upgraded either way; the
// answer decides only whether the file on disk is rewritten.
TEST (LayoutLoad, OlderFilesAreUpgradedAndSavedWhenTheUserAgrees)
{
    for (const bool agree : { true, false })
    {
        CLayoutHarness harness;
        // The answer must be queued before loading, since the question is asked during the load: 1
        // agrees and 0 cancels.
        harness.services.presenter.answerAlert (agree ? 1 : 0);
        // The first control names its instrument by the older pair m1 and d1, which leads to
        // synth. The second has device x, which matches nothing, so it is left with an empty
        // InstrumentID and is dropped.
        const auto older = layoutXml (
            "<Control><ControlID>1</ControlID><ManufacturerID>m1</ManufacturerID>"
            "<DeviceID>d1</DeviceID><ParamID>vol</ParamID><Channel>2</Channel></Control>" +
            controlXml (2, "", "vol", 0, "<ManufacturerID>m1</ManufacturerID><DeviceID>x</DeviceID>"));
        CLayout layout;
        ASSERT_TRUE (harness.loadLayout (layout, older));

        const auto path = harness.temp.child ("layout.tevl").getFullPathName();
        // The faulty control is reported before the question about saving, so the question is the
        // second recorded call, index 1.
        EXPECT_EQ (harness.alerts(), textsOf ({ "8:InstrumentID|" + path, "55:" + path }));
        EXPECT_EQ (harness.services.presenter.getCalls()[1].alert.kind, CAlertKind::okCancel);
        ASSERT_EQ (layout.getControls().size(), 1u);
        EXPECT_EQ (layout.findControl (1)->InstrumentID, "synth");

        const auto saved = juce::parseXML (harness.temp.child ("layout.tevl"));
        ASSERT_NE (saved, nullptr);
        const auto text = saved->toString();
        // After agreeing, the file holds the new ID and no ManufacturerID at all, which also means
        // that the dropped control is gone from it. After cancelling, the older text is still in
        // place.
        EXPECT_EQ (text.contains ("<InstrumentID>synth</InstrumentID>"), agree);
        EXPECT_EQ (text.contains ("ManufacturerID"), ! agree);
    }
}

// Saves a loaded layout to another file, checks the element order in the raw XML, then loads the
// copy and compares it field by field.
TEST (LayoutSave, RoundTripKeepsTheLayoutAndTheElementOrder)
{
    CLayoutHarness harness;
    CLayout layout;
    const auto xml =
        layoutXml (controlXml (40, "synth", "pan", 2,
                               "<Display1>Pan</Display1><Display2> L/R </Display2>"
                               "<Value>-1</Value><RotaryStyle>2</RotaryStyle>"
                               "<RotaryStepSize>3</RotaryStepSize><RotaryMegaStepSize>9</RotaryMegaStepSize>"
                               "<RotaryMicroStepSize>1</RotaryMicroStepSize>") +
                       "<Control pickets=\"yes\">" +
                       controlXml (1, "synth", "vol", 15).fromFirstOccurrenceOf ("<Control>", false, false) +
                       "<DisplayGroups><DisplayGroup "
                       "bars=\"1\"><GroupName>Mix</GroupName><StartControl>33</StartControl><GroupLength>8</"
                       "GroupLength></DisplayGroup>"
                       "<DisplayGroup "
                       "pickets=\"true\"><GroupName>Pair</GroupName><StartControl>2</"
                       "StartControl><GroupLength>2</GroupLength></DisplayGroup></DisplayGroups>"
                       "<PageList><Page>Main</Page><Page>Second</Page></PageList>",
                   "11111111-2222-3333-4444-555555555555");
    ASSERT_TRUE (harness.loadLayout (layout, xml));

    const auto copyFile = harness.temp.child ("copy.tevl");
    ASSERT_TRUE (layout.save (copyFile));
    // Saving under another name writes a copy: the layout still belongs to the file it was loaded
    // from.
    EXPECT_EQ (layout.filePath, harness.temp.child ("layout.tevl").getFullPathName());

    const auto saved = juce::parseXML (copyFile);
    ASSERT_NE (saved, nullptr);
    juce::StringArray rootOrder, controlOrder;
    for (auto* child : saved->getChildIterator())
        rootOrder.add (child->getTagName());
    // Child 2 is the first Control, as LayoutID and LayoutName stand at 0 and 1.
    for (auto* child : saved->getChildElement (2)->getChildIterator())
        controlOrder.add (child->getTagName());
    EXPECT_EQ (rootOrder, juce::StringArray ({ "LayoutID", "LayoutName", "Control", "Control",
                                               "DisplayGroups", "PageList" }));
    EXPECT_EQ (
        controlOrder,
        juce::StringArray ({ "ControlID", "InstrumentID", "ParamID", "Channel", "Display1", "Display2",
                             "ValueRangeMin", "ValueRangeMax", "Value", "ToggleResetValue", "RotaryStyle",
                             "ToggleStyle", "RotaryStepSize", "RotaryMegaStepSize", "RotaryMicroStepSize" }));
    EXPECT_TRUE (copyFile.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    CLayout again;
    ASSERT_TRUE (again.load (copyFile, nullptr));
    EXPECT_EQ (again.LayoutID, layout.LayoutID);
    // The name comes from the new file, which is why it is compared with "copy" and not with the
    // original's name.
    EXPECT_EQ (again.LayoutName, "copy");
    EXPECT_EQ (again.pageNames, layout.pageNames);
    ASSERT_EQ (again.getControls().size(), layout.getControls().size());
    for (size_t i = 0; i < layout.getControls().size(); ++i)
    {
        const auto& a = *layout.getControls()[i];
        const auto& b = *again.getControls()[i];
        // Both lists are sorted alike, so equal indexes hold the same control. A new field that is
        // saved has to be added to both ties, or its loss in a round trip goes unnoticed.
        EXPECT_EQ (std::tie (a.ControlID, a.InstrumentID, a.ParamID, a.Channel, a.Display1, a.Display2,
                             a.Value, a.ToggleResetValue, a.RotaryStyle, a.ToggleStyle, a.RotaryStepSize,
                             a.RotaryMegaStepSize, a.RotaryMicroStepSize, a.pickets, a.ValueRangeMin,
                             a.ValueRangeMax),
                   std::tie (b.ControlID, b.InstrumentID, b.ParamID, b.Channel, b.Display1, b.Display2,
                             b.Value, b.ToggleResetValue, b.RotaryStyle, b.ToggleStyle, b.RotaryStepSize,
                             b.RotaryMegaStepSize, b.RotaryMicroStepSize, b.pickets, b.ValueRangeMin,
                             b.ValueRangeMax));
    }
    // Spaces around display text are part of it and must survive both reading and writing.
    EXPECT_EQ (again.findControl (40)->Display2, " L/R ");
    EXPECT_TRUE (again.findControl (1)->pickets);
    ASSERT_EQ (again.getGroups().size(), 2u);
    // Groups keep the order of the file, unlike controls: the group starting at 33 stays before
    // the one starting at 2. Its attribute "1" and the other group's "true" both read as true.
    EXPECT_TRUE (again.getGroups()[0]->bars);
    EXPECT_TRUE (again.getGroups()[0]->isBank());
    EXPECT_TRUE (again.getGroups()[1]->pickets);
    EXPECT_EQ (again.getGroups()[1]->GroupName, "Pair");
}

TEST (LayoutSave, NewLayoutsGetAUuidAndUnboundControlsAreKept)
{
    CLayoutHarness harness;
    CLayout layout;
    // The ID "New" marks a layout that has never been saved; saving replaces it with a generated
    // one.
    layout.LayoutID = "New";
    auto bound = std::make_unique<CControl>();
    bound->ControlID = 1;
    bound->InstrumentID = "synth";
    bound->ParamID = "vol";
    // Copied before any binding, so the two differ only in the fields set below.
    auto unbound = std::make_unique<CControl> (*bound);
    unbound->ControlID = 2;
    unbound->ParamID = "missing";
    unbound->Display1 = "kept";
    auto empty = std::make_unique<CControl>(); // names no instrument: nothing to keep
    empty->ControlID = 3;
    layout.addControl (std::move (bound));
    layout.addControl (std::move (unbound));
    layout.addControl (std::move (empty));
    // Binds without a console, which leaves control 2 unbound because synth has no parameter
    // "missing".
    layout.bindControls (nullptr, false);

    ASSERT_TRUE (layout.save (harness.temp.child ("new.tevl")));
    // A UUID in text form has 32 hexadecimal digits and 4 dashes, the dashes at positions 8, 13,
    // 18 and 23.
    EXPECT_EQ (layout.LayoutID.length(), 36);
    EXPECT_TRUE (layout.LayoutID.containsOnly ("0123456789abcdef-"));
    EXPECT_EQ (layout.LayoutID.substring (8, 9) + layout.LayoutID.substring (13, 14) +
                   layout.LayoutID.substring (18, 19) + layout.LayoutID.substring (23, 24),
               "----");

    // A second save must keep the ID, or every save would turn the file into a different layout.
    const auto first = layout.LayoutID;
    ASSERT_TRUE (layout.save (harness.temp.child ("new.tevl")));
    EXPECT_EQ (layout.LayoutID, first);

    CLayout reloaded;
    ASSERT_TRUE (reloaded.load (harness.temp.child ("new.tevl"), nullptr));
    EXPECT_EQ (reloaded.LayoutID, first);
    // Control 3 isn't written, as it names no instrument, while the unbound control 2 is.
    ASSERT_EQ (controlIDs (reloaded), juce::StringArray ({ "1", "2" }));
    const auto* kept = reloaded.findControl (2);
    EXPECT_FALSE (kept->isBound());
    EXPECT_EQ (kept->ParamID, "missing");
    EXPECT_EQ (kept->Display1, "kept");
}

// A save that fails must return false, report code 19 with the path, and leave the old contents
// readable.
TEST (LayoutSave, AFailedWriteReportsError19AndKeepsThePreviousFile)
{
    CLayoutHarness harness;
    CLayout layout;
    // Small enough that the stream never reports the short write by itself.
    for (int i = 1; i <= 2; ++i)
    {
        auto control = std::make_unique<CControl>();
        control->ControlID = i;
        control->InstrumentID = "synth";
        control->ParamID = "vol";
        control->Display1 = "Display text long enough to grow the file";
        layout.addControl (std::move (control));
    }
    layout.bindControls (nullptr, false);
    layout.LayoutID = "x";

    const auto target = harness.temp.child ("kept.tevl");
    // Known contents, so that a truncated or half-written file shows in the comparison at the end.
    target.replaceWithText ("previous contents", false, false, "\n");

#if JUCE_WINDOWS
    // No file size limit to set here: a file another program holds open refuses the write instead.
    auto holder = std::make_unique<juce::FileInputStream> (target);
    ASSERT_TRUE (holder->openedOk());
    // The stream must stay open during the save, as it is what blocks the write, and is released
    // afterwards so that the file can be read.
    const bool saved = layout.save (target);
    holder.reset();
#else
    // The file system refuses to grow any file beyond 200 bytes while the layout is written.
    struct rlimit before
    {
    };
    // The old limit is kept because it applies to the whole process and has to be put back for the
    // tests that follow.
    ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &before), 0);
    // Going over the limit raises SIGXFSZ, whose default action ends the process. With the signal
    // ignored, the write fails with an error instead.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    // Only the soft limit is lowered. A process may raise that again up to the hard limit, but
    // without privileges it can't raise a lowered hard limit.
    small.rlim_cur = 200;
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &small), 0);
    const bool saved = layout.save (target);
    ::setrlimit (RLIMIT_FSIZE, &before);
    // The handler is restored after the limit, and both before the checks, so that output from a
    // failing check isn't itself cut off at 200 bytes.
    std::signal (SIGXFSZ, previousHandler);
#endif

    EXPECT_FALSE (saved);
    EXPECT_EQ (harness.alerts(), juce::StringArray ("19:" + target.getFullPathName()));
    EXPECT_EQ (target.loadFileAsString(), "previous contents");

    // A folder that does not exist cannot take the file either.
    harness.services.presenter.clear();
    // The cleared presenter makes this failure's 19 the only code in the list.
    EXPECT_FALSE (layout.save (harness.temp.child ("no/such/folder.tevl")));
    EXPECT_EQ (harness.services.alertCodes(), std::vector<int> { 19 });
}

// A page holds 32 controls, and the number of pages follows from the highest control number as
// well as from the PageList.
TEST (LayoutLoad, PagesFollowThePageListAndTheControlsWithoutMovingThem)
{
    CLayoutHarness harness;
    CLayout fresh;
    ASSERT_TRUE (harness.loadLayout (fresh, layoutXml (controlXml (5, "synth", "vol"))));
    // A layout without a PageList gets one page with a default name.
    EXPECT_EQ (fresh.pageNames, juce::StringArray ("Page 1"));

    // Controls beyond the listed pages get default pages; every number stays as written, and so
    // do groups read before them.
    CLayout layout;
    ASSERT_TRUE (harness.loadLayout (
        layout,
        layoutXml (
            controlXml (70, "synth", "vol") + controlXml (66, "synth", "pan") +
            controlXml (3, "synth", "vol") +
            "<PageList><Page>Main</Page></PageList><DisplayGroups><DisplayGroup><GroupName>G</GroupName>"
            "<StartControl>65</StartControl><GroupLength>4</GroupLength></DisplayGroup></DisplayGroups>")));
    // Control 70 needs page (70 - 1) / 32 + 1 = 3, so two default names follow the listed one,
    // numbered by their position.
    EXPECT_EQ (layout.pageNames, juce::StringArray ({ "Main", "Page 2", "Page 3" }));
    EXPECT_EQ (controlIDs (layout), juce::StringArray ({ "3", "66", "70" }));
    EXPECT_EQ (layout.getGroups().at (0)->StartControl, 65);

    // An empty PageList still leaves a page to show.
    CLayout empty;
    ASSERT_TRUE (harness.loadLayout (empty, layoutXml ("<PageList/>")));
    EXPECT_EQ (empty.pageNames, juce::StringArray ("Page 1"));
}

// A control goes in front of those that already have its number. Number 2 is read with channels 1,
// 2 and 4, in that order, and so stands as 4, 2, 1.
TEST (LayoutLoad, ControlsOfTheSameNumberStandNewestFirst)
{
    CLayoutHarness harness;
    CLayout layout;
    ASSERT_TRUE (harness.loadLayout (
        layout, layoutXml (controlXml (2, "synth", "vol", 1) + controlXml (2, "synth", "vol", 2) +
                           controlXml (1, "synth", "vol", 3) + controlXml (2, "synth", "vol", 4))));
    // The channel tells controls of the same number apart, which the number alone couldn't.
    juce::StringArray channels;
    for (const auto& control : layout.getControls())
        channels.add (juce::String (control->ControlID) + "/" + juce::String (control->Channel));
    EXPECT_EQ (channels, juce::StringArray ({ "1/3", "2/4", "2/2", "2/1" }));
}

// Found by fuzzing: files are sorted by a control's first ControlID while the control takes its
// last, so a control with two stood out of order, could not be found by its number and had no page.
TEST (LayoutLoad, AControlWithTwoControlIDsTakesItsPlaceByTheLast)
{
    CLayoutHarness harness;
    CLayout layout;
    // The first ControlID is empty and the last is 41, so ordering by the first would put this
    // control at the front instead of the end.
    const auto twice = "<Control><ControlID/><ControlID>41</ControlID><InstrumentID>synth</InstrumentID>"
                       "<ParamID>pan</ParamID><Channel>0</Channel></Control>";
    // The opposite case: by its first number, 90, the control would stand last, but its last
    // number, 3, puts it first.
    const auto backwards = "<Control><ControlID>90</ControlID><ControlID>3</ControlID><InstrumentID>synth"
                           "</InstrumentID><ParamID>vol</ParamID><Channel>0</Channel></Control>";
    ASSERT_TRUE (
        harness.loadLayout (layout, layoutXml (juce::String (twice) + controlXml (37, "synth", "vol") +
                                               backwards + controlXml (5, "synth", "hold"))));

    juce::StringArray order;
    for (const auto& control : layout.getControls())
        order.add (juce::String (control->ControlID) + "/" + control->ParamID);
    EXPECT_EQ (order, juce::StringArray ({ "3/vol", "5/hold", "37/vol", "41/pan" }));
    for (const int n : { 3, 5, 37, 41 })
    {
        ASSERT_NE (layout.findControl (n), nullptr) << n;
        EXPECT_EQ (layout.findControl (n)->ControlID, n);
    }
    // The highest number in use is 41, and (41 - 1) / 32 + 1 = 2. Counting the discarded 90 would
    // give 3 pages.
    EXPECT_EQ (layout.getNumPages(), 2);
}

// Element names match in any case, and a repeated element overwrites the earlier one. Attributes
// differ: the first of two spellings wins, here the "yes".
TEST (LayoutLoad, EachFieldTakesTheLastChildOfItsNameInAnyCase)
{
    CLayoutHarness harness;
    CLayout layout;
    // The last style decides even when it is out of range and an earlier one was not.
    ASSERT_TRUE (harness.loadLayout (
        layout,
        layoutXml (
            "<control PICKETS=\"yes\" pickets=\"no\"><controlid>5</controlid><CONTROLID>7</CONTROLID>"
            "<instrumentid>x</instrumentid><INSTRUMENTID>synth</INSTRUMENTID><paramid>vol</paramid>"
            "<channel>3</channel><RotaryStyle>3</RotaryStyle><rotarystyle>9</rotarystyle>"
            "<display1>a</display1><Display1>b</Display1><VALUE>4</VALUE><value>9</value></control>")));
    // No alert shows that the last InstrumentID, synth, was used for binding, since x would have
    // left the control unbound.
    EXPECT_TRUE (harness.alerts().isEmpty()) << harness.alerts().joinIntoString ("\n");
    ASSERT_EQ (layout.getControls().size(), 1u);
    const auto& control = *layout.getControls()[0];
    EXPECT_EQ (control.ControlID, 7);
    EXPECT_EQ (control.InstrumentID, "synth");
    EXPECT_EQ (control.Channel, 3);
    // The 9 is out of range and puts the style back to its default, rather than leaving the valid
    // 3 before it in force.
    EXPECT_EQ (control.RotaryStyle, CControl().RotaryStyle);
    EXPECT_EQ (control.Display1, "b");
    EXPECT_EQ (control.Value, 9);
    // An attribute's first occurrence counts.
    EXPECT_TRUE (control.pickets);
}

// A size test for loading: the controls arrive in descending order and many share a number, so
// inserting them one by one into a sorted list would move a great many entries.
TEST (LayoutLoad, ManyControlsLoadInOnePass)
{
    CLayoutHarness harness;
    juce::MemoryOutputStream xml;
    xml << "<CustomLayout><LayoutID>big</LayoutID>";
    // The 200 multiples of 1000 all become 7, which with the real 7 makes 201 controls of that
    // number.
    for (int i = 200000; i >= 1; --i)
        xml << controlXml (i % 1000 == 0 ? 7 : i, "synth", "vol"); // many share number 7
    xml << "</CustomLayout>";

    CLayout layout;
    ASSERT_TRUE (harness.loadLayout (layout, xml.toString()));
    EXPECT_TRUE (harness.alerts().isEmpty());
    // Controls with a shared number are all kept, none replaces another.
    EXPECT_EQ (layout.getControls().size(), 200000u);
    // 200000 itself became 7, so the highest number left is 199999, which gives 199998 / 32 + 1 =
    // 6250 pages.
    EXPECT_EQ (layout.getNumPages(), (199999 - 1) / 32 + 1);
    // The comparison is strict, so neighbours with equal numbers still count as sorted.
    EXPECT_TRUE (std::is_sorted (layout.getControls().begin(), layout.getControls().end(),
                                 [] (const auto& a, const auto& b) { return a->ControlID < b->ControlID; }));
    EXPECT_EQ (layout.findControl (199999)->ControlID, 199999);
}

TEST (Layout, CopiesAreDeepAndKeepTheViewState)
{
    CLayoutHarness harness;
    CLayout layout;
    ASSERT_TRUE (harness.loadLayout (
        layout,
        layoutXml (
            controlXml (1, "synth", "vol") +
            "<DisplayGroups><DisplayGroup><GroupName>G</GroupName>"
            "<StartControl>1</StartControl><GroupLength>2</GroupLength></DisplayGroup></DisplayGroups>")));
    // The view state is set by hand after loading and must travel with a copy. The selection
    // includes 5, which has no control, to show that it is copied as it stands.
    layout.startControl = 33;
    layout.selectedControl = 1;
    layout.selection.addToSelection (1);
    layout.selection.addToSelection (5);

    CLayout copy (layout);
    EXPECT_EQ (copy.startControl, 33);
    EXPECT_EQ (copy.selectedControl, 1);
    EXPECT_EQ (copy.selection.getNumSelected(), 2);
    // The copy owns its own control objects, but their parameter pointers lead to the same
    // definition, which isn't duplicated.
    ASSERT_NE (copy.findControl (1), layout.findControl (1));
    EXPECT_EQ (copy.findControl (1)->parameter, layout.findControl (1)->parameter);

    // Changes a control, a group and a page name in the copy; if any of them were shared, the
    // original would change too.
    copy.findControl (1)->Value = 99;
    copy.getGroups()[0]->GroupName = "changed";
    copy.pageNames.set (0, "Other");
    EXPECT_EQ (layout.findControl (1)->Value, 0);
    EXPECT_EQ (layout.getGroups()[0]->GroupName, "G");
    EXPECT_EQ (layout.pageNames[0], "Page 1");

    layout = copy;
    EXPECT_EQ (layout.findControl (1)->Value, 99);
    // Self-assignment must leave the contents alone: clearing the target before copying would lose
    // the controls.
    layout = layout;
    EXPECT_EQ (layout.getControls().size(), 1u);
}

TEST (Control, CopyFromSetValueAndBindDefaults)
{
    CLayoutHarness harness;
    // Set before binding, because bind reads it: a control that was given no channel takes the
    // default channel of its instrument.
    harness.list.findInstrument ("synth")->defaultChannel = 6;

    CControl control;
    control.ControlID = 4;
    control.InstrumentID = "synth";
    control.ParamID = "vol";
    ASSERT_TRUE (control.bind());
    EXPECT_EQ (control.Channel, 6);

    // Values outside the bound range 0..127 are held at the nearer end: -5 is stored as 0 and 500
    // as 127. The return value is what was stored, not what was asked for.
    const std::pair<int, int> values[] = { { -5, 0 }, { 0, 0 }, { 64, 64 }, { 127, 127 }, { 500, 127 } };
    for (const auto& [v, stored] : values)
    {
        EXPECT_EQ (control.setValue (v), stored);
        EXPECT_EQ (control.Value, stored);
    }

    CControl other;
    other.ControlID = 9;
    // Everything compared here is taken over except ControlID, so a control keeps its place in the
    // layout when another is copied onto it.
    other.copyFrom (&control);
    EXPECT_EQ (other.ControlID, 9);
    EXPECT_EQ (other.instrument, control.instrument);
    EXPECT_EQ (other.Value, control.Value);
    // Copying from itself or from null changes nothing and must not crash.
    other.copyFrom (&other);
    other.copyFrom (nullptr);
    EXPECT_EQ (other.ControlID, 9);

    CControl unknown;
    unknown.InstrumentID = "none";
    // A pointer left from an earlier binding. A failed bind has to clear it, or the control would
    // go on using a parameter its IDs no longer name.
    unknown.parameter = control.parameter;
    EXPECT_FALSE (unknown.bind());
    EXPECT_EQ (unknown.parameter, nullptr);
}

// A name read a word at a time must still be the whole name: one letter more, one less or one
// other is another element, which the loader skips, wherever it stands among the fields.
TEST (LayoutLoad, ANameThatOnlyBeginsOrEndsLikeAFieldIsNotThatField)
{
    struct Case
    {
        const char* field;
        const char* text;
    };
    // Each text has to differ from what the field holds when it is absent, or a value read by
    // mistake couldn't be seen.
    const Case fields[] = {
        { "Display1", "shown" },        { "Display2", "shown" },   { "ToggleResetValue", "3" },
        { "RotaryStyle", "3" },         { "RotaryStepSize", "4" }, { "RotaryMegaStepSize", "9" },
        { "RotaryMicroStepSize", "2" }, { "Value", "7" },
    };
    // Joins all eight fields into one string, so a value that lands in the wrong field is noticed
    // as well as one in the expected field.
    const auto settings = [] (const CControl& c)
    {
        return c.Display1 + "|" + c.Display2 + "|" + juce::String (c.ToggleResetValue) + "|" +
               juce::String (c.RotaryStyle) + "|" + juce::String (c.RotaryStepSize) + "|" +
               juce::String (c.RotaryMegaStepSize) + "|" + juce::String (c.RotaryMicroStepSize) + "|" +
               juce::String (c.Value);
    };

    CLayoutHarness harness;
    CLayout plain;
    ASSERT_TRUE (harness.loadLayout (plain, layoutXml (controlXml (1, "synth", "vol"))));
    // The settings of a control that has none of these elements, for the check at the end of each
    // round.
    const auto unread = settings (*plain.findControl (1));

    for (const auto& field : fields)
    {
        const juce::String name (field.field);
        juce::StringArray others;
        // Four near misses for each name. Value gives Valuex, Valu, ValuQ and xalue: one letter
        // more, one less, another last and another first.
        others.add (name + "x");
        others.add (name.dropLastCharacters (1));
        others.add (name.dropLastCharacters (1) + "Q");
        others.add ("x" + name.substring (1));
        for (const auto& other : others)
        {
            // In the saved order (Display2 before Value, Value before the styles), then alone.
            const auto element = "<" + other + ">" + field.text + "</" + other + ">";
            for (const auto& extra : { "<Display1>a</Display1>" + element + "<Value>1</Value>", element })
            {
                CLayout layout, expected;
                ASSERT_TRUE (
                    harness.loadLayout (layout, layoutXml (controlXml (1, "synth", "vol", 0, extra))));
                // The same control without the odd element. Comparing with it shows that the
                // element is skipped and that its neighbours are still read.
                ASSERT_TRUE (harness.loadLayout (
                    expected,
                    layoutXml (controlXml (1, "synth", "vol", 0,
                                           extra == element ? juce::String()
                                                            : "<Display1>a</Display1><Value>1</Value>"))));
                EXPECT_EQ (settings (*layout.findControl (1)), settings (*expected.findControl (1))) << other;
            }
        }

        // The name itself is read.
        CLayout read;
        const auto element = "<" + name + ">" + field.text + "</" + name + ">";
        ASSERT_TRUE (harness.loadLayout (read, layoutXml (controlXml (1, "synth", "vol", 0, element))));
        // Without this check the test would also pass if the loader read none of these fields at
        // all.
        EXPECT_NE (settings (*read.findControl (1)), unread) << name;
    }
    // One harness serves every load above, so this covers them all: unknown elements inside a
    // control are skipped without an alert.
    EXPECT_TRUE (harness.alerts().isEmpty()) << harness.alerts().joinIntoString ("\n");
}
