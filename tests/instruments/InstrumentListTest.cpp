/*
 * Checks that an instrument list keeps its order, its ID lookups and its duplicate reports right
 * while it is loaded from folders, inserted into, rebuilt and copied, and that instruments hold
 * MIDI ports of their own. A CDefinitionHarness supplies a temporary folder and collects alerts,
 * which are compared as text of the form code:argument|argument. The later tests do not trust the
 * list's own lookups: they read the instruments by index, search them linearly and compare the
 * answers. Alerts pile up in the harness, so a test that checks several loads clears them in
 * between.
 */
#include "instruments/CInstrumentList.h"
#include "platform/VirtualMidiBackend.h"
#include "support/InstrumentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace
{
const juce::File fixtures = juce::File (TEV_FIXTURES_DIR).getChildFile ("instruments");

// Fills just the fields that the order and the ID lookups rest on. The caller gets sole ownership,
// as insertSorted takes the pointer over.
std::unique_ptr<CInstrument> instrumentNamed (const juce::String& manufacturer, const juce::String& device,
                                              const juce::String& id)
{
    auto instrument = std::make_unique<CInstrument>();
    instrument->ManufacturerName = manufacturer;
    instrument->DeviceName = device;
    instrument->InstrumentID = id;
    return instrument;
}

// One field of every instrument, in list order.
juce::StringArray inListOrder (const CInstrumentList& list,
                               juce::String CInstrument::*field = &CInstrument::InstrumentID)
{
    // The pointer to member picks the field, so the same loop can give IDs, device names or file
    // paths.
    juce::StringArray values;
    for (int i = 0; i < list.size(); ++i)
        values.add (list.getInstrument (i)->*field);
    return values;
}
} // namespace

TEST (InstrumentList, SortsByDisplayNameIgnoringCaseEqualNamesNewestFirst)
{
    CDefinitionHarness harness;
    CInstrumentList list;
    // The names compared are maker and device joined, letter case ignored. "ACME-bass" equals
    // "Acme-Bass" and so goes in before it, and "acme-BASS" later goes before both, which gives
    // bass-3, bass-2, bass.
    list.insertSorted (instrumentNamed ("acme", "Synth", "synth"));
    list.insertSorted (instrumentNamed ("Acme", "Bass", "bass"));
    list.insertSorted (instrumentNamed ("ACME", "bass", "bass-2"));
    list.insertSorted (instrumentNamed ("Zed", "A", "zed"));
    list.insertSorted (instrumentNamed ("acme", "BASS", "bass-3"));
    // Repeated IDs are reported here and not by insertSorted. These five IDs all differ, so no
    // alert may come although three of the names are equal.
    list.rebuildIDs();

    EXPECT_EQ (inListOrder (list), juce::StringArray ({ "bass-3", "bass-2", "bass", "synth", "zed" }));
    EXPECT_EQ (list.getInstrumentIDs(), inListOrder (list));
    EXPECT_TRUE (harness.alerts().isEmpty());

    CInstrument one;
    // A null pointer sorts after an instrument and equals another null, so the comparator gives a
    // consistent order with nulls too.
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
    EXPECT_EQ (inListOrder (list), juce::StringArray ({ "low", "mid", "top" }));
    // Of the three definitions, "mid" alone is marked global.
    EXPECT_EQ (list.getGlobalIDs(), juce::StringArray ("mid"));
    EXPECT_EQ (list.findInstrument ("top"), list.getInstrument (2));
    // IDs are matched with letter case, unlike the names that set the order.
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
    // A repeated ID is reported but not dropped: both instruments stay in the list and both IDs in
    // the ID list, and a lookup gives the earlier one.
    EXPECT_EQ (list.getInstrumentIDs(), juce::StringArray ({ "dup-id", "dup-id" }));
    ASSERT_NE (list.findInstrument ("dup-id"), nullptr);
    EXPECT_EQ (list.findInstrument ("dup-id")->filePath, first);
}

TEST (InstrumentList, MissingFolderKeepsTheListAnEmptyOneClearsIt)
{
    CDefinitionHarness harness;
    CInstrumentList list;
    list.loadFromFolder (fixtures.getChildFile ("nested"));
    // Without instruments to lose, the checks after the failed loads would prove nothing.
    ASSERT_EQ (list.size(), 3);

    list.loadFromFolder (fixtures.getChildFile ("no such folder"));
    list.loadFromFolder (fixtures.getChildFile ("no-device-id.tevi")); // a file is no folder
    EXPECT_EQ (list.size(), 3);

    // Drops whatever the two loads above reported, so the last check speaks for the empty folder
    // alone.
    harness.services.presenter.clear();
    // Nothing has been written to the temporary folder, so it exists but holds no definitions.
    // That counts as a successful load of nothing and replaces the three instruments.
    list.loadFromFolder (harness.temp.get());
    EXPECT_EQ (list.size(), 0);
    EXPECT_TRUE (list.getInstrumentIDs().isEmpty());
    EXPECT_TRUE (harness.alerts().isEmpty());
}

TEST (InstrumentList, FaultyFilesAreSkippedAndLinksInALoopSearchedOnce)
{
    CDefinitionHarness harness;
    harness.write ("good/a.tevi", definition (""));
    // The tag is never closed, so the XML cannot be parsed.
    harness.write ("good/broken.tevi", "<InstrumentDefinition");
    // The folder must exist before a link is made and files are copied into it.
    harness.temp.child ("good/sub").createDirectory();
#if ! JUCE_WINDOWS
    // The framework's call is made on the link's target. (Windows lets a user make links only
    // with a privilege that is not theirs by default, and Wine makes none: no loop there.)
    ASSERT_TRUE (harness.temp.child ("good").createSymbolicLink (harness.temp.child ("good/again"), true));
    // Both links lead back to "good", one from the folder itself and one from below it. Followed
    // without a check, paths such as good/sub/up/sub/up would go on, and a.tevi would be found
    // again under each.
    ASSERT_TRUE (harness.temp.child ("good").createSymbolicLink (harness.temp.child ("good/sub/up"), true));
    ASSERT_TRUE (harness.temp.child ("good/sub/up").isSymbolicLink());
#endif

    // Every kind of unreadable file beside the good one.
    for (const auto& bad : fixtures.getChildFile ("bad").findChildFiles (juce::File::findFiles, false))
        bad.copyFileTo (harness.temp.child ("good/sub").getChildFile (bad.getFileName()));

    CInstrumentList list;
    list.loadFromFolder (harness.temp.child ("good"));
    // One instrument means that a.tevi was loaded once, though good/again/a.tevi leads to it as
    // well.
    EXPECT_EQ (list.size(), 1);
    EXPECT_EQ (list.getInstrumentIDs(), juce::StringArray ("test"));
    // The range also excludes 17, the duplicate report, which a second load of a.tevi through a
    // link would raise.
    for (auto code : harness.services.alertCodes())
        EXPECT_TRUE (code >= 5 && code <= 10) << code;
    EXPECT_GE (harness.services.alertCodes().size(), 5u);
}

TEST (InstrumentList, AssignFromCopiesDeeplyAndOpensPortsOfItsOwn)
{
    CDefinitionHarness harness;
    CVirtualMidiBackend devices;
    // Devices are numbered from 0 in the order they are added, so "Out C" is output 2.
    for (const char* name : { "Out A", "Out B", "Out C" })
        devices.addOutput (name);
    devices.addInput ("In A");
    // Declared before the lists, so it is destroyed after them, and the backend is still there
    // when their instruments close their ports.
    ScopedMidiDevices scoped (devices);

    CInstrumentList source;
    source.loadFromFolder (fixtures.getChildFile ("nested"));
    auto* mid = source.findInstrument ("mid");
    ASSERT_NE (mid, nullptr);
    // From here the instrument is changed in memory only. A copy made by reading the definition
    // file again would lack these values and fail below.
    mid->defaultChannel = 9;
    mid->masks.push_back ({});
    mid->masks.back().Name = "copied";
    mid->masks.back().destMask = 0x70;
    // The parameter refers to its mask and value text by index, so both indexes hold in a copy
    // only if it keeps those vectors in the same order.
    CParam param;
    param.ParamID = "p";
    param.maskIndexes = { 0 };
    param.valueTextIndex = 0;
    mid->addParam (param);
    mid->valueTexts.emplace_back();
    mid->valueTexts.back().insert ({ 1, 2, "one" });
    ASSERT_TRUE (mid->setMidiOutput (2));
    ASSERT_TRUE (mid->setMidiInput (0));

    CInstrumentList copy;
    copy.assignFrom (&source);
    // Assigning a list to itself or from null must leave it as it is. Clearing first and copying
    // afterwards would empty it here.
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
    EXPECT_EQ (copied->getParamIDs(), mid->getParamIDs());

    // The copy asked for device 2 itself.
    EXPECT_EQ (copied->getMidiOutputIndex(), 2);
    // One opening belongs to the source and one to the copy. A shared port would count 1.
    EXPECT_EQ (devices.getOpenOutputCount ("Out C"), 2);
    EXPECT_EQ (devices.getOpenInputCount ("In A"), 2);
    // Both instruments hold the input open, yet neither starts it.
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
        // The inner scope destroys the instruments while the backend still lives, so their closed
        // ports can be checked after it.
        CInstrument instrument;
        EXPECT_TRUE (instrument.setMidiInput (0));
        EXPECT_TRUE (devices.isInputOpen ("Keys"));
        EXPECT_FALSE (devices.isInputStarted ("Keys"));
        EXPECT_TRUE (instrument.setMidiOutput (0));

        // Nonexistent devices: the ports and indexes stay as they were.
        EXPECT_TRUE (instrument.setMidiInput (5));
        // The result tells whether a port is held, not whether the request was met: input 5 and
        // output -1 do not exist, but the earlier ports remain, so both calls give true. The fresh
        // instrument below holds none and gets false.
        EXPECT_TRUE (instrument.setMidiOutput (-1));
        EXPECT_EQ (instrument.getMidiInputIndex(), 0);
        EXPECT_EQ (instrument.getMidiOutputIndex(), 0);

        CInstrument fresh;
        EXPECT_FALSE (fresh.setMidiOutput (3));
        EXPECT_EQ (fresh.getMidiOutputIndex(), -1);
        EXPECT_EQ (fresh.getMidiOutput(), nullptr);
    }
    // Destroying the instrument closes its ports.
    EXPECT_FALSE (devices.isInputOpen ("Keys"));
    EXPECT_FALSE (devices.isOutputOpen ("Synth"));
}

namespace
{
// The arguments of each alert with every definition's path shortened to its file's name, so
// that tables can name definitions by label.
juce::StringArray labelledAlerts (const CDefinitionHarness& harness)
{
    juce::StringArray lines;
    for (const auto& line : harness.alerts())
    {
        // "17:c|/tmp/x/c1.tevi|c0" becomes "17:c|c1|c0": a part without the extension, such as the
        // bare label of an inserted instrument, passes unchanged.
        auto parts = juce::StringArray::fromTokens (line, "|", "");
        for (auto& part : parts)
            if (part.endsWith (instrumentFileExtension))
                part = juce::File (part).getFileNameWithoutExtension();
        lines.add (parts.joinIntoString ("|"));
    }
    return lines;
}

// What a lookup must give, found the slow way: the first instrument of that ID in list order,
// the ID lists parallel to the instruments, the global ones in list order.
void expectLookupsAgreeWithTheList (const CInstrumentList& list, const juce::StringArray& absent)
{
    // A failed ASSERT leaves this helper only, not the test that called it.
    ASSERT_EQ (list.getInstrumentIDs().size(), list.size());
    juce::StringArray globals;
    for (int i = 0; i < list.size(); ++i)
    {
        const auto& id = list.getInstrument (i)->InstrumentID;
        EXPECT_EQ (list.getInstrumentIDs()[i], id) << i;
        if (list.getInstrument (i)->global)
            globals.add (id);

        // Needs no bound, since the search stops at i at the latest, where the ID is the one
        // sought.
        int first = 0;
        while (list.getInstrument (first)->InstrumentID != id)
            ++first;
        EXPECT_EQ (list.indexOfInstrument (id), first) << id;
        EXPECT_EQ (list.findInstrument (id), list.getInstrument (first)) << id;
        // Holds only while the tests use IDs with small letters. An ID without letters would equal
        // its upper-case form and be found.
        EXPECT_EQ (list.findInstrument (id.toUpperCase()), nullptr) << id;
    }
    EXPECT_EQ (list.getGlobalIDs(), globals);
    for (const auto& id : absent)
    {
        EXPECT_EQ (list.findInstrument (id), nullptr) << id;
        EXPECT_EQ (list.indexOfInstrument (id), -1) << id;
    }
}

std::unique_ptr<CInstrument> labelled (const juce::String& maker, const juce::String& label,
                                       const juce::String& id, bool global = false)
{
    // The label serves as device name and as file path, so the list order and the alerts can both
    // be read in labels.
    auto instrument = instrumentNamed (maker, label, id);
    instrument->filePath = label;
    instrument->global = global;
    return instrument;
}
} // namespace

// Every way the list changes, one after another on the same list: each time the lookups must
// give what a search of the list would, and nothing removed may still be found.
TEST (InstrumentList, LookupsFollowEveryChangeOfTheList)
{
    CDefinitionHarness harness;
    // The device is named by the label, the file too.
    auto write = [&] (const juce::String& folder, const juce::String& label, const juce::String& maker,
                      const juce::String& id, bool global)
    {
        auto xml = CDefinitionXml().id (id).manufacturer (maker, "m").device (label, "d");
        harness.write (folder + "/" + label + instrumentFileExtension,
                       global ? xml.global().text() : xml.text());
    };
    // Two definitions of "c", one of them in a subfolder.
    write ("x", "a1", "Bravo", "a", false);
    write ("x", "c1", "delta", "c", false);
    write ("x/sub", "c2", "Echo", "c", false);
    write ("x", "g1", "Golf", "g", true);
    write ("y", "c3", "Oscar", "c", false);
    write ("y", "p1", "papa", "p", true);
    harness.temp.child ("empty").createDirectory();

    CInstrumentList list;
    // Shared by three steps, which must give the same result whatever the list held before.
    const std::function<void()> loadX = [&] { list.loadFromFolder (harness.temp.child ("x")); };
    const juce::StringArray fromX { "a1", "c1", "c2", "g1" }, alertsOfX { "17:c|c1|c2" };
    // Each step starts from the list the one before it left, so the rows cannot be reordered or
    // removed alone. Insertions expect no alerts even when they repeat an ID; the rebuild then
    // reports them all, in the list order of the later instrument: c1, c2, then a9.
    const struct
    {
        const char* what;
        std::function<void()> change;
        juce::StringArray order, alerts, absent;
    } steps[] = {
        { "load", loadX, fromX, alertsOfX, { "p", "h", "" } },
        { "insert an earlier c",
          [&] { list.insertSorted (labelled ("Charlie", "c0", "c")); },
          { "a1", "c0", "c1", "c2", "g1" },
          {},
          { "p", "h" } },
        { "insert a later a",
          [&] { list.insertSorted (labelled ("zulu", "a9", "a")); },
          { "a1", "c0", "c1", "c2", "g1", "a9" },
          {},
          { "p", "h" } },
        { "insert a global first",
          [&] { list.insertSorted (labelled ("alpha", "h1", "h", true)); },
          { "h1", "a1", "c0", "c1", "c2", "g1", "a9" },
          {},
          { "p" } },
        { "rebuild the IDs",
          [&] { list.rebuildIDs(); },
          { "h1", "a1", "c0", "c1", "c2", "g1", "a9" },
          { "17:c|c0|c1", "17:c|c0|c2", "17:a|a1|a9" },
          { "p" } },
        { "reload", loadX, fromX, alertsOfX, { "p", "h" } },
        { "copy another list",
          [&]
          {
              // This list is gone when the step returns, so the checks that follow would touch
              // destroyed instruments if the copy shared them.
              CInstrumentList other;
              other.loadFromFolder (harness.temp.child ("y"));
              list.assignFrom (&other);
          },
          { "c3", "p1" },
          {},
          { "a", "g", "h" } },
        { "a missing folder",
          [&] { list.loadFromFolder (harness.temp.child ("none")); },
          { "c3", "p1" },
          {},
          { "a", "g", "h" } },
        { "load after a copy", loadX, fromX, alertsOfX, { "p", "h" } },
        { "load an empty folder",
          [&] { list.loadFromFolder (harness.temp.child ("empty")); },
          {},
          {},
          { "a", "c", "g", "p", "h" } },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        // Leaves only this step's alerts to compare.
        harness.services.presenter.clear();
        step.change();
        EXPECT_EQ (inListOrder (list, &CInstrument::DeviceName), step.order);
        EXPECT_EQ (labelledAlerts (harness), step.alerts);
        expectLookupsAgreeWithTheList (list, step.absent);
    }
}

// Many definitions of few names, in every letter case, and a share of repeated IDs: filled from
// a folder or one insertion after another, the list must stand as inserting each, in the order
// given, before the first that does not sort before it would leave it, and report each repeated
// ID against the first of it in that order.
TEST (InstrumentList, OrderAndDuplicatesAreThoseOfInsertingOneAfterAnother)
{
    // "acme-b" tells a joined name from a comparison field by field: "acme-b-a" sorts before
    // "acme-pad", whereas comparing makers first would put "acme" ahead of "acme-b".
    const char* const makers[] = { "acme", "Acme", "ACME", "bolt", "Bolt", "acme-b" };
    const char* const devices[] = { "pad", "Pad", "PAD", "bass", "Bass 2", "a" };
    struct CEntry
    {
        juce::String label, maker, device, id;
        bool global;
    };
    std::vector<CEntry> entries;
    // The fixed seed gives the same entries on each run, so a failure can be repeated.
    juce::Random random (20240611);
    // Ignoring case there are at most 12 names, and 50 IDs, so 80 entries must contain equal names
    // and at least 30 repeated IDs.
    for (int k = 0; k < 80; ++k)
        entries.push_back ({ "e" + juce::String (k), makers[random.nextInt ((int) std::size (makers))],
                             devices[random.nextInt ((int) std::size (devices))],
                             "id-" + juce::String (random.nextInt (50)), random.nextInt (5) == 0 });
    auto entryLabelled = [&entries] (const juce::String& label) -> const CEntry*
    {
        for (const auto& entry : entries)
            if (entry.label == label)
                return &entry;
        return nullptr;
    };

    for (const bool fromFolder : { true, false })
    {
        SCOPED_TRACE (fromFolder ? "from a folder" : "inserted");
        CDefinitionHarness harness;
        CInstrumentList list;
        // Points into entries, which must not grow from here on, as that could move its elements.
        std::vector<const CEntry*> given;
        if (fromFolder)
        {
            for (const auto& entry : entries)
            {
                auto xml =
                    CDefinitionXml().id (entry.id).manufacturer (entry.maker, "m").device (entry.device, "d");
                harness.write ("flat/" + entry.label + instrumentFileExtension,
                               entry.global ? xml.global().text() : xml.text());
            }
            // The files are met in the order the file system lists them, which need not be that of
            // entries. The loop below therefore records that order for the model.
            list.loadFromFolder (harness.temp.child ("flat"));
            // A folder without subfolders is searched in the order it lists its files.
            for (const auto& found : juce::RangedDirectoryIterator (harness.temp.child ("flat"), false, "*",
                                                                    juce::File::findFiles))
                given.push_back (entryLabelled (found.getFile().getFileNameWithoutExtension()));
        }
        else
        {
            for (const auto& entry : entries)
            {
                auto instrument = instrumentNamed (entry.maker, entry.device, entry.id);
                instrument->filePath = entry.label;
                instrument->global = entry.global;
                list.insertSorted (std::move (instrument));
                given.push_back (&entry);
                // Checked after each insertion and before any rebuild, because lookups must be
                // right in between too.
                expectLookupsAgreeWithTheList (list, {});
            }
            // Raises the duplicate reports that loading a folder raises by itself, so both ways
            // can be held to the same alerts.
            list.rebuildIDs();
        }
        ASSERT_EQ (given.size(), entries.size());
        // A file name that matches no entry would have left a null pointer, which the loops below
        // would dereference.
        ASSERT_EQ (std::count (given.begin(), given.end(), nullptr), 0);

        std::vector<const CEntry*> expected;
        for (const auto* entry : given)
        {
            const auto name = entry->maker + "-" + entry->device;
            auto at = expected.begin();
            // Stops at the first name that is equal or greater, so a newcomer goes before its
            // equals: "Bolt-PAD" compares as 0 with "bolt-pad" and takes its place.
            while (at != expected.end() && ((*at)->maker + "-" + (*at)->device).compareIgnoreCase (name) < 0)
                ++at;
            expected.insert (at, entry);
        }
        juce::StringArray expectedLabels, expectedAlerts;
        std::map<juce::String, juce::String> firstOf;
        for (const auto* entry : expected)
        {
            expectedLabels.add (entry->label);
            // If the ID is already there, emplace changes nothing and gives the existing entry, so
            // each repeat is set against the first. For one ID on e3, e9 and e12 in list order,
            // the pairs are e3|e9 and e3|e12.
            if (const auto [first, added] = firstOf.emplace (entry->id, entry->label); ! added)
                expectedAlerts.add ("17:" + entry->id + "|" + first->second + "|" + entry->label);
        }

        auto labels = inListOrder (list, &CInstrument::filePath);
        // Loaded instruments carry full paths. Inserted ones already carry the bare label, which
        // is not the absolute path that juce::File expects.
        if (fromFolder)
            for (auto& path : labels)
                path = juce::File (path).getFileNameWithoutExtension();
        EXPECT_EQ (labels, expectedLabels);
        EXPECT_EQ (labelledAlerts (harness), expectedAlerts);
        expectLookupsAgreeWithTheList (list, {});
    }
}
