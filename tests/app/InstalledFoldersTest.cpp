// Where an installed program finds its files, where it writes, and what it leaves alone.
#include "app/AppFolders.h"
#include "console/CConsole.h"
#include "support/LayoutTestSupport.h"
#include "support/UserFoldersTestSupport.h"

#include <gtest/gtest.h>

using namespace userfolderstest;

namespace
{
// A prefix as `cmake --install` fills it: the program in usr/bin, its files in usr/share/tev-varnok;
// the user's data home and configuration home beside it.
struct CInstalledHarness : public CDefinitionHarness
{
    CInstalledHarness()
    {
        temp.child ("usr/bin").createDirectory();
        sourceFolder.getChildFile ("instruments").copyDirectoryTo (shipped ("Instruments"));
        sourceFolder.getChildFile ("layouts").copyDirectoryTo (shipped ("Layouts"));
        sourceFolder.getChildFile ("resources/local.tevs").copyFileTo (shipped ("local.tevs"));
    }

    juce::File shipped (const juce::String& path = {}) const
    {
        return temp.child ("usr/share/tev-varnok").getChildFile (path);
    }
    juce::File user (const juce::String& path = {}) const
    {
        return temp.child ("home/share/tev-varnok").getChildFile (path);
    }

    CFixedFolderLocator locator { temp.child ("usr/bin/tev-varnok"), temp.child ("config"),
                                  temp.child ("home/share/tev-varnok") };
    ScopedFolderLocator locatorOverride { locator };
    CVirtualMidiBackend devices;
    ScopedMidiDevices devicesOverride { devices };
    CInstrumentList list;
    ScopedInstrumentList listOverride { list };
};
} // namespace

TEST (InstalledFolders, TheProgramsFilesAreFoundBesideItOrInTheSharedDataFolder)
{
    // The folders made below a temporary root, and where the program at "bin/tev-varnok" finds its files.
    const struct
    {
        const char* program;
        std::vector<const char*> made;
        const char* expected;
    } cases[] = {
        // A build or an unpacked folder: the files are beside the program.
        { "build/bin/tev-varnok", { "build/bin/local.tevs" }, "build/bin" },
        { "build/bin/tev-varnok", { "build/bin/Instruments/", "build/share/tev-varnok/" }, "build/bin" },
        // Installed in a prefix.
        { "usr/bin/tev-varnok", { "usr/share/tev-varnok/" }, "usr/share/tev-varnok" },
        { "opt/tv/bin/tev-varnok", { "opt/tv/share/tev-varnok/" }, "opt/tv/share/tev-varnok" },
        // Neither: beside it, where whatever is missing is reported.
        { "usr/bin/tev-varnok", {}, "usr/bin" },
        // Only a folder named bin is a prefix's.
        { "portable/tev-varnok", { "share/tev-varnok/" }, "portable" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.program);
        CTempFolder temp;
        for (const juce::String made : c.made)
        {
            if (made.endsWithChar ('/'))
                ASSERT_TRUE (temp.child (made.dropLastCharacters (1)).createDirectory());
            else
                ASSERT_TRUE (temp.child (made).create());
        }
        EXPECT_EQ (programFilesFolderFor (temp.child (c.program)), temp.child (c.expected));
    }
}

TEST (InstalledFolders, ConfigurationAndDataHomesFollowTheFreedesktopVariables)
{
    const juce::File home ("/home/someone");
    const struct
    {
        const char* variable;
        const char* config;
        const char* data;
    } cases[] = {
        { "", "/home/someone/.config", "/home/someone/.local/share" },
        { "/xdg/here", "/xdg/here", "/xdg/here" },
        { "relative/path", "/home/someone/.config", "/home/someone/.local/share" },
        { "~/tilde", "/home/someone/.config", "/home/someone/.local/share" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.variable);
        EXPECT_EQ (freedesktopConfigHome (c.variable, home).getFullPathName(), c.config);
        EXPECT_EQ (freedesktopDataHome (c.variable, home).getFullPathName(), c.data);
    }
}

namespace
{
// A locator whose data folder moved, as when XDG_CONFIG_HOME is set.
class CMovedDataLocator : public CFixedFolderLocator
{
public:
    CMovedDataLocator (juce::File program, juce::File data, juce::File formerToUse)
        : CFixedFolderLocator (std::move (program), std::move (data)), former (std::move (formerToUse))
    {
    }
    juce::File getFormerUserApplicationDataFolder() override { return former; }

private:
    juce::File former;
};
} // namespace

TEST (InstalledFolders, TheFormerDataFolderIsTakenOverOnceAndNeverAgain)
{
    CTempFolder temp;
    const auto former = temp.child ("dot-config/Tev Varnok/main_console.tevc");
    former.create();
    former.replaceWithText ("<Console/>");
    CMovedDataLocator locator (temp.child ("program/tev-varnok"), temp.child ("xdg"),
                               temp.child ("dot-config"));
    ScopedFolderLocator scoped (locator);

    CAppFolders folders;
    folders.settleDataFolder();
    const auto moved = temp.child ("xdg/Tev Varnok/main_console.tevc");
    EXPECT_EQ (folders.getDataFolder(), temp.child ("xdg/Tev Varnok"));
    EXPECT_EQ (moved.loadFileAsString(), "<Console/>");
    EXPECT_TRUE (former.existsAsFile()) << "the former folder is left as it was";

    // Once the new folder exists it is the user's: the former one is not copied over it again.
    moved.replaceWithText ("<Console>changed</Console>");
    CAppFolders().settleDataFolder();
    EXPECT_EQ (moved.loadFileAsString(), "<Console>changed</Console>");
}

TEST (InstalledFolders, AnInstalledProgramCreatesNoUserFolderButSuppliesOnesThatExist)
{
    CInstalledHarness h;
    ASSERT_TRUE (isInstalledProgram());
    EXPECT_EQ (getShippedInstrumentsFolder(), h.shipped ("Instruments"));

    CAppFolders folders;
    EXPECT_EQ (folders.getProgramFolder(), h.shipped());
    folders.settleUserFolders();
    EXPECT_FALSE (h.user().exists()) << "nothing is written into the data home at start";
    EXPECT_EQ (getDefaultInstrumentsFolder(), h.shipped ("Instruments"));
    EXPECT_EQ (getDefaultLayoutsFolder(), h.shipped ("Layouts"));

    // A folder the user made is given the shipped files it lacks, the other stays unmade.
    ASSERT_TRUE (h.user ("Instruments").createDirectory());
    folders.settleUserFolders();
    EXPECT_EQ (filesBelow (h.user ("Instruments")), filesBelow (h.shipped ("Instruments")));
    EXPECT_FALSE (h.user ("Layouts").exists());
    EXPECT_EQ (getDefaultInstrumentsFolder(), h.user ("Instruments"));
}

TEST (InstalledFolders, ALayoutOfTheShippedFolderIsSavedAsTheUsersOwn)
{
    CInstalledHarness h;
    CConsole console;
    console.surfacePauseMs = 0;
    const auto example = h.shipped ("Layouts/example.tevl");
    const auto before = example.loadFileAsString();
    auto layout = std::make_unique<CLayout>();
    ASSERT_TRUE (layout->load (example, &console));
    ASSERT_TRUE (console.addLayout (std::move (layout), true));
    console.setEditMode (true);
    ASSERT_TRUE (console.showLayout (0, 0, false, false, false));
    console.markEdited();
    h.services.presenter.clear();

    // Save is Save As, offered in the user's layouts folder, which is made for it.
    const auto mine = h.user ("Layouts/example.tevl");
    h.services.presenter.answerFile (mine);
    EXPECT_TRUE (console.saveEditedLayout (false, false));
    ASSERT_FALSE (h.services.presenter.getCalls().empty());
    EXPECT_EQ (h.services.presenter.getCalls().back().file.initialFile, mine);
    EXPECT_TRUE (mine.existsAsFile());
    EXPECT_EQ (example.loadFileAsString(), before) << "the system's file is never written";

    // From then on the layout is the user's file, saved in place.
    h.services.presenter.clear();
    console.markEdited();
    EXPECT_TRUE (console.saveEditedLayout (false, false));
    EXPECT_TRUE (h.services.presenter.getCalls().empty());

    // A new layout's first save is offered there too.
    EXPECT_EQ (getLayoutSaveFolder (h.shipped ("Layouts")), h.user ("Layouts"));
    EXPECT_EQ (getLayoutSaveFolder (h.temp.child ("elsewhere")), h.temp.child ("elsewhere"));
}

TEST (InstalledFolders, ConsoleFilesOfFormerInstallationsReadAsTheDefault)
{
    // Builds that installed everything below lib/ wrote that folder into every console file.
    const char* stored[] = {
        "<LayoutDirectory>@/usr/lib/tev-varnok</LayoutDirectory>"
        "<InstrumentsDirectory>@/usr/lib/tev-varnok/Instruments</InstrumentsDirectory>",
        "<LayoutDirectory>@/usr/lib/x86_64-linux-gnu/tev-varnok</LayoutDirectory>"
        "<InstrumentsDirectory>@/usr/lib/x86_64-linux-gnu/tev-varnok/Instruments</InstrumentsDirectory>",
        "<LayoutDirectory>@/usr/share/tev-varnok/Layouts</LayoutDirectory>"
        "<InstrumentsDirectory>@/usr/share/tev-varnok/Instruments</InstrumentsDirectory>",
    };
    for (const auto* text : stored)
    {
        SCOPED_TRACE (text);
        CInstalledHarness h;
        ASSERT_TRUE (h.user ("Layouts").createDirectory());
        const auto file =
            h.write ("config/Tev Varnok/main_console.tevc", juce::String ("<Console>") + text + "</Console>");
        h.write ("config/Tev Varnok/main_console.tevc",
                 file.loadFileAsString().replace ("@", h.temp.get().getFullPathName()));
        CConsole console;
        console.surfacePauseMs = 0;
        EXPECT_TRUE (console.loadConsole (file));
        EXPECT_EQ (console.instrumentsDirectory, h.shipped ("Instruments").getFullPathName());
        EXPECT_EQ (console.layoutDirectory, h.user ("Layouts").getFullPathName());
    }
}
