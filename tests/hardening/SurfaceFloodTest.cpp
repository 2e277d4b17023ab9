// The surface floods the console with Kivo turns as fast as the virtual backend delivers them,
// while the message thread switches the shown layout and the settings' surface page applies other
// surface ports. Every turn the program was given must be handled once, in order; the run
// prints its figures (flood_events, flood_undelivered, flood_lost, flood_out_of_order,
// flood_rss_growth_mb) for the record.
#include "editor/CMainComponent.h"
#include "settings/CTevSettingsComponent.h"
#include "support/ConsoleTestSupport.h"
#include "surface/SurfaceSends.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>
#if JUCE_WINDOWS
#define PSAPI_VERSION 2 // the counters from kernel32, no psapi library to link
#include <windows.h>

#include <psapi.h> // after windows.h, whose types it uses
#else
#include <unistd.h>
#endif

namespace juce
{
// The step of the framework's own message loop: dispatches what is there or waits for it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr int floodEvents = 100000;
// A turn says where it stands in the flood by its Kivo and its step: 32 Kivos times 30 steps
// (1..15 either way) make a sequence of 960 that repeats.
constexpr int sequenceLength = 32 * 30;
// Far fewer than half the sequence, so that a turn ahead of the one expected is told from one
// behind it.
constexpr int maxOnTheWay = 8;

juce::MidiMessage turnNumber (int n)
{
    const int kivo = n % 32;
    const int stepIndex = (n / 32) % 30;
    return surfacesends::turn (32 + kivo, stepIndex < 15 ? stepIndex + 1 : 14 - stepIndex);
}

int sequenceOf (const SurfaceEvent& event)
{
    const int stepIndex = event.value > 0 ? event.value - 1 : 14 - event.value;
    return stepIndex * 32 + event.number;
}

bool isTurn (const juce::MidiMessage& message)
{
    return message.getRawDataSize() == 3 && message.getRawData()[0] == 0xB0;
}

double residentMegabytes()
{
#if JUCE_WINDOWS
    PROCESS_MEMORY_COUNTERS counters {};
    if (! GetProcessMemoryInfo (GetCurrentProcess(), &counters, sizeof (counters)))
        return 0;
    return (double) counters.WorkingSetSize / (1024.0 * 1024.0);
#else
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (statm);
    }
    return (double) resident * (double) ::sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
#endif
}

juce::String layoutOf (const juce::String& param, const juce::String& id)
{
    juce::String controls;
    for (int n = 1; n <= 32; ++n)
        controls += controlXml (n, "keys", param);
    return layoutXml (controls, id);
}

struct FloodFigures
{
    int events = 0, undelivered = 0, handled = 0, lost = 0, outOfOrder = 0;
    int layoutSwitches = 0, portChanges = 0;
    double rssGrowthMb = 0;
    bool finished = false;
};

FloodFigures runFlood()
{
    CConsoleHarness h;
    // A second device of each kind under the surface's name: the ports applied alternate between
    // them, as when the surface is plugged in again elsewhere.
    const int secondInput = h.devices.addInput ("Tev");
    const int secondOutput = h.devices.addOutput ("Tev");

    // The whole main component, so that the settings' surface page applies the ports to its console.
    CMainComponent main;
    auto* console = main.getConsole();
    console->surfacePauseMs = 0;
    CTevSettingsComponent surfacePage (&main, 420, 300);
    const std::pair<const char*, const char*> layouts[] = { { "a", "vol" },
                                                            { "b", "spread" },
                                                            { "c", "vol" } };
    for (const auto& [name, param] : layouts)
    {
        auto layout = std::make_unique<CLayout>();
        layout->load (h.write (juce::String (name) + ".tevl", layoutOf (param, name)), console);
        console->addLayout (std::move (layout), true);
    }

    // The surface answers every identity query on the port the console listens to.
    h.devices.setSendObserver (
        [&] (const CVirtualMidiBackend::CSentMessage& sent)
        {
            if (sent.outputName == "Tev" && surfacesends::isSurfaceQuery (sent.message))
                h.devices.inject (console->getSurfaceInputIndex(), surfacesends::queryReply());
        });
    console->openSurfaceInput (0);
    console->openSurfaceOutput (0);
    h.devices.waitUntilDelivered (10000);

    FloodFigures figures;
    figures.events = floodEvents;
    std::atomic<int> handledTurns { 0 };
    int expected = 0;
    console->surfaceEventObserver = [&] (const SurfaceEvent& event)
    {
        if (event.kind != SurfaceEvent::kindKivoTurn)
            return;
        ++figures.handled;
        ++handledTurns;
        // A turn ahead of the one expected follows turns that no port took (the count tells
        // whether any was lost); one behind it came again or too late.
        const int sequence = sequenceOf (event);
        const int ahead = (sequence - expected + sequenceLength) % sequenceLength;
        if (ahead >= sequenceLength / 2)
            ++figures.outOfOrder;
        expected = (sequence + 1) % sequenceLength;
    };

    // While new ports are applied the surface sends nothing new, as a person pressing OK in the
    // settings is not turning a Kivo: only the turns already on their way meet the change.
    std::atomic<bool> injected { false }, giveUp { false }, applyingPorts { false };
    std::thread surface (
        [&]
        {
            for (int n = 0; n < floodEvents; ++n)
            {
                // At most a few turns on their way: memory then shows the program, not the
                // backend's queue, and a moment without a port takes no more than these.
                while ((applyingPorts || n - handledTurns - h.devices.getUndeliveredCount() >= maxOnTheWay) &&
                       ! giveUp)
                    std::this_thread::sleep_for (std::chrono::microseconds (20));
                h.devices.inject ("Tev", turnNumber (n));
            }
            injected = true;
        });

    // The program's own loop waits for the next message; the tests' timed loop would sleep a
    // millisecond whenever none is there, and measure that instead. A ticker keeps it turning
    // when nothing else arrives.
    std::atomic<bool> ticking { true };
    std::thread ticker (
        [&]
        {
            while (ticking)
            {
                juce::MessageManager::callAsync ([] {});
                std::this_thread::sleep_for (std::chrono::milliseconds (20));
            }
        });

    double rssAfterWarmUp = 0;
    int nextLayoutSwitch = 0, nextPortChange = 0, nextCleanUp = 0;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    for (;;)
    {
        if (injected && h.devices.waitUntilDelivered (0))
        {
            figures.finished = true;
            break;
        }
        if (juce::Time::getMillisecondCounterHiRes() - start > 300000)
        {
            giveUp = true; // a deadlock: the figures tell how far it got
            break;
        }

        juce::dispatchNextMessageOnSystemQueue (false);
        const int handledSoFar = handledTurns;
        if (handledSoFar >= nextLayoutSwitch)
        {
            console->showLayout (figures.layoutSwitches % 3, 0, false, false, false);
            ++figures.layoutSwitches;
            nextLayoutSwitch = handledSoFar + 97;
        }
        if (handledSoFar >= nextPortChange)
        {
            const bool second = figures.portChanges % 2 == 1;
            applyingPorts = true;
            // What the user picks in the two combo boxes, then OK.
            surfacePage.getInCombo()->setSelectedItemIndex (second ? secondInput : 0,
                                                            juce::dontSendNotification);
            surfacePage.getOutCombo()->setSelectedItemIndex (second ? secondOutput : 0,
                                                             juce::dontSendNotification);
            surfacePage.apply();
            applyingPorts = false;
            ++figures.portChanges;
            nextPortChange = handledSoFar + 997;
        }
        if (handledSoFar >= nextCleanUp)
        {
            h.devices.clearSentMessages(); // what the backend records is the test's, not the program's
            h.services.presenter.clear();
            if (rssAfterWarmUp == 0 && handledSoFar > floodEvents / 10)
                rssAfterWarmUp = residentMegabytes();
            nextCleanUp = handledSoFar + 1000;
        }
    }
    ticking = false;
    ticker.join();
    surface.join();
    h.devices.waitUntilDelivered (10000);
    h.devices.clearSentMessages();
    h.services.presenter.clear();
    figures.rssGrowthMb = rssAfterWarmUp > 0 ? residentMegabytes() - rssAfterWarmUp : 0;

    for (const auto& message : h.devices.getUndeliveredMessages())
        if (isTurn (message))
            ++figures.undelivered;
    figures.lost = figures.events - figures.undelivered - figures.handled;
    h.devices.setSendObserver ({});
    console->surfaceEventObserver = {};
    return figures;
}
} // namespace

TEST (SurfaceFlood, EveryTurnIsHandledOnceInOrderWhileLayoutsAndPortsChange)
{
    const auto figures = runFlood();

    std::printf ("flood_events %d\nflood_undelivered %d\nflood_lost %d\nflood_out_of_order %d\n"
                 "flood_rss_growth_mb %.1f\nflood_layout_switches %d\nflood_port_changes %d\n",
                 figures.events, figures.undelivered, figures.lost, figures.outOfOrder, figures.rssGrowthMb,
                 figures.layoutSwitches, figures.portChanges);

    ASSERT_TRUE (figures.finished) << "the flood did not drain: " << figures.handled << " turns handled";
    EXPECT_EQ (figures.lost, 0);
    EXPECT_EQ (figures.outOfOrder, 0);
    // Only the turns on their way when ports change can meet no port listening.
    EXPECT_LE (figures.undelivered, figures.portChanges * (maxOnTheWay + 1));
    EXPECT_GT (figures.portChanges, 10);
}
