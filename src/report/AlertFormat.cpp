#include "AlertFormat.h"

#include <string>

namespace
{
struct FieldFormat
{
    bool leftAlign = false, plus = false, space = false, alternate = false, zeroPad = false;
    int width = 0;
    // -1 means none was given, which differs from 0: zero padding works only without a precision.
    int precision = -1;
};

// Reads up to the digits of a width or precision, clamping so that no count can overflow.
int readCount (juce::String::CharPointerType& p)
{
    // Stays 0 when no digit follows, so "%.d" means precision 0. Digits beyond the clamp are still
    // consumed and do not leak into the output.
    int value = 0;
    while (juce::CharacterFunctions::isDigit (*p))
    {
        value = juce::jmin (maxFieldWidth, value * 10 + (int) (*p - '0'));
        ++p;
    }
    return value;
}

// Width counts characters, not bytes, and never shortens the body. Left alignment wins over zero
// padding. With width 6 and zero padding, "-42" lacks 3 characters and becomes "-00042"; with
// width 8, "0x2a" becomes "0x00002a".
juce::String pad (const juce::String& body, const FieldFormat& field, bool numeric)
{
    const int missing = field.width - body.length();
    if (missing <= 0)
        return body;

    if (field.leftAlign)
        return body + juce::String::repeatedString (" ", missing);

    if (numeric && field.zeroPad && field.precision < 0)
    {
        // Zeros go after a sign or a 0x prefix.
        int prefix = 0;
        if (body.startsWithChar ('-') || body.startsWithChar ('+') || body.startsWithChar (' '))
            prefix = 1;
        if (body.substring (prefix).startsWithIgnoreCase ("0x"))
            prefix += 2;
        return body.substring (0, prefix) + juce::String::repeatedString ("0", missing) +
               body.substring (prefix);
    }

    return juce::String::repeatedString (" ", missing) + body;
}

// Builds from the inside out: digits, precision zeros, hex prefix, sign, then the field's padding.
juce::String formatNumber (juce::int64 value, juce::juce_wchar conversion, const FieldFormat& field)
{
    const bool isSigned = conversion == 'd' || conversion == 'i';
    juce::uint64 magnitude;
    bool negative = false;

    if (isSigned)
    {
        negative = value < 0;
        // Negated as unsigned because the lowest 64-bit value has no positive signed counterpart,
        // and negating it directly would overflow.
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

    // Precision is a minimum number of digits: 5 with precision 3 gives "005". Zero with precision
    // 0 has no digits at all, though a requested plus sign still appears.
    if (field.precision >= 0)
    {
        if (field.precision == 0 && magnitude == 0)
            digits = {};
        else if (digits.length() < field.precision)
            digits = juce::String::repeatedString ("0", field.precision - digits.length()) + digits;
    }

    // Added after the precision zeros so that it is not counted among the digits: 42 under "%#.4x"
    // gives "0x002a".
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
    // Built as UTF-8 bytes in one buffer: appending to a framework string measures it each time.
    std::string result;
    result.reserve ((size_t) juce::jmin ((size_t) maxAlertTextBytes + 8, format.getNumBytesAsUTF8() + 64));
    auto append = [&result] (const juce::String& piece)
    { result.append (piece.toRawUTF8(), piece.getNumBytesAsUTF8()); };

    size_t nextArg = 0;
    auto p = format.getCharPointer();

    while (! p.isEmpty() && result.size() <= (size_t) maxAlertTextBytes)
    {
        if (*p != '%')
        {
            // The whole run up to the next conversion at once.
            const auto runStart = p.getAddress();
            const auto room = (size_t) maxAlertTextBytes + 1 - result.size();
            while (! p.isEmpty() && *p != '%' && (size_t) (p.getAddress() - runStart) < room)
                ++p;
            result.append (runStart, (size_t) (p.getAddress() - runStart));
            continue;
        }

        const auto start = p;
        ++p;

        if (*p == '%')
        {
            ++p;
            result += '%';
            continue;
        }

        // "%N$": the Nth argument, leaving the next plain conversion's where it was, so that a
        // translation may name the arguments in an order of its own.
        size_t position = 0;
        if (juce::CharacterFunctions::isDigit (*p) && *p != '0')
        {
            auto digits = p;
            const auto number = readCount (digits);
            if (*digits == '$')
            {
                position = (size_t) number;
                p = digits + 1;
            }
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
        if (conversion != 0)
            ++p;

        const auto literal = juce::String (start, p);
        const bool isText = conversion == 's' || conversion == 'S';
        const bool isNumber = conversion == 'd' || conversion == 'i' || conversion == 'u' ||
                              conversion == 'x' || conversion == 'X';

        if (! isText && ! isNumber)
        {
            // %n, '*' and anything unknown are shown, never acted on.
            append (literal);
            continue;
        }

        const auto index = position > 0 ? position - 1 : nextArg++;
        if (index >= args.size())
            continue;

        const auto& arg = args[index];

        if (isText)
        {
            auto text = arg.type == CAlertArg::Type::text ? arg.text : juce::String (arg.number);
            if (field.precision >= 0)
                text = text.substring (0, field.precision);
            append (pad (text, field, false));
        }
        else if (arg.type == CAlertArg::Type::number)
        {
            append (formatNumber (arg.number, conversion, field));
        }
        else
        {
            append (literal);
        }
    }

    if (result.size() > (size_t) maxAlertTextBytes)
    {
        // Cut on a character's first byte, with room for the mark that shows the cut.
        static const char ellipsis[] = "\xe2\x80\xa6";
        size_t end = (size_t) maxAlertTextBytes - (sizeof (ellipsis) - 1);
        while (end > 0 && ((unsigned char) result[end] & 0xC0) == 0x80)
            --end;
        result.resize (end);
        result += ellipsis;
    }

    return juce::String::fromUTF8 (result.data(), (int) result.size());
}
