#include "TevVarnok.h"

#include "CLookAndFeel.h"
#include "CommandLine.h"
#include "LayoutRecovery.h"
#include "Localisation.h"
#include "editor/CMainComponent.h"
#include "instruments/XmlWriting.h"
#include "platform/FileTypeRegistrar.h"
#include "platform/Folders.h"
#include "platform/FrameworkHandOver.h"
#include "platform/InstanceChannel.h"
#include "platform/ScreenInfo.h"
#include "platform/VersionInfo.h"
#include "report/Alerts.h"
#include "widgets/LcdFont.h"
#include "widgets/SystemFonts.h"
#include "widgets/WidgetImages.h"
#include "widgets/Zoom.h"

#include <iostream>

TevVarnok* theApplication = nullptr;

namespace
{
CLookAndFeel& getLookAndFeel()
{
    // Outlives every component: destroyed at program exit.
    static CLookAndFeel lookAndFeel;
    return lookAndFeel;
}

// Saves cut short when the program last ended leave temporary files beside the files: those of
// the data folder and of the open layouts' folders go.
void removeSavesCutShort (const juce::File& dataFolder, CMainWindow* window)
{
    juce::Array<juce::File> folders { dataFolder, getRecoveryFolder (dataFolder) };
    if (auto* content = window != nullptr ? window->getMainComponent() : nullptr)
        if (auto* console = content->getConsole())
            for (int i = 0; i < console->getNumLayouts(); ++i)
                if (const auto* layout = console->getLayout (i);
                    layout != nullptr && layout->filePath.isNotEmpty())
                    folders.addIfNotAlreadyThere (juce::File (layout->filePath).getParentDirectory());

    for (const auto& folder : folders)
        xmlwrite::removeLeftoverTemporaries (folder);
}
} // namespace

TevVarnok::TevVarnok (CInstanceChannel* instanceChannel) : channel (instanceChannel) {}

TevVarnok::~TevVarnok()
{
    finishStartupWork();
    if (theApplication == this)
        theApplication = nullptr;
}

void TevVarnok::initialise (const juce::String& commandLine)
{
    theApplication = this;
    quitSignals.start ([this] (int signal) { quitOnSignal (signal); });
    // Paths on the command line mean what they meant where the program was started.
    const auto launchFolder = juce::File::getCurrentWorkingDirectory();
    // Current before the fonts are read, which takes relative font folders from it.
    getProgramFolder().setAsCurrentWorkingDirectory();

    // The longest steps of the start run beside the rest of it, from the framework's wait for the
    // desktop's theme on.
    systemfonts::startScan();
    prefetchWidgetPictures();

    juce::LookAndFeel::setDefaultLookAndFeel (&getLookAndFeel());

    registerFileAssociations();

    juce::File distrustedTable;
    installLocalisation (findLocalisationFile (getDataFolder(), getProgramFolder(), &distrustedTable));
    // Told in the words of the table taken instead.
    reportOversizedLocalisation (getDataFolder(), getProgramFolder());
    if (distrustedTable != juce::File())
        showErrorAlert (28, distrustedTable.getFullPathName());

    if (! hasMinimumScreenSize (minimumScreenWidth, minimumScreenHeight))
    {
        // A refused start leaves the folder as it found it.
        launchFolder.setAsCurrentWorkingDirectory();
        showErrorAlert (4);
        CService<CApplicationQuitter>::get().quit (true);
        return;
    }

    createLcdFont();

    // Before the console looks for its definitions there.
    folders.settleUserFolders();
    mainWindow = createChecked<CMainWindow> (true, getDataFolder().getChildFile ("main_console.tevc"));

    const auto receiver = [] (const juce::String& otherCommandLine)
    {
        juce::MessageManager::callAsync (
            [otherCommandLine]
            {
                if (theApplication != nullptr)
                    theApplication->anotherInstanceStarted (otherCommandLine);
            });
    };
    if (channel != nullptr)
        channel->setReceiver (receiver);
    if (frameworkHandOver != nullptr)
        frameworkHandOver->setReceiver (receiver);

    handleCommandLineFrom (commandLine, launchFolder);
    removeSavesCutShort (getDataFolder(), getMainWindow());

    if (auto* window = getMainWindow())
        window->toFront (true);

    announceRecoveredLayouts();
}

void TevVarnok::shutdown()
{
    if (endingOnSignal)
        closeAfterSignal();
    finishStartupWork();
    deleteLcdFont();
    // No command line may arrive once the program is going away.
    if (channel != nullptr)
        channel->setReceiver (nullptr);
    if (frameworkHandOver != nullptr)
        frameworkHandOver->setReceiver (nullptr);
}

void TevVarnok::finishStartupWork()
{
    // Before the framework deletes what they fill, however early the program ends; the desktop's
    // caches are up to date once the program has ended.
    systemfonts::awaitScan();
    awaitWidgetPictures();
    CService<CFileTypeRegistrar>::get().finishRegistration();
}

const juce::String TevVarnok::getApplicationVersion()
{
    return CService<CVersionInfo>::get().getFileVersion();
}

juce::String TevVarnok::getAboutText()
{
    return CService<CVersionInfo>::get().getLegalNotice();
}

bool TevVarnok::initialiseApp()
{
    if (channel == nullptr)
    {
        frameworkHandOver = std::make_unique<CFrameworkHandOver> (getApplicationName());
        if (frameworkHandOver->handOver (getCommandLineParameterArray(),
                                         juce::File::getCurrentWorkingDirectory()))
            return false;
    }
    // The GUI layer's own step is private to it, and adds nothing but the Mac menu bar.
    return juce::JUCEApplicationBase::initialiseApp();
}

void TevVarnok::anotherInstanceStarted (const juce::String& commandLine)
{
    auto* window = getMainWindow();
    if (window == nullptr)
        return;

    if (window->isMinimised())
        window->setMinimised (false);
    else
        window->toFront (true);

    handleCommandLine (commandLine);
}

void TevVarnok::systemRequestedQuit()
{
    if (auto* window = getMainWindow())
        window->closeButtonPressed();
    else
        quit();
}

void TevVarnok::registerFileAssociations()
{
    folders.settleDataFolder();
    // An installed program's file types are the package's, in the system's folders.
    if (! isInstalledProgram())
        CService<CFileTypeRegistrar>::get().registerFileTypes (
            CService<CFolderLocator>::get().getProgramFile());
}

void TevVarnok::handleCommandLine (const juce::String& commandLine)
{
    handleCommandLineFrom (commandLine, juce::File::getCurrentWorkingDirectory());
}

void TevVarnok::handleCommandLineFrom (const juce::String& commandLine, const juce::File& baseFolder)
{
    juce::StringArray refused;
    for (const auto& file : filesOfCommandLine (commandLine, baseFolder))
    {
        const auto refusal = getCommandLineRefusal (file);
        if (refusal == CCommandLineRefusal::none)
            openFile (file);
        else
            refused.add ("\"" + file.getFullPathName() + "\" " + getRefusalText (refusal));
    }

    // One box for the whole command line, however many files it names.
    if (! refused.isEmpty())
        showErrorAlert (22, refused.joinIntoString ("\n"));
}

bool TevVarnok::openFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return false;

    switch (getDocumentType (file))
    {
        case CDocumentType::instrument:
            return openInstrumentFile (file);
        case CDocumentType::layout:
            return openLayoutFile (file);
        case CDocumentType::none:
            break;
    }
    return false;
}

bool TevVarnok::openInstrumentFile (const juce::File&)
{
    return false;
}

bool TevVarnok::openLayoutFile (const juce::File& file)
{
    auto* window = getMainWindow();
    return window != nullptr && window->openLayoutFile (file);
}

bool TevVarnok::hasMinimumScreenSize (int width, int height)
{
    auto& screen = CService<CScreenInfo>::get();
    const auto area = screen.getPrimaryDisplayArea();
    if (! area.has_value())
        return false;
    // Measured in the desktop's device pixels, so that a 2x desktop counts all of its pixels. A
    // zoom (chosen or the desktop's default) at which the window would not fit is no reason to
    // refuse: the main window takes the largest zoom that fits instead. Only a screen where not
    // even 100 % fits is too small.
    return zoom::fittedPercent (zoom::smallestPercent, { *area, screen.getDisplayScale() }, { width, height },
                                {}) != 0;
}

void TevVarnok::quitOnSignal (int signal)
{
    if (endingOnSignal)
        return;
    endingOnSignal = true;

    // Nobody is there to answer: boxes still to come are written to standard error and taken as
    // cancelled, so that no question ever holds the ending up.
    unattendedBoxes = std::make_unique<CScriptedPresenter>();
    unattendedBoxes->onCall = [] (const CScriptedPresenter::Call& call)
    {
        if (call.type == CScriptedPresenter::Call::Type::alert)
            std::cerr << call.alert.title << ": " << call.alert.text.replaceCharacters ("\r\n", "  ")
                      << std::endl;
    };
    unattendedOverride = std::make_unique<ScopedPresenter> (*unattendedBoxes);
    std::cerr << "Tev Varnok: ending on signal " << signal << std::endl;

    // Ending the framework's loop ends every modal loop running inside it too, each box and
    // dialog answering as if cancelled. The window goes in shutdown(), once nothing is left on
    // the stack that could still use it.
    CService<CApplicationQuitter>::get().quit (false);
}

void TevVarnok::closeAfterSignal()
{
    auto* window = getMainWindow();
    if (window == nullptr)
        return; // already closed the ordinary way

    if (auto* content = window->getMainComponent())
        if (auto* console = content->getConsole())
            recoverEditedLayout (*console, getDataFolder(), juce::Time::getCurrentTime());

    // As after the close button: the main component saves the console file as it goes.
    delete window;
}

void TevVarnok::announceRecoveredLayouts()
{
    // Not into an ending nobody watches: the next start tells instead.
    if (endingOnSignal)
        return;

    const auto files = getUnannouncedRecoveries (getDataFolder());
    if (! files.isEmpty())
    {
        juce::StringArray paths;
        for (const auto& file : files)
            paths.add (file.getFullPathName());
        showErrorAlert (21, paths.joinIntoString ("\n"));
    }
    forgetUnannouncedRecoveries (getDataFolder());
}
