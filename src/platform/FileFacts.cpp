/*
 * Reads a file's mode bits and link count, sets the bits and moves one file over another through
 * the platform's own calls. On POSIX systems both queries go through one stat helper and therefore
 * follow symbolic links. Elsewhere they give fixed answers, and just the move does real work.
 */
#include "FileFacts.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <cstdio>
#include <sys/stat.h>
#elif JUCE_WINDOWS
#include <windows.h>
#endif

namespace filefacts
{
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
namespace
{
std::optional<struct stat> statOf (const juce::File& file)
{
    struct stat info
    {
    };
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return std::nullopt;
    return info;
}
} // namespace

std::optional<int> getPermissionBits (const juce::File& file)
{
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky: a
    // mode of 0100644 gives 0644.
    if (const auto info = statOf (file))
        return (int) (info->st_mode & 07777);
    return std::nullopt;
}

bool setPermissionBits (const juce::File& file, int bits)
{
    return ::chmod (file.getFullPathName().toRawUTF8(), (mode_t) bits) == 0;
}

int getHardLinkCount (const juce::File& file)
{
    if (const auto info = statOf (file))
        return (int) info->st_nlink;
    return 1;
}

bool replaceFile (const juce::File& source, const juce::File& target)
{
    // rename() refuses to put a file over a folder on its own.
    return ! target.isDirectory() &&
           std::rename (source.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
}
#else
std::optional<int> getPermissionBits (const juce::File&)
{
    return std::nullopt;
}

bool setPermissionBits (const juce::File&, int)
{
    return false;
}

int getHardLinkCount (const juce::File&)
{
    return 1;
}

bool replaceFile (const juce::File& source, const juce::File& target)
{
#if JUCE_WINDOWS
    // Without MOVEFILE_COPY_ALLOWED the move fails between volumes rather than turning into a
    // copy.
    return ! target.isDirectory() && ::MoveFileExW (source.getFullPathName().toWideCharPointer(),
                                                    target.getFullPathName().toWideCharPointer(),
                                                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return ! target.isDirectory() && source.moveFileTo (target);
#endif
}
#endif
} // namespace filefacts
