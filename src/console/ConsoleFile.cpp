// The console file: the surface's ports, the folders, the open layouts, the split and the
// instruments in use.
#include "CConsole.h"
#include "instruments/XmlWriting.h"

#include "instruments/CInstrumentList.h"
#include "instruments/XmlReading.h"
#include "layouts/FormatUpgrade.h"
#include "platform/Folders.h"
#include "platform/UserFolders.h"
#include "report/Alerts.h"

#include <algorithm>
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
    return CService<CFolderLocator>::get().getProgramFile().getParentDirectory().getChildFile (path);
}

std::optional<juce::String> childText (const juce::XmlElement& element, const juce::String& name)
{
    if (auto* child = xmlread::firstChild (element, name))
        return xmlread::getText (*child);
    return std::nullopt;
}

int childNumber (const juce::XmlElement& element, const juce::String& name)
{
    return xmlread::readNumber (childText (element, name).value_or (juce::String()));
}

void addTextElement (juce::XmlElement& parent, const juce::String& name, const juce::String& text)
{
    if (auto* element = parent.createNewChildElement (name))
        if (text.isNotEmpty())
            element->addTextElement (text);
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

void readRunValues (const juce::XmlElement& entry, CLayout& layout)
{
    // Values kept for another layout that now stands at that path say nothing about this one.
    if (const auto id = childText (entry, "LayoutID"); id && *id != layout.LayoutID)
        return;

    for (auto* values : entry.getChildIterator())
    {
        if (values->isTextElement() || ! xmlread::hasTag (*values, runValuesTag))
            continue;
        for (auto* value : values->getChildIterator())
        {
            if (value->isTextElement() || ! xmlread::hasTag (*value, runValueTag))
                continue;
            // A control that is gone takes its value with it.
            auto* control =
                layout.findControl (xmlread::readNumber (xmlread::getAttribute (*value, controlAttribute)));
            if (control == nullptr)
                continue;
            const int number = xmlread::readNumber (xmlread::getText (*value));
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
    // Matched once every layout is open, so that the split does not depend on where it stands.
    std::vector<CSplitItem> splitItems;

    void report (int code, const juce::String& what) const { showErrorAlert (code, what, path); }

    void readSurfacePort (const juce::XmlElement& element, bool input)
    {
        const auto name = xmlread::getText (element);
        if (name.isEmpty())
            return;

        // A failed open keeps the previous port, and the open call then still answers true.
        auto& devices = getMidiDevices();
        if (input)
        {
            const int index = devices.getInputNames().indexOf (name);
            if (index < 0 || ! console.openSurfaceInput (index) || console.getSurfaceInputIndex() != index)
                showErrorAlert (13, name);
        }
        else
        {
            const int index = devices.getOutputNames().indexOf (name);
            if (index < 0 || ! console.openSurfaceOutput (index) || console.getSurfaceOutputIndex() != index)
                showErrorAlert (14, name);
        }
    }

    void readLayoutList (const juce::XmlElement& element)
    {
        std::vector<std::pair<int, juce::XmlElement*>> entries;
        for (auto* child : element.getChildIterator())
            if (! child->isTextElement())
                entries.emplace_back (childNumber (*child, "LayoutOrder"), child);
        std::stable_sort (entries.begin(), entries.end(),
                          [] (const auto& a, const auto& b) { return a.first < b.first; });

        for (const auto& entry : entries)
        {
            const auto& child = *entry.second;
            if (! xmlread::hasTag (child, "Layout"))
            {
                report (9, child.getTagName());
                continue;
            }

            const auto layoutPath = childText (child, "LayoutPath");
            if (! layoutPath)
            {
                report (7, "LayoutPath");
                continue;
            }
            if (layoutPath->isEmpty())
                continue;

            const auto file = resolvePath (*layoutPath);
            // One that is there but cannot be read is reported by the layout's loader.
            if (xmlread::getFileState (file) == xmlread::CFileState::missing)
            {
                showErrorAlert (5, file.getFullPathName());
                continue;
            }

            std::unique_ptr<CLayout> layout (createChecked<CLayout> (false));
            if (layout != nullptr && layout->load (file, &console))
            {
                readRunValues (child, *layout);
                console.addLayout (std::move (layout), false);
            }
        }
    }

    void readSplit (const juce::XmlElement& element)
    {
        for (auto* child : element.getChildIterator())
        {
            if (child->isTextElement())
                continue;

            if (xmlread::hasTag (*child, "SplitItem"))
            {
                if (const auto id = childText (*child, "LayoutID"))
                    splitItems.push_back (
                        { *id, childNumber (*child, "SplitPosition"), childNumber (*child, "StartControl") });
            }
            else if (xmlread::hasTag (*child, "SplitMode"))
            {
                const int mode = xmlread::readNumber (xmlread::getText (*child));
                console.splitMode = mode >= 1 && mode <= 3 ? mode : 0;
            }
            else
                report (9, child->getTagName());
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

    CInstrument* identifyInstrument (const juce::XmlElement& element)
    {
        const auto name = childText (element, "Name").value_or (juce::String());

        if (const auto id = childText (element, "InstrumentID"))
        {
            if (id->isEmpty())
            {
                report (8, "InstrumentID");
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
        const auto manufacturer = childText (element, "ManufacturerID");
        if (! manufacturer)
        {
            report (7, "InstrumentID");
            return nullptr;
        }
        if (manufacturer->isEmpty())
        {
            report (8, "ManufacturerID");
            return nullptr;
        }
        const auto device = childText (element, "DeviceID");
        if (! device)
        {
            report (7, "DeviceID");
            return nullptr;
        }
        if (device->isEmpty())
        {
            report (8, "DeviceID");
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

    void readInstrument (const juce::XmlElement& element)
    {
        auto* instrument = identifyInstrument (element);
        if (instrument == nullptr)
            return;

        if (! instrument->global)
            console.consoleInstruments.add (list.indexOf (instrument));

        auto& devices = getMidiDevices();
        for (auto* child : element.getChildIterator())
        {
            if (child->isTextElement())
                continue;

            const auto text = xmlread::getText (*child);
            if (xmlread::hasTag (*child, "MidiIn") && text.isNotEmpty())
            {
                // The instrument answers true while it still holds an earlier port.
                const int index = devices.getInputNames().indexOf (text);
                if (index < 0 || ! instrument->setMidiInput (index) ||
                    instrument->getMidiInputIndex() != index)
                    showErrorAlert (13, text);
            }
            else if (xmlread::hasTag (*child, "MidiOut") && text.isNotEmpty())
            {
                const int index = devices.getOutputNames().indexOf (text);
                if (index < 0 || ! instrument->setMidiOutput (index) ||
                    instrument->getMidiOutputIndex() != index)
                    showErrorAlert (14, text);
            }
            else if (xmlread::hasTag (*child, "Channels"))
                instrument->defaultChannel = juce::jlimit (0, 15, xmlread::readNumber (text));
        }
    }

    void readInstrumentList (const juce::XmlElement& element)
    {
        for (auto* child : element.getChildIterator())
            if (! child->isTextElement() && xmlread::hasTag (*child, "Instrument"))
                readInstrument (*child);
    }

    void readChild (const juce::XmlElement& child)
    {
        if (xmlread::hasTag (child, "MidiIn"))
            readSurfacePort (child, true);
        else if (xmlread::hasTag (child, "MidiOut"))
            readSurfacePort (child, false);
        else if (xmlread::hasTag (child, "MegaIncrement"))
            console.megaIncrement =
                juce::jlimit (0, maxMegaIncrement, xmlread::readNumber (xmlread::getText (child)));
        else if (xmlread::hasTag (child, "Zoom"))
            console.zoomPercent =
                juce::jlimit (0, maxZoomPercent, xmlread::readNumber (xmlread::getText (child)));
        else if (xmlread::hasTag (child, "LayoutDirectory"))
        {
            const auto folder = xmlread::getText (child);
            if (folder.isNotEmpty() && ! isFormerDefaultLayoutsFolder (resolvePath (folder)))
                console.layoutDirectory = resolvePath (folder).getFullPathName();
        }
        else if (xmlread::hasTag (child, "LayoutList"))
            readLayoutList (child);
        else if (xmlread::hasTag (child, "Split"))
            readSplit (child);
        else if (xmlread::hasTag (child, "InstrumentList"))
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
    // The size before anything is read: a file above the limit is never read at all.
    juce::String content;
    if (xmlread::getFileState (file) == xmlread::CFileState::missing ||
        ! xmlread::checkFileSize (file, xmlread::maxConsoleBytes) ||
        ! xmlread::readProgramFile (file, content))
    {
        loadInstruments();
        return false;
    }

    juce::String parseError;
    const auto root = xmlread::parseText (content, parseError);
    if (root == nullptr)
    {
        showErrorAlert (6, parseError, consoleFile);
        loadInstruments();
        return false;
    }

    if (! xmlread::hasTag (*root, "Console"))
    {
        showErrorAlert (7, "Console", consoleFile);
        loadInstruments();
        return false;
    }

    // Before anything else, so that the layouts and instruments below can be bound.
    // The program folder's own, as older versions stored it, leaves the default in place.
    if (auto* folder = xmlread::firstChild (*root, "InstrumentsDirectory"))
        if (const auto text = xmlread::getText (*folder);
            text.isNotEmpty() && ! isFormerDefaultInstrumentsFolder (resolvePath (text)))
            instrumentsDirectory = resolvePath (text).getFullPathName();
    loadInstruments();

    CConsoleReader reader { *this, list, consoleFile, {} };
    for (auto* child : root->getChildIterator())
        if (! child->isTextElement())
            reader.readChild (*child);
    reader.applySplitItems();

    applySplitMode (true);
    refreshSurface();

    loaded = true;
    return true;
}

bool CConsole::saveConsole (const juce::File& file, bool reportFailure)
{
    const auto target = file.getFullPathName().isNotEmpty() ? file : juce::File (consoleFile);

    auto& devices = getMidiDevices();
    const auto inputNames = devices.getInputNames();
    const auto outputNames = devices.getOutputNames();
    auto& list = getInstrumentList();

    juce::XmlElement root ("Console");
    addTextElement (root, "MidiIn", inputNames[surfaceInIndex]);
    addTextElement (root, "MidiOut", outputNames[surfaceOutIndex]);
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
                addTextElement (*element, "MidiIn", inputNames[instrument.getMidiInputIndex()]);
                addTextElement (*element, "MidiOut", outputNames[instrument.getMidiOutputIndex()]);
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
