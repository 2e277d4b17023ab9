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
};
} // namespace

CFolderLocator& CFolderLocator::getDefault()
{
    static CSystemFolderLocator locator;
    return locator;
}
