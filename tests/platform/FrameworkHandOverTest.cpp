#include "platform/FrameworkHandOver.h"

#include <gtest/gtest.h>

namespace
{
void deliver (const juce::StringArray& messages)
{
    for (const auto& message : messages)
        juce::MessageManager::getInstance()->deliverBroadcastMessage (message);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}
} // namespace

// The first start takes the lock and keeps every line sent to it, also those that come before
// anything receives them (a start-up box is open); a second start hands over and ends. The
// broadcast reaches other processes only, so the messages are delivered here as it would.
TEST (FrameworkHandOver, TheFirstStartListensAndKeepsWhatComesEarly)
{
    const auto name = "Tev Varnok test " + juce::Uuid().toString();
    CFrameworkHandOver first (name);
    EXPECT_FALSE (first.handOver ({ "a.tevl" }, juce::File::getCurrentWorkingDirectory()));

    deliver ({ name + "/\"C:\\My Layouts\\one.tevl\"", "Another program/two.tevl", name + "/three.tevl" });

    juce::StringArray received;
    first.setReceiver ([&received] (const juce::String& line) { received.add (line); });
#if JUCE_WINDOWS
    EXPECT_EQ (received, juce::StringArray ({ "\"C:\\My Layouts\\one.tevl\"", "three.tevl" }));

    deliver ({ name + "/four.tevl" });
    EXPECT_EQ (received, juce::StringArray ({ "\"C:\\My Layouts\\one.tevl\"", "three.tevl", "four.tevl" }));

    CFrameworkHandOver second (name);
    EXPECT_TRUE (second.handOver ({ "five.tevl" }, juce::File::getCurrentWorkingDirectory()));
#else
    // Where our own channel serves, nothing is locked or received.
    EXPECT_TRUE (received.isEmpty());
    CFrameworkHandOver second (name);
    EXPECT_FALSE (second.handOver ({ "five.tevl" }, juce::File::getCurrentWorkingDirectory()));
#endif
}
