// The console file: the surface's ports, the folders, the open layouts, the split and the
// instruments in use.
#include "CConsole.h"
#include "instruments/XmlWriting.h"

#include "instruments/CInstrumentList.h"
#include "instruments/XmlReading.h"
#include "instruments/XmlRules.h"
#include "layouts/FormatUpgrade.h"
#include "platform/Folders.h"
#include "platform/UserFolders.h"
#include "report/Alerts.h"

#include <algorithm>
#include <array>
#include <optional>

namespace
{
// What the settings field can hold; a negative step would turn shifted Kivos the wrong way.
constexpr int maxMegaIncrement = 99999;
// Far beyond any zoom offered: a larger number is kept as this, and the windows take a step below.
constexpr int maxZoomPercent = 1000;

// A path in the file may be relative: it then starts at the program folder.
juce::File resolvePath (const juce::String& path)
{
    if (path.isEmpty())
        return {};
    return getProgramFilesFolder().getChildFile (path);
}

// The first child of each of the names, found in one pass over the element's children.
template <size_t count>
std::array<xmlread::CElement, count> firstChildren (const xmlread::CElement& element,
                                                    const char* const (&names)[count])
{
    std::array<xmlread::CElement, count> found;
    for (const auto child : element.children())
        for (size_t i = 0; i < count; ++i)
            if (! found[i] && child.is (names[i]))
            {
                found[i] = child;
                break;
            }
    return found;
}

int numberOf (const xmlread::CElement& element)
{
    return element ? element.getNumber() : 0;
}

void addTextElement (juce::XmlElement& parent, const juce::String& name, const juce::String& text)
{
    if (auto* element = parent.createNewChildElement (name))
        if (text.isNotEmpty())
            element->addTextElement (text);
}

// A chosen device is kept while it is away, so that the next start waits for it again.
void addDeviceElement (juce::XmlElement& parent, const juce::String& name, const CDeviceChoice& choice)
{
    if (auto* element = parent.createNewChildElement (name))
    {
        if (choice.occurrence > 0)
            element->setAttribute ("Occurrence", choice.occurrence + 1);
        if (choice.name.isNotEmpty())
            element->addTextElement (choice.name);
    }
}

// A layout's controls run from 1 to the end of its last page; a view starting beyond that would
// show nothing the navigation could ever reach.
int lastControlOf (const CLayout& layout)
{
    const auto pages = juce::jlimit (1, CLayout::maxPages, layout.getNumPages());
    return pages * controlnumber::perPage;
}

// Run-mode values: a layout entry keeps each control's value that differs from the layout file,
// so that what was played comes back at the next start while only the editor writes layouts.
// Older programs read none of a layout entry's children but its path and order, and skip this.
const juce::String runValuesTag ("Values"), runValueTag ("Value"), controlAttribute ("control");

// A Layout entry as the console file lists it: the first of each field, and its run-mode values.
struct CLayoutEntry
{
    xmlread::CElement element;
    int order = 0;
    std::optional<juce::String> path, layoutID;
    std::vector<xmlread::CElement> values;
};

CLayoutEntry readLayoutEntry (const xmlread::CElement& element)
{
    CLayoutEntry entry { element, 0, std::nullopt, std::nullopt, {} };
    bool hasOrder = false;
    for (const auto child : element.children())
    {
        if (child.is (runValuesTag.toRawUTF8()))
            entry.values.push_back (child);
        else if (! hasOrder && child.is ("LayoutOrder"))
        {
            entry.order = child.getNumber();
            hasOrder = true;
        }
        else if (! entry.path && child.is ("LayoutPath"))
            entry.path = child.getText();
        else if (! entry.layoutID && child.is ("LayoutID"))
            entry.layoutID = child.getText();
    }
    return entry;
}

void readRunValues (const CLayoutEntry& entry, CLayout& layout)
{
    // Values kept for another layout that now stands at that path say nothing about this one.
    if (entry.layoutID && *entry.layoutID != layout.LayoutID)
        return;

    for (const auto& values : entry.values)
    {
        for (const auto value : values.children())
        {
            if (! value.is (runValueTag.toRawUTF8()))
                continue;
            // A control that is gone takes its value with it.
            auto* control =
                layout.findControl (xmlread::readNumber (value.getAttribute (controlAttribute.toRawUTF8())));
            if (control == nullptr)
                continue;
            const int number = value.getNumber();
            // An unbound control has no range to hold the value to: it keeps it as written for the
            // next save, and nothing shows or sends it meanwhile.
            if (control->isBound())
                control->setValue (number);
            else
                control->Value = number;
        }
    }
}

void addRunValues (juce::XmlElement& entry, const CLayout& layout)
{
    juce::XmlElement* values = nullptr;
    for (const auto& control : layout.getControls())
    {
        if (control->Value == control->fileValue)
            continue;
        if (values == nullptr)
            values = entry.createNewChildElement (runValuesTag);
        if (values == nullptr)
            return;
        if (auto* value = values->createNewChildElement (runValueTag))
        {
            value->setAttribute (controlAttribute, control->ControlID);
            value->addTextElement (juce::String (control->Value));
        }
    }
}

struct CSplitItem
{
    juce::String layoutID;
    int position = 0;
    int startControl = 0;
};

struct CConsoleReader
{
    CConsole& console;
    CInstrumentList& list;
    juce::String path;
    xmlread::CDocument& document;
    // Matched once every layout is open, so that the split does not depend on where it stands.
    std::vector<CSplitItem> splitItems;

    void report (int code, const juce::String& what, const char* kind, const juce::String& name,
                 const xmlread::CElement& element) const
    {
        showErrorAlert (code, what, path, xmlread::describeRecord (kind, name, document.lineOf (element)));
    }

    // Ports that could not be opened, one line each, told in one alert at the end.
    juce::StringArray missingPorts;

    static CDeviceChoice choiceOf (const xmlread::CElement& element, const juce::String& name)
    {
        // Written only for the second or a later device of a name; counts from 1.
        const int number = xmlread::readNumber (element.getAttribute ("Occurrence", "1"));
        return { name, juce::jmax (0, number - 1) };
    }

    void readSurfacePort (const xmlread::CElement& element, bool input)
    {
        const auto name = element.getText();
        if (name.isEmpty())
            return;

        const auto choice = choiceOf (element, name);
        auto& devices = getMidiDevices();
        const int index = choice.indexIn (input ? devices.getInputNames() : devices.getOutputNames());
        // A failed open keeps the previous port, and the open call then still answers true.
        const bool opened =
            index >= 0 &&
            (input ? console.openSurfaceInput (index) && console.getSurfaceInputIndex() == index
                   : console.openSurfaceOutput (index) && console.getSurfaceOutputIndex() == index);
        if (opened)
            return;

        missingPorts.add (
            portLine (input ? TRANS ("Control Tev input") : TRANS ("Control Tev output"), name));
        // Without an earlier port it waits for this one.
        if (input && console.getSurfaceInputIndex() < 0)
            console.chooseSurfaceInput (choice);
        else if (! input && console.getSurfaceOutputIndex() < 0)
            console.chooseSurfaceOutput (choice);
    }

    static juce::String portLine (const juce::String& role, const juce::String& name)
    {
        return role + ": " + name;
    }

    void readLayoutList (const xmlread::CElement& element)
    {
        std::vector<CLayoutEntry> entries;
        for (const auto child : element.children())
            entries.push_back (readLayoutEntry (child));
        std::stable_sort (entries.begin(), entries.end(),
                          [] (const auto& a, const auto& b) { return a.order < b.order; });

        for (const auto& entry : entries)
        {
            const auto& child = entry.element;
            if (! child.is ("Layout"))
            {
                report (9, child.getTag(), "list", element.getTag(), child);
                continue;
            }

            if (! entry.path)
            {
                report (7, "LayoutPath", "layout entry", entry.layoutID.value_or (juce::String()), child);
                continue;
            }
            if (entry.path->isEmpty())
                continue;

            const auto file = resolvePath (*entry.path);
            // One that is there but cannot be read is reported by the layout's loader.
            if (xmlread::getFileState (file) == xmlread::CFileState::missing)
            {
                showErrorAlert (5, file.getFullPathName());
                continue;
            }

            std::unique_ptr<CLayout> layout (createChecked<CLayout> (false));
            if (layout != nullptr && layout->load (file, &console))
            {
                readRunValues (entry, *layout);
                console.addLayout (std::move (layout), false);
            }
        }
    }

    void readSplit (const xmlread::CElement& element)
    {
        static const char* const itemFields[] = { "LayoutID", "SplitPosition", "StartControl" };
        for (const auto child : element.children())
        {
            if (child.is ("SplitItem"))
            {
                const auto [id, position, start] = firstChildren (child, itemFields);
                if (id)
                    splitItems.push_back ({ id.getText(), numberOf (position), numberOf (start) });
            }
            else if (child.is ("SplitMode"))
            {
                const int mode = child.getNumber();
                console.splitMode = mode >= 1 && mode <= 3 ? mode : 0;
            }
            else
                report (9, child.getTag(), "list", element.getTag(), child);
        }
    }

    void applySplitItems()
    {
        for (const auto& item : splitItems)
        {
            for (int index = 0; index < console.getNumLayouts(); ++index)
            {
                auto* layout = console.getLayout (index);
                if (layout == nullptr || layout->LayoutID != item.layoutID)
                    continue;

                const int last = lastControlOf (*layout);
                if (item.position != 0)
                {
                    console.lowerLayoutIndex = index;
                    // 0 lets the lower part take the layout's own start when it is shown.
                    console.lowerStartControl =
                        item.startControl < 1 ? 0 : juce::jmin (item.startControl, last);
                }
                else
                {
                    console.upperLayoutIndex = index;
                    layout->startControl = juce::jlimit (1, last, item.startControl);
                }
                break;
            }
        }
    }

    // An Instrument entry: the first of each name that identifies it, and its ports and channel
    // in their order.
    struct CInstrumentEntry
    {
        std::optional<juce::String> name, id, manufacturer, device;
        std::vector<xmlread::CElement> settings;
    };

    CInstrument* identifyInstrument (const CInstrumentEntry& entry, const xmlread::CElement& element)
    {
        const auto name = entry.name.value_or (juce::String());
        const auto recordName = name.isNotEmpty() ? name : entry.id.value_or (juce::String());

        if (const auto& id = entry.id)
        {
            if (id->isEmpty())
            {
                report (8, "InstrumentID", "instrument", recordName, element);
                return nullptr;
            }
            auto* instrument = list.findInstrument (*id);
            if (instrument == nullptr)
            {
                if (name.isNotEmpty())
                    showErrorAlert (15, name);
                else
                    showErrorAlert (18, *id);
            }
            return instrument;
        }

        // Older files name the instrument by manufacturer and device.
        const auto& manufacturer = entry.manufacturer;
        if (! manufacturer)
        {
            report (7, "InstrumentID", "instrument", recordName, element);
            return nullptr;
        }
        if (manufacturer->isEmpty())
        {
            report (8, "ManufacturerID", "instrument", recordName, element);
            return nullptr;
        }
        const auto& device = entry.device;
        if (! device)
        {
            report (7, "DeviceID", "instrument", recordName, element);
            return nullptr;
        }
        if (device->isEmpty())
        {
            report (8, "DeviceID", "instrument", recordName, element);
            return nullptr;
        }

        if (auto* instrument = findInstrumentByOlderIDs (list, *manufacturer, *device))
            return instrument;

        if (name.isNotEmpty())
            showErrorAlert (15, name);
        else
            showErrorAlert (16, *manufacturer, *device);
        return nullptr;
    }

    void readInstrument (const xmlread::CElement& element)
    {
        CInstrumentEntry entry;
        const std::pair<const char*, std::optional<juce::String>*> identity[] = {
            { "Name", &entry.name },
            { "InstrumentID", &entry.id },
            { "ManufacturerID", &entry.manufacturer },
            { "DeviceID", &entry.device },
        };
        for (const auto child : element.children())
        {
            if (child.is ("MidiIn") || child.is ("MidiOut") || child.is ("Channels"))
            {
                entry.settings.push_back (child);
                continue;
            }
            for (const auto& [tag, field] : identity)
                if (child.is (tag))
                {
                    if (! *field)
                        *field = child.getText();
                    break;
                }
        }

        auto* instrument = identifyInstrument (entry, element);
        if (instrument == nullptr)
            return;

        if (! instrument->global)
            console.consoleInstruments.add (list.indexOf (instrument));

        auto& devices = getMidiDevices();
        for (const auto& child : entry.settings)
        {
            const auto text = child.getText();
            const bool input = child.is ("MidiIn");
            if ((input || child.is ("MidiOut")) && text.isNotEmpty())
            {
                const auto choice = choiceOf (child, text);
                // The instrument's own port is made by the program, if the system lets it.
                if (! input && text == instrument->getOfferedOutputName())
                {
                    instrument->chooseMidiOutput (choice);
                    continue;
                }
                const int index = choice.indexIn (input ? devices.getInputNames() : devices.getOutputNames());
                // The instrument answers true while it still holds an earlier port.
                const bool opened =
                    index >= 0 &&
                    (input ? instrument->setMidiInput (index) && instrument->getMidiInputIndex() == index
                           : instrument->setMidiOutput (index) && instrument->getMidiOutputIndex() == index);
                if (opened)
                    continue;

                missingPorts.add (portLine (
                    instrument->getDisplayName() + " " + (input ? TRANS ("input") : TRANS ("output")), text));
                if (input && instrument->getMidiInputIndex() < 0)
                    instrument->chooseMidiInput (choice);
                else if (! input && instrument->getMidiOutputIndex() < 0)
                    instrument->chooseMidiOutput (choice);
            }
            else if (child.is ("Channels"))
                instrument->defaultChannel = juce::jlimit (0, 15, xmlread::readNumber (text));
        }
    }

    void readInstrumentList (const xmlread::CElement& element)
    {
        for (const auto child : element.children())
            if (child.is ("Instrument"))
                readInstrument (child);
    }

    void readChild (const xmlread::CElement& child)
    {
        if (child.is ("MidiIn"))
            readSurfacePort (child, true);
        else if (child.is ("MidiOut"))
            readSurfacePort (child, false);
        else if (child.is ("OfferPorts"))
            console.setOfferPorts (xmlread::readsAsTrue (child.getText()));
        else if (child.is ("MegaIncrement"))
            console.megaIncrement = juce::jlimit (0, maxMegaIncrement, child.getNumber());
        else if (child.is ("Zoom"))
            console.zoomPercent = juce::jlimit (0, maxZoomPercent, child.getNumber());
        else if (child.is ("LayoutDirectory"))
        {
            const auto folder = child.getText();
            if (folder.isNotEmpty() && ! isFormerDefaultLayoutsFolder (resolvePath (folder)))
                console.layoutDirectory = resolvePath (folder).getFullPathName();
        }
        else if (child.is ("LayoutList"))
            readLayoutList (child);
        else if (child.is ("Split"))
            readSplit (child);
        else if (child.is ("InstrumentList"))
            readInstrumentList (child);
    }
};
} // namespace

bool CConsole::loadConsole (const juce::File& file)
{
    loaded = false;
    consoleFile = file.getFullPathName();

    auto& list = getInstrumentList();
    auto loadInstruments = [this, &list] { list.loadFromFolder (resolvePath (instrumentsDirectory)); };

    // None yet is no fault (the first start); one that is there but cannot be read is reported.
    std::unique_ptr<xmlread::CDocument> document;
    if (xmlread::getFileState (file) != xmlread::CFileState::missing)
        document = xmlread::openDocument (file, "Console", xmlread::maxConsoleBytes);
    if (document == nullptr)
    {
        loadInstruments();
        return false;
    }
    const auto root = document->getRoot();

    // Before anything else, so that the layouts and instruments below can be bound.
    // The program folder's own, as older versions stored it, leaves the default in place.
    if (const auto folder = root.firstChild ("InstrumentsDirectory"))
        if (const auto text = folder.getText();
            text.isNotEmpty() && ! isFormerDefaultInstrumentsFolder (resolvePath (text)))
            instrumentsDirectory = resolvePath (text).getFullPathName();
    loadInstruments();

    CConsoleReader reader { *this, list, consoleFile, *document, {}, {} };
    for (const auto child : root.children())
        reader.readChild (child);
    reader.applySplitItems();
    document.reset();
    // Wherever the file put the setting, the instruments read before it get their ports.
    applyOfferedPorts();

    applySplitMode (true);
    refreshSurface();

    // Told once; each opens by itself when its device comes.
    if (! reader.missingPorts.isEmpty())
        showErrorAlert (29, reader.missingPorts.joinIntoString ("\n"));
    tellSurfaceStatus();
    listenToInstruments();

    loaded = true;
    return true;
}

bool CConsole::saveConsole (const juce::File& file, bool reportFailure)
{
    const auto target = file.getFullPathName().isNotEmpty() ? file : juce::File (consoleFile);

    auto& list = getInstrumentList();

    juce::XmlElement root ("Console");
    addDeviceElement (root, "MidiIn", getSurfaceInputChoice());
    addDeviceElement (root, "MidiOut", getSurfaceOutputChoice());
    // Absent while off, as in files written before there was a choice.
    if (offerPorts)
        addTextElement (root, "OfferPorts", "1");
    addTextElement (root, "MegaIncrement", juce::String (megaIncrement));
    addTextElement (root, "LayoutDirectory", layoutDirectory);
    addTextElement (root, "InstrumentsDirectory", instrumentsDirectory);
    // Absent when the zoom follows the desktop, as in files written before there was a choice.
    if (zoomPercent != 0)
        addTextElement (root, "Zoom", juce::String (zoomPercent));

    if (auto* layoutList = root.createNewChildElement ("LayoutList"))
        for (int i = 0; i < getNumLayouts(); ++i)
            if (const auto* layout = getLayout (i))
                if (auto* element = layoutList->createNewChildElement ("Layout"))
                {
                    addTextElement (*element, "LayoutID", layout->LayoutID);
                    addTextElement (*element, "LayoutPath", layout->filePath);
                    addTextElement (*element, "LayoutOrder", juce::String (i));
                    addRunValues (*element, *layout);
                }

    if (auto* split = root.createNewChildElement ("Split"))
    {
        addTextElement (*split, "SplitMode", juce::String (splitMode));

        auto addItem = [split] (int position, const CLayout* layout, int start)
        {
            if (layout == nullptr)
                return;
            if (auto* item = split->createNewChildElement ("SplitItem"))
            {
                addTextElement (*item, "SplitPosition", juce::String (position));
                addTextElement (*item, "LayoutID", layout->LayoutID);
                addTextElement (*item, "StartControl", juce::String (start));
            }
        };
        if (const auto* upper = getLayout (upperLayoutIndex))
            addItem (0, upper, upper->startControl);
        addItem (1, getLayout (lowerLayoutIndex), lowerStartControl);
    }

    if (auto* instrumentList = root.createNewChildElement ("InstrumentList"))
    {
        auto addInstrument = [&] (const CInstrument& instrument)
        {
            if (auto* element = instrumentList->createNewChildElement ("Instrument"))
            {
                addTextElement (*element, "InstrumentID", instrument.InstrumentID);
                addTextElement (*element, "Name", instrument.getDisplayName());
                addDeviceElement (*element, "MidiIn", instrument.getMidiInputChoice());
                addDeviceElement (*element, "MidiOut", instrument.getMidiOutputChoice());
                addTextElement (*element, "Channels", juce::String (instrument.defaultChannel));
            }
        };

        // The global instruments are written from the list below, once each.
        for (int i = consoleInstruments.size(); --i >= 0;)
            if (const auto* instrument = list.getInstrument (consoleInstruments[i]))
                if (! instrument->global)
                    addInstrument (*instrument);
        for (int i = list.size(); --i >= 0;)
            if (const auto* instrument = list.getInstrument (i))
                if (instrument->global)
                    addInstrument (*instrument);
    }

    const bool written = xmlwrite::writeDocumentSafely (root, target);
    if (! written && reportFailure)
        showErrorAlert (19, target.getFullPathName());
    return written;
}
