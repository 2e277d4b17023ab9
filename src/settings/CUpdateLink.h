#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The link to updates of the instrument definitions. Its target comes from the localisation
// file, which anyone can edit, so only a web address is ever opened: a local path or another
// scheme would start whatever program the system binds to it. When nothing opens the address, an
// alert gives it to copy.
class CUpdateLink : public juce::HyperlinkButton
{
public:
    CUpdateLink (const juce::String& linkText, const juce::String& target);

    const juce::String& getTarget() const { return target; }

    // An http or https URL with a host, of printable characters without spaces or quotes.
    static bool isLaunchable (const juce::String& candidate);

protected:
    void clicked() override;

private:
    juce::String target;
};
