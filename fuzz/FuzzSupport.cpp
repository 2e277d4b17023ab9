/*
 * Sets up the surroundings the fuzz targets run in. Constructing the environment creates a scratch
 * folder and installs the translation table; its destructor undoes both. In between, a target
 * writes its input there as a file and can fill an instrument list from definitions copied there.
 */
#include "FuzzSupport.h"

#include <unistd.h>

namespace
{
juce::File scratchRoot()
{
    // Memory-backed where there is one: every execution writes its input.
    const juce::File shm ("/dev/shm");
    return shm.isDirectory() ? shm : juce::File::getSpecialLocation (juce::File::tempDirectory);
}
} // namespace

// The process number in the name keeps fuzzers running side by side apart.
CFuzzEnvironment::CFuzzEnvironment()
    : scratch (scratchRoot().getChildFile ("tev-fuzz-" + juce::String ((int) ::getpid())))
{
    scratch.createDirectory();
    // JUCE takes ownership of the table; setting nullptr in the destructor deletes it.
    juce::LocalisedStrings::setCurrentMappings (
        new juce::LocalisedStrings (juce::File (TEV_SOURCE_DIR "/resources/local.tevs"), false));
}

CFuzzEnvironment::~CFuzzEnvironment()
{
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    scratch.deleteRecursively();
}

juce::File CFuzzEnvironment::writeInput (const uint8_t* data, size_t size, const juce::String& name) const
{
    const auto file = scratch.getChildFile (name);
    file.replaceWithData (data, size);
    return file;
}

void CFuzzEnvironment::loadInstruments (CInstrumentList& list)
{
    const auto folder = scratch.getChildFile ("Instruments");
    folder.createDirectory();
    // Both sources go into one folder, so a fixture replaces a shipped definition of the same file
    // name.
    for (const char* source : { TEV_SOURCE_DIR "/instruments", TEV_SOURCE_DIR "/tests/fixtures/messages" })
        for (const auto& file : juce::File (source).findChildFiles (juce::File::findFiles, false, "*.tevi"))
            file.copyFileTo (folder.getChildFile (file.getFileName()));
    list.loadFromFolder (folder);
    presenter.checksum = 0;
}
