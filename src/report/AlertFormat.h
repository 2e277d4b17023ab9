#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// One argument of a numbered alert: a text (file paths, names) or a number (a count).
struct CAlertArg
{
    enum class Type
    {
        text,
        number
    };

    CAlertArg (const juce::String& t) : type (Type::text), text (t) {}
    CAlertArg (const char* t) : type (Type::text), text (juce::CharPointer_UTF8 (t)) {}
    CAlertArg (const wchar_t* t) : type (Type::text), text (t) {}
    CAlertArg (int n) : type (Type::number), number (n) {}
    CAlertArg (juce::int64 n) : type (Type::number), number (n) {}

    Type type;
    juce::String text;
    juce::int64 number = 0;
};

using CAlertArgs = std::vector<CAlertArg>;

// Formats a printf-style alert text from the localisation file with the arguments of its code.
// The format is untrusted: it can never make the formatter read beyond the arguments given.
// Supported: %s %ls %S (text), %d %i %u %x %X (number), %%, flags "-+ #0", width and precision
// (each at most maxFieldWidth), and "%N$" before any of them to take the Nth argument (from 1;
// the plain conversions still take theirs in turn). A conversion without an argument prints nothing; a number
// given to %s prints in decimal; a text given to a number conversion, %n, '*' and every
// conversion not listed print literally.
// A result longer than maxAlertTextBytes (in UTF-8) is cut there, ending in "\u2026"; a format or
// argument of any length takes time in proportion to what is kept.
juce::String formatAlertText (const juce::String& format, const CAlertArgs& args);

constexpr int maxFieldWidth = 256;
constexpr int maxAlertTextBytes = 64 * 1024;
