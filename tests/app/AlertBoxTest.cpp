/*
 * Checks where alert boxes land and what they show. Some tests call the placement and text
 * functions directly with tables of cases; another puts a real modal box on screen, where a timer
 * set beforehand reads it and closes it. The expected positions come from the primary display's
 * user area, so the tests need a desktop with a display.
 */
#include "platform/JucePresenter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace
{
// The user area leaves out what the desktop keeps for itself, such as a taskbar, so its centre can
// differ from that of the whole display.
juce::Rectangle<int> mainUserArea()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
}

// A window of the framework's own frame at those bounds; with content unless told otherwise.
struct CTestWindow : public juce::DocumentWindow
{
    CTestWindow (juce::Rectangle<int> bounds, bool withContent, bool visible)
        : juce::DocumentWindow ("Alert placement", juce::Colours::grey, juce::DocumentWindow::closeButton)
    {
        // With the framework's own title bar the frame is part of the component, so the bounds set
        // below cover the whole window.
        setUsingNativeTitleBar (false);
        if (withContent)
        {
            auto* content = new juce::Component();
            content->setSize (bounds.getWidth(), bounds.getHeight());
            // The window takes ownership of the content, and false keeps it from resizing itself
            // to fit that content.
            setContentOwned (content, false);
        }
        setBounds (bounds);
        setVisible (visible);
    }
    // The framework's default handler asserts in debug builds. Here the window's lifetime belongs
    // to the test that made it.
    void closeButtonPressed() override {}
};

// What the box on screen showed when the presenter put it up: read, then closed with its first
// button.
struct CShownBox
{
    juce::Rectangle<int> bounds;
    juce::StringArray fields;
    // Starts true and turns false at the first editable field. It is also true for a box with no
    // fields, so a test has to check the fields as well.
    bool fieldsReadOnly = true;
    int buttons = 0;
};

// The timer is set first because showAlert holds this function until the box is closed; the
// callback runs from the message loop of that modal box. It writes to a local by reference, which
// is valid as long as showAlert has not returned.
std::optional<CShownBox> showAndRead (const CAlertRequest& request)
{
    std::optional<CShownBox> shown;
    juce::Timer::callAfterDelay (200,
                                 [&shown]
                                 {
                                     auto* box = dynamic_cast<juce::AlertWindow*> (
                                         juce::ModalComponentManager::getInstance()->getModalComponent (0));
                                     // With no alert box in front the result stays empty, which
                                     // the callers' has_value checks turn into a test failure.
                                     if (box == nullptr)
                                         return;
                                     CShownBox read;
                                     read.bounds = box->getScreenBounds();
                                     read.buttons = box->getNumButtons();
                                     // The box's text fields are direct children of it, found
                                     // among its buttons and other parts by their type.
                                     for (int i = 0; i < box->getNumChildComponents(); ++i)
                                         if (auto* field =
                                                 dynamic_cast<juce::TextEditor*> (box->getChildComponent (i)))
                                         {
                                             read.fields.add (field->getText());
                                             read.fieldsReadOnly = read.fieldsReadOnly && field->isReadOnly();
                                         }
                                     shown = read;
                                     // Ends the modal state, which lets showAlert return.
                                     // Everything has been copied out by now, so nothing refers to
                                     // the box afterwards.
                                     box->exitModalState (0);
                                 });
    CJucePresenter().showAlert (request);
    return shown;
}
} // namespace

TEST (AlertPlacement, CentredOverAWindowOnScreenElseOnTheMainDisplay)
{
    const auto area = mainUserArea();
    const auto screenCentre = area.getCentre();
    struct Case
    {
        const char* what;
        std::optional<juce::Rectangle<int>> window;
        bool withContent, visible;
        juce::Point<int> centre;
    };
    // The window's own centre is expected in the last case alone, where it is both visible and has
    // content: 100 + 600 / 2 = 400 and 100 + 400 / 2 = 300. The other windows differ from it in
    // one of those two conditions.
    const Case cases[] = {
        { "no window", std::nullopt, false, false, screenCentre },
        { "a hidden window", juce::Rectangle<int> (100, 100, 400, 300), true, false, screenCentre },
        // The main window as it is at start-up: on screen, its content not yet made.
        { "a window being built", juce::Rectangle<int> (0, 0, 128, 128), false, true, screenCentre },
        { "a window on screen", juce::Rectangle<int> (100, 100, 600, 400), true, true, { 400, 300 } },
    };

    for (const auto& c : cases)
    {
        std::unique_ptr<CTestWindow> window;
        if (c.window)
            window = std::make_unique<CTestWindow> (*c.window, c.withContent, c.visible);
        // An unset window arrives here as a null pointer. Both box sizes are even, so halving them
        // loses nothing and the centres can be compared exactly.
        const auto placed = placeAlertBox (300, 120, window.get(), area);
        EXPECT_EQ (placed.getWidth(), 300) << c.what;
        EXPECT_EQ (placed.getHeight(), 120) << c.what;
        EXPECT_EQ (placed.getCentre(), c.centre) << c.what;
    }

    // A window in a corner: the box stays on its display, off the very edge.
    CTestWindow corner ({ 0, 0, 200, 150 }, true, true);
    // Centred over this window's middle at (100, 75), the box would start at x = 100 - 150 = -50,
    // so it has to be moved. The check asks for 12 units between the box and the edges of the user
    // area.
    const auto placed = placeAlertBox (300, 120, &corner, area);
    EXPECT_TRUE (area.reduced (12).contains (placed)) << placed.toString();
}

TEST (AlertPlacement, TheBoxShownAtStartIsCentredAndOffersAddressesToCopy)
{
    CAlertRequest request;
    request.title = "The Link Could Not Be Opened";
    request.text = "Copy it:\nhttps://tev.example.org/defs?set=all";
    const auto shown = showAndRead (request);
    // Stops the test here if no box was read, as the lines below dereference the result.
    ASSERT_TRUE (shown.has_value());
    EXPECT_EQ (shown->bounds.getCentre(), mainUserArea().getCentre());
    EXPECT_EQ (shown->fields, juce::StringArray ("https://tev.example.org/defs?set=all"));
    EXPECT_TRUE (shown->fieldsReadOnly);
    // The request's kind was left at its default, which gives a single button.
    EXPECT_EQ (shown->buttons, 1);

    // A question: the buttons its kind asks for, and no field where the text has no address.
    request.kind = CAlertKind::yesNoCancel;
    // The title carries over from the first request; the kind and the text are what change.
    request.text = "Save the layout before leaving it?";
    const auto question = showAndRead (request);
    ASSERT_TRUE (question.has_value());
    EXPECT_EQ (question->bounds.getCentre(), mainUserArea().getCentre());
    EXPECT_TRUE (question->fields.isEmpty());
    EXPECT_EQ (question->buttons, 3);
}

TEST (AlertPlacement, LinesThatAreOneWebAddressAreTakenForCopying)
{
    struct Case
    {
        const char* text;
        const char* kept;
        juce::StringArray addresses;
    };
    // A line that is an address leaves the text together with one line break, so no blank line
    // stays behind. Spaces around it are trimmed, and the scheme matches in either case but is
    // kept as written. A bare scheme with nothing after it does not count.
    const Case cases[] = {
        { "Copy it into a web browser:\nhttps://tev.example.org/defs",
          "Copy it into a web browser:", juce::StringArray ("https://tev.example.org/defs") },
        { "First\n  HTTP://tev.example.org  \nlast", "First\nlast",
          juce::StringArray ("HTTP://tev.example.org") },
        // Within a sentence, or not a web address: the text stays as it is.
        { "See https://tev.example.org for more", "See https://tev.example.org for more", {} },
        { "The file\n/home/u/https://x\nis gone", "The file\n/home/u/https://x\nis gone", {} },
        { "ftp://tev.example.org", "ftp://tev.example.org", {} },
        { "https://", "https://", {} },
    };
    for (const auto& c : cases)
    {
        const auto taken = takeWebAddressLines (c.text);
        EXPECT_EQ (taken.text, c.kept) << c.text;
        EXPECT_EQ (taken.addresses, c.addresses) << c.text;
    }
}
