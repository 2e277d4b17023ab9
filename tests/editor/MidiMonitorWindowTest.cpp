// The MIDI monitor: the list that follows the log, and its window opened from the main window.
#include "editor/CMainComponent.h"
#include "editor/CMidiMonitorWindow.h"
#include "platform/VirtualMidiBackend.h"
#include "support/ComponentSearch.h"
#include "support/DesktopMouse.h"
#include "support/LayoutTestSupport.h"
#include "surface/TevTranslator.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Named after the words that start each shown line once its time is cut off, so a recorded
// direction and its expected text read alike.
constexpr auto in = MidiMonitorRecord::incoming;
constexpr auto out = MidiMonitorRecord::outgoing;

// A log of the test's own, recording, with the "synth" instrument list in force.
struct CMonitorHarness : public CLayoutHarness
{
    // The body runs after the members are set up, so the override is in force and both ports are
    // interned before recording starts. Tests that need a silent log call disable() themselves.
    CMonitorHarness() { log.enable(); }

    // Taking the bytes by value lets callers pass a braced list; the vector outlives the log call
    // that reads through its pointer.
    void record (MidiMonitorRecord::Direction direction, MidiMonitorRecord::Peer peer, int port,
                 std::vector<uint8_t> bytes)
    {
        log.record (direction, peer, port, bytes.data(), static_cast<int> (bytes.size()));
    }

    // A note whose two data bytes carry n, so that every message of a run reads differently.
    void note (int port, int n)
    {
        // Data bytes hold seven bits, so n is split: 200 gives 01 and 48 in hex. Numbers stay
        // distinct up to 16383; the largest used here is 11999.
        record (in, MidiMonitorRecord::otherPeer, port,
                { 0x90, static_cast<uint8_t> ((n >> 7) & 0x7F), static_cast<uint8_t> (n & 0x7F) });
    }

    // Has to split n exactly as note() does, since expected lines are built from it: noteHex (200)
    // is "90 01 48".
    static juce::String noteHex (int n)
    {
        auto hex = [] (int byte)
        { return juce::String::toHexString (byte).paddedLeft ('0', 2).toUpperCase(); };
        return "90 " + hex ((n >> 7) & 0x7F) + " " + hex (n & 0x7F);
    }

    // The shown lines without their times, which only the clock decides.
    static juce::String untimed (const juce::String& line)
    {
        // Cuts at the first space, so "12.3 in Keys 90 00 01" becomes "in Keys 90 00 01". A line
        // without a space would come back empty.
        return line.fromFirstOccurrenceOf (" ", false, false);
    }

    juce::StringArray untimedLines (const CMidiMonitorComponent& monitor) const
    {
        juce::StringArray lines;
        // Walks the shown rows, so what a port filter hides is missing here too.
        for (int row = 0; row < monitor.getNumShownRows(); ++row)
            lines.add (untimed (monitor.getShownLine (row)));
        return lines;
    }

    // Declaration order matters: the override and both port numbers are initialised from the log,
    // and the override is destroyed before the log it refers to.
    CMidiMonitorLog log;
    ScopedMidiMonitor logOverride { log };
    // Interned before Keys on purpose: the port filter test relies on this order differing from
    // the order in which the ports first speak.
    const int surface = log.internPort ("Tev Surface");
    const int keys = log.internPort ("Keys");
};

// What the clipboard has: an empty one reads as nothing was copied.
juce::String clipboardAfterClearing()
{
    // A known marker replaces whatever an earlier step copied, so a copy that does nothing leaves
    // "-" and cannot pass on old text.
    juce::SystemClipboard::copyTextToClipboard ("-");
    return juce::SystemClipboard::getTextFromClipboard();
}
} // namespace

TEST (MidiMonitorList, RowsSayWhatCameAndWentInTheWordsOfTheirPeer)
{
    CMonitorHarness h;
    h.note (h.keys, 1); // before the list opened: not its business
    CMidiMonitorComponent monitor;

    uint8_t lcd[TevTranslator::maxMessageLength];
    int lcdLength = 0;
    ASSERT_TRUE (TevTranslator::encodeLcdText (lcd, lcdLength, 1, 0, 4, "Cutoff"));
    auto* synth = h.list.findInstrument ("synth");
    ASSERT_NE (synth, nullptr);
    // The last byte, 64 in hex, is 100, the same value that is handed to recordInstrument and
    // expected in the row.
    const uint8_t cc[] = { 0xB2, 0x07, 0x64 };

    h.record (in, MidiMonitorRecord::surfacePeer, h.surface, { 0xB0, 0x08, 0x02 });
    h.record (out, MidiMonitorRecord::surfacePeer, h.surface, std::vector<uint8_t> (lcd, lcd + lcdLength));
    // No direction is passed here; the row is expected to read "out".
    h.log.recordInstrument (h.keys, cc, 3, h.list.indexOf (synth), synth->findParam ("vol"), 100);
    // Without a port the row shows "-", and with no meaning to tell it ends straight after the
    // bytes.
    h.record (in, MidiMonitorRecord::otherPeer, MidiMonitorRecord::noPort, { 0xC0, 0x05 });
    monitor.pollLog();

    // Built from the encoder's own output, so the expected row follows the encoding instead of
    // repeating its bytes.
    juce::String lcdHex;
    for (int i = 0; i < lcdLength; ++i)
        lcdHex << (i > 0 ? " " : "") << juce::String::toHexString (lcd[i]).paddedLeft ('0', 2).toUpperCase();
    const juce::StringArray expected {
        "in Tev Surface B0 08 02  Kivo 40 turned +2",
        "out Tev Surface " + lcdHex + "  LCD 2 line 1 column 5 \"Cutoff\"",
        "out Keys B2 07 64  " + synth->getDisplayName() + " Volume = 100",
        "in - C0 05",
    };
    EXPECT_EQ (h.untimedLines (monitor), expected);

    // Each time is the milliseconds since the log began recording, with one decimal.
    for (int row = 0; row < monitor.getNumShownRows(); ++row)
    {
        const auto time = monitor.getShownLine (row).upToFirstOccurrenceOf (" ", false, false);
        EXPECT_TRUE (time.containsOnly ("0123456789.") &&
                     time.fromLastOccurrenceOf (".", false, false).length() == 1)
            << time;
        EXPECT_GE (time.getDoubleValue(), 0.0);
    }

    // A poll continues where the last one ended: nothing twice, nothing left out.
    monitor.pollLog();
    EXPECT_EQ (monitor.getNumShownRows(), 4);
    h.note (h.keys, 7);
    monitor.pollLog();
    EXPECT_EQ (h.untimedLines (monitor)[4], "in Keys " + h.noteHex (7));
    // Five rows are shown, so 5 and -1 lie just outside either end; both give an empty string.
    EXPECT_EQ (monitor.getShownLine (5), juce::String());
    EXPECT_EQ (monitor.getShownLine (-1), juce::String());

    auto& table = requireNamed<juce::TableListBox> (monitor, "Monitor List");
    EXPECT_EQ (table.getNumRows(), 5);
    const juce::StringArray columns { "Time", "Dir", "Port", "Bytes", "Meaning" };
    auto& header = table.getHeader();
    // Asserted first because the loop asks for a column at each of these positions. Only visible
    // columns count, and names are looked up by id, not by position.
    ASSERT_EQ (header.getNumColumns (true), columns.size());
    for (int i = 0; i < columns.size(); ++i)
        EXPECT_EQ (header.getColumnName (header.getColumnIdOfIndex (i, true)), columns[i]);
}

TEST (MidiMonitorList, KeepsTheNewestRowsWithTheirSelectionAndView)
{
    CMonitorHarness h;
    CMidiMonitorComponent monitor;
    auto& table = *monitor.getTable();
    const int firstRun = 6000, secondRun = 6000;
    // Message n starts out on row n, so once this many have gone, row 0 shows message number
    // dropped and the last row shows 11999. The watched row 4000 survives only if maxRows is at
    // least 8000.
    const int dropped = firstRun + secondRun - CMidiMonitorComponent::maxRows;
    ASSERT_GT (dropped, 0);

    for (int n = 0; n < firstRun; ++n)
        h.note (h.keys, n);
    // Polled before the second run, so there is a full list to select and scroll in before any row
    // has to go.
    monitor.pollLog();
    ASSERT_EQ (monitor.getNumShownRows(), firstRun);
    // Scrolled up to a message and selected it: both stay on it as the oldest rows go.
    const int watched = 4000;
    table.selectRow (watched);
    // The view position is in pixels, hence the row height.
    table.getViewport()->setViewPosition (0, watched * table.getRowHeight());

    for (int n = firstRun; n < firstRun + secondRun; ++n)
        h.note (h.keys, n);
    monitor.pollLog();
    EXPECT_EQ (monitor.getNumShownRows(), CMidiMonitorComponent::maxRows);
    EXPECT_EQ (h.untimed (monitor.getShownLine (0)), "in Keys " + h.noteHex (dropped));
    EXPECT_EQ (h.untimed (monitor.getShownLine (CMidiMonitorComponent::maxRows - 1)),
               "in Keys " + h.noteHex (firstRun + secondRun - 1));
    EXPECT_EQ (table.getSelectedRows().size(), 1);
    // The selection follows the message, not the row number: it moves up by as many rows as were
    // dropped.
    EXPECT_EQ (table.getSelectedRow(), watched - dropped);
    EXPECT_EQ (h.untimed (monitor.getSelectedText()), "in Keys " + h.noteHex (watched) + "\n");
    EXPECT_EQ (table.getViewport()->getViewPositionY(), (watched - dropped) * table.getRowHeight());
}

TEST (MidiMonitorList, NewRowsScrollIntoViewOnlyWhileTheViewIsAtTheBottom)
{
    CMonitorHarness h;
    CMidiMonitorComponent monitor;
    auto& table = *monitor.getTable();
    auto* viewport = table.getViewport();
    // Far more rows than the view holds.
    ASSERT_GT (viewport->getMaximumVisibleHeight(), 0);
    // Fewer than 50 rows fit, so each later run of 50 is enough to push the last row out of a view
    // that stays put.
    ASSERT_LT (viewport->getMaximumVisibleHeight(), 50 * table.getRowHeight());
    // The last row counts as shown only when it is wholly inside the view. With rows 20 high, 200
    // rows and a view of 300, the view's top must lie between 3700 and 3980.
    auto lastRowShows = [&]
    {
        const int top = (monitor.getNumShownRows() - 1) * table.getRowHeight();
        const int viewTop = viewport->getViewPositionY();
        return top >= viewTop && top + table.getRowHeight() <= viewTop + viewport->getMaximumVisibleHeight();
    };
    int n = 0;
    auto run = [&] (int count)
    {
        for (int i = 0; i < count; ++i)
            h.note (h.keys, n++);
        monitor.pollLog();
    };

    // The list starts empty, which counts as being at the bottom, so this first run is followed.
    run (200);
    EXPECT_TRUE (lastRowShows());
    EXPECT_GT (viewport->getViewPositionY(), 0);

    viewport->setViewPosition (0, 0); // the user looks at the oldest
    run (50);
    EXPECT_EQ (viewport->getViewPositionY(), 0);
    EXPECT_FALSE (lastRowShows());

    // This is the full height of the rows, further than the view can go; the viewport limits it to
    // its lowest position.
    viewport->setViewPosition (0, monitor.getNumShownRows() * table.getRowHeight()); // and back down
    run (50);
    EXPECT_TRUE (lastRowShows());
}

TEST (MidiMonitorList, PauseSkipsWhatComesMeanwhileAndClearEmptiesTheList)
{
    CMonitorHarness h;
    CMidiMonitorComponent monitor;
    auto& pause = requireNamed<juce::TextButton> (monitor, "Pause");
    auto& clear = requireNamed<juce::TextButton> (monitor, "Clear");
    // triggerClick() only posts the click, so the message loop has to run before its effect can be
    // checked.
    auto settle = [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (60); };

    const struct
    {
        const char* name;
        std::function<void (bool)> pauseBy;
    } ways[] = {
        { "call", [&] (bool down) { monitor.setPaused (down); } },
        { "button",
          [&] (bool down)
          {
              // A click flips the toggle, so it is sent only when the button is not yet in the
              // wanted state.
              if (pause.getToggleState() != down)
                  pause.triggerClick();
              settle();
          } },
    };
    int n = 0;
    for (const auto& way : ways)
    {
        // Each way starts from an empty list, while the log and the message numbers carry on.
        monitor.clearRows();
        ASSERT_EQ (monitor.getNumShownRows(), 0) << way.name;
        h.note (h.keys, n++);
        monitor.pollLog();

        way.pauseBy (true);
        EXPECT_TRUE (monitor.isPaused()) << way.name;
        EXPECT_TRUE (pause.getToggleState()) << way.name;
        h.note (h.keys, n++);
        h.note (h.keys, n++);
        monitor.pollLog();
        EXPECT_EQ (monitor.getNumShownRows(), 1) << way.name;

        way.pauseBy (false);
        EXPECT_FALSE (monitor.isPaused()) << way.name;
        // Polled again before anything new is recorded: a list that had merely put off the two
        // paused messages would show them now.
        monitor.pollLog();
        EXPECT_EQ (monitor.getNumShownRows(), 1) << way.name << ": the skipped ones came back";
        // The first pass records 0, skips 1 and 2 and then shows 3, so the rows are n - 3 and n.
        // The second pass does the same with 4 to 7.
        h.note (h.keys, n);
        monitor.pollLog();
        EXPECT_EQ (h.untimedLines (monitor),
                   juce::StringArray ("in Keys " + h.noteHex (n - 3), "in Keys " + h.noteHex (n)))
            << way.name;
        ++n;
    }

    // Clear by its button; the ports seen stay to filter by.
    clear.triggerClick();
    settle();
    EXPECT_EQ (monitor.getNumShownRows(), 0);
    EXPECT_EQ (monitor.getTable()->getNumRows(), 0);
    EXPECT_EQ (monitor.getPortNames(), juce::StringArray ("Keys"));
    h.note (h.keys, 500);
    monitor.pollLog();
    EXPECT_EQ (h.untimedLines (monitor), juce::StringArray ("in Keys " + h.noteHex (500)));
}

TEST (MidiMonitorList, ThePortFilterShowsOnePortOfTheOnesSeenInTheOrderSeen)
{
    CMonitorHarness h;
    CMidiMonitorComponent monitor;
    auto& box = requireNamed<juce::ComboBox> (monitor, "All ports");

    // Keys speaks first, though the surface's port was named first.
    h.note (h.keys, 1);
    h.note (h.surface, 2);
    // A message without a port adds no name to choose, but it still has its row when all ports are
    // shown.
    h.note (MidiMonitorRecord::noPort, 3);
    h.note (h.keys, 4);
    monitor.pollLog();
    EXPECT_EQ (monitor.getPortNames(), juce::StringArray ("Keys", "Tev Surface"));
    // "All ports" takes index 0, so each port sits one index higher in the box than in
    // getPortNames().
    ASSERT_EQ (box.getNumItems(), 3);
    EXPECT_EQ (box.getItemText (0), "All ports");
    EXPECT_EQ (box.getItemText (1), "Keys");
    EXPECT_EQ (box.getItemText (2), "Tev Surface");
    EXPECT_EQ (box.getText(), "All ports");

    // The order counts: each case starts from the filter the one before it left, and the last
    // leaves "Keys" in force for the checks after the loop.
    const struct
    {
        const char* name;
        std::function<void()> choose;
        juce::StringArray lines;
    } cases[] = {
        { "Keys by call",
          [&] { monitor.setPortFilter ("Keys"); },
          { "in Keys " + h.noteHex (1), "in Keys " + h.noteHex (4) } },
        { "surface by box",
          [&] { box.setSelectedItemIndex (2, juce::sendNotificationSync); },
          { "in Tev Surface " + h.noteHex (2) } },
        { "all by call",
          [&] { monitor.setPortFilter ({}); },
          { "in Keys " + h.noteHex (1), "in Tev Surface " + h.noteHex (2), "in - " + h.noteHex (3),
            "in Keys " + h.noteHex (4) } },
        { "Keys by box",
          [&] { box.setSelectedItemIndex (1, juce::sendNotificationSync); },
          { "in Keys " + h.noteHex (1), "in Keys " + h.noteHex (4) } },
    };
    for (const auto& c : cases)
    {
        // The box cases notify synchronously, so the rows can be compared without running the
        // message loop.
        c.choose();
        EXPECT_EQ (h.untimedLines (monitor), c.lines) << c.name;
        EXPECT_EQ (monitor.getTable()->getNumRows(), c.lines.size()) << c.name;
    }
    EXPECT_EQ (box.getText(), "Keys");

    // What comes while filtered is kept whole: the other ports show again with the filter off.
    h.note (h.surface, 5);
    h.note (h.keys, 6);
    monitor.pollLog();
    EXPECT_EQ (h.untimedLines (monitor),
               juce::StringArray ("in Keys " + h.noteHex (1), "in Keys " + h.noteHex (4),
                                  "in Keys " + h.noteHex (6)));
    // Item 0 stands for the empty filter name, and all six messages are back, including number 5,
    // which came while hidden.
    box.setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_EQ (monitor.getPortFilter(), juce::String());
    EXPECT_EQ (monitor.getNumShownRows(), 6);
}

TEST (MidiMonitorList, CopyPutsTheSelectedRowsOnTheClipboardInListOrder)
{
    // The clicks and key presses below go through a real desktop window.
    if (! CDesktopMouse::hasDisplay())
        GTEST_SKIP() << "needs a display (the suite runs under Xvfb)";
    CMonitorHarness h;
    CMidiMonitorComponent monitor;
    for (int n = 0; n < 8; ++n)
        h.note (n % 2 == 0 ? h.keys : h.surface, n);
    monitor.pollLog();

    CDesktopMouse mouse (monitor);
    ASSERT_TRUE (mouse.isOpen());
    auto& table = *monitor.getTable();
    auto rowCentre = [&] (int row)
    { return monitor.getLocalPoint (&table, table.getRowPosition (row, true).getCentre()); };

    // Clicked from the bottom up, a range and then one more, as a hand might.
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
    // The plain click selects row 6 alone, shift extends that to 4 to 6, and the command click
    // adds row 0: four rows in all.
    mouse.click (rowCentre (6));
    mouse.click (rowCentre (4), juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    mouse.click (rowCentre (0), ctrl);
    CDesktopMouse::setModifiers ({});
    ASSERT_EQ (table.getNumSelectedRows(), 4);

    juce::String expected;
    // List order, not the order of clicking, which was 6, 4, 0.
    for (const int row : { 0, 4, 5, 6 })
        expected << monitor.getShownLine (row) << "\n";
    EXPECT_EQ (monitor.getSelectedText(), expected);
    EXPECT_TRUE (monitor.getShownLine (5).contains ("in Tev Surface " + h.noteHex (5)));

    // By the button, and by the keys while the list has them.
    auto& copy = requireNamed<juce::TextButton> (monitor, "Copy");
    EXPECT_EQ (clipboardAfterClearing(), "-");
    copy.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (60);
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), expected);

    // The marker goes in again, or the text copied by the button would satisfy the check on the
    // key press.
    EXPECT_EQ (clipboardAfterClearing(), "-");
    // The peer hands a key press to the focused component, so the list needs the focus before
    // Ctrl+C is sent.
    table.grabKeyboardFocus();
    ASSERT_TRUE (table.hasKeyboardFocus (true));
    monitor.getPeer()->handleKeyPress (juce::KeyPress ('c', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), expected);

    // Nothing selected copies nothing: the clipboard keeps what it had.
    table.deselectAllRows();
    EXPECT_EQ (monitor.getSelectedText(), juce::String());
    monitor.getPeer()->handleKeyPress (juce::KeyPress ('c', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), expected);
}

TEST (MidiMonitorWindow, RecordsWhileOpenAndShowsWhatCameSinceItOpened)
{
    CMonitorHarness h;
    // The harness starts with recording on; it is switched off here so that the window can be seen
    // to switch it on.
    h.log.disable();
    h.note (h.keys, 1);
    EXPECT_EQ (h.log.getLatestSequence(), 0u);

    auto window = std::make_unique<CMidiMonitorWindow>();
    EXPECT_TRUE (h.log.isEnabled());
    EXPECT_EQ (window->getName(), "MIDI Monitor");
    EXPECT_TRUE (window->isResizable());
    EXPECT_TRUE (window->isUsingNativeTitleBar());
    // The default size is that of the monitor inside, not of the window with its frame.
    EXPECT_EQ (window->getMonitor()->getBounds().getWidth(), CMidiMonitorWindow::defaultWidth);
    EXPECT_EQ (window->getMonitor()->getBounds().getHeight(), CMidiMonitorWindow::defaultHeight);
    h.note (h.keys, 2);
    window->getMonitor()->pollLog();
    EXPECT_EQ (h.untimedLines (*window->getMonitor()), juce::StringArray ("in Keys " + h.noteHex (2)));

    // The close button only tells the owner.
    int closes = 0;
    // The handler only counts, so the window still exists after its close button and recording
    // stays on.
    window->onClose = [&closes] { ++closes; };
    window->closeButtonPressed();
    EXPECT_EQ (closes, 1);
    EXPECT_TRUE (h.log.isEnabled());

    window.reset();
    EXPECT_FALSE (h.log.isEnabled());
    // The sequence number is compared before and after a note, which shows that nothing is
    // recorded once the window is gone.
    const auto latest = h.log.getLatestSequence();
    h.note (h.keys, 3);
    EXPECT_EQ (h.log.getLatestSequence(), latest);

    // Opened again, it starts empty rather than with what the last one showed.
    window = std::make_unique<CMidiMonitorWindow>();
    // Message 2 was recorded in this same log, yet the new list must not fetch it.
    window->getMonitor()->pollLog();
    EXPECT_EQ (window->getMonitor()->getNumShownRows(), 0);
}

TEST (MidiMonitorWindow, TheMainWindowOpensOneByItsButtonOrCtrlM)
{
    CMonitorHarness h;
    h.log.disable();
    // The virtual devices are in force before the main component is built, and being declared
    // earlier they also outlive it.
    CVirtualMidiBackend devices;
    ScopedMidiDevices devicesOverride { devices };
    const juce::String ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);
    const juce::KeyPress ctrlM ('m', juce::ModifierKeys::commandModifier, 0);
    auto main = std::make_unique<CMainComponent>();

    auto& button = requireNamed<juce::TextButton> (*main, "MIDI" + ellipsis);
    EXPECT_EQ (button.getButtonText(), "MIDI" + ellipsis);
    EXPECT_EQ (button.getTooltip(), "MIDI Monitor (Ctrl+M)");
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (94, 33, 50, 20));
    EXPECT_TRUE (button.isVisible());
    EXPECT_EQ (main->getMidiMonitorWindow(), nullptr);

    const struct
    {
        const char* name;
        std::function<void()> open;
    } ways[] = {
        { "button", [&] { main->buttonClicked (&button); } },
        { "Ctrl+M", [&] { EXPECT_TRUE (main->keyPressed (ctrlM, main.get())); } },
    };
    // Covers all four pairs. The second opening must give the same window, and each pair ends with
    // it closed, so the next starts from none.
    for (const auto& first : ways)
        for (const auto& second : ways)
        {
            first.open();
            auto* window = main->getMidiMonitorWindow();
            ASSERT_NE (window, nullptr) << first.name;
            EXPECT_TRUE (h.log.isEnabled()) << first.name;
            second.open();
            EXPECT_EQ (main->getMidiMonitorWindow(), window) << first.name << " then " << second.name;

            // Its close button has the main component destroy it.
            window->closeButtonPressed();
            // The local window pointer dangles from here on, so only the main component is asked.
            EXPECT_EQ (main->getMidiMonitorWindow(), nullptr) << first.name;
            EXPECT_FALSE (h.log.isEnabled()) << first.name;
        }

    // One still open goes with the main component.
    main->buttonClicked (&button);
    ASSERT_NE (main->getMidiMonitorWindow(), nullptr);
    main.reset();
    EXPECT_FALSE (h.log.isEnabled());
    // Looks through the top-level components, where a window that outlived its owner would still
    // be listed.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        EXPECT_NE (desktop.getComponent (i)->getName(), "MIDI Monitor");
}
