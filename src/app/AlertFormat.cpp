/*
 * Expands printf-style alert texts from a list of typed arguments. formatAlertText walks the
 * format once, copies plain text and parses each conversion into a FieldFormat with the help of
 * readCount; formatNumber or a cut of the text then makes the body, and pad brings it to the field
 * width. Arguments are used in order, one for each text or number conversion while there are some
 * left. Other conversions come out as written and use up no argument.
 */
#include "AlertFormat.h"

namespace
{
struct FieldFormat
{
    bool leftAlign = false, plus = false, space = false, alternate = false, zeroPad = false;
    int width = 0;
    // -1 means that no precision was given, which differs from 0: a zero precision empties a text
    // and leaves the number 0 without digits.
    int precision = -1;
};

// Reads up to the digits of a width or precision, clamping so that no count can overflow.
int readCount (juce::String::CharPointerType& p)
{
    // Without digits the count is 0, so "%.d" means precision 0. Digits beyond the clamp are still
    // consumed, or the next one would be taken for the conversion character.
    int value = 0;
    while (juce::CharacterFunctions::isDigit (*p))
    {
        value = juce::jmin (maxFieldWidth, value * 10 + (int) (*p - '0'));
        ++p;
    }
    return value;
}

juce::String pad (const juce::String& body, const FieldFormat& field, bool numeric)
{
    const int missing = field.width - body.length();
    if (missing <= 0)
        return body;

    if (field.leftAlign)
        return body + juce::String::repeatedString (" ", missing);

    // As in C, a precision switches zero padding off: 7 with "%05.3d" becomes two blanks and
    // "007".
    if (numeric && field.zeroPad && field.precision < 0)
    {
        // Zeros go after a sign or a 0x prefix.
        int prefix = 0;
        if (body.startsWithChar ('-') || body.startsWithChar ('+') || body.startsWithChar (' '))
            prefix = 1;
        if (body.substring (prefix).startsWithIgnoreCase ("0x"))
            prefix += 2;
        // At width 6, "-42" has a prefix of 1 and 3 missing characters, giving "-00042"; "0x1f" at
        // width 8 becomes "0x00001f".
        return body.substring (0, prefix) + juce::String::repeatedString ("0", missing) +
               body.substring (prefix);
    }

    return juce::String::repeatedString (" ", missing) + body;
}

juce::String formatNumber (juce::int64 value, juce::juce_wchar conversion, const FieldFormat& field)
{
    const bool isSigned = conversion == 'd' || conversion == 'i';
    juce::uint64 magnitude;
    bool negative = false;

    if (isSigned)
    {
        negative = value < 0;
        // Subtracting from zero in unsigned arithmetic also works for the lowest 64-bit value,
        // whose positive counterpart does not fit a signed one.
        magnitude = negative ? (juce::uint64) 0 - (juce::uint64) value : (juce::uint64) value;
    }
    else
    {
        // As C would print an int: negative values within int range wrap at 32 bits.
        magnitude = (value < 0 && value >= std::numeric_limits<int>::min())
                        ? (juce::uint64) (juce::uint32) value
                        : (juce::uint64) value;
    }

    juce::String digits;
    if (conversion == 'x' || conversion == 'X')
    {
        digits = juce::String::toHexString ((juce::int64) magnitude);
        if (conversion == 'X')
            digits = digits.toUpperCase();
    }
    else
    {
        digits = juce::String ((juce::uint64) magnitude);
    }

    // The precision counts digits only, so its zeros go in before the 0x and the sign: 7 with
    // "%+.3d" becomes "007", then "+007".
    if (field.precision >= 0)
    {
        if (field.precision == 0 && magnitude == 0)
            digits = {};
        else if (digits.length() < field.precision)
            digits = juce::String::repeatedString ("0", field.precision - digits.length()) + digits;
    }

    if (field.alternate && magnitude != 0 && (conversion == 'x' || conversion == 'X'))
        digits = (conversion == 'x' ? "0x" : "0X") + digits;

    if (negative)
        digits = "-" + digits;
    else if (isSigned && field.plus)
        digits = "+" + digits;
    else if (isSigned && field.space)
        digits = " " + digits;

    return pad (digits, field, true);
}
} // namespace

juce::String formatAlertText (const juce::String& format, const CAlertArgs& args)
{
    juce::String result;
    size_t nextArg = 0;
    auto p = format.getCharPointer();

    while (! p.isEmpty())
    {
        const auto start = p;
        const auto c = p.getAndAdvance();

        if (c != '%')
        {
            result += c;
            continue;
        }

        if (*p == '%')
        {
            ++p;
            result += '%';
            continue;
        }

        FieldFormat field;
        for (;; ++p)
        {
            const auto f = *p;
            if (f == '-')
                field.leftAlign = true;
            else if (f == '+')
                field.plus = true;
            else if (f == ' ')
                field.space = true;
            else if (f == '#')
                field.alternate = true;
            else if (f == '0')
                field.zeroPad = true;
            else
                break;
        }

        field.width = readCount (p);
        if (*p == '.')
        {
            ++p;
            field.precision = readCount (p);
        }

        // Length modifiers change nothing here: every argument already carries its own type.
        for (int i = 0; i < 2 && (*p == 'h' || *p == 'l' || *p == 'L' || *p == 'j' || *p == 'z' || *p == 't');
             ++i)
            ++p;

        const auto conversion = *p;
        // At the end of the format there is nothing to step over; advancing would take p past the
        // terminator.
        if (conversion != 0)
            ++p;

        const auto literal = juce::String (start, p);
        const bool isText = conversion == 's' || conversion == 'S';
        const bool isNumber = conversion == 'd' || conversion == 'i' || conversion == 'u' ||
                              conversion == 'x' || conversion == 'X';

        if (! isText && ! isNumber)
        {
            // %n, '*', positional arguments and anything unknown are shown, never acted on.
            result += literal;
            continue;
        }

        // With the arguments used up, the conversion adds nothing and the text after it still
        // appears.
        if (nextArg >= args.size())
            continue;

        // The argument is taken before its type is checked, so a mismatch does not shift the ones
        // after it.
        const auto& arg = args[nextArg++];

        if (isText)
        {
            auto text = arg.type == CAlertArg::Type::text ? arg.text : juce::String (arg.number);
            if (field.precision >= 0)
                text = text.substring (0, field.precision);
            result += pad (text, field, false);
        }
        else if (arg.type == CAlertArg::Type::number)
        {
            result += formatNumber (arg.number, conversion, field);
        }
        else
        {
            result += literal;
        }
    }

    return result;
}
