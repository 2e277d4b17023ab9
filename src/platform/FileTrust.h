#pragma once

#include <juce_core/juce_core.h>

// Whether a file or folder may be taken as the current user's own word: owned by that user and
// writable by nobody else (neither the group nor others). What it names is checked, links
// followed. True where the system has no such owners.
bool isOwnAndClosedToWriters (const juce::File& file);
