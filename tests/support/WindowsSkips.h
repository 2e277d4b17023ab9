#pragma once

#include <gtest/gtest.h>

// A test of a rule that Windows has no means to check with (a POSIX call, a Linux-only part of the
// program): there it is listed as skipped, with the reason, instead of vanishing from the run.
#define TEV_SKIPPED_ON_WINDOWS(suite, name, reason)                                                          \
    TEST (suite, name)                                                                                       \
    {                                                                                                        \
        GTEST_SKIP() << reason;                                                                              \
    }

// The same for a test of a fixture.
#define TEV_SKIPPED_ON_WINDOWS_F(fixture, name, reason)                                                      \
    TEST_F (fixture, name)                                                                                   \
    {                                                                                                        \
        GTEST_SKIP() << reason;                                                                              \
    }

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// Wine, rather than Windows itself: for what only Wine does differently (its fonts).
inline bool isRunningUnderWine()
{
    const auto ntdll = GetModuleHandleW (L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress (ntdll, "wine_get_version") != nullptr;
}
#endif
