/*
 * Reports what a document holds that its loader would ignore, misread or drop, as lines with
 * messages. One schema per format lists the elements and attributes a loader reads, and CChecker
 * walks the parsed tree against it, collecting findings by their offset in the text. checkFile and
 * checkText both end in checkBytes, which parses and runs checkNames first; only when the root
 * fits do checkDefinition or checkLayout add findings about the names that records refer to. They
 * add to the same CChecker, so everything comes out in document order at the end.
 */
#include "StrictCheck.h"

#include "NearestNames.h"

#include "app/CommandLine.h"
#include "instruments/CInstrumentList.h"
#include "instruments/DefinitionRules.h"
#include "instruments/ParameterMessage.h"
#include "instruments/XmlReading.h"
#include "instruments/XmlRules.h"
#include "layouts/CLayout.h"
#include "layouts/FormatUpgrade.h"

#include <algorithm>
#include <cstring>
#include <map>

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
    boolean, // as xmlread::readsAsTrue reads it
};

struct CKnownAttribute
{
    // Points to a string literal in the schemas below, so it stays valid as long as the program
    // runs.
    const char* name;
    CValue value;
};

// One element a loader reads, where it may stand, and its attributes.
struct CKnownElement
{
    // Not unique by itself: in a console LayoutID stands under both Layout and SplitItem, so an
    // entry is found by its name and parent together.
    const char* name;
    const char* parent; // empty for the root
    CRepeat repeat;
    CValue value;
    std::vector<CKnownAttribute> attributes;
};

using CSchema = std::vector<CKnownElement>;

// Short forms for the tables below, whose rows give name, parent, repeat rule, kind of value and
// attributes.
constexpr auto each = CRepeat::each, last = CRepeat::last, first = CRepeat::first;
constexpr auto none = CValue::none, number = CValue::number, boolean = CValue::boolean;

// As DefinitionLoader.cpp reads it: the first MaskList and ValueTextList, every ParamTable, and
// of a record's fields the last.
const CSchema& definitionSchema()
{
    // Built on the first call and shared by later ones. The root's entry has to stay first,
    // because checkNames takes the front of the schema for the root. The entries must not move or
    // change afterwards, as CChecker works with pointers to them.
    static const CSchema schema = {
        { "InstrumentDefinition", "", each, none, { { "global", boolean } } },
        { "InstrumentID", "InstrumentDefinition", last, none, {} },
        { "ManufacturerName", "InstrumentDefinition", last, none, {} },
        { "ManufacturerID", "InstrumentDefinition", last, none, {} },
        { "DeviceName", "InstrumentDefinition", last, none, {} },
        { "DeviceID", "InstrumentDefinition", last, none, {} },
        { "MinInterval", "InstrumentDefinition", last, number, {} },
        { "MaxBytesPerSecond", "InstrumentDefinition", last, number, {} },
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
        { "ReceiveMessage", "Param", last, none, {} },
        { "ValueRangeMin", "Param", last, number, {} },
        { "ValueRangeMax", "Param", last, number, {} },
    };
    return schema;
}

// As LayoutFile.cpp reads it. Each DisplayGroups and PageList starts the groups or pages afresh;
// the range and toggle style of a control are written for other readers and never read back.
const CSchema& layoutSchema()
{
    // The elements that are never read back still need their rows, or they would be reported as
    // unknown. With each and none, neither a repeat of them nor their text gives a finding.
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
    // A Value has two numbers, its text and its control attribute, and they are checked
    // separately: with the text 5 and control "x", only the attribute gives a finding.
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

// The definition case breaks to the return after the switch, so every path gives a schema; a
// format without a case of its own would get the definition schema as well.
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

// Starts with a comma so that callers can append it straight to a finding. `Parm` with the
// candidate `Param` gives ", did you mean `Param`?"; when no candidate is near, the result is
// empty and the finding ends as it is.
juce::String suggestion (const juce::String& name, const juce::StringArray& candidates)
{
    const auto nearest = nearestnames::nearestNames (name, candidates, 1);
    return nearest.isEmpty() ? juce::String() : ", " + nearestnames::didYouMean (nearest);
}

using xmlread::CElement;

// Direct children only, in document order; nothing deeper in the tree is searched.
std::vector<CElement> childrenNamed (const CElement& element, const char* name)
{
    std::vector<CElement> found;
    for (const auto child : element.children())
        if (child.is (name))
            found.push_back (child);
    return found;
}

// The counterpart of the schema's last: a later element replaces an earlier one. Without a match
// the result is a default CElement, which lastText and checkLayout test as false before they read
// from it.
CElement lastNamed (const CElement& element, const char* name)
{
    CElement found;
    for (const auto child : element.children())
        if (child.is (name))
            found = child;
    return found;
}

// An absent element gives an empty string, so checkLayout need not tell a control without an
// InstrumentID from one whose InstrumentID is empty.
juce::String lastText (const CElement& record, const char* name)
{
    const auto element = lastNamed (record, name);
    return element ? element.getText() : juce::String();
}

// The attribute the loaders read by that name, for its place; its value comes from findAttribute.
pugi::xml_attribute attributeNamed (const CElement& element, const char* name)
{
    // Letter case is ignored, so of `mask` and `Mask` on one element the one written first is
    // returned. checkAttributes relies on that to recognise the later ones. Without a match the
    // attribute is null.
    for (auto attribute : element.node.attributes())
        if (xmlread::namesMatch (attribute.name(), name))
            return attribute;
    return {};
}

// Stricter than the loaders' own reading, which stops at the first non-digit: " +12 " passes,
// while "12px", "1.5", a sign alone and empty text do not. There is no check of range, so a number
// of any length passes.
bool isWholeNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    const auto digits =
        trimmed.startsWithChar ('-') || trimmed.startsWithChar ('+') ? trimmed.substring (1) : trimmed;
    return digits.isNotEmpty() && digits.containsOnly ("0123456789");
}

// A finding whose place is not yet a line. Findings are not added in document order, since repeats
// are reported after the children and references after the whole walk, so the offset is kept to
// sort them by.
struct CPendingFinding
{
    std::size_t offset;
    juce::String text;
};

// Walks one document as the loaders walk it. The document is parsed in place, so an attribute's
// name stands in its text as an element's does: its address gives its offset.
class CChecker
{
public:
    // The document must be parsed already and must outlive the checker, which keeps a reference to
    // it and a pointer into its text.
    CChecker (xmlread::CDocument& documentToPlace, const CSchema& schemaToUse)
        : document (documentToPlace), schema (schemaToUse)
    {
        const auto root = document.getRoot();
        // getOffset gives the place of the root's opening bracket and the name follows one
        // character later. With the bracket at offset 39 the name stands at text + 40, so taking
        // 40 off its address gives the start.
        text = root.getName() - (root.getOffset() + 1);
    }

    void add (const CElement& element, const juce::String& finding)
    {
        pending.push_back ({ element.getOffset(), finding });
    }
    void add (pugi::xml_attribute attribute, const juce::String& finding)
    {
        // Held at 0 from below, because a negative distance turned into size_t would become a huge
        // offset.
        pending.push_back (
            { (std::size_t) juce::jmax ((std::ptrdiff_t) 0, attribute.name() - text), finding });
    }

    int lineOf (const CElement& element) { return document.lineOf (element); }

    // Checks the names of the whole document against the schema; false when the root is not the
    // format's (the loader refuses the file then).
    bool checkNames (const CElement& root)
    {
        const auto& rootEntry = schema.front();
        if (! root.is (rootEntry.name))
            return false;
        // checkElement finds entries only for the children of an element, so the root has its
        // letter case checked here, and the walk starts from its entry.
        checkCase (root, rootEntry);
        checkElement (root, rootEntry);
        return true;
    }

    std::vector<CFinding> findings()
    {
        // Stable, so that findings at one offset, such as several about the names in one mask
        // attribute, keep the order in which they were added.
        std::stable_sort (pending.begin(), pending.end(),
                          [] (const auto& a, const auto& b) { return a.offset < b.offset; });
        std::vector<CFinding> result;
        for (const auto& finding : pending)
            result.push_back ({ document.placeOf (finding.offset).line, finding.text });
        return result;
    }

private:
    xmlread::CDocument& document;
    const char* text = nullptr; // where the parsed text starts
    const CSchema& schema;
    std::vector<CPendingFinding> pending;

    // Shows the number that will be used in place of the text, taken from readNumber: "12px" is
    // reported as read as 12.
    static juce::String notANumber (const juce::String& what, const juce::String& value)
    {
        return what + " " + quoted (value) + " is not a whole number: it is read as " +
               juce::String (xmlread::readNumber (value));
    }

    // Returns a pointer into the schema, which checkElement also uses as a key, or null when the
    // parent has no such child. The parent is compared exactly, since it comes from a schema entry
    // and not from the document.
    const CKnownElement* find (const char* name, const char* parent, bool ignoringCase) const
    {
        for (const auto& entry : schema)
            if (std::strcmp (parent, entry.parent) == 0 &&
                (ignoringCase ? xmlread::namesMatch (name, entry.name) : std::strcmp (name, entry.name) == 0))
                return &entry;
        return nullptr;
    }

    // The entry has been matched to the element before this call, so a difference here can only be
    // one of letter case, as with `control` for `Control`.
    void checkCase (const CElement& element, const CKnownElement& entry)
    {
        if (std::strcmp (element.getName(), entry.name) != 0)
            add (element, "element " + quoted (element.getTag()) + " is read as " + quoted (entry.name) +
                              " only because letter case is ignored");
    }

    // Goes down depth first: the element's attributes, its own text, then its children. Only
    // children with an entry are entered, so an unknown element gives one finding and nothing is
    // said about its contents.
    void checkElement (const CElement& element, const CKnownElement& entry)
    {
        checkAttributes (element, entry);
        if (entry.value == CValue::number)
            if (const auto value = element.getText(); ! isWholeNumber (value))
                add (element, notANumber (quoted (entry.name), value));

        // Keyed by schema entry rather than by spelling, so `ParamID` and `paramid` in one Param
        // count as two occurrences of the same field.
        std::map<const CKnownElement*, std::vector<CElement>> occurrences;
        for (const auto child : element.children())
        {
            // The exact spelling is tried first, so it would win over an entry that differs from
            // it only in letter case.
            const auto* known = find (child.getName(), entry.name, false);
            if (known == nullptr)
                known = find (child.getName(), entry.name, true);
            if (known == nullptr)
            {
                reportUnknown (child, entry);
                continue;
            }
            checkCase (child, *known);
            occurrences[known].push_back (child);
            // Occurrences that turn out below to be ignored are walked as well, so they can give
            // findings of their own besides the one that says they are ignored.
            checkElement (child, *known);
        }

        for (const auto& [known, elements] : occurrences)
        {
            if (elements.size() < 2 || known->repeat == CRepeat::each)
                continue;
            // The range leaves out the one occurrence that is read: of three, last reports indexes
            // 0 and 1, and first reports 1 and 2. There are at least two here, so size() - 1 does
            // not wrap.
            const bool lastWins = known->repeat == CRepeat::last;
            for (size_t i = lastWins ? 0 : 1; i < (lastWins ? elements.size() - 1 : elements.size()); ++i)
                add (elements[i], quoted (elements[i].getTag()) + " is ignored: only the " +
                                      (lastWins ? "last" : "first") + " in " + quoted (entry.name) +
                                      " is read");
        }
    }

    // Tells a misplaced element from a misspelt one. A name that the schema reads under other
    // parents is reported with those parents; only a name it reads nowhere below the root gets a
    // suggestion.
    void reportUnknown (const CElement& element, const CKnownElement& parent)
    {
        const auto name = element.getTag();
        // here holds what this parent may contain, for the suggestion; elsewhere holds the parents
        // under which this same name is read. The root's entry is kept out of elsewhere, as its
        // parent is empty and would give no place to name.
        juce::StringArray elsewhere, here;
        for (const auto& entry : schema)
        {
            if (std::strcmp (parent.name, entry.parent) == 0)
                here.add (entry.name);
            else if (xmlread::namesMatch (element.getName(), entry.name) && *entry.parent != 0)
                elsewhere.addIfNotAlreadyThere (entry.parent);
        }

        // A Byte placed directly in MaskList comes here and is reported as read only in `Mask`.
        if (! elsewhere.isEmpty())
        {
            juce::StringArray places;
            for (const auto& place : elsewhere)
                places.add (quoted (place));
            add (element, quoted (name) + " is not read in " + quoted (parent.name) + ", only in " +
                              places.joinIntoString (" or "));
        }
        else
            add (element, "unknown element " + quoted (name) + " in " + quoted (parent.name) +
                              suggestion (name, here));
    }

    void checkAttributes (const CElement& element, const CKnownElement& entry)
    {
        // Used only to suggest a name for an unknown attribute; the match itself goes through
        // entry.attributes, which also holds the kind of value.
        juce::StringArray known;
        for (const auto& attribute : entry.attributes)
            known.add (attribute.name);

        for (auto attribute : element.node.attributes())
        {
            const auto name = juce::String::fromUTF8 (attribute.name());
            // Namespace declarations and the XML's own attributes are for XML tools.
            if (name.startsWith ("xmlns") || name.startsWith ("xml:"))
                continue;
            // The loaders read the first of a name.
            if (attributeNamed (element, attribute.name()) != attribute)
            {
                // With `min` and then `Min` on one Text, attributeNamed returns `min` for both, so
                // `Min` differs from it and ends here. Its value is not checked, since it is not
                // the one that is read.
                add (attribute, "attribute " + quoted (name) +
                                    " is ignored: only the first of that name on " + quoted (entry.name) +
                                    " is read");
                continue;
            }

            const CKnownAttribute* match = nullptr;
            for (const auto& candidate : entry.attributes)
                if (xmlread::namesMatch (attribute.name(), candidate.name))
                    match = &candidate;
            if (match == nullptr)
            {
                add (attribute, "unknown attribute " + quoted (name) + " on " + quoted (entry.name) +
                                    suggestion (name, known));
                // Without a match there is no kind of value to check against.
                continue;
            }
            if (std::strcmp (attribute.name(), match->name) != 0)
                add (attribute, "attribute " + quoted (name) + " is read as " + quoted (match->name) +
                                    " only because letter case is ignored");

            // Later attributes of the same name have been skipped above, so looking the value up
            // by name gives that of this very attribute.
            const auto value = element.getAttribute (attribute.name());
            if (match->value == CValue::number && ! isWholeNumber (value))
                add (attribute, notANumber (quoted (match->name), value));
            else if (match->value == CValue::boolean)
                checkBoolean (attribute, match->name, value);
        }
    }

    // Reports only a value that is read as false without being one of the plain spellings of
    // false. Those are compared after trimming and without regard to letter case, so " No "
    // passes, and so does a value of blanks alone.
    void checkBoolean (pugi::xml_attribute attribute, const char* name, const juce::String& value)
    {
        if (xmlread::readsAsTrue (value))
            return;
        // The spellings of false that say what they mean.
        const auto trimmed = value.trim();
        for (const char* spelling : { "false", "0", "no", "" })
            if (trimmed.equalsIgnoreCase (spelling))
                return;
        add (attribute, quoted (name) + " " + quoted (value) + " is read as false");
    }
};

// One mask as the definition loader reads it.
struct CMaskRead
{
    CElement element;
    CMask mask;
    // False when the mask has a faulty field. Its name is then remembered apart from the valid
    // ones, so that a parameter naming it can be told it was dropped rather than never defined.
    bool valid = false;
};

// One parameter with what the later passes need: its element and attributes for the places of
// findings, its message as bytes, and its mask names resolved to indexes.
struct CParamRead
{
    CElement element;
    CParam param;
    std::vector<juce::uint8> message;
    pugi::xml_attribute masksAt, valueTextAt; // for the places of what they name
    std::vector<int> maskIndexes;             // into the valid masks
};

// Names the lowest and the highest bit set: 0x70 gives "bits 4-6" and 0x01 gives "bit 0". A gap
// between the two is not shown. The bits must not all be zero, as low would then run up to 8 and
// high down to 0; the caller passes only overlaps that have a bit in common.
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
void checkDefinition (const CElement& root, CChecker& checker)
{
    // Works in passes. Masks, value-text tables and parameters are gathered first, then the
    // parameters' names are resolved against them, and only then can unused entries, sources and
    // the effect of the masks on each message be judged.
    std::vector<CMaskRead> masks;
    juce::StringArray validNames, droppedNames;
    std::vector<const CMaskRead*> valid;
    if (const auto list = root.firstChild ("MaskList"))
    {
        for (const auto element : childrenNamed (list, "Mask"))
        {
            CMaskRead read { element, {}, false };
            definitionrules::readMaskFields (element, read.mask);
            read.valid = read.mask.firstFaultyField() == nullptr;
            read.mask.deriveMasks();
            masks.push_back (std::move (read));
        }
        // A loop of its own because valid keeps pointers into masks: while masks still grows, a
        // push_back could move its elements and leave those pointers dangling.
        for (const auto& read : masks)
        {
            if (! read.valid)
            {
                droppedNames.add (read.mask.Name);
                continue;
            }
            if (validNames.contains (read.mask.Name))
                checker.add (lastNamed (read.element, "Name"),
                             "a second mask " + quoted (read.mask.Name) + ": parameters use the first");
            // A second mask of a name is added as well, which keeps validNames and valid parallel,
            // so an index into one serves for the other. indexOf returns the first match, so
            // parameters are never given the second.
            validNames.add (read.mask.Name);
            valid.push_back (&read);
        }
    }

    std::vector<CElement> tables;
    juce::StringArray tableNames;
    if (const auto list = root.firstChild ("ValueTextList"))
        for (const auto element : childrenNamed (list, "ValueText"))
        {
            // tables and tableNames grow together, even for a repeated or nameless table, so that
            // an index found by name also picks the element.
            tables.push_back (element);
            tableNames.add (element.getAttribute ("name"));
        }

    std::vector<CParamRead> params;
    for (const auto table : childrenNamed (root, "ParamTable"))
        for (const auto element : childrenNamed (table, "Param"))
        {
            CParamRead read;
            read.element = element;
            definitionrules::readParamFields (element, read.param);
            if (definitionrules::missingParamField (read.param) != nullptr)
                continue; // dropped with an alert
            read.message = parseHexTemplate (read.param.Message);
            read.masksAt = attributeNamed (element, "mask");
            read.valueTextAt = attributeNamed (element, "valuetext");
            params.push_back (std::move (read));
        }

    juce::StringArray paramIDs;
    // Collected before any mask's Source is checked, since a mask may take its value from a
    // parameter that stands anywhere in the file.
    for (const auto& read : params)
        paramIDs.add (read.param.ParamID);

    // Names a parameter gives: masks and its value-text table.
    std::vector<bool> tableUsed (tables.size(), false);
    std::vector<bool> maskUsed (valid.size(), false);
    for (auto& read : params)
    {
        const auto& id = read.param.ParamID;
        for (const auto& name : maskNamesOf (read.element.getAttribute ("mask")))
        {
            // Valid masks are looked up first, so when one mask of a name was dropped and another
            // is valid, the parameter gets the valid one and no finding.
            const int index = validNames.indexOf (name);
            if (index >= 0)
            {
                // The order and the repeats of the list are kept. The last pass needs them to
                // notice a mask listed twice and to know which checksum mask comes last.
                read.maskIndexes.push_back (index);
                maskUsed[(size_t) index] = true;
            }
            else if (droppedNames.contains (name))
                checker.add (read.masksAt, "parameter " + quoted (id) + " names mask " + quoted (name) +
                                               ", which is dropped for its errors");
            else
                checker.add (read.masksAt, "parameter " + quoted (id) + " names mask " + quoted (name) +
                                               ", which the file does not define" +
                                               suggestion (name, validNames));
        }

        const auto table = read.element.getAttribute ("valuetext");
        if (table.isNotEmpty())
        {
            const int index = tableNames.indexOf (table);
            if (index >= 0)
                tableUsed[(size_t) index] = true;
            else
                checker.add (read.valueTextAt, "parameter " + quoted (id) + " names value-text table " +
                                                   quoted (table) + ", which the file does not define" +
                                                   suggestion (table, tableNames));
        }

        // findAttribute tells an absent toggle, which is fine, from an empty one, which is
        // reported.
        if (const auto toggle = read.element.findAttribute ("toggle"); toggle && *toggle != "momentary")
            checker.add (attributeNamed (read.element, "toggle"),
                         "toggle " + quoted (*toggle) + " means nothing: only " + quoted ("momentary") +
                             " (in that letter case) makes the parameter momentary");

        if (read.param.ValueRangeMin == read.param.ValueRangeMax)
            checker.add (read.element, "parameter " + quoted (id) + " has the same minimum and maximum (" +
                                           juce::String (read.param.ValueRangeMin) +
                                           "): its controls act as momentary switches");
    }

    // Each table and mask once: the first of a name is the one parameters find.
    for (size_t i = 0; i < tables.size(); ++i)
    {
        const auto& name = tableNames[(int) i];
        // indexOf gives the first table of the name, so any other index is a repeat. This is
        // tested first because a repeat is never marked as used, and it would otherwise be called
        // unused too.
        if (tableNames.indexOf (name) != (int) i)
            checker.add (tables[i],
                         "a second value-text table " + quoted (name) + ": parameters use the first");
        else if (name.isEmpty())
            checker.add (tables[i], "a value-text table without a name, which no parameter can use");
        else if (! tableUsed[i])
            checker.add (tables[i], "value-text table " + quoted (name) + " is used by no parameter");
    }
    // Repeats of a name are left out here: they have had their finding above, and no parameter can
    // mark them as used.
    for (size_t i = 0; i < valid.size(); ++i)
        if (! maskUsed[i] && validNames.indexOf (valid[i]->mask.Name) == (int) i)
            checker.add (valid[i]->element,
                         "mask " + quoted (valid[i]->mask.Name) + " is used by no parameter");

    // Sources: a fixed few, or another parameter's value.
    juce::StringArray allSources;
    for (const auto& fixed : fixedMaskSources)
        allSources.add (fixed.name);
    // Joined before the parameters are added, so the message lists just the fixed sources, while
    // the suggestion can offer a parameter too.
    const auto fixedNames = allSources.joinIntoString (", ");
    allSources.addArray (paramIDs);
    for (const auto* read : valid)
    {
        const auto& source = read->mask.Source;
        // A source of any other kind does not depend on a name that the file has to define.
        if (read->mask.getSource() == CMaskSource::parameter && ! paramIDs.contains (source))
            checker.add (lastNamed (read->element, "Source"),
                         "mask " + quoted (read->mask.Name) + " has Source " + quoted (source) +
                             ", which is neither " + fixedNames + " nor a parameter" +
                             suggestion (source, allSources));
    }

    // A report is read by the same masks, so they must reach into it too.
    for (const auto& read : params)
    {
        if (read.param.ReceiveMessage.isEmpty())
            continue;
        const auto length = parseHexTemplate (read.param.ReceiveMessage).size();
        for (const int index : read.maskIndexes)
        {
            const auto& mask = valid[(size_t) index]->mask;
            // Byte counts from 1: in a report of 10 bytes, 10 is the last and 11 lies beyond it. A
            // mask whose destMask is 0 writes no bits, so it cannot miss.
            if (mask.destMask != 0 && mask.Byte > length)
                checker.add (read.masksAt, "mask " + quoted (mask.Name) + " writes byte " +
                                               juce::String (mask.Byte) + ", beyond the " +
                                               juce::String (length) + "-byte report of parameter " +
                                               quoted (read.param.ParamID));
        }
    }

    // What each parameter's masks do to its message.
    for (const auto& read : params)
    {
        const auto& id = read.param.ParamID;
        const auto length = read.message.size();
        if (length < 2)
            continue; // never sent

        // The masks of this parameter handled so far, in the order it lists them. The pointers
        // come from valid, so equal addresses mean one mask listed twice rather than two masks
        // that look alike.
        std::vector<const CMask*> writes;
        // The checksum mask in force, which is the last one listed that reaches into the message.
        // In a message of 10 bytes its sum can start at byte 9 at the latest, as byte 10 is the
        // last and is not summed.
        const CMask* checksum = nullptr;
        for (const int index : read.maskIndexes)
        {
            const auto& mask = valid[(size_t) index]->mask;
            if (mask.destMask == 0)
                continue;
            if (mask.Byte > length)
            {
                checker.add (read.masksAt, "mask " + quoted (mask.Name) + " writes byte " +
                                               juce::String (mask.Byte) + ", beyond the " +
                                               juce::String (length) + "-byte message of parameter " +
                                               quoted (id));
                // A mask that lies beyond the message takes no further part: it overlaps with
                // nothing and does not replace an earlier checksum mask.
                continue;
            }

            for (const auto* earlier : writes)
            {
                // Two masks collide only when they write the same byte and have a bit in common:
                // on one byte 0x0F and 0xF0 do not, while 0x0F and 0x1C share 0x0C, reported as
                // bits 2-3.
                if (earlier->Byte != mask.Byte || (earlier->destMask & mask.destMask) == 0)
                    continue;
                const auto where = bitsText ((juce::uint8) (earlier->destMask & mask.destMask)) +
                                   " of byte " + juce::String (mask.Byte);
                // There is one finding for each earlier mask that collides, so a mask listed three
                // times gives three: one at its second listing and two at its third.
                checker.add (read.masksAt,
                             earlier == &mask
                                 ? "parameter " + quoted (id) + " lists mask " + quoted (mask.Name) +
                                       " twice: it writes " + where + " twice"
                                 : "masks " + quoted (earlier->Name) + " and " + quoted (mask.Name) +
                                       " of parameter " + quoted (id) + " both write " + where);
            }
            writes.push_back (&mask);

            if (mask.getSource() == CMaskSource::checksum)
            {
                // One checksum mask listed twice replaces nothing, and the overlap check above has
                // reported it already.
                if (checksum != nullptr && checksum != &mask)
                    checker.add (read.masksAt, "checksum mask " + quoted (checksum->Name) + " of parameter " +
                                                   quoted (id) + " is replaced by the later " +
                                                   quoted (mask.Name) + ": only the last is computed");
                checksum = &mask;
            }
        }

        // The sum runs from SourceByte up to the byte before the last.
        if (checksum != nullptr && (size_t) checksum->SourceByte >= length)
            checker.add (read.masksAt, "checksum mask " + quoted (checksum->Name) + " sums from byte " +
                                           juce::String (checksum->SourceByte) +
                                           ", but the message of parameter " + quoted (id) + " has " +
                                           juce::String (length) +
                                           " bytes: no byte before its last is summed");
    }
}

// Controls of a layout: their numbers, and their instruments and parameters when those are known,
// looked up as binding looks them up.
void checkLayout (const CElement& root, CChecker& checker, const CInstrumentList* instruments)
{
    // Keeps the first element placed under a number. emplace leaves an existing entry alone, so a
    // third control of one number still points to the line of the first.
    std::map<int, CElement> placed;
    for (const auto element : childrenNamed (root, "Control"))
    {
        const auto idElement = lastNamed (element, "ControlID");
        // -1 stands for an absent element and fails the range test below just as a number out of
        // range does.
        const int id = idElement ? idElement.getNumber() : -1;
        const auto channel = lastNamed (element, "Channel");
        const int channelNumber = channel ? channel.getNumber() : -1;
        // The loader drops these with an alert.
        if (id < 1 || id > CLayout::maxControlNumber || channelNumber < 0 || channelNumber > 15)
            continue;
        const auto control = "control " + juce::String (id);

        // Older files name the instrument by manufacturer and device; where those name none, the
        // loader drops the control with an alert that does not say why.
        const auto instrumentID = lastText (element, "InstrumentID");
        const CInstrument* instrument = nullptr;
        // The older IDs count only when the control has no InstrumentID. When an InstrumentID is
        // given, it alone decides, even if no definition has it.
        if (instruments != nullptr && instrumentID.isEmpty())
        {
            const auto manufacturerID = lastText (element, "ManufacturerID");
            const auto deviceID = lastText (element, "DeviceID");
            instrument = findInstrumentByOlderIDs (*instruments, manufacturerID, deviceID);
            if (instrument == nullptr)
            {
                if (manufacturerID.isNotEmpty() && deviceID.isNotEmpty())
                    checker.add (element, control + " names its instrument by ManufacturerID " +
                                              quoted (manufacturerID) + " and DeviceID " + quoted (deviceID) +
                                              ", which no definition has");
                // Leaves before the number is entered in placed: a control that gets dropped does
                // not occupy its number, so a later one with the same number is not called a
                // repeat.
                continue;
            }
        }

        const auto [earlier, isNew] = placed.emplace (id, element);
        if (! isNew)
            checker.add (element, control + " is placed again (first at line " +
                                      juce::String (checker.lineOf (earlier->second)) + ")");

        // Without a list of instruments, the check of the numbers is all that can be done. Past
        // this point there is either an instrument found by the older IDs or an InstrumentID to
        // look up.
        if (instruments == nullptr || (instrument == nullptr && instrumentID.isEmpty()))
            continue;
        if (instrument == nullptr)
            instrument = instruments->findInstrument (instrumentID);
        if (instrument == nullptr)
        {
            checker.add (element, control + " names instrument " + quoted (instrumentID) +
                                      ", which no definition has" +
                                      suggestion (instrumentID, instruments->getInstrumentIDs()));
            // Without an instrument there are no parameters to look ParamID up in, so a wrong
            // InstrumentID gives a single finding.
            continue;
        }
        const auto paramID = lastText (element, "ParamID");
        // Shows the ID of the instrument that was found and not the control's own text, which is
        // empty when the older IDs led to it.
        if (instrument->findParam (paramID) < 0)
            checker.add (element,
                         control + ": instrument " + quoted (instrument->InstrumentID) +
                             (instrumentID.isEmpty() ? " (by its ManufacturerID and DeviceID)" : "") +
                             " has no parameter " + quoted (paramID) +
                             suggestion (paramID, instrument->getParamIDs()));
    }
}
} // namespace

// nullopt means that there is no schema for the file. A new format needs an extension here, a case
// in schemaOf and a size limit in checkFile.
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

namespace
{
// Takes the bytes over because the document is parsed in place within them, and the offsets of
// findings refer to that same text.
std::vector<CFinding> checkBytes (juce::MemoryBlock&& bytes, CFormat format,
                                  const CInstrumentList* instruments)
{
    xmlread::CDocument document;
    juce::String error;
    CTextPlace place;
    // Without a tree there is nothing to walk, so the parser's error is the only finding.
    if (! document.parse (std::move (bytes), error, place))
        return { { place.line, "not well-formed XML: " + error } };

    const auto root = document.getRoot();
    // Declared after document and so destroyed before it, as it refers to the document until the
    // end. The findings returned are lines and strings of their own and can outlive both.
    CChecker checker (document, schemaOf (format));
    if (! checker.checkNames (root))
        return {}; // the loader refuses it

    // These come after checkNames and share its checker, so both kinds of finding are sorted
    // together. A console has no branch: its names and values are all that is checked.
    if (format == CFormat::definition)
        checkDefinition (root, checker);
    else if (format == CFormat::layout)
        checkLayout (root, checker, instruments);
    return checker.findings();
}
} // namespace

std::vector<CFinding> checkText (const juce::String& text, CFormat format, const CInstrumentList* instruments)
{
    // The MemoryBlock copies the UTF-8 bytes without the terminating null, so parsing in place
    // leaves the caller's text as it was. Unlike checkFile, this path sets no limit on the size.
    return checkBytes (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), format, instruments);
}

std::vector<CFinding> checkFile (const juce::File& file, CFormat format, const CInstrumentList* instruments)
{
    // An empty result does not only mean that nothing was found: a file above this limit, one that
    // is not plain or one that cannot be read gives the same.
    const auto limit = format == CFormat::layout    ? xmlread::maxLayoutBytes
                       : format == CFormat::console ? xmlread::maxConsoleBytes
                                                    : xmlread::maxDefinitionBytes;
    // As xmlread::parseFile reads it, but a document that is refused keeps its place for the finding.
    if (! xmlread::isPlainFile (file) || file.getSize() > limit)
        return {};
    juce::MemoryBlock bytes;
    if (CService<xmlread::CFileReader>::get().readBytes (file, bytes) != xmlread::CFileState::plain)
        return {};
    return checkBytes (std::move (bytes), format, instruments);
}
} // namespace strictcheck
