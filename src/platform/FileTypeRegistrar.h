#pragma once

#include "Service.h"

#include <juce_core/juce_core.h>

// Tells the desktop that ".tevi" and ".tevl" files open with this program. Only ever adds what is
// missing: anything the user or another program already put there stays as it is. Failures are
// ignored; the program runs the same without the association.
class CFileTypeRegistrar
{
public:
    virtual ~CFileTypeRegistrar() = default;
    virtual void registerFileTypes (const juce::File& programFile) = 0;

    static CFileTypeRegistrar& getDefault();
};

using ScopedFileTypeRegistrar = CService<CFileTypeRegistrar>::ScopedOverride;

// The freedesktop form, in a user's data folder (normally ~/.local/share): a shared-MIME-info
// package, a desktop entry and the icons.
class CFreedesktopFileTypes : public CFileTypeRegistrar
{
public:
    // refreshDatabases runs the desktop's cache updaters after writing the MIME package or the entry.
    CFreedesktopFileTypes (juce::File dataHome, bool refreshDatabases);

    void registerFileTypes (const juce::File& programFile) override;

    juce::File getMimePackageFile() const;
    juce::File getDesktopEntryFile() const;
    juce::File getIconFile (const juce::String& context, const juce::String& iconName) const;

    static juce::String createMimePackage();
    static juce::String createDesktopEntry (const juce::File& programFile);
    // One argument of a desktop entry's Exec key, quoted and escaped.
    static juce::String quoteExecArgument (const juce::String& argument);

private:
    juce::File dataHome;
    bool refresh;
};

// Records the program files it was asked to register, for tests.
class CRecordingFileTypeRegistrar : public CFileTypeRegistrar
{
public:
    void registerFileTypes (const juce::File& programFile) override
    {
        registered.add (programFile.getFullPathName());
    }
    juce::StringArray registered;
};
