/*
 * Turns the differences between two states of a layout into undoable actions and plays them back
 * through juce::UndoManager. commit compares the copy with the baseline, packs what differs into
 * change objects and performs them with target unset, which moves the serial in current and leaves
 * the copy alone. undo and redo go through the private apply, which sets target so that the same
 * objects write to the copy and note the affected numbers in touched, then takes a new baseline.
 * Edits must be committed before an undo or redo, or they are folded into that baseline and never
 * become a step.
 */
#include "LayoutHistory.h"

#include <algorithm>

namespace
{
// Each step counts at least this much against the byte bound, so that the bound also keeps the
// number of steps at or below maxSteps (the framework's manager bounds units alone): one step
// more would pass the bound, and small steps leave room for the bytes they hold besides.
constexpr int unitsPerStep = CLayoutHistory::maxBytes / (CLayoutHistory::maxSteps + 1) + 1;

size_t bytesOf (const juce::String& text)
{
    return text.getNumBytesAsUTF8();
}

size_t bytesOf (const CControl& control)
{
    return sizeof (CControl) + bytesOf (control.name) + bytesOf (control.InstrumentID) +
           bytesOf (control.ParamID) + bytesOf (control.Display1) + bytesOf (control.Display2);
}

// An estimate for the byte bound: spare vector capacity is not counted, and an empty list still
// counts the vector object itself.
size_t bytesOf (const std::vector<CControl>& records)
{
    size_t bytes = sizeof (records);
    for (const auto& record : records)
        bytes += bytesOf (record);
    return bytes;
}

size_t bytesOf (const std::vector<CDisplayGroup>& groups)
{
    size_t bytes = sizeof (groups);
    for (const auto& group : groups)
        bytes += sizeof (CDisplayGroup) + bytesOf (group.GroupName);
    return bytes;
}

size_t bytesOf (const juce::StringArray& names)
{
    size_t bytes = sizeof (names);
    for (const auto& name : names)
        bytes += sizeof (juce::String) + bytesOf (name);
    return bytes;
}

// A stored record comes back bound to what its IDs name now: the instrument it pointed to may
// have been reloaded since.
CControl restored (const CControl& stored)
{
    CControl record = stored;
    // A record stored without an instrument stays without one, even if its IDs would find a target
    // now. In the same way a record bound to an instrument but to no parameter does not gain a
    // parameter.
    if (stored.instrument != nullptr)
    {
        const auto target = CControl::findTarget (stored.InstrumentID, stored.ParamID);
        record.instrument = target.instrument;
        record.parameter = stored.parameter != nullptr ? target.parameter : nullptr;
    }
    return record;
}

using CRuns = std::vector<std::pair<int, std::vector<CControl>>>;
} // namespace

// The instrument and parameter are compared by address, so a control bound to a reloaded object
// counts as changed although its IDs are the same.
bool sameControl (const CControl& a, const CControl& b)
{
    return a.name == b.name && a.ControlID == b.ControlID && a.InstrumentID == b.InstrumentID &&
           a.ParamID == b.ParamID && a.instrument == b.instrument && a.parameter == b.parameter &&
           a.Display1 == b.Display1 && a.Display2 == b.Display2 && a.RotaryStyle == b.RotaryStyle &&
           a.ToggleStyle == b.ToggleStyle && a.ValueRangeMin == b.ValueRangeMin &&
           a.ValueRangeMax == b.ValueRangeMax && a.ToggleResetValue == b.ToggleResetValue &&
           a.RotaryStepSize == b.RotaryStepSize && a.RotaryMegaStepSize == b.RotaryMegaStepSize &&
           a.RotaryMicroStepSize == b.RotaryMicroStepSize && a.Value == b.Value &&
           a.fileValue == b.fileValue && a.Channel == b.Channel && a.pickets == b.pickets &&
           a.record == b.record;
}

bool sameGroup (const CDisplayGroup& a, const CDisplayGroup& b)
{
    return a.GroupName == b.GroupName && a.bars == b.bars && a.pickets == b.pickets &&
           a.StartControl == b.StartControl && a.GroupLength == b.GroupLength;
}

// Order counts as well as content: the lists are compared position by position, and lists of
// different length are unequal.
bool sameContent (const CLayout& a, const CLayout& b)
{
    const auto& controlsA = a.getControls();
    const auto& controlsB = b.getControls();
    const auto& groupsA = a.getGroups();
    const auto& groupsB = b.getGroups();
    return a.pageNames == b.pageNames &&
           std::equal (controlsA.begin(), controlsA.end(), controlsB.begin(), controlsB.end(),
                       [] (const auto& x, const auto& y) { return sameControl (*x, *y); }) &&
           std::equal (groupsA.begin(), groupsA.end(), groupsB.begin(), groupsB.end(),
                       [] (const auto& x, const auto& y) { return sameGroup (*x, *y); });
}

// ---- The changes of a step ----

class CLayoutHistory::CChange : public juce::UndoableAction
{
public:
    // The changes of one step carry the same pair of serials, so current ends up right whichever
    // of them runs last: redo runs them in the order they were added, undo in reverse.
    CChange (CLayoutHistory& historyToUse, juce::uint64 before, juce::uint64 after, size_t storedBytes,
             bool first)
        : history (historyToUse), serialBefore (before), serialAfter (after), bytes (storedBytes),
          firstOfStep (first)
    {
    }

    bool perform() override
    {
        // Without a target this is the first run, from commit, where the copy already holds the
        // change and just the serial has to move.
        if (history.target != nullptr)
            apply (*history.target, true);
        history.current = serialAfter;
        // The manager discards an action whose perform returns false, so the step would be lost.
        return true;
    }

    bool undo() override
    {
        if (history.target != nullptr)
            apply (*history.target, false);
        history.current = serialBefore;
        return true;
    }

    int getSizeInUnits() override
    {
        // Limited before the cast, so that a huge size cannot overflow int; even three changes at
        // the limit add up to about 201 million units.
        const auto units = (int) juce::jmin (bytes, (size_t) maxBytes);
        // The floor is charged to the first change alone, so a step of three changes pays it once.
        // It is 67108864 / 201 + 1 = 333875 units: 200 small steps take 66775000 and fit, while a
        // 201st makes 67108875 and pushes out the oldest.
        return firstOfStep ? juce::jmax (units, unitsPerStep) : units;
    }

    size_t getBytes() const { return bytes; }

protected:
    virtual void apply (CLayout& copy, bool forward) = 0;
    CLayoutHistory& history;

private:
    juce::uint64 serialBefore, serialAfter;
    size_t bytes;
    bool firstOfStep;
};

// The records of the control numbers that changed, each number's run of records whole (a layout
// may hold several records of one number).
class CLayoutHistory::CControlsChange : public CChange
{
public:
    // The base class is initialized before the members, so both sizes are taken while was and is
    // still hold their runs; the moves come after.
    CControlsChange (CLayoutHistory& h, juce::uint64 before, juce::uint64 after, bool first, CRuns was,
                     CRuns is)
        : CChange (h, before, after, sizeOf (was) + sizeOf (is), first), runsBefore (std::move (was)),
          runsAfter (std::move (is))
    {
    }

private:
    static size_t sizeOf (const CRuns& runs)
    {
        size_t bytes = sizeof (runs);
        for (const auto& run : runs)
            bytes += sizeof (run) + bytesOf (run.second);
        return bytes;
    }

    // Builds freshly bound copies and leaves the stored runs as they are, since the same step may
    // be undone and redone many times.
    void apply (CLayout& copy, bool forward) override
    {
        CRuns bound;
        for (const auto& [n, records] : forward ? runsAfter : runsBefore)
        {
            auto& run = bound.emplace_back (n, std::vector<CControl>()).second;
            run.reserve (records.size());
            for (const auto& record : records)
                run.push_back (restored (record));
            // Noted even when the run is empty, which is how a number without records on this side
            // is stored; replaceControlRuns then removes its controls.
            history.touched.push_back (n);
        }
        copy.replaceControlRuns (bound);
    }

    CRuns runsBefore, runsAfter;
};

class CLayoutHistory::CGroupsChange : public CChange
{
public:
    CGroupsChange (CLayoutHistory& h, juce::uint64 before, juce::uint64 after, bool first,
                   std::vector<CDisplayGroup> was, std::vector<CDisplayGroup> is)
        : CChange (h, before, after, bytesOf (was) + bytesOf (is), first), groupsBefore (std::move (was)),
          groupsAfter (std::move (is))
    {
    }

private:
    // Puts back the whole list instead of single groups, which also restores the order that
    // findGroup and findBank depend on.
    void apply (CLayout& copy, bool forward) override
    {
        const auto& from = forward ? groupsBefore : groupsAfter;
        const auto& to = forward ? groupsAfter : groupsBefore;
        // What the step touched: the controls of every group only one side has.
        for (const auto* side : { &from, &to })
            for (const auto& group : *side)
            {
                const auto& other = side == &from ? to : from;
                const bool kept =
                    std::any_of (other.begin(), other.end(),
                                 [&group] (const CDisplayGroup& g) { return sameGroup (g, group); });
                // A group that was altered is missing from the other side in both its old and its
                // new form, so the controls of both are noted. At most 64 numbers are taken from
                // one group, which keeps a very long one from flooding the list.
                if (! kept)
                    for (int n = group.StartControl;
                         n <= group.getLastControl() && n - group.StartControl < 64; ++n)
                        history.touched.push_back (n);
            }
        copy.replaceGroups (to);
    }

    std::vector<CDisplayGroup> groupsBefore, groupsAfter;
};

class CLayoutHistory::CPageNamesChange : public CChange
{
public:
    CPageNamesChange (CLayoutHistory& h, juce::uint64 before, juce::uint64 after, bool first,
                      juce::StringArray was, juce::StringArray is)
        : CChange (h, before, after, bytesOf (was) + bytesOf (is), first), namesBefore (std::move (was)),
          namesAfter (std::move (is))
    {
    }

private:
    void apply (CLayout& copy, bool forward) override
    {
        const auto& to = forward ? namesAfter : namesBefore;
        const auto& from = forward ? namesBefore : namesAfter;
        // A page renamed, added or removed is shown by its first control (the last page's when it
        // was the last that went).
        if (to.size() == from.size())
        {
            for (int p = 0; p < to.size(); ++p)
                if (to[p] != from[p])
                    history.touched.push_back (controlnumber::firstOfPage (p + 1));
        }
        else
        {
            int p = 0;
            // Finds the first name that differs, counted from 0. From A, B, C to A, C it stops at
            // p = 1 and page 2 is noted; from A, B, C to A, B it stops at p = 2, and page 3 is
            // limited to page 2. With no names left the result is page 1.
            while (p < juce::jmin (to.size(), from.size()) && to[p] == from[p])
                ++p;
            history.touched.push_back (
                controlnumber::firstOfPage (juce::jlimit (1, juce::jmax (1, to.size()), p + 1)));
        }
        copy.pageNames = to;
    }

    juce::StringArray namesBefore, namesAfter;
};

// ---- The history ----

CLayoutHistory::CLayoutHistory() : manager (maxBytes, 1) {}

CLayoutHistory::~CLayoutHistory() = default;

CLayoutHistory::CContent CLayoutHistory::contentOf (const CLayout& copy)
{
    CContent content;
    content.controls.reserve (copy.getControls().size());
    for (const auto& control : copy.getControls())
        content.controls.push_back (*control);
    for (const auto& group : copy.getGroups())
        content.groups.push_back (*group);
    content.pageNames = copy.pageNames;
    return content;
}

// Passing null gives an empty baseline, so the next commit records all the content of its copy as
// new.
void CLayoutHistory::reset (const CLayout* copy)
{
    manager.clearUndoHistory();
    baseline = copy != nullptr ? contentOf (*copy) : CContent();
    touched.clear();
    // The serials run on and do not restart at 0, so a number is not used twice in the life of the
    // history.
    current = saved = lastSerial;
}

bool CLayoutHistory::commit (const CLayout& copy, const juce::String& description)
{
    auto now = contentOf (copy);

    // Both lists are sorted by number: walked side by side, number by number.
    CRuns was, is;
    const auto& a = baseline.controls;
    const auto& b = now.controls;
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size())
    {
        // Takes the smaller of the two numbers at the heads, or the one left when a list has run
        // out. With 1, 3 in the baseline and 1, 2, 3 in the copy, n becomes 1, 2, 3; at 2 runA
        // stays empty, so undoing the step removes control 2.
        const int n = j >= b.size() || (i < a.size() && a[i].ControlID < b[j].ControlID) ? a[i].ControlID
                                                                                         : b[j].ControlID;
        std::vector<CControl> runA, runB;
        for (; i < a.size() && a[i].ControlID == n; ++i)
            runA.push_back (a[i]);
        for (; j < b.size() && b[j].ControlID == n; ++j)
            runB.push_back (b[j]);
        const bool same =
            std::equal (runA.begin(), runA.end(), runB.begin(), runB.end(),
                        [] (const CControl& x, const CControl& y) { return sameControl (x, y); });
        if (! same)
        {
            was.emplace_back (n, std::move (runA));
            is.emplace_back (n, std::move (runB));
        }
    }
    const bool groupsChanged =
        ! std::equal (baseline.groups.begin(), baseline.groups.end(), now.groups.begin(), now.groups.end(),
                      [] (const CDisplayGroup& x, const CDisplayGroup& y) { return sameGroup (x, y); });
    const bool namesChanged = baseline.pageNames != now.pageNames;
    // Leaving before a transaction begins matters: performing an action drops the steps that could
    // be redone, and a commit without changes must not do that.
    if (was.empty() && ! groupsChanged && ! namesChanged)
        return false;

    // The step starts from current, not from the last serial given out. After steps 1, 2, 3 and
    // one undo, a new step goes from 2 to 4.
    const auto before = current, after = ++lastSerial;
    std::vector<std::unique_ptr<CChange>> changes;
    if (! was.empty())
        changes.push_back (std::make_unique<CControlsChange> (*this, before, after, changes.empty(),
                                                              std::move (was), std::move (is)));
    if (groupsChanged)
        changes.push_back (std::make_unique<CGroupsChange> (*this, before, after, changes.empty(),
                                                            baseline.groups, now.groups));
    if (namesChanged)
        changes.push_back (std::make_unique<CPageNamesChange> (*this, before, after, changes.empty(),
                                                               baseline.pageNames, now.pageNames));

    // Summed before the loop below hands the changes over to the manager. Unlike the units, this
    // is the plain size without the floor.
    lastStepBytes = 0;
    for (auto& change : changes)
        lastStepBytes += change->getBytes();
    // Already made on the copy: performing them now changes nothing.
    target = nullptr;
    // The first change performed after this opens the transaction and the others join it, so that
    // one undo takes them all back.
    manager.beginNewTransaction (description);
    for (auto& change : changes)
        manager.perform (change.release());
    // Comes last because the comparison and the change objects above read both the old baseline
    // and now.
    baseline = std::move (now);
    return true;
}

// When there is nothing to undo or redo, the result is false, touched is empty, and baseline and
// current keep their values.
bool CLayoutHistory::apply (CLayout& copy, bool forward)
{
    touched.clear();
    target = &copy;
    const bool done = forward ? manager.redo() : manager.undo();
    target = nullptr;
    // Taken from the copy and not from the stored records, because restored may have bound them to
    // other objects; with the old pointers in the baseline, the next commit would record the new
    // binding as a user's change.
    if (done)
        baseline = contentOf (copy);
    // A controls change and a groups change of one step can note the same number, so duplicates
    // are removed after sorting.
    std::sort (touched.begin(), touched.end());
    touched.erase (std::unique (touched.begin(), touched.end()), touched.end());
    return done;
}

bool CLayoutHistory::undo (CLayout& copy)
{
    return apply (copy, false);
}

bool CLayoutHistory::redo (CLayout& copy)
{
    return apply (copy, true);
}

bool CLayoutHistory::canUndo() const
{
    return manager.canUndo();
}

bool CLayoutHistory::canRedo() const
{
    return manager.canRedo();
}

juce::String CLayoutHistory::getUndoDescription() const
{
    return manager.getUndoDescription();
}

juce::String CLayoutHistory::getRedoDescription() const
{
    return manager.getRedoDescription();
}

void CLayoutHistory::markSaved()
{
    // Keeps the serial, not a position in the list. After saving at step 3, an undo and a new
    // commit lead to step 4, which does not pass for the saved one though it is as deep in the
    // history.
    saved = current;
}

int CLayoutHistory::getNumSteps() const
{
    // Steps that were undone and wait for a redo are not counted.
    return manager.getUndoDescriptions().size();
}
