/*
 * Shows alerts, choosers and modal components through JUCE, each call blocking until the user is
 * done. Without a display, an alert goes to the error stream and the choosers return an empty
 * file. An alert takes the longest path: button labels are completed, web addresses are split off
 * the text into fields of their own, and the finished box is placed over the active window or,
 * failing that, in the main display's user area.
 */
#include "JucePresenter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <vector>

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

juce::String orDefault (const juce::String& text, const juce::String& fallback)
{
    return text.isNotEmpty() ? text : fallback;
}

bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

// Gives an empty string for a missing label, which orDefault() then replaces: an okCancel request
// with only "Save" shows "Save" and "Cancel".
juce::String buttonAt (const juce::StringArray& buttons, int index)
{
    return juce::isPositiveAndBelow (index, buttons.size()) ? buttons[index] : juce::String();
}
} // namespace

juce::Rectangle<int> placeAlertBox (int width, int height, const juce::Component* window,
                                    juce::Rectangle<int> mainUserArea)
{
    // A window still being built (the main window shows before its content is read, and the
    // reading may raise a box) is a small empty frame in a corner: no place to look for a box.
    const auto* frame = dynamic_cast<const juce::ResizableWindow*> (window);
    // For a component that is no ResizableWindow the cast gives null, and only its being on screen
    // counts.
    const bool onScreen = window != nullptr && window->isShowing() &&
                          (frame == nullptr || frame->getContentComponent() != nullptr);
    const auto over = onScreen ? window->getScreenBounds() : juce::Rectangle<int>();
    // Covers both no usable window and a window without area.
    if (over.isEmpty())
        return mainUserArea.withSizeKeepingCentre (width, height).constrainedWithin (mainUserArea);

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (over);
    const auto area = display != nullptr ? display->userArea.reduced (12) : mainUserArea;
    // Centred first, then pushed inside: a 400 by 200 box over a 300 by 300 window at 0, 0 starts
    // at -50, 50, and the margin of 12 moves it to 12, 50.
    return over.withSizeKeepingCentre (width, height).constrainedWithin (area);
}

CAlertAddresses takeWebAddressLines (const juce::String& text)
{
    CAlertAddresses result;
    juce::StringArray kept;
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        const auto address = line.trim();
        const auto scheme = address.upToFirstOccurrenceOf ("://", false, false).toLowerCase();
        // The 3 is the length of "://", so something must follow it: "https" with "://" alone is 8
        // long, not more than 8, and stays text. So does a line with a blank inside, such as a
        // sentence that mentions an address.
        if ((scheme == "http" || scheme == "https") && address.length() > scheme.length() + 3 &&
            ! address.containsAnyOf (" \t"))
            result.addresses.add (address);
        else
            kept.add (line);
    }
    // Text without addresses is returned untouched, line ends included. Otherwise the blank lines
    // left at the end by removed addresses are trimmed.
    result.text = result.addresses.isEmpty() ? text : kept.joinIntoString ("\n").trimEnd();
    return result;
}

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
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr)
    {
        // Each line-end character becomes a blank, keeping the alert on one line.
        std::cerr << request.title << ": " << request.text.replaceCharacters ("\r\n", "  ") << std::endl;
        return 0;
    }

    // The framework's own boxes, built here so that they open where the user looks for them: with
    // no window on screen the framework centres them over a window not yet shown.
    juce::StringArray buttons;
    switch (request.kind)
    {
        case CAlertKind::message:
            buttons.add (orDefault (buttonAt (request.buttons, 0), TRANS ("OK")));
            break;
        case CAlertKind::okCancel:
            buttons.add (orDefault (buttonAt (request.buttons, 0), TRANS ("OK")));
            buttons.add (orDefault (buttonAt (request.buttons, 1), TRANS ("Cancel")));
            break;
        case CAlertKind::yesNoCancel:
            buttons.add (orDefault (buttonAt (request.buttons, 0), TRANS ("Yes")));
            buttons.add (orDefault (buttonAt (request.buttons, 1), TRANS ("No")));
            buttons.add (orDefault (buttonAt (request.buttons, 2), TRANS ("Cancel")));
            break;
    }

    // An address the text asks the user to copy is shown in a field it can be selected in.
    const auto [message, addresses] = takeWebAddressLines (request.text);

    // The fields outlive the box, which shows them without owning them; each is as wide as its
    // address, and the box grows to hold it.
    std::vector<std::unique_ptr<juce::TextEditor>> fields;
    auto& lookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();
    // The caller owns the box. Labels past the end of the array read as empty strings, and
    // buttons.size() says how many are shown. Declared after the fields, the box is destroyed
    // before them.
    std::unique_ptr<juce::AlertWindow> box (
        lookAndFeel.createAlertWindow (request.title, message, buttons[0], buttons[1], buttons[2],
                                       toJuceIcon (request.icon), buttons.size(), nullptr));
    if (box == nullptr)
        return 0;

    const auto font = lookAndFeel.getAlertWindowMessageFont();
    for (const auto& address : addresses)
    {
        auto field = std::make_unique<juce::TextEditor>();
        field->setFont (font);
        field->setText (address, false);
        field->setReadOnly (true);
        field->setCaretVisible (true);
        field->setSelectAllWhenFocused (true);
        // Lets Return and Escape through to the box, so they still work its buttons while a field
        // has the focus.
        field->setEscapeAndReturnKeysConsumed (false);
        field->setColour (juce::TextEditor::outlineColourId,
                          box->findColour (juce::ComboBox::outlineColourId));
        // A font height of 14.4 is rounded up to 15 and gives a field 25 high.
        field->setSize (font.getStringWidth (address) + 16, (int) std::ceil (font.getHeight()) + 10);
        box->addCustomComponent (field.get());
        fields.push_back (std::move (field));
    }

    // Placed only now, as each added field may have changed the box's size.
    box->setBounds (placeAlertBox (box->getWidth(), box->getHeight(),
                                   juce::TopLevelWindow::getActiveTopLevelWindow(), display->userArea));
    // JUCE's stock boxes return 1, 2, 0 for three buttons, 1, 0 for two and 0 for one, so the
    // early returns of 0 above read like the last button.
    return box->runModalLoop();
}

juce::File CJucePresenter::chooseFile (const CFileRequest& request)
{
    // The caller sees the same empty file as after a cancelled dialog.
    if (! hasDisplay())
        return {};

    juce::FileChooser chooser (request.title, request.initialFile, request.patterns);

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
    // Events go on being handled while this waits, so other code on the message thread may run
    // before it returns.
    return component.runModalLoop();
}
