#pragma once

#include "Service.h"

#include <juce_core/juce_core.h>

class CVersionInfo
{
public:
    virtual ~CVersionInfo() = default;
    // Empty when the system cannot tell.
    virtual juce::String getFileVersion() = 0;
    virtual juce::String getLegalNotice() = 0;

    static CVersionInfo& getDefault();
};

using ScopedVersionInfo = CService<CVersionInfo>::ScopedOverride;

#if JUCE_WINDOWS
// The texts of a program file's version resource, from its U.S.-English Unicode string block.
// The default reads the running program's own.
class CResourceVersionInfo : public CVersionInfo
{
public:
    // No file: the running program.
    explicit CResourceVersionInfo (juce::File programFile = {});

    juce::String getFileVersion() override;
    juce::String getLegalNotice() override;
    // Any string of the block ("ProductName", "FileDescription"...); empty when it is missing.
    juce::String getString (const juce::String& name) const;

private:
    juce::File program;
};
#endif
