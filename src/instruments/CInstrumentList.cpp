#include "CInstrumentList.h"

#include "instruments/XmlReading.h"
#include "platform/FileSystems.h"
#include "report/Alerts.h"

#include <filesystem>
#include <set>

namespace
{
// A mistyped or hostile folder (the root, a home, /proc/self) must not walk the whole machine:
// the search stays on the folder's file system, out of the system's views, and gives up (error
// 27) after this many entries, files and folders alike.
constexpr int maxFolderEntries = 100000;

struct CFolderSearch
{
    juce::uint64 fileSystem = 0; // the starting folder's: the search never leaves it
    std::set<std::string> visited;
    juce::Array<juce::File> found;
    int entries = 0;
    bool stopped = false;
    juce::StringArray unreadable; // folders that may not be listed
};

// Every definition file below the folder, in the order the folders list them. A folder reached
// twice (through a link) is searched once, so links in a loop cannot trap the search. Folders
// that may not be listed are collected for the user, whose definitions in them would otherwise
// be missing without a word.
void findDefinitionFiles (const juce::File& folder, CFolderSearch& search)
{
    std::error_code error;
    const auto real = std::filesystem::canonical (folder.getFullPathName().toStdString(), error);
    if (error || filesystems::isSystemView (juce::File (juce::String (real.string()))) ||
        filesystems::getFileSystemId (folder) != search.fileSystem ||
        ! search.visited.insert (real.string()).second)
        return;
    if (! CService<xmlread::CFileReader>::get().canListFolder (folder))
    {
        search.unreadable.add (folder.getFullPathName());
        return;
    }

    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        if (search.stopped || ++search.entries > maxFolderEntries)
        {
            search.stopped = true;
            return;
        }

        const auto file = entry.getFile();
        if (entry.isDirectory())
            findDefinitionFiles (file, search);
        else if (file.getFileName().endsWith (instrumentFileExtension))
            search.found.add (file);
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

    CFolderSearch search;
    search.fileSystem = filesystems::getFileSystemId (folder);
    findDefinitionFiles (folder, search);
    if (search.stopped)
        showErrorAlert (27, folder.getFullPathName(), maxFolderEntries);
    if (! search.unreadable.isEmpty())
        showErrorAlert (25, search.unreadable.joinIntoString ("\n"));

    for (const auto& file : search.found)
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
