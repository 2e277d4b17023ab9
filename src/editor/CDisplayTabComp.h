#pragma once

#include "CTabComp.h"

#include <functional>

class CControl;
struct CDisplayGroup;

// The editor tab "Display": the current page's name and the page operations, the bank and the
// display group of the selected control, and the control's LCD texts, ring style and pickets.
class CDisplayTabComp : public CTabComp, public juce::Button::Listener, public juce::ComboBox::Listener
{
public:
    explicit CDisplayTabComp (CConsole* console);
    ~CDisplayTabComp() override;

    void setSelection (CControl* control, CDisplayGroup* group, CDisplayGroup* bank);
    void setFlags (bool canGroupNow, bool controlSelectedNow);
    void showPageCaption (int page);

    // Told whenever this tab made or removed the group or bank it shows, so that whoever
    // remembers the selection keeps pointers that still exist.
    std::function<void (CDisplayGroup* group, CDisplayGroup* bank)> onGroupsChanged;

    CControl* getControl() const { return control; }
    CDisplayGroup* getGroup() const { return group; }
    CDisplayGroup* getBank() const { return bank; }
    bool getCanGroup() const { return canGroup; }
    bool getControlSelected() const { return controlSelected; }

    // Component.
    void resized() override;

    // Listeners.
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;

private:
    void showControlBox();
    void showGroupBox();
    void showBankBox();
    void changeBankName();
    void changeGroupName();
    void regroup();
    void refresh();
    void groupsChanged();

    CControl* control = nullptr;
    CDisplayGroup* group = nullptr;
    CDisplayGroup* bank = nullptr;
    bool canGroup = false;
    bool controlSelected = false;

    juce::GroupComponent *pageGroup = nullptr, *bankGroup = nullptr, *groupGroup = nullptr,
                         *controlGroup = nullptr;
    juce::TextEditor* pageNameEdit = nullptr;
    juce::TextButton *addButton = nullptr, *insertButton = nullptr, *deleteButton = nullptr,
                     *clearButton = nullptr;
    juce::TextEditor* bankNameEdit = nullptr;
    juce::ToggleButton* bankBarsToggle = nullptr;
    juce::TextEditor* groupNameEdit = nullptr;
    juce::ToggleButton *groupBarsToggle = nullptr, *groupPicketsToggle = nullptr;
    juce::TextButton *selectButton = nullptr, *regroupButton = nullptr;
    juce::TextEditor *nameEdit = nullptr, *line1Edit = nullptr, *line2Edit = nullptr;
    juce::ComboBox* rotaryCombo = nullptr;
    juce::ToggleButton* picketsToggle = nullptr;

    JUCE_DECLARE_NON_COPYABLE (CDisplayTabComp)
};
