// What the loaders say about a path that is no file they can read: there but not a file, there but
// not to be read, or not there at all.
#include "instruments/CInstrumentList.h"
#include "instruments/XmlReading.h"
#include "layouts/CLayout.h"
#include "support/InstrumentTestSupport.h"

#include <gtest/gtest.h>

#include <set>

#if ! JUCE_WINDOWS
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace
{
// Refuses what the system refuses a user without permission, whoever runs the tests.
class CRefusingReader : public xmlread::CFileReader
{
public:
    // Both sets hold full path names and are matched as exact text, so a test has to fill them
    // from getFullPathName.
    std::set<juce::String> files, folders;

    // A listed file is refused before the disk is touched, so the outcome doesn't depend on the
    // user's rights. Other paths go to the default reader and behave as they really are.
    xmlread::CFileState readBytes (const juce::File& file, juce::MemoryBlock& bytes) override
    {
        if (files.count (file.getFullPathName()) > 0)
            return xmlread::CFileState::denied;
        return getDefault().readBytes (file, bytes);
    }

    // Both conditions must hold: being unlisted here doesn't make a folder listable if the default
    // reader can't list it.
    bool canListFolder (const juce::File& folder) override
    {
        return folders.count (folder.getFullPathName()) == 0 && getDefault().canListFolder (folder);
    }
};

// CLayout::load is handed an object of this kind below. This one turns down each instrument
// offered, so loading leaves nothing in use.
struct CNoInstrumentsInUse : public CInstrumentsInUse
{
    bool addInstrumentInUse (int) override { return false; }
    void instrumentsInUseChanged() override {}
};

// The codes of the alerts a definition and a layout at that path raise; both must fail.
std::vector<int> codesOfLoading (CDefinitionHarness& harness, const juce::File& definition,
                                 const juce::File& layoutFile)
{
    // Earlier alerts are dropped first, so the returned codes belong to this pair alone. The
    // definition is loaded before the layout, which fixes the order: its code comes first.
    harness.services.presenter.clear();
    CInstrument instrument;
    EXPECT_FALSE (instrument.loadDefinition (definition)) << definition.getFullPathName();
    CLayout layout;
    CNoInstrumentsInUse console;
    EXPECT_FALSE (layout.load (layoutFile, &console)) << layoutFile.getFullPathName();
    return harness.services.alertCodes();
}
} // namespace

#if ! JUCE_WINDOWS
TEST (FileReading, WhatIsThereButNoFileIsSaidToBeNoFileAndOnlyWhatIsNotThereIsMissing)
{
    CDefinitionHarness harness;
    const auto& temp = harness.temp;
    // The place of the link comes first here, the reverse of symlink's own order. The target is
    // stored as plain text and need not exist, which is what lets the dangling and circular links
    // be made.
    auto link = [] (const juce::File& at, const juce::String& target)
    { return ::symlink (target.toRawUTF8(), at.getFullPathName().toRawUTF8()) == 0; };

    // Returns the open descriptor, or -1 when no socket could be put at that path. The caller
    // closes it.
    auto socketAt = [] (const juce::File& at)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const auto path = at.getFullPathName().toStdString();
        // sun_path is a fixed array, and a path that fills it exactly would leave no room for the
        // closing zero; hence >= and not >. The rest of the array is already zero from the
        // initialiser above.
        if (path.size() >= sizeof (address.sun_path))
            return -1;
        std::copy (path.begin(), path.end(), address.sun_path);
        const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        // It is bind, not socket, that makes the entry in the file system. When it fails the
        // descriptor is closed here, because the caller sees only -1.
        if (fd >= 0 && ::bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
        {
            ::close (fd);
            return -1;
        }
        return fd;
    };

    // Code 24 stands for a path where something is found that is no file, and 5 for one where
    // nothing is. Links that lead back to themselves count as 24, but a link whose target is gone
    // counts as 5, although the link itself exists.
    const struct
    {
        const char* name;
        int code;
    } cases[] = {
        { "folder", 24 }, { "pipe", 24 },   { "socket", 24 },  { "device", 24 },
        { "self", 24 },   { "circle", 24 }, { "dangling", 5 }, { "missing", 5 },
    };

    std::vector<int> sockets;
    for (const auto& c : cases)
    {
        const juce::String name (c.name);
        // Each kind is made twice, once for the definition loader and once for the layout loader.
        for (const char* extension : { ".tevi", ".tevl" })
        {
            const auto file = temp.child (name + extension);
            // "missing" matches no branch below, so this stays true and nothing is created at its
            // path.
            bool made = true;
            if (name == "folder")
                made = file.createDirectory().wasOk();
            else if (name == "pipe")
                made = ::mkfifo (file.getFullPathName().toRawUTF8(), 0644) == 0;
            else if (name == "socket")
                made = (sockets.emplace_back (socketAt (file)), sockets.back() >= 0);
            else if (name == "device")
                made = link (file, "/dev/null");
            else if (name == "self")
                made = link (file, file.getFullPathName());
            else if (name == "circle")
                made = link (file, file.getFullPathName() + ".back") &&
                       link (temp.child (name + extension + ".back"), file.getFullPathName());
            else if (name == "dangling")
                made = link (file, temp.child ("gone").getFullPathName());
            ASSERT_TRUE (made) << file.getFullPathName();
        }

        const auto definition = temp.child (name + ".tevi");
        const auto layoutFile = temp.child (name + ".tevl");
        // The same code is expected from both loaders, the definition's first.
        EXPECT_EQ (codesOfLoading (harness, definition, layoutFile), std::vector<int> ({ c.code, c.code }))
            << c.name;
        // An alert reads as its code, a colon and the full path, so this also proves that each one
        // names the right file.
        EXPECT_EQ (harness.alerts(), textsOf ({ juce::String (c.code) + ":" + definition.getFullPathName(),
                                                juce::String (c.code) + ":" + layoutFile.getFullPathName() }))
            << c.name;
    }
    for (int fd : sockets)
        ::close (fd);
}
#endif

TEST (FileReading, AFileTheUserMayNotReadIsSaidToBeSoAndNotToBeBrokenXml)
{
    CDefinitionHarness harness;
    const auto definitionFile = harness.write ("locked.tevi", definition (""));
    const auto layoutFile =
        harness.write ("locked.tevl", "<CustomLayout><LayoutID>l</LayoutID></CustomLayout>");

    CRefusingReader reader;
    // Both files exist and hold XML, so only the refusal can make loading fail.
    reader.files = { definitionFile.getFullPathName(), layoutFile.getFullPathName() };
    {
        // The block limits how long the refusing reader stands in for the default one. It is
        // declared outside, so it outlives this guard.
        xmlread::ScopedFileReader refusing (reader);
        EXPECT_EQ (codesOfLoading (harness, definitionFile, layoutFile), std::vector<int> ({ 23, 23 }));
        EXPECT_EQ (harness.alerts(), textsOf ({ "23:" + definitionFile.getFullPathName(),
                                                "23:" + layoutFile.getFullPathName() }));
    }

    // The same files read once the reader lets them.
    harness.services.presenter.clear();
    CInstrument instrument;
    EXPECT_TRUE (instrument.loadDefinition (definitionFile));
    EXPECT_TRUE (harness.alerts().isEmpty()) << harness.alerts()[0];
}

#if ! JUCE_WINDOWS
TEST (FileReading, PermissionBitsThatStopTheUserGiveTheSameReport)
{
    CDefinitionHarness harness;
    const auto file = harness.write ("locked.tevi", definition (""));
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0), 0);
    // Mode 0 doesn't stop root, so the effect of the bits is measured here and not assumed.
    const bool stopped = ::access (file.getFullPathName().toRawUTF8(), R_OK) != 0;
    if (! stopped)
    {
        ::chmod (file.getFullPathName().toRawUTF8(), 0644);
        GTEST_SKIP() << "running as root, whom permission bits do not stop; the refusing reader's test "
                        "covers the report";
    }

    CInstrument instrument;
    // An expectation that fails lets the test go on, so the file's permissions are restored on the
    // next line either way.
    EXPECT_FALSE (instrument.loadDefinition (file));
    ::chmod (file.getFullPathName().toRawUTF8(), 0644);
    EXPECT_EQ (harness.alerts(), textsOf ({ "23:" + file.getFullPathName() }));
}
#endif

TEST (FileReading, FoldersOfTheDefinitionsThatMayNotBeListedAreNamedInOneAlert)
{
    CDefinitionHarness harness;
    // Four definitions, two of them inside folders that will be refused. One of those folders lies
    // below a folder that may be listed, so the refusal is also tried deeper in the tree.
    harness.write ("defs/top.tevi", CDefinitionXml().id ("top"));
    harness.write ("defs/closed/hidden.tevi", CDefinitionXml().id ("hidden"));
    harness.write ("defs/open/fine.tevi", CDefinitionXml().id ("fine"));
    harness.write ("defs/open/shut/deep.tevi", CDefinitionXml().id ("deep"));
    const auto closed = harness.temp.child ("defs/closed");
    const auto shut = harness.temp.child ("defs/open/shut");

    CRefusingReader reader;
    reader.folders = { closed.getFullPathName(), shut.getFullPathName() };
    CInstrumentList list;
    {
        xmlread::ScopedFileReader refusing (reader);
        list.loadFromFolder (harness.temp.child ("defs"));
    }

    auto ids = list.getInstrumentIDs();
    // Sorting both sides keeps the check independent of the order in which folders are searched.
    ids.sort (false);
    EXPECT_EQ (ids, textsOf ({ "fine", "top" }));
    // Two refused folders must give a single alert, not one each.
    ASSERT_EQ (harness.services.alertCodes(), std::vector<int> ({ 25 }))
        << harness.alerts().joinIntoString ("\n");
    // The text is the code, a colon, then one path per line. Only the first colon is cut at, so a
    // colon within a path does no harm.
    auto named = juce::StringArray::fromLines (harness.alerts()[0].fromFirstOccurrenceOf (":", false, false));
    named.sort (false);
    auto expected = textsOf ({ closed.getFullPathName(), shut.getFullPathName() });
    expected.sort (false);
    EXPECT_EQ (named, expected);

    // Listed again, nothing is reported and all four load.
    harness.services.presenter.clear();
    // The guard is gone, so the default reader is back. A count of 4, not 6, also shows that a
    // second load replaces the first one's instruments.
    list.loadFromFolder (harness.temp.child ("defs"));
    EXPECT_EQ (list.size(), 4);
    EXPECT_TRUE (harness.alerts().isEmpty()) << harness.alerts()[0];
}
