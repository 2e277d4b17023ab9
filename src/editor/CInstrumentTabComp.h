#pragma once

#include "CInstTreeView.h"
#include "CTabComp.h"

#include <memory>

class CControl;
class CInstrument;
struct CParam;

// The editor tab "Assignments": the instrument tree to drag parameters from, the instrument and
// parameter selected in it or assigned to the selected control, the instrument's MIDI output and
// default channel, and the selected control's default value and channel.
class CInstrumentTabComp : public CTabComp, public juce::ComboBox::Listener
{
public:
    explicit CInstrumentTabComp (CConsole* console);
    ~CInstrumentTabComp() override;

    void setControl (CControl* control);
    void showInstrument (CInstrument* instrument, const CParam* parameter);
    void rebuildTree();

    CConsole* getConsole() const { return console; }
    CControl* getControl() const { return control; }
    CInstrument* getInstrument() const { return instrument; }
    const CParam* getParameter() const { return parameter; }
    CInstTreeView* getTree() const { return tree; }
    CInstTreeViewItem* getRootItem() const { return rootItem.get(); }

    // Component.
    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;

    // Listeners.
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void comboBoxChanged (juce::ComboBox* box) override;

private:
    // The output devices of the moment, and the instrument's offered port while ports are offered.
    void fillMidiOutCombo();
    // The input devices of the moment: an instrument set to one reports its values back.
    void fillMidiInCombo();
    static constexpr int offeredOutputItem = 1 << 20;
    static constexpr int noInputItem = (1 << 20) + 1;
    static constexpr int midiInLabelWidth = 44;
    void changeDefaultChannel();
    void changeDefaultValue();

    CControl* control = nullptr;
    CInstrument* instrument = nullptr;
    const CParam* parameter = nullptr;
    std::unique_ptr<CInstTreeViewItem> rootItem;

    juce::GroupComponent* deviceGroup = nullptr;
    CInstTreeView* tree = nullptr;
    juce::Label *manufacturerLabel = nullptr, *deviceLabel = nullptr, *midiOutLabel = nullptr,
                *midiInLabel = nullptr, *defaultChannelLabel = nullptr;
    juce::TextEditor *manufacturerEdit = nullptr, *deviceEdit = nullptr;
    juce::ComboBox *midiOutCombo = nullptr, *midiInCombo = nullptr, *defaultChannelCombo = nullptr;

    juce::GroupComponent* paramGroup = nullptr;
    juce::TextEditor *nameEdit = nullptr, *messageEdit = nullptr, *minimumEdit = nullptr,
                     *maximumEdit = nullptr;

    juce::GroupComponent* controlGroup = nullptr;
    juce::TextEditor* defaultEdit = nullptr;
    juce::ComboBox* channelCombo = nullptr;

    JUCE_DECLARE_NON_COPYABLE (CInstrumentTabComp)
};
