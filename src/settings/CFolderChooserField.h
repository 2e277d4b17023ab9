#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A folder shown by its path, with a browse button whose chooser goes through the modal
// presenter. The path cannot be typed.
class CFolderChooserField : public juce::FilenameComponent
{
public:
    CFolderChooserField (const juce::String& name, const juce::String& folderPath,
                         const juce::String& textWhenNothingSelected);

    // What the browse button does: asks the presenter, and shows the folder chosen (listeners
    // hear of it at once when it differs from the one shown; onChosenAgain when it is that one).
    void browse();
    juce::Button* getBrowseButton() const;

    // The folder shown was chosen once more: its contents are wanted anew.
    std::function<void()> onChosenAgain;

    void lookAndFeelChanged() override;
};
