#pragma once

#include "CInstrument.h"
#include "platform/Service.h"

// Definitions are the files of this extension, compared exactly, letter case included.
inline const juce::String instrumentFileExtension (".tevi");

// Orders instruments by display name, letter case ignored; a missing instrument sorts last.
struct InstrumentNameComparator
{
    static int compareElements (const CInstrument* a, const CInstrument* b);
};

// Every instrument definition available, sorted by display name, with the parallel list of
// their InstrumentIDs and the IDs of the global ones. Instruments are looked up by InstrumentID
// through an index that every change of the list keeps up to date.
class CInstrumentList
{
public:
    CInstrumentList() = default;
    CInstrumentList (const CInstrumentList&) = delete;
    CInstrumentList& operator= (const CInstrumentList&) = delete;

    // Rebuilds the list from every definition under the folder and its subfolders. A folder that
    // does not exist leaves the list as it is.
    void loadFromFolder (const juce::File& folder);

    // Puts an instrument before the first one that does not sort before it, so instruments of
    // equal display names stand in the reverse of the order they were added. The ID lists follow;
    // a repeated InstrumentID is reported by rebuildIDs only.
    void insertSorted (std::unique_ptr<CInstrument> instrument);

    // Replaces the content by deep copies of the other list's.
    void assignFrom (const CInstrumentList* other);

    // The first instrument with that InstrumentID (exact case), or null.
    CInstrument* findInstrument (const juce::String& instrumentID) const;
    // The position of that instrument, or -1.
    int indexOfInstrument (const juce::String& instrumentID) const;

    int size() const { return instruments.size(); }
    CInstrument* getInstrument (int index) const { return instruments[index]; }
    int indexOf (const CInstrument* instrument) const { return instruments.indexOf (instrument); }

    // Fills the ID lists from the instruments, reporting each InstrumentID met a second time.
    void rebuildIDs();

    const juce::StringArray& getInstrumentIDs() const { return instrumentIDs; }
    const juce::StringArray& getGlobalIDs() const { return globalIDs; }

    // The list layouts bind to when no program is running: empty.
    static CInstrumentList& getDefault();

protected:
    juce::StringArray instrumentIDs;

private:
    void clearAll();
    // Adds the instrument's ID at the end of the lists; the position of an earlier instrument of
    // that ID, or -1.
    int appendID (const CInstrument& instrument);
    // The ID lists and the index, worked out again from the instruments in order.
    void reindex (bool reportDuplicates);

    juce::OwnedArray<CInstrument> instruments;
    juce::StringArray globalIDs;
    // Each InstrumentID's first position in the list.
    CTextIndex firstByID;
};

// The program's list of instruments: the application object while it runs.
inline CInstrumentList& getInstrumentList()
{
    return CService<CInstrumentList>::get();
}
using ScopedInstrumentList = CService<CInstrumentList>::ScopedOverride;
