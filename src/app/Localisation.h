#pragma once

#include <juce_core/juce_core.h>

// The translation table: the data folder's "local.tevs" when it is a regular file, else the
// program folder's; none (juce::File()) when neither exists. A file above the size limit is
// passed over. The data folder's is passed over too when it or the folder belongs to another
// user or others may write to it; `distrusted` is then set to it.
juce::File findLocalisationFile (const juce::File& dataFolder, const juce::File& programFolder,
                                 juce::File* distrusted = nullptr);

// The table's text from the file's bytes. A null byte ends the entry it is in, as if its text
// had ended there, and nothing else: the rest of that line is dropped, the lines after it are
// read. An entry whose name it cuts short is dropped whole.
juce::String localisationText (const juce::MemoryBlock& bytes);
// Error 26 for each of the two that findLocalisationFile passed over for its size; called once
// the table is installed, so that the alert reads in it.
void reportOversizedLocalisation (const juce::File& dataFolder, const juce::File& programFolder);

// Installs the table read from the file as the current mappings, or no table when the file is
// juce::File() or above the size limit (error 26), leaving every text as written.
void installLocalisation (const juce::File& file);
