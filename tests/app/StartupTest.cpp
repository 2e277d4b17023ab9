/*
 * Drives the application object through start-up, its main window and shutdown, with the system
 * around it replaced. StartupFixture puts the folder locator and the file type registrar in force
 * for the whole test and records boxes and quits; a test that runs initialise puts the screen in
 * force itself, after choosing its size. Start-up also changes state of the whole process, such as
 * the working directory, the default look and feel, the translations and theApplication, so the
 * fixture puts back what would outlast a test.
 */
#include "app/TevVarnok.h"
#include "editor/CMainComponent.h"
#include "platform/FileTypeRegistrar.h"
#include "platform/Folders.h"
#include "platform/ScreenInfo.h"
#include "platform/VersionInfo.h"
#include "support/ComponentSearch.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
class CFixedVersionInfo : public CVersionInfo
{
public:
    juce::String getFileVersion() override { return "9.8 rc7"; }
    juce::String getLegalNotice() override { return "(c) test"; }
};

// Everything the start-up reaches, replaced: folders in a temporary place, a screen of a
// given size, scripted boxes and recorded quits and registrations.
struct StartupFixture : public ::testing::Test
{
    // The working directory is noted before a test can run initialise, which may change it.
    StartupFixture()
        : locator (temp.child ("program/tev-varnok"), temp.child ("config")),
          launchFolder (juce::File::getCurrentWorkingDirectory())
    {
        // The folder has to exist because start-up makes it the working directory and tests write
        // tables into it.
        temp.child ("program").createDirectory();
    }

    ~StartupFixture() override
    {
        // A destructor's body runs before the members are destroyed, so the process has left the
        // temporary folder before temp goes.
        launchFolder.setAsCurrentWorkingDirectory();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // Call this before making a ScopedScreenInfo from *screen: it destroys the previous object,
    // which the override would still refer to.
    void useScreen (int width, int height)
    {
        screen = std::make_unique<CFixedScreenInfo> (juce::Rectangle<int> (width, height));
    }

    // Order counts here: locator is built from temp, and each override follows the object it
    // refers to, so it is also destroyed before that object.
    CTempFolder temp;
    CScopedTranslations noTable;
    CScriptedServices services;
    CFixedFolderLocator locator;
    ScopedFolderLocator locatorOverride { locator };
    CRecordingFileTypeRegistrar registrar;
    ScopedFileTypeRegistrar registrarOverride { registrar };
    std::unique_ptr<CScreenInfo> screen =
        std::make_unique<CFixedScreenInfo> (juce::Rectangle<int> (1280, 1024));
    juce::File launchFolder;
};

struct ScreenSizeCase
{
    std::optional<juce::Rectangle<int>> area;
    bool enough;
};
} // namespace

TEST_F (StartupFixture, ScreenCheckNeedsTheFullMinimumInBothDirections)
{
    TevVarnok app;
    // Exactly 1024 by 768 is enough and one pixel less either way is not. The 800 by 2000 case
    // shows that height cannot make up for width, and no display at all counts as too small.
    const ScreenSizeCase cases[] = {
        { juce::Rectangle<int> (1024, 768), true },        { juce::Rectangle<int> (1023, 768), false },
        { juce::Rectangle<int> (1024, 767), false },       { juce::Rectangle<int> (3840, 2160), true },
        { juce::Rectangle<int> (0, 0, 800, 2000), false }, { std::nullopt, false },
    };

    for (const auto& c : cases)
    {
        CFixedScreenInfo fixed (c.area);
        ScopedScreenInfo scoped (fixed);
        EXPECT_EQ (app.hasMinimumScreenSize (1024, 768), c.enough)
            << (c.area ? c.area->toString() : juce::String ("no display"));
    }
}

TEST_F (StartupFixture, SmallScreenShowsError4AndQuitsBeforeAnyWindow)
{
    useScreen (1000, 700);
    ScopedScreenInfo scoped (*screen);
    temp.child ("program/local.tevs").replaceWithText ("\"AlertTitle4\" = \"Screen Too Small\"");

    TevVarnok app;
    app.initialise ({});

    // The global is set even though start-up gives up.
    EXPECT_EQ (theApplication, &app);
    EXPECT_EQ (services.alertCodes(), std::vector<int> { 4 });
    // The table was installed before the check, so the box speaks its language.
    EXPECT_EQ (services.presenter.getCalls()[0].alert.title, "Screen Too Small");
    // Giving up records true; closing the window in the normal way, in the next test, records
    // false.
    EXPECT_EQ (services.quitter.calls, std::vector<bool> { true });
    EXPECT_EQ (app.getMainWindow(), nullptr);
    // The working directory is still the old one, so it changes only after the screen check, while
    // the registration on the next line happens in spite of the failure.
    EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), launchFolder);
    EXPECT_EQ (registrar.registered, juce::StringArray (temp.child ("program/tev-varnok").getFullPathName()));
}

TEST_F (StartupFixture, StartUpSettlesFoldersLoadsTableAndOpensTheWindow)
{
    ScopedScreenInfo scoped (*screen);
    // Both folders get a table with the same key, so the text TRANS returns tells which one was
    // loaded.
    temp.child ("config/Tev Varnok").createDirectory();
    temp.child ("config/Tev Varnok/local.tevs").replaceWithText ("\"probe\" = \"from data folder\"");
    temp.child ("program/local.tevs").replaceWithText ("\"probe\" = \"from program folder\"");

    {
        TevVarnok app;
        // The quotes keep the first path whole despite its space, so this line names two files.
        app.initialise ("\"/nowhere/a b.tevl\" /nowhere/c.tevi");

        // Neither file exists: one box for both.
        EXPECT_EQ (services.alertCodes(), std::vector<int> { 22 });
        EXPECT_EQ (TRANS ("probe"), "from data folder");
        EXPECT_EQ (app.getDataFolder(), temp.child ("config/Tev Varnok"));
        EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), temp.child ("program"));
        EXPECT_EQ (
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::AlertWindow::backgroundColourId),
            juce::Colour (0xFFE0F0FFu));

        auto* window = app.getMainWindow();
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getName(), "Tev Varnok");
        EXPECT_TRUE (window->isVisible());
        EXPECT_FALSE (window->isResizable());

        // Closing destroys the window and leaves this pointer dangling, so what follows asks the
        // application instead.
        window->closeButtonPressed();
        EXPECT_EQ (app.getMainWindow(), nullptr);
        EXPECT_EQ (services.quitter.calls, std::vector<bool> { false });
        app.shutdown();
    }
    // Checked outside the block, once shutdown and the destructor have both run.
    EXPECT_EQ (theApplication, nullptr);
}

TEST_F (StartupFixture, MainWindowTitleMinimiseButtonAndCloseGuard)
{
    ScopedScreenInfo scoped (*screen);
    TevVarnok app;
    app.initialise ({});
    auto* window = app.getMainWindow();
    ASSERT_NE (window, nullptr);
    ASSERT_NE (window->getMainComponent(), nullptr);

    // The given name is added to the program's, so getName does not return the text that was set.
    window->setName ("Drums");
    EXPECT_EQ (window->getName(), "Tev Varnok - Drums");

    // The minimise button sits just left of the close button, at its size.
    auto* minimise = findNamed (*window, "Minimize");
    ASSERT_NE (minimise, nullptr);
    auto* close = window->getCloseButton();
    ASSERT_NE (close, nullptr);
    // The shift is the button's width plus a gap of 4: a close button at x 100, 20 wide, puts this
    // one at 76, ending at 96.
    EXPECT_EQ (minimise->getBounds(), close->getBounds().translated (-close->getWidth() - 4, 0));

    // While a box is up the window cannot be closed; afterwards it can.
    services.presenter.onCall = [&] (const CScriptedPresenter::Call&) { window->closeButtonPressed(); };
    showErrorAlert (20);
    // Had the window closed, the pointer used below would be dangling, so the test must stop here.
    ASSERT_EQ (app.getMainWindow(), window);
    services.presenter.onCall = nullptr;

    window->closeButtonPressed();
    EXPECT_EQ (app.getMainWindow(), nullptr);
    app.shutdown();
}

TEST_F (StartupFixture, VersionAndAboutTextsComeFromTheVersionSource)
{
    // initialise is not called: these texts are available without start-up.
    TevVarnok app;
    EXPECT_EQ (app.getApplicationName(), "Tev Varnok");
    EXPECT_EQ (app.getApplicationVersion(), juce::String (TEV_EXPECTED_VERSION));
    EXPECT_TRUE (app.getAboutText().contains ("GNU General Public License"));

    CFixedVersionInfo fixed;
    ScopedVersionInfo scoped (fixed);
    // The same application object now gives the new texts, so it asks the current source at each
    // call and keeps no copy.
    EXPECT_EQ (app.getApplicationVersion(), "9.8 rc7");
    EXPECT_EQ (app.getAboutText(), "(c) test");
}
