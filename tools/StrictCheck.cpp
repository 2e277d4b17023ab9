#include "StrictCheck.h"

#include "app/CommandLine.h"
#include "instruments/CInstrumentList.h"
#include "instruments/ParameterMessage.h"
#include "instruments/TextPlace.h"
#include "instruments/XmlReading.h"
#include "layouts/CLayout.h"

#include <pugixml.hpp>

#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace strictcheck
{
namespace
{
// How a loader takes an element that stands more than once in its parent.
enum class CRepeat
{
    each,  // every one is read (the records of a list), or none is (written for other readers)
    last,  // each replaces the one before
    first, // the later ones are never looked at
};

// What a loader makes of an element's text or an attribute's value.
enum class CValue
{
    none,    // nothing, or any text
    number,  // a decimal integer, read up to the first non-digit
    boolean, // true when it starts with 1, T, t, Y or y
};

struct CKnownAttribute
{
    const char* name;
    CValue value;
};

// One element a loader reads, where it may stand, and its attributes.
struct CKnownElement
{
    const char* name;
    const char* parent; // empty for the root
    CRepeat repeat;
    CValue value;
    std::vector<CKnownAttribute> attributes;
};

using CSchema = std::vector<CKnownElement>;

constexpr auto each = CRepeat::each, last = CRepeat::last, first = CRepeat::first;
constexpr auto none = CValue::none, number = CValue::number, boolean = CValue::boolean;

// As DefinitionLoader.cpp reads it: the first MaskList and ValueTextList, every ParamTable, and
// of a record's fields the last.
const CSchema& definitionSchema()
{
    static const CSchema schema = {
        { "InstrumentDefinition", "", each, none, { { "global", boolean } } },
        { "InstrumentID", "InstrumentDefinition", last, none, {} },
        { "ManufacturerName", "InstrumentDefinition", last, none, {} },
        { "ManufacturerID", "InstrumentDefinition", last, none, {} },
        { "DeviceName", "InstrumentDefinition", last, none, {} },
        { "DeviceID", "InstrumentDefinition", last, none, {} },
        { "MaskList", "InstrumentDefinition", first, none, {} },
        { "Mask", "MaskList", each, none, { { "cstype", number } } },
        { "Name", "Mask", last, none, {} },
        { "Source", "Mask", last, none, {} },
        { "Byte", "Mask", last, number, {} },
        { "Bit", "Mask", last, number, {} },
        { "Size", "Mask", last, number, {} },
        { "SourceByte", "Mask", last, number, {} },
        { "SourceBit", "Mask", last, number, {} },
        { "ValueTextList", "InstrumentDefinition", first, none, {} },
        { "ValueText", "ValueTextList", each, none, { { "name", none } } },
        { "Text", "ValueText", each, none, { { "value", number }, { "min", number }, { "max", number } } },
        { "ParamTable", "InstrumentDefinition", each, none, {} },
        { "Param",
          "ParamTable",
          each,
          none,
          { { "mask", none }, { "valuetext", none }, { "toggle", none } } },
        { "ParamID", "Param", last, none, {} },
        { "FunctionName", "Param", last, none, {} },
        { "Message", "Param", last, none, {} },
        { "ValueRangeMin", "Param", last, number, {} },
        { "ValueRangeMax", "Param", last, number, {} },
    };
    return schema;
}

// As LayoutFile.cpp reads it. Each DisplayGroups and PageList starts the groups or pages afresh;
// the range and toggle style of a control are written for other readers and never read back.
const CSchema& layoutSchema()
{
    static const CSchema schema = {
        { "CustomLayout", "", each, none, {} },
        { "LayoutID", "CustomLayout", last, none, {} },
        { "LayoutName", "CustomLayout", each, none, {} },
        { "Control", "CustomLayout", each, none, { { "pickets", boolean } } },
        { "ControlID", "Control", last, number, {} },
        { "InstrumentID", "Control", last, none, {} },
        { "ManufacturerID", "Control", last, none, {} },
        { "DeviceID", "Control", last, none, {} },
        { "ParamID", "Control", last, none, {} },
        { "Channel", "Control", last, number, {} },
        { "Display1", "Control", last, none, {} },
        { "Display2", "Control", last, none, {} },
        { "Value", "Control", last, number, {} },
        { "ToggleResetValue", "Control", last, number, {} },
        { "RotaryStyle", "Control", last, number, {} },
        { "RotaryStepSize", "Control", last, number, {} },
        { "RotaryMegaStepSize", "Control", last, number, {} },
        { "RotaryMicroStepSize", "Control", last, number, {} },
        { "ValueRangeMin", "Control", each, none, {} },
        { "ValueRangeMax", "Control", each, none, {} },
        { "ToggleStyle", "Control", each, none, {} },
        { "DisplayGroups", "CustomLayout", last, none, {} },
        { "DisplayGroup", "DisplayGroups", each, none, { { "bars", boolean }, { "pickets", boolean } } },
        { "GroupName", "DisplayGroup", last, none, {} },
        { "StartControl", "DisplayGroup", last, number, {} },
        { "GroupLength", "DisplayGroup", last, number, {} },
        { "PageList", "CustomLayout", last, none, {} },
        { "Page", "PageList", each, none, {} },
    };
    return schema;
}

// As ConsoleFile.cpp reads it: a record's fields by their first occurrence, the settings of the
// root and the ports and channel of an instrument each in turn.
const CSchema& consoleSchema()
{
    static const CSchema schema = {
        { "Console", "", each, none, {} },
        { "MidiIn", "Console", last, none, {} },
        { "MidiOut", "Console", last, none, {} },
        { "MegaIncrement", "Console", last, number, {} },
        { "Zoom", "Console", last, number, {} },
        { "LayoutDirectory", "Console", last, none, {} },
        { "InstrumentsDirectory", "Console", first, none, {} },
        { "LayoutList", "Console", each, none, {} },
        { "Layout", "LayoutList", each, none, {} },
        { "LayoutID", "Layout", first, none, {} },
        { "LayoutPath", "Layout", first, none, {} },
        { "LayoutOrder", "Layout", first, number, {} },
        { "Values", "Layout", each, none, {} },
        { "Value", "Values", each, number, { { "control", number } } },
        { "Split", "Console", each, none, {} },
        { "SplitMode", "Split", last, number, {} },
        { "SplitItem", "Split", each, none, {} },
        { "SplitPosition", "SplitItem", first, number, {} },
        { "LayoutID", "SplitItem", first, none, {} },
        { "StartControl", "SplitItem", first, number, {} },
        { "InstrumentList", "Console", each, none, {} },
        { "Instrument", "InstrumentList", each, none, {} },
        { "InstrumentID", "Instrument", first, none, {} },
        { "ManufacturerID", "Instrument", first, none, {} },
        { "DeviceID", "Instrument", first, none, {} },
        { "Name", "Instrument", first, none, {} },
        { "MidiIn", "Instrument", last, none, {} },
        { "MidiOut", "Instrument", last, none, {} },
        { "Channels", "Instrument", last, number, {} },
    };
    return schema;
}

const CSchema& schemaOf (CFormat format)
{
    switch (format)
    {
        case CFormat::layout:
            return layoutSchema();
        case CFormat::console:
            return consoleSchema();
        case CFormat::definition:
            break;
    }
    return definitionSchema();
}

juce::String quoted (const juce::String& name)
{
    return "`" + name + "`";
}

juce::String suggestion (const juce::String& name, const juce::StringArray& candidates)
{
    const auto nearest = nearestName (name, candidates);
    return nearest.isEmpty() ? juce::String() : ", did you mean " + quoted (nearest) + "?";
}

juce::String nameOf (pugi::xml_node node)
{
    return juce::String::fromUTF8 (node.name());
}

juce::String nameOf (pugi::xml_attribute attribute)
{
    return juce::String::fromUTF8 (attribute.name());
}

bool named (pugi::xml_node node, const char* name)
{
    return node.type() == pugi::node_element && nameOf (node).equalsIgnoreCase (name);
}

// The element's direct text children joined, as the loaders take an element's text.
juce::String textOf (pugi::xml_node node)
{
    juce::String text;
    for (auto child : node.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += juce::String::fromUTF8 (child.value());
    return text;
}

std::vector<pugi::xml_node> childrenNamed (pugi::xml_node node, const char* name)
{
    std::vector<pugi::xml_node> found;
    for (auto child : node.children())
        if (named (child, name))
            found.push_back (child);
    return found;
}

pugi::xml_node firstNamed (pugi::xml_node node, const char* name)
{
    for (auto child : node.children())
        if (named (child, name))
            return child;
    return {};
}

pugi::xml_node lastNamed (pugi::xml_node node, const char* name)
{
    pugi::xml_node found;
    for (auto child : node.children())
        if (named (child, name))
            found = child;
    return found;
}

// The first attribute of that name in any letter case, as the loaders find one.
pugi::xml_attribute attributeNamed (pugi::xml_node node, const char* name)
{
    for (auto attribute : node.attributes())
        if (nameOf (attribute).equalsIgnoreCase (name))
            return attribute;
    return {};
}

juce::String valueOf (pugi::xml_attribute attribute)
{
    return juce::String::fromUTF8 (attribute.value());
}

bool isWholeNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    const auto digits =
        trimmed.startsWithChar ('-') || trimmed.startsWithChar ('+') ? trimmed.substring (1) : trimmed;
    return digits.isNotEmpty() && digits.containsOnly ("0123456789");
}

struct CPendingFinding
{
    std::size_t offset;
    juce::String text;
};

// Walks one parsed document. Every node keeps its name where the parser found it in the buffer,
// so a name's address gives its offset in the text, attributes included.
class CChecker
{
public:
    CChecker (const std::string& textToPlace, const char* parsedBuffer, const CSchema& schemaToUse)
        : text (textToPlace), buffer (parsedBuffer), schema (schemaToUse)
    {
    }

    void add (const char* at, const juce::String& finding) { pending.push_back ({ offsetOf (at), finding }); }
    void add (pugi::xml_node node, const juce::String& finding) { add (node.name(), finding); }
    void add (pugi::xml_attribute attribute, const juce::String& finding) { add (attribute.name(), finding); }

    int lineOf (pugi::xml_node node) const
    {
        return placeOfOffset (text.data(), text.size(), offsetOf (node.name())).line;
    }

    // Checks the names of the whole document against the schema; false when the root is not the
    // format's (the loader refuses the file then).
    bool checkNames (pugi::xml_node root)
    {
        const auto& rootEntry = schema.front();
        const auto name = nameOf (root);
        if (! name.equalsIgnoreCase (rootEntry.name))
            return false;
        checkCase (root, rootEntry);
        checkElement (root, rootEntry);
        return true;
    }

    std::vector<CFinding> findings()
    {
        std::stable_sort (pending.begin(), pending.end(),
                          [] (const auto& a, const auto& b) { return a.offset < b.offset; });
        CTextPlaces places (text.data(), text.size());
        std::vector<CFinding> result;
        for (const auto& finding : pending)
            result.push_back ({ places.placeOf (finding.offset).line, finding.text });
        return result;
    }

    void checkNumber (pugi::xml_node node, const juce::String& what, const juce::String& value)
    {
        if (! isWholeNumber (value))
            add (node, notANumber (what, value));
    }

    void checkNumber (pugi::xml_attribute attribute, const juce::String& what, const juce::String& value)
    {
        if (! isWholeNumber (value))
            add (attribute, notANumber (what, value));
    }

private:
    const std::string& text;
    const char* buffer;
    const CSchema& schema;
    std::vector<CPendingFinding> pending;

    std::size_t offsetOf (const char* at) const
    {
        return at >= buffer && at <= buffer + text.size() ? (std::size_t) (at - buffer) : 0;
    }

    static juce::String notANumber (const juce::String& what, const juce::String& value)
    {
        return what + " " + quoted (value) + " is not a whole number: it is read as " +
               juce::String (xmlread::readNumber (value));
    }

    const CKnownElement* find (const juce::String& name, const juce::String& parent, bool ignoringCase) const
    {
        for (const auto& entry : schema)
            if (parent == entry.parent &&
                (ignoringCase ? name.equalsIgnoreCase (entry.name) : name == entry.name))
                return &entry;
        return nullptr;
    }

    void checkCase (pugi::xml_node node, const CKnownElement& entry)
    {
        const auto name = nameOf (node);
        if (name != entry.name)
            add (node, "element " + quoted (name) + " is read as " + quoted (entry.name) +
                           " only because letter case is ignored");
    }

    void checkElement (pugi::xml_node node, const CKnownElement& entry)
    {
        checkAttributes (node, entry);
        if (entry.value == CValue::number)
            checkNumber (node, quoted (entry.name), textOf (node));

        std::map<const CKnownElement*, std::vector<pugi::xml_node>> occurrences;
        for (auto child : node.children())
        {
            if (child.type() != pugi::node_element)
                continue;
            const auto name = nameOf (child);
            const auto* known = find (name, entry.name, false);
            if (known == nullptr)
                known = find (name, entry.name, true);
            if (known == nullptr)
            {
                reportUnknown (child, entry);
                continue;
            }
            checkCase (child, *known);
            occurrences[known].push_back (child);
            checkElement (child, *known);
        }

        for (const auto& [known, nodes] : occurrences)
        {
            if (nodes.size() < 2 || known->repeat == CRepeat::each)
                continue;
            const bool lastWins = known->repeat == CRepeat::last;
            for (size_t i = lastWins ? 0 : 1; i < (lastWins ? nodes.size() - 1 : nodes.size()); ++i)
                add (nodes[i], quoted (nameOf (nodes[i])) + " is ignored: only the " +
                                   (lastWins ? "last" : "first") + " in " + quoted (entry.name) + " is read");
        }
    }

    void reportUnknown (pugi::xml_node node, const CKnownElement& parent)
    {
        const auto name = nameOf (node);
        juce::StringArray elsewhere, here;
        for (const auto& entry : schema)
        {
            if (juce::String (parent.name) == entry.parent)
                here.add (entry.name);
            else if (name.equalsIgnoreCase (entry.name) && *entry.parent != 0)
                elsewhere.addIfNotAlreadyThere (entry.parent);
        }

        if (! elsewhere.isEmpty())
        {
            juce::StringArray places;
            for (const auto& place : elsewhere)
                places.add (quoted (place));
            add (node, quoted (name) + " is not read in " + quoted (parent.name) + ", only in " +
                           places.joinIntoString (" or "));
        }
        else
            add (node, "unknown element " + quoted (name) + " in " + quoted (parent.name) +
                           suggestion (name, here));
    }

    void checkAttributes (pugi::xml_node node, const CKnownElement& entry)
    {
        juce::StringArray known;
        for (const auto& attribute : entry.attributes)
            known.add (attribute.name);

        std::set<juce::String> seen;
        for (auto attribute : node.attributes())
        {
            const auto name = nameOf (attribute);
            // Namespace declarations and the XML's own attributes are for XML tools.
            if (name.startsWith ("xmlns") || name.startsWith ("xml:"))
                continue;
            if (! seen.insert (name.toLowerCase()).second)
            {
                add (attribute, "attribute " + quoted (name) +
                                    " is ignored: only the first of that name on " + quoted (entry.name) +
                                    " is read");
                continue;
            }

            const CKnownAttribute* match = nullptr;
            for (const auto& candidate : entry.attributes)
                if (name.equalsIgnoreCase (candidate.name))
                    match = &candidate;
            if (match == nullptr)
            {
                add (attribute, "unknown attribute " + quoted (name) + " on " + quoted (entry.name) +
                                    suggestion (name, known));
                continue;
            }
            if (name != match->name)
                add (attribute, "attribute " + quoted (name) + " is read as " + quoted (match->name) +
                                    " only because letter case is ignored");

            const auto value = valueOf (attribute);
            if (match->value == CValue::number)
                checkNumber (attribute, quoted (match->name), value);
            else if (match->value == CValue::boolean)
                checkBoolean (attribute, match->name, value);
        }
    }

    void checkBoolean (pugi::xml_attribute attribute, const char* name, const juce::String& value)
    {
        const auto trimmed = value.trimStart();
        const bool isTrue = trimmed.isNotEmpty() && juce::String ("1TtYy").containsChar (trimmed[0]);
        if (isTrue)
            return;
        for (const char* spelling : { "false", "0", "no", "" })
            if (trimmed.trimEnd().equalsIgnoreCase (spelling))
                return;
        add (attribute, quoted (name) + " " + quoted (value) + " is read as false");
    }
};

// One mask as the definition loader reads it.
struct CMaskRead
{
    pugi::xml_node node;
    CMask mask;
    bool valid = false;
};

struct CParamRead
{
    pugi::xml_node node;
    juce::String id;
    std::vector<juce::uint8> message;
    int minimum = 0, maximum = 0;
    pugi::xml_attribute masks, valueText;
    std::vector<int> maskIndexes; // into the valid masks
};

juce::uint8 lowByte (pugi::xml_node record, const char* name, juce::uint8 fallback)
{
    const auto node = lastNamed (record, name);
    return node ? (juce::uint8) (xmlread::readNumber (textOf (node)) & 0xff) : fallback;
}

juce::String lastText (pugi::xml_node record, const char* name)
{
    const auto node = lastNamed (record, name);
    return node ? textOf (node) : juce::String();
}

juce::String bitsText (juce::uint8 bits)
{
    int low = 0, high = 7;
    while (low < 8 && (bits & (1 << low)) == 0)
        ++low;
    while (high > 0 && (bits & (1 << high)) == 0)
        --high;
    return low == high ? "bit " + juce::String (low)
                       : "bits " + juce::String (low) + "-" + juce::String (high);
}

// What a definition refers to by name, and what its messages make of their masks.
void checkDefinition (pugi::xml_node root, CChecker& checker)
{
    std::vector<CMaskRead> masks;
    juce::StringArray validNames, droppedNames;
    std::vector<const CMaskRead*> valid;
    if (const auto list = firstNamed (root, "MaskList"))
    {
        for (auto node : childrenNamed (list, "Mask"))
        {
            CMaskRead read { node, {}, false };
            auto& mask = read.mask;
            mask.Name = lastText (node, "Name");
            mask.Source = lastText (node, "Source");
            mask.Byte = lowByte (node, "Byte", 0);
            mask.Bit = lowByte (node, "Bit", 0);
            mask.Size = lowByte (node, "Size", 0);
            mask.SourceByte = lowByte (node, "SourceByte", 1);
            mask.SourceBit = lowByte (node, "SourceBit", 0);
            // The loader's checks, which drop the mask with an alert.
            read.valid = mask.Name.isNotEmpty() && mask.Byte != 0 && mask.Bit >= 1 && mask.Bit <= 8 &&
                         mask.Size >= 1 && mask.Size <= 8 && mask.SourceByte != 0 && mask.SourceBit >= 1 &&
                         mask.SourceBit <= 16 && mask.Source.isNotEmpty();
            mask.deriveMasks();
            const auto cstype = attributeNamed (node, "cstype");
            mask.cstype = cstype && xmlread::readNumber (valueOf (cstype)) == 1 ? 1 : 0;
            masks.push_back (std::move (read));
        }
        for (const auto& read : masks)
        {
            if (! read.valid)
            {
                droppedNames.add (read.mask.Name);
                continue;
            }
            if (validNames.contains (read.mask.Name))
                checker.add (lastNamed (read.node, "Name"),
                             "a second mask " + quoted (read.mask.Name) + ": parameters use the first");
            validNames.add (read.mask.Name);
            valid.push_back (&read);
        }
    }

    std::vector<pugi::xml_node> tables;
    juce::StringArray tableNames;
    if (const auto list = firstNamed (root, "ValueTextList"))
        for (auto node : childrenNamed (list, "ValueText"))
        {
            tables.push_back (node);
            tableNames.add (valueOf (attributeNamed (node, "name")));
        }

    std::vector<CParamRead> params;
    for (auto table : childrenNamed (root, "ParamTable"))
        for (auto node : childrenNamed (table, "Param"))
        {
            CParamRead param;
            param.node = node;
            param.id = lastText (node, "ParamID");
            if (param.id.isEmpty() || lastText (node, "FunctionName").isEmpty())
                continue; // dropped with an alert
            param.message = parseHexTemplate (lastText (node, "Message"));
            param.minimum = xmlread::readNumber (lastText (node, "ValueRangeMin"));
            param.maximum = xmlread::readNumber (lastText (node, "ValueRangeMax"));
            param.masks = attributeNamed (node, "mask");
            param.valueText = attributeNamed (node, "valuetext");
            params.push_back (std::move (param));
        }

    juce::StringArray paramIDs;
    for (const auto& param : params)
        paramIDs.add (param.id);

    // Names a parameter gives: masks and its value-text table.
    std::vector<bool> tableUsed (tables.size(), false);
    std::vector<bool> maskUsed (valid.size(), false);
    for (auto& param : params)
    {
        auto remaining = valueOf (param.masks);
        while (remaining.isNotEmpty())
        {
            const int comma = remaining.indexOfChar (',');
            const auto name = (comma < 0 ? remaining : remaining.substring (0, comma)).trim();
            remaining = comma < 0 ? juce::String() : remaining.substring (comma + 1).trim();
            if (name.isEmpty())
                continue;
            const int index = validNames.indexOf (name);
            if (index >= 0)
            {
                param.maskIndexes.push_back (index);
                maskUsed[(size_t) index] = true;
            }
            else if (droppedNames.contains (name))
                checker.add (param.masks, "parameter " + quoted (param.id) + " names mask " + quoted (name) +
                                              ", which is dropped for its errors");
            else
                checker.add (param.masks, "parameter " + quoted (param.id) + " names mask " + quoted (name) +
                                              ", which the file does not define" +
                                              suggestion (name, validNames));
        }

        const auto table = valueOf (param.valueText);
        if (table.isNotEmpty())
        {
            const int index = tableNames.indexOf (table);
            if (index >= 0)
                tableUsed[(size_t) index] = true;
            else
                checker.add (param.valueText, "parameter " + quoted (param.id) + " names value-text table " +
                                                  quoted (table) + ", which the file does not define" +
                                                  suggestion (table, tableNames));
        }

        if (const auto toggle = attributeNamed (param.node, "toggle"))
        {
            const auto value = valueOf (toggle);
            if (value != "momentary")
                checker.add (toggle, "toggle " + quoted (value) + " means nothing: only " +
                                         quoted ("momentary") +
                                         " (in that letter case) makes the parameter momentary");
        }

        if (param.minimum == param.maximum)
            checker.add (param.node,
                         "parameter " + quoted (param.id) + " has the same minimum and maximum (" +
                             juce::String (param.minimum) + "): its controls act as momentary switches");
    }

    // Each table and mask once: the first of a name is the one parameters find.
    for (size_t i = 0; i < tables.size(); ++i)
    {
        const auto& name = tableNames[(int) i];
        if (tableNames.indexOf (name) != (int) i)
            checker.add (tables[i],
                         "a second value-text table " + quoted (name) + ": parameters use the first");
        else if (name.isEmpty())
            checker.add (tables[i], "a value-text table without a name, which no parameter can use");
        else if (! tableUsed[i])
            checker.add (tables[i], "value-text table " + quoted (name) + " is used by no parameter");
    }
    for (size_t i = 0; i < valid.size(); ++i)
        if (! maskUsed[i] && validNames.indexOf (valid[i]->mask.Name) == (int) i)
            checker.add (valid[i]->node, "mask " + quoted (valid[i]->mask.Name) + " is used by no parameter");

    // Sources: a fixed few, or another parameter's value.
    const juce::StringArray sources { "Channel", "Data", "AsciiData", "Checksum" };
    auto allSources = sources;
    allSources.addArray (paramIDs);
    for (const auto* read : valid)
    {
        const auto& source = read->mask.Source;
        if (! allSources.contains (source))
            checker.add (lastNamed (read->node, "Source"),
                         "mask " + quoted (read->mask.Name) + " has Source " + quoted (source) +
                             ", which is neither Channel, Data, AsciiData, Checksum nor a parameter" +
                             suggestion (source, allSources));
    }

    // What each parameter's masks do to its message.
    for (const auto& param : params)
    {
        const auto length = param.message.size();
        if (length < 2)
            continue; // never sent

        std::vector<const CMask*> writes;
        const CMask* checksum = nullptr;
        for (const int index : param.maskIndexes)
        {
            const auto& mask = valid[(size_t) index]->mask;
            if (mask.destMask == 0)
                continue;
            if (mask.Byte > length)
            {
                checker.add (param.masks, "mask " + quoted (mask.Name) + " writes byte " +
                                              juce::String (mask.Byte) + ", beyond the " +
                                              juce::String (length) + "-byte message of parameter " +
                                              quoted (param.id));
                continue;
            }

            for (const auto* earlier : writes)
            {
                if (earlier->Byte != mask.Byte || (earlier->destMask & mask.destMask) == 0)
                    continue;
                const auto where = bitsText ((juce::uint8) (earlier->destMask & mask.destMask)) +
                                   " of byte " + juce::String (mask.Byte);
                checker.add (param.masks,
                             earlier == &mask
                                 ? "parameter " + quoted (param.id) + " lists mask " + quoted (mask.Name) +
                                       " twice: it writes " + where + " twice"
                                 : "masks " + quoted (earlier->Name) + " and " + quoted (mask.Name) +
                                       " of parameter " + quoted (param.id) + " both write " + where);
            }
            writes.push_back (&mask);

            if (mask.Source == "Checksum")
            {
                if (checksum != nullptr && checksum != &mask)
                    checker.add (param.masks, "checksum mask " + quoted (checksum->Name) + " of parameter " +
                                                  quoted (param.id) + " is replaced by the later " +
                                                  quoted (mask.Name) + ": only the last is computed");
                checksum = &mask;
            }
        }

        // The sum runs from SourceByte up to the byte before the last.
        if (checksum != nullptr && (size_t) checksum->SourceByte >= length)
            checker.add (param.masks, "checksum mask " + quoted (checksum->Name) + " sums from byte " +
                                          juce::String (checksum->SourceByte) +
                                          ", but the message of parameter " + quoted (param.id) + " has " +
                                          juce::String (length) +
                                          " bytes: no byte before its last is summed");
    }
}

// Controls of a layout: their numbers, and their instruments and parameters when those are known.
void checkLayout (pugi::xml_node root, CChecker& checker, const CInstrumentList* instruments)
{
    std::map<int, pugi::xml_node> placed;
    for (auto node : childrenNamed (root, "Control"))
    {
        const auto idNode = lastNamed (node, "ControlID");
        const int id = idNode ? xmlread::readNumber (textOf (idNode)) : -1;
        const auto channel = lastNamed (node, "Channel");
        const int channelNumber = channel ? xmlread::readNumber (textOf (channel)) : -1;
        const auto instrumentID = lastText (node, "InstrumentID");
        // The loader drops these with an alert.
        if (id < 1 || id > CLayout::maxControlNumber || channelNumber < 0 || channelNumber > 15)
            continue;

        const auto [earlier, isNew] = placed.emplace (id, node);
        if (! isNew)
            checker.add (node, "control " + juce::String (id) + " is placed again (first at line " +
                                   juce::String (checker.lineOf (earlier->second)) + ")");

        if (instruments == nullptr || instrumentID.isEmpty())
            continue;
        const auto* instrument = instruments->findInstrument (instrumentID);
        if (instrument == nullptr)
        {
            checker.add (node, "control " + juce::String (id) + " names instrument " + quoted (instrumentID) +
                                   ", which no definition has" +
                                   suggestion (instrumentID, instruments->getInstrumentIDs()));
            continue;
        }
        const auto paramID = lastText (node, "ParamID");
        if (instrument->findParam (paramID) < 0)
            checker.add (node, "control " + juce::String (id) + ": instrument " + quoted (instrumentID) +
                                   " has no parameter " + quoted (paramID) +
                                   suggestion (paramID, instrument->ParamIDs));
    }
}

std::vector<juce::juce_wchar> charactersOf (const juce::String& text)
{
    std::vector<juce::juce_wchar> characters;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        characters.push_back (p.getAndAdvance());
    return characters;
}

// Optimal string alignment distance: edits of one character, and swaps of two neighbours.
int editDistance (const juce::String& a, const juce::String& b)
{
    const auto s = charactersOf (a), t = charactersOf (b);
    const size_t n = s.size(), m = t.size();
    std::vector<std::vector<int>> d (n + 1, std::vector<int> (m + 1));
    for (size_t i = 0; i <= n; ++i)
        d[i][0] = (int) i;
    for (size_t j = 0; j <= m; ++j)
        d[0][j] = (int) j;
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j)
        {
            const int cost = s[i - 1] == t[j - 1] ? 0 : 1;
            d[i][j] = std::min ({ d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost });
            if (i > 1 && j > 1 && s[i - 1] == t[j - 2] && s[i - 2] == t[j - 1])
                d[i][j] = std::min (d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[n][m];
}
} // namespace

std::optional<CFormat> formatOf (const juce::File& file)
{
    const auto extension = getExactExtension (file);
    if (extension == instrumentFileExtension)
        return CFormat::definition;
    if (extension == layoutFileExtension)
        return CFormat::layout;
    if (extension == ".tevc")
        return CFormat::console;
    return std::nullopt;
}

juce::String nearestName (const juce::String& name, const juce::StringArray& candidates)
{
    const auto lower = name.toLowerCase();
    juce::String nearest;
    int best = std::numeric_limits<int>::max();
    for (const auto& candidate : candidates)
    {
        const int distance = editDistance (lower, candidate.toLowerCase());
        if (distance < best && distance * 3 <= std::max (name.length(), candidate.length()))
        {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

std::vector<CFinding> checkText (const juce::String& text, CFormat format, const CInstrumentList* instruments)
{
    const auto original = text.toStdString();
    // Parsed in place in a copy: names then stay where they stand in the text.
    std::vector<char> buffer (original.begin(), original.end());
    buffer.push_back (0);

    pugi::xml_document document;
    const auto parsed = document.load_buffer_inplace (buffer.data(), original.size(), pugi::parse_default,
                                                      pugi::encoding_utf8);
    CChecker checker (original, buffer.data(), schemaOf (format));
    if (! parsed)
    {
        checker.add (buffer.data() + parsed.offset,
                     juce::String ("not well-formed XML: ") + parsed.description());
        return checker.findings();
    }

    const auto root = document.document_element();
    if (! root || ! checker.checkNames (root))
        return {}; // the loader refuses it

    if (format == CFormat::definition)
        checkDefinition (root, checker);
    else if (format == CFormat::layout)
        checkLayout (root, checker, instruments);
    return checker.findings();
}

std::vector<CFinding> checkFile (const juce::File& file, CFormat format, const CInstrumentList* instruments)
{
    const auto limit = format == CFormat::layout    ? xmlread::maxLayoutBytes
                       : format == CFormat::console ? xmlread::maxConsoleBytes
                                                    : xmlread::maxDefinitionBytes;
    if (! xmlread::isPlainFile (file) || file.getSize() > limit)
        return {};
    juce::String text;
    if (xmlread::readTextFile (file, text) != xmlread::CFileState::plain)
        return {};
    return checkText (text, format, instruments);
}
} // namespace strictcheck
