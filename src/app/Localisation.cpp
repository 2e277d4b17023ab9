#include "Localisation.h"

#include "Alerts.h"
#include "instruments/XmlReading.h"
#include "platform/FileTrust.h"

namespace
{
const juce::String localisationFileName ("local.tevs");
}

juce::File findLocalisationFile (const juce::File& dataFolder, const juce::File& programFolder,
                                 juce::File* distrusted)
{
    for (const auto& folder : { dataFolder, programFolder })
    {
        const auto candidate = folder.getChildFile (localisationFileName);
        // A pipe or a device under the name would hold the start up.
        if (! xmlread::isPlainFile (candidate))
            continue;
        // The table gives the update link's address: one that another user could have written is
        // not taken from the user's own folder.
        if (folder == dataFolder &&
            (! isOwnAndClosedToWriters (folder) || ! isOwnAndClosedToWriters (candidate)))
        {
            if (distrusted != nullptr)
                *distrusted = candidate;
            continue;
        }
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

    // The table takes ownership; a failed creation installs none and texts stay untranslated. Read
    // as the definitions are, so that bytes of another encoding cannot mislead the formatter.
    juce::LocalisedStrings::setCurrentMappings (
        createChecked<juce::LocalisedStrings> (false, xmlread::readTextFile (file), false));
}
