// The user's own definitions and layouts folders: where they are, how they get the shipped files,
// and that the console, the choosers, the start-up and tevtool each use the folder they should.
#include "platform/UserFolders.h"
#include "app/AppFolders.h"
#include "app/TevVarnok.h"
#include "editor/CMainComponent.h"
#include "instruments/CInstrumentList.h"
#include "platform/FileTypeRegistrar.h"
#include "platform/Folders.h"
#include "platform/ScreenInfo.h"
#include "platform/VirtualMidiBackend.h"
#include "support/LayoutTestSupport.h"
#include "support/ToolRunner.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
const juce::File sourceFolder (TEV_SOURCE_DIR);

juce::String definitionWithID (const juce::String& id)
{
    return "<InstrumentDefinition><InstrumentID>" + id +
           "</InstrumentID><ManufacturerName>Maker</ManufacturerName><ManufacturerID>m</ManufacturerID>"
           "<DeviceName>" +
           id + "</DeviceName><DeviceID>d</DeviceID></InstrumentDefinition>";
}

bool sameBytes (const juce::File& a, const juce::File& b)
{
    juce::MemoryBlock first, second;
    return a.loadFileAsData (first) && b.loadFileAsData (second) && first == second;
}

bool readable (const juce::File& file)
{
    return ::access (file.getFullPathName().toRawUTF8(), R_OK) == 0;
}

// Relative paths sorted and with "/" between their parts, to compare with texts.
juce::StringArray sorted (juce::StringArray paths)
{
    for (auto& path : paths)
        path = path.replaceCharacter (juce::File::getSeparatorChar(), '/');
    paths.sort (false);
    return paths;
}

// Every file below a folder, by relative path, the list of what it was offered left out.
juce::StringArray filesBelow (const juce::File& folder)
{
    juce::StringArray paths;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true))
        if (file.getFileName() != shippedListName)
            paths.add (file.getRelativePathFrom (folder));
    return sorted (paths);
}

// An installed program's layout in a temporary folder: the program in program/, the user's
// files in share/tev-varnok and the console file's folder in config/. Nothing reaches the real home.
struct CUserFoldersHarness : public CDefinitionHarness
{
    CUserFoldersHarness() { temp.child ("program").createDirectory(); }

    juce::File program (const juce::String& path = {}) const
    {
        return temp.child ("program").getChildFile (path);
    }
    juce::File user (const juce::String& path = {}) const
    {
        return temp.child ("share/tev-varnok").getChildFile (path);
    }

    // What an installation puts beside the program.
    void installShippedFiles() const
    {
        ASSERT_TRUE (sourceFolder.getChildFile ("instruments").copyDirectoryTo (program ("Instruments")));
        ASSERT_TRUE (sourceFolder.getChildFile ("layouts").copyDirectoryTo (program ("Layouts")));
    }

    // Stands for the console file: "@" is the harness's folder.
    juce::File writeConsole (const juce::String& inner) const
    {
        return write ("config/Tev Varnok/main_console.tevc",
                      ("<Console>" + inner + "</Console>").replace ("@", temp.get().getFullPathName()));
    }

    CFixedFolderLocator locator { temp.child ("program/tev-varnok"), temp.child ("config"),
                                  temp.child ("share/tev-varnok") };
    ScopedFolderLocator locatorOverride { locator };
    CVirtualMidiBackend devices;
    ScopedMidiDevices devicesOverride { devices };
    CInstrumentList list;
    ScopedInstrumentList listOverride { list };
};
} // namespace

TEST (UserFolders, DataHomeIsAnAbsoluteXdgDataHomeOrLocalShare)
{
    const juce::File home ("/home/someone");
    const struct
    {
        const char* variable;
        const char* expected;
    } cases[] = {
        { "", "/home/someone/.local/share" },
        { "/data/own", "/data/own" },
        { "/data/own/", "/data/own" },
        { "relative/data", "/home/someone/.local/share" },
        { "./data", "/home/someone/.local/share" },
        { "~/data", "/home/someone/.local/share" },
        { " /data/own", "/home/someone/.local/share" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (freedesktopDataHome (c.variable, home), juce::File (c.expected))
            << "'" << c.variable << "'";

#if JUCE_LINUX
    // The program's own locator puts its folder there; without the variable, below the home.
    const auto saved = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    const bool wasSet = ::getenv ("XDG_DATA_HOME") != nullptr;
    auto& system = CFolderLocator::getDefault();
    ::setenv ("XDG_DATA_HOME", "/somewhere/data", 1);
    EXPECT_EQ (system.getUserFilesFolder(), juce::File ("/somewhere/data/tev-varnok"));
    ::setenv ("XDG_DATA_HOME", "somewhere/data", 1);
    EXPECT_EQ (system.getUserFilesFolder(), juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                                .getChildFile (".local/share/tev-varnok"));
    ::unsetenv ("XDG_DATA_HOME");
    EXPECT_EQ (system.getUserFilesFolder(), juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                                .getChildFile (".local/share/tev-varnok"));
    if (wasSet)
        ::setenv ("XDG_DATA_HOME", saved.toRawUTF8(), 1);
#endif
}

TEST (UserFolders, AbsentShippedFilesAreCopiedAndTheUsersOwnKeptByteForByte)
{
    CDefinitionHarness h;
    const auto shipped = h.temp.child ("shipped"), target = h.temp.child ("mine");
    h.write ("shipped/a.tevi", definitionWithID ("shipped-a"));
    h.write ("shipped/sub/b.tevi", definitionWithID ("shipped-b"));
    h.write ("shipped/notes.txt", "shipped notes");
    // The user's file of a shipped name, with bytes no text handling would keep.
    const char userBytes[] = { 'm', 'i', 'n', 'e', '\r', '\n', (char) 0xFF, 0, 'x' };
    target.getChildFile ("a.tevi").getParentDirectory().createDirectory();
    ASSERT_TRUE (target.getChildFile ("a.tevi").replaceWithData (userBytes, sizeof (userBytes)));
    h.write ("mine/own.tevi", definitionWithID ("own"));

    const auto copied = copyShippedFiles (shipped, target);

    EXPECT_EQ (sorted (copied), textsOf ({ "notes.txt", "sub/b.tevi" }));
    juce::MemoryBlock kept;
    ASSERT_TRUE (target.getChildFile ("a.tevi").loadFileAsData (kept));
    EXPECT_EQ (kept, juce::MemoryBlock (userBytes, sizeof (userBytes)));
    EXPECT_TRUE (sameBytes (shipped.getChildFile ("sub/b.tevi"), target.getChildFile ("sub/b.tevi")));
    EXPECT_TRUE (sameBytes (shipped.getChildFile ("notes.txt"), target.getChildFile ("notes.txt")));
    EXPECT_EQ (filesBelow (target), textsOf ({ "a.tevi", "notes.txt", "own.tevi", "sub/b.tevi" }));

    // The shipped definitions as they leave the build, into a folder that does not exist yet.
    const auto fresh = h.temp.child ("deep/fresh/Instruments");
    const auto fromSource = copyShippedFiles (sourceFolder.getChildFile ("instruments"), fresh);
    EXPECT_EQ (sorted (fromSource), filesBelow (sourceFolder.getChildFile ("instruments")));
    EXPECT_FALSE (fromSource.isEmpty());
    for (const auto& path : fromSource)
        EXPECT_TRUE (sameBytes (sourceFolder.getChildFile ("instruments").getChildFile (path),
                                fresh.getChildFile (path)))
            << path;
}

TEST (UserFolders, WhatTheUserDeletedOrChangedStaysSoAndNewlyShippedFilesArrive)
{
    CDefinitionHarness h;
    const auto shipped = h.temp.child ("shipped"), target = h.temp.child ("mine");
    h.write ("shipped/a.tevi", definitionWithID ("a"));
    h.write ("shipped/b.tevi", definitionWithID ("b"));
    ASSERT_EQ (copyShippedFiles (shipped, target).size(), 2);

    // Once given, nothing is copied again: not over a change, not where the user deleted.
    target.getChildFile ("a.tevi").deleteFile();
    h.write ("mine/b.tevi", "changed by the user");
    EXPECT_TRUE (copyShippedFiles (shipped, target).isEmpty());
    EXPECT_FALSE (target.getChildFile ("a.tevi").exists());
    EXPECT_EQ (target.getChildFile ("b.tevi").loadFileAsString(), "changed by the user");

    // A later version ships one more.
    h.write ("shipped/c.tevi", definitionWithID ("c"));
    EXPECT_EQ (sorted (copyShippedFiles (shipped, target)), juce::StringArray ("c.tevi"));
    EXPECT_EQ (filesBelow (target), textsOf ({ "b.tevi", "c.tevi" }));
    EXPECT_TRUE (copyShippedFiles (shipped, target).isEmpty());
}

TEST (UserFolders, FaultsOfEitherFolderCopyWhatCanBeCopiedAndNothingElse)
{
    // Each case breaks one folder; "good.tevi" stands for what must still arrive.
    enum class Fault
    {
        shippedMissing,
        shippedIsAFile,
        unreadableFile,
        linkToNowhere,
        pipe,
        folderWhereAFileGoes,
        targetIsAFile,
        targetIsShipped,
    };
    const struct
    {
        Fault fault;
        const char* name;
        bool goodArrives;
    } cases[] = {
        { Fault::shippedMissing, "shipped folder missing", false },
        { Fault::shippedIsAFile, "shipped folder is a file", false },
        { Fault::unreadableFile, "unreadable shipped file", true },
        { Fault::linkToNowhere, "link to nowhere", true },
        { Fault::pipe, "pipe under a definition's name", true },
        { Fault::folderWhereAFileGoes, "user's folder of a shipped file's name", true },
        { Fault::targetIsAFile, "a file where the user's folder goes", false },
        { Fault::targetIsShipped, "the user's folder is the shipped one", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CDefinitionHarness h;
        auto shipped = h.temp.child ("shipped"), target = h.temp.child ("mine");
        h.write ("shipped/good.tevi", definitionWithID ("good"));
        const auto odd = shipped.getChildFile ("odd.tevi");
        juce::StringArray expected { "good.tevi" };

        switch (c.fault)
        {
            case Fault::shippedMissing:
                shipped.deleteRecursively();
                break;
            case Fault::shippedIsAFile:
                shipped.deleteRecursively();
                shipped.replaceWithText ("not a folder");
                break;
            case Fault::unreadableFile:
                odd.replaceWithText (definitionWithID ("odd"));
                ASSERT_EQ (::chmod (odd.getFullPathName().toRawUTF8(), 0), 0);
                // Root reads it all the same, which the expectation follows.
                if (readable (odd))
                    expected.add ("odd.tevi");
                break;
            case Fault::linkToNowhere:
                ASSERT_EQ (::symlink ("/nowhere/at/all.tevi", odd.getFullPathName().toRawUTF8()), 0);
                break;
            case Fault::pipe:
                // Reading it would wait for a writer for ever.
                ASSERT_EQ (::mkfifo (odd.getFullPathName().toRawUTF8(), 0600), 0);
                break;
            case Fault::folderWhereAFileGoes:
                h.write ("shipped/sub/inner.tevi", definitionWithID ("inner"));
                h.write ("mine/sub", "a file where the shipped folder goes");
                h.write ("mine/odd.tevi/kept.txt", "the user's");
                odd.replaceWithText (definitionWithID ("odd"));
                break;
            case Fault::targetIsAFile:
                target.replaceWithText ("not a folder");
                break;
            case Fault::targetIsShipped:
                target = shipped;
                break;
        }

        const auto copied = copyShippedFiles (shipped, target);
        if (! c.goodArrives)
            expected.clear();
        EXPECT_EQ (sorted (copied), sorted (expected));

        switch (c.fault)
        {
            case Fault::shippedMissing:
            case Fault::shippedIsAFile:
                // The user's folder exists all the same, ready for their own files.
                EXPECT_TRUE (target.isDirectory());
                EXPECT_TRUE (filesBelow (target).isEmpty());
                break;
            case Fault::unreadableFile:
                // Not taken for given: readable later, it arrives then.
                ASSERT_EQ (::chmod (odd.getFullPathName().toRawUTF8(), 0644), 0);
                if (! expected.contains ("odd.tevi"))
                {
                    EXPECT_EQ (copyShippedFiles (shipped, target), juce::StringArray ("odd.tevi"));
                }
                EXPECT_TRUE (sameBytes (odd, target.getChildFile ("odd.tevi")));
                break;
            case Fault::linkToNowhere:
            case Fault::pipe:
                EXPECT_FALSE (target.getChildFile ("odd.tevi").exists());
                break;
            case Fault::folderWhereAFileGoes:
                EXPECT_EQ (target.getChildFile ("sub").loadFileAsString(),
                           "a file where the shipped folder goes");
                EXPECT_EQ (target.getChildFile ("odd.tevi/kept.txt").loadFileAsString(), "the user's");
                break;
            case Fault::targetIsAFile:
                EXPECT_EQ (target.loadFileAsString(), "not a folder");
                break;
            case Fault::targetIsShipped:
                EXPECT_EQ (filesBelow (shipped), juce::StringArray ("good.tevi"));
                break;
        }
    }
}

TEST (UserFolders, SettlingMakesTheUsersFoldersFromWhatIsInstalledBesideTheProgram)
{
    CUserFoldersHarness h;
    h.installShippedFiles();

    // Until the user's folder exists the shipped definitions serve, so that they still load.
    EXPECT_EQ (getDefaultInstrumentsFolder(), h.program ("Instruments"));
    EXPECT_EQ (getDefaultLayoutsFolder(), h.user ("Layouts"));

    CAppFolders folders;
    folders.settleUserFolders();
    EXPECT_EQ (filesBelow (h.user ("Instruments")), filesBelow (h.program ("Instruments")));
    EXPECT_EQ (filesBelow (h.user ("Layouts")), juce::StringArray ("example.tevl"));
    EXPECT_EQ (getDefaultInstrumentsFolder(), h.user ("Instruments"));
    EXPECT_EQ (getDefaultLayoutsFolder(), h.user ("Layouts"));

    // The console starts with them.
    CConsole console;
    EXPECT_EQ (console.instrumentsDirectory, h.user ("Instruments").getFullPathName());
    EXPECT_EQ (console.layoutDirectory, h.user ("Layouts").getFullPathName());
    EXPECT_FALSE (h.program().getChildFile ("Layouts").getChildFile (shippedListName).exists())
        << "nothing is written beside the program";
}

TEST (UserFolders, TheProgramsOwnFoldersInAnOlderConsoleFileMeanTheDefault)
{
    // What the console file stores ("@" is the harness's folder), and the folders it then uses.
    const struct
    {
        const char* stored;
        const char* instruments;
        const char* layouts;
    } cases[] = {
        { "", "share/tev-varnok/Instruments", "share/tev-varnok/Layouts" },
        // As every older version wrote it, whether anybody chose it or not.
        { "<LayoutDirectory>@/program</LayoutDirectory><InstrumentsDirectory>@/program/Instruments"
          "</InstrumentsDirectory>",
          "share/tev-varnok/Instruments", "share/tev-varnok/Layouts" },
        { "<LayoutDirectory>.</LayoutDirectory><InstrumentsDirectory>Instruments</InstrumentsDirectory>",
          "share/tev-varnok/Instruments", "share/tev-varnok/Layouts" },
        { "<LayoutDirectory>@/program/</LayoutDirectory><InstrumentsDirectory>@/program/./Instruments/"
          "</InstrumentsDirectory>",
          "share/tev-varnok/Instruments", "share/tev-varnok/Layouts" },
        // Chosen folders, the shipped layouts among them, win.
        { "<LayoutDirectory>@/program/Layouts</LayoutDirectory><InstrumentsDirectory>@/chosen"
          "</InstrumentsDirectory>",
          "chosen", "program/Layouts" },
        { "<LayoutDirectory>@/mine</LayoutDirectory><InstrumentsDirectory>@/program/Instruments/sub"
          "</InstrumentsDirectory>",
          "program/Instruments/sub", "mine" },
        { "<InstrumentsDirectory>@/program/instruments</InstrumentsDirectory>", "program/instruments",
          "share/tev-varnok/Layouts" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        CUserFoldersHarness h;
        h.write ("program/Instruments/shipped.tevi", definitionWithID ("shipped"));
        h.write ("program/Instruments/sub/sub.tevi", definitionWithID ("sub"));
        h.write ("program/instruments/lower.tevi", definitionWithID ("lower"));
        h.write ("chosen/chosen.tevi", definitionWithID ("chosen"));
        CAppFolders().settleUserFolders();
        h.write ("share/tev-varnok/Instruments/mine.tevi", definitionWithID ("mine"));

        CConsole console;
        console.surfacePauseMs = 0;
        EXPECT_TRUE (console.loadConsole (h.writeConsole (c.stored)));
        EXPECT_EQ (console.instrumentsDirectory, h.temp.child (c.instruments).getFullPathName());
        EXPECT_EQ (console.layoutDirectory, h.temp.child (c.layouts).getFullPathName());

        // The definitions come from that folder: the user's own beside the copies of the shipped ones.
        juce::StringArray expected;
        for (const auto& file :
             h.temp.child (c.instruments).findChildFiles (juce::File::findFiles, true, "*.tevi"))
            expected.add (file.getFileNameWithoutExtension());
        EXPECT_EQ (sorted (h.list.getInstrumentIDs()), sorted (expected));

        // Saved, the file names the folders now in use, which read back the same.
        ASSERT_TRUE (console.saveConsole ({}));
        CConsole again;
        again.surfacePauseMs = 0;
        EXPECT_TRUE (again.loadConsole (juce::File (console.consoleFile)));
        EXPECT_EQ (again.instrumentsDirectory, console.instrumentsDirectory);
        EXPECT_EQ (again.layoutDirectory, console.layoutDirectory);
    }
}

TEST (UserFolders, TheFirstOpenAndSaveChoosersStartInTheUsersLayouts)
{
    // The console file of an older version, which named the program folder for the layouts.
    CUserFoldersHarness h;
    h.installShippedFiles();
    CAppFolders().settleUserFolders();
    const auto consoleFile = h.writeConsole ("<LayoutDirectory>@/program</LayoutDirectory>");

    auto main = std::make_unique<CMainComponent> (consoleFile);
    main->setEditMode (true);
    h.services.presenter.clear();
    ASSERT_TRUE (main->keyPressed (juce::KeyPress ('o', juce::ModifierKeys::commandModifier, 0), main.get()));
    ASSERT_EQ (h.services.presenter.getCalls().size(), 1u);
    EXPECT_EQ (h.services.presenter.getCalls()[0].file.initialFile.getFullPathName(),
               h.user ("Layouts").getFullPathName());

    // The new layout that edit mode began with, saved for the first time: offered there by its name.
    h.services.presenter.clear();
    const auto saved = h.user ("Layouts/first.tevl");
    h.services.presenter.answerFile (saved);
    main->getConsole()->markEdited();
    EXPECT_TRUE (main->getConsole()->saveEditedLayout (false, false));
    ASSERT_FALSE (h.services.presenter.getCalls().empty());
    EXPECT_EQ (h.services.presenter.getCalls()[0].file.initialFile.getFullPathName(),
               h.user ("Layouts/untitled.tevl").getFullPathName());
    EXPECT_TRUE (saved.existsAsFile());

    // A folder the user went to is kept in the console file and used from then on.
    const auto other = h.write ("elsewhere/other.tevl", layoutXml ({}, "other"));
    h.services.presenter.clear();
    h.services.presenter.answerFile (other);
    ASSERT_TRUE (main->keyPressed (juce::KeyPress ('o', juce::ModifierKeys::commandModifier, 0), main.get()));
    const auto elsewhere = other.getParentDirectory();
    EXPECT_EQ (main->getConsole()->layoutDirectory, elsewhere.getFullPathName());
    main->setEditMode (false);
    main.reset();

    main = std::make_unique<CMainComponent> (consoleFile);
    main->setEditMode (true);
    h.services.presenter.clear();
    ASSERT_TRUE (main->keyPressed (juce::KeyPress ('o', juce::ModifierKeys::commandModifier, 0), main.get()));
    ASSERT_EQ (h.services.presenter.getCalls().size(), 1u);
    EXPECT_EQ (h.services.presenter.getCalls()[0].file.initialFile.getFullPathName(),
               elsewhere.getFullPathName());
    main.reset();
}

TEST (UserFolders, StartUpGivesTheUserTheShippedFilesBeforeTheConsoleLoads)
{
    CUserFoldersHarness h;
    h.installShippedFiles();
    const auto own = h.write ("share/tev-varnok/Instruments/gm-channel.tevi", definitionWithID ("users-gm"));
    CRecordingFileTypeRegistrar registrar;
    ScopedFileTypeRegistrar registrarOverride (registrar);
    CFixedScreenInfo screen (juce::Rectangle<int> (1280, 1024));
    ScopedScreenInfo screenOverride (screen);
    const auto launchFolder = juce::File::getCurrentWorkingDirectory();

    {
        TevVarnok app;
        app.initialise ({});
        auto* window = app.getMainWindow();
        ASSERT_NE (window, nullptr);
        auto* console = window->getMainComponent()->getConsole();
        EXPECT_EQ (console->instrumentsDirectory, h.user ("Instruments").getFullPathName());
        EXPECT_EQ (filesBelow (h.user ("Instruments")), filesBelow (h.program ("Instruments")));
        EXPECT_EQ (own.loadFileAsString(), definitionWithID ("users-gm"));
        EXPECT_EQ (sorted (app.getInstrumentIDs()),
                   textsOf ({ "TEVX-DRUM-PADS", "TEVX-SYSEX-SYNTH", "TEVX-WIDE-SYNTH", "users-gm" }));
        EXPECT_TRUE (h.user ("Layouts/example.tevl").existsAsFile());
        EXPECT_TRUE (h.services.alertCodes().empty());

        window->closeButtonPressed();
        app.shutdown();
    }
    launchFolder.setAsCurrentWorkingDirectory();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    // The console file now names the user's folder.
    const auto stored = juce::parseXML (h.temp.child ("config/Tev Varnok/main_console.tevc"));
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getChildElementAllSubText ("InstrumentsDirectory", {}),
               h.user ("Instruments").getFullPathName());
}

TEST (UserFolders, TevtoolKeepsToTheProgramFoldersInstruments)
{
    CUserFoldersHarness h;
    h.write ("program/Instruments/shipped.tevi", definitionWithID ("shipped"));
    CAppFolders().settleUserFolders();
    h.write ("share/tev-varnok/Instruments/mine.tevi", definitionWithID ("mine"));
    const auto userFiles = filesBelow (h.user());

    const auto checked = runTool ({ "check" });
    EXPECT_EQ (checked.status, 0);
    EXPECT_EQ (checked.lines, juce::StringArray ("ok " + h.program ("Instruments").getFullPathName() +
                                                 ": 1 instrument, 0 global"));

    // A console file naming the program's folder, as the program's own did, uses it too.
    const auto consoleFile = h.writeConsole (
        "<InstrumentsDirectory>@/program/Instruments</InstrumentsDirectory><InstrumentList><Instrument>"
        "<InstrumentID>shipped</InstrumentID></Instrument></InstrumentList>");
    const auto console = runTool ({ "check", consoleFile.getFullPathName() });
    EXPECT_EQ (console.status, 0) << console.lines.joinIntoString ("\n");
    ASSERT_EQ (console.lines.size(), 1);
    EXPECT_TRUE (console.lines[0].endsWith ("0 layouts, 1 instrument in use, split 0")) << console.lines[0];

    EXPECT_EQ (filesBelow (h.user()), userFiles) << "tevtool writes no file";
}
