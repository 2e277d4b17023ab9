#pragma once

#include "CControl.h"
#include "CDisplayGroup.h"
#include "CInstrumentsInUse.h"

#include "CControlSet.h"

#include <memory>
#include <vector>

// Layouts are the files of this extension, compared exactly, letter case included.
inline const juce::String layoutFileExtension (".tevl");

// A layout: instrument parameters on numbered controls, pages of 32, display groups and banks.
class CLayout
{
public:
    // Control numbers beyond this are refused, so that no page operation can overflow them.
    static constexpr int maxControlNumber = 32 * 65536;
    static constexpr int maxPages = maxControlNumber / controlnumber::perPage;

    CLayout();
    CLayout (const CLayout& other);
    CLayout& operator= (const CLayout& other);

    // Replaces the content from a file, reporting each problem by its number as reading goes on.
    bool load (const juce::File& file, CInstrumentsInUse* console);
    // Writes every control: an unbound one as its file gave it, with what was changed since; the
    // previous file stays intact when writing fails.
    bool save (const juce::File& file);
    void bindControls (CInstrumentsInUse* console, bool report);

    // Controls, kept sorted by ControlID; one added later goes before others of its number.
    void addControl (std::unique_ptr<CControl> control);
    void removeControl (CControl* control);
    CControl* findControl (int n) const;
    // The bound control of that instrument parameter nearest to control n, by page, group and row.
    CControl* findNearestControl (int n, const CInstrument* instrument, const CParam* parameter) const;
    const std::vector<std::unique_ptr<CControl>>& getControls() const { return controls; }
    // The records of each number given, in their order, replaced by the records given with it
    // (none: the number is free); the numbers ascending. One pass over the controls however many.
    void replaceControlRuns (const std::vector<std::pair<int, std::vector<CControl>>>& runs);

    // Pages: number p is 1-based; an empty name gives the default "Page p".
    int getNumPages() const { return pageNames.size(); }
    void insertPage (int p, const juce::String& name);
    void deletePage (int p);
    void clearPage (int p);
    static juce::String defaultPageName (int p) { return "Page " + juce::String (p); }

    // Display groups, banks among them.
    CDisplayGroup* addBank (int n);
    CDisplayGroup* addGroup (int start, int length);
    void removeGroup (CDisplayGroup* group);
    CDisplayGroup* findBank (int n) const;
    CDisplayGroup* findGroup (int n) const;
    const std::vector<std::unique_ptr<CDisplayGroup>>& getGroups() const { return groups; }
    void replaceGroups (const std::vector<CDisplayGroup>& replacement);

    juce::String LayoutID;
    juce::String LayoutName;
    juce::String filePath;
    juce::StringArray pageNames;
    CControlSet selection;
    int selectedControl = 0;
    int startControl = 1;

private:
    void ensurePages (int page);

    std::vector<std::unique_ptr<CControl>> controls;
    std::vector<std::unique_ptr<CDisplayGroup>> groups;

    friend struct CLayoutReader;
};
