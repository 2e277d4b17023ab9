#pragma once

#include <juce_core/juce_core.h>

// What the program ships beside it, and the user's own folders that start as copies of them.
juce::File getShippedInstrumentsFolder();
juce::File getShippedLayoutsFolder();
juce::File getUserInstrumentsFolder();
juce::File getUserLayoutsFolder();

// The console's folders until its file or the settings name others: the user's own, or the
// shipped ones where the user has none (it could not be made, or an installed program makes
// none until something is saved).
juce::File getDefaultInstrumentsFolder();
juce::File getDefaultLayoutsFolder();

// Where a layout chosen to be saved in `folder` goes: the user's layouts folder (created) in place
// of an installed program's shipped one, which belongs to the system.
juce::File getLayoutSaveFolder (const juce::File& folder);

// Gives the user's folders the shipped files they lack (copyShippedFiles). An installed program
// writes nothing into the user's data home at start: only folders that exist are given files.
void giveShippedFiles();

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
