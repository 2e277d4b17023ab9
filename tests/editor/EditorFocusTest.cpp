// Where the keys go: clicks on the panel leave them with the panel, whatever the editor's tabs
// show in answer; a click on the layout list or the layout box hands them back to the panel, and
// so they are there again when a box has closed.
#include "editor/CMainComponent.h"
#include "support/ComponentSearch.h"
#include "support/DesktopMouse.h"
#include "support/LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

TEST (EditorFocus, SelectingKivosKeepsTheKeysOnThePanel)
{
    if (! CDesktopMouse::hasDisplay())
        GTEST_SKIP() << "needs a display (the suite runs under Xvfb)";
    CLayoutHarness h;
    juce::String inner;
    for (int n = 1; n <= 4; ++n)
        inner << controlXml (n, "synth", n % 2 == 0 ? "vol" : "pan");
    const auto file = h.write ("a.tevl", layoutXml (inner, "id-a"));

    CMainComponent main;
    CDesktopMouse mouse (main);
    ASSERT_TRUE (main.openLayoutFile (file));
    main.setEditMode (true);
    auto* console = main.getConsole();
    auto kivo = [console] (int n)
    { return console->getKivoForControl (n)->getBounds().getCentre() + console->getPosition(); };

    // The tree shows each control's parameter as it is selected; once its rows exist, selecting
    // one of them would take the keys for the tree.
    for (const int n : { 1, 2, 3, 4 })
    {
        mouse.click (kivo (n));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        EXPECT_TRUE (focused == console || console->isParentOf (focused))
            << "control " << n << ": the keys went to "
            << (focused != nullptr ? focused->getName() : "nothing");
    }
    EXPECT_EQ (main.getSelection().control, console->editCopy->findControl (4));

    // So the arrows move over the Kivos.
    main.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::leftKey));
    EXPECT_EQ (console->editCopy->selectedControl, 3);
}

namespace
{
juce::String nameOf (juce::Component* component)
{
    return component != nullptr ? component->getName() : juce::String ("nothing");
}

// Two layouts of 40 controls (two pages) in a main component in a window of its own, edited.
struct CFocusHarness : public CLayoutHarness
{
    CFocusHarness()
    {
        juce::String inner;
        for (int n = 1; n <= 40; ++n)
            inner << controlXml (n, "synth", "vol");
        EXPECT_TRUE (main.openLayoutFile (write ("a.tevl", layoutXml (inner, "id-a"))));
        EXPECT_TRUE (main.openLayoutFile (write ("b.tevl", layoutXml (inner, "id-b"))));
        list = findNamed<juce::ListBox> (main, "Layout List");
        combo = findNamed<juce::ComboBox> (main, "Layout Combo");
        settle(); // the layout box's notification, as at the start of the program
    }

    juce::Point<int> rowCentre (int row) const
    {
        return main.getLocalPoint (list, list->getRowPosition (row, true).getCentre());
    }
    void key (int code) { main.getPeer()->handleKeyPress (juce::KeyPress (code)); }
    bool panelHasTheKeys() const { return console->hasKeyboardFocus (true); }
    void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

    CMainComponent main;
    CDesktopMouse mouse { main };
    CConsole* console = main.getConsole();
    juce::ListBox* list = nullptr;
    juce::ComboBox* combo = nullptr;
};
} // namespace

TEST (EditorFocus, AClickOnTheLayoutListGivesTheKeysBackToThePanel)
{
    if (! CDesktopMouse::hasDisplay())
        GTEST_SKIP() << "needs a display (the suite runs under Xvfb)";
    CFocusHarness h;
    h.main.setEditMode (true);
    ASSERT_NE (h.list, nullptr);
    ASSERT_EQ (h.console->editedLayoutIndex, 1); // the last opened
    h.mouse.click (h.rowCentre (0));
    h.settle();
    ASSERT_EQ (h.console->editedLayoutIndex, 0) << "the click chose the layout";
    EXPECT_TRUE (h.panelHasTheKeys())
        << "the keys went to " << nameOf (juce::Component::getCurrentlyFocusedComponent());

    // Every key that the list would take moves over the panel instead.
    const struct
    {
        int key;
        int selected, page;
    } steps[] = { { juce::KeyPress::rightKey, 1, 1 },    { juce::KeyPress::downKey, 9, 1 },
                  { juce::KeyPress::leftKey, 8, 1 },     { juce::KeyPress::upKey, 1, 1 },
                  { juce::KeyPress::pageDownKey, 1, 2 }, { juce::KeyPress::pageUpKey, 1, 1 },
                  { juce::KeyPress::endKey, 1, 2 },      { juce::KeyPress::homeKey, 1, 1 } };
    for (const auto& step : steps)
    {
        h.key (step.key);
        EXPECT_EQ (h.console->editCopy->selectedControl, step.selected) << step.key;
        EXPECT_EQ (h.console->getEditPage(), step.page) << step.key;
        EXPECT_EQ (h.list->getSelectedRow(), 0) << step.key;
        EXPECT_EQ (h.console->editedLayoutIndex, 0) << step.key;
    }
}

TEST (EditorFocus, TheListKeepsItsKeysWhileWorkedByKeyboardUntilThePanelIsClicked)
{
    if (! CDesktopMouse::hasDisplay())
        GTEST_SKIP() << "needs a display (the suite runs under Xvfb)";
    CFocusHarness h;
    h.main.setEditMode (true);
    h.mouse.click (h.rowCentre (0));
    ASSERT_TRUE (h.panelHasTheKeys());

    // Tab by Tab from the panel, past its widgets, to the list.
    for (int i = 0; i < 200 && ! h.list->hasKeyboardFocus (true); ++i)
        h.key (juce::KeyPress::tabKey);
    ASSERT_TRUE (h.list->hasKeyboardFocus (true)) << "Tab never reached the list";
    h.key (juce::KeyPress::downKey);
    EXPECT_EQ (h.list->getSelectedRow(), 1);
    EXPECT_EQ (h.console->editedLayoutIndex, 1);

    // A click on the panel, off every Kivo, takes the keys back for it.
    h.mouse.click (h.console->getBounds().getTopLeft() + juce::Point<int> (10, 140));
    EXPECT_TRUE (h.panelHasTheKeys())
        << "the keys went to " << nameOf (juce::Component::getCurrentlyFocusedComponent());
    h.key (juce::KeyPress::downKey);
    EXPECT_EQ (h.list->getSelectedRow(), 1);
    EXPECT_EQ (h.console->editCopy->selectedControl, 8);
}

TEST (EditorFocus, KeysTheWindowGetsBackDuringAClickOnTheListGoToThePanel)
{
    if (! CDesktopMouse::hasDisplay())
        GTEST_SKIP() << "needs a display (the suite runs under Xvfb)";
    CFocusHarness h;
    h.main.setEditMode (true);
    h.mouse.click (h.rowCentre (0));
    for (int i = 0; i < 200 && ! h.list->hasKeyboardFocus (true); ++i)
        h.key (juce::KeyPress::tabKey);
    ASSERT_TRUE (h.list->hasKeyboardFocus (true)) << "Tab never reached the list";

    // The window loses its keys to another while the list has them, and a click on the list
    // brings them back: the window's focus message comes while the press is held (the
    // framework's Windows peer sends it from inside the click's own grab), and gives the
    // keys to the list directly, as the last to have had them.
    h.main.getPeer()->handleFocusLoss();
    h.mouse.press (h.rowCentre (1));
    h.main.getPeer()->handleFocusGain();
    h.mouse.release();
    ASSERT_EQ (h.console->editedLayoutIndex, 1) << "the click chose the layout";
    EXPECT_TRUE (h.panelHasTheKeys())
        << "the keys went to " << nameOf (juce::Component::getCurrentlyFocusedComponent());
    h.key (juce::KeyPress::rightKey);
    h.key (juce::KeyPress::downKey);
    EXPECT_EQ (h.console->editCopy->selectedControl, 9);
    EXPECT_EQ (h.list->getSelectedRow(), 1);
}

TEST (EditorFocus, AfterABoxTheKeysDriveThePanel)
{
    if (! CDesktopMouse::hasDisplay())
        GTEST_SKIP() << "needs a display (the suite runs under Xvfb)";
    const juce::String ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);
    auto button = [ellipsis] (CFocusHarness& h, const juce::String& text)
    {
        return h.main.getLocalPoint (findNamed<juce::Button> (h.main, text + ellipsis),
                                     juce::Point<int> (10, 10));
    };
    // What is clicked, and the box it opens: the save question for the layout left, the file
    // chooser (cancelled) and the settings window.
    const struct
    {
        const char* name;
        std::function<juce::Point<int> (CFocusHarness&)> where;
        CScriptedPresenter::Call::Type box;
    } cases[] = { { "a row of the list", [] (CFocusHarness& h) { return h.rowCentre (0); },
                    CScriptedPresenter::Call::Type::alert },
                  { "Open", [&] (CFocusHarness& h) { return button (h, "Open"); },
                    CScriptedPresenter::Call::Type::file },
                  { "Settings", [&] (CFocusHarness& h) { return button (h, "Settings"); },
                    CScriptedPresenter::Call::Type::modalLoop } };

    for (const auto& c : cases)
    {
        CFocusHarness h;
        h.main.setEditMode (true);
        h.mouse.click (h.console->getBounds().getTopLeft() + juce::Point<int> (10, 140));
        h.key (juce::KeyPress::rightKey);
        h.key (juce::KeyPress::deleteKey); // a change, so that leaving the layout asks first
        ASSERT_TRUE (h.console->editCopyModified);

        // A real box takes the window's focus while it is up, and gives it back when it goes.
        h.services.presenter.answerAlert (2); // no, do not save
        h.services.presenter.onCall = [&] (const CScriptedPresenter::Call&)
        { h.main.getPeer()->handleFocusLoss(); };
        h.mouse.click (c.where (h));
        h.services.presenter.onCall = nullptr;
        ASSERT_FALSE (h.services.presenter.getCalls().empty()) << c.name;
        EXPECT_EQ (h.services.presenter.getCalls().back().type, c.box) << c.name;
        h.main.getPeer()->handleFocusGain();

        const int before = h.console->editCopy->selectedControl;
        const int row = h.list->getSelectedRow();
        h.key (juce::KeyPress::downKey);
        EXPECT_EQ (h.console->editCopy->selectedControl, before + 8)
            << c.name << ": the keys went to " << nameOf (juce::Component::getCurrentlyFocusedComponent());
        EXPECT_EQ (h.list->getSelectedRow(), row) << c.name;
    }
}

TEST (EditorFocus, ChoosingALayoutInTheBoxLeavesTheKeysWithThePanel)
{
    if (! CDesktopMouse::hasDisplay())
        GTEST_SKIP() << "needs a display (the suite runs under Xvfb)";
    CFocusHarness h;
    ASSERT_NE (h.combo, nullptr);
    h.mouse.click (h.main.getLocalPoint (h.combo, h.combo->getLocalBounds().getCentre()));
    h.settle();
    // The menu's window had the keys meanwhile; the main window gets them back as it goes.
    juce::PopupMenu::dismissAllActiveMenus();
    h.settle();
    h.main.getPeer()->handleFocusGain();
    EXPECT_TRUE (h.panelHasTheKeys())
        << "the keys went to " << nameOf (juce::Component::getCurrentlyFocusedComponent());
    // Down steps a bank in run mode; in the box it would choose the next layout.
    h.key (juce::KeyPress::downKey);
    EXPECT_EQ (h.console->upperLayoutIndex, 1);
    EXPECT_EQ (h.console->getLayout (1)->startControl, 9);
}
