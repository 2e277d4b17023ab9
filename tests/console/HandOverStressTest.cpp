#include "support/ConsoleTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The surface floods the console with turns while its input port is reopened and the console is
// destroyed: nothing may hang, and nothing may reach the console once it has begun to close.
TEST (ConsoleHandOver, FloodWhilePortsReopenAndTheConsoleCloses)
{
    for (int round = 0; round < 20; ++round)
    {
        CConsoleHarness h;
        h.showLayoutXml (layoutXml (controlXml (1, "keys", "vol")));
        h.connect();

        std::atomic<bool> stop { false };
        std::thread flood (
            [&]
            {
                for (int i = 0; ! stop; ++i)
                {
                    h.devices.inject ("Tev",
                                      surfacesends::turn (CConsole::firstKivoId, (i % 2) == 0 ? 1 : -1));
                    if (i % 64 == 63)
                        h.devices.waitUntilDelivered (200); // keeps the queue short, not the console busy
                }
            });

        for (int reopen = 0; reopen < 5; ++reopen)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            ASSERT_TRUE (h.console->openSurfaceInput (0));
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        h.console.reset();
        const auto sentAtClose = h.devices.getSentMessages().size();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        EXPECT_EQ (h.devices.getSentMessages().size(), sentAtClose) << "round " << round;

        stop = true;
        flood.join();
        EXPECT_TRUE (h.devices.waitUntilDelivered (5000));
    }
}

TEST (ConsoleHandOver, EventsAreHandledOneAtATimeInArrivalOrder)
{
    CConsoleHarness h;
    auto* layout = h.showLayoutXml (layoutXml (controlXml (1, "keys", "vol")));
    h.connect();
    auto* control = layout->findControl (1);

    // Alternating turns up by 3 and down by 2 end exactly where their order says.
    std::vector<int> expected;
    int value = 0;
    for (int i = 0; i < 200; ++i)
    {
        const int delta = i % 2 == 0 ? 3 : -2;
        value = juce::jlimit (0, 127, value + delta);
        expected.push_back (value);
        h.devices.inject ("Tev", surfacesends::turn (CConsole::firstKivoId, delta));
    }
    ASSERT_TRUE (h.devices.waitUntilDelivered (20000));

    EXPECT_EQ (control->Value, expected.back());
    const auto sent = h.sentTo ("Keys");
    ASSERT_EQ (sent.size(), 200);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ (sent[i], "B0 07 " + juce::String::toHexString ((juce::uint8) expected[(size_t) i])
                                           .toUpperCase()
                                           .paddedLeft ('0', 2))
            << i;
}
