// Control, page and group operations of a layout.
#include "CLayout.h"

#include "report/Alerts.h"

#include <algorithm>
#include <cstdlib>

using namespace controlnumber;

namespace
{
bool hasPageAtLeast (const CControl& control, int p)
{
    return pageOf (control.ControlID) >= p;
}
} // namespace

void CLayout::ensurePages (int page)
{
    // Pages up to the control's own, each with its default name. Adding at the end never moves a
    // control or group: the numbers in a file are kept exactly as they were written.
    while (getNumPages() < juce::jmin (page, maxPages))
        pageNames.add (defaultPageName (getNumPages() + 1));
}

// Takes ownership and keeps the list sorted by ControlID, which findControl, insertPage,
// deletePage and the history's commit rely on. A control whose number is taken goes in front of
// those that have it: a new 5 added to 3, 5, 5 lands at index 1, and findControl(5) then returns
// it.
void CLayout::addControl (std::unique_ptr<CControl> control)
{
    if (control == nullptr)
        return;

    ensurePages (pageOf (control->ControlID));

    const auto position = std::lower_bound (controls.begin(), controls.end(), control->ControlID,
                                            [] (const std::unique_ptr<CControl>& existing, int id)
                                            { return existing->ControlID < id; });
    controls.insert (position, std::move (control));
}

// Goes by address, not by number, so that one of several controls with the same number can be
// removed. The control is destroyed, and the page names stay as they are.
void CLayout::removeControl (CControl* control)
{
    const auto it =
        std::find_if (controls.begin(), controls.end(),
                      [control] (const std::unique_ptr<CControl>& c) { return c.get() == control; });
    if (it != controls.end())
        controls.erase (it);
}

// Merges the runs into the sorted list in one pass: controls 1, 2, 2, 4 with one record each for 2
// and 3 become 1, 2, 3, 4. The runs must be in ascending order with each number once, or the
// result is no longer sorted. Page names are not extended here; the history restores them with a
// change of their own.
void CLayout::replaceControlRuns (const std::vector<std::pair<int, std::vector<CControl>>>& runs)
{
    std::vector<std::unique_ptr<CControl>> merged;
    merged.reserve (controls.size() + runs.size());
    auto existing = controls.begin();
    for (const auto& [n, records] : runs)
    {
        // Controls outside the runs are moved over as they are, so pointers to them stay valid.
        for (; existing != controls.end() && (*existing)->ControlID < n; ++existing)
            merged.push_back (std::move (*existing));
        // The skipped controls are freed when the merged list replaces the old one, so pointers to
        // them must not be used afterwards.
        while (existing != controls.end() && (*existing)->ControlID == n)
            ++existing;
        for (const auto& record : records)
        {
            merged.push_back (std::make_unique<CControl> (record));
            merged.back()->ControlID = n;
        }
    }
    for (; existing != controls.end(); ++existing)
        merged.push_back (std::move (*existing));
    controls = std::move (merged);
}

CControl* CLayout::findControl (int n) const
{
    const auto it =
        std::lower_bound (controls.begin(), controls.end(), n,
                          [] (const std::unique_ptr<CControl>& c, int id) { return c->ControlID < id; });
    return it != controls.end() && (*it)->ControlID == n ? it->get() : nullptr;
}

// Narrows the matches step by step, from the page of n to its group and then its row, and falls
// back to distance when a step does not settle it. Unbound controls never match.
CControl* CLayout::findNearestControl (int n, const CInstrument* instrument, const CParam* parameter) const
{
    // The search is unlimited: the nearest candidate always wins, however few controls there are.
    std::vector<CControl*> matches;
    for (const auto& control : controls)
        if (control->instrument == instrument && control->parameter == parameter && control->isBound())
            matches.push_back (control.get());

    if (matches.empty())
        return nullptr;
    if (matches.size() == 1)
        return matches.front();

    auto nearest = [n] (const std::vector<CControl*>& candidates, bool lowerOnTie)
    {
        CControl* best = nullptr;
        juce::int64 bestDistance = 0;
        for (auto* candidate : candidates) // ascending ControlID
        {
            // Widened before the subtraction, so that the difference cannot overflow int.
            const auto distance = std::llabs ((juce::int64) candidate->ControlID - n);
            // As the candidates ascend, replacing the best on equal distance prefers the higher
            // number. For n = 10 with 8 and 12, lowerOnTie gives 8, otherwise 12.
            if (best == nullptr || distance < bestDistance || (distance == bestDistance && ! lowerOnTie))
            {
                best = candidate;
                bestDistance = distance;
            }
        }
        return best;
    };

    std::vector<CControl*> samePage;
    for (auto* match : matches)
        if (pageOf (match->ControlID) == pageOf (n))
            samePage.push_back (match);

    if (samePage.empty())
        return nearest (matches, true);
    if (samePage.size() == 1)
        return samePage.front();

    // Within the group of n the match with the highest number wins, not the nearest, and its row
    // does not matter.
    if (auto* group = findGroup (n))
        for (auto it = samePage.rbegin(); it != samePage.rend(); ++it)
            if (findGroup ((*it)->ControlID) == group)
                return *it;

    std::vector<CControl*> sameRow;
    for (auto* match : samePage)
        if (rowOf (match->ControlID) == rowOf (n))
            sameRow.push_back (match);

    if (sameRow.empty())
        return nearest (samePage, false);
    if (sameRow.size() == 1)
        return sameRow.front();
    return nearest (sameRow, true);
}

void CLayout::insertPage (int p, const juce::String& name)
{
    if (p < 1 || getNumPages() >= maxPages)
        return;

    // Everything behind the new page moves on by a page; refuse what would push past the limit.
    const int lastControl = controls.empty() ? 0 : controls.back()->ControlID;
    int lastGroupEnd = 0;
    // The groups are not sorted by start, so all are looked at. The end is what counts, since a
    // group can reach beyond the page it starts on.
    for (const auto& group : groups)
        if (pageOf (group->StartControl) >= p)
            lastGroupEnd = juce::jmax (lastGroupEnd, group->getLastControl());
    // Checked before the first change, so a refused insertion leaves the layout untouched.
    if ((pageOf (lastControl) >= p && lastControl > maxControlNumber - perPage) ||
        lastGroupEnd > maxControlNumber - perPage)
        return;

    pageNames.insert (juce::jmin (p - 1, getNumPages()), name.isEmpty() ? defaultPageName (p) : name);

    // The moved controls all shift by the same amount, so the list stays sorted. Going from the
    // back lets the loop stop at the first control in front of the new page.
    for (auto it = controls.rbegin(); it != controls.rend() && hasPageAtLeast (**it, p); ++it)
        (*it)->ControlID += perPage;

    for (auto& group : groups)
        if (pageOf (group->StartControl) >= p)
            group->StartControl += perPage;

    // A page behind the new one that still had its default name gets the one for its new number,
    // while names that differ from the default are kept. Index k now holds what was page k: after
    // an insertion at 2, index 2 changes from the default of page 2 to that of page 3.
    for (int k = getNumPages() - 1; k >= p; --k)
        if (pageNames[k] == defaultPageName (k))
            pageNames.set (k, defaultPageName (k + 1));
}

void CLayout::deletePage (int p)
{
    if (p < 1 || p > getNumPages())
        return;

    pageNames.remove (p - 1);

    // Backwards, so that erasing does not shift the indices still to come; the sort order allows
    // the break below. The groups loop has no such break because groups are in no fixed order.
    for (int i = (int) controls.size(); --i >= 0;)
    {
        const int page = pageOf (controls[(size_t) i]->ControlID);
        if (page < p)
            break;
        if (page == p)
            controls.erase (controls.begin() + i);
        else
            controls[(size_t) i]->ControlID -= perPage;
    }

    for (int i = (int) groups.size(); --i >= 0;)
    {
        const int page = pageOf (groups[(size_t) i]->StartControl);
        if (page == p)
            groups.erase (groups.begin() + i);
        else if (page > p)
            groups[(size_t) i]->StartControl -= perPage;
    }

    // Index i now holds what was page i + 2. With page 2 of four deleted, index 1 changes from the
    // default name of page 3 to that of page 2.
    for (int i = getNumPages() - 1; i >= p - 1; --i)
        if (pageNames[i] == defaultPageName (i + 2))
            pageNames.set (i, defaultPageName (i + 1));
}

// The page itself and its name stay, and nothing behind it moves. Groups go by the page they start
// on, so one that reaches in from an earlier page is kept.
void CLayout::clearPage (int p)
{
    if (p < 1 || p > getNumPages())
        return;

    controls.erase (std::remove_if (controls.begin(), controls.end(),
                                    [p] (const std::unique_ptr<CControl>& c)
                                    { return pageOf (c->ControlID) == p; }),
                    controls.end());
    groups.erase (std::remove_if (groups.begin(), groups.end(),
                                  [p] (const std::unique_ptr<CDisplayGroup>& g)
                                  { return pageOf (g->StartControl) == p; }),
                  groups.end());
}

CDisplayGroup* CLayout::addBank (int n)
{
    if (n < 1 || n > maxControlNumber)
        return nullptr;
    // Rows count from 0 and controls from 1: row 0 starts at control 1, row 2 at 2 * perRow + 1.
    return addGroup (rowOf (n) * perRow + 1, perRow);
}

CDisplayGroup* CLayout::addGroup (int start, int length)
{
    // The length is compared with the room left, so no sum of start and length can overflow. At
    // start = maxControlNumber the room is 1, and as a group needs at least 2, it is refused.
    if (start <= 0 || length < 2 || start > maxControlNumber || length > maxControlNumber - start + 1)
        return nullptr;

    auto* group = createChecked<CDisplayGroup> (false, start, length);
    // The layout owns the group from here on; the pointer returned is for the caller to use, not
    // to delete.
    if (group != nullptr)
        groups.emplace_back (group);
    return group;
}

// Makes new objects, so pointers to earlier groups become invalid, and keeps the given order.
void CLayout::replaceGroups (const std::vector<CDisplayGroup>& replacement)
{
    groups.clear();
    for (const auto& group : replacement)
        groups.push_back (std::make_unique<CDisplayGroup> (group));
}

void CLayout::removeGroup (CDisplayGroup* group)
{
    const auto it =
        std::find_if (groups.begin(), groups.end(),
                      [group] (const std::unique_ptr<CDisplayGroup>& g) { return g.get() == group; });
    if (it != groups.end())
        groups.erase (it);
}

// Searched from the back, so where banks overlap the one added last wins.
CDisplayGroup* CLayout::findBank (int n) const
{
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        if ((*it)->contains (n) && (*it)->isBank())
            return it->get();
    return nullptr;
}

// Leaves banks out, so a control can have both a bank and a group, found separately.
CDisplayGroup* CLayout::findGroup (int n) const
{
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        if ((*it)->contains (n) && ! (*it)->isBank())
            return it->get();
    return nullptr;
}
