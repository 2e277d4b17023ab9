#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// A child of any depth by component name and type: the first in depth-first order, or null.
template <typename T = juce::Component>
T* findNamed (juce::Component& root, const juce::String& name)
{
    for (auto* child : root.getChildren())
    {
        if (child->getName() == name)
            if (auto* typed = dynamic_cast<T*> (child))
                return typed;
        if (auto* found = findNamed<T> (*child, name))
            return found;
    }
    return nullptr;
}

// The same, for a child the test cannot go on without.
template <typename T = juce::Component>
T& requireNamed (juce::Component& root, const juce::String& name)
{
    auto* found = findNamed<T> (root, name);
    if (found == nullptr)
        ADD_FAILURE() << "no child " << name;
    return *found;
}
