/*
 * Builds a console already in edit mode and offers test helpers that read its state back. The
 * harness constructor writes any extra instruments, generates a layout, shows it, switches to edit
 * mode and then clears what was recorded on the way. The query methods read the console's edit
 * copy or its panel, and return ID sets that compare directly with `range`.
 */
#pragma once

#include "support/ConsoleTestSupport.h"
#include "support/DesktopMouse.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

// A console in edit mode on a layout of `pages` pages saved in the harness's folder, with the
// controls given by number bound to the "keys" instrument's volume.
struct CEditHarness : public CConsoleHarness
{
    explicit CEditHarness (std::initializer_list<int> controls = {}, int pages = 3,
                           std::initializer_list<std::pair<const char*, juce::String>> moreInstruments = {})
    {
        if (moreInstruments.size() > 0)
        {
            for (const auto& [name, xml] : moreInstruments)
                write (juce::String ("instruments/") + name, xml);
            // Loading comes after the files are written, and "keys" is looked up only after
            // loading, so the output is set on the instrument now in the list.
            list.loadFromFolder (temp.child ("instruments"));
            list.findInstrument ("keys")->setMidiOutput (1);
        }
        juce::String inner;
        // Control 3, for example, gets the Display1 text "C3".
        for (const int n : controls)
            inner << controlXml (n, "keys", "vol", 0, "<Display1>C" + juce::String (n) + "</Display1>");
        inner << "<PageList>";
        for (int p = 1; p <= pages; ++p)
            inner << "<Page>P" << p << "</Page>";
        inner << "</PageList>";
        layout = showLayoutXml (layoutXml (inner, "edit-layout"), "edited.tevl");
        // Through the Run/Edit switch, so that it and its lamp stand for edit mode.
        listener.followsEditSwitch = true;
        console->pressSwitch (CConsole::runEditSwitch, true);
        console->pressSwitch (CConsole::runEditSwitch, false);
        EXPECT_TRUE (console->isEditMode());
        console->showLayout (0, 0, false, false, false);
        // Drops what the setup itself recorded, so a test sees only the events it causes.
        listener.editSwitches.clear();
        listener.modifiedStates.clear();
        services.presenter.clear();
    }

    // Needs an edit copy to exist, as the pointer is dereferenced unchecked.
    CLayout& copy() const { return *console->editCopy; }

    // Where control n sits on the panel (it must be shown).
    juce::Point<int> kivoCentre (int n) const
    {
        auto* kivo = console->getKivoForControl (n);
        // The failure does not stop the test, which goes on with the point (0, 0).
        EXPECT_NE (kivo, nullptr) << "control " << n << " is not shown";
        return kivo != nullptr ? kivo->getBounds().getCentre() : juce::Point<int>();
    }

    std::set<int> selection() const
    {
        std::set<int> set;
        for (int i = 0; i < copy().selection.getNumSelected(); ++i)
            set.insert (copy().selection.getSelectedItem (i));
        return set;
    }

    std::set<int> recordsOf (const CLayout& l) const
    {
        std::set<int> ids;
        for (const auto& control : l.getControls())
            ids.insert (control->ControlID);
        return ids;
    }

    std::set<int> records() const { return recordsOf (copy()); }

    CLayout* layout = nullptr;
};

// Both ends are included: range (2, 4) gives {2, 3, 4}, and from > to gives an empty set.
inline std::set<int> range (int from, int to)
{
    std::set<int> set;
    for (int i = from; i <= to; ++i)
        set.insert (i);
    return set;
}

constexpr auto shift = juce::ModifierKeys::shiftModifier;
constexpr auto ctrl = juce::ModifierKeys::ctrlModifier;

// GTEST_SKIP returns from the enclosing function, so this belongs directly in the test body.
#define REQUIRE_DISPLAY()                                                                                    \
    if (! CDesktopMouse::hasDisplay())                                                                       \
    GTEST_SKIP() << "needs a display (the suite runs under Xvfb)"
