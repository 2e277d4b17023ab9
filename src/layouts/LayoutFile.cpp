// Reading and writing layout files.
#include "CLayout.h"
#include "FormatUpgrade.h"

#include "instruments/CInstrumentList.h"
#include "instruments/XmlReading.h"
#include "instruments/XmlRules.h"
#include "instruments/XmlWriting.h"
#include "report/Alerts.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
// The framework's element seen as the loader sees a parsed one, for reading a kept record again
// by the same rules: child elements in order, names in any letter case, texts joined.
struct CRecordView
{
    const juce::XmlElement& element;
    static constexpr bool namesReadablePast = false;

    const char* getName() const { return element.getTagName().toRawUTF8(); }
    juce::String getText() const
    {
        juce::String text;
        for (auto* child : element.getChildIterator())
            if (child->isTextElement())
                text += child->getText();
        return text;
    }
    juce::String getSharedText() const { return getText(); }
    int getNumber() const { return xmlread::readNumber (getText()); }
    bool getBoolAttribute (const char* name, bool fallback) const
    {
        for (int i = 0; i < element.getNumAttributes(); ++i)
            if (element.getAttributeName (i).equalsIgnoreCase (name))
                return xmlread::readsAsTrue (element.getAttributeValue (i));
        return fallback;
    }
    template <typename Visit>
    void forEachChild (Visit&& visit) const
    {
        for (auto* child : element.getChildIterator())
            if (! child->isTextElement())
                visit (CRecordView { *child });
    }
};

struct CParsedView
{
    static constexpr bool namesReadablePast = true;
    xmlread::CElement element;
    xmlread::CSharedTexts& shared; // the instruments, parameters and names given again and again

    const char* getName() const { return element.getName(); }
    juce::String getText() const { return element.getText(); }
    juce::String getSharedText() const { return shared.textOf (element); }
    int getNumber() const { return element.getNumber(); }
    bool getBoolAttribute (const char* name, bool fallback) const
    {
        return element.getBoolAttribute (name, fallback);
    }
    template <typename Visit>
    void forEachChild (Visit&& visit) const
    {
        for (const auto child : element.children())
            visit (CParsedView { child, shared });
    }
};

// What a Control element gives beyond the control's own fields.
struct CControlExtras
{
    bool hasID = false;
    int firstID = 0;                       // the number it sorts by
    juce::String manufacturerID, deviceID; // the older names of its instrument
};

// The children of a Control element the loader reads.
enum class CField
{
    other,
    controlID,
    rotaryStyle,
    manufacturerID,
    deviceID,
    instrumentID,
    paramID,
    channel,
    display1,
    display2,
    value,
    toggleResetValue,
    rotaryStepSize,
    rotaryMegaStepSize,
    rotaryMicroStepSize,
};

// The fields of a Control element in the order a saved layout holds them, then the older names
// saved layouts no longer hold. Each name is padded with zero bytes to a length of words.
struct CNamedField
{
    static constexpr size_t words = 3;
    char name[words * 8] = {};
    size_t length = 0;
    CField field = CField::other;
};

// The names of a parsed document may be read that far.
static_assert (xmlread::readablePastText >= CNamedField::words * 8,
               "a name is readable a known name's words long");

template <size_t size>
constexpr CNamedField named (const char (&name)[size], CField field)
{
    static_assert (size <= CNamedField::words * 8, "a known name fits its words with its terminator");
    CNamedField known;
    for (size_t i = 0; i < size; ++i)
        known.name[i] = name[i];
    known.length = size - 1;
    known.field = field;
    return known;
}

constexpr CNamedField knownFields[] = {
    named ("ControlID", CField::controlID),
    named ("InstrumentID", CField::instrumentID),
    named ("ParamID", CField::paramID),
    named ("Channel", CField::channel),
    named ("Display1", CField::display1),
    named ("Display2", CField::display2),
    named ("ValueRangeMin", CField::other), // the parameter's, written for other readers
    named ("ValueRangeMax", CField::other),
    named ("Value", CField::value),
    named ("ToggleResetValue", CField::toggleResetValue),
    named ("RotaryStyle", CField::rotaryStyle),
    named ("ToggleStyle", CField::other),
    named ("RotaryStepSize", CField::rotaryStepSize),
    named ("RotaryMegaStepSize", CField::rotaryMegaStepSize),
    named ("RotaryMicroStepSize", CField::rotaryMicroStepSize),
    named ("ManufacturerID", CField::manufacturerID),
    named ("DeviceID", CField::deviceID),
};
constexpr size_t knownFieldCount = sizeof (knownFields) / sizeof (knownFields[0]);

// True when the name, readable a whole known name's words long, is exactly the known one: its
// bytes and its terminator compared a word at a time.
bool isExactly (const char* name, const CNamedField& known)
{
    std::uint64_t difference = 0;
    for (size_t word = 0; word < CNamedField::words; ++word)
    {
        const size_t from = word * 8;
        if (from > known.length)
            break;
        std::uint64_t given, wanted;
        std::memcpy (&given, name + from, 8);
        std::memcpy (&wanted, known.name + from, 8);
        // The bytes of the word up to the terminator, the first in memory the lowest.
        const size_t bytes = juce::jmin ((size_t) 8, known.length + 1 - from);
        const auto mask = bytes == 8 ? ~(std::uint64_t) 0 : (((std::uint64_t) 1 << (bytes * 8)) - 1);
        difference |=
            (juce::ByteOrder::swapIfBigEndian (given) ^ juce::ByteOrder::swapIfBigEndian (wanted)) & mask;
    }
    return difference == 0;
}

// Tells the fields of a record in turn. A layout has many controls of many fields each, mostly in
// the saved order: each name is first compared with the one expected next, exactly as saved.
template <bool namesReadablePast>
class CFieldNames
{
public:
    CField fieldNamed (const char* name)
    {
        if (expected < knownFieldCount)
        {
            const auto& next = knownFields[expected];
            if (namesReadablePast ? isExactly (name, next) : std::strcmp (name, next.name) == 0)
            {
                ++expected;
                return next.field;
            }
        }
        for (size_t i = 0; i < knownFieldCount; ++i)
            if (xmlread::namesMatch (name, knownFields[i].name))
            {
                expected = i + 1;
                return knownFields[i].field;
            }
        return CField::other;
    }

private:
    size_t expected = 0;
};

// What the loader takes from a Control element, before any check, in one pass over its children:
// the last child of each name gives its field.
template <typename View>
void readFields (const View& element, CControl& control, CControlExtras& extras)
{
    std::optional<int> storedStyle;
    CFieldNames<View::namesReadablePast> names;
    element.forEachChild (
        [&] (const View& child)
        {
            switch (names.fieldNamed (child.getName()))
            {
                case CField::controlID:
                    control.ControlID = child.getNumber();
                    if (! extras.hasID)
                        extras.firstID = control.ControlID;
                    extras.hasID = true;
                    break;
                case CField::rotaryStyle:
                    storedStyle = child.getNumber();
                    break;
                case CField::manufacturerID:
                    extras.manufacturerID = child.getText();
                    break;
                case CField::deviceID:
                    extras.deviceID = child.getText();
                    break;
                case CField::instrumentID:
                    control.InstrumentID = child.getSharedText();
                    break;
                case CField::paramID:
                    control.ParamID = child.getSharedText();
                    break;
                case CField::channel:
                    control.Channel = child.getNumber();
                    break;
                case CField::display1:
                    control.Display1 = child.getText();
                    break;
                case CField::display2:
                    control.Display2 = child.getText();
                    break;
                case CField::value:
                    control.Value = child.getNumber();
                    break;
                case CField::toggleResetValue:
                    control.ToggleResetValue = child.getNumber();
                    break;
                case CField::rotaryStepSize:
                    control.RotaryStepSize = child.getNumber();
                    break;
                case CField::rotaryMegaStepSize:
                    control.RotaryMegaStepSize = child.getNumber();
                    break;
                case CField::rotaryMicroStepSize:
                    control.RotaryMicroStepSize = child.getNumber();
                    break;
                case CField::other:
                    break;
            }
        });

    // Stored one higher; numbers outside the styles leave the default.
    if (storedStyle && *storedStyle >= 0 && *storedStyle <= 5)
        control.RotaryStyle = *storedStyle - 1;

    control.pickets = element.getBoolAttribute ("pickets", false);
}

bool hasTag (const juce::XmlElement& element, const char* name)
{
    return element.getTagName().equalsIgnoreCase (name);
}

juce::XmlElement* firstChild (const juce::XmlElement& element, const char* name)
{
    for (auto* child : element.getChildIterator())
        if (hasTag (*child, name))
            return child;
    return nullptr;
}

void addTextElement (juce::XmlElement& parent, const juce::String& name, const juce::String& text)
{
    if (auto* element = parent.createNewChildElement (name))
        element->addTextElement (text);
}

// The children of a Control element as a bound control is written, in this order.
void writeFields (juce::XmlElement& element, const CControl& control, const juce::String& instrumentID,
                  const juce::String& paramID)
{
    if (control.pickets)
        element.setAttribute ("pickets", "true");

    const std::pair<const char*, juce::String> fields[] = {
        { "ControlID", juce::String (control.ControlID) },
        { "InstrumentID", instrumentID },
        { "ParamID", paramID },
        { "Channel", juce::String (control.Channel) },
        { "Display1", control.Display1 },
        { "Display2", control.Display2 },
        { "ValueRangeMin", juce::String (control.ValueRangeMin) },
        { "ValueRangeMax", juce::String (control.ValueRangeMax) },
        { "Value", juce::String (control.Value) },
        { "ToggleResetValue", juce::String (control.ToggleResetValue) },
        { "RotaryStyle", juce::String (control.RotaryStyle + 1) },
        { "ToggleStyle", juce::String (control.ToggleStyle) },
        { "RotaryStepSize", juce::String (control.RotaryStepSize) },
        { "RotaryMegaStepSize", juce::String (control.RotaryMegaStepSize) },
        { "RotaryMicroStepSize", juce::String (control.RotaryMicroStepSize) },
    };
    for (const auto& [name, text] : fields)
        addTextElement (element, name, text);
}

void replaceText (juce::XmlElement& element, const juce::String& text)
{
    element.deleteAllChildElements();
    element.addTextElement (text);
}

// The children the loader reads by their last occurrence, each as the file holds it.
struct RecordField
{
    const char* name;
    juce::String (*text) (const CControl&);
};

const RecordField recordFields[] = {
    { "InstrumentID", [] (const CControl& c) { return c.InstrumentID; } },
    { "ParamID", [] (const CControl& c) { return c.ParamID; } },
    { "Channel", [] (const CControl& c) { return juce::String (c.Channel); } },
    { "Display1", [] (const CControl& c) { return c.Display1; } },
    { "Display2", [] (const CControl& c) { return c.Display2; } },
    { "Value", [] (const CControl& c) { return juce::String (c.Value); } },
    { "ToggleResetValue", [] (const CControl& c) { return juce::String (c.ToggleResetValue); } },
    { "RotaryStyle", [] (const CControl& c) { return juce::String (c.RotaryStyle + 1); } },
    { "RotaryStepSize", [] (const CControl& c) { return juce::String (c.RotaryStepSize); } },
    { "RotaryMegaStepSize", [] (const CControl& c) { return juce::String (c.RotaryMegaStepSize); } },
    { "RotaryMicroStepSize", [] (const CControl& c) { return juce::String (c.RotaryMicroStepSize); } },
};

// An unbound control's element as it was read, with only what changed since written into it:
// each field that now reads differently from the element replaces the child the loader takes.
std::unique_ptr<juce::XmlElement> writtenBack (const CControl& control)
{
    auto element = std::make_unique<juce::XmlElement> (*control.record);
    CControl asRead;
    CControlExtras extras;
    readFields (CRecordView { *element }, asRead, extras);

    // Every ControlID, so that the number the file sorts by and the one it takes agree.
    if (control.ControlID != asRead.ControlID)
    {
        bool found = false;
        for (auto* child : element->getChildIterator())
            if (hasTag (*child, "ControlID"))
            {
                replaceText (*child, juce::String (control.ControlID));
                found = true;
            }
        if (! found)
            addTextElement (*element, "ControlID", juce::String (control.ControlID));
    }

    for (const auto& field : recordFields)
    {
        const auto text = field.text (control);
        if (text == field.text (asRead))
            continue;
        juce::XmlElement* last = nullptr;
        for (auto* child : element->getChildIterator())
            if (hasTag (*child, field.name))
                last = child;
        if (last != nullptr)
            replaceText (*last, text);
        else
            addTextElement (*element, field.name, text);
    }

    // An instrument found by the older manufacturer and device names is named by its ID from now
    // on, as an upgraded bound control is.
    if (control.InstrumentID != asRead.InstrumentID)
        for (const char* older : { "ManufacturerID", "DeviceID" })
            while (auto* child = firstChild (*element, older))
                element->removeChildElement (child, true);

    if (control.pickets != asRead.pickets)
    {
        // The loader takes the first attribute of that name, in any letter case.
        auto isPickets = [&element] (int i)
        { return element->getAttributeName (i).equalsIgnoreCase ("pickets"); };
        if (control.pickets)
        {
            juce::String name ("pickets");
            for (int i = element->getNumAttributes(); --i >= 0;)
                if (isPickets (i))
                    name = element->getAttributeName (i);
            element->setAttribute (name, "true");
        }
        else
        {
            for (int i = element->getNumAttributes(); --i >= 0;)
                if (isPickets (i))
                    element->removeAttribute (element->getAttributeName (i));
        }
    }
    return element;
}
} // namespace

namespace
{
// True when the control will find its instrument and parameter once checked: by its InstrumentID,
// or by the older names, which checking turns into the ID of the instrument they find.
bool willBind (const CControl& control, const CControlExtras& extras)
{
    if (control.InstrumentID.isNotEmpty())
        return CControl::findTarget (control.InstrumentID, control.ParamID).parameter != nullptr;
    const auto* older =
        findInstrumentByOlderIDs (getInstrumentList(), extras.manufacturerID, extras.deviceID);
    return older != nullptr &&
           CControl::findTarget (older->InstrumentID, control.ParamID).parameter != nullptr;
}
} // namespace

struct CLayoutReader
{
    CLayout& layout;
    juce::String path;
    xmlread::CDocument& document;
    bool upgraded = false;
    // The elements of the controls kept that are not expected to bind, as read: saving writes an
    // unbound control back from its own.
    std::vector<std::pair<CControl*, std::unique_ptr<juce::XmlElement>>> records;

    void report (int code, const juce::String& what, const char* kind, const juce::String& name,
                 size_t offset) const
    {
        showErrorAlert (code, what, path,
                        xmlread::describeRecord (kind, name, document.placeOf (offset).line));
    }
    void report (int code, const juce::String& what, const char* kind, const juce::String& name,
                 const xmlread::CElement& element) const
    {
        report (code, what, kind, name, element.getOffset());
    }

    static juce::String numberName (const CControl& control, const CControlExtras& extras)
    {
        return extras.hasID ? juce::String (control.ControlID) : juce::String();
    }

    std::unique_ptr<CControl> checkControl (std::unique_ptr<CControl> control, const CControlExtras& extras,
                                            size_t element, std::unique_ptr<juce::XmlElement> record)
    {
        control->fileValue = control->Value;

        if (control->ControlID < 1 || control->ControlID > CLayout::maxControlNumber)
        {
            report (8, "ControlID", "control", numberName (*control, extras), element);
            return nullptr;
        }

        if (control->InstrumentID.isEmpty())
        {
            // Older files name the instrument by manufacturer and device.
            if (const auto* instrument =
                    findInstrumentByOlderIDs (getInstrumentList(), extras.manufacturerID, extras.deviceID))
            {
                control->InstrumentID = instrument->InstrumentID;
                upgraded = true;
            }
        }

        if (control->InstrumentID.isEmpty())
        {
            report (8, "InstrumentID", "control", numberName (*control, extras), element);
            return nullptr;
        }

        if (control->Channel < 0 || control->Channel > 15)
        {
            report (8, "Channel", "control", numberName (*control, extras), element);
            return nullptr;
        }

        if (record != nullptr)
            records.emplace_back (control.get(), std::move (record));
        return control;
    }

    void readGroups (const xmlread::CElement& list)
    {
        layout.groups.clear();
        for (const auto child : list.children())
        {
            if (! child.is ("DisplayGroup"))
            {
                report (9, child.getTag(), "list", list.getTag(), child);
                continue;
            }

            auto group = std::make_unique<CDisplayGroup>();
            for (const auto field : child.children())
            {
                if (field.is ("GroupName"))
                    group->GroupName = field.getText();
                else if (field.is ("StartControl"))
                    group->StartControl = field.getNumber();
                else if (field.is ("GroupLength"))
                    group->GroupLength = field.getNumber();
            }

            const char* failing = nullptr;
            if (group->GroupName.isEmpty())
                failing = "GroupName";
            else if (group->StartControl < 1 || group->StartControl > CLayout::maxControlNumber - 7)
                failing = "StartControl";
            else if (group->GroupLength < 1 || group->GroupLength > 8)
                failing = "GroupLength";

            if (failing != nullptr)
            {
                report (8, failing, "display group", group->GroupName, child);
                continue;
            }
            group->bars = child.getBoolAttribute ("bars", false);
            group->pickets = child.getBoolAttribute ("pickets", false);
            layout.groups.push_back (std::move (group));
        }
    }

    void readPages (const xmlread::CElement& list)
    {
        layout.pageNames.clear();
        for (const auto child : list.children())
        {
            if (! child.is ("Page"))
                report (9, child.getTag(), "list", list.getTag(), child);
            else if (layout.getNumPages() < CLayout::maxPages)
                layout.pageNames.add (child.getText());
        }
    }
};

bool CLayout::load (const juce::File& file, CInstrumentsInUse* console)
{
    filePath = file.getFullPathName();

    auto document = xmlread::openDocument (file, "CustomLayout", xmlread::maxLayoutBytes);
    if (document == nullptr)
        return false;

    CLayoutReader reader { *this, filePath, *document, false, {} };
    startControl = 1;
    selectedControl = 0;

    // Every root child with its sort key, its first ControlID (or 0). A Control is read in this
    // one pass and its element freed at once, unless it is expected to stay unbound: the file's
    // whole tree and all the controls are never held together. The others are read once they
    // are in order.
    struct CEntry
    {
        int key;
        xmlread::CElement element;
        size_t offset;
        std::unique_ptr<CControl> control;
        CControlExtras extras;
        std::unique_ptr<juce::XmlElement> record;
    };
    std::vector<CEntry> entries;
    xmlread::CSharedTexts shared;
    const auto rootElement = document->getRoot();
    auto tree = rootElement.node;
    for (auto node = tree.first_child(); node;)
    {
        const auto next = node.next_sibling();
        const auto child = rootElement.elementOf (node);
        if (child)
        {
            CEntry entry { 0, child, child.getOffset(), nullptr, {}, nullptr };
            if (child.is ("Control"))
            {
                entry.control = std::make_unique<CControl>();
                readFields (CParsedView { child, shared }, *entry.control, entry.extras);
                entry.key = entry.extras.firstID;
                if (! willBind (*entry.control, entry.extras))
                    entry.record = child.toJuceElement();
                entry.element = {};
                tree.remove_child (node);
            }
            else if (const auto id = child.firstChild ("ControlID"))
                entry.key = id.getNumber();
            entries.push_back (std::move (entry));
        }
        node = next;
    }
    // So that groups and pages are read before the controls that may need pages: in the order of
    // the keys, and of the file among equal ones. Saved files come in order already.
    // The controls and the few other records are put in order apart, then merged.
    std::vector<std::pair<int, size_t>> controlOrder, otherOrder, order;
    controlOrder.reserve (entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        (entries[i].control != nullptr ? controlOrder : otherOrder).emplace_back (entries[i].key, i);
    for (auto* part : { &controlOrder, &otherOrder })
        if (! std::is_sorted (part->begin(), part->end()))
            std::sort (part->begin(), part->end());
    order.reserve (entries.size());
    std::merge (controlOrder.begin(), controlOrder.end(), otherOrder.begin(), otherOrder.end(),
                std::back_inserter (order));

    controls.clear();
    std::vector<std::unique_ptr<CControl>> read;
    read.reserve (entries.size());
    for (const auto& [key, index] : order)
    {
        auto& entry = entries[index];
        const auto& child = entry.element;
        if (entry.control != nullptr)
        {
            if (auto control = reader.checkControl (std::move (entry.control), entry.extras, entry.offset,
                                                    std::move (entry.record)))
                read.push_back (std::move (control));
        }
        else if (child.is ("DisplayGroups"))
            reader.readGroups (child);
        else if (child.is ("PageList"))
            reader.readPages (child);
        else if (child.is ("LayoutID"))
            LayoutID = child.getText();
    }
    entries.clear();
    // Read: its tree and text go before anything else is done or asked.
    const auto root = document->getRoot();
    const auto rootTag = root.getTag();
    const auto rootLine = document->lineOf (root);
    document.reset();

    // Controls arrive sorted by their first ControlID, but a record takes its last: a record with
    // two must still end up in its place, or it could never be found by its number.
    const auto byNumber = [] (const auto& a, const auto& b) { return a->ControlID < b->ControlID; };
    if (! std::is_sorted (read.begin(), read.end(), byNumber))
        std::stable_sort (read.begin(), read.end(), byNumber);

    // One read later goes before earlier ones of the same number, as adding them one by one would
    // place them, without the cost of inserting into the middle.
    for (auto first = read.begin(); first != read.end();)
    {
        auto last = std::find_if (first, read.end(),
                                  [&] (const auto& c) { return c->ControlID != (*first)->ControlID; });
        std::reverse (first, last);
        first = last;
    }
    if (! read.empty())
        ensurePages (controlnumber::pageOf (read.back()->ControlID));
    controls = std::move (read);

    // A layout always has a page to show, even when its file lists none.
    if (pageNames.isEmpty())
        pageNames.add (defaultPageName (1));

    if (LayoutID.isEmpty())
    {
        showErrorAlert (8, "LayoutID", filePath, xmlread::describeRecord ("root element", rootTag, rootLine));
        return false;
    }

    LayoutName = file.getFileNameWithoutExtension();
    bindControls (console, true);

    for (auto& [control, record] : reader.records)
        if (! control->isBound())
            control->record = std::move (record);
    reader.records.clear();

    if (reader.upgraded && askYesNo (55, filePath))
        save (file);

    return true;
}

namespace
{
// Children gathered in order and given to their parent at once: the framework appends a child by
// walking the ones before it, which costs a layout of many controls time growing with their
// square.
class CChildren
{
public:
    juce::XmlElement& add (const juce::String& name)
    {
        return add (std::make_unique<juce::XmlElement> (name));
    }
    juce::XmlElement& add (std::unique_ptr<juce::XmlElement> element)
    {
        children.push_back (std::move (element));
        return *children.back();
    }
    void addText (const juce::String& name, const juce::String& text) { add (name).addTextElement (text); }
    // Put before the parent's children, if any, in the order added.
    void moveInto (juce::XmlElement& parent)
    {
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            parent.prependChildElement (child->release());
        children.clear();
    }

private:
    std::vector<std::unique_ptr<juce::XmlElement>> children;
};
} // namespace

bool CLayout::save (const juce::File& file)
{
    if (LayoutID == "New" || LayoutID.isEmpty())
        LayoutID = juce::Uuid().toDashedString();

    juce::XmlElement root ("CustomLayout");
    CChildren rootChildren;
    rootChildren.addText ("LayoutID", LayoutID);
    rootChildren.addText ("LayoutName", LayoutName);

    for (const auto& control : controls)
    {
        if (control->isBound())
            writeFields (rootChildren.add ("Control"), *control, control->instrument->InstrumentID,
                         control->parameter->ParamID);
        else if (control->record != nullptr)
            rootChildren.add (writtenBack (*control));
        else if (control->InstrumentID.isNotEmpty())
            // Unbound since loading, or made so: its fields are all there is to keep. One that
            // names no instrument holds no assignment, and the loader would refuse it.
            writeFields (rootChildren.add ("Control"), *control, control->InstrumentID, control->ParamID);
    }

    if (! groups.empty())
    {
        auto& list = rootChildren.add ("DisplayGroups");
        CChildren listChildren;
        for (const auto& group : groups)
        {
            auto& element = listChildren.add ("DisplayGroup");
            if (group->bars)
                element.setAttribute ("bars", "true");
            if (group->pickets)
                element.setAttribute ("pickets", "true");
            addTextElement (element, "GroupName", group->GroupName);
            addTextElement (element, "StartControl", juce::String (group->StartControl));
            addTextElement (element, "GroupLength", juce::String (group->GroupLength));
        }
        listChildren.moveInto (list);
    }

    if (! pageNames.isEmpty())
    {
        auto& list = rootChildren.add ("PageList");
        for (const auto& page : pageNames)
            addTextElement (list, "Page", page);
    }
    rootChildren.moveInto (root);

    if (! xmlwrite::writeDocumentSafely (root, file))
    {
        showErrorAlert (19, file.getFullPathName());
        return false;
    }
    for (auto& control : controls)
        control->fileValue = control->Value;
    return true;
}
