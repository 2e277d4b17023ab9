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
#if JUCE_LINUX || JUCE_BSD
        // The framework knows only ~/.config.
        return freedesktopConfigHome (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}),
                                      juce::File::getSpecialLocation (juce::File::userHomeDirectory));
#else
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
#endif
    }

    juce::File getFormerUserApplicationDataFolder() override
    {
        const auto former = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
        return former != getUserApplicationDataFolder() ? former : juce::File();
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

namespace
{
// A test of the text: the framework counts "~/..." as absolute, the freedesktop rule does not.
bool isAbsoluteVariable (const juce::String& variable)
{
    return variable.startsWithChar ('/');
}
} // namespace

juce::File freedesktopDataHome (const juce::String& variable, const juce::File& home)
{
    if (isAbsoluteVariable (variable))
        return juce::File (variable);
    return home.getChildFile (".local").getChildFile ("share");
}

juce::File freedesktopConfigHome (const juce::String& variable, const juce::File& home)
{
    if (isAbsoluteVariable (variable))
        return juce::File (variable);
    return home.getChildFile (".config");
}

juce::Array<juce::File> freedesktopDataDirs (const juce::String& variable)
{
    juce::StringArray paths;
    paths.addTokens (variable, ":", {});
    juce::Array<juce::File> folders;
    for (const auto& path : paths)
        if (isAbsoluteVariable (path))
            folders.addIfNotAlreadyThere (juce::File (path));
    if (folders.isEmpty())
        folders = { juce::File ("/usr/local/share"), juce::File ("/usr/share") };
    return folders;
}

juce::File programFilesFolderFor (const juce::File& programFile)
{
    const auto beside = programFile.getParentDirectory();
#if ! JUCE_WINDOWS
    // A folder that holds the files itself wins, so a build or an unpacked copy stays whole even
    // inside a prefix that has an installed copy too.
    const bool filesBeside = beside.getChildFile ("local.tevs").existsAsFile() ||
                             beside.getChildFile ("Instruments").isDirectory();
    const auto shared = beside.getParentDirectory().getChildFile ("share").getChildFile ("tev-varnok");
    if (! filesBeside && beside.getFileName() == "bin" && shared.isDirectory())
        return shared;
#endif
    return beside;
}

juce::File getProgramFilesFolder()
{
    return programFilesFolderFor (CService<CFolderLocator>::get().getProgramFile());
}

bool isInstalledProgram()
{
    const auto programFile = CService<CFolderLocator>::get().getProgramFile();
    return programFilesFolderFor (programFile) != programFile.getParentDirectory();
}

CFolderLocator& CFolderLocator::getDefault()
{
    static CSystemFolderLocator locator;
    return locator;
}
