// Alert formats from a localisation file anyone may edit, with the arguments of any code. Two
// modes: any format text with any arguments must be safe; a format built from the conversions
// the formatter supports, numbered or not, must print exactly what C's printf prints for them.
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

// The conversions numbered or not: numbered, their arguments stand in an order of their own, as
// a translation may take them, and each prints what printf prints for the same conversion.
void printfLike (FuzzedDataProvider& provider)
{
    struct Field
    {
        std::string directive; // after the "%"
        CAlertArg arg;
        std::string printed;
    };
    std::vector<std::pair<std::string, int>> pieces; // literal text, or -1 and a field's index
    std::vector<Field> fields;
    std::string expected;

    for (int count = provider.ConsumeIntegralInRange (1, 6); --count >= 0;)
    {
        if (provider.ConsumeBool())
        {
            // Literal text, printable ASCII, with escaped percent signs now and then.
            auto literal = provider.ConsumeRandomLengthString (12);
            std::string clean;
            for (const char c : literal)
                clean += (c >= 0x20 && c < 0x7F && c != '%') ? c : '_';
            if (provider.ConsumeBool())
                clean += "%%";
            pieces.emplace_back (clean, -1);
            continue;
        }

        const bool isText = provider.ConsumeBool();
        static const char numberConversions[] = { 'd', 'i', 'u', 'x', 'X' };
        const char conversion = isText ? 's' : provider.PickValueInArray (numberConversions);

        std::string directive;
        if (provider.ConsumeBool())
            directive += '-';
        if (! isText)
        {
            for (const char flag : { '+', ' ', '#', '0' })
                if (provider.ConsumeBool())
                    directive += flag;
        }
        if (provider.ConsumeBool())
            directive += std::to_string (provider.ConsumeIntegralInRange (0, maxFieldWidth));
        if (provider.ConsumeBool())
            directive += "." + std::to_string (provider.ConsumeIntegralInRange (0, maxFieldWidth));
        directive += conversion;

        char printed[2 * maxFieldWidth + 64];
        const auto field = "%" + directive;
        if (isText)
        {
            std::string text;
            for (const char c : provider.ConsumeRandomLengthString (20))
                text += (c >= 0x20 && c < 0x7F) ? c : '?';
            std::snprintf (printed, sizeof (printed), field.c_str(), text.c_str());
            fields.push_back ({ directive, CAlertArg (juce::String (text)), printed });
        }
        else
        {
            const int value = provider.ConsumeIntegral<int>();
            std::snprintf (printed, sizeof (printed), field.c_str(), value);
            fields.push_back ({ directive, CAlertArg (value), printed });
        }
        pieces.emplace_back (std::string(), (int) fields.size() - 1);
    }

    // Numbered: the arguments in an order of their own (a rotation picked by the input).
    const bool numbered = provider.ConsumeBool();
    const size_t shift = fields.empty() ? 0 : provider.ConsumeIntegralInRange<size_t> (0, fields.size() - 1);
    std::vector<size_t> position (fields.size());
    CAlertArgs args (fields.size(), CAlertArg (0));
    for (size_t i = 0; i < fields.size(); ++i)
    {
        position[i] = numbered ? (i + shift) % fields.size() : i;
        args[position[i]] = fields[i].arg;
    }

    std::string format;
    for (const auto& [literal, index] : pieces)
    {
        if (index < 0)
        {
            format += literal;
            const bool escaped = literal.size() >= 2 && literal.compare (literal.size() - 2, 2, "%%") == 0;
            expected += escaped ? literal.substr (0, literal.size() - 1) : literal;
            continue;
        }
        const auto& field = fields[(size_t) index];
        format += "%" + (numbered ? std::to_string (position[(size_t) index] + 1) + "$" : std::string()) +
                  field.directive;
        expected += field.printed;
    }

    const auto text = formatAlertText (juce::String (format), args);
    if (text != juce::String (expected))
    {
        std::fprintf (stderr, "format \"%s\": printf \"%s\", formatter \"%s\"\n", format.c_str(),
                      expected.c_str(), text.toRawUTF8());
        TEV_FUZZ_FAIL ("differs from printf");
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
