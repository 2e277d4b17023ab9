#include "CInstrumentList.h"

#include "instruments/XmlReading.h"
#include "platform/FileSystems.h"
#include "report/Alerts.h"

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <set>
#include <vector>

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

void CInstrumentList::clearAll()
{
    instruments.clear();
    instrumentIDs.clear();
    globalIDs.clear();
    firstByID.clear();
}

int CInstrumentList::appendID (const CInstrument& instrument)
{
    const int earlier = firstByID.insert (instrument.InstrumentID, instrumentIDs.size());
    instrumentIDs.add (instrument.InstrumentID);
    if (instrument.global)
        globalIDs.add (instrument.InstrumentID);
    return earlier;
}

void CInstrumentList::loadFromFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        return;

    // Emptied at once, so that nothing sees the old instruments while the new ones load.
    clearAll();

    CFolderSearch search;
    search.fileSystem = filesystems::getFileSystemId (folder);
    findDefinitionFiles (folder, search);
    if (search.stopped)
        showErrorAlert (27, folder.getFullPathName(), maxFolderEntries);
    if (! search.unreadable.isEmpty())
        showErrorAlert (25, search.unreadable.joinIntoString ("\n"));

    std::vector<std::unique_ptr<CInstrument>> loaded;
    loaded.reserve ((size_t) search.found.size());
    for (const auto& file : search.found)
    {
        std::unique_ptr<CInstrument> instrument (createChecked<CInstrument> (false));
        if (instrument != nullptr && instrument->loadDefinition (file))
            loaded.push_back (std::move (instrument));
    }

    // Equal names newest first, as one insertSorted after another would leave them: a stable
    // sort of the instruments taken last found first.
    std::reverse (loaded.begin(), loaded.end());
    std::vector<juce::String> names;
    names.reserve (loaded.size());
    for (const auto& instrument : loaded)
        names.push_back (instrument->getDisplayName());
    std::vector<size_t> order (loaded.size());
    std::iota (order.begin(), order.end(), size_t (0));
    std::stable_sort (order.begin(), order.end(),
                      [&names] (size_t a, size_t b) { return names[a].compareIgnoreCase (names[b]) < 0; });

    instruments.ensureStorageAllocated ((int) loaded.size());
    for (const auto k : order)
        instruments.add (loaded[k].release());

    rebuildIDs();
}

void CInstrumentList::insertSorted (std::unique_ptr<CInstrument> instrument)
{
    if (instrument == nullptr)
        return;

    // The list is always sorted, so the first that does not sort before it is found by halving.
    int low = 0, high = instruments.size();
    while (low < high)
    {
        const int middle = low + (high - low) / 2;
        if (InstrumentNameComparator::compareElements (instruments[middle], instrument.get()) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    instruments.insert (low, instrument.release());
    // Linear however it is done: the positions after it all move.
    reindex (false);
}

void CInstrumentList::rebuildIDs()
{
    reindex (true);
}

void CInstrumentList::reindex (bool reportDuplicates)
{
    instrumentIDs.clear();
    globalIDs.clear();
    firstByID.clear();
    firstByID.reserve ((size_t) instruments.size());
    instrumentIDs.ensureStorageAllocated (instruments.size());

    for (auto* instrument : instruments)
    {
        const int earlier = appendID (*instrument);
        if (earlier >= 0 && reportDuplicates)
            showErrorAlert (17, instrument->InstrumentID, instruments[earlier]->filePath,
                            instrument->filePath);
    }
}

void CInstrumentList::assignFrom (const CInstrumentList* other)
{
    if (other == nullptr || other == this)
        return;

    clearAll();
    firstByID.reserve ((size_t) other->instruments.size());

    for (auto* instrument : other->instruments)
    {
        // An instrument that could not be copied leaves its ID out too, so the lists stay parallel.
        if (auto* copy = createChecked<CInstrument> (false, *instrument))
        {
            instruments.add (copy);
            appendID (*copy);
        }
    }
}

int CInstrumentList::indexOfInstrument (const juce::String& instrumentID) const
{
    return firstByID.find (instrumentID);
}

CInstrument* CInstrumentList::findInstrument (const juce::String& instrumentID) const
{
    return instruments[indexOfInstrument (instrumentID)];
}
