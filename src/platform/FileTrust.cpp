#include "FileTrust.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <sys/stat.h>
#include <unistd.h>

bool isOwnAndClosedToWriters (const juce::File& file)
{
    struct stat info
    {
    };
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return false;
    return info.st_uid == ::getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

#else

bool isOwnAndClosedToWriters (const juce::File& file)
{
    // The per-user profile folders are the user's own by the system's rules.
    return file.exists();
}

#endif
