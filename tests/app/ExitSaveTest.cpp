// Closing the window when the console file cannot be written: the question comes while the
// program still runs and is answered there (again, another place, or quit anyway); a signal
// during it leaves the ending to nobody's answer. And the next start removes what saves cut
// short left beside the files.
#include "app/TevVarnok.h"
#include "editor/CMainComponent.h"
#include "platform/FileTypeRegistrar.h"
#include "platform/Folders.h"
#include "platform/ScreenInfo.h"
#include "support/AppTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{
// Sets up a console file that opens one layout, and lets a test block that file, script the
// answers and watch the state at the moment of asking. Answers are queued before the close button
// is pressed, because the whole exchange happens inside that call.
struct ExitSaveFixture : public ::testing::Test, public CAppTestEnvironment
{
    ExitSaveFixture()
    {
        const auto layout = temp.child ("work/Keys.tevl");
        layout.getParentDirectory().createDirectory();
        layout.replaceWithText ("<CustomLayout><LayoutID>keys</LayoutID></CustomLayout>");
        // Looked for later in the saved console file as proof that the real content was written.
        layoutPath = layout.getFullPathName();
        writeConsoleFileFor (layout);
    }

    // A folder of the user's where the console file goes: nothing may be written there, as root too.
    void blockConsoleFile() const
    {
        consoleFile().deleteFile();
        // Creating the file also creates its parent, so the console file's path becomes a folder.
        // Having something in it, the folder cannot be replaced by renaming a file over it either.
        consoleFile().getChildFile ("notes.txt").create();
    }

    // Recursive because the folder holds notes.txt; afterwards the path is free for a file.
    void unblockConsoleFile() const { consoleFile().deleteRecursively(); }

    // At each question 57: whether the window was still there and nothing had asked to quit yet.
    void watchQuestions (TevVarnok& app, std::function<void (int)> atQuestion = {})
    {
        // Holds app by reference and stays set, so no alert may be shown after app is gone.
        services.presenter.onCall = [this, &app, atQuestion] (const CScriptedPresenter::Call& call)
        {
            // File choosers and other alerts are passed over, so the entries count only this
            // question.
            if (call.type != CScriptedPresenter::Call::Type::alert || call.alert.code != 57)
                return;
            // Recorded before atQuestion runs, which therefore gets 1 at the first question and
            // sees the state before it changes anything.
            stillRunning.push_back (app.getMainWindow() != nullptr && services.quitter.calls.empty());
            if (atQuestion)
                atQuestion ((int) stillRunning.size());
        };
    }

    std::vector<CScriptedPresenter::Call> fileCalls() const
    {
        std::vector<CScriptedPresenter::Call> calls;
        for (const auto& call : services.presenter.getCalls())
            if (call.type == CScriptedPresenter::Call::Type::file)
                calls.push_back (call);
        return calls;
    }

    juce::String layoutPath;
    std::vector<bool> stillRunning;
};
} // namespace

TEST_F (ExitSaveFixture, AFailedSaveIsAskedAboutBeforeTheProgramEndsAndQuitAnywayEndsIt)
{
    TevVarnok app;
    app.initialise ({});
    ASSERT_NE (app.getMainWindow(), nullptr);
    services.presenter.clear();
    // Blocked only after the start, which needs a readable console file to open the layout.
    blockConsoleFile();
    watchQuestions (app);

    // The answer is the button's result, not its index: 1 is Retry, 2 is Choose Another Place and
    // 0 is Quit Anyway.
    services.presenter.answerAlert (0);
    app.getMainWindow()->closeButtonPressed();

    // Checked without running the message loop, so the question must be asked and answered before
    // closeButtonPressed returns.
    EXPECT_EQ (services.alertCodes(), std::vector<int> { 57 }) << "error 19 as well, or no question";
    EXPECT_EQ (stillRunning, std::vector<bool> { true });
    const auto& question = services.presenter.getCalls()[0].alert;
    EXPECT_EQ (question.kind, CAlertKind::yesNoCancel);
    EXPECT_EQ (question.title, "Console File Not Saved");
    EXPECT_TRUE (question.text.contains ("\n" + consoleFile().getFullPathName() + "\n")) << question.text;
    EXPECT_EQ (question.buttons[0], "Retry");
    EXPECT_TRUE (question.buttons[1].startsWith ("Choose Another Place")) << question.buttons[1];
    EXPECT_EQ (question.buttons[2], "Quit Anyway");

    // Given up: the window goes and the program ends, and the user's folder is untouched.
    EXPECT_EQ (app.getMainWindow(), nullptr);
    EXPECT_EQ (services.quitter.calls, std::vector<bool> { false });
    app.shutdown();
    // Still one: having given up, the user must not be asked or told again by shutdown.
    EXPECT_EQ (services.alertCodes(), std::vector<int> { 57 });
    EXPECT_TRUE (consoleFile().getChildFile ("notes.txt").existsAsFile());
}

TEST_F (ExitSaveFixture, RetrySavesOnceTheFileCanBeWritten)
{
    TevVarnok app;
    app.initialise ({});
    services.presenter.clear();
    blockConsoleFile();
    // The user makes room after the first question.
    watchQuestions (app,
                    [this] (int asked)
                    {
                        // The first Retry meets the folder again and brings the second question.
                        // The path is freed during that one, so its Retry succeeds.
                        if (asked == 2)
                            unblockConsoleFile();
                    });

    // One answer for each expected question, queued in advance.
    services.presenter.answerAlert (1);
    services.presenter.answerAlert (1);
    app.getMainWindow()->closeButtonPressed();

    EXPECT_EQ (services.alertCodes(), (std::vector<int> { 57, 57 }));
    // Both questions came with the window still there and no quit requested, so a failed retry
    // does not begin the ending.
    EXPECT_EQ (stillRunning, (std::vector<bool> { true, true }));
    EXPECT_EQ (app.getMainWindow(), nullptr);
    app.shutdown();
    EXPECT_TRUE (consoleFile().loadFileAsString().contains ("<LayoutPath>" + layoutPath + "</LayoutPath>"));
    EXPECT_EQ (services.alertCodes(), (std::vector<int> { 57, 57 })) << "saved once more as the window went";
}

TEST_F (ExitSaveFixture, AnotherPlaceIsChosenThroughTheSaveChooserAndACancelledChooserAsksAgain)
{
    const auto elsewhere = temp.child ("elsewhere/console copy.tevc");
    elsewhere.getParentDirectory().createDirectory();

    TevVarnok app;
    app.initialise ({});
    services.presenter.clear();
    blockConsoleFile();
    watchQuestions (app);

    // Alerts and choosers alternate: question, cancelled chooser, question again, chosen file.
    services.presenter.answerAlert (2);
    services.presenter.answerFile ({}); // cancelled: the question again
    services.presenter.answerAlert (2);
    services.presenter.answerFile (elsewhere);
    app.getMainWindow()->closeButtonPressed();

    // No third question, so the save to the chosen place counted as done.
    EXPECT_EQ (services.alertCodes(), (std::vector<int> { 57, 57 }));
    const auto files = fileCalls();
    ASSERT_EQ (files.size(), (size_t) 2);
    EXPECT_TRUE (files[0].file.save);
    EXPECT_EQ (files[0].file.patterns, "*.tevc");
    // The chooser proposes the usual file name even though that place is blocked.
    EXPECT_EQ (files[0].file.initialFile.getFileName(), "main_console.tevc");
    EXPECT_EQ (app.getMainWindow(), nullptr);
    app.shutdown();

    EXPECT_TRUE (elsewhere.loadFileAsString().contains ("<LayoutPath>" + layoutPath + "</LayoutPath>"));
    // The blocked path was left as it was; the console went to the chosen file alone.
    EXPECT_TRUE (consoleFile().isDirectory());
    EXPECT_EQ (services.alertCodes(), (std::vector<int> { 57, 57 }));
}

TEST_F (ExitSaveFixture, ASignalDuringTheQuestionEndsUnattendedAndTellsOnStandardError)
{
    TevVarnok app;
    app.initialise ({});
    services.presenter.clear();
    blockConsoleFile();
    // The signal's ending ends the box's loop too, which then answers like escape.
    watchQuestions (app, [&app] (int) { app.quitOnSignal (SIGTERM); });

    // Normally 0 is Quit Anyway and takes the window down at once, as in the first test. Here the
    // signal has already begun the ending, so the same answer must leave the window to shutdown.
    services.presenter.answerAlert (0);
    auto* window = app.getMainWindow();
    window->closeButtonPressed();

    EXPECT_EQ (services.alertCodes(), std::vector<int> { 57 });
    EXPECT_EQ (app.getMainWindow(), window) << "the window goes in shutdown, as after any signal";
    // The signal's request only; the answer to the question must not add a second.
    EXPECT_EQ (services.quitter.calls, std::vector<bool> { false });

    // Captures shutdown alone, where the failed save has to be reported with nobody there to
    // answer a box.
    testing::internal::CaptureStderr();
    app.shutdown();
    const auto errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ (app.getMainWindow(), nullptr);
    // The message must carry both a title and the full path, so that the log tells which file was
    // lost.
    EXPECT_NE (errors.find ("File Not Saved"), std::string::npos) << errors;
    EXPECT_NE (errors.find (consoleFile().getFullPathName().toStdString()), std::string::npos) << errors;
    EXPECT_EQ (services.alertCodes(), std::vector<int> { 57 }) << "a box nobody answers";
}

TEST_F (ExitSaveFixture, TheNextStartRemovesTheTemporariesOfSavesCutShort)
{
    const auto fixture = juce::File (TEV_FIXTURES_DIR).getChildFile ("saves/cut-short.tevc");
    ASSERT_TRUE (fixture.existsAsFile());
    const auto inData = dataFolder().getChildFile (".main_console.tevc.tev-save-5e1f00d2");
    const auto besideLayout = juce::File (layoutPath).getSiblingFile (".Keys.tevl.tev-save-0000beef");
    // Differs from the name above only by the missing leading dot, which is enough to make it the
    // user's own file.
    const auto usersLookAlike = juce::File (layoutPath).getSiblingFile ("Keys.tevl.tev-save-0000beef");
    // Three copies of one fixture, so only name and place can decide which are removed. Two
    // folders are covered: the data folder and the layout's.
    for (const auto& file : { inData, besideLayout, usersLookAlike })
        ASSERT_TRUE (fixture.copyFileTo (file));

    {
        TevVarnok app;
        app.initialise ({});
        ASSERT_NE (app.getMainWindow(), nullptr);
        // Checked before the window closes, so it is the start that removed them and not the save
        // at the end.
        EXPECT_FALSE (inData.exists());
        EXPECT_FALSE (besideLayout.exists());
        EXPECT_TRUE (usersLookAlike.existsAsFile());
        app.getMainWindow()->closeButtonPressed();
        app.shutdown();
    }
    EXPECT_TRUE (services.alertCodes().empty());
    // Covers the closing save too: it must not leave a temporary of its own behind.
    EXPECT_EQ (dataFolder().findChildFiles (juce::File::findFiles, false, ".*").size(), 0);
}
