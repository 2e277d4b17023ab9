#pragma once

#include "console/CConsole.h"
#include "console/CConsoleListener.h"
#include "editor/CMainTabbedComp.h"
#include "settings/CSettingsHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>

class CControl;
struct CDisplayGroup;
class CLayout;
class CMainHost;
class CMidiMonitorWindow;

// The main window's content: the console and, in edit mode, the layout editor to its right. The
// console owns the open layouts; this component only mirrors them in its list and combo box.
class CMainComponent : public juce::Component,
                       public CConsoleListener,
                       public CSettingsHost,
                       public juce::ListBoxModel,
                       public juce::DragAndDropContainer,
                       public juce::KeyListener,
                       public juce::Button::Listener,
                       public juce::ComboBox::Listener
{
public:
    // The console file is read now and written back at the end; with an empty one there is none.
    // The host, when there is one, outlives this component.
    explicit CMainComponent (const juce::File& consoleFileToLoad = {}, CMainHost* host = nullptr);
    ~CMainComponent() override;

    // Operations of the console, the main window and the settings.
    void setEditMode (bool edit);
    bool isEditMode() const { return editMode; }
    void ensureEditedLayout() override;
    void newLayout();
    bool openLayoutFile (const juce::String& path);
    bool openLayoutFile (const juce::File& file) { return openLayoutFile (file.getFullPathName()); }
    void showModified (bool modified) override;
    void refreshLayoutList();
    void refillLayoutCombo (int index);
    void showLayoutCaption (const CLayout* layout, int page, bool updateTabs);
    // Whether the window may close: an edited layout is saved or left first, then the console
    // file is saved, a failure asked about (question 57) until it is saved or given up.
    bool canClose();
    void setSelection (CControl* control, CDisplayGroup* group, CDisplayGroup* bank) override;
    void setSelectionFlags (bool canGroup, bool controlSelected) override;

    // CConsoleListener.
    void showLayoutCaption (const CLayout* layout, int page) override
    {
        showLayoutCaption (layout, page, true);
    }
    void showLayoutIndex (int index) override;
    void layoutRenamed (int index) override;
    void switchEditMode (bool edit) override { setEditMode (edit); }
    void surfaceStatusChanged() override;
    void editHistoryChanged() override;
    void showEditStatus (const juce::String& status) override;
    juce::Label* getSurfaceStatusLabel() const { return surfaceStatus.get(); }
    juce::Label* getEditStatusLabel() const { return editStatus.get(); }
    juce::Button* getUndoButton() const { return undoButton.get(); }
    juce::Button* getRedoButton() const { return redoButton.get(); }
    // How long a status line stays.
    static constexpr int editStatusMs = 4000;
    juce::Button* getSendAllButton() const { return sendAllButton.get(); }

    // The settings window is registered here while it runs, so that closing waits for it.
    void setSettingsWindow (juce::Component* window) { settingsWindow = window; }
    bool isSettingsWindowShowing() const { return settingsWindow != nullptr; }

    // What the editor tabs would be told; kept so that tabs created later can start from it.
    struct CSelection
    {
        CControl* control = nullptr;
        CDisplayGroup* group = nullptr;
        CDisplayGroup* bank = nullptr;
        bool canGroup = false;
        bool controlSelected = false;
        int page = 0;
    };
    const CSelection& getSelection() const { return selection; }

    // CSettingsHost (refreshInstrumentTree() serves CConsoleListener too).
    CConsole* getConsole() const override { return console.get(); }
    void rebindLayouts() override;
    void refreshInstrumentTree() override;
    int getDesktopDefaultZoom() const override;
    bool zoomFits (int percent) const override;
    void applyZoom() override;

    int getRunWidth() const { return runWidth; }
    int getComboLayoutIndex() const { return comboLayoutIndex; }
    int getUntitledCounter() const { return untitledCounter; }
    // Where the editor tabs go in edit mode.
    juce::Rectangle<int> getTabsArea() const;
    CMainTabbedComp* getTabs() const { return tabs.get(); }

    // Component.
    void resized() override;

    // ListBoxModel.
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;

    // KeyListener.
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    using juce::Component::keyPressed;

    // Button::Listener and ComboBox::Listener.
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    // The Settings button: the settings window, run modally through the presenter.
    void clickSettings();
    // The MIDI button and Ctrl+M: the monitor window, opened or brought to the front.
    void showMidiMonitor();
    CMidiMonitorWindow* getMidiMonitorWindow() const { return midiMonitorWindow.get(); }

private:
    void clickAbout();
    void clickUp();
    void clickDown();
    void clickOpen();
    void clickNew();
    void clickRemove();
    void selectListRow (int row);
    int getSelectedRow() const;
    void updateLayoutButtons (int row);
    void setParentName (const CLayout* layout);
    bool hasEditorChildren() const;
    bool settleConsoleFile();

    CMainHost* host;
    std::unique_ptr<CConsole> console;
    std::unique_ptr<juce::TextButton> settingsButton, editRunButton, aboutButton, midiButton, sendAllButton;
    static constexpr int sendAllWidth = 60;
    std::unique_ptr<juce::ComboBox> layoutCombo;
    std::unique_ptr<juce::Label> surfaceStatus;
    std::unique_ptr<juce::GroupComponent> layoutGroup;
    std::unique_ptr<juce::ListBox> layoutList;
    std::unique_ptr<juce::ArrowButton> upButton, downButton;
    std::unique_ptr<juce::TextButton> newButton, openButton, saveButton, saveAsButton, removeButton;
    std::unique_ptr<juce::TextButton> undoButton, redoButton;
    // The line on what the last edit did, cleared by its timer.
    class CStatusClearer : public juce::Timer
    {
    public:
        explicit CStatusClearer (juce::Label*& labelToClear) : label (labelToClear) {}
        void timerCallback() override;

    private:
        juce::Label*& label;
    };
    std::unique_ptr<juce::Label> editStatus;
    juce::Label* editStatusShown = nullptr;
    CStatusClearer statusClearer { editStatusShown };
    std::unique_ptr<CMainTabbedComp> tabs;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    std::unique_ptr<CMidiMonitorWindow> midiMonitorWindow;
    juce::Component* settingsWindow = nullptr;
    bool consoleFileSettled = false; // saved, or given up, when the window was allowed to close

    CSelection selection;
    bool editMode = false;
    int runWidth = 0;
    int comboLayoutIndex = -1;
    int notifiedComboIndex = -1;
    int lastListRow = -1;
    int untitledCounter = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CMainComponent)
};
