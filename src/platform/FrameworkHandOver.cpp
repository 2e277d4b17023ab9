/*
 * Tries a named lock without waiting: the start that gets it listens for broadcasts, while a later
 * one broadcasts its command line and returns true. Received lines go to the receiver, or queue
 * until one is set. The prefix tells this program's messages from others on the same broadcast.
 */
#include "FrameworkHandOver.h"

#include "InstanceChannel.h"

CFrameworkHandOver::CFrameworkHandOver (const juce::String& applicationName)
    : prefix (applicationName + "/"), lock ("juceAppLock_" + applicationName)
{
}

CFrameworkHandOver::~CFrameworkHandOver()
{
    if (listening)
        juce::MessageManager::getInstance()->deregisterBroadcastListener (this);
}

bool CFrameworkHandOver::handOver (const juce::StringArray& arguments, const juce::File& baseFolder)
{
#if JUCE_WINDOWS
    // The instance already listening must not broadcast to itself.
    if (listening)
        return false;
    if (lock.enter (0))
    {
        juce::MessageManager::getInstance()->registerBroadcastListener (this);
        listening = true;
        return false;
    }
    juce::MessageManager::broadcastMessage (prefix +
                                            CInstanceChannel::makeCommandLine (arguments, baseFolder));
    return true;
#else
    juce::ignoreUnused (arguments, baseFolder);
    return false;
#endif
}

void CFrameworkHandOver::setReceiver (std::function<void (const juce::String&)> newReceiver)
{
    receiver = std::move (newReceiver);
    // Clearing the receiver leaves the queue alone, and later lines wait there for the next one.
    if (receiver == nullptr)
        return;
    const auto earlier = std::exchange (waiting, {});
    for (const auto& commandLine : earlier)
        receiver (commandLine);
}

void CFrameworkHandOver::actionListenerCallback (const juce::String& message)
{
    if (! message.startsWith (prefix))
        return;
    const auto commandLine = message.substring (prefix.length());
    if (receiver != nullptr)
        receiver (commandLine);
    else
        waiting.add (commandLine);
}
