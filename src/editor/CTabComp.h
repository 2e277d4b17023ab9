#pragma once

#include "EditorStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <type_traits>
#include <utility>

class CConsole;

// What the two editor tabs have in common: the console they edit through, the listener roles
// they answer, and the ownership of every child they make (all deleted with the tab).
class CTabComp : public juce::Component, public juce::TextEditor::Listener, public juce::ActionListener
{
public:
    explicit CTabComp (CConsole* consoleToUse) : console (consoleToUse) {}
    ~CTabComp() override { deleteOwnedChildren(); }

    void actionListenerCallback (const juce::String&) override {}
    // Leaving a field ends its edit: what was typed there is one undo step.
    void textEditorFocusLost (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;

protected:
    // Creates a child through the allocation check (error 2 when it fails) and keeps it until
    // the tab goes; null when it could not be made. It is added to `parent` when there is one.
    template <typename T, typename... Args>
    T* make (juce::Component* parent, Args&&... args);

    // The children go before anything the subclass still holds; subclasses call it first in
    // their destructors, so that no child outlives the state it points at.
    void deleteOwnedChildren() { ownedChildren.clear (true); }

    // The look of the tabs' small combo boxes; declared first, so that it outlives them.
    editorstyle::CCompactComboLook comboLook;
    CConsole* console;

private:
    juce::OwnedArray<juce::Component> ownedChildren;
};

#include "report/Alerts.h"

template <typename T, typename... Args>
T* CTabComp::make (juce::Component* parent, Args&&... args)
{
    auto* child = createChecked<T> (false, std::forward<Args> (args)...);
    if (child == nullptr)
        return nullptr;
    ownedChildren.add (child);
    if constexpr (std::is_base_of_v<juce::ComboBox, T>)
        child->setLookAndFeel (&comboLook);
    if (parent != nullptr)
        parent->addAndMakeVisible (child);
    return child;
}
