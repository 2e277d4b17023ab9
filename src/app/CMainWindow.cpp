#include "CMainWindow.h"

#include "CLookAndFeel.h"
#include "ZoomControl.h"
#include "editor/CMainComponent.h"
#include "platform/WindowIcons.h"
#include "report/Alerts.h"

namespace
{
bool isModalActive()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0;
}
} // namespace

CMainWindow::CMainWindow (const juce::File& consoleFile)
    : juce::DialogWindow ("Tev Varnok", juce::Colour (176, 196, 222), false, true)
{
    // Drawn as the close button beside it is, where no window manager draws the title bar.
    minimiseButton.reset (
        checkAllocation (CLookAndFeel::createTitleBarButton (juce::DocumentWindow::minimiseButton), false));
    if (minimiseButton != nullptr)
    {
        minimiseButton->setName ("Minimize");
        Component::addAndMakeVisible (*minimiseButton);
        minimiseButton->addListener (this);
    }

    setResizable (false, false);

    // Shown once it has its content: a box the loading raises (a port missing at start) stands
    // alone in the middle of the screen, not beside an empty frame in a corner.
    content = createChecked<CMainComponent> (true, consoleFile, &host);
    if (content != nullptr)
    {
        setContentOwned (content, true);
        setTopLeftPosition (100, 20);
        // The console file has been read: the windows take its zoom before their first paint.
        applyZoom (*content);
    }
    // Before the window is first shown, so that the window manager takes them as it maps it.
    setWindowIcons (*this, getProgramIcons());
    setVisible (true);

    setWantsKeyboardFocus (true);
}

CMainWindow::~CMainWindow()
{
    if (minimiseButton != nullptr)
        minimiseButton->removeListener (this);
    // The content first: once the quit is asked for, any box its teardown raises would close
    // at once, unseen.
    clearContentComponent();
    CService<CApplicationQuitter>::get().quit (false);
}

bool CMainWindow::openLayoutFile (const juce::File& file)
{
    return content != nullptr && content->openLayoutFile (file);
}

void CMainWindow::setName (const juce::String& name)
{
    juce::DialogWindow::setName ("Tev Varnok - " + name);
}

bool CMainWindow::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress ('q', juce::ModifierKeys::commandModifier, 0))
    {
        // After the key has been handled: closing deletes the window, and the window's peer is
        // still delivering the key.
        juce::MessageManager::callAsync (
            [window = SafePointer<CMainWindow> (this)]
            {
                if (window != nullptr)
                    window->closeButtonPressed();
            });
        return true;
    }
    if (content != nullptr && content->keyPressed (key, this))
        return true;
    return juce::DialogWindow::keyPressed (key);
}

bool CMainWindow::canMinimise() const
{
    // The settings window counts even when whoever runs it keeps the framework's modal state out.
    return content != nullptr && ! isModalActive() && ! content->isSettingsWindowShowing();
}

void CMainWindow::minimisationStateChanged (bool isNowMinimised)
{
    // While a dialog is open the window stays where the dialog's owner can see it.
    if (isNowMinimised && content != nullptr && ! canMinimise())
        setMinimised (false);
}

void CMainWindow::resized()
{
    juce::DialogWindow::resized();
    auto* close = getCloseButton();
    if (minimiseButton == nullptr || close == nullptr)
        return;
    minimiseButton->setBounds (close->getX() - close->getWidth() - 4, close->getY(), close->getWidth(),
                               close->getHeight());
}

void CMainWindow::buttonClicked (juce::Button* button)
{
    if (button == minimiseButton.get() && canMinimise())
        setMinimised (true);
}

void CMainWindow::closeButtonPressed()
{
    if (content != nullptr && content->canClose())
        delete this;
}
