#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// The single running instance where the framework's named lock and broadcast carry a second start's
// command line (Windows), done here rather than by the framework, which starts listening only
// once initialise has returned: a line sent while a start-up box was open there was lost.
//
// The lock and the message keep the framework's names and form, so a start of an older build
// still finds this one. The arguments go over made absolute against the sender's folder, as the
// running instance cannot know it. On other systems nothing is locked, sent or received.
class CFrameworkHandOver : private juce::ActionListener
{
public:
    explicit CFrameworkHandOver (const juce::String& applicationName);
    ~CFrameworkHandOver() override;

    // True when another instance holds the lock and has been sent the arguments: this start
    // ends. False when this instance took the lock, and from then on listens.
    bool handOver (const juce::StringArray& arguments, const juce::File& baseFolder);

    // Runs on the message thread for each command line handed over. Those that arrived before
    // it was set are passed to it at once.
    void setReceiver (std::function<void (const juce::String&)> receiver);

    CFrameworkHandOver (const CFrameworkHandOver&) = delete;
    CFrameworkHandOver& operator= (const CFrameworkHandOver&) = delete;

private:
    void actionListenerCallback (const juce::String& message) override;

    juce::String prefix;
    juce::InterProcessLock lock;
    bool listening = false;
    std::function<void (const juce::String&)> receiver;
    juce::StringArray waiting;
};
