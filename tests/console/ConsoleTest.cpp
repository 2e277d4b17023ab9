/*
 * Drives a console with injected surface messages and checks both what it answers to the surface
 * ("Tev") and what it sends to the instrument ("Keys"). A test loads small layouts through the
 * harness, connects, injects turns or pushes, then compares control values, switch states and the
 * MIDI text of the outputs. Reading an output with sentTo also empties it, so a bare call discards
 * earlier traffic and the next comparison sees just what followed. Tests of normal operation
 * connect first, because a turn does not reach the instrument until the surface has identified
 * itself.
 */
#include "support/ConsoleTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The layout id is fixed, so two layouts built here within one test differ by the file name given
// to the harness, not by their id.
juce::String keysLayout (const juce::String& controls)
{
    return layoutXml (controls, "console-layout");
}

// Kivo 32 + n - 1 shows control n of a one-page layout at start 1.
const juce::String volumeAt1 = controlXml (1, "keys", "vol", 2);

} // namespace

// Ids 32 to 63 cover 4 rows of 8 Kivos, so row 3, column 7 gives 32 + 3 * 8 + 7 = 63. One step
// past either end, the lookups by id return null while kivoIdAt returns -1.
TEST (ConsoleModel, AccessorsReturnNoneOutsideTheirRange)
{
    CConsoleHarness h;
    auto& console = *h.console;
    EXPECT_EQ (CConsole::kivoIdAt (4, 0), -1);
    EXPECT_EQ (CConsole::kivoIdAt (0, 8), -1);
    EXPECT_EQ (CConsole::kivoIdAt (3, 7), 63);
    EXPECT_EQ (console.getKivo (31), nullptr);
    EXPECT_EQ (console.getKivo (64), nullptr);
    // Numbers 1 and 2 occur as LEDs of the split cycle, but no switch answers to them.
    EXPECT_EQ (console.getSwitch (1), nullptr);
    EXPECT_EQ (console.getSwitch (2), nullptr);
    EXPECT_EQ (console.getSwitch (21), nullptr);
    EXPECT_EQ (console.getLed (9), nullptr);
    EXPECT_EQ (console.getLcdLine (4, 0), nullptr);
    // Nothing has been loaded yet, so even index 0 is out of range.
    EXPECT_EQ (console.getLayout (0), nullptr);

    EXPECT_EQ (console.getName(), "Console");
    EXPECT_EQ (console.getWidth(), 428);
    EXPECT_EQ (console.getHeight(), 675);
    // An assertion, because the lines below dereference the Kivo.
    ASSERT_NE (console.getKivo (32), nullptr);
    EXPECT_EQ (console.getKivo (32)->getName(), "Kivo 0x20");
    EXPECT_EQ (console.getKivo (63)->getName(), "Kivo 0x3f");
    // 45 - 32 = 13, which is row 1, column 5.
    EXPECT_EQ (console.getKivo (45)->getPosition(), juce::Point<int> (266, 300));
    EXPECT_EQ (console.getSwitch (CConsole::bankUpSwitch)->getName(), "Bank Up");
    EXPECT_EQ (console.getSwitch (CConsole::bankUpSwitch)->mode, 2);
    EXPECT_EQ (console.getSwitch (CConsole::runEditSwitch)->mode, 1);
    EXPECT_EQ (console.getLed (4)->getName(), "Lower Lock LED");
    EXPECT_EQ (console.getLcdLine (3, 1)->getName(), "LCD 3 Lower");
    EXPECT_EQ (console.getLcdLine (1, 1)->getBounds(), juce::Rectangle<int> (27, 263, 378, 13));
}

// The first five events send one query each, events 6 to 10 send none, and from then on one event
// in ten reports an error and queries again. Over 36 events that makes 5 + 3 = 8 queries.
TEST (ConsoleHandshake, EventsWaitForTheSurfaceToIdentifyItself)
{
    CConsoleHarness h;
    h.showLayoutXml (keysLayout (volumeAt1));
    h.connect (false);

    int queries = 0;
    std::vector<int> errorsAt;
    for (int event = 1; event <= 36; ++event)
    {
        // The alert list keeps growing over the test, so its size before and after the injection
        // tells which event raised an alert.
        const auto before = h.services.alertCodes().size();
        h.inject (surfacesends::turn (32, 1));
        for (const auto& line : h.sentTo ("Tev"))
            queries += line == "F0 00 00 66 17 00 F7" ? 1 : 0;
        if (h.services.alertCodes().size() != before)
            errorsAt.push_back (event);
        if (event == 5 || event == 10)
        {
            EXPECT_EQ (queries, 5) << "after event " << event;
        }
    }
    // Events 11, 21, 31 each report error 20 and send a query again.
    EXPECT_EQ (errorsAt, (std::vector<int> { 11, 21, 31 }));
    EXPECT_EQ (queries, 8);
    EXPECT_EQ (h.services.alertCodes(), (std::vector<int> { 20, 20, 20 }));
    // Nothing reached the instrument.
    EXPECT_TRUE (h.sentTo ("Keys").isEmpty());

    // The turn below yields the value 1, not 37: the 36 turns made before the identification were
    // dropped, not kept for later.
    h.identify();
    EXPECT_EQ (h.console->surfaceIdentity, "01 02 03 04 05 06 07 08 09 0a 0b");
    // Discards the surface refresh that the identification sets off.
    h.sentTo ("Tev");
    h.inject (surfacesends::turn (32, 1));
    EXPECT_EQ (h.sentTo ("Keys"), juce::StringArray ("B2 07 01"));
}

// The harness connects without identifying the surface, which lets the test capture everything the
// reply triggers from its first message on.
TEST (ConsoleHandshake, TheReplyRefreshesTheWholeSurface)
{
    CConsoleHarness h;
    h.showLayoutXml (keysLayout (
        volumeAt1 + "<Control><ControlID>2</ControlID><InstrumentID>keys</InstrumentID><ParamID>vol</"
                    "ParamID><Channel>0</Channel><Value>127</Value></Control>"));
    h.connect (false);
    // Clears what connecting itself sent, so that index 0 below is the first message after the
    // reply.
    h.sentTo ("Tev");
    h.identify();

    const auto sent = h.sentTo ("Tev");
    // One SysEx message, 32 rings, 3 + 4 LED messages and 8 LCD lines (4 displays of 2 lines) make
    // 48. The checks below go by index, so the order counts as well, and a wrong size has to stop
    // the test here.
    ASSERT_EQ (sent.size(), 1 + 32 + 3 + 4 + 8);
    EXPECT_EQ (sent[0], "F0 00 00 66 17 21 00 F7");
    EXPECT_EQ (sent[1], "B0 20 01"); // control 1 at 0: Single Dot at position 1
    EXPECT_EQ (sent[2], "B0 21 0B"); // control 2 at 127: position 11
    EXPECT_EQ (sent[3], "B0 22 00"); // no control: dark
    EXPECT_EQ (sent[33], "90 00 00");
    // Indexes 33 to 35 hold the first three LED messages; the second group starts with LED 5.
    EXPECT_EQ (sent[36], "90 05 00");
    EXPECT_TRUE (sent[40].startsWith ("F0 00 00 66 17 30 00 20 20")); // LCD 0, upper line, blank
    EXPECT_TRUE (sent[41].startsWith ("F0 00 00 66 17 30 38 20"));    // its lower line at offset 56
}

// The value stays within the range, yet a turn against the limit is still sent to the instrument
// and still redraws the ring.
TEST (ConsoleKivos, TurnsClampAndResendAtTheLimits)
{
    CConsoleHarness h;
    auto* layout = h.showLayoutXml (keysLayout (volumeAt1));
    h.connect();
    auto* control = layout->findControl (1);
    control->Value = 126;

    // 126 + 3 = 129 is cut to 127, or 7F.
    h.inject (surfacesends::turn (32, 3));
    EXPECT_EQ (control->Value, 127);
    EXPECT_EQ (h.sentTo ("Keys"), juce::StringArray ("B2 07 7F"));
    h.inject (surfacesends::turn (32, 1));
    EXPECT_EQ (h.sentTo ("Keys"), juce::StringArray ("B2 07 7F"));
    EXPECT_EQ (h.sentTo ("Tev"), juce::StringArray ({ "B0 20 0B", "B0 20 0B" })); // the ring of each turn

    // With Shift held, one detent moves by the console's large step.
    h.inject (surfacesends::push (CConsole::shiftSwitch, true));
    // The large step starts out as 10, so 127 becomes 117; raised to 25 it gives 92. After Shift
    // is released a detent counts 1 again, giving 91.
    h.inject (surfacesends::turn (32, -1));
    EXPECT_EQ (control->Value, 117);
    h.console->megaIncrement = 25;
    h.inject (surfacesends::turn (32, -1));
    EXPECT_EQ (control->Value, 92);
    h.inject (surfacesends::push (CConsole::shiftSwitch, false));
    h.inject (surfacesends::turn (32, -1));
    EXPECT_EQ (control->Value, 91);

    // A Kivo without a control does nothing.
    h.sentTo ("Keys");
    // Kivo 37 stands for control 6, which this layout does not have.
    h.inject (surfacesends::turn (37, 1));
    EXPECT_TRUE (h.sentTo ("Keys").isEmpty());
}

// A push is short or long depending on whether 600 ms pass before the release. A short one changes
// the value and sends it; a long one changes how the Kivo displays and leaves the instrument
// alone.
TEST (ConsoleKivos, ShortAndLongPushes)
{
    CConsoleHarness h;
    auto* layout = h.showLayoutXml (
        keysLayout (volumeAt1 + controlXml (2, "keys", "switch", 0, "<RotaryStyle>5</RotaryStyle>") +
                    "<Control><ControlID>3</ControlID><InstrumentID>keys</InstrumentID><ParamID>vol</"
                    "ParamID><Channel>0</Channel><ToggleResetValue>64</ToggleResetValue></Control>"));
    h.connect();

    // A short push returns to the reset value and sends it.
    layout->findControl (3)->Value = 10;
    // Kivo 34 shows control 3. The release follows at once, well before a long push can fire.
    h.inject (surfacesends::push (34, true));
    h.inject (surfacesends::push (34, false));
    EXPECT_EQ (layout->findControl (3)->Value, 64);
    EXPECT_EQ (h.sentTo ("Keys"), juce::StringArray ("B0 07 40"));

    // On/Off toggles between its ends.
    for (const int expected : { 1, 0 })
    {
        // Control 2 starts at 0, so the first push gives 1 and the second returns to 0.
        h.inject (surfacesends::push (33, true));
        h.inject (surfacesends::push (33, false));
        EXPECT_EQ (layout->findControl (2)->Value, expected);
    }
    EXPECT_EQ (h.sentTo ("Keys"), juce::StringArray ({ "B0 41 01", "B0 41 00" }));

    // Held past 600 ms: the state flips, the centre lights, the value shows; the release sends nothing.
    auto* kivo = h.console->getKivo (34);
    h.sentTo ("Tev");
    h.inject (surfacesends::push (34, true));
    // The long push fires from the message loop, so the loop has to run; 900 ms leaves a margin of
    // 300 ms over the limit.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (900);
    EXPECT_EQ (kivo->state, 2);
    EXPECT_TRUE (kivo->longPressFired);
    EXPECT_TRUE (h.console->isKivoShowingValue (kivo));
    EXPECT_EQ (h.sentTo ("Tev").strings.getFirst(), "B0 22 46"); // switch flag 40, position 6 for 64
    h.inject (surfacesends::push (34, false));
    // The value is already 64, so a release wrongly taken as a short push would not alter it and
    // could be noticed just by an extra message.
    EXPECT_TRUE (h.sentTo ("Keys").isEmpty());
    EXPECT_FALSE (kivo->longPressFired);
}

// Press and release send the same note 3C with 7F and 00. What a turn sends depends on whether the
// Kivo is held at that moment.
TEST (ConsoleKivos, MomentaryControlsSendPressAndRelease)
{
    CConsoleHarness h;
    h.showLayoutXml (keysLayout (controlXml (4, "keys", "pad", 9)));
    h.connect();

    h.inject (surfacesends::push (35, true));
    EXPECT_EQ (h.sentTo ("Keys"), juce::StringArray ("90 3C 7F"));
    // Turning while held sends the press part again; turning once released sends nothing.
    h.inject (surfacesends::turn (35, 1));
    EXPECT_EQ (h.sentTo ("Keys"), juce::StringArray ("90 3C 7F"));
    h.inject (surfacesends::push (35, false));
    EXPECT_EQ (h.sentTo ("Keys"), juce::StringArray ("90 3C 00"));
    h.inject (surfacesends::turn (35, 1));
    EXPECT_TRUE (h.sentTo ("Keys").isEmpty());
}

// The 11 ring positions divide the range into ten steps: position 6 of 0 to 127 is 5 / 10 * 127 =
// 63.5, which arrives as 64. In Spread style, position 1 gives 100 and position 6 gives 0.
TEST (ConsoleKivos, RingClicksSetTheValueByStyle)
{
    CConsoleHarness h;
    auto* layout = h.showLayoutXml (
        keysLayout (volumeAt1 + controlXml (2, "keys", "spread", 0, "<RotaryStyle>4</RotaryStyle>")));
    h.connect();

    h.console->setKivoFromRing (32, 6);
    EXPECT_EQ (layout->findControl (1)->Value, 64);
    h.console->setKivoFromRing (33, 1);
    EXPECT_EQ (layout->findControl (2)->Value, 100);
    h.console->setKivoFromRing (33, 6);
    EXPECT_EQ (layout->findControl (2)->Value, 0);
    EXPECT_EQ (h.sentTo ("Keys"), juce::StringArray ({ "B2 07 40", "B0 10 64", "B0 10 00" }));
    // Spread shows 1-6 on the ring: a full turn is position 6.
    layout->findControl (2)->Value = 100;
    EXPECT_EQ (h.console->getRingValue (h.console->getKivo (33)), 6);
}

TEST (ConsoleSwitches, SplitCyclesAndLocksExcludeEachOther)
{
    CConsoleHarness h;
    h.showLayoutXml (keysLayout (volumeAt1), "a.tevl");
    h.showLayoutXml (keysLayout (volumeAt1), "b.tevl");
    h.connect();

    const char* splitLeds[] = { "90 00 7F", "90 01 7F", "90 02 7F" };
    // Presses 1 to 4 lead to modes 1, 2, 3 and 0. In modes 1 to 3 exactly one of the three LEDs is
    // lit, and the fourth press lights none.
    for (int press = 1; press <= 4; ++press)
    {
        h.inject (surfacesends::push (CConsole::splitSwitch, true));
        h.inject (surfacesends::push (CConsole::splitSwitch, false));
        EXPECT_EQ (h.console->splitMode, press % 4);
        const auto sent = h.sentTo ("Tev");
        for (int led = 0; led < 3; ++led)
            EXPECT_EQ (sent.contains (splitLeds[led]), press == led + 1)
                << "press " << press << " led " << led;
    }

    // Locks only work in split mode, and one switches the other off.
    h.inject (surfacesends::push (CConsole::lockUpperSwitch, true));
    // The four presses ended in mode 0, where the lock has no effect.
    EXPECT_EQ (h.console->getSwitch (CConsole::lockUpperSwitch)->state, 0);
    h.inject (surfacesends::push (CConsole::splitSwitch, true));
    h.inject (surfacesends::push (CConsole::lockLowerSwitch, true));
    h.inject (surfacesends::push (CConsole::lockLowerSwitch, false));
    h.sentTo ("Tev");
    h.inject (surfacesends::push (CConsole::lockUpperSwitch, true));
    EXPECT_EQ (h.console->getSwitch (CConsole::lockUpperSwitch)->state, 2);
    EXPECT_EQ (h.console->getSwitch (CConsole::lockLowerSwitch)->state, 0);
    // The order matters in this comparison: the new lock lights first, then the old one goes dark.
    EXPECT_EQ (h.sentTo ("Tev"), juce::StringArray ({ "90 03 7F", "90 04 00" }));

    // Back to no split: the lit lock goes out.
    for (int i = 0; i < 3; ++i)
        h.inject (surfacesends::push (CConsole::splitSwitch, true));
    // From mode 1, three presses pass through 2 and 3 to 0. They need no releases in between,
    // because the switch acts on the press.
    EXPECT_EQ (h.console->splitMode, 0);
    EXPECT_EQ (h.console->getSwitch (CConsole::lockUpperSwitch)->state, 0);
    EXPECT_EQ (h.console->getLed (CConsole::lockUpperSwitch)->state, 0);
}

TEST (ConsoleSwitches, ValueAndNameDisplaysShiftAndRunEdit)
{
    CConsoleHarness h;
    h.showLayoutXml (keysLayout (volumeAt1));
    h.connect();
    auto& console = *h.console;

    // "Display Values" latches and lights LED 7; "Toggle Values" holds only while pressed.
    h.inject (surfacesends::push (CConsole::displayValuesSwitch, true));
    EXPECT_TRUE (console.showAllValues);
    EXPECT_EQ (console.getLed (CConsole::displayValuesSwitch)->state, 2);
    h.inject (surfacesends::push (CConsole::displayValuesSwitch, false));
    EXPECT_TRUE (console.showAllValues);
    h.inject (surfacesends::push (CConsole::displayValuesSwitch, true));
    EXPECT_FALSE (console.showAllValues);
    // The values were switched off just before, so the effect of holding this switch can be seen,
    // and so can its end on release.
    h.inject (surfacesends::push (CConsole::toggleValuesSwitch, true));
    EXPECT_TRUE (console.showAllValues);
    h.inject (surfacesends::push (CConsole::toggleValuesSwitch, false));
    EXPECT_FALSE (console.showAllValues);

    h.inject (surfacesends::push (CConsole::toggleNamesSwitch, true));
    EXPECT_TRUE (console.showCaptions);
    h.inject (surfacesends::push (CConsole::toggleNamesSwitch, false));
    EXPECT_FALSE (console.showCaptions);

    // The unnamed switches: Marker does nothing, Cmd/Alt only keeps its own state.
    h.inject (surfacesends::push (CConsole::markerSwitch, true));
    EXPECT_EQ (console.getSwitch (CConsole::markerSwitch)->state, 0);
    h.inject (surfacesends::push (CConsole::cmdAltSwitch, true));
    EXPECT_EQ (console.getSwitch (CConsole::cmdAltSwitch)->state, 2);

    h.inject (surfacesends::push (CConsole::runEditSwitch, true));
    h.inject (surfacesends::push (CConsole::runEditSwitch, false));
    h.inject (surfacesends::push (CConsole::runEditSwitch, true));
    // Two presses with a release between them give two notifications: the switch latches, and the
    // release reports nothing.
    EXPECT_EQ (h.listener.editSwitches, (std::vector<bool> { true, false }));
    EXPECT_EQ (console.getLed (CConsole::runEditSwitch)->state, 0);
}

// A page step moves by 32 controls, a bank step by 8, and a column step by one within a page.
TEST (ConsoleNavigation, BanksPagesColumnsAndLayouts)
{
    CConsoleHarness h;
    juce::String controls;
    for (int n = 1; n <= 96; ++n)
        controls += controlXml (n, "keys", "vol");
    auto* layout = h.showLayoutXml (keysLayout (controls), "three.tevl");
    h.showLayoutXml (keysLayout (volumeAt1), "small.tevl");
    // Adding a layout also shows it, so the first one has to be brought back.
    h.console->showLayout (0, 0, false, false, false);
    h.connect();
    ASSERT_EQ (layout->getNumPages(), 3);

    // At 65, the start of the last page, another page step changes nothing. A column step left of
    // 33 goes to column 7 of the page before, which is 8, and the step right from 8 returns to 33.
    // From 7, inside page 1, the previous page step goes to 1.
    const std::pair<int, int> steps[] = {
        { CConsole::nextPageSwitch, 33 },    { CConsole::nextPageSwitch, 65 },
        { CConsole::nextPageSwitch, 65 },    { CConsole::bankUpSwitch, 57 },
        { CConsole::bankDownSwitch, 65 },    { CConsole::previousPageSwitch, 33 },
        { CConsole::paramLeftSwitch, 8 },    { CConsole::paramRightSwitch, 33 },
        { CConsole::paramLeftSwitch, 8 },    { CConsole::paramLeftSwitch, 7 },
        { CConsole::previousPageSwitch, 1 },
    };
    for (const auto& [id, start] : steps)
    {
        h.pressAndRelease (id);
        EXPECT_EQ (layout->startControl, start) << "after switch " << id;
    }
    EXPECT_EQ (h.console->getKivo (32)->control, layout->findControl (1));

    // Layout Right wraps around; each layout keeps its own start.
    h.pressAndRelease (CConsole::nextPageSwitch);
    h.pressAndRelease (CConsole::layoutRightSwitch);
    EXPECT_EQ (h.console->upperLayoutIndex, 1);
    h.pressAndRelease (CConsole::layoutRightSwitch);
    EXPECT_EQ (h.console->upperLayoutIndex, 0);
    EXPECT_EQ (layout->startControl, 33);
    // The layouts shown directly by the test are not in this list, just the two changes made
    // through the switch.
    EXPECT_EQ (h.listener.indexes, (std::vector<int> { 1, 0 }));
}

// In a split, a page step moves a part by the number of controls it shows: 8 for the single upper
// row (1 to 9) and 24 for the three lower rows (1 to 25). A locked part keeps its start while the
// other moves on.
TEST (ConsoleNavigation, SplitPartsMoveApartAndLocksHoldThem)
{
    CConsoleHarness h;
    juce::String controls;
    for (int n = 1; n <= 64; ++n)
        controls += controlXml (n, "keys", "vol");
    auto* layout = h.showLayoutXml (keysLayout (controls), "two.tevl");
    h.connect();

    // Split 1/3: one upper row, the same layout below.
    h.inject (surfacesends::push (CConsole::splitSwitch, true));
    ASSERT_EQ (h.console->splitMode, 1);
    EXPECT_EQ (h.console->lowerLayoutIndex, 0);
    // Row 1 is the first lower row and starts at control 1 again, like the upper part.
    EXPECT_EQ (h.console->getKivoAt (1, 0)->control, layout->findControl (1));

    h.inject (surfacesends::push (CConsole::nextPageSwitch, true));
    EXPECT_EQ (layout->startControl, 9);
    EXPECT_EQ (h.console->lowerStartControl, 25);

    h.inject (surfacesends::push (CConsole::lockLowerSwitch, true));
    h.inject (surfacesends::push (CConsole::nextPageSwitch, true));
    EXPECT_EQ (layout->startControl, 17);
    EXPECT_EQ (h.console->lowerStartControl, 25);
}

TEST (ConsoleLayouts, ShowingNothingClearsTheSurface)
{
    CConsoleHarness h;
    h.showLayoutXml (keysLayout (volumeAt1));
    h.connect();
    // An index without a layout is refused, but the call still clears the view: the Kivos lose
    // their controls and the rings go dark.
    EXPECT_FALSE (h.console->showLayout (5, 0, false, false, false));
    EXPECT_EQ (h.console->upperLayoutIndex, -1);
    EXPECT_EQ (h.console->getKivo (32)->control, nullptr);
    const auto sent = h.sentTo ("Tev");
    EXPECT_TRUE (sent.contains ("B0 20 00"));
    EXPECT_EQ (h.listener.captions.strings.getLast(), "none");

    // Swapping keeps the shown index with its layout; removing the shown one leaves no dangling Kivo.
    h.showLayoutXml (keysLayout (controlXml (1, "keys", "pad")), "second.tevl");
    h.console->showLayout (0, 0, false, false, false);
    // Layout 0 is the shown one, so the swap moves it, and the index with it, to 1.
    h.console->swapLayouts (0, 1);
    EXPECT_EQ (h.console->upperLayoutIndex, 1);
    EXPECT_TRUE (h.console->removeLayout (1, true));
    // The Kivo points at a control of the layout, so the pointer has to be cleared when that
    // layout is removed.
    EXPECT_EQ (h.console->getKivo (32)->control, nullptr);
    EXPECT_EQ (h.console->getNumLayouts(), 1);
    EXPECT_EQ (h.console->upperLayoutIndex, -1);

    // Removing a layout before the shown one keeps the index on the shown layout.
    auto* third = h.showLayoutXml (keysLayout (volumeAt1), "third.tevl");
    ASSERT_EQ (h.console->upperLayoutIndex, 1);
    // The shown layout moves from index 1 to 0, and the index has to follow or it would point past
    // the end.
    EXPECT_TRUE (h.console->removeLayout (0, false));
    EXPECT_EQ (h.console->upperLayoutIndex, 0);
    EXPECT_EQ (h.console->getLayout (0), third);
}
