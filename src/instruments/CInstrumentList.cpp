#include "CInstrumentList.h"

#include "app/Alerts.h"
#include "app/CommandLine.h"
#include "instruments/XmlReading.h"

#include <filesystem>
#include <set>

namespace
{
// Every definition file below the folder, in the order the folders list them. A folder reached
// twice (through a link) is searched once, so links in a loop cannot trap the search. Folders
// that may not be listed are collected for the user, whose definitions in them would otherwise
// be missing without a word.
void findDefinitionFiles (const juce::File& folder, std::set<std::string>& visited,
                          juce::Array<juce::File>& found, juce::StringArray& unreadable)
{
    std::error_code error;
    const auto real = std::filesystem::canonical (folder.getFullPathName().toStdString(), error);
    if (error || ! visited.insert (real.string()).second)
        return;
    if (! CService<xmlread::CFileReader>::get().canListFolder (folder))
    {
        unreadable.add (folder.getFullPathName());
        return;
    }

    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto file = entry.getFile();
        if (entry.isDirectory())
            findDefinitionFiles (file, visited, found, unreadable);
        else if (file.getFileName().endsWith (instrumentFileExtension))
            found.add (file);
    }
}
} // namespace

CInstrumentList& CInstrumentList::getDefault()
{
    static CInstrumentList none;
    return none;
}

int InstrumentNameComparator::compareElements (const CInstrument* a, const CInstrument* b)
{
    if (a == nullptr || b == nullptr)
        return (a == nullptr ? 1 : 0) - (b == nullptr ? 1 : 0);
    return a->getDisplayName().compareIgnoreCase (b->getDisplayName());
}

void CInstrumentList::loadFromFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        return;

    instruments.clear();

    std::set<std::string> visited;
    juce::Array<juce::File> files;
    juce::StringArray unreadable;
    findDefinitionFiles (folder, visited, files, unreadable);
    if (! unreadable.isEmpty())
        showErrorAlert (25, unreadable.joinIntoString ("\n"));

    for (const auto& file : files)
    {
        std::unique_ptr<CInstrument> instrument (createChecked<CInstrument> (false));
        if (instrument == nullptr || ! instrument->loadDefinition (file))
            continue;

        // Before the first that is not smaller: equal names end up in reverse order of finding.
        int position = 0;
        while (position < instruments.size() &&
               InstrumentNameComparator::compareElements (instruments[position], instrument.get()) < 0)
            ++position;
        instruments.insert (position, instrument.release());
    }

    rebuildIDs();
}

void CInstrumentList::insertSorted (std::unique_ptr<CInstrument> instrument)
{
    int position = 0;
    while (position < instruments.size() &&
           InstrumentNameComparator::compareElements (instruments[position], instrument.get()) < 0)
        ++position;
    instruments.insert (position, instrument.release());
}

void CInstrumentList::rebuildIDs()
{
    instrumentIDs.clear();
    globalIDs.clear();

    for (auto* instrument : instruments)
    {
        const int earlier = instrumentIDs.indexOf (instrument->InstrumentID);
        if (earlier >= 0)
            showErrorAlert (17, instrument->InstrumentID, instruments[earlier]->filePath,
                            instrument->filePath);

        instrumentIDs.add (instrument->InstrumentID);
        if (instrument->global)
            globalIDs.add (instrument->InstrumentID);
    }
}

void CInstrumentList::assignFrom (const CInstrumentList* other)
{
    if (other == nullptr || other == this)
        return;

    instruments.clear();
    instrumentIDs.clear();
    globalIDs.clear();

    for (int i = 0; i < other->instruments.size(); ++i)
    {
        // An instrument that could not be copied leaves its ID out too, so the lists stay parallel.
        if (auto* copy = createChecked<CInstrument> (false, *other->instruments[i]))
        {
            instruments.add (copy);
            instrumentIDs.add (other->instrumentIDs[i]);
            if (copy->global)
                globalIDs.add (copy->InstrumentID);
        }
    }
}

CInstrument* CInstrumentList::findInstrument (const juce::String& instrumentID) const
{
    return instruments[instrumentIDs.indexOf (instrumentID)];
}
