/*
 * Checks how a CInstrumentList is filled, ordered, searched and copied, and how an instrument
 * holds its MIDI ports. Lists are built by inserting instruments by hand or by loading a folder,
 * then read back by position and by ID. A harness collects the alerts raised on the way, so a test
 * can demand certain ones or none. The tests that open ports put virtual devices in place first,
 * whose counters show what was opened, started and closed.
 */
#include "instruments/CInstrumentList.h"
#include "platform/VirtualMidiBackend.h"
#include "support/InstrumentTestSupport.h"

#include <gtest/gtest.h>

namespace
{
const juce::File fixtures = juce::File (TEV_FIXTURES_DIR).getChildFile ("instruments");

// Sets just the names used for sorting and the ID, so no definition file is needed.
std::unique_ptr<CInstrument> instrumentNamed (const juce::String& manufacturer, const juce::String& device,
                                              const juce::String& id)
{
    auto instrument = std::make_unique<CInstrument>();
    instrument->ManufacturerName = manufacturer;
    instrument->DeviceName = device;
    instrument->InstrumentID = id;
    return instrument;
}

// Reads the IDs from the instruments themselves, so the result can be held against the ID list
// that CInstrumentList keeps.
juce::StringArray idsInOrder (const CInstrumentList& list)
{
    juce::StringArray ids;
    for (int i = 0; i < list.size(); ++i)
        ids.add (list.getInstrument (i)->InstrumentID);
    return ids;
}
} // namespace

TEST (InstrumentList, SortsByDisplayNameIgnoringCaseEqualNamesNewestFirst)
{
    CDefinitionHarness harness;
    CInstrumentList list;
    // The IDs record the order of insertion. "Acme Bass", "ACME bass" and "acme BASS" are equal
    // once case is ignored, and each newcomer goes in front of its equals: bass, then bass-2
    // before it, then bass-3 before both.
    list.insertSorted (instrumentNamed ("acme", "Synth", "synth"));
    list.insertSorted (instrumentNamed ("Acme", "Bass", "bass"));
    list.insertSorted (instrumentNamed ("ACME", "bass", "bass-2"));
    list.insertSorted (instrumentNamed ("Zed", "A", "zed"));
    list.insertSorted (instrumentNamed ("acme", "BASS", "bass-3"));
    // Done once after the last insertion, so that getInstrumentIDs follows the sorted order.
    list.rebuildIDs();

    EXPECT_EQ (idsInOrder (list), juce::StringArray ({ "bass-3", "bass-2", "bass", "synth", "zed" }));
    EXPECT_EQ (list.getInstrumentIDs(), idsInOrder (list));
    EXPECT_TRUE (harness.alerts().isEmpty());

    CInstrument one;
    // A null sorts behind an instrument from either side, and two nulls are equal, so the
    // comparison stays consistent when its arguments are swapped.
    EXPECT_GT (InstrumentNameComparator::compareElements (nullptr, &one), 0);
    EXPECT_LT (InstrumentNameComparator::compareElements (&one, nullptr), 0);
    EXPECT_EQ (InstrumentNameComparator::compareElements (nullptr, nullptr), 0);
}

TEST (InstrumentList, LoadsSubfoldersAndIgnoresOtherFiles)
{
    CDefinitionHarness harness;
    CInstrumentList list;
    list.loadFromFolder (fixtures.getChildFile ("nested"));

    EXPECT_TRUE (harness.alerts().isEmpty()) << harness.alerts().joinIntoString ("\n");
    // Eta-Mid, epsilon-Low, Zeta-Top: letter case ignored.
    EXPECT_EQ (idsInOrder (list), juce::StringArray ({ "low", "mid", "top" }));
    EXPECT_EQ (list.getGlobalIDs(), juce::StringArray ("mid"));
    // The lookup returns the list's own object, not a copy. Unlike the sorting, it respects letter
    // case, so "TOP" finds nothing.
    EXPECT_EQ (list.findInstrument ("top"), list.getInstrument (2));
    EXPECT_EQ (list.findInstrument ("TOP"), nullptr);
}

TEST (InstrumentList, DuplicateIDsAreReportedOnceWithBothPathsAndTheFirstWins)
{
    CDefinitionHarness harness;
    CInstrumentList list;
    list.loadFromFolder (fixtures.getChildFile ("duplicates"));

    const auto first = fixtures.getChildFile ("duplicates/first.tevi").getFullPathName();
    const auto second = fixtures.getChildFile ("duplicates/second.tevi").getFullPathName();
    // Alpha-One sorts before Beta-Two, so the second file's is the later one.
    EXPECT_EQ (harness.alerts(), juce::StringArray ("17:dup-id|" + first + "|" + second));
    // A duplicate isn't removed: both instruments stay in the list, and only the lookup by ID
    // prefers the first in sorted order.
    EXPECT_EQ (list.getInstrumentIDs(), juce::StringArray ({ "dup-id", "dup-id" }));
    ASSERT_NE (list.findInstrument ("dup-id"), nullptr);
    EXPECT_EQ (list.findInstrument ("dup-id")->filePath, first);
}

TEST (InstrumentList, MissingFolderKeepsTheListAnEmptyOneClearsIt)
{
    CDefinitionHarness harness;
    CInstrumentList list;
    list.loadFromFolder (fixtures.getChildFile ("nested"));
    // The three instruments are the starting point: without them, the checks for a list kept or
    // cleared would prove nothing.
    ASSERT_EQ (list.size(), 3);

    list.loadFromFolder (fixtures.getChildFile ("no such folder"));
    list.loadFromFolder (fixtures.getChildFile ("no-device-id.tevi")); // a file is no folder
    EXPECT_EQ (list.size(), 3);

    // Whatever the two failed loads reported is dropped, so the last check concerns the empty
    // folder alone.
    harness.services.presenter.clear();
    // This folder exists but holds no definitions, which is a valid result of nothing and replaces
    // the old contents.
    list.loadFromFolder (harness.temp.get());
    EXPECT_EQ (list.size(), 0);
    EXPECT_TRUE (list.getInstrumentIDs().isEmpty());
    EXPECT_TRUE (harness.alerts().isEmpty());
}

TEST (InstrumentList, FaultyFilesAreSkippedAndLinksInALoopSearchedOnce)
{
    CDefinitionHarness harness;
    harness.write ("good/a.tevi", definition (""));
    // Cut off inside its first tag, so it can't be parsed.
    harness.write ("good/broken.tevi", "<InstrumentDefinition");
    harness.temp.child ("good/sub").createDirectory();
#if ! JUCE_WINDOWS
    // The framework's call is made on the link's target. (Windows lets a user make links only
    // with a privilege that is not theirs by default, and Wine makes none: no loop there.)
    ASSERT_TRUE (harness.temp.child ("good").createSymbolicLink (harness.temp.child ("good/again"), true));
    // Both links lead back to "good", one from directly inside it and one from a subfolder. A
    // search that followed them blindly would meet a.tevi again and again.
    ASSERT_TRUE (harness.temp.child ("good").createSymbolicLink (harness.temp.child ("good/sub/up"), true));
    ASSERT_TRUE (harness.temp.child ("good/sub/up").isSymbolicLink());
#endif

    // Every kind of unreadable file beside the good one.
    for (const auto& bad : fixtures.getChildFile ("bad").findChildFiles (juce::File::findFiles, false))
        bad.copyFileTo (harness.temp.child ("good/sub").getChildFile (bad.getFileName()));

    CInstrumentList list;
    list.loadFromFolder (harness.temp.child ("good"));
    // Exactly one instrument, although a.tevi can be reached by several paths. Had it been loaded
    // twice, code 17 for a duplicate ID would also fall outside the range allowed below.
    EXPECT_EQ (list.size(), 1);
    EXPECT_EQ (list.getInstrumentIDs(), juce::StringArray ("test"));
    for (auto code : harness.services.alertCodes())
        EXPECT_TRUE (code >= 5 && code <= 10) << code;
    // Without a lower limit, the loop above would also pass if no alert had been raised.
    EXPECT_GE (harness.services.alertCodes().size(), 5u);
}

TEST (InstrumentList, AssignFromCopiesDeeplyAndOpensPortsOfItsOwn)
{
    CDefinitionHarness harness;
    // Devices are numbered in the order they are added, so output 2 is "Out C" and input 0 is "In
    // A".
    CVirtualMidiBackend devices;
    for (const char* name : { "Out A", "Out B", "Out C" })
        devices.addOutput (name);
    devices.addInput ("In A");
    ScopedMidiDevices scoped (devices);

    CInstrumentList source;
    source.loadFromFolder (fixtures.getChildFile ("nested"));
    // Points into the source list, so the changes below alter what is copied later.
    auto* mid = source.findInstrument ("mid");
    ASSERT_NE (mid, nullptr);
    mid->defaultChannel = 9;
    mid->masks.push_back ({});
    mid->masks.back().Name = "copied";
    mid->masks.back().destMask = 0x70;
    CParam param;
    param.ParamID = "p";
    // A parameter refers to its mask and its value texts by position, not by pointer, so the
    // reference still holds in a copy whose lists have the same order.
    param.maskIndexes = { 0 };
    param.valueTextIndex = 0;
    mid->params.push_back (param);
    // ParamIDs runs alongside params and has to be extended by hand when a parameter is added
    // directly.
    mid->ParamIDs.add ("p");
    mid->valueTexts.emplace_back();
    mid->valueTexts.back().insert ({ 1, 2, "one" });
    ASSERT_TRUE (mid->setMidiOutput (2));
    ASSERT_TRUE (mid->setMidiInput (0));

    CInstrumentList copy;
    copy.assignFrom (&source);
    // Assigning a list to itself or from null must leave it as it is; the checks below would fail
    // if either one emptied it.
    copy.assignFrom (&copy);
    copy.assignFrom (nullptr);

    ASSERT_EQ (copy.size(), source.size());
    EXPECT_EQ (copy.getInstrumentIDs(), source.getInstrumentIDs());
    EXPECT_EQ (copy.getGlobalIDs(), source.getGlobalIDs());

    auto* copied = copy.findInstrument ("mid");
    ASSERT_NE (copied, nullptr);
    EXPECT_NE (copied, mid);
    EXPECT_EQ (copied->defaultChannel, 9);
    EXPECT_TRUE (copied->global);
    EXPECT_EQ (copied->masks.at (0).destMask, 0x70);
    EXPECT_EQ (copied->params.at (0).maskIndexes, std::vector<int> { 0 });
    EXPECT_EQ (copied->valueTexts.at (0).getText (2), "one");
    EXPECT_EQ (copied->ParamIDs, mid->ParamIDs);

    // The copy asked for device 2 itself.
    EXPECT_EQ (copied->getMidiOutputIndex(), 2);
    // One opening belongs to the source and one to the copy. With a shared port the count would be
    // 1.
    EXPECT_EQ (devices.getOpenOutputCount ("Out C"), 2);
    EXPECT_EQ (devices.getOpenInputCount ("In A"), 2);
    EXPECT_EQ (devices.getStartedInputCount ("In A"), 0);

    // Changing the copy leaves the source alone.
    copied->masks[0].destMask = 0x01;
    EXPECT_EQ (mid->masks[0].destMask, 0x70);
}

TEST (InstrumentPorts, InputIsHeldButNeverStartedAndFailedOpensKeepThePort)
{
    CVirtualMidiBackend devices;
    devices.addInput ("Keys");
    devices.addOutput ("Synth");
    ScopedMidiDevices scoped (devices);

    {
        // The inner block ends the instrument's life while the virtual devices still exist to be
        // asked.
        CInstrument instrument;
        EXPECT_TRUE (instrument.setMidiInput (0));
        EXPECT_TRUE (devices.isInputOpen ("Keys"));
        EXPECT_FALSE (devices.isInputStarted ("Keys"));
        EXPECT_TRUE (instrument.setMidiOutput (0));

        // Nonexistent devices: the ports and indexes stay as they were.
        EXPECT_TRUE (instrument.setMidiInput (5));
        EXPECT_TRUE (instrument.setMidiOutput (-1));
        EXPECT_EQ (instrument.getMidiInputIndex(), 0);
        EXPECT_EQ (instrument.getMidiOutputIndex(), 0);

        CInstrument fresh;
        EXPECT_FALSE (fresh.setMidiOutput (3));
        // An instrument without an output reports index -1 and a null port.
        EXPECT_EQ (fresh.getMidiOutputIndex(), -1);
        EXPECT_EQ (fresh.getMidiOutput(), nullptr);
    }
    // Destroying the instrument closes its ports.
    EXPECT_FALSE (devices.isInputOpen ("Keys"));
    EXPECT_FALSE (devices.isOutputOpen ("Synth"));
}
