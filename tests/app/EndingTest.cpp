// How the program ends when the system asks it to, and how Ctrl+Q and a command line's bad files
// are answered: the whole application object, with real signals sent to this process.
#include "app/CommandLine.h"
#include "app/LayoutRecovery.h"
#include "app/TevVarnok.h"
#include "editor/CMainComponent.h"
#include "platform/FileTypeRegistrar.h"
#include "platform/Folders.h"
#include "platform/QuitSignals.h"
#include "platform/ScreenInfo.h"
#include "support/AppTestSupport.h"
#include "support/DesktopMouse.h"
#include "support/WindowsSkips.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <regex>
#include <thread>

namespace
{
// Runs the message loop until the condition holds, for at most about three seconds.
bool pumpUntil (const std::function<bool()>& condition)
{
    // The condition is tested before each turn of 10 ms, so one that already holds returns without
    // dispatching a message.
    for (int i = 0; i < 300 && ! condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    // Asked once more after the last turn, so the condition must bear being called repeatedly.
    return condition();
}

// The application in temporary folders (CAppTestEnvironment), with a console file that opens one
// layout of the user's.
struct EndingFixture : public ::testing::Test, public CAppTestEnvironment
{
    // Writes a two-page layout, points the console file at it and keeps that file's text in
    // consoleSeed, against which the tests later see whether the program wrote it. Call it before
    // initialise, which reads the console file.
    juce::File openUsersLayout (const juce::String& name)
    {
        const auto file = temp.child ("work/" + name + ".tevl");
        file.getParentDirectory().createDirectory();
        file.replaceWithText (
            "<CustomLayout><LayoutID>" + name +
            "-id</LayoutID><PageList><Page>One</Page><Page>Two</Page></PageList></CustomLayout>");
        writeConsoleFileFor (file);
        consoleSeed = consoleFile().loadFileAsString();
        return file;
    }

    // Starts the program on the user's layout, in edit mode with an unsaved change.
    static CConsole* editWithoutSaving (TevVarnok& app)
    {
        // The app must already be initialised. Null means there is no window or the change did not
        // register, and callers assert on it before they go on.
        auto* window = app.getMainWindow();
        if (window == nullptr || window->getMainComponent() == nullptr)
            return nullptr;
        auto* main = window->getMainComponent();
        main->setEditMode (true);
        auto* console = main->getConsole();
        // Renames the first of the two pages, so a recovered copy can show "Changed" beside an
        // untouched "Two".
        console->editRenamePage ("Changed");
        return console->editCopyModified ? console : nullptr;
    }

    juce::Array<juce::File> recoveredLayouts() const
    {
        auto files = getRecoveryFolder (dataFolder()).findChildFiles (juce::File::findFiles, false, "*.tevl");
        // The search promises no order of its own.
        files.sort();
        return files;
    }

    juce::String textOfOnlyAlert() const
    {
        // Anything but exactly one call gives an empty text, so a check that the text contains
        // something also fails when an extra alert came up.
        const auto& calls = services.presenter.getCalls();
        return calls.size() == 1 ? calls[0].alert.text : juce::String();
    }

    juce::String consoleSeed;
};

#if ! JUCE_WINDOWS
// Does nothing: its address is the mark by which the test recognises its own handler, and a stray
// signal would be harmless.
void noteSignal (int) {}
#endif
} // namespace

#if JUCE_WINDOWS
TEV_SKIPPED_ON_WINDOWS (QuitSignals, EachRealSignalReachesTheMessageThreadOnceAndInOrder,
                        "POSIX signals and sigaction; Windows ends a program through its window")
#else
TEST (QuitSignals, EachRealSignalReachesTheMessageThreadOnceAndInOrder)
{
    // A handler of the test's own before, to see it put back afterwards.
    const int numbers[] = { SIGTERM, SIGINT, SIGHUP };
    struct sigaction before[3], sentinel = {};
    sentinel.sa_handler = noteSignal;
    // Saves the handlers found at the start in `before` while the sentinel takes their place;
    // CQuitSignals must later put back the sentinel, not these.
    for (int i = 0; i < 3; ++i)
        ::sigaction (numbers[i], &sentinel, &before[i]);

    std::vector<int> received;
    bool onMessageThread = true;
    {
        CQuitSignals signals;
        ASSERT_TRUE (signals.start (
            [&] (int signal)
            {
                received.push_back (signal);
                // Accumulated with &&, so a single call on another thread leaves it false for
                // good.
                onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread();
            }));
        // The handlers are the process's: one owner at a time.
        CQuitSignals another;
        EXPECT_FALSE (another.start ([] (int) {}));

        // Sent out of numeric order (15, 1, 2, then 15 again), so delivery sorted by number or
        // with the repeated SIGTERM merged would fail the comparison below.
        std::raise (SIGTERM);
        std::raise (SIGHUP);
        std::raise (SIGINT);
        // The handler runs on whichever thread the signal finds.
        std::thread ([] { std::raise (SIGTERM); }).join();
        // No message has been dispatched since the signals were raised, so an entry here could
        // only come from the handler itself.
        EXPECT_TRUE (received.empty()) << "handled inside the signal handler";

        // Stops at the fourth call, so the extra 50 ms after it give a duplicate time to arrive
        // and spoil the comparison.
        pumpUntil ([&] { return received.size() >= 4; });
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
    // Compared after the block, when CQuitSignals is destroyed and nothing can be added any more.
    EXPECT_EQ (received, (std::vector<int> { SIGTERM, SIGHUP, SIGINT, SIGTERM }));
    EXPECT_TRUE (onMessageThread);

    for (int i = 0; i < 3; ++i)
    {
        // One call does both jobs: it installs the handler from `before` and reports in `now` the
        // one it replaced. EXPECT keeps the loop going, so all three are restored even if one
        // differs.
        struct sigaction now = {};
        ::sigaction (numbers[i], &before[i], &now);
        EXPECT_EQ (now.sa_handler, &noteSignal) << "signal " << numbers[i];
    }
}
#endif

#if JUCE_WINDOWS
#define TEV_NO_RAISED_SIGNALS "POSIX signals raised in the process; Windows sends console control events"
TEV_SKIPPED_ON_WINDOWS_F (EndingFixture, ASignalEndsWithoutAQuestionKeepingTheChangesApart,
                          TEV_NO_RAISED_SIGNALS)
TEV_SKIPPED_ON_WINDOWS_F (EndingFixture, ASignalWithNothingUnsavedOnlySavesTheConsole, TEV_NO_RAISED_SIGNALS)
#else
TEST_F (EndingFixture, ASignalEndsWithoutAQuestionKeepingTheChangesApart)
{
    const auto usersFile = openUsersLayout ("Bass Lines");
    // Kept to prove at the end that the user's own file was left alone.
    const auto original = usersFile.loadFileAsString();
    {
        // The block destroys the app before the files are examined, so what is read below is the
        // final state on disk.
        TevVarnok app;
        app.initialise ({});
        auto* console = editWithoutSaving (app);
        ASSERT_NE (console, nullptr);
        auto* window = app.getMainWindow();
        // Drops what the start may have shown; from here on no call at all is expected.
        services.presenter.clear();

        // The signal is only noted at this point. The ending runs from the message loop, which is
        // why the next line pumps until a quit request is recorded.
        std::raise (SIGTERM);
        ASSERT_TRUE (pumpUntil ([&] { return ! services.quitter.calls.empty(); }));
        EXPECT_TRUE (app.isEndingOnSignal());
        EXPECT_EQ (services.quitter.calls, std::vector<bool> { false });

        // What comes after asks nobody: the window manager's close, another signal.
        window->closeButtonPressed();
        std::raise (SIGHUP);
        // Something that must not happen cannot be waited for, so the loop gets a fixed 100 ms in
        // which a second ending or a question would show.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        EXPECT_EQ (app.getMainWindow(), window);
        // Still the one request from the first signal: neither the close button nor SIGHUP added
        // another.
        EXPECT_EQ (services.quitter.calls.size(), (size_t) 1);

        // The framework's loop has ended: now the window goes, as after the close button.
        app.shutdown();
        EXPECT_EQ (app.getMainWindow(), nullptr);
        // The streamed title is evaluated only when the check fails, so index 0 is not read from
        // an empty list.
        EXPECT_TRUE (services.presenter.getCalls().empty()) << services.presenter.getCalls()[0].alert.title;
        // Until the very end a request is only noted, never the signal's default end.
        std::raise (SIGTERM);
    }

    EXPECT_EQ (usersFile.loadFileAsString(), original);
    const auto consoleText = consoleFile().loadFileAsString();
    // A difference from the seed shows that the file was written; the path below shows that it
    // still names the user's layout and not the recovery copy.
    EXPECT_NE (consoleText, consoleSeed) << "the console file was not written";
    EXPECT_TRUE (consoleText.contains (usersFile.getFullPathName())) << consoleText;

    const auto recovered = recoveredLayouts();
    // One copy in spite of the later signals; the index below needs it as well.
    ASSERT_EQ (recovered.size(), 1);
    // The name is the layout's own, then eight digits, six digits and the extension.
    EXPECT_TRUE (std::regex_match (recovered[0].getFileName().toStdString(),
                                   std::regex ("Bass Lines-[0-9]{8}-[0-9]{6}\\.tevl")))
        << recovered[0].getFileName();
    // Loaded with the program's own loader, which proves the copy is a complete layout: the
    // unsaved rename is in it, and the second page and the ID came along.
    CLayout back;
    ASSERT_TRUE (back.load (recovered[0], nullptr));
    EXPECT_EQ (back.pageNames, juce::StringArray ("Changed", "Two"));
    EXPECT_EQ (back.LayoutID, "Bass Lines-id");
}

TEST_F (EndingFixture, ASignalWithNothingUnsavedOnlySavesTheConsole)
{
    openUsersLayout ("Keys");
    {
        // The same path as the test above but with no edit, and with SIGINT in place of SIGTERM.
        TevVarnok app;
        app.initialise ({});
        ASSERT_NE (app.getMainWindow(), nullptr);
        std::raise (SIGINT);
        ASSERT_TRUE (pumpUntil ([&] { return ! services.quitter.calls.empty(); }));
        app.shutdown();
    }
    EXPECT_NE (consoleFile().loadFileAsString(), consoleSeed);
    EXPECT_TRUE (recoveredLayouts().isEmpty());
    // With no copy written there must be no note of one either, or the next start would announce a
    // recovery that does not exist.
    EXPECT_TRUE (getUnannouncedRecoveries (dataFolder()).isEmpty());
}
#endif

TEST_F (EndingFixture, TheNextStartTellsOnceWhereTheChangesAre)
{
    const auto usersFile = openUsersLayout ("Bass Lines");
    CLayout layout;
    ASSERT_TRUE (layout.load (usersFile, nullptr));
    // All three copies get the same moment, so layout name and time cannot tell them apart. They
    // still need paths of their own: otherwise deleting the third would remove the first two.
    const auto when = juce::Time::getCurrentTime();
    // Two endings without a start between them, and a third recovery deleted since.
    const auto first = writeRecoveryCopy (layout, dataFolder(), when);
    const auto second = writeRecoveryCopy (layout, dataFolder(), when);
    const auto deleted = writeRecoveryCopy (layout, dataFolder(), when);
    // Its file goes but the note of it stays, so the start has to check which of the noted files
    // still exist.
    ASSERT_TRUE (deleted.deleteFile());

    {
        TevVarnok app;
        app.initialise ({});
        // The whole list is compared, so the recoveries must share one alert and nothing else may
        // be shown.
        EXPECT_EQ (services.alertCodes(), std::vector<int> { 21 });
        const auto text = textOfOnlyAlert();
        // Both paths on neighbouring lines, in the order they were written.
        EXPECT_TRUE (text.contains (first.getFullPathName() + "\n" + second.getFullPathName())) << text;
        EXPECT_FALSE (text.contains (deleted.getFullPathName())) << text;
        EXPECT_TRUE (text.contains ("own file was not changed")) << text;
        EXPECT_EQ (services.presenter.getCalls()[0].alert.title, "Layout Changes Recovered");
        app.getMainWindow()->closeButtonPressed();
        app.shutdown();
    }
    // Emptied so that the second start is judged on its own calls.
    services.presenter.clear();
    {
        TevVarnok app;
        app.initialise ({});
        // Silent although both copies are still on disk, as the last check shows: what was
        // announced is remembered apart from the files.
        EXPECT_TRUE (services.alertCodes().empty());
        app.getMainWindow()->closeButtonPressed();
        app.shutdown();
    }
    EXPECT_TRUE (first.existsAsFile() && second.existsAsFile());
}

TEST_F (EndingFixture, BadFilesOfACommandLineShareOneAlertThatGivesEachItsReason)
{
    auto make = [this] (const juce::String& name, const juce::String& text)
    {
        const auto file = temp.child ("files/" + name);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    };
    const auto good = make ("Good.tevl", "<CustomLayout><LayoutID>good</LayoutID></CustomLayout>");
    const auto broken = make ("Broken.tevl", "not xml");
    const auto synth = make ("My Synth.tevi", "<InstrumentDefinition/>");
    const auto notes = make ("notes.txt", "hello");
    // Named but not created, unlike the four made above.
    const auto missing = temp.child ("files/Missing.tevl");

    TevVarnok app;
    // Only the path with a space in its file name is quoted. The others would split if the
    // temporary folder's path had a space.
    app.initialise (missing.getFullPathName() + " " + good.getFullPathName() + " \"" +
                    synth.getFullPathName() + "\" " + broken.getFullPathName() + " " +
                    notes.getFullPathName());

    // The broken layout's loader reported it; the three others share one box, in order.
    const auto codes = services.alertCodes();
    // Counted instead of comparing the whole list, because the loader's own alert comes first. The
    // assertion also ensures that back() has an element.
    ASSERT_EQ (std::count (codes.begin(), codes.end(), 22), 1) << codes.size();
    EXPECT_EQ (codes.back(), 22);
    const auto text = services.presenter.getCalls().back().alert.text;
    // Built in command-line order: missing, synth, notes, with the good and the broken file left
    // out. endsWith leaves room for an introduction before the list.
    const auto expected = "\"" + missing.getFullPathName() + "\" " +
                          getRefusalText (CCommandLineRefusal::missing) + "\n\"" + synth.getFullPathName() +
                          "\" " + getRefusalText (CCommandLineRefusal::instrument) + "\n\"" +
                          notes.getFullPathName() + "\" " + getRefusalText (CCommandLineRefusal::noType);
    EXPECT_TRUE (text.endsWith (expected)) << text;
    // The reasons above come from getRefusalText on both sides, so they would match whatever it
    // said; this pins some of the actual wording.
    EXPECT_TRUE (text.contains ("instruments folder chosen in Settings")) << text;
    EXPECT_FALSE (text.contains (good.getFullPathName()) || text.contains (broken.getFullPathName())) << text;
    EXPECT_EQ (services.presenter.getCalls().back().alert.title, "Files Not Opened");

    auto* console = app.getMainWindow()->getMainComponent()->getConsole();
    // The bad files must not stop the good one from opening, nor leave an entry behind.
    ASSERT_EQ (console->getNumLayouts(), 1);
    EXPECT_EQ (console->getLayout (0)->filePath, good.getFullPathName());

    // A second start's files: the same, one box for its command line.
    services.presenter.clear();
    // The second path is the folder that holds the test files, which exists but is not a file.
    app.anotherInstanceStarted (missing.getFullPathName() + " " + temp.child ("files").getFullPathName());
    EXPECT_EQ (services.alertCodes(), std::vector<int> { 22 });
    EXPECT_TRUE (textOfOnlyAlert().contains ("\"" + temp.child ("files").getFullPathName() + "\" " +
                                             getRefusalText (CCommandLineRefusal::notAFile)));

    app.getMainWindow()->closeButtonPressed();
    app.shutdown();
}

TEST_F (EndingFixture, CtrlQClosesAsTheCloseButtonDoes)
{
    // The key goes in through the window's native peer, which needs a display.
    if (! CDesktopMouse::hasDisplay())
        GTEST_SKIP() << "needs a display (the suite runs under Xvfb)";
    const auto usersFile = openUsersLayout ("Keys");
    const auto original = usersFile.loadFileAsString();
    const juce::KeyPress ctrlQ ('q', juce::ModifierKeys::commandModifier, 0);

    // Running: nothing to ask.
    {
        TevVarnok app;
        app.initialise ({});
        auto* window = app.getMainWindow();
        ASSERT_NE (window, nullptr);
        ASSERT_NE (window->getPeer(), nullptr);
        // True means the key was used. The window need not be gone when this returns, so the next
        // line pumps for it.
        EXPECT_TRUE (window->getPeer()->handleKeyPress (ctrlQ));
        EXPECT_TRUE (pumpUntil ([&] { return app.getMainWindow() == nullptr; }));
        EXPECT_EQ (services.quitter.calls, std::vector<bool> { false });
        app.shutdown();
    }
    EXPECT_TRUE (services.alertCodes().empty());
    // Emptied so that the second half can expect exactly one request of its own.
    services.quitter.calls.clear();

    // Editing with unsaved changes: question 50 first. Cancel stays; No leaves the file as it was.
    {
        TevVarnok app;
        app.initialise ({});
        ASSERT_NE (editWithoutSaving (app), nullptr);
        auto* window = app.getMainWindow();
        services.presenter.clear();

        // Queued before the key, since the question takes its answer from the presenter. Of the
        // three buttons, 0 stands for Cancel and 2 for No.
        services.presenter.answerAlert (0);
        window->getPeer()->handleKeyPress (ctrlQ);
        EXPECT_TRUE (pumpUntil ([&] { return ! services.presenter.getCalls().empty(); }));
        // A window that wrongly closed after Cancel would do so in these 50 ms.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_EQ (services.alertCodes(), std::vector<int> { 50 });
        EXPECT_EQ (app.getMainWindow(), window);

        services.presenter.answerAlert (2);
        window->getPeer()->handleKeyPress (ctrlQ);
        EXPECT_TRUE (pumpUntil ([&] { return app.getMainWindow() == nullptr; }));
        // The calls were not cleared in between, so both questions are listed; the single quit
        // request below belongs to the second.
        EXPECT_EQ (services.alertCodes(), (std::vector<int> { 50, 50 }));
        EXPECT_EQ (services.quitter.calls, std::vector<bool> { false });
        app.shutdown();
    }
    // Neither Cancel nor No may write the unsaved rename.
    EXPECT_EQ (usersFile.loadFileAsString(), original);
}
