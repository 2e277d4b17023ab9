#include "support/ConsoleTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct COfferingHarness : public CConsoleHarness
{
    COfferingHarness()
    {
        devices.setCanOfferPorts (true);
        showLayoutXml (layoutXml (controlXml (1, "keys", "vol")));
    }

    CInstrument& keys() const { return *list.findInstrument ("keys"); }

    // A program routed to the offered surface ports plays the surface's part.
    void routedSurfaceSends (const juce::MidiMessage& message)
    {
        ASSERT_TRUE (devices.inject (CConsole::offeredSurfaceName, message));
        ASSERT_TRUE (devices.waitUntilDelivered (5000));
    }
};
} // namespace

// A surface attached elsewhere and routed in through the offered ports is taken as the surface:
// it is asked who it is, its turns play the instrument, and it gets every surface message.
TEST (OfferedPorts, TheSurfacePortsCarryASurfaceRoutedIn)
{
    COfferingHarness h;
    const auto namesBefore = h.devices.getInputNames();
    h.console->setOfferPorts (true);

    EXPECT_EQ (h.devices.getOfferedInputNames(), textsOf ({ "Tev Varnok Surface" }));
    EXPECT_EQ (h.devices.getOfferedOutputNames(), textsOf ({ "Tev Varnok Surface" }));
    EXPECT_EQ (h.devices.getInputNames(), namesBefore) << "never offered to the program itself";
    const auto asked = h.sentTo ("Tev Varnok Surface");
    ASSERT_EQ (asked.size(), 1);
    EXPECT_TRUE (asked[0].startsWith ("F0"));
    EXPECT_FALSE (h.console->isSurfaceConnected());

    h.routedSurfaceSends (surfacesends::queryReply());
    EXPECT_TRUE (h.console->isSurfaceConnected());
    EXPECT_GT (h.sentTo ("Tev Varnok Surface").size(), 8) << "the full refresh";
    h.routedSurfaceSends (surfacesends::turn (CConsole::firstKivoId, 5));
    EXPECT_EQ (h.sentTo ("Keys"), textsOf ({ "B0 07 05" }));

    // With a surface on a device as well, both hear the same.
    h.console->openSurfaceInput (0);
    h.console->openSurfaceOutput (0);
    h.identify();
    h.sentTo ("Tev");
    h.sentTo ("Tev Varnok Surface");
    h.inject (surfacesends::turn (CConsole::firstKivoId, 1));
    EXPECT_EQ (h.sentTo ("Tev"), h.sentTo ("Tev Varnok Surface"));

    // The device's input going leaves the offered one working.
    ASSERT_TRUE (h.devices.removeInput (0));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    h.routedSurfaceSends (surfacesends::turn (CConsole::firstKivoId, 1));
    EXPECT_EQ (h.sentTo ("Keys"), textsOf ({ "B0 07 06", "B0 07 07" }));

    h.console->setOfferPorts (false);
    EXPECT_TRUE (h.devices.getOfferedInputNames().isEmpty());
    EXPECT_TRUE (h.devices.getOfferedOutputNames().isEmpty());
}

// An instrument set to its offered output plays a software synth connected to it; the choice and
// the setting outlive a restart, and a system that cannot offer ports refuses quietly.
TEST (OfferedPorts, AnInstrumentPlaysThroughItsOwnOfferedOutput)
{
    juce::File saved;
    juce::String savedText, savedFolder;
    {
        COfferingHarness h;
        h.connect();
        h.console->setOfferPorts (true);
        EXPECT_TRUE (h.keys().isOutputOffered());
        ASSERT_TRUE (h.keys().chooseMidiOutput (CDeviceChoice::named ("Tev Varnok Test-Keys")));
        EXPECT_TRUE (h.keys().isPlayingThroughOfferedOutput());
        EXPECT_EQ (h.keys().getMidiOutputIndex(), -1);
        EXPECT_TRUE (h.devices.getOfferedOutputNames().contains ("Tev Varnok Test-Keys"));
        EXPECT_FALSE (h.devices.getOutputNames().contains ("Tev Varnok Test-Keys"));

        h.inject (surfacesends::turn (CConsole::firstKivoId, 2));
        EXPECT_EQ (h.sentTo ("Tev Varnok Test-Keys"), textsOf ({ "B0 07 02" }));
        EXPECT_TRUE (h.sentTo ("Keys").isEmpty());

        // A list read anew (as Settings hands it over) gets the port again once the console
        // listens to it.
        {
            CInstrumentList copy;
            copy.assignFrom (&h.list);
            h.list.assignFrom (&copy);
            CInstrumentList none;
            copy.assignFrom (&none);
        }
        for (int i = 0; i < h.console->getNumLayouts(); ++i)
            h.console->getLayout (i)->bindControls (h.console.get(), false);
        h.console->listenToInstruments();
        EXPECT_TRUE (h.keys().isPlayingThroughOfferedOutput());

        // Device changes leave the program's own port alone.
        h.devices.addOutput ("Another");
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_TRUE (h.keys().isPlayingThroughOfferedOutput());

        saved = h.temp.child ("offering.tevc");
        ASSERT_TRUE (h.console->saveConsole (saved));
        const auto text = saved.loadFileAsString();
        EXPECT_TRUE (text.contains ("<OfferPorts>1</OfferPorts>")) << text;
        EXPECT_TRUE (text.contains ("<MidiOut>Tev Varnok Test-Keys</MidiOut>")) << text;

        // Read back: the ports are offered again, and none is reported missing.
        h.keys().chooseMidiOutput ({});
        h.console->setOfferPorts (false);
        h.services.presenter.clear();
        ASSERT_TRUE (h.console->loadConsole (saved));
        EXPECT_TRUE (h.services.presenter.getCalls().empty()) << h.alerts().joinIntoString ("\n");
        EXPECT_TRUE (h.console->getOfferPorts());
        EXPECT_TRUE (h.keys().isPlayingThroughOfferedOutput());
        EXPECT_TRUE (h.devices.getOfferedInputNames().contains ("Tev Varnok Surface"));

        // Turned off, the instrument waits for its port; turned on, it has it again.
        h.console->setOfferPorts (false);
        EXPECT_EQ (h.keys().getMidiOutput(), nullptr);
        EXPECT_EQ (h.keys().getMidiOutputChoice(), CDeviceChoice::named ("Tev Varnok Test-Keys"));
        h.console->setOfferPorts (true);
        EXPECT_TRUE (h.keys().isPlayingThroughOfferedOutput());
        savedText = saved.loadFileAsString();
        savedFolder = h.temp.get().getFullPathName();
        h.console->setOfferPorts (false);
    }

    // Where the system cannot offer ports: nothing is made, nothing is told, the setting is kept.
    CConsoleHarness h;
    h.write ("shown.tevl", layoutXml (controlXml (1, "keys", "vol")));
    saved = h.write ("moved.tevc", savedText.replace (savedFolder, h.temp.get().getFullPathName()));
    h.services.presenter.clear();
    ASSERT_TRUE (h.console->loadConsole (saved));
    EXPECT_TRUE (h.services.presenter.getCalls().empty()) << h.alerts().joinIntoString ("\n");
    EXPECT_TRUE (h.console->getOfferPorts());
    EXPECT_FALSE (h.console->isOfferingPorts());
    EXPECT_EQ (h.list.findInstrument ("keys")->getMidiOutput(), nullptr);
    const auto again = h.temp.child ("again.tevc");
    ASSERT_TRUE (h.console->saveConsole (again));
    EXPECT_TRUE (again.loadFileAsString().contains ("<OfferPorts>1</OfferPorts>"));
    EXPECT_TRUE (again.loadFileAsString().contains ("<MidiOut>Tev Varnok Test-Keys</MidiOut>"));
}
