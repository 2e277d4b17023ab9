/*
 * Turns each modal request into a blocking JUCE dialog on the calling thread and hands back its
 * outcome. Alerts, file choosers and folder choosers first ask hasDisplay() and return 0 or an
 * empty file without one, so callers see the same result as a cancel. The beep and runModalLoop()
 * go straight to JUCE without that test.
 */
#include "JucePresenter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
juce::MessageBoxIconType toJuceIcon (CAlertIcon icon)
{
    switch (icon)
    {
        case CAlertIcon::info:
            return juce::MessageBoxIconType::InfoIcon;
        case CAlertIcon::warning:
            return juce::MessageBoxIconType::WarningIcon;
        case CAlertIcon::question:
            return juce::MessageBoxIconType::QuestionIcon;
        case CAlertIcon::none:
            break;
    }
    return juce::MessageBoxIconType::NoIcon;
}

bool hasDisplay()
{
    // JUCE returns null here when its display list is empty.
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

juce::String buttonAt (const juce::StringArray& buttons, int index)
{
    // With two texts, index 2 yields an empty string rather than an access past the end.
    return juce::isPositiveAndBelow (index, buttons.size()) ? buttons[index] : juce::String();
}
} // namespace

CModalPresenter& CModalPresenter::getDefault()
{
    static CJucePresenter presenter;
    return presenter;
}

void CJucePresenter::beep()
{
    juce::LookAndFeel::getDefaultLookAndFeel().playAlertSound();
}

int CJucePresenter::showAlert (const CAlertRequest& request)
{
    if (! hasDisplay())
    {
        // Each line-break character becomes one blank, so "a\r\nb" prints as "a  b" and the alert
        // stays on one line.
        std::cerr << request.title << ": " << request.text.replaceCharacters ("\r\n", "  ") << std::endl;
        return 0;
    }

    const auto icon = toJuceIcon (request.icon);

    switch (request.kind)
    {
        case CAlertKind::message:
            juce::AlertWindow::showMessageBox (icon, request.title, request.text,
                                               buttonAt (request.buttons, 0));
            return 0;

        // The null callback makes JUCE block and return the choice; with a callback it would
        // return before the user answered.
        case CAlertKind::okCancel:
            return juce::AlertWindow::showOkCancelBox (icon, request.title, request.text,
                                                       buttonAt (request.buttons, 0),
                                                       buttonAt (request.buttons, 1), nullptr, nullptr)
                       ? 1
                       : 0;

        // JUCE's own results, 1, 2 and 0, already match the numbering of CAlertKind, so they pass
        // through unchanged.
        case CAlertKind::yesNoCancel:
            return juce::AlertWindow::showYesNoCancelBox (
                icon, request.title, request.text, buttonAt (request.buttons, 0),
                buttonAt (request.buttons, 1), buttonAt (request.buttons, 2), nullptr, nullptr);
    }
    return 0;
}

juce::File CJucePresenter::chooseFile (const CFileRequest& request)
{
    if (! hasDisplay())
        return {};

    juce::FileChooser chooser (request.title, request.initialFile, request.patterns);

    // The result is read only after the chooser reports success; a cancelled one gives an empty
    // file.
    if (request.save)
        return chooser.browseForFileToSave (request.warnAboutOverwriting) ? chooser.getResult()
                                                                          : juce::File();

    return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
}

juce::File CJucePresenter::chooseFolder (const CFolderRequest& request)
{
    if (! hasDisplay())
        return {};

    juce::FileChooser chooser (request.title, request.initialFolder);
    return chooser.browseForDirectory() ? chooser.getResult() : juce::File();
}

int CJucePresenter::runModalLoop (juce::Component& component)
{
    return component.runModalLoop();
}
