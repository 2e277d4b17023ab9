#include "support/ConsoleTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// The harness with the keys instrument reporting on "Keys In", and a layout showing its volume on
// controls 1 and 3 (channels 1 and 2 of the surface's count) and its pad on control 2.
struct CReadBackHarness : public CConsoleHarness
{
    CReadBackHarness()
    {
        devices.addInput ("Keys In");
        keys().setMidiInput (1);
        layout =
            showLayoutXml (layoutXml (controlXml (1, "keys", "vol") + controlXml (2, "keys", "pad") +
                                      controlXml (3, "keys", "vol", 1) + controlXml (4, "keys", "switch")));
        connect();
        console->listenToInstruments();
    }

    CInstrument& keys() const { return *list.findInstrument ("keys"); }
    int valueOf (int n) const { return layout->findControl (n)->Value; }

    void report (const juce::MidiMessage& message)
    {
        ASSERT_TRUE (devices.inject ("Keys In", message));
        ASSERT_TRUE (devices.waitUntilDelivered (5000));
    }

    CLayout* layout = nullptr;
};

juce::MidiMessage bytes (std::initializer_list<int> list)
{
    std::vector<juce::uint8> data;
    for (const int b : list)
        data.push_back ((juce::uint8) b);
    return juce::MidiMessage (data.data(), (int) data.size());
}
} // namespace

// A synth's knob turned: the control bound to that parameter and channel takes the value, its ring
// and value line reach the surface, and nothing goes back to the synth.
TEST (ReadBack, AReportedValueReachesTheControlsOfItsParameterAndChannel)
{
    CReadBackHarness h;
    ASSERT_TRUE (h.devices.isInputStarted ("Keys In"));
    ASSERT_EQ (h.layout->findControl (3)->Channel, 1);

    h.report (bytes ({ 0xB0, 0x07, 0x2A }));
    EXPECT_EQ (h.valueOf (1), 42);
    EXPECT_EQ (h.valueOf (3), 0) << "another channel";
    const auto surface = h.sentTo ("Tev");
    EXPECT_TRUE (surface.contains (
        "B0 20 " + juce::String::toHexString ((juce::uint8) h.console->getRingValue (h.console->getKivo (32)))
                       .toUpperCase()
                       .paddedLeft ('0', 2)))
        << surface.joinIntoString ("\n");
    EXPECT_TRUE (h.sentTo ("Keys").isEmpty()) << "no echo";

    h.report (bytes ({ 0xB1, 0x07, 0x7F }));
    EXPECT_EQ (h.valueOf (3), 127);
    EXPECT_EQ (h.valueOf (1), 42);

    // Anything else is left alone: another length, another fixed byte, another instrument's form.
    for (const auto& other : { bytes ({ 0xB0, 0x07 }), bytes ({ 0xB0, 0x08, 0x10 }), bytes ({ 0xF8 }) })
        h.report (other);
    EXPECT_EQ (h.valueOf (1), 42);
    EXPECT_EQ (h.valueOf (3), 127);
    EXPECT_TRUE (h.sentTo ("Keys").isEmpty());

    // Once the console has let go (it closes, or the instrument's input is taken away), nothing
    // more arrives.
    h.keys().chooseMidiInput ({});
    EXPECT_FALSE (h.devices.isInputStarted ("Keys In"));
}

TEST (ReadBack, TheWorkingCopyFollowsWithoutCountingAsAnEdit)
{
    CReadBackHarness h;
    h.console->setEditMode (true);
    h.console->showLayout (0, 0, false, false, false);
    auto* copy = h.console->getEditedLayout();
    ASSERT_NE (copy, nullptr);
    h.listener.modifiedStates.clear();

    h.report (bytes ({ 0xB0, 0x07, 0x11 }));
    EXPECT_EQ (copy->findControl (1)->Value, 0x11);
    EXPECT_FALSE (h.console->editCopyModified);
    for (const bool modified : h.listener.modifiedStates)
        EXPECT_FALSE (modified);
}

// The instrument floods the program while its input is stopped and the console goes: nothing
// hangs, and nothing is handled once the console has let go.
TEST (ReadBack, AFloodWhileTheInputStopsAndTheConsoleCloses)
{
    for (int round = 0; round < 10; ++round)
    {
        CReadBackHarness h;
        std::atomic<bool> stop { false };
        std::thread flood (
            [&]
            {
                for (int i = 0; ! stop; ++i)
                {
                    h.devices.inject ("Keys In", bytes ({ 0xB0, 0x07, i % 128 }));
                    if (i % 64 == 63)
                        h.devices.waitUntilDelivered (200);
                }
            });
        for (int again = 0; again < 3; ++again)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            h.keys().setInputSink (nullptr);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
            h.console->listenToInstruments();
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        auto* layout = h.layout;
        h.console.reset();
        EXPECT_EQ (h.keys().getInputSink(), nullptr);
        juce::ignoreUnused (layout);
        const auto sentAtClose = h.devices.getSentMessages().size();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (h.devices.getSentMessages().size(), sentAtClose) << "round " << round;

        stop = true;
        flood.join();
        EXPECT_TRUE (h.devices.waitUntilDelivered (5000));
    }
}

// Send All: every control of the shown layout with a value, in control order, as a turn sends it;
// momentary controls have none. The surface's Shift + RUN/EDIT does the same and stays in run mode.
TEST (ReadBack, SendAllSendsEveryValueInControlOrder)
{
    CReadBackHarness h;
    h.layout->findControl (1)->Value = 5;
    h.layout->findControl (3)->Value = 9;
    h.layout->findControl (4)->Value = 1;

    EXPECT_EQ (h.console->sendAllValues(), 3);
    EXPECT_EQ (h.sentTo ("Keys"), textsOf ({ "B0 07 05", "B1 07 09", "B0 41 01" }));

    h.inject (surfacesends::push (CConsole::shiftSwitch, true));
    h.pressAndRelease (CConsole::runEditSwitch);
    h.inject (surfacesends::push (CConsole::shiftSwitch, false));
    EXPECT_EQ (h.sentTo ("Keys"), textsOf ({ "B0 07 05", "B1 07 09", "B0 41 01" }));
    EXPECT_FALSE (h.console->isEditMode());
    EXPECT_TRUE (h.listener.editSwitches.empty());
}

// An instrument behind a slow wire: turns faster than it takes wait, and the synth gets the latest
// value of each parameter instead of every step; the surface is never held up.
TEST (ReadBack, TurnsFasterThanAPacedSynthTakesArriveAsTheLatestValue)
{
    CReadBackHarness h;
    h.keys().MaxBytesPerSecond = 60; // 3 bytes: 50 ms each
    ASSERT_TRUE (h.keys().setMidiOutput (h.devices.getOutputNames().indexOf ("Keys")));
    h.sentTo ("Keys");

    for (int i = 0; i < 20; ++i)
        h.inject (surfacesends::turn (CConsole::firstKivoId, 1));
    EXPECT_EQ (h.valueOf (1), 20);
    EXPECT_LE (h.keys().getQueuedCount(), 1) << "one value waits, not a backlog";

    juce::StringArray sent;
    for (int waited = 0; waited < 5000 && ! sent.contains ("B0 07 14"); waited += 5)
    {
        juce::Thread::sleep (5);
        sent.addArray (h.sentTo ("Keys"));
    }
    EXPECT_EQ (sent.strings.getLast(), "B0 07 14");
    EXPECT_LT (sent.size(), 20) << sent.joinIntoString ("\n");
    EXPECT_EQ (h.keys().getQueuedCount(), 0);
}
