// Reading and writing layout files.
#include "CLayout.h"
#include "FormatUpgrade.h"

#include "instruments/CInstrumentList.h"
#include "instruments/XmlReading.h"
#include "instruments/XmlWriting.h"
#include "report/Alerts.h"

#include <algorithm>

namespace
{
// Element texts of a record, the last of each name winning; none when absent.
std::optional<juce::String> childText (const juce::XmlElement& record, const juce::String& name)
{
    std::optional<juce::String> text;
    for (auto* child : record.getChildIterator())
        if (xmlread::hasTag (*child, name))
            text = xmlread::getText (*child);
    return text;
}

int childNumber (const juce::XmlElement& record, const juce::String& name, int fallback)
{
    const auto text = childText (record, name);
    return text ? xmlread::readNumber (*text) : fallback;
}

// The sort key of a root child: its first ControlID, or 0.
int controlKey (const juce::XmlElement& element)
{
    auto* id = xmlread::firstChild (element, "ControlID");
    return id != nullptr ? xmlread::readNumber (xmlread::getText (*id)) : 0;
}

void addTextElement (juce::XmlElement& parent, const juce::String& name, const juce::String& text)
{
    if (auto* element = parent.createNewChildElement (name))
        element->addTextElement (text);
}

// What the loader takes from a Control element, before any check.
void readFields (const juce::XmlElement& element, CControl& control)
{
    control.ControlID = childNumber (element, "ControlID", -1);
    control.InstrumentID = childText (element, "InstrumentID").value_or ("");
    control.ParamID = childText (element, "ParamID").value_or ("");
    control.Channel = childNumber (element, "Channel", -1);
    control.Display1 = childText (element, "Display1").value_or ("");
    control.Display2 = childText (element, "Display2").value_or ("");
    control.Value = childNumber (element, "Value", control.Value);
    control.ToggleResetValue = childNumber (element, "ToggleResetValue", control.ToggleResetValue);
    control.RotaryStepSize = childNumber (element, "RotaryStepSize", control.RotaryStepSize);
    control.RotaryMegaStepSize = childNumber (element, "RotaryMegaStepSize", control.RotaryMegaStepSize);
    control.RotaryMicroStepSize = childNumber (element, "RotaryMicroStepSize", control.RotaryMicroStepSize);

    // Stored one higher; numbers outside the styles leave the default.
    const int storedStyle = childNumber (element, "RotaryStyle", control.RotaryStyle + 1);
    if (storedStyle >= 0 && storedStyle <= 5)
        control.RotaryStyle = storedStyle - 1;

    control.pickets = xmlread::getBoolAttribute (element, "pickets", false);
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
    readFields (*element, asRead);

    // Every ControlID, so that the number the file sorts by and the one it takes agree.
    if (control.ControlID != asRead.ControlID)
    {
        bool found = false;
        for (auto* child : element->getChildIterator())
            if (xmlread::hasTag (*child, "ControlID"))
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
            if (xmlread::hasTag (*child, field.name))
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
            while (auto* child = xmlread::firstChild (*element, older))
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

struct CLayoutReader
{
    CLayout& layout;
    juce::String path;
    bool upgraded = false;
    // Each control read and its element, for keeping the elements of those that stay unbound.
    std::vector<std::pair<CControl*, const juce::XmlElement*>> sources;

    void report (int code, const juce::String& what) const { showErrorAlert (code, what, path); }

    std::unique_ptr<CControl> readControl (const juce::XmlElement& element)
    {
        auto control = std::make_unique<CControl>();
        readFields (element, *control);
        control->fileValue = control->Value;

        if (control->ControlID < 1 || control->ControlID > CLayout::maxControlNumber)
        {
            report (8, "ControlID");
            return nullptr;
        }

        if (control->InstrumentID.isEmpty())
        {
            // Older files name the instrument by manufacturer and device.
            if (const auto* instrument = findInstrumentByOlderIDs (
                    getInstrumentList(), childText (element, "ManufacturerID").value_or (""),
                    childText (element, "DeviceID").value_or ("")))
            {
                control->InstrumentID = instrument->InstrumentID;
                upgraded = true;
            }
        }

        if (control->InstrumentID.isEmpty())
        {
            report (8, "InstrumentID");
            return nullptr;
        }

        if (control->Channel < 0 || control->Channel > 15)
        {
            report (8, "Channel");
            return nullptr;
        }

        sources.emplace_back (control.get(), &element);
        return control;
    }

    void readGroups (const juce::XmlElement& list)
    {
        layout.groups.clear();
        for (auto* child : list.getChildIterator())
        {
            if (child->isTextElement())
                continue;
            if (! xmlread::hasTag (*child, "DisplayGroup"))
            {
                report (9, child->getTagName());
                continue;
            }

            auto group = std::make_unique<CDisplayGroup>();
            group->GroupName = childText (*child, "GroupName").value_or ("");
            group->StartControl = childNumber (*child, "StartControl", 0);
            group->GroupLength = childNumber (*child, "GroupLength", 0);

            if (group->GroupName.isEmpty())
                report (8, "GroupName");
            else if (group->StartControl < 1 || group->StartControl > CLayout::maxControlNumber - 7)
                report (8, "StartControl");
            else if (group->GroupLength < 1 || group->GroupLength > 8)
                report (8, "GroupLength");
            else
            {
                group->bars = xmlread::getBoolAttribute (*child, "bars", false);
                group->pickets = xmlread::getBoolAttribute (*child, "pickets", false);
                layout.groups.push_back (std::move (group));
            }
        }
    }

    void readPages (const juce::XmlElement& list)
    {
        layout.pageNames.clear();
        for (auto* child : list.getChildIterator())
        {
            if (child->isTextElement())
                continue;
            if (! xmlread::hasTag (*child, "Page"))
                report (9, child->getTagName());
            else if (layout.getNumPages() < CLayout::maxPages)
                layout.pageNames.add (xmlread::getText (*child));
        }
    }
};

bool CLayout::load (const juce::File& file, CInstrumentsInUse* console)
{
    filePath = file.getFullPathName();

    const auto root = xmlread::openDocument (file, "CustomLayout", xmlread::maxLayoutBytes);
    if (root == nullptr)
        return false;

    CLayoutReader reader { *this, filePath, false, {} };
    startControl = 1;
    selectedControl = 0;

    // By ControlID, so that groups and pages are read before the controls that may need pages.
    std::vector<std::pair<int, juce::XmlElement*>> children;
    for (auto* child : root->getChildIterator())
        if (! child->isTextElement())
            children.emplace_back (controlKey (*child), child);
    std::stable_sort (children.begin(), children.end(),
                      [] (const auto& a, const auto& b) { return a.first < b.first; });

    controls.clear();
    std::vector<std::unique_ptr<CControl>> read;

    for (const auto& [key, child] : children)
    {
        if (xmlread::hasTag (*child, "Control"))
        {
            if (auto control = reader.readControl (*child))
                read.push_back (std::move (control));
        }
        else if (xmlread::hasTag (*child, "DisplayGroups"))
            reader.readGroups (*child);
        else if (xmlread::hasTag (*child, "PageList"))
            reader.readPages (*child);
        else if (xmlread::hasTag (*child, "LayoutID"))
            LayoutID = xmlread::getText (*child);
    }

    // Controls arrive sorted by their first ControlID, but a record takes its last: a record with
    // two must still end up in its place, or it could never be found by its number.
    std::stable_sort (read.begin(), read.end(),
                      [] (const auto& a, const auto& b) { return a->ControlID < b->ControlID; });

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
        reader.report (8, "LayoutID");
        return false;
    }

    LayoutName = file.getFileNameWithoutExtension();
    bindControls (console, true);

    for (const auto& [control, element] : reader.sources)
        if (! control->isBound())
            control->record = std::make_shared<const juce::XmlElement> (*element);

    if (reader.upgraded && askYesNo (55, filePath))
        save (file);

    return true;
}

bool CLayout::save (const juce::File& file)
{
    if (LayoutID == "New" || LayoutID.isEmpty())
        LayoutID = juce::Uuid().toDashedString();

    juce::XmlElement root ("CustomLayout");
    addTextElement (root, "LayoutID", LayoutID);
    addTextElement (root, "LayoutName", LayoutName);

    for (const auto& control : controls)
    {
        if (control->isBound())
        {
            if (auto* element = root.createNewChildElement ("Control"))
                writeFields (*element, *control, control->instrument->InstrumentID,
                             control->parameter->ParamID);
        }
        else if (control->record != nullptr)
        {
            root.addChildElement (writtenBack (*control).release());
        }
        else if (control->InstrumentID.isNotEmpty())
        {
            // Unbound since loading, or made so: its fields are all there is to keep. One that
            // names no instrument holds no assignment, and the loader would refuse it.
            if (auto* element = root.createNewChildElement ("Control"))
                writeFields (*element, *control, control->InstrumentID, control->ParamID);
        }
    }

    if (! groups.empty())
    {
        auto* list = root.createNewChildElement ("DisplayGroups");
        for (const auto& group : groups)
        {
            auto* element = list->createNewChildElement ("DisplayGroup");
            if (group->bars)
                element->setAttribute ("bars", "true");
            if (group->pickets)
                element->setAttribute ("pickets", "true");
            addTextElement (*element, "GroupName", group->GroupName);
            addTextElement (*element, "StartControl", juce::String (group->StartControl));
            addTextElement (*element, "GroupLength", juce::String (group->GroupLength));
        }
    }

    if (! pageNames.isEmpty())
    {
        auto* list = root.createNewChildElement ("PageList");
        for (const auto& page : pageNames)
            addTextElement (*list, "Page", page);
    }

    if (! xmlwrite::writeDocumentSafely (root, file))
    {
        showErrorAlert (19, file.getFullPathName());
        return false;
    }
    for (auto& control : controls)
        control->fileValue = control->Value;
    return true;
}
