#pragma once

#include "instruments/CInstrumentList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class CSettingsHost;
class CInstrumentsSettingsComponent;
class CFolderChooserField;
class CUpdateLink;

// The "Available" list: indexes into the page's own instrument list of the non-global
// instruments that are not controlled.
class CAllInstListBoxModel : public juce::ListBoxModel
{
public:
    explicit CAllInstListBoxModel (CInstrumentsSettingsComponent* page);

    int getNumRows() override { return items.size(); }
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& event) override;
    juce::String getTooltipForRow (int row) override;

    juce::SortedSet<int> items;

private:
    CInstrumentsSettingsComponent* page;
};

// The "Instruments" page: the definitions folder and which of its instruments the console
// controls. It works on its own copy of the program's instrument list, so that another folder
// can be tried and abandoned; only apply() hands the result over.
class CInstrumentsSettingsComponent : public juce::Component,
                                      public juce::ListBoxModel,
                                      private juce::Button::Listener,
                                      private juce::FilenameComponentListener,
                                      public CInstrumentList
{
public:
    CInstrumentsSettingsComponent (CSettingsHost* owner, int width, int height);
    ~CInstrumentsSettingsComponent() override;

    void paint (juce::Graphics& g) override;

    // The "Controlled" list.
    int getNumRows() override { return controlled.size(); }
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& event) override;
    juce::String getTooltipForRow (int row) override;

    // The arrow buttons: the selected rows of one list move to the other.
    void buttonClicked (juce::Button* button) override;

    // Rebuilds the page's list from another folder; what was controlled and is found there by
    // InstrumentID stays controlled.
    void showFolder (const juce::File& folder);
    // Reads the folder shown again (Reload, or the same folder chosen again), so that definitions
    // added or changed since are offered; what is controlled on the page stays so by InstrumentID.
    // OK then hands the definitions read to the program.
    void reloadFolder();

    // OK: the folder, the instrument list and the controlled instruments go to the program.
    void apply();

    // Moves one entry of a list to the other (a double-click on its row).
    void moveAvailableRow (int row);
    void moveControlledRow (int row);

    CSettingsHost* getOwner() const { return owner; }
    const juce::SortedSet<int>& getControlled() const { return controlled; }
    const juce::SortedSet<int>& getAvailable() const { return availableModel->items; }
    const juce::String& getDirectory() const { return directory; }
    juce::ListBox* getAvailableList() const { return availableList.get(); }
    juce::ListBox* getControlledList() const { return controlledList.get(); }
    juce::Button* getSelectButton() const { return selectButton.get(); }
    juce::Button* getRemoveButton() const { return removeButton.get(); }
    juce::Button* getReloadButton() const { return reloadButton.get(); }
    CFolderChooserField* getDirectoryChooser() const { return directoryChooser.get(); }
    CUpdateLink* getUpdateLink() const { return updateLink.get(); }

    // What the row of the instrument at that index of the page's list shows: its name and, where
    // another definition has the same name or InstrumentID, its file (below the folder shown).
    juce::String rowText (int index) const;
    // The row's tooltip: the path of the instrument's definition file.
    juce::String rowTooltip (int index) const;

    // Row r of a list whose entries are `entries`, in the page's list.
    void paintRow (const juce::SortedSet<int>& entries, int row, juce::Graphics& g, int width, int height,
                   bool selected) const;

private:
    void filenameComponentChanged (juce::FilenameComponent* component) override;
    // Reads `folder` into the page's list; the instruments of `controlledIDs` found there are
    // controlled, every other non-global one available.
    void readFolder (const juce::File& folder, const juce::StringArray& controlledIDs);
    void moveEntries (const juce::Array<int>& entries, juce::SortedSet<int>& from, juce::ListBox* fromList,
                      juce::SortedSet<int>& to, juce::ListBox* toList);
    juce::Array<int> selectedEntries (const juce::ListBox* list, const juce::SortedSet<int>& entries) const;
    // The controlled set as indexes of the program's list, matched by InstrumentID.
    juce::SortedSet<int> controlledInProgramList() const;
    void replaceProgramList();
    // Finds the instruments whose rows need their file to be told apart.
    void markLookAlikes();

    CSettingsHost* owner;
    juce::TextLayout introText;
    std::unique_ptr<juce::Label> availableLabel, controlledLabel;
    std::unique_ptr<juce::ArrowButton> removeButton, selectButton;
    std::unique_ptr<CAllInstListBoxModel> availableModel;
    std::unique_ptr<juce::ListBox> availableList, controlledList;
    std::unique_ptr<juce::Label> directoryLabel;
    std::unique_ptr<CFolderChooserField> directoryChooser;
    std::unique_ptr<juce::TextButton> reloadButton;
    std::unique_ptr<CUpdateLink> updateLink;
    // Indexes of the page's list that share a name or an InstrumentID with another instrument.
    juce::SortedSet<int> lookAlikes;
    juce::SortedSet<int> controlled;
    juce::String directory;
    // The page's list was read from `directory` again, to replace the program's at OK.
    bool reloaded = false;
};
