// Inputs that once cost time or memory without bound: files far larger than any real one, a
// translation table of many keys and an instruments folder that is the whole machine.
#include "app/Localisation.h"
#include "instruments/CInstrumentList.h"
#include "instruments/XmlReading.h"
#include "platform/FileSystems.h"
#include "support/ConsoleTestSupport.h"
#include "support/WindowsSkips.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
const juce::String sizeAlertTable = juce::String (echoingAlertTable) + R"(
"AlertText26" = "%s|%d|%d"
"AlertText27" = "%s|%d"
)";

// A file of that logical size holding only the start; sparse, so nothing is written past it.
juce::File sparseFile (const juce::File& file, const juce::String& start, juce::int64 size)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (start, false, false, "\n");
    std::filesystem::resize_file (file.getFullPathName().toStdString(), (std::uintmax_t) size);
    return file;
}

juce::String sizeAlert (const juce::File& file, juce::int64 size, juce::int64 limit)
{
    return "26:" + file.getFullPathName() + "|" + juce::String (size) + "|" + juce::String (limit);
}
} // namespace

TEST (SizeLimits, EachKindOfFileAboveItsLimitIsRefusedUnreadWithItsSizeAndLimit)
{
    CConsoleHarness h;
    CScopedTranslations table { sizeAlertTable };

    // A definition one byte over: refused by size, not read (its start would load otherwise).
    const auto over =
        sparseFile (h.temp.child ("big/over.tevi"), definition (""), xmlread::maxDefinitionBytes + 1);
    CInstrument instrument;
    EXPECT_FALSE (instrument.loadDefinition (over));
    EXPECT_EQ (h.alerts(), juce::StringArray (sizeAlert (over, xmlread::maxDefinitionBytes + 1,
                                                         xmlread::maxDefinitionBytes)));

    // At the limit it is read: the zeros after the document end its text there.
    h.services.presenter.clear();
    const auto at = sparseFile (h.temp.child ("big/at.tevi"), definition (""), xmlread::maxDefinitionBytes);
    EXPECT_TRUE (instrument.loadDefinition (at));
    EXPECT_TRUE (h.alerts().isEmpty()) << h.alerts().joinIntoString ("\n");

    // A layout may be larger than a definition, but not without end.
    h.services.presenter.clear();
    const auto layoutText = "<CustomLayout><LayoutID>x</LayoutID></CustomLayout>";
    const auto bigLayout = sparseFile (h.temp.child ("big.tevl"), layoutText, (juce::int64) 2200 << 20);
    CLayout layout;
    EXPECT_FALSE (layout.load (bigLayout, h.console.get()));
    EXPECT_EQ (h.alerts(),
               juce::StringArray (sizeAlert (bigLayout, (juce::int64) 2200 << 20, xmlread::maxLayoutBytes)));
    h.services.presenter.clear();
    const auto midLayout =
        sparseFile (h.temp.child ("mid.tevl"), layoutText, xmlread::maxDefinitionBytes * 2);
    layout.load (midLayout, h.console.get());
    EXPECT_FALSE (h.alerts().joinIntoString ("\n").startsWith ("26:")) << h.alerts().joinIntoString ("\n");

    // The console file: refused, and the instruments folder still read.
    h.services.presenter.clear();
    const auto console = sparseFile (h.temp.child ("main_console.tevc"), "<Console></Console>",
                                     xmlread::maxConsoleBytes + 4096);
    EXPECT_FALSE (h.console->loadConsole (console));
    EXPECT_EQ (h.alerts(), juce::StringArray (sizeAlert (console, xmlread::maxConsoleBytes + 4096,
                                                         xmlread::maxConsoleBytes)));
    juce::String error;
    EXPECT_EQ (xmlread::parseFile (console, error), nullptr);
    EXPECT_TRUE (error.contains (juce::String (xmlread::maxConsoleBytes))) << error;
}

TEST (SizeLimits, AnOversizedDataFolderTableGivesWayToTheProgramFoldersAndIsReported)
{
    CScriptedServices services;
    CTempFolder temp;
    const auto data = temp.child ("data"), program = temp.child ("program");
    program.createDirectory();
    program.getChildFile ("local.tevs").replaceWithText (sizeAlertTable);
    const auto big =
        sparseFile (data.getChildFile ("local.tevs"), sizeAlertTable, xmlread::maxLocalisationBytes + 1);

    EXPECT_EQ (findLocalisationFile (data, program), program.getChildFile ("local.tevs"));
    installLocalisation (findLocalisationFile (data, program));
    reportOversizedLocalisation (data, program);
    ASSERT_EQ (services.presenter.getCalls().size(), 1u);
    EXPECT_EQ (juce::String (services.presenter.getCalls()[0].alert.code) + ":" +
                   services.presenter.getCalls()[0].alert.text,
               sizeAlert (big, xmlread::maxLocalisationBytes + 1, xmlread::maxLocalisationBytes));

    // Named directly (tevtool --strings), it is refused and no table is left in place.
    installLocalisation (big);
    EXPECT_EQ (juce::LocalisedStrings::getCurrentMappings(), nullptr);
    EXPECT_EQ (services.presenter.getCalls().size(), 2u);
    EXPECT_EQ (services.presenter.getCalls()[1].alert.code, 26);
    installLocalisation ({});
}

TEST (LocalTable, ReadsAsTheFrameworksReaderDoesLastKeyWinning)
{
    const auto file =
        juce::File (TEV_SOURCE_DIR).getChildFile ("tests/fixtures/localisation/repeated-keys.tevs");
    ASSERT_TRUE (file.existsAsFile());
    const juce::LocalisedStrings expected (xmlread::readTextFile (file), false);

    installLocalisation (file);
    const auto* installed = juce::LocalisedStrings::getCurrentMappings();
    ASSERT_NE (installed, nullptr);
    EXPECT_EQ (installed->getLanguageName(), expected.getLanguageName());
    EXPECT_EQ (installed->getCountryCodes(), expected.getCountryCodes());
    EXPECT_EQ (installed->getMappings(), expected.getMappings());
    EXPECT_EQ (juce::translate ("Twice"), "third, last of all");
    EXPECT_EQ (juce::translate ("Indented \"quoted\""), "tab\there, line\nbreak, 'single'");
    EXPECT_EQ (juce::translate ("Empty value"), "Empty value");
    EXPECT_EQ (juce::translate ("Unclosed"), "to the end");

    // Many keys, each one found with its own text.
    CTempFolder temp;
    const auto many = temp.child ("local.tevs");
    juce::MemoryOutputStream text;
    for (int i = 0; i < 80000; ++i)
        text << "\"Key" << i << "\" = \"Text " << i << "\"\n";
    text << "\"Key7\" = \"again\"\n";
    many.replaceWithData (text.getData(), text.getDataSize());
    installLocalisation (many);
    ASSERT_NE (juce::LocalisedStrings::getCurrentMappings(), nullptr);
    EXPECT_EQ (juce::LocalisedStrings::getCurrentMappings()->getMappings().size(), 80000);
    for (int i : { 0, 1, 12345, 79999 })
        EXPECT_EQ (juce::translate ("Key" + juce::String (i)), "Text " + juce::String (i));
    EXPECT_EQ (juce::translate ("Key7"), "again");
    installLocalisation ({});
}

TEST (InstrumentsFolderSearch, StopsAfterItsEntryLimitWithOneAlert)
{
#if JUCE_WINDOWS
    if (isRunningUnderWine())
        GTEST_SKIP() << "Wine's file calls go through its server: 100,001 files take more than ten minutes";
#endif
    CDefinitionHarness h;
    CScopedTranslations table { sizeAlertTable };
    // 100,001 entries: the limit and one more, the one definition sorted last by name.
    const auto folder = h.temp.child ("many");
    folder.createDirectory();
    for (int i = 0; i < 100000; ++i)
        folder.getChildFile ("a" + juce::String (i).paddedLeft ('0', 6) + ".txt").create();
    h.write ("many/zz.tevi", definition (""));

    CInstrumentList list;
    list.loadFromFolder (folder);
    EXPECT_EQ (h.alerts(), juce::StringArray ("27:" + folder.getFullPathName() + "|100000"));

    // One entry fewer and the search ends by itself.
    folder.getChildFile ("a000000.txt").deleteFile();
    h.services.presenter.clear();
    list.loadFromFolder (folder);
    EXPECT_TRUE (h.alerts().isEmpty()) << h.alerts().joinIntoString ("\n");
    EXPECT_EQ (list.getInstrumentIDs(), juce::StringArray ("test"));
}

#if JUCE_LINUX
TEST (InstrumentsFolderSearch, KeepsOutOfTheSystemsViewsAndOtherFileSystems)
{
    CDefinitionHarness h;
    CScopedTranslations table { sizeAlertTable };

    // The process's own view: nothing is searched, nothing found, nothing said.
    CInstrumentList list;
    list.loadFromFolder (juce::File ("/proc/self"));
    EXPECT_EQ (list.size(), 0);
    EXPECT_TRUE (h.alerts().isEmpty()) << h.alerts().joinIntoString ("\n");

    // A link to a folder of another file system holding a definition is not followed; a link on
    // the folder's own is.
    const auto folder = h.temp.child ("instruments");
    h.write ("instruments/own.tevi", definition ("").replace ("<InstrumentID>test", "<InstrumentID>own"));
    h.write ("elsewhere/linked.tevi", definition ("").replace ("<InstrumentID>test", "<InstrumentID>linked"));
    ASSERT_TRUE (h.temp.child ("elsewhere").createSymbolicLink (folder.getChildFile ("near"), true));
    const juce::File shm ("/dev/shm");
    const auto other = shm.getNonexistentChildFile ("tev-search", "");
    if (filesystems::getFileSystemId (shm) != filesystems::getFileSystemId (folder) &&
        other.createDirectory())
    {
        other.getChildFile ("far.tevi")
            .replaceWithText (definition ("").replace ("<InstrumentID>test", "<InstrumentID>far"));
        ASSERT_TRUE (other.createSymbolicLink (folder.getChildFile ("far"), true));
    }
    list.loadFromFolder (folder);
    auto ids = list.getInstrumentIDs();
    ids.sort (false);
    EXPECT_EQ (ids, juce::StringArray ({ "linked", "own" }));
    other.deleteRecursively();

    // The whole machine: the search ends, reading nothing of the system's views.
    h.services.presenter.clear();
    list.loadFromFolder (juce::File ("/"));
    for (int i = 0; i < list.size(); ++i)
        for (const auto* view : { "/proc/", "/sys/", "/dev/" })
            EXPECT_FALSE (list.getInstrument (i)->filePath.startsWith (view))
                << list.getInstrument (i)->filePath;
    for (const auto& alert : h.alerts())
        EXPECT_FALSE (alert.startsWith ("27:") && alert != "27:/|100000") << alert;
}
#endif
