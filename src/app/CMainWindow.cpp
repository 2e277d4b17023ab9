#include "CMainWindow.h"

#include "Alerts.h"
#include "TevVarnok.h"
#include "console/CConsole.h"

CMainWindow::CMainWindow() : juce::DialogWindow ("Tev Varnok", juce::Colour (176, 196, 222), false, true)
{
    setResizable (false, false);

    console = createChecked<CConsole> (true);
    if (console != nullptr)
    {
        console->loadConsole (getConsoleFile());
        if (console->upperLayoutIndex == -1 && console->getNumLayouts() > 0)
            console->showLayout (0, 0, false, false, false);
        console->setWantsKeyboardFocus (true);
        setContentOwned (console, true);
    }
    else
    {
        setSize (CConsole::panelWidth, CConsole::panelHeight);
    }

    setTopLeftPosition (100, 20);
    setVisible (true);
    setWantsKeyboardFocus (true);
}

CMainWindow::~CMainWindow()
{
    if (console != nullptr)
        console->saveConsole (juce::File (console->consoleFile));
    clearContentComponent(); // the console closes its surface before the program goes on
    CService<CApplicationQuitter>::get().quit (false);
}

juce::File CMainWindow::getConsoleFile()
{
    return theApplication != nullptr ? theApplication->getDataFolder().getChildFile ("main_console.tevc")
                                     : juce::File();
}

bool CMainWindow::openLayoutFile (const juce::File&)
{
    return false;
}

void CMainWindow::closeButtonPressed()
{
    delete this;
}
