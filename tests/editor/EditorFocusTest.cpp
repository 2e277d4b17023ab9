// Where the keys go while editing: clicks on the panel leave them with the panel, whatever the
// editor's tabs show in answer.
#include "editor/CMainComponent.h"
#include "support/DesktopMouse.h"
#include "support/LayoutTestSupport.h"

#include <gtest/gtest.h>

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
