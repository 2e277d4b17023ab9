#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class CSettingsHost;

// The "Control Tev" page: the surface's MIDI ports, the ports offered to other programs, the step of a
// shifted Kivo turn and the windows' zoom.
class CTevSettingsComponent : public juce::Component
{
public:
    static constexpr int maxShiftDigits = 5;

    CTevSettingsComponent (CSettingsHost* owner, int width, int height);
    ~CTevSettingsComponent() override;

    void paint (juce::Graphics& g) override;

    // Hands the choices to the console: both ports are opened again even when unchanged.
    void apply();

    juce::ComboBox* getInCombo() const { return inCombo.get(); }
    juce::ComboBox* getOutCombo() const { return outCombo.get(); }
    // "Offer ports to other programs": disabled, with a tooltip saying why, where the system
    // cannot offer ports.
    juce::ToggleButton* getOfferToggle() const { return offerToggle.get(); }
    juce::TextEditor* getMegaEdit() const { return megaEdit.get(); }
    // The desktop's default first, then each zoom step; steps at which the main window would not
    // fit on the screen cannot be chosen.
    juce::ComboBox* getZoomCombo() const { return zoomCombo.get(); }
    // The console's zoom choice an item of the zoom combo box stands for (0: the default).
    static int zoomOfItem (int itemId);

    // The device a combo box stands for in the current device list: its own index while that
    // still names the same device, else the first device of that name, else -1.
    static int resolveDevice (const juce::ComboBox& combo, const juce::StringArray& namesNow);

private:
    CSettingsHost* owner;
    juce::TextLayout introText;
    std::unique_ptr<juce::GroupComponent> midiGroup;
    std::unique_ptr<juce::Label> inLabel, outLabel;
    std::unique_ptr<juce::ComboBox> inCombo, outCombo;
    std::unique_ptr<juce::ToggleButton> offerToggle;
    std::unique_ptr<juce::GroupComponent> controlsGroup;
    std::unique_ptr<juce::Label> megaLabel;
    std::unique_ptr<juce::TextEditor> megaEdit;
    std::unique_ptr<juce::Label> zoomLabel;
    std::unique_ptr<juce::ComboBox> zoomCombo;
    int initialZoomItem = 0;
};
