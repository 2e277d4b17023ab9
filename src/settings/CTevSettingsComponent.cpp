/*
 * Shows the console's MIDI ports, port offering, shift increment and zoom as editable controls,
 * and writes them back when apply() is called. The constructor fills the controls once from the
 * console, and later edits live only in them. Combo boxes hold positions and texts rather than
 * devices or percentages, so resolveDevice() and zoomOfItem() translate the selection back. The
 * item numbering in the fill helpers and in those two functions must therefore change together.
 * Without an owner or console the page still builds with fallback values, and apply() does
 * nothing.
 */
#include "CTevSettingsComponent.h"
#include "SettingsText.h"

#include "CSettingsHost.h"

#include "console/CConsole.h"
#include "platform/MidiDevices.h"
#include "report/Alerts.h"
#include "widgets/Zoom.h"

namespace
{
// The pages are pale: their captions are dark.
void darken (juce::Component& component)
{
    // One helper serves both labels and group boxes: a component merely stores a colour id it does
    // not draw with.
    component.setColour (juce::Label::textColourId, juce::Colours::black);
    component.setColour (juce::GroupComponent::textColourId, juce::Colours::black);
    component.setColour (juce::GroupComponent::outlineColourId, juce::Colour (128, 128, 128));
}

// Item 1 is the desktop's default, items 2 on the zoom steps in order.
void fillZoomCombo (juce::ComboBox& combo, const CSettingsHost* owner, int chosen)
{
    // Without an owner to ask, the caption falls back to the smallest step.
    const int desktopDefault = owner != nullptr ? owner->getDesktopDefaultZoom() : zoom::smallestPercent;
    combo.addItem (TRANS ("Desktop default") + " (" + juce::String (desktopDefault) + " %)", 1);
    // A step's id is its index in zoom::steps plus 2, which zoomOfItem() undoes: the step at index
    // 2 gets id 4, and 4 - 2 gives index 2 again. Id 0 is not usable, as the combo box reserves it
    // for no selection.
    int id = 2;
    for (const int step : zoom::steps)
    {
        combo.addItem (juce::String (step) + " %", id);
        // A zoom the window would not fit at stays in the list, but cannot be chosen.
        combo.setItemEnabled (id,
                              step == zoom::smallestPercent || owner == nullptr || owner->zoomFits (step));
        ++id;
    }
    // A choice of 0 means the desktop default and selects item 1, so it is kept away from the step
    // lookup.
    const int wanted = chosen == 0 ? 0 : zoom::wantedPercent (chosen, 1.0);
    const auto* step = std::find (std::begin (zoom::steps), std::end (zoom::steps), wanted);
    combo.setSelectedId (chosen == 0 ? 1 : 2 + (int) (step - std::begin (zoom::steps)),
                         juce::dontSendNotification);
}

// A chosen device that is away stays the choice, shown after the devices there are: it opens by
// itself when it comes, and OK leaves it chosen.
void fillDeviceCombo (juce::ComboBox& combo, const juce::StringArray& names, int selectedIndex,
                      const CDeviceChoice& awaited)
{
    combo.setTextWhenNothingSelected (TRANS ("Please select a device"));
    combo.setTextWhenNoChoicesAvailable (TRANS ("No devices available"));
    for (int k = 0; k < names.size(); ++k)
        combo.addItem (names[k], k + 1);
    // An index of -1 or one past the list fails this test. If no device is awaited either, nothing
    // is selected and the prompt text shows.
    if (juce::isPositiveAndBelow (selectedIndex, names.size()))
        combo.setSelectedItemIndex (selectedIndex, juce::dontSendNotification);
    else if (awaited.isSet())
    {
        // With two names present the ids 1 and 2 are taken, so the awaited device gets id 3, at
        // index 2. Its text carries a suffix, so it differs from the plain device name when
        // resolveDevice() compares.
        combo.addItem (awaited.name + " (" + TRANS ("not connected") + ")", names.size() + 1);
        combo.setSelectedItemIndex (names.size(), juce::dontSendNotification);
    }
}
} // namespace

CTevSettingsComponent::CTevSettingsComponent (CSettingsHost* ownerToUse, int w, int h) : owner (ownerToUse)
{
    setSize (w, h);
    introText = layoutSettingsIntro ("Please configure your Control Tev.", w - 8);

    // The console can be null while the program quits, hence the fallback at each use below.
    auto* console = owner != nullptr ? owner->getConsole() : nullptr;

    midiGroup.reset (createChecked<juce::GroupComponent> (false, "MidiGroup", TRANS ("Midi Ports")));
    if (midiGroup != nullptr)
    {
        darken (*midiGroup);
        // The group spans y 60 to 160. Its children are placed relative to the group, not to the
        // page.
        midiGroup->setBounds (4, 60, w - 8, 100);
        addAndMakeVisible (*midiGroup);

        inLabel.reset (createChecked<juce::Label> (false, "In Label", TRANS ("In")));
        if (inLabel != nullptr)
        {
            darken (*inLabel);
            inLabel->setBounds (4, 22, 40, 20);
            midiGroup->addAndMakeVisible (*inLabel);
        }
        outLabel.reset (createChecked<juce::Label> (false, "Out Label", TRANS ("Out")));
        if (outLabel != nullptr)
        {
            darken (*outLabel);
            outLabel->setBounds (4, 48, 40, 20);
            midiGroup->addAndMakeVisible (*outLabel);
        }

        auto& devices = getMidiDevices();
        inCombo.reset (createChecked<juce::ComboBox> (false, "In Combo"));
        if (inCombo != nullptr)
        {
            // The right edge falls at w - 16 inside a group w - 8 wide, leaving 8 pixels. The
            // output combo box and the toggle end at the same edge.
            inCombo->setBounds (50, 22, w - 66, 20);
            fillDeviceCombo (*inCombo, devices.getInputNames(),
                             console != nullptr ? console->getSurfaceInputIndex() : -1,
                             console != nullptr ? console->getSurfaceInputChoice() : CDeviceChoice());
            midiGroup->addAndMakeVisible (*inCombo);
        }
        outCombo.reset (createChecked<juce::ComboBox> (false, "Out Combo"));
        if (outCombo != nullptr)
        {
            outCombo->setBounds (50, 48, w - 66, 20);
            fillDeviceCombo (*outCombo, devices.getOutputNames(),
                             console != nullptr ? console->getSurfaceOutputIndex() : -1,
                             console != nullptr ? console->getSurfaceOutputChoice() : CDeviceChoice());
            midiGroup->addAndMakeVisible (*outCombo);
        }

        offerToggle.reset (
            createChecked<juce::ToggleButton> (false, TRANS ("Offer ports to other programs")));
        if (offerToggle != nullptr)
        {
            offerToggle->setName ("Offer Ports Toggle");
            offerToggle->setColour (juce::ToggleButton::textColourId, juce::Colours::black);
            offerToggle->setColour (juce::ToggleButton::tickColourId, juce::Colours::black);
            offerToggle->setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (128, 128, 128));
            offerToggle->setBounds (46, 72, w - 62, 20);
            offerToggle->setToggleState (console != nullptr && console->getOfferPorts(),
                                         juce::dontSendNotification);
            if (devices.canOfferPorts())
                offerToggle->setTooltip (TRANS (
                    "Gives Tev Varnok MIDI ports of its own, \"Tev Varnok Surface\" and one per instrument "
                    "set to it, that patchbays and other programs can connect to"));
            else
            {
                // Being disabled also makes apply() skip the toggle, so the console's stored
                // setting is left alone on such a system.
                offerToggle->setEnabled (false);
                offerToggle->setTooltip (
                    TRANS ("Not available: this system has no MIDI service through which "
                           "other programs could connect (on Linux, the ALSA sequencer)"));
            }
            midiGroup->addAndMakeVisible (*offerToggle);
        }
    }

    controlsGroup.reset (createChecked<juce::GroupComponent> (false, "CtrlGroup", TRANS ("Controls")));
    if (controlsGroup != nullptr)
    {
        darken (*controlsGroup);
        controlsGroup->setBounds (4, 172, w - 8, 74);
        addAndMakeVisible (*controlsGroup);

        megaLabel.reset (createChecked<juce::Label> (false, "Mega Label", TRANS ("Shift Increment Value")));
        if (megaLabel != nullptr)
        {
            darken (*megaLabel);
            megaLabel->setBounds (4, 22, 140, 16);
            controlsGroup->addAndMakeVisible (*megaLabel);
        }
        megaEdit.reset (createChecked<juce::TextEditor> (false, "Mega Edit"));
        if (megaEdit != nullptr)
        {
            megaEdit->setBounds (150, 22, 45, 16);
            megaEdit->setColour (juce::TextEditor::outlineColourId, juce::Colour (128, 128, 128));
            megaEdit->setColour (juce::TextEditor::shadowColourId, juce::Colours::black.withAlpha (0.22f));
            // Digits only, at most five: the value cannot be negative, and its maximum of 99999
            // fits an int.
            megaEdit->setInputRestrictions (maxShiftDigits, "0123456789");
            megaEdit->setText (juce::String (console != nullptr ? console->megaIncrement : 0), false);
            controlsGroup->addAndMakeVisible (*megaEdit);
        }

        zoomLabel.reset (createChecked<juce::Label> (false, "Zoom Label", TRANS ("Zoom")));
        if (zoomLabel != nullptr)
        {
            darken (*zoomLabel);
            zoomLabel->setBounds (4, 44, 140, 20);
            controlsGroup->addAndMakeVisible (*zoomLabel);
        }
        zoomCombo.reset (createChecked<juce::ComboBox> (false, "Zoom Combo"));
        if (zoomCombo != nullptr)
        {
            zoomCombo->setBounds (150, 44, 200, 20);
            fillZoomCombo (*zoomCombo, owner, console != nullptr ? console->zoomPercent : 0);
            // Taken after filling, so that apply() can tell a user's choice from the initial
            // selection.
            initialZoomItem = zoomCombo->getSelectedId();
            controlsGroup->addAndMakeVisible (*zoomCombo);
        }
    }
}

// Members are destroyed in reverse order of declaration, so the controls go before the group boxes
// that show them.
CTevSettingsComponent::~CTevSettingsComponent() = default;

void CTevSettingsComponent::paint (juce::Graphics& g)
{
    // The text gets the band from y 20 to 60, ending where the MIDI group starts.
    introText.draw (g, juce::Rectangle<float> (4.0f, 20.0f, (float) getWidth() - 8.0f, 40.0f));
}

int CTevSettingsComponent::resolveDevice (const juce::ComboBox& combo, const juce::StringArray& namesNow)
{
    // No selection gives -1, which apply() passes on to the console like any other index.
    const int index = combo.getSelectedItemIndex();
    if (index < 0)
        return -1;
    // Suppose "B" was chosen at index 1 of A, B. If A is unplugged, the list is just B, index 1
    // reads as an empty string, and the search by name returns 0. Checking the index first matters
    // when two devices share a name: the search alone would always return the first.
    const auto name = combo.getItemText (index);
    // Devices may have come or gone while the window was open: the name the user saw decides.
    if (namesNow[index] == name)
        return index;
    return namesNow.indexOf (name);
}

// Each control is tested on its own, since a group box that could not be created leaves its
// children null.
void CTevSettingsComponent::apply()
{
    auto* console = owner != nullptr ? owner->getConsole() : nullptr;
    if (console == nullptr)
        return;

    // The names are read afresh here, not kept from the constructor, so the indexes passed on fit
    // the current device list.
    auto& devices = getMidiDevices();
    if (inCombo != nullptr)
        console->openSurfaceInput (resolveDevice (*inCombo, devices.getInputNames()));
    if (outCombo != nullptr)
        console->openSurfaceOutput (resolveDevice (*outCombo, devices.getOutputNames()));
    if (offerToggle != nullptr && offerToggle->isEnabled() &&
        offerToggle->getToggleState() != console->getOfferPorts())
        console->setOfferPorts (offerToggle->getToggleState());
    // An emptied field reads as 0.
    if (megaEdit != nullptr)
        console->megaIncrement = megaEdit->getText().getIntValue();
    // Untouched, the choice stays as the console file had it.
    if (zoomCombo != nullptr && zoomCombo->getSelectedId() != initialZoomItem && owner != nullptr)
    {
        // Stored first, because applyZoom() works from the console's choice.
        console->zoomPercent = zoomOfItem (zoomCombo->getSelectedId());
        owner->applyZoom();
    }
}

int CTevSettingsComponent::zoomOfItem (int itemId)
{
    // Item 1 gives -1 and no selection gives -2. Both fall outside the steps and return 0, the
    // desktop default.
    const int index = itemId - 2;
    return juce::isPositiveAndBelow (index, (int) std::size (zoom::steps)) ? zoom::steps[index] : 0;
}
