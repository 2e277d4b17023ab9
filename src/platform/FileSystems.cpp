/*
 * Identifies the file system behind a path by its device number and tests paths against the
 * kernel's virtual folders on Linux.
 */
#include "FileSystems.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
#include <sys/stat.h>
#endif

namespace filesystems
{
juce::uint64 getFileSystemId (const juce::File& file)
{
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    struct stat info;
    if (::stat (file.getFullPathName().toRawUTF8(), &info) == 0)
        return (juce::uint64) info.st_dev;
#else
    juce::ignoreUnused (file);
#endif
    return 0;
}

bool isSystemView (const juce::File& file)
{
#if JUCE_LINUX
    for (const auto* root : { "/proc", "/sys", "/dev" })
    {
        const juce::File view (root);
        // Whole path components are compared, without resolving links: /proc/1 matches, /process
        // does not.
        if (file == view || file.isAChildOf (view))
            return true;
    }
#else
    juce::ignoreUnused (file);
#endif
    return false;
}
} // namespace filesystems
