#pragma once

#include "Service.h"

#include <juce_core/juce_core.h>

// Opens a web address in the user's browser.
class CUrlLauncher
{
public:
    virtual ~CUrlLauncher() = default;
    // False when no browser could be started.
    virtual bool launch (const juce::URL& url) = 0;

    // Hands the address to the system as one argument, never through a shell.
    static CUrlLauncher& getDefault();
};

using ScopedUrlLauncher = CService<CUrlLauncher>::ScopedOverride;
