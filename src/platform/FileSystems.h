#pragma once

#include <juce_core/juce_core.h>

// What a folder search needs to know about the file systems it crosses.
namespace filesystems
{
// The file system that holds the file (a link followed); equal numbers mean the same one. 0 when
// it cannot be told, which every file then shares.
juce::uint64 getFileSystemId (const juce::File& file);

// The system's own views of processes, devices and the kernel (/proc, /sys and /dev and what lies
// below them on Linux): endless or changing while read, they hold nothing of the user's.
bool isSystemView (const juce::File& file);
} // namespace filesystems
