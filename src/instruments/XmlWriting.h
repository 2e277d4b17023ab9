#pragma once

#include <juce_core/juce_core.h>

namespace xmlwrite
{
// Writes the document as UTF-8 beside the target and moves it over the target, so that a crash
// or a full disk never leaves a cut-off file: the previous file stays until the new one is
// complete. The user's file stays what it was: a symbolic link is followed (the file it names is
// replaced, the link stays), the permission bits are kept, and a file with other hard links is
// rewritten in place, since a move would leave the other names with the old text. False when it
// could not be written, and always for a folder at the target, which is left alone; no temporary
// file stays behind either way.
bool writeDocumentSafely (const juce::XmlElement& root, const juce::File& target);

// True for a temporary file of a save into this folder that never finished (the program ended
// during it); only names the writer above gives are recognised.
bool isLeftoverTemporary (const juce::File& file);
// Deletes the folder's leftover temporary files; returns how many went.
int removeLeftoverTemporaries (const juce::File& folder);
} // namespace xmlwrite
