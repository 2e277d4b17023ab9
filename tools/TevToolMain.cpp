#include "TevTool.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray arguments;
#if JUCE_WINDOWS
    // From the wide command line: main's own arguments are in the ANSI code page.
    juce::ignoreUnused (argc, argv);
    arguments = juce::JUCEApplicationBase::getCommandLineParameterArray();
#else
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::CharPointer_UTF8 (argv[i]));
#endif

    return runTevTool (arguments, std::cin, std::cout, std::cerr);
}
