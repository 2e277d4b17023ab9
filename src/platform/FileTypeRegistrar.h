#pragma once

#include "Service.h"

#include <juce_core/juce_core.h>

#include <memory>

// Tells the desktop that ".tevi" and ".tevl" files open with this program. Only ever adds what is
// missing: anything the user or another program already put there stays as it is. Failures are
// ignored; the program runs the same without the association.
class CFileTypeRegistrar
{
public:
    virtual ~CFileTypeRegistrar() = default;
    virtual void registerFileTypes (const juce::File& programFile) = 0;
    // Waits for what the registration left running.
    virtual void finishRegistration() {}

    static CFileTypeRegistrar& getDefault();
};

using ScopedFileTypeRegistrar = CService<CFileTypeRegistrar>::ScopedOverride;

// The freedesktop form, in a user's data folder (normally ~/.local/share): a shared-MIME-info
// package, a desktop entry and the icons, for a program run from a build or an unpacked folder.
// Nothing is written where one of the system's data folders has the program's entry already.
class CFreedesktopFileTypes : public CFileTypeRegistrar
{
public:
    // refreshDatabases runs the desktop's cache updaters after writing the MIME package or the entry,
    // on a thread of their own: the files are written when registerFileTypes returns, the caches
    // follow.
    CFreedesktopFileTypes (juce::File dataHome, bool refreshDatabases,
                           juce::Array<juce::File> systemDataDirs = {});
    ~CFreedesktopFileTypes() override;

    void registerFileTypes (const juce::File& programFile) override;
    // Waits for the updaters, each until it ends or for 5 s at most, as the start once did.
    void finishRegistration() override;

    juce::File getMimePackageFile() const;
    juce::File getDesktopEntryFile() const;
    juce::File getIconFile (const juce::String& context, const juce::String& iconName) const;

    static juce::String createMimePackage();
    static juce::String createDesktopEntry (const juce::File& programFile);
    // One argument of a desktop entry's Exec key, quoted and escaped.
    static juce::String quoteExecArgument (const juce::String& argument);

private:
    class CUpdaters;
    bool hasSystemEntry() const;

    juce::File dataHome;
    bool refresh;
    juce::Array<juce::File> systemDataDirs;
    std::unique_ptr<CUpdaters> updaters;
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
