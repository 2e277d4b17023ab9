/*
 * Shows an instrument, a parameter and a control side by side and writes the user's changes
 * straight into the instrument and control objects. setControl and showInstrument fill the widgets
 * from those objects; the two listener callbacks go the other way and tell the console where the
 * layout or the listening to inputs is affected. control, instrument and parameter are borrowed
 * pointers, so rebuildTree has to run once the instruments have been replaced. A widget that could
 * not be made stays null, which the code here allows for.
 */
#include "CInstrumentTabComp.h"

#include "EditorStyle.h"
#include "console/CConsole.h"
#include "instruments/CInstrumentList.h"
#include "layouts/CControl.h"
#include "platform/MidiDevices.h"
#include "report/Alerts.h"

using namespace editorstyle;

namespace
{
// Item n has id n and index n - 1, so "10" is id 10 at index 9. Channels are stored as the index,
// 0 to 15, which lets a stored channel go straight to selectIndex and an index straight back into
// the object.
void fillChannels (juce::ComboBox& combo)
{
    for (int channel = 1; channel <= 16; ++channel)
        combo.addItem (juce::String (channel), channel);
}

// Leading optional minus and digits; text without digits counts as 0.
juce::int64 leadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();
    const bool negative = *p == '-';
    if (negative)
        ++p;
    juce::int64 v = 0;
    // The limit ends the loop before the number can overflow: v is below 10^12 when a digit is
    // added, so it stays below 10^13. "-12x" gives -12, "1-2" gives 1, and a lone "-" gives 0.
    for (; juce::CharacterFunctions::isDigit (*p) && v < 1000000000000LL; ++p)
        v = v * 10 + (*p - '0');
    return negative ? -v : v;
}
} // namespace

// Each group is made first and its contents only if that worked. Listeners are added after a box
// has been filled, and the closing setControl puts the tab into its empty, disabled state.
CInstrumentTabComp::CInstrumentTabComp (CConsole* consoleToUse) : CTabComp (consoleToUse)
{
    setName ("Assignments Tab");

    auto label = [this] (juce::Component* parent, const char* name, const char* text, int x, int y, int w)
    {
        auto* made = make<juce::Label> (parent, name, text);
        if (made != nullptr)
        {
            styleLabel (*made);
            made->setBounds (x, y, w, rowHeight);
        }
        return made;
    };
    // The width of 100 is only a start: resized stretches the manufacturer, model, name and
    // message fields to the right edge, while minimum and maximum are set to 60 below.
    auto shownEditor = [this] (juce::Component* parent, const char* name, int x, int y)
    {
        auto* made = make<juce::TextEditor> (parent, name);
        if (made != nullptr)
        {
            styleEditor (*made, false, true);
            made->setBounds (x, y, 100, rowHeight);
        }
        return made;
    };

    deviceGroup = make<juce::GroupComponent> (this, "DeviceGroup", "Instrument");
    if (deviceGroup != nullptr)
    {
        deviceGroup->setTopLeftPosition (4, 4);

        tree = make<CInstTreeView> (deviceGroup, this);
        if (tree != nullptr)
        {
            tree->setBounds (11, 24, 100, 200);
            // A TreeView does not own its root item, so rootItem keeps it and the destructor has
            // to detach it from the tree.
            rootItem.reset (createChecked<CInstTreeViewItem> (false, tree, nullptr, "Instruments", -1, -1));
            if (rootItem != nullptr)
            {
                tree->setRootItem (rootItem.get());
                // The root itself is not drawn, so it has to be open for its children to be seen.
                tree->setRootItemVisible (false);
                rootItem->setOpen (true);
            }
        }

        manufacturerLabel = label (deviceGroup, "Manufacturer Label", "Manufacturer", 6, 232, 80);
        manufacturerEdit = shownEditor (deviceGroup, "Manufacturer Edit", 90, 232);
        deviceLabel = label (deviceGroup, "Device Label", "Model", 6, 252, 80);
        deviceEdit = shownEditor (deviceGroup, "Device Edit", 90, 252);
        midiOutLabel = label (deviceGroup, "Midi Out Label", "Midi Out", 6, 272, 80);

        midiOutCombo = make<juce::ComboBox> (deviceGroup, "Midi Out Combo");
        if (midiOutCombo != nullptr)
        {
            midiOutCombo->setBounds (90, 272, 100, rowHeight);
            midiOutCombo->setTextWhenNoChoicesAvailable (TRANS ("No devices available"));
            fillMidiOutCombo();
            midiOutCombo->addListener (this);
        }
        // x is 0 here and for the channel widgets, because resized works out their place from the
        // tab's width.
        midiInLabel = label (deviceGroup, "Midi In Label", "Midi In", 0, 272, midiInLabelWidth);
        midiInCombo = make<juce::ComboBox> (deviceGroup, "Midi In Combo");
        if (midiInCombo != nullptr)
        {
            midiInCombo->setBounds (0, 272, 100, rowHeight);
            midiInCombo->setTextWhenNoChoicesAvailable (TRANS ("No devices available"));
            fillMidiInCombo();
            midiInCombo->addListener (this);
        }

        defaultChannelLabel = make<juce::Label> (deviceGroup, "Default Channel Label", "Channel");
        if (defaultChannelLabel != nullptr)
        {
            styleLabel (*defaultChannelLabel);
            defaultChannelLabel->setBounds (0, 272, 56, rowHeight);
        }
        defaultChannelCombo = make<juce::ComboBox> (deviceGroup, "Default Channel Combo");
        if (defaultChannelCombo != nullptr)
        {
            defaultChannelCombo->setBounds (0, 272, 36, rowHeight);
            fillChannels (*defaultChannelCombo);
            defaultChannelCombo->addListener (this);
        }

        paramGroup = make<juce::GroupComponent> (deviceGroup, "ParamGroup", "Parameter");
        if (paramGroup != nullptr)
        {
            paramGroup->setTopLeftPosition (8, 296);
            label (paramGroup, "Param Name Label", "Name", 6, 24, 72);
            nameEdit = shownEditor (paramGroup, "Name Edit", 82, 24);
            label (paramGroup, "Param Msg Label", "Message", 6, 44, 72);
            messageEdit = shownEditor (paramGroup, "Message Edit", 82, 44);
            label (paramGroup, "Param Min Label", "Minimum", 6, 64, 72);
            minimumEdit = shownEditor (paramGroup, "Minimum Edit", 82, 64);
            if (minimumEdit != nullptr)
                minimumEdit->setSize (60, rowHeight);
            label (paramGroup, "Param Max Label", "Maximum", 152, 64, 66);
            maximumEdit = shownEditor (paramGroup, "Maximum Edit", 222, 64);
            if (maximumEdit != nullptr)
                maximumEdit->setSize (60, rowHeight);
        }
    }

    controlGroup = make<juce::GroupComponent> (this, "ControlGroup", "Control");
    if (controlGroup != nullptr)
    {
        controlGroup->setTopLeftPosition (4, 408);
        label (controlGroup, "Default Label", "Default Value", 6, 24, 80);
        defaultEdit = make<juce::TextEditor> (controlGroup, "Default Edit");
        if (defaultEdit != nullptr)
        {
            styleEditor (*defaultEdit, true, false);
            defaultEdit->setBounds (90, 24, 60, rowHeight);
            // A minus can still be typed in the middle of the digits; leadingInteger then stops at
            // it.
            defaultEdit->setInputRestrictions (6, "-0123456789");
            defaultEdit->addListener (this);
        }
        label (controlGroup, "Channel Label", "Channel", 160, 24, 56);
        channelCombo = make<juce::ComboBox> (controlGroup, "Channel Combo");
        if (channelCombo != nullptr)
        {
            channelCombo->setBounds (220, 24, 40, rowHeight);
            fillChannels (*channelCombo);
            channelCombo->addListener (this);
        }
    }

    // setSize calls resized, so it comes after the widgets are made; earlier there would be
    // nothing to lay out.
    setSize (418, 529 - 30);
    setControl (nullptr);
}

CInstrumentTabComp::~CInstrumentTabComp()
{
    // The tree lets go of the root before either goes.
    if (tree != nullptr)
        tree->setRootItem (nullptr);
    deleteOwnedChildren();
    rootItem.reset();
}

// ---- Layout ----

void CInstrumentTabComp::resized()
{
    // The row at y 272 is laid out from the right: channel box, its label, then the rest is shared
    // by the MIDI boxes. At a tab width of 418, w is 410, the channel box starts at 364 and its
    // label at 304. That leaves 304 - 90 - 8 - 44 - 8 = 154, so the MIDI boxes are 77 wide each,
    // at x 90 and 219.
    const int w = juce::jmax (0, getWidth() - 8);
    if (deviceGroup != nullptr)
    {
        deviceGroup->setSize (w, 398);
        // jmax keeps sizes from going negative when the tab is narrower than its margins.
        if (tree != nullptr)
            tree->setSize (juce::jmax (0, w - tree->getX() - 11), 200);
        for (auto* editor : { manufacturerEdit, deviceEdit })
            if (editor != nullptr)
                editor->setSize (juce::jmax (0, w - editor->getX() - 10), rowHeight);
        // labelX is the left edge of what has been placed so far, so a missing channel box or
        // label leaves its room to the MIDI boxes.
        int labelX = w - 10;
        if (defaultChannelCombo != nullptr)
        {
            defaultChannelCombo->setTopLeftPosition (w - defaultChannelCombo->getWidth() - 10, 272);
            labelX = defaultChannelCombo->getX();
        }
        if (defaultChannelLabel != nullptr)
        {
            defaultChannelLabel->setTopLeftPosition (labelX - defaultChannelLabel->getWidth() - 4, 272);
            labelX = defaultChannelLabel->getX();
        }
        // Out and In share the row before the channel.
        if (midiOutCombo != nullptr)
        {
            const int both = juce::jmax (0, labelX - midiOutCombo->getX() - 8 - midiInLabelWidth - 8);
            midiOutCombo->setSize (both / 2, rowHeight);
            if (midiInLabel != nullptr)
                midiInLabel->setTopLeftPosition (midiOutCombo->getRight() + 4, 272);
            // The input box takes the odd pixel: 155 splits into 77 and 78.
            if (midiInCombo != nullptr)
                midiInCombo->setBounds (midiOutCombo->getRight() + 8 + midiInLabelWidth, 272, both - both / 2,
                                        rowHeight);
        }
        if (paramGroup != nullptr)
        {
            // With the device group 398 high and this one at y 296, 94 pixels remain above the
            // margin of 8.
            paramGroup->setSize (juce::jmax (0, w - paramGroup->getX() - 8),
                                 juce::jmax (0, deviceGroup->getHeight() - paramGroup->getY() - 8));
            for (auto* editor : { nameEdit, messageEdit })
                if (editor != nullptr)
                    editor->setSize (juce::jmax (0, paramGroup->getWidth() - editor->getX() - 10), rowHeight);
        }
    }
    if (controlGroup != nullptr)
        controlGroup->setSize (w, juce::jmax (0, getHeight() - controlGroup->getY() - 4));
}

// The frame lies on the device group, a child that would cover anything drawn in paint, so it is
// drawn after the children. The tree's bounds are relative to the group, hence the shift by the
// group's position.
void CInstrumentTabComp::paintOverChildren (juce::Graphics& g)
{
    // A black frame just outside the tree.
    if (tree == nullptr || deviceGroup == nullptr)
        return;
    g.setColour (juce::Colours::black);
    g.drawRect (tree->getBounds().translated (deviceGroup->getX(), deviceGroup->getY()).expanded (1), 1);
}

// ---- Showing ----

void CInstrumentTabComp::setControl (CControl* controlToShow)
{
    // Also called with the control already shown, to read it again after its channel or instrument
    // has changed, so an unchanged pointer must not end it early.
    control = controlToShow;
    if (control == nullptr)
    {
        showInstrument (nullptr, nullptr);
        showText (defaultEdit, {});
        selectIndex (channelCombo, -1);
        enable (controlGroup, false);
        if (tree != nullptr)
            tree->clearSelectedItems();
        return;
    }

    showInstrument (control->instrument, control->parameter);
    enable (controlGroup, true);
    showText (defaultEdit, juce::String (control->ToggleResetValue));
    // -1 means that the control has no channel of its own, and the box shows the instrument's
    // default instead: with a default of 9 it shows "10".
    int channel = control->Channel;
    if (channel == -1 && control->instrument != nullptr)
        channel = control->instrument->defaultChannel;
    selectIndex (channelCombo, channel);

    if (tree == nullptr)
        return;
    CInstTreeViewItem* found = nullptr;
    if (control->instrument != nullptr && rootItem != nullptr)
    {
        const auto& list = getInstrumentList();
        // Nodes are matched by the instrument's position in the list. A negative k, for an ID the
        // list does not hold, keeps the loop from running.
        const int k = list.indexOfInstrument (control->instrument->InstrumentID);
        juce::TreeViewItem* level = rootItem.get();
        // Global instruments sit one level deeper, under a node looked for as the root's first
        // child. If something else stands there, level becomes null and no node is searched.
        if (control->instrument->global)
        {
            auto* globals = dynamic_cast<CInstTreeViewItem*> (rootItem->getSubItem (0));
            level = globals != nullptr && globals->isGlobals() ? globals : nullptr;
            if (level != nullptr)
                level->setOpen (true);
        }
        for (int i = 0; level != nullptr && k >= 0 && i < level->getNumSubItems(); ++i)
        {
            auto* node = dynamic_cast<CInstTreeViewItem*> (level->getSubItem (i));
            if (node == nullptr || node->instrumentIndex != k)
                continue;
            found = node;
            node->setOpen (true);
            // The parameter's index in the instrument is also its leaf's index in the node.
            // Without such a leaf the cast gives null and the instrument's own node stays the one
            // found.
            if (control->parameter != nullptr)
                if (auto* leaf = dynamic_cast<CInstTreeViewItem*> (
                        node->getSubItem (control->instrument->findParam (control->parameter->ParamID))))
                    found = leaf;
            break;
        }
    }
    // With no match the old selection is dropped, so the tree does not point at an instrument the
    // control does not use.
    if (found == nullptr)
    {
        tree->clearSelectedItems();
        return;
    }
    // Selecting a tree item takes the keyboard focus for the tree; a click on a Kivo must leave
    // the keys with the panel.
    const juce::Component::SafePointer<juce::Component> focused (
        juce::Component::getCurrentlyFocusedComponent());
    found->setSelected (true, true);
    tree->scrollToKeepItemVisible (found);
    // The focus goes back only if it was really lost and its former owner is still on screen. The
    // SafePointer is null if that component was deleted in between.
    if (focused != nullptr && focused->isShowing() && ! focused->hasKeyboardFocus (false))
        focused->grabKeyboardFocus();
}

// Leaves control alone, so the instrument shown can differ from the one assigned to the control. A
// parameter counts only together with its instrument: a null instrument clears both.
void CInstrumentTabComp::showInstrument (CInstrument* instrumentToShow, const CParam* parameterToShow)
{
    instrument = instrumentToShow;
    parameter = instrument != nullptr ? parameterToShow : nullptr;

    const bool withInstrument = instrument != nullptr;
    for (juce::Component* part : std::initializer_list<juce::Component*> {
             manufacturerEdit, deviceEdit, midiOutCombo, midiInCombo, defaultChannelCombo, manufacturerLabel,
             deviceLabel, midiOutLabel, midiInLabel, defaultChannelLabel })
        enable (part, withInstrument);
    showText (manufacturerEdit, withInstrument ? instrument->ManufacturerName : juce::String());
    showText (deviceEdit, withInstrument ? instrument->DeviceName : juce::String());
    // Filled after instrument is set, because both methods read it to add the offered port or
    // "None" and to select the current device.
    fillMidiOutCombo();
    fillMidiInCombo();
    selectIndex (defaultChannelCombo, withInstrument ? instrument->defaultChannel : -1);

    const bool withParameter = parameter != nullptr;
    enable (paramGroup, withParameter);
    showText (nameEdit, withParameter ? parameter->FunctionName : juce::String());
    showText (messageEdit, withParameter ? parameter->Message : juce::String());
    // These are the parameter's own limits; changeDefaultValue clamps to those of the control.
    showText (minimumEdit, withParameter ? juce::String (parameter->ValueRangeMin) : juce::String());
    showText (maximumEdit, withParameter ? juce::String (parameter->ValueRangeMax) : juce::String());
}

// Closing the root first makes the opening a real change, which JUCE reports to the item; opening
// an open item reports nothing. The controls must already be bound to the new instruments, since
// setControl follows control->instrument again.
void CInstrumentTabComp::rebuildTree()
{
    if (rootItem != nullptr)
    {
        rootItem->setOpen (false);
        rootItem->clearSubItems();
        rootItem->setOpen (true);
    }
    // The nodes and the instruments they named may be gone: nothing stays shown from them.
    if (control != nullptr)
        setControl (control);
    else
        showInstrument (nullptr, nullptr);
}

// ---- User changes ----

void CInstrumentTabComp::textEditorTextChanged (juce::TextEditor& editor)
{
    // Runs on every change of the text, so typing one number gives several calls. They share one
    // key per control, and the message names the stored value after clamping, not the text.
    if (&editor == defaultEdit)
    {
        changeDefaultValue();
        if (console != nullptr && control != nullptr)
        {
            const auto n = juce::String (control->ControlID);
            console->notePendingEdit ("default value of " + n, "Default value of " + n + " set to " +
                                                                   juce::String (control->ToggleResetValue));
        }
    }
}

// Clamps the stored value but leaves the text as typed, so that typing can go on. With a range of
// 64 to 127, typing 100 stores 64 after "1", 64 after "10" and 100 after the last digit. An
// emptied field counts as 0 and stores 64 too.
void CInstrumentTabComp::changeDefaultValue()
{
    if (control == nullptr || defaultEdit == nullptr)
        return;
    auto v = leadingInteger (defaultEdit->getText());
    if (v < control->ValueRangeMin)
        v = control->ValueRangeMin;
    else if (v > control->ValueRangeMax)
        v = control->ValueRangeMax;
    control->ToggleResetValue = (int) v;
    if (console != nullptr)
        console->refreshControl (0);
}

// The box decides what is changed: the control for channelCombo, the instrument for the others. An
// index below 0 is no choice and changes nothing.
void CInstrumentTabComp::comboBoxChanged (juce::ComboBox* box)
{
    if (box == nullptr)
        return;
    if (box == defaultChannelCombo)
    {
        changeDefaultChannel();
    }
    else if (box == channelCombo)
    {
        if (control == nullptr || box->getSelectedItemIndex() < 0)
            return;
        // Choosing "10" stores 9, while the edit text says 10. This also ends a -1, so the control
        // stops showing the instrument's default.
        control->Channel = box->getSelectedItemIndex();
        if (console != nullptr)
        {
            console->refreshControl (0);
            const auto n = juce::String (control->ControlID);
            console->commitEdit ("channel of " + n, "Channel of " + n + " set to " + box->getText());
        }
    }
    else if (box == midiInCombo)
    {
        if (instrument == nullptr || box->getSelectedItemIndex() < 0)
            return;
        // Told by id, because "None" stands after the devices: with three inputs its index is 3,
        // which setMidiInput would get as a device number.
        if (box->getSelectedId() == noInputItem)
            instrument->chooseMidiInput ({});
        else
            instrument->setMidiInput (box->getSelectedItemIndex());
        if (console != nullptr)
            console->listenToInstruments();
        // Filled again so that the box shows what the instrument now reports and "None" stays only
        // while an input is chosen.
        fillMidiInCombo();
    }
    else if (box == midiOutCombo)
    {
        if (instrument == nullptr || box->getSelectedItemIndex() < 0)
            return;
        // The offered port comes after the devices too, so it is told by id and chosen by name.
        if (box->getSelectedId() == offeredOutputItem)
            instrument->chooseMidiOutput (CDeviceChoice::named (instrument->getOfferedOutputName()));
        else
            instrument->setMidiOutput (box->getSelectedItemIndex());
        // A device that would not open leaves the previous one, which the combo box shows again.
        fillMidiOutCombo();
    }
}

// Selects what the instrument reports, not what was clicked. Device i gets id i + 1, because id 0
// means no selection in a ComboBox; the special ids start at 1 << 20, far above these.
void CInstrumentTabComp::fillMidiOutCombo()
{
    if (midiOutCombo == nullptr)
        return;

    // Read anew each time: devices come and go.
    midiOutCombo->clear (juce::dontSendNotification);
    const auto names = getMidiDevices().getOutputNames();
    for (int i = 0; i < names.size(); ++i)
        midiOutCombo->addItem (names[i], i + 1);
    if (instrument != nullptr && instrument->isOutputOffered())
        midiOutCombo->addItem (instrument->getOfferedOutputName(), offeredOutputItem);

    // Without devices there is nothing to select either: the box says so.
    midiOutCombo->setTextWhenNothingSelected (
        midiOutCombo->getNumItems() == 0 ? TRANS ("No devices available") : TRANS ("Please select a device"));
    // Without an instrument the devices are listed but none is selected, and the box shows the
    // text just set.
    if (instrument == nullptr)
        return;
    if (instrument->isPlayingThroughOfferedOutput())
        midiOutCombo->setSelectedId (offeredOutputItem, juce::dontSendNotification);
    else
        selectIndex (midiOutCombo, instrument->getMidiOutputIndex());
}

// Follows fillMidiOutCombo, but here having no selection is a normal state, so the empty text is
// "None" whenever devices exist.
void CInstrumentTabComp::fillMidiInCombo()
{
    if (midiInCombo == nullptr)
        return;

    midiInCombo->clear (juce::dontSendNotification);
    const auto names = getMidiDevices().getInputNames();
    for (int i = 0; i < names.size(); ++i)
        midiInCombo->addItem (names[i], i + 1);
    midiInCombo->setTextWhenNothingSelected (names.isEmpty() ? TRANS ("No devices available")
                                                             : TRANS ("None"));
    // Reports are optional: an input once chosen can be let go again.
    if (instrument != nullptr && instrument->getMidiInputChoice().isSet())
        midiInCombo->addItem (TRANS ("None"), noInputItem);
    if (instrument != nullptr)
        selectIndex (midiInCombo, instrument->getMidiInputIndex());
}

void CInstrumentTabComp::changeDefaultChannel()
{
    if (instrument == nullptr || defaultChannelCombo == nullptr)
        return;
    const int i = defaultChannelCombo->getSelectedItemIndex();
    // Picking the same channel again must not bring up the question below.
    if (i < 0 || i == instrument->defaultChannel)
        return;
    instrument->defaultChannel = i;
    // The new default is already stored here; without an edited layout there are no controls to
    // ask about.
    if (console == nullptr || console->getEditedLayout() == nullptr)
        return;
    // The question may run a modal loop: the instrument shown is kept for after it.
    auto* changed = instrument;
    if (askYesNo (54))
    {
        console->updateInstrumentControls (changed, {}, i);
        // The selected control may be among those updated, so it is read again. The comparison
        // uses the instrument kept from before the question, as another may be shown by now.
        if (control != nullptr && control->instrument == changed)
            setControl (control);
    }
    console->markEdited();
    console->commitEdit ("channel of " + changed->getDisplayName(), "Channel " + juce::String (i + 1) +
                                                                        " carried into the controls of " +
                                                                        changed->getDisplayName());
}
