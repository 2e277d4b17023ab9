// A definitions folder as a user's disk may hold it: files nobody can read, pipes and devices
// under a definition's name, links that lead nowhere or in a circle, and thousands of files. The
// list loads every definition it can read and reports the rest.
#include "instruments/CInstrumentList.h"
#include "support/InstrumentTestSupport.h"

#include <gtest/gtest.h>

#if JUCE_WINDOWS
#include "support/WindowsSkips.h"
#else
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
juce::String definitionWithID (const juce::String& id, const juce::String& device)
{
    return "<InstrumentDefinition><InstrumentID>" + id +
           "</InstrumentID><ManufacturerName>Maker</ManufacturerName><ManufacturerID>m</ManufacturerID>"
           "<DeviceName>" +
           device + "</DeviceName><DeviceID>d</DeviceID></InstrumentDefinition>";
}

#if ! JUCE_WINDOWS
// A symbolic link at `at` to `target` (which need not exist).
bool link (const juce::File& at, const juce::File& target)
{
    return ::symlink (target.getFullPathName().toRawUTF8(), at.getFullPathName().toRawUTF8()) == 0;
}

bool readable (const juce::File& file)
{
    return ::access (file.getFullPathName().toRawUTF8(), R_OK) == 0;
}

juce::StringArray sortedIDs (const CInstrumentList& list)
{
    auto ids = list.getInstrumentIDs();
    ids.sort (false);
    return ids;
}
#endif

} // namespace

#if JUCE_WINDOWS
TEV_SKIPPED_ON_WINDOWS (DefinitionFolderFaults, EveryReadableDefinitionLoadsBesideUnreadableEntries,
                        "named pipes, devices, symbolic links and file modes in a folder are POSIX means")
#else
TEST (DefinitionFolderFaults, EveryReadableDefinitionLoadsBesideUnreadableEntries)
{
    CDefinitionHarness harness;
    const auto folder = harness.temp.child ("defs");
    harness.write ("defs/good.tevi", definitionWithID ("good", "Good"));
    harness.write ("defs/named.tevi/inside.tevi", definitionWithID ("inside", "Inside")); // a folder
    harness.write ("defs/sub/deeper.tevi", definitionWithID ("deeper", "Deeper"));

    // Without permission to read: root reads them all the same, which the expectation follows.
    const auto locked = harness.write ("defs/locked.tevi", definitionWithID ("locked", "Locked"));
    const auto closedFolder = folder.getChildFile ("closed");
    harness.write ("defs/closed/hidden.tevi", definitionWithID ("hidden", "Hidden"));
    ASSERT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0), 0);
    ASSERT_EQ (::chmod (closedFolder.getFullPathName().toRawUTF8(), 0), 0);

    // Entries no one can read as a file, root included. Reading the pipe would wait for a writer
    // for ever; the device under a definition's name is never read either.
    const auto pipe = folder.getChildFile ("pipe.tevi");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_TRUE (link (folder.getChildFile ("device.tevi"), juce::File ("/dev/null")));
    ASSERT_TRUE (link (folder.getChildFile ("dangling.tevi"), folder.getChildFile ("gone")));
    ASSERT_TRUE (link (folder.getChildFile ("self.tevi"), folder.getChildFile ("self.tevi")));
    ASSERT_TRUE (link (folder.getChildFile ("ping.tevi"), folder.getChildFile ("pong.tevi")));
    ASSERT_TRUE (link (folder.getChildFile ("pong.tevi"), folder.getChildFile ("ping.tevi")));
    // Folders linked in a circle, and a link to a definition already found.
    ASSERT_TRUE (link (folder.getChildFile ("sub/up"), folder));
    ASSERT_TRUE (link (folder.getChildFile ("sub/round"), folder.getChildFile ("sub")));
    ASSERT_TRUE (link (folder.getChildFile ("again.tevi"), folder.getChildFile ("good.tevi")));

    CInstrumentList list;
    auto loading = std::async (std::launch::async, [&] { list.loadFromFolder (folder); });
    const bool finished = loading.wait_for (std::chrono::seconds (30)) == std::future_status::ready;
    if (! finished)
    {
        // Lets a reader stuck on the pipe go, so that the failure is reported instead of a hang.
        const int writer = ::open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close (writer);
    }
    loading.wait();
    ::chmod (locked.getFullPathName().toRawUTF8(), 0644);
    ::chmod (closedFolder.getFullPathName().toRawUTF8(), 0755);
    ASSERT_TRUE (finished) << "loading the folder waited on the pipe";

    auto expected = textsOf ({ "deeper", "good", "good", "inside" });
    ::chmod (locked.getFullPathName().toRawUTF8(), 0);
    ::chmod (closedFolder.getFullPathName().toRawUTF8(), 0);
    const bool lockedReadable = readable (locked);
    const bool closedReadable = readable (closedFolder);
    if (lockedReadable)
        expected.add ("locked");
    if (readable (closedFolder.getChildFile ("hidden.tevi")))
        expected.add ("hidden");
    ::chmod (locked.getFullPathName().toRawUTF8(), 0644);
    ::chmod (closedFolder.getFullPathName().toRawUTF8(), 0755);
    expected.sort (false);
    EXPECT_EQ (sortedIDs (list), expected);

    // The pipe, the device and the links in a loop are there but no files to read; the dangling
    // link leads to nothing. Each is reported once with its path (and the good file found twice
    // once as a duplicate); what permissions keep from a user is reported as that.
    juce::StringArray reported;
    for (const auto& alert : harness.alerts())
        reported.add (
            alert.upToFirstOccurrenceOf (":", true, false) +
            juce::File (
                alert.fromFirstOccurrenceOf (":", false, false).upToFirstOccurrenceOf ("|", false, false))
                .getFileName());
    juce::StringArray expectedReports { "24:pipe.tevi", "24:device.tevi", "5:dangling.tevi",
                                        "24:self.tevi", "24:ping.tevi",   "24:pong.tevi" };
    if (! lockedReadable)
        expectedReports.add ("23:locked.tevi");
    if (! closedReadable)
        expectedReports.add ("25:closed");
    for (const auto& report : expectedReports)
        EXPECT_GE (reported.indexOf (report), 0) << report << "\n" << harness.alerts().joinIntoString ("\n");
    EXPECT_EQ ((int) harness.services.alertCodes().size(), expectedReports.size() + 1)
        << harness.alerts().joinIntoString ("\n");
}

#endif

TEST (DefinitionFolderFaults, ThousandsOfFilesLoadSortedWithoutAnAlert)
{
    CDefinitionHarness harness;
    const int definitions = 2000, others = 1000;
    // Device names descend while the files ascend, so that every insertion has to search.
    for (int i = 0; i < definitions; ++i)
        harness.write ("many/folder-" + juce::String (i % 30) + "/def-" + juce::String (i) + ".tevi",
                       definitionWithID ("id-" + juce::String (i),
                                         "Device " + juce::String (definitions - i).paddedLeft ('0', 5)));
    for (int i = 0; i < others; ++i)
        harness.write ("many/folder-" + juce::String (i % 30) + "/notes-" + juce::String (i) + ".txt",
                       "not read");

    CInstrumentList list;
    list.loadFromFolder (harness.temp.child ("many"));

    EXPECT_TRUE (harness.alerts().isEmpty()) << harness.alerts()[0];
    ASSERT_EQ (list.size(), definitions);
    for (int i = 0; i < definitions; ++i)
    {
        // Device 00001 (id-1999) first.
        ASSERT_EQ (list.getInstrument (i)->InstrumentID, "id-" + juce::String (definitions - 1 - i)) << i;
        ASSERT_EQ (list.getInstrumentIDs()[i], list.getInstrument (i)->InstrumentID);
    }
}
