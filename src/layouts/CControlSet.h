#pragma once

#include <juce_events/juce_events.h>

// Control numbers in the order they were added, each once, telling its listeners when it changes:
// the editor's multiple selection, the lasso and the clipboard.
class CControlSet : public juce::ChangeBroadcaster
{
public:
    CControlSet() = default;
    // The entries must be distinct; taken in one go, since adding many one by one is quadratic.
    explicit CControlSet (const juce::Array<int>& distinctEntries) : items (distinctEntries) {}
    CControlSet (const CControlSet& other) : juce::ChangeBroadcaster(), items (other.items) {}

    CControlSet& operator= (const CControlSet& other)
    {
        if (items != other.items)
        {
            items = other.items;
            sendChangeMessage();
        }
        return *this;
    }

    void addToSelection (int n)
    {
        if (! items.contains (n))
        {
            items.add (n);
            sendChangeMessage();
        }
    }

    void deselect (int n)
    {
        const int index = items.indexOf (n);
        if (index >= 0)
        {
            items.remove (index);
            sendChangeMessage();
        }
    }

    void selectOnly (int n)
    {
        if (items.size() != 1 || items.getFirst() != n)
        {
            items.clearQuick();
            items.add (n);
            sendChangeMessage();
        }
    }

    void deselectAll()
    {
        if (! items.isEmpty())
        {
            items.clear();
            sendChangeMessage();
        }
    }

    bool isSelected (int n) const { return items.contains (n); }
    int getNumSelected() const { return items.size(); }
    // 0 for an index outside the set.
    int getSelectedItem (int index) const { return items[index]; }

private:
    juce::Array<int> items;
};
