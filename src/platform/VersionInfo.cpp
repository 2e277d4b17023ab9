#include "VersionInfo.h"

#include "TevVersionConfig.h"

#if JUCE_WINDOWS
#include <windows.h>
#if JUCE_MSVC
#pragma comment(lib, "version.lib")
#endif
#endif

namespace
{
#if JUCE_WINDOWS
juce::String readVersionString (const wchar_t* name)
{
    wchar_t path[MAX_PATH] = {};
    if (GetModuleFileNameW (nullptr, path, MAX_PATH) == 0)
        return {};

    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW (path, &handle);
    if (size == 0)
        return {};

    juce::HeapBlock<char> buffer (size, true);
    if (buffer.get() == nullptr)
        return {};
    if (! GetFileVersionInfoW (path, 0, size, buffer.get()))
        return {};

    wchar_t* value = nullptr;
    UINT length = 0;
    const auto query = juce::String ("\\StringFileInfo\\040904B0\\") + name;
    if (! VerQueryValueW (buffer.get(), query.toWideCharPointer(), (LPVOID*) &value, &length) ||
        value == nullptr)
        return {};

    return juce::String (value, (size_t) length).trimCharactersAtEnd (juce::String::charToString (0));
}

class CResourceVersionInfo : public CVersionInfo
{
public:
    juce::String getFileVersion() override { return readVersionString (L"FileVersion"); }
    juce::String getLegalNotice() override { return readVersionString (L"LegalCopyright"); }
};
using CDefaultVersionInfo = CResourceVersionInfo;
#else
// No version resources here: the texts are compiled in from the build's one source.
class CBuiltInVersionInfo : public CVersionInfo
{
public:
    juce::String getFileVersion() override { return TEV_FILE_VERSION_TEXT; }
    juce::String getLegalNotice() override { return juce::CharPointer_UTF8 (TEV_LEGAL_NOTICE_TEXT); }
};
using CDefaultVersionInfo = CBuiltInVersionInfo;
#endif
} // namespace

CVersionInfo& CVersionInfo::getDefault()
{
    static CDefaultVersionInfo info;
    return info;
}
