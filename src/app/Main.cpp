#include "app/TevVarnok.h"
#include "platform/InstanceChannel.h"

int main (int argc, char* argv[])
{
    // A second start hands its command line to the running instance and ends at once.
    CInstanceChannel channel (CInstanceChannel::getDefaultFolder());
    if (channel.claim() == CInstanceChannel::Role::secondary)
    {
        juce::StringArray arguments;
        for (int i = 1; i < argc; ++i)
            arguments.add (juce::CharPointer_UTF8 (argv[i]));

        const auto commandLine =
            CInstanceChannel::makeCommandLine (arguments, juce::File::getCurrentWorkingDirectory());
        return channel.sendToPrimary (commandLine, 5000) ? 0 : 1;
    }

    static CInstanceChannel* primaryChannel = &channel;
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
    {
        return new TevVarnok (primaryChannel->getRole() == CInstanceChannel::Role::primary ? primaryChannel
                                                                                           : nullptr);
    };

    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
