#pragma once

#include <juce_core/juce_core.h>

class CConsole;
class CLayout;

// Where the unsaved changes of an edited layout go when the system ends the program: a file of
// their own in the data folder's "Recovered" folder, never the layout's own file, and a note that
// makes the next start say where they are.
juce::File getRecoveryFolder (const juce::File& dataFolder);

// "<name>-YYYYMMDD-HHMMSS.tevl" in local time, the name made safe for a file name.
juce::String makeRecoveryFileName (const juce::String& layoutName, juce::Time when);

// Writes a copy of the layout to a file of that name that did not exist before (a number is
// added when it did) and notes it for the next start. The layout itself is left as it was,
// its file path included. The file written, or juce::File() when writing failed.
juce::File writeRecoveryCopy (const CLayout& layout, const juce::File& dataFolder, juce::Time when);

// The working copy of the edited layout, when it has unsaved changes.
juce::File recoverEditedLayout (const CConsole& console, const juce::File& dataFolder, juce::Time when);

// The recovered files not announced yet (those that still exist), oldest first; forgetting
// them makes the announcement happen once.
juce::Array<juce::File> getUnannouncedRecoveries (const juce::File& dataFolder);
void forgetUnannouncedRecoveries (const juce::File& dataFolder);
