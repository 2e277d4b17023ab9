#pragma once

#include "AppFolders.h"
#include "CMainWindow.h"
#include "instruments/CInstrumentList.h"
#include "platform/QuitSignals.h"
#include "platform/RepaintFallback.h"
#include "platform/ScriptedPresenter.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CFrameworkHandOver;
class CInstanceChannel;

// The application object: start-up, the single running instance, the command line, and the
// program's folders and version texts. It is also the list of every instrument the program knows.
class TevVarnok : public juce::JUCEApplication, public CInstrumentList
{
public:
    // The channel that brings a second start's command line here, when the platform needs one.
    explicit TevVarnok (CInstanceChannel* instanceChannel = nullptr);
    ~TevVarnok() override;

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    const juce::String getApplicationName() override { return "Tev Varnok"; }
    const juce::String getApplicationVersion() override;
    // One instance only, but never by the framework's own step. On Linux its lock is one for the
    // whole machine, which another user could hold: our channel serves there, and without it the
    // program runs without a hand-over. On Windows its lock and broadcast serve through
    // CFrameworkHandOver, which listens from the start.
    bool moreThanOneInstanceAllowed() override
    {
#if JUCE_LINUX || JUCE_BSD || JUCE_WINDOWS
        return true;
#else
        return channel != nullptr;
#endif
    }
    void anotherInstanceStarted (const juce::String& commandLine) override;
    // Where the framework's lock is used, a second start hands over its command line with
    // absolute paths and ends here.
    bool initialiseApp() override;
    void systemRequestedQuit() override;

    juce::String getAboutText();
    juce::File getProgramFolder()
    {
        return folders.getProgramFolder();
    }
    juce::File getDataFolder()
    {
        return folders.getDataFolder();
    }

    void registerFileAssociations();
    void handleCommandLine (const juce::String& commandLine);
    bool openFile (const juce::File& file);
    bool openInstrumentFile (const juce::File& file);
    bool openLayoutFile (const juce::File& file);
    bool hasMinimumScreenSize (int width, int height);

    // The system asked the program to end (logout, shutdown, kill): it ends as after the close
    // button, but asks nothing. Boxes and dialogs still open close as if cancelled, unsaved layout
    // changes go to a recovery file, and the console file is saved when shutdown() closes the
    // window. Later requests change nothing.
    void quitOnSignal (int signal);
    bool isEndingOnSignal() const
    {
        return endingOnSignal;
    }

    CMainWindow* getMainWindow() const
    {
        return mainWindow.getComponent();
    }

    static constexpr int minimumScreenWidth = 1024, minimumScreenHeight = 768;

private:
    void handleCommandLineFrom (const juce::String& commandLine, const juce::File& baseFolder);
    void closeAfterSignal();
    // Waits for the work the start left running on threads of its own.
    void finishStartupWork();
    // Tells of layout changes recovered when the system last ended the program; once.
    void announceRecoveredLayouts();

    CInstanceChannel* channel;
    std::unique_ptr<CFrameworkHandOver> frameworkHandOver;
    // Layouts bind to this object's instruments for as long as it exists.
    ScopedInstrumentList instrumentListOverride { *this };
    CAppFolders folders;
    // The window deletes itself when closed; this only watches it.
    juce::Component::SafePointer<CMainWindow> mainWindow;

    CQuitSignals quitSignals;
    // Windows under Wine would otherwise never show a change.
    CRepaintFallback repaintFallback;
    bool endingOnSignal = false;
    // Answers the boxes of an ending nobody watches.
    std::unique_ptr<CScriptedPresenter> unattendedBoxes;
    std::unique_ptr<ScopedPresenter> unattendedOverride;
};

// The one application object, set first thing at start-up.
extern TevVarnok* theApplication;
