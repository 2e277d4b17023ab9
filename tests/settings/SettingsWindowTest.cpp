/*
 * Drives the settings window through its modal loop and checks what OK, Cancel and the close
 * button leave behind in the console, the virtual MIDI devices and the main component. Most tests
 * build a CSettingsHarness, hand runSettings a callback that works on the open window, and compare
 * the harness's state once runSettings has returned. The callback ends by pressing OK, Cancel or
 * the close button; runSettings gives 1 for OK and 0 for the other two. Two tests do without the
 * harness: one calls resolveDevice on a bare combo, the other opens the settings from a real
 * CMainWindow.
 */
#include "app/CMainWindow.h"
#include "support/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Joins text and ID as in "Tev A#1", so that one comparison covers the order, the names and the
// IDs of the items.
juce::StringArray itemsOf (const juce::ComboBox& combo)
{
    juce::StringArray items;
    for (int i = 0; i < combo.getNumItems(); ++i)
        items.add (combo.getItemText (i) + "#" + juce::String (combo.getItemId (i)));
    return items;
}

// Types as a user would: one key press per character.
void type (juce::TextEditor& editor, const juce::String& text)
{
    // Keys go through the editor's input filter one character at a time, which setText would
    // bypass.
    for (auto c : text)
        editor.keyPressed (juce::KeyPress (0, 0, c));
}

// Encodes the surface query with the translator itself and counts the messages to this output that
// have exactly those bytes. The time stamp of 0.0 plays no part, as only raw data is compared.
int queriesSentTo (CVirtualMidiBackend& devices, const juce::String& output)
{
    uint8_t query[TevTranslator::maxMessageLength];
    int length = 0;
    TevTranslator::encodeSurfaceQuery (query, length);
    const juce::MidiMessage expected (query, length, 0.0);

    int count = 0;
    // The size is compared before the bytes, so memcmp never reads past the end of a shorter
    // message.
    for (const auto& sent : devices.getSentMessages())
        if (sent.outputName == output && sent.message.getRawDataSize() == expected.getRawDataSize() &&
            std::memcmp (sent.message.getRawData(), expected.getRawData(), (size_t) length) == 0)
            ++count;
    return count;
}
} // namespace

TEST (SettingsWindow, OpensWithTheSurfaceTabShownAndOnlyItsPageBuilt)
{
    CSettingsHarness h;
    const int result = h.runSettings (
        [&] (CSettingsWindow& window)
        {
            EXPECT_EQ (window.getName(), "Tev Varnok - Settings");
            EXPECT_FALSE (window.isResizable());
            EXPECT_EQ (window.getWidth(), CSettingsWindow::windowWidth);
            EXPECT_EQ (window.getHeight(), CSettingsWindow::windowHeight);
            EXPECT_FALSE (h.main->canClose()); // the window is up

            auto& tabs = *CSettingsHarness::settingsOf (window).getTabs();
            EXPECT_EQ (tabs.getTabNames(), textsOf ({ "Control Tev", "Instruments" }));
            EXPECT_EQ (tabs.getCurrentTabIndex(), 0);
            EXPECT_NE (tabs.getTevPage(), nullptr);
            EXPECT_EQ (tabs.getInstrumentsPage(), nullptr);
            EXPECT_EQ (tabs.getPage ("Elsewhere"), nullptr);

            // Shown again later, a tab keeps the page it had.
            auto* tev = tabs.getTevPage();
            tabs.setCurrentTabIndex (1);
            tabs.setCurrentTabIndex (0);
            EXPECT_EQ (tabs.getTevPage(), tev);
            // The short visit to the second tab built its page, and the page lives on although the
            // first tab is in front again.
            EXPECT_NE (tabs.getInstrumentsPage(), nullptr);

            window.closeButtonPressed();
        });
    // Closing by the title bar gives 0, as Cancel does, and the main window may close again once
    // the settings are gone.
    EXPECT_EQ (result, 0);
    EXPECT_TRUE (h.main->canClose());
}

TEST (SettingsWindow, OkWithoutTheInstrumentsTabAppliesTheSurfacePageOnly)
{
    CSettingsHarness h;
    // Plain auto copies both lists, so a change made by OK could not slip into the values it is
    // compared with.
    const auto before = h.programInstruments();
    const auto inUse = h.console().consoleInstruments;

    const int result = h.runSettings (
        [&] (CSettingsWindow& window)
        {
            auto& edit = *CSettingsHarness::tevPage (window).getMegaEdit();
            // The field opens with the console's step of 10; without emptying it first, the typed
            // digits would join that text instead of replacing it.
            edit.setText ({});
            type (edit, "25");
            CSettingsHarness::ok (window);
        });

    EXPECT_EQ (result, 1);
    EXPECT_EQ (h.console().megaIncrement, 25);
    EXPECT_EQ (h.programInstruments(), before);
    EXPECT_EQ (h.console().consoleInstruments, inUse);
    EXPECT_EQ (h.console().instrumentsDirectory, h.folder ("instruments"));
    // The callback never visits the instruments tab, so there is no page whose choice OK could
    // apply, and the tree has no reason to be refreshed.
    EXPECT_EQ (h.main->treeRefreshes, 0);
}

TEST (SettingsWindow, CancelAndTheCloseButtonApplyNothing)
{
    for (bool viaCloseButton : { false, true })
    {
        CSettingsHarness h;
        h.console().openSurfaceInput (0);
        h.console().openSurfaceOutput (0);
        // Opening the two ports sent queries of its own. They are dropped here so that the check
        // for no messages at the end sees only what the settings window sent.
        h.devices.clearSentMessages();

        const int result = h.runSettings (
            [&] (CSettingsWindow& window)
            {
                auto& page = CSettingsHarness::tevPage (window);
                // Four things are changed from what the console has: both ports from index 0 to 1,
                // the step from 10 to 7, and the place of one instrument. Whichever of them leaked
                // through would show below.
                page.getInCombo()->setSelectedItemIndex (1, juce::dontSendNotification);
                page.getOutCombo()->setSelectedItemIndex (1, juce::dontSendNotification);
                page.getMegaEdit()->setText ("7");
                CSettingsHarness::instrumentsPage (window).moveAvailableRow (0);
                if (viaCloseButton)
                    window.closeButtonPressed();
                else
                    CSettingsHarness::cancel (window);
            });

        EXPECT_EQ (result, 0) << viaCloseButton;
        EXPECT_EQ (h.console().getSurfaceInputIndex(), 0);
        EXPECT_EQ (h.console().getSurfaceOutputIndex(), 0);
        EXPECT_EQ (h.console().megaIncrement, 10);
        EXPECT_TRUE (h.devices.getSentMessages().empty());
        // Moving the row changed the page's own lists only; the console still uses the two
        // instruments it had.
        EXPECT_EQ (CSettingsHarness::namesOf (h.list, h.console().consoleInstruments),
                   textsOf ({ "Beta-Pad", "Maker-Synth" }));
    }
}

TEST (SettingsWindow, ShiftFieldTakesAtMostFiveDigits)
{
    // What is typed key by key, what the field then shows, and the step the console has after OK.
    struct Case
    {
        const char* typed;
        const char* shown;
        int applied;
    };
    // Each key is judged alone, so a refused one does not stop those after it: "12a3" takes 1 and
    // 2, drops the a and takes 3. Leading zeros stay in the field, and "007" is applied as 7.
    const Case cases[] = {
        { "12a3", "123", 123 },       // letters refused
        { "123456", "12345", 12345 }, // a sixth digit refused
        { "9-8 7", "987", 987 },      // so are signs and spaces
        { "", "", 0 },                // an empty field gives 0
        { "007", "007", 7 },
    };
    for (const auto& c : cases)
    {
        // A harness of its own gives each case a console that starts at step 10 again.
        CSettingsHarness h;
        h.runSettings (
            [&] (CSettingsWindow& window)
            {
                auto& edit = *CSettingsHarness::tevPage (window).getMegaEdit();
                EXPECT_EQ (edit.getText(), "10"); // the console's step
                // The old text has to go, as it would count towards the limit: with "10" left
                // standing, "123456" would get only three more digits in.
                edit.selectAll();
                edit.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
                type (edit, c.typed);
                EXPECT_EQ (edit.getText(), c.shown) << c.typed;
                CSettingsHarness::ok (window);
            });
        EXPECT_EQ (h.console().megaIncrement, c.applied) << c.typed;
    }
}

TEST (SettingsWindow, PortCombosListTheDevicesAndShowTheConsolePorts)
{
    CSettingsHarness h;
    // Input and output get different indices, so a page that mixed up the two would be noticed.
    h.console().openSurfaceInput (2);
    h.console().openSurfaceOutput (1);
    h.runSettings (
        [&] (CSettingsWindow& window)
        {
            auto& page = CSettingsHarness::tevPage (window);
            // An item's ID is the device's index plus one, since JUCE keeps ID 0 for "nothing
            // selected". The outputs have one device more than the inputs, which shows that each
            // combo has its own list.
            EXPECT_EQ (itemsOf (*page.getInCombo()), textsOf ({ "Tev A#1", "Tev B#2", "Tev C#3" }));
            EXPECT_EQ (itemsOf (*page.getOutCombo()),
                       textsOf ({ "Tev A#1", "Tev B#2", "Tev C#3", "Synth Out#4" }));
            EXPECT_EQ (page.getInCombo()->getSelectedItemIndex(), 2);
            EXPECT_EQ (page.getOutCombo()->getSelectedItemIndex(), 1);
            window.closeButtonPressed();
        });
}

TEST (SettingsWindow, WithoutDevicesOrPortsTheCombosSaySoAndOkKeepsThePorts)
{
    CSettingsHarness h;
    // The table gives both placeholder texts other words, so finding those words proves that the
    // combo's texts are translated.
    CScopedTranslations table ("\"No devices available\" = \"Nothing plugged in\"\n"
                               "\"Please select a device\" = \"Pick one\"\n");
    CVirtualMidiBackend none;
    // Declared after the backend it points to, the override is destroyed first and never outlives
    // it.
    ScopedMidiDevices noDevices (none);
    h.runSettings (
        [&] (CSettingsWindow& window)
        {
            auto& combo = *CSettingsHarness::tevPage (window).getInCombo();
            EXPECT_EQ (combo.getNumItems(), 0);
            EXPECT_EQ (combo.getTextWhenNoChoicesAvailable(), "Nothing plugged in");
            EXPECT_EQ (combo.getTextWhenNothingSelected(), "Pick one");
            CSettingsHarness::ok (window);
        });
    // With nothing selected, OK has no device to open, and both indices read -1.
    EXPECT_EQ (h.console().getSurfaceInputIndex(), -1);
    EXPECT_EQ (h.console().getSurfaceOutputIndex(), -1);
}

TEST (SettingsWindow, OkOpensTheChosenPortsAgainEvenWhenUnchanged)
{
    CSettingsHarness h;
    h.console().openSurfaceInput (0);
    h.console().openSurfaceOutput (0);
    h.devices.clearSentMessages();

    h.runSettings ([] (CSettingsWindow& window) { CSettingsHarness::ok (window); });
    // Each opening sends the identity query: once for the input, once for the output.
    EXPECT_EQ (queriesSentTo (h.devices, "Tev A"), 2);
    EXPECT_EQ (h.console().getSurfaceInputIndex(), 0);
    EXPECT_EQ (h.devices.getOpenInputCount ("Tev A"), 1); // the old port went
    EXPECT_EQ (h.devices.getOpenOutputCount ("Tev A"), 1);

    h.devices.clearSentMessages();
    h.runSettings (
        [] (CSettingsWindow& window)
        {
            auto& page = CSettingsHarness::tevPage (window);
            page.getInCombo()->setSelectedItemIndex (1, juce::dontSendNotification);
            page.getOutCombo()->setSelectedItemIndex (1, juce::dontSendNotification);
            CSettingsHarness::ok (window);
        });
    EXPECT_EQ (h.console().getSurfaceInputIndex(), 1);
    EXPECT_EQ (h.console().getSurfaceOutputIndex(), 1);
    EXPECT_TRUE (h.devices.isInputStarted ("Tev B"));
    EXPECT_FALSE (h.devices.isInputOpen ("Tev A"));
    EXPECT_FALSE (h.devices.isOutputOpen ("Tev A"));
    // Only a lower bound is asked: the exact count can depend on whether the input is opened
    // before or after the output has moved to "Tev B".
    EXPECT_GE (queriesSentTo (h.devices, "Tev B"), 1);
}

TEST (SettingsWindow, PortChoiceFollowsTheDeviceNameWhenTheListChanged)
{
    juce::ComboBox combo;
    for (auto [name, id] : { std::pair { "Tev A", 1 }, std::pair { "Tev B", 2 }, std::pair { "Tev B", 3 } })
        combo.addItem (name, id);

    // The selected item's index in the combo, the device names as they are at the time of OK, and
    // the expected index into those names, or -1 for none.
    struct Case
    {
        int selected;
        juce::StringArray namesNow;
        int device;
    };
    // The item index alone will not do: in the third case item 1 is "Tev B", now at index 0, while
    // index 1 would lie past the end of a list of one name. For equal names the order counts, so
    // item 2, the second "Tev B", gives the second one in the list.
    const Case cases[] = {
        { 1, textsOf ({ "Tev A", "Tev B", "Tev B" }), 1 }, // unchanged
        { 2, textsOf ({ "Tev A", "Tev B", "Tev B" }), 2 }, // the second of two equal names
        { 1, textsOf ({ "Tev B" }), 0 },                   // "Tev A" unplugged meanwhile
        { 0, textsOf ({ "Tev B", "Tev C" }), -1 },         // the chosen device is gone
        { -1, textsOf ({ "Tev A" }), -1 },                 // nothing chosen
    };
    for (const auto& c : cases)
    {
        combo.setSelectedItemIndex (c.selected, juce::dontSendNotification);
        EXPECT_EQ (CTevSettingsComponent::resolveDevice (combo, c.namesNow), c.device)
            << c.selected << " in " << c.namesNow.joinIntoString (",");
    }
}

TEST (SettingsWindow, SecondOkAppliesNothingMore)
{
    CSettingsHarness h;
    h.console().openSurfaceOutput (0);
    h.console().openSurfaceInput (0);
    h.devices.clearSentMessages();
    h.runSettings (
        [&] (CSettingsWindow& window)
        {
            CSettingsHarness::ok (window);
            // Both presses come within one callback, before runSettings returns, so the window is
            // still there to take the second.
            CSettingsHarness::ok (window);
        });
    // One OK sends two queries, for the input and for the output; applying twice would make four.
    EXPECT_EQ (queriesSentTo (h.devices, "Tev A"), 2);
}

TEST (SettingsWindow, MainWindowStaysUpWhileTheSettingsAreOpen)
{
    CVirtualMidiBackend devices;
    ScopedMidiDevices devicesOverride (devices);
    CScriptedServices services;
    CInstrumentList list;
    ScopedInstrumentList listOverride (list);

    // A plain pointer, because closeButtonPressed deletes the window when it is not refused, and
    // an owner here would delete it again. The overrides above are declared first and outlive the
    // window.
    auto* window = new CMainWindow();
    auto* main = window->getMainComponent();
    ASSERT_NE (main, nullptr);
    EXPECT_TRUE (window->canMinimise());

    // A SafePointer turns null when its component is deleted, so the callback can tell whether the
    // window is gone without touching it.
    juce::Component::SafePointer<CMainWindow> alive (window);
    // The starting value of couldMinimise is the wrong answer on purpose: if the callback never
    // ran, the check for false below would fail.
    bool couldMinimise = true, closed = false;
    // The answer must be in place before clickSettings, which runs the modal loop; the callback
    // acts as the user while the settings are up.
    services.presenter.answerModalLoop (
        [&] (juce::Component&)
        {
            couldMinimise = window->canMinimise();
            window->closeButtonPressed(); // refused: the window must still be there
            closed = alive == nullptr;
            return 0;
        });
    main->clickSettings();
    // Stops the test if the window was deleted, since the lines below still use the plain pointer.
    ASSERT_FALSE (closed);
    EXPECT_FALSE (couldMinimise);
    EXPECT_TRUE (window->canMinimise());
    window->closeButtonPressed(); // deletes it
}

TEST (SettingsWindow, OfferingPortsIsChosenOnlyWhereTheSystemCanOfferThem)
{
    for (const bool can : { false, true })
    {
        CSettingsHarness h;
        h.devices.setCanOfferPorts (can);
        const int result = h.runSettings (
            [&] (CSettingsWindow& window)
            {
                auto& toggle = *CSettingsHarness::tevPage (window).getOfferToggle();
                EXPECT_EQ (toggle.getButtonText(), "Offer ports to other programs");
                EXPECT_EQ (toggle.isEnabled(), can);
                EXPECT_EQ (toggle.getTooltip().startsWith ("Not available"), ! can) << toggle.getTooltip();
                // The window shows its own tips (the main window's leave other windows out). What a
                // tip window shows depends on which process has the focus, so only its presence is
                // checked here.
                auto* settings = dynamic_cast<CSettingsComponent*> (window.getContentComponent());
                ASSERT_NE (settings, nullptr);
                EXPECT_NE (settings->getTooltipWindow(), nullptr);
                EXPECT_FALSE (toggle.getToggleState());
                // Code can tick a disabled toggle as well. Where ports cannot be offered, the tick
                // is there all the same, and OK must not carry it over to the console.
                toggle.setToggleState (true, juce::dontSendNotification);
                CSettingsHarness::ok (window);
            });
        EXPECT_EQ (result, 1);
        EXPECT_EQ (h.console().getOfferPorts(), can);
        EXPECT_EQ (h.console().isOfferingPorts(), can);
        EXPECT_EQ (h.devices.getOfferedOutputNames().contains ("Tev Varnok Surface"), can);
        h.console().setOfferPorts (false);
    }
}

// A surface device that is away is shown as the choice it still is, and OK keeps waiting for it.
TEST (SettingsWindow, AnAwaitedSurfaceDeviceStaysChosen)
{
    CSettingsHarness h;
    h.console().chooseSurfaceInput (CDeviceChoice::named ("Gone"));
    const int result = h.runSettings (
        [&] (CSettingsWindow& window)
        {
            auto& combo = *CSettingsHarness::tevPage (window).getInCombo();
            EXPECT_EQ (combo.getText(), "Gone (not connected)");
            // The absent device comes after the connected ones, so their item indices still match
            // the device indices.
            EXPECT_EQ (combo.getItemText (combo.getNumItems() - 1), "Gone (not connected)");
            CSettingsHarness::ok (window);
        });
    EXPECT_EQ (result, 1);
    EXPECT_EQ (h.console().getSurfaceInputChoice(), CDeviceChoice::named ("Gone"));
    h.devices.addInput ("Gone");
    // The message loop has to run for the console to hear of the new device and open it by the
    // name it waited for.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (h.console().getSurfaceInputIndex(), h.devices.getInputNames().indexOf ("Gone"));
}
