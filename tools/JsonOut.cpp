/*
 * Turns a juce::var tree into compact JSON text, and builds such trees from name and value pairs.
 * write chooses the form by the value's type and calls itself for arrays and objects; writeString
 * serves both string values and property names. All of them append to the one string that toString
 * starts empty and returns.
 */
#include "JsonOut.h"

#include <cmath>
#include <cstdio>

namespace
{
void writeString (std::string& out, const juce::String& text)
{
    out += '"';
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        switch (c)
        {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The C0 and C1 controls, DEL, and the two separators JavaScript takes for line ends.
                if (c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029)
                {
                    // Room for six characters and the terminating null. The largest character that
                    // comes here is U+2029, so four hex digits are enough.
                    char escape[8];
                    std::snprintf (escape, sizeof (escape), "\\u%04x", (unsigned) c);
                    out += escape;
                }
                else
                {
                    // One character takes at most four bytes in UTF-8. write moves the writer on,
                    // so its distance from bytes is the length used: 2 for U+00E9. No terminating
                    // null is written or needed.
                    char bytes[4];
                    juce::CharPointer_UTF8 writer (bytes);
                    writer.write (c);
                    out.append (bytes, (size_t) (writer.getAddress() - bytes));
                }
        }
    }
    out += '"';
}

void write (std::string& out, const juce::var& value)
{
    if (value.isBool())
    {
        out += (bool) value ? "true" : "false";
    }
    else if (value.isInt() || value.isInt64())
    {
        out += std::to_string ((juce::int64) value);
    }
    else if (value.isDouble())
    {
        const auto number = (double) value;
        // JSON has no form for infinity or NaN.
        out += std::isfinite (number) ? juce::String (number).toStdString() : std::string ("null");
    }
    else if (value.isString())
    {
        writeString (out, value.toString());
    }
    else if (const auto* array = value.getArray())
    {
        out += '[';
        for (int i = 0; i < array->size(); ++i)
        {
            if (i > 0)
                out += ',';
            write (out, array->getReference (i));
        }
        out += ']';
    }
    else if (auto* object = value.getDynamicObject())
    {
        out += '{';
        bool first = true;
        for (const auto& property : object->getProperties())
        {
            if (! first)
                out += ',';
            first = false;
            writeString (out, property.name.toString());
            out += ':';
            write (out, property.value);
        }
        out += '}';
    }
    else
    {
        // Void and undefined values end here, as does binary data.
        out += "null";
    }
}
} // namespace

std::string jsonout::toString (const juce::var& value)
{
    std::string out;
    write (out, value);
    return out;
}

juce::var jsonout::object (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    // The var takes a reference to the new object and so owns it. A name given twice keeps its
    // first place with the later value.
    auto* made = new juce::DynamicObject();
    for (const auto& [name, value] : properties)
        made->setProperty (name, value);
    return juce::var (made);
}
