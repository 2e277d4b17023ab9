// Alert formats from a localisation file anyone may edit, with the arguments of any code. Two
// modes: any format text with any arguments must be safe; a format built from the conversions
// the formatter supports must print exactly what C's printf prints for them.
#include "FuzzSupport.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <string>

namespace
{
CAlertArgs consumeArgs (FuzzedDataProvider& provider)
{
    CAlertArgs args;
    for (int i = provider.ConsumeIntegralInRange (0, 4); --i >= 0;)
    {
        if (provider.ConsumeBool())
            args.emplace_back (provider.ConsumeIntegral<juce::int64>());
        else
        {
            args.emplace_back (asText (provider.ConsumeRandomLengthString (40)));
        }
    }
    return args;
}

void anyFormat (FuzzedDataProvider& provider)
{
    const auto args = consumeArgs (provider);
    const auto format = asText (provider.ConsumeRemainingBytes<char>());
    const auto text = formatAlertText (format, args);

    // Each character of the format gives at most one field, each field at most its widest
    // padding plus the longest argument.
    size_t longest = 24; // a 64-bit number with sign
    for (const auto& arg : args)
        longest = std::max (longest, (size_t) arg.text.length());
    TEV_FUZZ_CHECK ((size_t) text.length() <=
                    (size_t) format.length() * ((size_t) maxFieldWidth + longest + 2) + 1);
}

void printfLike (FuzzedDataProvider& provider)
{
    std::string format;
    CAlertArgs args;
    std::vector<std::string> texts; // owned here, for the reference printf
    std::string expected;

    for (int pieces = provider.ConsumeIntegralInRange (1, 6); --pieces >= 0;)
    {
        if (provider.ConsumeBool())
        {
            // Literal text, printable ASCII, with escaped percent signs now and then.
            auto literal = provider.ConsumeRandomLengthString (12);
            std::string clean;
            for (const char c : literal)
                clean += (c >= 0x20 && c < 0x7F && c != '%') ? c : '_';
            if (provider.ConsumeBool())
            {
                clean += "%%";
                expected += clean.substr (0, clean.size() - 2) + "%";
            }
            else
                expected += clean;
            format += clean;
            continue;
        }

        const bool isText = provider.ConsumeBool();
        static const char numberConversions[] = { 'd', 'i', 'u', 'x', 'X' };
        const char conversion = isText ? 's' : provider.PickValueInArray (numberConversions);

        std::string field = "%";
        if (provider.ConsumeBool())
            field += '-';
        if (! isText)
        {
            for (const char flag : { '+', ' ', '#', '0' })
                if (provider.ConsumeBool())
                    field += flag;
        }
        if (provider.ConsumeBool())
            field += std::to_string (provider.ConsumeIntegralInRange (0, maxFieldWidth));
        if (provider.ConsumeBool())
            field += "." + std::to_string (provider.ConsumeIntegralInRange (0, maxFieldWidth));
        field += conversion;
        format += field;

        char printed[2 * maxFieldWidth + 64];
        if (isText)
        {
            std::string text;
            for (const char c : provider.ConsumeRandomLengthString (20))
                text += (c >= 0x20 && c < 0x7F) ? c : '?';
            texts.push_back (text);
            args.emplace_back (juce::String (text));
            std::snprintf (printed, sizeof (printed), field.c_str(), texts.back().c_str());
        }
        else
        {
            const int value = provider.ConsumeIntegral<int>();
            args.emplace_back (value);
            std::snprintf (printed, sizeof (printed), field.c_str(), value);
        }
        expected += printed;
    }

    const auto text = formatAlertText (juce::String (format), args);
    if (text != juce::String (expected))
    {
        std::fprintf (stderr, "format \"%s\": printf \"%s\", formatter \"%s\"\n", format.c_str(),
                      expected.c_str(), text.toRawUTF8());
        TEV_FUZZ_CHECK (! "differs from printf");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzedDataProvider provider (data, size);
    if (provider.ConsumeBool())
        printfLike (provider);
    else
        anyFormat (provider);
    return 0;
}
