#pragma once

#include <juce_core/juce_core.h>

// A second start where the framework's own lock and broadcast carry its command line to the
// running instance (Windows). The framework would send the line as typed, and the running
// instance would take its relative paths against its own folder: this sends the arguments made
// absolute against baseFolder, in the framework's own message, which the running instance's
// anotherInstanceStarted receives. True once handed over; false when no instance holds the
// framework's lock (the framework then takes it) and on systems where the framework's lock is
// not used.
bool handOverToRunningInstance (const juce::String& applicationName, const juce::StringArray& arguments,
                                const juce::File& baseFolder);
