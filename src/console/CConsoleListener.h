#pragma once

class CControl;
struct CDisplayGroup;
class CLayout;

// What the console tells the component that holds it (the main component).
class CConsoleListener
{
public:
    virtual ~CConsoleListener() = default;
    // A layout (or none) is now shown, with the page of its start control (0 for none).
    virtual void showLayoutCaption (const CLayout* layout, int page) = 0;
    // Layout a became the current one through the surface's layout switches.
    virtual void showLayoutIndex (int index) = 0;
    // The Run/Edit switch asks for edit mode (true) or run mode (false).
    virtual void switchEditMode (bool edit) = 0;
    // Binding added instruments in use: their tree should be shown anew.
    virtual void refreshInstrumentTree() = 0;

    // Edit mode. Whether the working copy has unsaved changes.
    virtual void showModified (bool modified) = 0;
    // Layout `index` was saved under a new name (the name of the file chosen for it): everything
    // that shows its name shows the new one.
    virtual void layoutRenamed (int index) = 0;
    // The selected control (or none) with its plain group and bank, for the editor's tabs.
    virtual void setSelection (CControl* control, CDisplayGroup* group, CDisplayGroup* bank) = 0;
    virtual void setSelectionFlags (bool canGroup, bool controlSelected) = 0;
    // A Kivo was clicked or dropped on while no layout is being edited: start editing one.
    virtual void ensureEditedLayout() = 0;
    // The surface's ports came, went or answered: getSurfaceStatus() has changed.
    virtual void surfaceStatusChanged() {}
    // Edit mode. What undo and redo would do has changed.
    virtual void editHistoryChanged() {}
    // A line on what an edit operation did ("Pasted 4 controls at 17–20"), or why it did nothing.
    virtual void showEditStatus (const juce::String& /*status*/) {}
};
