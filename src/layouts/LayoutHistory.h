#pragma once

#include "CLayout.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <vector>

// The undo history of a layout's working copy, on the framework's undo manager. A step is found
// by comparing the copy with what it was at the previous step, so an operation needs no undo code
// of its own: the editor only says where a user action ends. A step is one transaction of up to
// three changes, one kind each: the control records of the numbers that changed, the display
// groups, the page names. Each stores its part by value, before and after; nothing points into
// the copy, and a record's instrument and parameter are looked up again when it comes back.
class CLayoutHistory
{
public:
    // At most this many steps, or this many bytes of stored records, the oldest dropped first.
    static constexpr int maxSteps = 200;
    static constexpr int maxBytes = 64 * 1024 * 1024;

    CLayoutHistory();
    ~CLayoutHistory();

    // Forgets every step; the copy as it is now is the start, and counts as saved.
    void reset (const CLayout* copy);
    // Records what changed in the copy since the last step as one step; false when nothing did.
    bool commit (const CLayout& copy, const juce::String& description);

    // Undo and redo change the copy; the control numbers the step changed are then in getTouched().
    bool undo (CLayout& copy);
    bool redo (CLayout& copy);
    bool canUndo() const;
    bool canRedo() const;
    juce::String getUndoDescription() const;
    juce::String getRedoDescription() const;
    const std::vector<int>& getTouched() const { return touched; }

    // The copy was saved as it is after the current step: undoing or redoing back to it leaves
    // nothing unsaved.
    void markSaved();
    bool isAtSavedStep() const { return current == saved; }

    // The steps there are to undo.
    int getNumSteps() const;
    // What the steps hold, as counted against the bound, and the bytes of records the last
    // committed step holds.
    int getStoredUnits() const { return manager.getNumberOfUnitsTakenUpByStoredCommands(); }
    size_t getLastStepBytes() const { return lastStepBytes; }

    class CChange;
    class CControlsChange;
    class CGroupsChange;
    class CPageNamesChange;

private:
    // The copy's content by value, as the last step left it.
    struct CContent
    {
        std::vector<CControl> controls;
        std::vector<CDisplayGroup> groups;
        juce::StringArray pageNames;
    };
    static CContent contentOf (const CLayout& copy);

    bool apply (CLayout& copy, bool forward);

    juce::UndoManager manager;
    CContent baseline;
    // The copy the change being undone or redone acts on.
    CLayout* target = nullptr;
    std::vector<int> touched;
    // Steps are numbered as made; 0 is the start.
    juce::uint64 lastSerial = 0, current = 0, saved = 0;
    size_t lastStepBytes = 0;
};

// Record by record, every field: the instrument and parameter a control is bound to and the file
// record it came from included.
bool sameControl (const CControl& a, const CControl& b);
bool sameGroup (const CDisplayGroup& a, const CDisplayGroup& b);
// The copies' controls, groups and page names, compared so.
bool sameContent (const CLayout& a, const CLayout& b);
