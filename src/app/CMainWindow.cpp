#include "CMainWindow.h"

#include "Alerts.h"

CMainWindow::CMainWindow() : juce::DialogWindow ("Tev Varnok", juce::Colour (176, 196, 222), false, true)
{
    setResizable (false, false);
    setBounds (100, 20, initialWidth, initialHeight);
    setVisible (true);
    setWantsKeyboardFocus (true);
}

CMainWindow::~CMainWindow()
{
    CService<CApplicationQuitter>::get().quit (false);
}

bool CMainWindow::openLayoutFile (const juce::File&)
{
    return false;
}

void CMainWindow::closeButtonPressed()
{
    delete this;
}
