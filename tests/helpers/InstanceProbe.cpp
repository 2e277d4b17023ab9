// Stands in for the program on either end of the instance channel, so that tests can check the
// hand-over between two real processes: tev_instance_probe FOLDER [ARGUMENT...]
#include "platform/InstanceChannel.h"

#include <condition_variable>
#include <iostream>
#include <mutex>

// Claims a role on the channel for the given folder and lets the role decide the rest: a secondary
// forwards its arguments and exits, while a primary waits for one command line and prints it.
// Stdout names the outcome, and the exit code is 0 only when the hand-over succeeded.
int main (int argc, char* argv[])
{
    if (argc < 2)
        return 64;

    CInstanceChannel channel { juce::File (juce::CharPointer_UTF8 (argv[1])) };

    switch (channel.claim())
    {
        case CInstanceChannel::Role::unavailable:
            std::cout << "unavailable" << std::endl;
            return 2;

        case CInstanceChannel::Role::secondary:
        {
            juce::StringArray arguments;
            // Starts at 2 because argv[1] is the folder: "F a b" forwards just a and b.
            for (int i = 2; i < argc; ++i)
                arguments.add (juce::CharPointer_UTF8 (argv[i]));
            const bool sent = channel.sendToPrimary (
                CInstanceChannel::makeCommandLine (arguments, juce::File::getCurrentWorkingDirectory()),
                5000);
            std::cout << (sent ? "sent" : "not sent") << std::endl;
            return sent ? 0 : 1;
        }

        case CInstanceChannel::Role::primary:
            break;
    }

    // std::endl flushes, so a parent reading a pipe sees the role before the wait begins.
    std::cout << "primary" << std::endl;

    std::mutex lock;
    std::condition_variable arrived;
    juce::String received;
    bool done = false;
    channel.setReceiver (
        [&] (const juce::String& commandLine)
        {
            std::lock_guard<std::mutex> guard (lock);
            received = commandLine;
            done = true;
            arrived.notify_all();
        });

    std::unique_lock<std::mutex> guard (lock);
    // Testing done covers a command line that came before the wait, as well as spurious wake-ups.
    if (! arrived.wait_for (guard, std::chrono::seconds (30), [&] { return done; }))
        return 1;

    std::cout << "received " << received << std::endl;
    return 0;
}
