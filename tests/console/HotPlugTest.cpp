#include "support/ConsoleTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Runs the message loop until the condition holds, for at most five seconds.
template <typename Condition>
bool settle (Condition condition)
{
    auto* messageManager = juce::MessageManager::getInstance();
    for (int waited = 0; waited < 5000 && ! condition(); waited += 5)
        messageManager->runDispatchLoopUntil (5);
    return condition();
}

// Lets a change the backend told reach its listeners: one round of the message loop after the
// posted notification.
void deliverDeviceChange()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

// A console harness whose alerts echo their argument, and whose listener counts status changes.
struct CHotPlugHarness : public CConsoleHarness
{
    CHotPlugHarness() { console->setListener (&statusListener); }

    struct CStatusListener : public CRecordingListener
    {
        void surfaceStatusChanged() override { ++calls; }
        int calls = 0;
    } statusListener;
    CScopedTranslations alertTable { "\"AlertText29\" = \"%s\"" };
};
} // namespace

// The surface's input goes away in the middle of a flood of turns and comes back: no turn is
// handled once its device is gone, the handshake is made again, and every turn after it counts.
TEST (HotPlug, SurfaceUnpluggedAndBackDuringAFloodOfTurns)
{
    CHotPlugHarness h;
    auto* layout = h.showLayoutXml (layoutXml (controlXml (1, "keys", "vol")));
    h.connect();
    auto* control = layout->findControl (1);
    ASSERT_NE (control, nullptr);

    std::atomic<int> handledTurns { 0 };
    std::atomic<bool> unplugged { false };
    std::atomic<int> turnsAfterUnplug { 0 };
    h.console->surfaceEventObserver = [&] (const SurfaceEvent& event)
    {
        if (event.kind != SurfaceEvent::kindKivoTurn)
            return;
        ++handledTurns;
        if (unplugged)
            ++turnsAfterUnplug;
    };

    std::atomic<bool> stop { false };
    std::thread flood (
        [&]
        {
            for (int i = 0; ! stop; ++i)
            {
                h.devices.inject ("Tev", surfacesends::turn (CConsole::firstKivoId, (i % 2) == 0 ? 1 : -1));
                if (i % 64 == 63)
                    h.devices.waitUntilDelivered (200);
            }
        });
    // Removed from a thread of its own, as a system's device thread would.
    std::thread unplug (
        [&]
        {
            while (handledTurns < 50)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            EXPECT_TRUE (h.devices.removeInput (0));
            unplugged = true;
        });

    ASSERT_TRUE (settle ([&] { return unplugged.load(); }));
    unplug.join();
    deliverDeviceChange();
    stop = true;
    flood.join();
    ASSERT_TRUE (h.devices.waitUntilDelivered (5000));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_EQ (turnsAfterUnplug, 0);
    EXPECT_FALSE (h.console->isSurfaceConnected());
    EXPECT_EQ (h.console->getSurfaceInputIndex(), -1);
    EXPECT_EQ (h.console->getSurfaceStatus(), "Surface: waiting for Tev");

    // Back: the port opens by itself and asks the surface who it is.
    h.sentTo ("Tev");
    h.devices.addInput ("Tev");
    ASSERT_TRUE (settle ([&] { return h.console->getSurfaceInputIndex() == 0; }));
    EXPECT_TRUE (h.devices.isInputStarted ("Tev"));
    const auto afterReturn = h.sentTo ("Tev");
    ASSERT_FALSE (afterReturn.isEmpty());
    EXPECT_TRUE (afterReturn[0].startsWith ("F0")) << afterReturn[0];

    // Until it answers, turns do nothing; once it has, the panel is sent in full and every turn
    // reaches the instrument.
    h.sentTo ("Keys");
    h.identify();
    EXPECT_TRUE (h.console->isSurfaceConnected());
    EXPECT_EQ (h.console->getSurfaceStatus(), "Surface: connected");
    EXPECT_GT (h.sentTo ("Tev").size(), 8) << "the full refresh";

    const int before = control->Value;
    for (int i = 0; i < 20; ++i)
        h.devices.inject ("Tev", surfacesends::turn (CConsole::firstKivoId, 1));
    ASSERT_TRUE (h.devices.waitUntilDelivered (5000));
    EXPECT_EQ (h.sentTo ("Keys").size(), 20);
    EXPECT_EQ (control->Value, juce::jmin (127, before + 20));
}

TEST (HotPlug, AnInstrumentOutputThatVanishesAndReturnsGetsTheMessagesAgain)
{
    CHotPlugHarness h;
    h.showLayoutXml (layoutXml (controlXml (1, "keys", "vol")));
    h.connect();
    auto& keys = *h.list.findInstrument ("keys");

    h.inject (surfacesends::turn (CConsole::firstKivoId, 1));
    EXPECT_EQ (h.sentTo ("Keys").size(), 1);

    ASSERT_TRUE (h.devices.removeOutput (1));
    deliverDeviceChange();
    EXPECT_EQ (keys.getMidiOutput(), nullptr);
    EXPECT_EQ (keys.getMidiOutputIndex(), -1);
    EXPECT_EQ (keys.getMidiOutputChoice(), CDeviceChoice::named ("Keys"));
    h.inject (surfacesends::turn (CConsole::firstKivoId, 1));
    EXPECT_EQ (h.devices.getDroppedSendCount(), 0) << "the dead port was let go, not sent to";

    // It comes back at another index: found by its name.
    h.devices.addOutput ("Other");
    h.devices.addOutput ("Keys");
    deliverDeviceChange();
    EXPECT_EQ (keys.getMidiOutputIndex(), 2);
    h.inject (surfacesends::turn (CConsole::firstKivoId, 1));
    EXPECT_EQ (h.sentTo ("Keys").size(), 1);
}

TEST (HotPlug, ARenamedDeviceKeepsItsPortAndTheNewNameIsSaved)
{
    CHotPlugHarness h;
    h.showLayoutXml (layoutXml (controlXml (1, "keys", "vol")));
    h.connect();
    auto& keys = *h.list.findInstrument ("keys");
    auto* port = keys.getMidiOutput();

    ASSERT_TRUE (h.devices.renameOutput (1, "Keys MkII"));
    deliverDeviceChange();
    EXPECT_EQ (keys.getMidiOutput(), port);
    EXPECT_EQ (keys.getMidiOutputChoice(), CDeviceChoice::named ("Keys MkII"));
    h.inject (surfacesends::turn (CConsole::firstKivoId, 1));
    EXPECT_EQ (h.sentTo ("Keys MkII").size(), 1);

    const auto file = h.temp.child ("renamed.tevc");
    ASSERT_TRUE (h.console->saveConsole (file));
    EXPECT_TRUE (file.loadFileAsString().contains ("<MidiOut>Keys MkII</MidiOut>"));
}

// Two devices of one name are told apart by their order, in Settings, in the console file and
// when one of them goes and comes back.
TEST (HotPlug, TwoDevicesOfOneNameKeepTheirOrder)
{
    CHotPlugHarness h;
    h.showLayoutXml (layoutXml (controlXml (1, "keys", "vol")));
    h.devices.addOutput ("Twin"); // 2
    h.devices.addOutput ("Twin"); // 3
    auto& keys = *h.list.findInstrument ("keys");
    ASSERT_TRUE (keys.setMidiOutput (3));
    EXPECT_EQ (keys.getMidiOutputChoice(), (CDeviceChoice { "Twin", 1 }));
    ASSERT_TRUE (h.console->openSurfaceOutput (2));
    EXPECT_EQ (h.console->getSurfaceOutputChoice(), (CDeviceChoice { "Twin", 0 }));

    // Saved and read back: each on its own device.
    const auto file = h.temp.child ("twins.tevc");
    ASSERT_TRUE (h.console->saveConsole (file));
    EXPECT_TRUE (file.loadFileAsString().contains ("<MidiOut Occurrence=\"2\">Twin</MidiOut>"))
        << file.loadFileAsString();
    ASSERT_TRUE (keys.chooseMidiOutput (CDeviceChoice::named ("Keys")));
    ASSERT_TRUE (h.console->loadConsole (file));
    EXPECT_EQ (keys.getMidiOutputIndex(), 3);
    EXPECT_EQ (h.console->getSurfaceOutputIndex(), 2);

    // The second goes: the first keeps its port, the second waits; it comes back in its place.
    ASSERT_TRUE (h.devices.removeOutput (3));
    deliverDeviceChange();
    EXPECT_EQ (h.console->getSurfaceOutputIndex(), 2);
    EXPECT_EQ (keys.getMidiOutputIndex(), -1);
    h.devices.addOutput ("Twin");
    deliverDeviceChange();
    EXPECT_EQ (keys.getMidiOutputIndex(), 3);
    EXPECT_EQ (h.console->getSurfaceOutputIndex(), 2);
    EXPECT_EQ (h.devices.getOpenOutputCount ("Twin"), 2);
}

// Started with the surface missing: one alert names every port missing, the status line waits,
// and the surface is taken up as soon as it is plugged in.
TEST (HotPlug, AStartWithoutTheSurfaceWaitsForItAndThenShakesHands)
{
    CHotPlugHarness h;
    const auto file =
        h.write ("waiting.tevc", "<Console><MidiIn>Tev Pro</MidiIn><MidiOut>Tev Pro</MidiOut>"
                                 "<InstrumentList><Instrument><InstrumentID>keys</InstrumentID>"
                                 "<MidiOut>Synth</MidiOut></Instrument></InstrumentList></Console>");
    h.list.findInstrument ("keys")->chooseMidiOutput ({}); // as at start: no port yet
    h.services.presenter.clear();
    ASSERT_TRUE (h.console->loadConsole (file));

    const auto alerts = h.alerts();
    ASSERT_EQ (alerts.size(), 1) << alerts.joinIntoString ("\n");
    const auto text = alerts[0];
    EXPECT_TRUE (text.startsWith ("29:")) << text;
    for (const auto* line :
         { "Control Tev input: Tev Pro", "Control Tev output: Tev Pro", "Test-Keys output: Synth" })
        EXPECT_TRUE (text.contains (line)) << text;
    EXPECT_EQ (h.console->getSurfaceStatus(), "Surface: waiting for Tev Pro");

    // Saved while they are away, the devices stay chosen for the next start.
    const auto away = h.temp.child ("away.tevc");
    ASSERT_TRUE (h.console->saveConsole (away));
    for (const auto* element :
         { "<MidiIn>Tev Pro</MidiIn>", "<MidiOut>Tev Pro</MidiOut>", "<MidiOut>Synth</MidiOut>" })
        EXPECT_TRUE (away.loadFileAsString().contains (element)) << element;

    h.devices.addOutput ("Synth");
    h.devices.addInput ("Tev Pro");
    h.devices.addOutput ("Tev Pro");
    deliverDeviceChange();
    EXPECT_EQ (h.list.findInstrument ("keys")->getMidiOutputChoice(), CDeviceChoice::named ("Synth"));
    EXPECT_NE (h.list.findInstrument ("keys")->getMidiOutput(), nullptr);
    const auto asked = h.sentTo ("Tev Pro");
    ASSERT_EQ (asked.size(), 1) << asked.joinIntoString ("\n");
    EXPECT_TRUE (asked[0].startsWith ("F0"));
    EXPECT_EQ (h.console->getSurfaceStatus(), "Surface: waiting for Tev Pro");

    h.devices.inject ("Tev Pro", surfacesends::queryReply());
    ASSERT_TRUE (h.devices.waitUntilDelivered (5000));
    EXPECT_EQ (h.console->getSurfaceStatus(), "Surface: connected");
    EXPECT_GT (h.sentTo ("Tev Pro").size(), 8);
    EXPECT_GT (h.statusListener.calls, 0);
    EXPECT_EQ (h.alerts().size(), 1) << "nothing more is told";
}
