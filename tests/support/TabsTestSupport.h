#pragma once

#include "editor/CDisplayTabComp.h"
#include "editor/CInstTreeView.h"
#include "editor/CInstrumentTabComp.h"
#include "support/ComponentSearch.h"
#include "support/ConsoleTestSupport.h"

#include <gtest/gtest.h>

// A mouse event on a component, as the framework would deliver it.
inline juce::MouseEvent mouseEventOn (juce::Component& component, juce::ModifierKeys mods,
                                      bool dragged = false)
{
    const juce::Point<float> at (5.0f, 5.0f);
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             dragged ? at.translated (40.0f, 0.0f) : at,
             mods,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             at,
             now,
             1,
             dragged };
}

// The console of the console tests in edit mode: instruments "synth" and "keys" in use, "gm"
// global. Layouts given to it are edited at once.
struct CTabsEditHarness : public CConsoleHarness
{
    CTabsEditHarness() { console->setEditMode (true); }

    // The working copy of a layout of these controls (and pages).
    CLayout* edit (const juce::String& inner)
    {
        showLayoutXml (layoutXml (inner));
        return console->getEditedLayout();
    }

    int indexOf (const juce::String& id) const { return list.getInstrumentIDs().indexOf (id); }
    CInstrument* instrument (const juce::String& id) const { return list.findInstrument (id); }

    // Selects control n alone (or adds it), as a click on its Kivo does.
    void select (int n, bool add = false)
    {
        console->selectControl (console->getKivoForControl (n), ! add, add, false);
    }

    bool modified() const { return console->editCopyModified; }
};

// Clicks on a tree node's row component with the given modifiers.
inline void clickNode (CInstTreeViewItem& node, juce::ModifierKeys mods = {})
{
    CInstTreeItemComp row (node);
    row.mouseDown (mouseEventOn (row, mods));
    row.mouseUp (mouseEventOn (row, mods));
}

// A node below `parent` by its name; fails the test when there is none.
inline CInstTreeViewItem& nodeNamed (juce::TreeViewItem& parent, const juce::String& name)
{
    for (int i = 0; i < parent.getNumSubItems(); ++i)
        if (auto* node = dynamic_cast<CInstTreeViewItem*> (parent.getSubItem (i)))
            if (node->name == name)
                return *node;
    ADD_FAILURE() << "no node " << name;
    static CInstTreeViewItem none (nullptr, nullptr, {}, -1, -1);
    return none;
}

inline juce::StringArray childNames (juce::TreeViewItem& parent)
{
    juce::StringArray names;
    for (int i = 0; i < parent.getNumSubItems(); ++i)
        if (auto* node = dynamic_cast<CInstTreeViewItem*> (parent.getSubItem (i)))
            names.add (node->name);
    return names;
}
