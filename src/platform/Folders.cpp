#include "Folders.h"

namespace
{
class CSystemFolderLocator : public CFolderLocator
{
public:
    juce::File getProgramFile() override
    {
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
