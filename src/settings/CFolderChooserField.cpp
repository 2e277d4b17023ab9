#include "CFolderChooserField.h"

#include "platform/ModalPresenter.h"

namespace
{
juce::File folderOf (const juce::String& path)
{
    // A relative path names no folder here, and the framework asserts on it.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}
} // namespace

CFolderChooserField::CFolderChooserField (const juce::String& name, const juce::String& folderPath,
                                          const juce::String& textWhenNothingSelected)
    : juce::FilenameComponent (name, folderOf (folderPath), false, true, false, {}, {},
                               textWhenNothingSelected)
{
    lookAndFeelChanged();
    // So that the folder the page opened with can be picked again from the drop-down.
    if (getCurrentFile() != juce::File())
        addRecentlyUsedFile (getCurrentFile());
}

juce::Button* CFolderChooserField::getBrowseButton() const
{
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            return button;
    return nullptr;
}

void CFolderChooserField::lookAndFeelChanged()
{
    // The base builds a new browse button on every change of look, with its own chooser.
    juce::FilenameComponent::lookAndFeelChanged();
    if (auto* button = getBrowseButton())
        button->onClick = [this] { browse(); };
}

void CFolderChooserField::browse()
{
    CFolderRequest request;
    request.title = TRANS ("Choose a new directory");
    request.initialFolder = getLocationToBrowse();
    const auto folder = getPresenter().chooseFolder (request);
    if (folder == juce::File())
        return;
    if (folder == getCurrentFile())
    {
        if (onChosenAgain != nullptr)
            onChosenAgain();
        return;
    }
    setCurrentFile (folder, true, juce::sendNotificationSync);
}
