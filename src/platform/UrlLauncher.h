#pragma once

#include "Service.h"

#include <juce_core/juce_core.h>

// Opens a web address in the user's browser.
class CUrlLauncher
{
public:
    virtual ~CUrlLauncher() = default;
    // False when nothing opened it: no program to hand it to, or that program failed.
    virtual bool launch (const juce::URL& url) = 0;

    // Hands the address to the system as one argument, never through a shell.
    static CUrlLauncher& getDefault();
};

using ScopedUrlLauncher = CService<CUrlLauncher>::ScopedOverride;

#if JUCE_LINUX || JUCE_BSD
// The executable of that name in the first folder of the search path (a colon-separated list)
// that holds one; none when no folder does. Folders given relative to the current one are passed
// over, so that a program where the user happens to stand is never the one started.
juce::File findProgramOnPath (const juce::String& name, const juce::String& searchPath);

// How long the opener is given to say it failed. One that hands the address on ends at once;
// one still running after this has started a browser itself, which has the address.
constexpr int openerVerdictMs = 1500;
#endif
