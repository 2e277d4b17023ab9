#include "MidiDevices.h"

#include <algorithm>
#include <vector>

// Shared with the posted call, which holds it weakly: a layer destroyed with a call pending leaves
// that call nothing to find.
struct CMidiDeviceLayer::CNotifier
{
    std::mutex mutex;
    std::vector<CListener*> listeners;
    bool pending = false;

    bool isListening (CListener* listener)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return std::find (listeners.begin(), listeners.end(), listener) != listeners.end();
    }

    static void deliver (const std::weak_ptr<CNotifier>& weak)
    {
        const auto self = weak.lock();

        if (self == nullptr)
            return;

        std::vector<CListener*> toTell;
        {
            const std::lock_guard<std::mutex> lock (self->mutex);
            self->pending = false;
            toTell = self->listeners;
        }

        // A listener may remove others, or destroy itself after removing itself.
        for (auto* listener : toTell)
            if (self->isListening (listener))
                listener->midiDevicesChanged();
    }
};

CMidiDeviceLayer::CMidiDeviceLayer() : notifier (std::make_shared<CNotifier>()) {}

CMidiDeviceLayer::CSubscription::CSubscription (CMidiDeviceLayer& layerToUse, CListener& listenerToUse)
    : layer (layerToUse), listener (listenerToUse), alive (layerToUse.notifier)
{
    layer.addListener (listener);
}

CMidiDeviceLayer::CSubscription::~CSubscription()
{
    // The notifier goes with its layer; on the message thread nothing can take it away meanwhile.
    if (! alive.expired())
        layer.removeListener (listener);
}

CMidiDeviceLayer::~CMidiDeviceLayer() = default;

void CMidiDeviceLayer::addListener (CListener& listener)
{
    JUCE_ASSERT_MESSAGE_THREAD
    bool first = false;
    {
        const std::lock_guard<std::mutex> lock (notifier->mutex);
        auto& listeners = notifier->listeners;

        if (std::find (listeners.begin(), listeners.end(), &listener) != listeners.end())
            return;

        listeners.push_back (&listener);
        first = listeners.size() == 1;
    }

    if (first)
        listeningChanged (true);
}

void CMidiDeviceLayer::removeListener (CListener& listener)
{
    JUCE_ASSERT_MESSAGE_THREAD
    bool last = false;
    {
        const std::lock_guard<std::mutex> lock (notifier->mutex);
        auto& listeners = notifier->listeners;
        const auto found = std::find (listeners.begin(), listeners.end(), &listener);

        if (found == listeners.end())
            return;

        listeners.erase (found);
        last = listeners.empty();
    }

    if (last)
        listeningChanged (false);
}

void CMidiDeviceLayer::notifyDevicesChanged()
{
    {
        const std::lock_guard<std::mutex> lock (notifier->mutex);

        // Nobody to tell: a tool that never listens needs no message loop for its changes.
        if (notifier->pending || notifier->listeners.empty())
            return;

        notifier->pending = true;
    }

    std::weak_ptr<CNotifier> weak = notifier;

    // Refused once the loop has shut down; what comes later is then posted anew.
    if (! juce::MessageManager::callAsync ([weak] { CNotifier::deliver (weak); }))
    {
        const std::lock_guard<std::mutex> lock (notifier->mutex);
        notifier->pending = false;
    }
}
