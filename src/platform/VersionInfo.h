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
