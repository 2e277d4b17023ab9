#include "Localisation.h"

#include "Alerts.h"

namespace
{
const juce::String localisationFileName ("local.tevs");
}

juce::File findLocalisationFile (const juce::File& dataFolder, const juce::File& programFolder)
{
    for (const auto& folder : { dataFolder, programFolder })
    {
        const auto candidate = folder.getChildFile (localisationFileName);
        if (candidate.existsAsFile())
            return candidate;
    }
    return {};
}

void installLocalisation (const juce::File& file)
{
    if (file == juce::File())
    {
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        return;
    }

    // The table takes ownership; a failed creation installs none and texts stay untranslated.
    juce::LocalisedStrings::setCurrentMappings (createChecked<juce::LocalisedStrings> (false, file, false));
}
