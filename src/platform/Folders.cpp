#include "Folders.h"

namespace
{
class CSystemFolderLocator : public CFolderLocator
{
public:
    juce::File getProgramFile() override
    {
#if JUCE_LINUX || JUCE_BSD
        // The framework derives the path from how the program was started, which is relative
        // when it was started by a relative path; the kernel knows the real file.
        const auto linked = juce::File ("/proc/self/exe").getLinkedTarget();
        if (linked.existsAsFile())
            return linked;
#endif
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    }

    juce::File getUserApplicationDataFolder() override
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    }

    juce::File getUserFilesFolder() override
    {
#if JUCE_LINUX || JUCE_BSD
        return freedesktopDataHome (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {}),
                                    juce::File::getSpecialLocation (juce::File::userHomeDirectory))
            .getChildFile ("tev-varnok");
#else
        // Beside the console file, in the user's roaming application data.
        return getUserApplicationDataFolder().getChildFile ("Tev Varnok");
#endif
    }
};
} // namespace

juce::File freedesktopDataHome (const juce::String& variable, const juce::File& home)
{
    // A test of the text: the framework counts "~/..." as absolute, the freedesktop rule does not.
    if (variable.startsWithChar ('/'))
        return juce::File (variable);
    return home.getChildFile (".local").getChildFile ("share");
}

CFolderLocator& CFolderLocator::getDefault()
{
    static CSystemFolderLocator locator;
    return locator;
}
