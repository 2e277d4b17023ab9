#include "FrameworkHandOver.h"

#include "InstanceChannel.h"

#include <juce_events/juce_events.h>

bool handOverToRunningInstance (const juce::String& applicationName, const juce::StringArray& arguments,
                                const juce::File& baseFolder)
{
#if JUCE_WINDOWS
    {
        // Named as the framework names its own, and let go at once for the framework to take.
        juce::InterProcessLock lock ("juceAppLock_" + applicationName);
        if (lock.enter (0))
            return false;
    }
    juce::MessageManager::broadcastMessage (applicationName + "/" +
                                            CInstanceChannel::makeCommandLine (arguments, baseFolder));
    return true;
#else
    juce::ignoreUnused (applicationName, arguments, baseFolder);
    return false;
#endif
}
