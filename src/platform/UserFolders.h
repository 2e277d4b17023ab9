#pragma once

#include <juce_core/juce_core.h>

// What the program ships beside it, and the user's own folders that start as copies of them.
juce::File getShippedInstrumentsFolder();
juce::File getShippedLayoutsFolder();
juce::File getUserInstrumentsFolder();
juce::File getUserLayoutsFolder();

// The console's folders until its file or the settings name others. The instruments are the
// shipped ones when the user's folder could not be made, so that they still load.
juce::File getDefaultInstrumentsFolder();
juce::File getDefaultLayoutsFolder();

// Versions that kept everything in the program folder wrote these into every console file,
// chosen or not; read back, they mean the default of today.
bool isFormerDefaultInstrumentsFolder (const juce::File& folder);
bool isFormerDefaultLayoutsFolder (const juce::File& folder);

// Creates `target` and copies into it every file below `shipped` (at the same relative path)
// that it lacks and has never been given; returns the relative paths copied. A file already
// there is never replaced, and one the user deleted does not come back: `target` keeps the
// list of what it was offered in the file named by shippedListName. A file that cannot be
// read stays off the list, for the next time.
juce::StringArray copyShippedFiles (const juce::File& shipped, const juce::File& target);
extern const char* const shippedListName;
