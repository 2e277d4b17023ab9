#pragma once

#include <juce_core/juce_core.h>

// The translation table: the data folder's "local.tevs" when it is a regular file, else the
// program folder's; none (juce::File()) when neither exists. The data folder's is passed over
// when it or the folder belongs to another user or others may write to it; `distrusted` is then
// set to it.
juce::File findLocalisationFile (const juce::File& dataFolder, const juce::File& programFolder,
                                 juce::File* distrusted = nullptr);

// Installs the table read from the file as the current mappings, or no table when the file is
// juce::File(), leaving every text as written.
void installLocalisation (const juce::File& file);
