#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// What the safe writer must know of a file beyond its bytes, and the one move it needs. Where
// the platform has no such facts the answers keep the writer on its plain path.
namespace filefacts
{
// The permission bits (for example 0600) of an existing file; none where there are no such bits.
std::optional<int> getPermissionBits (const juce::File& file);
bool setPermissionBits (const juce::File& file, int bits);
// How many names the file has; 1 where the platform does not say.
int getHardLinkCount (const juce::File& file);
// Puts the file in the place of the target in one step, replacing a file there but never a
// folder; the target is never missing on the way.
bool replaceFile (const juce::File& source, const juce::File& target);
} // namespace filefacts
