// That the console, the choosers, the start-up and tevtool each use the user's folder they should.
#include "app/AppFolders.h"
#include "app/TevVarnok.h"
#include "editor/CMainComponent.h"
#include "platform/FileTypeRegistrar.h"
#include "platform/ScreenInfo.h"
#include "support/LayoutTestSupport.h"
#include "support/ToolRunner.h"
#include "support/UserFoldersTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace userfolderstest;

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
#if ! JUCE_WINDOWS
        // Another folder only where letter case makes one: on Windows it is the program's own.
        { "<InstrumentsDirectory>@/program/instruments</InstrumentsDirectory>", "program/instruments",
          "share/tev-varnok/Layouts" },
#endif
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
