// The baseline of the start-up figure: a JUCE program that only opens a window.
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class CBareApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Bare Window"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        window = std::make_unique<juce::DocumentWindow> ("Bare Window", juce::Colours::grey, 0);
        window->setBounds (100, 20, 428, 675);
        window->setVisible (true);
    }
    void shutdown() override { window.reset(); }

private:
    std::unique_ptr<juce::DocumentWindow> window;
};
} // namespace

START_JUCE_APPLICATION (CBareApplication)
