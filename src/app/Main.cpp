#include "app/CommandLine.h"
#include "app/TevVarnok.h"
#include "platform/InstanceChannel.h"

#include <iostream>

int main (int argc, char* argv[])
{
#if ! JUCE_WINDOWS
    {
        // Answered before anything else: no window, no display, no running instance.
        juce::StringArray arguments;
        for (int i = 1; i < argc; ++i)
            arguments.add (juce::CharPointer_UTF8 (argv[i]));
        if (printInformationAskedFor (arguments, std::cout))
            return 0;
    }
#endif

    // A second start hands its command line to the running instance and ends at once. When it
    // cannot, it runs on its own rather than drop the files it was given.
    CInstanceChannel channel (CInstanceChannel::getDefaultFolder());
    switch (channel.claim())
    {
        case CInstanceChannel::Role::secondary:
        {
            juce::StringArray arguments;
#if JUCE_WINDOWS
            // From the wide command line: main's own arguments are in the ANSI code page.
            arguments = juce::JUCEApplicationBase::getCommandLineParameterArray();
#else
            for (int i = 1; i < argc; ++i)
                arguments.add (juce::CharPointer_UTF8 (argv[i]));
#endif

            const auto commandLine =
                CInstanceChannel::makeCommandLine (arguments, juce::File::getCurrentWorkingDirectory());
            if (channel.sendToPrimary (commandLine, 5000))
                return 0;
            std::cerr << "Tev Varnok: the running Tev Varnok did not take this start's files; "
                         "opening them in a window of its own."
                      << std::endl;
            break;
        }
        case CInstanceChannel::Role::unavailable:
#if ! JUCE_WINDOWS
            // On Windows there is no such channel: the framework's lock and broadcast serve.
            std::cerr << "Tev Varnok: no folder of this user's own for the single-instance channel; "
                         "running without handing later starts over to this one."
                      << std::endl;
#endif
            break;
        case CInstanceChannel::Role::primary:
            break;
    }

    static CInstanceChannel* primaryChannel = &channel;
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
    {
        return new TevVarnok (primaryChannel->getRole() == CInstanceChannel::Role::primary ? primaryChannel
                                                                                           : nullptr);
    };

#if JUCE_WINDOWS
    // The framework reads the command line from the system here.
    juce::ignoreUnused (argc, argv);
    return juce::JUCEApplicationBase::main();
#else
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
#endif
}
