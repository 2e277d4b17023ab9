#include "TevVarnok.h"

#include "Alerts.h"
#include "CLookAndFeel.h"
#include "CommandLine.h"
#include "Localisation.h"
#include "Zoom.h"
#include "platform/FileTypeRegistrar.h"
#include "platform/Folders.h"
#include "platform/InstanceChannel.h"
#include "platform/ScreenInfo.h"
#include "platform/VersionInfo.h"
#include "widgets/LcdFont.h"

TevVarnok* theApplication = nullptr;

namespace
{
CLookAndFeel& getLookAndFeel()
{
    // Outlives every component: destroyed at program exit.
    static CLookAndFeel lookAndFeel;
    return lookAndFeel;
}
} // namespace

TevVarnok::TevVarnok (CInstanceChannel* instanceChannel) : channel (instanceChannel) {}

TevVarnok::~TevVarnok()
{
    if (theApplication == this)
        theApplication = nullptr;
}

void TevVarnok::initialise (const juce::String& commandLine)
{
    theApplication = this;
    // Paths on the command line mean what they meant where the program was started.
    const auto launchFolder = juce::File::getCurrentWorkingDirectory();

    juce::LookAndFeel::setDefaultLookAndFeel (&getLookAndFeel());

    registerFileAssociations();

    installLocalisation (findLocalisationFile (getDataFolder(), getProgramFolder()));

    if (! hasMinimumScreenSize (minimumScreenWidth, minimumScreenHeight))
    {
        showErrorAlert (4);
        CService<CApplicationQuitter>::get().quit (true);
        return;
    }

    createLcdFont();

    getProgramFolder().setAsCurrentWorkingDirectory();

    mainWindow = createChecked<CMainWindow> (true);

    if (channel != nullptr)
        channel->setReceiver (
            [] (const juce::String& otherCommandLine)
            {
                juce::MessageManager::callAsync (
                    [otherCommandLine]
                    {
                        if (theApplication != nullptr)
                            theApplication->anotherInstanceStarted (otherCommandLine);
                    });
            });

    handleCommandLineFrom (commandLine, launchFolder);

    if (auto* window = getMainWindow())
        window->toFront (true);
}

void TevVarnok::shutdown()
{
    deleteLcdFont();
    // No command line may arrive once the program is going away.
    if (channel != nullptr)
        channel->setReceiver (nullptr);
}

const juce::String TevVarnok::getApplicationVersion()
{
    return CService<CVersionInfo>::get().getFileVersion();
}

juce::String TevVarnok::getAboutText()
{
    return CService<CVersionInfo>::get().getLegalNotice();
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
    CService<CFileTypeRegistrar>::get().registerFileTypes (CService<CFolderLocator>::get().getProgramFile());
}

void TevVarnok::handleCommandLine (const juce::String& commandLine)
{
    handleCommandLineFrom (commandLine, juce::File::getCurrentWorkingDirectory());
}

void TevVarnok::handleCommandLineFrom (const juce::String& commandLine, const juce::File& baseFolder)
{
    for (const auto& file : filesOfCommandLine (commandLine, baseFolder))
        openFile (file);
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
