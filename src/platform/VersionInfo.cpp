/*
 * Supplies the program's version and legal texts, from the executable's version resource on
 * Windows and from compiled-in constants elsewhere. The preprocessor picks the class behind
 * CDefaultVersionInfo, so getDefault() is the same on every platform.
 */
#include "VersionInfo.h"

#include "TevVersionConfig.h"

#if JUCE_WINDOWS
#include <windows.h>
#if JUCE_MSVC
#pragma comment(lib, "version.lib")
#endif
#endif

#if JUCE_WINDOWS
CResourceVersionInfo::CResourceVersionInfo (juce::File programFile) : program (std::move (programFile)) {}

juce::String CResourceVersionInfo::getFileVersion()
{
    return getString ("FileVersion");
}

juce::String CResourceVersionInfo::getLegalNotice()
{
    return getString ("LegalCopyright");
}

juce::String CResourceVersionInfo::getString (const juce::String& name) const
{
    juce::String path = program.getFullPathName();
    if (program == juce::File())
    {
        wchar_t running[MAX_PATH] = {};
        const DWORD length = GetModuleFileNameW (nullptr, running, MAX_PATH);
        // A path that does not fit is cut and reported with the full buffer size, so a length of
        // MAX_PATH means truncation, not success.
        if (length == 0 || length >= MAX_PATH)
            return {};
        path = juce::String (running, (size_t) length);
    }

    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW (path.toWideCharPointer(), &handle);
    if (size == 0)
        return {};

    juce::HeapBlock<char> buffer (size, true);
    if (buffer.get() == nullptr)
        return {};
    if (! GetFileVersionInfoW (path.toWideCharPointer(), 0, size, buffer.get()))
        return {};

    // Will point into buffer rather than to memory of its own, so the text must be copied into a
    // String before buffer goes out of scope.
    wchar_t* value = nullptr;
    UINT length = 0;
    const auto query = "\\StringFileInfo\\040904B0\\" + name;
    if (! VerQueryValueW (buffer.get(), query.toWideCharPointer(), (LPVOID*) &value, &length) ||
        value == nullptr)
        return {};

    // The length counts the terminating zero, when there is one.
    return juce::String (value, (size_t) length).trimCharactersAtEnd (juce::String::charToString (0));
}
#endif

namespace
{
#if JUCE_WINDOWS
using CDefaultVersionInfo = CResourceVersionInfo;
#else
// No version resources here: the texts are compiled in from the build's one source.
class CBuiltInVersionInfo : public CVersionInfo
{
public:
    juce::String getFileVersion() override { return TEV_FILE_VERSION_TEXT; }
    // The wrapper has the bytes decoded as UTF-8; a plain char pointer is meant for ASCII only.
    juce::String getLegalNotice() override { return juce::CharPointer_UTF8 (TEV_LEGAL_NOTICE_TEXT); }
};
using CDefaultVersionInfo = CBuiltInVersionInfo;
#endif
} // namespace

CVersionInfo& CVersionInfo::getDefault()
{
    // Built on the first call and shared by all later callers.
    static CDefaultVersionInfo info;
    return info;
}
