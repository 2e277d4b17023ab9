#include "widgets/Zoom.h"
#include "app/TevVarnok.h"
#include "app/ZoomControl.h"
#include "editor/CMainComponent.h"
#include "platform/FileTypeRegistrar.h"
#include "platform/Folders.h"
#include "platform/ScreenInfo.h"
#include "support/ConsoleTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The main window at its largest (edit mode, with its frame), as the program measures it.
constexpr juce::Point<int> mainWindow { 874, 711 };
constexpr juce::Point<int> minimumScreen { TevVarnok::minimumScreenWidth, TevVarnok::minimumScreenHeight };

juce::KeyPress ctrl (int keyCode, int more = 0)
{
    return juce::KeyPress (keyCode, juce::ModifierKeys::commandModifier | more, 0);
}

// JUCE's global scale is the desktop's, shared by every test: each test leaves it at 1.
struct CScopedGlobalScale
{
    ~CScopedGlobalScale() { juce::Desktop::getInstance().setGlobalScaleFactor (1.0f); }
};
} // namespace

// ---------------------------------------------------------------------------------------------
// The rules

TEST (ZoomRules, DefaultFollowsTheDesktopAndChoicesLandOnSteps)
{
    const struct
    {
        int chosen;
        double desktopScale;
        int wanted;
    } cases[] = {
        { 0, 1.0, 100 },    { 0, 2.0, 200 },   { 0, 1.5, 150 },
        { 0, 1.25, 125 },   { 0, 3.0, 300 },   { 0, 0.5, 100 },
        { 0, 0.0, 100 },    { 0, -2.0, 100 },  { 0, std::numeric_limits<double>::quiet_NaN(), 100 },
        { 150, 2.0, 150 },  { 100, 2.0, 100 }, { 200, 1.0, 200 },
        { 137, 1.0, 125 },  { 199, 1.0, 150 }, { 50, 1.0, 100 },
        { 1000, 1.0, 200 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (zoom::wantedPercent (c.chosen, c.desktopScale), c.wanted)
            << c.chosen << " on a desktop at " << c.desktopScale;
}

TEST (ZoomRules, StepsUpAndDownStopAtTheEnds)
{
    const struct
    {
        int from, larger, smaller;
    } cases[] = {
        { 100, 125, 100 },
        { 125, 150, 100 },
        { 150, 200, 125 },
        { 200, 200, 150 },
        // A desktop default between or beyond the steps.
        { 110, 125, 100 },
        { 175, 200, 150 },
        { 300, 300, 200 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (zoom::largerPercent (c.from), c.larger) << c.from;
        EXPECT_EQ (zoom::smallerPercent (c.from), c.smaller) << c.from;
    }
}

TEST (ZoomRules, GlobalScaleIsTheZoomLeftAfterTheDesktopsOwnScale)
{
    const struct
    {
        int percent;
        double desktopScale;
        float global;
    } cases[] = { { 100, 1.0, 1.0f }, { 200, 1.0, 2.0f },  { 125, 1.0, 1.25f }, { 200, 2.0, 1.0f },
                  { 100, 2.0, 0.5f }, { 150, 2.0, 0.75f }, { 300, 3.0, 1.0f },  { 150, 0.0, 1.5f } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (zoom::globalScaleFor (c.percent, c.desktopScale), c.global)
            << c.percent << " on a desktop at " << c.desktopScale;
}

// The screen check: 0 is error 4.
TEST (ZoomRules, WindowTakesTheLargestZoomThatFitsAndOnlyA100PercentMisfitIsRefused)
{
    const struct
    {
        juce::Rectangle<int> area; // in the desktop's units
        double scale;
        int chosen;
        int zoom;
    } cases[] = {
        { { 1024, 768 }, 1.0, 0, 100 },
        { { 1023, 768 }, 1.0, 0, 0 },
        { { 1024, 767 }, 1.0, 0, 0 },
        // 2560x1440 device pixels, reported by the desktop as 1280x720 of its units.
        { { 1280, 720 }, 2.0, 0, 200 },
        { { 1280, 720 }, 2.0, 125, 125 },
        // 1920x1080 at 2x: 200 % would be 1422 pixels high, 150 % is 1067.
        { { 960, 540 }, 2.0, 0, 150 },
        { { 3840, 2160 }, 1.0, 200, 200 },
        { { 1920, 1080 }, 1.0, 200, 150 },
        { { 1280, 1024 }, 1.0, 200, 125 },
        { { 1280, 1024 }, 1.0, 0, 100 },
        // A 2x desktop on a 1024x768 screen: its own pixels still hold the window at 100 %.
        { { 512, 384 }, 2.0, 0, 100 },
        { { 511, 384 }, 2.0, 0, 0 },
        // A 3x desktop's own default, when it fits, else the steps below it.
        { { 1280, 720 }, 3.0, 0, 300 },
        { { 1000, 600 }, 3.0, 0, 200 },
        // A desktop reporting no sensible scale counts as unscaled.
        { { 1024, 768 }, std::numeric_limits<double>::quiet_NaN(), 0, 100 },
        { { 1024, 768 }, -2.0, 0, 100 },
        // Exactly the window's size fits; a pixel less does not.
        { { 1748, 1422 }, 1.0, 200, 200 },
        { { 1748, 1421 }, 1.0, 200, 150 },
    };
    for (const auto& c : cases)
    {
        const zoom::CScreen screen { c.area, c.scale };
        const int wanted = zoom::wantedPercent (c.chosen, c.scale);
        EXPECT_EQ (zoom::fittedPercent (wanted, screen, minimumScreen, mainWindow), c.zoom)
            << c.area.toString() << " at " << c.scale << ", chosen " << c.chosen;
    }
}

TEST (ZoomRules, KeysWithCtrlOnly)
{
    using A = zoom::CKeyAction;
    const auto shift = juce::ModifierKeys::shiftModifier;
    const struct
    {
        juce::KeyPress key;
        A action;
    } cases[] = {
        { ctrl ('='), A::larger },
        { ctrl ('+'), A::larger },
        { ctrl ('=', shift), A::larger },
        { ctrl ('+', shift), A::larger },
        { ctrl (juce::KeyPress::numberPadAdd), A::larger },
        { ctrl ('-'), A::smaller },
        { ctrl (juce::KeyPress::numberPadSubtract), A::smaller },
        { ctrl ('0'), A::reset },
        { ctrl (juce::KeyPress::numberPad0), A::reset },
        { juce::KeyPress ('='), A::none },
        { juce::KeyPress ('-'), A::none },
        { juce::KeyPress ('0'), A::none },
        { ctrl ('=', juce::ModifierKeys::altModifier), A::none },
        { ctrl ('-', shift), A::none },
        { ctrl ('0', shift), A::none },
        { ctrl ('9'), A::none },
        { ctrl ('s'), A::none },
    };
    for (const auto& c : cases)
        EXPECT_EQ (zoom::keyAction (c.key), c.action) << c.key.getTextDescription();
}

// ---------------------------------------------------------------------------------------------
// The console file

struct ZoomFileFixture : public ::testing::Test
{
    CConsoleHarness h;

    bool load (const juce::String& inner)
    {
        const auto file = h.write ("zoom.tevc", "<Console>" + inner + "</Console>");
        return h.console->loadConsole (file);
    }

    // The Zoom elements of the console as saved.
    juce::StringArray savedZooms()
    {
        const auto file = h.temp.child ("saved.tevc");
        EXPECT_TRUE (h.console->saveConsole (file));
        juce::StringArray texts;
        if (const auto root = juce::parseXML (file))
            for (auto* element : root->getChildWithTagNameIterator ("Zoom"))
                texts.add (element->getAllSubText());
        return texts;
    }
};

TEST_F (ZoomFileFixture, ZoomIsOptionalAndWrittenOnlyWhenChosen)
{
    // A file from before the choice: the default, and nothing written for it.
    ASSERT_TRUE (load ("<MegaIncrement>7</MegaIncrement>"));
    EXPECT_EQ (h.console->zoomPercent, 0);
    EXPECT_EQ (h.console->megaIncrement, 7);
    EXPECT_TRUE (savedZooms().isEmpty());

    const struct
    {
        const char* text;
        int zoom;
    } cases[] = { { "150", 150 }, { " 200 ", 200 }, { "0", 0 }, { "137", 137 },
                  { "-25", 0 },   { "junk", 0 },    { "", 0 },  { "99999999", 1000 } };
    for (const auto& c : cases)
    {
        h.console->zoomPercent = 42;
        ASSERT_TRUE (load (juce::String ("<Zoom>") + c.text + "</Zoom><MegaIncrement>7</MegaIncrement>"));
        EXPECT_EQ (h.console->zoomPercent, c.zoom) << c.text;
        EXPECT_EQ (h.console->megaIncrement, 7) << c.text;
        EXPECT_TRUE (h.alertsWithoutPath ("zoom.tevc").isEmpty()) << c.text;
    }

    h.console->zoomPercent = 125;
    EXPECT_EQ (savedZooms(), juce::StringArray ("125"));
    ASSERT_TRUE (load ("<Zoom>125</Zoom>"));
    EXPECT_EQ (h.console->zoomPercent, 125);
}

// ---------------------------------------------------------------------------------------------
// The running program: its window at a zoom, the keys, the screen check

namespace
{
// The program started with folders in a temporary place and a screen of a given size and scale.
struct ZoomStartFixture : public ::testing::Test
{
    ZoomStartFixture() : locator (temp.child ("program/tev-varnok"), temp.child ("config"))
    {
        temp.child ("program").createDirectory();
        temp.child ("config/Tev Varnok").createDirectory();
    }

    ~ZoomStartFixture() override
    {
        launchFolder.setAsCurrentWorkingDirectory();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    juce::File consoleFile() const { return temp.child ("config/Tev Varnok/main_console.tevc"); }

    void writeZoom (int percent) const
    {
        consoleFile().replaceWithText ("<Console><Zoom>" + juce::String (percent) + "</Zoom></Console>");
    }

    // The window's size on the screen, in the desktop's device pixels.
    static juce::Point<int> devicePixelsOf (juce::Component& window)
    {
        auto* peer = window.getPeer();
        const double scale = peer != nullptr ? peer->getPlatformScaleFactor() : 1.0;
        const auto bounds = peer != nullptr ? peer->getBounds() : juce::Rectangle<int>();
        return { (int) std::lround (bounds.getWidth() * scale),
                 (int) std::lround (bounds.getHeight() * scale) };
    }

    CScopedGlobalScale globalScale;
    CTempFolder temp;
    CScopedTranslations noTable;
    CScriptedServices services;
    CFixedFolderLocator locator;
    ScopedFolderLocator locatorOverride { locator };
    CRecordingFileTypeRegistrar registrar;
    ScopedFileTypeRegistrar registrarOverride { registrar };
    juce::File launchFolder = juce::File::getCurrentWorkingDirectory();
};
} // namespace

TEST_F (ZoomStartFixture, ScreenCheckCountsTheDesktopsDevicePixels)
{
    TevVarnok app;
    const struct
    {
        juce::Rectangle<int> area;
        double scale;
        bool enough;
    } cases[] = {
        { { 1024, 768 }, 1.0, true },  { { 1023, 768 }, 1.0, false }, { { 1280, 720 }, 2.0, true },
        { { 960, 540 }, 2.0, true },   { { 512, 384 }, 2.0, true },   { { 511, 384 }, 2.0, false },
        { { 800, 600 }, 1.25, false }, { { 820, 615 }, 1.25, true },  { { 3840, 2160 }, 1.0, true },
    };
    for (const auto& c : cases)
    {
        CFixedScreenInfo fixed (c.area, c.scale);
        ScopedScreenInfo scoped (fixed);
        EXPECT_EQ (app.hasMinimumScreenSize (TevVarnok::minimumScreenWidth, TevVarnok::minimumScreenHeight),
                   c.enough)
            << c.area.toString() << " at " << c.scale;
    }
}

// Before, a 2560x1440 screen at 2x was refused: JUCE reports it as 1280x720.
TEST_F (ZoomStartFixture, ScaledDesktopsStartAtTheirOwnZoomOrTheLargestThatFits)
{
    const struct
    {
        juce::Rectangle<int> area;
        double scale;
        int zoom;
    } cases[] = { { { 1280, 720 }, 2.0, 200 }, { { 960, 540 }, 2.0, 150 }, { { 1280, 1024 }, 1.0, 100 } };
    for (const auto& c : cases)
    {
        CFixedScreenInfo fixed (c.area, c.scale);
        ScopedScreenInfo scoped (fixed);
        services.presenter.clear();
        {
            TevVarnok app;
            app.initialise ({});
            EXPECT_TRUE (services.alertCodes().empty()) << c.area.toString();
            auto* window = app.getMainWindow();
            ASSERT_NE (window, nullptr) << c.area.toString();
            EXPECT_EQ (getZoomInUse(), c.zoom) << c.area.toString();
            EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(),
                             zoom::globalScaleFor (c.zoom, c.scale));
            // The window keeps its size in its own units whatever the zoom, to the pixel that
            // JUCE's whole-pixel window sizes lose below a global scale of 1 (here 0.75).
            EXPECT_NEAR (window->getContentComponent()->getWidth(), window->getMainComponent()->getRunWidth(),
                         1)
                << c.area.toString();
            window->closeButtonPressed();
            app.shutdown();
        }
        juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
    }
}

TEST_F (ZoomStartFixture, KeysStepTheWindowAndTheChoiceOutlivesTheProgram)
{
    CFixedScreenInfo screen (juce::Rectangle<int> (2560, 1600));
    ScopedScreenInfo scoped (screen);
    {
        TevVarnok app;
        app.initialise ({});
        auto* window = app.getMainWindow();
        ASSERT_NE (window, nullptr);
        auto& console = *window->getMainComponent()->getConsole();
        const auto units = window->getLocalBounds();
        const auto start = devicePixelsOf (*window);
        EXPECT_EQ (start, juce::Point<int> (units.getWidth(), units.getHeight()));

        // Keys that reach the frame go where keys inside the window go.
        const struct
        {
            juce::KeyPress key;
            int chosen, zoom;
        } presses[] = { { ctrl ('='), 125, 125 }, { ctrl ('+', juce::ModifierKeys::shiftModifier), 150, 150 },
                        { ctrl ('='), 200, 200 }, { ctrl ('-'), 150, 150 },
                        { ctrl ('0'), 0, 100 },   { ctrl ('-'), 0, 100 }, // already the smallest: a beep
                        { ctrl ('='), 125, 125 } };
        for (const auto& press : presses)
        {
            EXPECT_TRUE (window->keyPressed (press.key)) << press.key.getTextDescription();
            EXPECT_EQ (console.zoomPercent, press.chosen) << press.key.getTextDescription();
            EXPECT_EQ (getZoomInUse(), press.zoom) << press.key.getTextDescription();
            EXPECT_EQ (window->getLocalBounds(), units) << press.key.getTextDescription();
            const auto pixels = devicePixelsOf (*window);
            EXPECT_NEAR (pixels.x, units.getWidth() * press.zoom / 100.0, 1.0)
                << press.key.getTextDescription();
            EXPECT_NEAR (pixels.y, units.getHeight() * press.zoom / 100.0, 1.0)
                << press.key.getTextDescription();
        }
        EXPECT_EQ (services.presenter.getBeepCount(), 1);
        window->closeButtonPressed();
        app.shutdown();
    }
    EXPECT_EQ (getZoomInUse(), 125);
    juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);

    {
        TevVarnok app;
        app.initialise ({});
        ASSERT_NE (app.getMainWindow(), nullptr);
        EXPECT_EQ (app.getMainWindow()->getMainComponent()->getConsole()->zoomPercent, 125);
        EXPECT_EQ (getZoomInUse(), 125);
        app.getMainWindow()->closeButtonPressed();
        app.shutdown();
    }
}

TEST_F (ZoomStartFixture, NoStepBeyondTheScreenAndAChoiceTooLargeForItGivesWay)
{
    // 1280x1024: the window fits at 125 %, not at 150 % (in edit mode it is 1311 pixels wide).
    CFixedScreenInfo screen (juce::Rectangle<int> (1280, 1024));
    ScopedScreenInfo scoped (screen);
    writeZoom (200);

    TevVarnok app;
    app.initialise ({});
    auto* window = app.getMainWindow();
    ASSERT_NE (window, nullptr);
    auto& main = *window->getMainComponent();
    EXPECT_TRUE (services.alertCodes().empty());
    EXPECT_EQ (getZoomInUse(), 125);
    EXPECT_TRUE (zoomFits (main, 125));
    EXPECT_FALSE (zoomFits (main, 150));

    EXPECT_TRUE (window->keyPressed (ctrl ('=')));
    EXPECT_EQ (getZoomInUse(), 125);
    EXPECT_EQ (services.presenter.getBeepCount(), 1);
    // The choice stays what the file said, for a larger screen.
    EXPECT_EQ (main.getConsole()->zoomPercent, 200);

    // Edit mode keeps the zoom; its wider window was what the fit was measured for.
    main.setEditMode (true);
    EXPECT_EQ (getZoomInUse(), 125);
    const auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);
    EXPECT_LE (peer->getBounds().getWidth() * peer->getPlatformScaleFactor(), 1280.0);
    main.setEditMode (false);

    window->closeButtonPressed();
    app.shutdown();
}
