#include "FileTypeRegistrar.h"

#include "Folders.h"
#include "TevBinaryData.h"
#include "TevDesktopFiles.h"

#include <vector>

namespace
{
constexpr const char* instrumentIconName = "application-x-tev-instrument";
constexpr const char* layoutIconName = "application-x-tev-layout";
constexpr const char* programIconName = "tev-varnok";

// Writes a file only where nothing exists yet; true when it was written.
bool writeWhenAbsent (const juce::File& file, const void* data, size_t size)
{
    // exists() follows links and says no for a dangling one, so the second test keeps such a link
    // from counting as a free place.
    if (file.exists() || file.isSymbolicLink())
        return false;
    if (! file.getParentDirectory().createDirectory())
        return false;
    return file.replaceWithData (data, size);
}

bool writeWhenAbsent (const juce::File& file, const juce::String& text)
{
    const auto utf8 = text.toStdString();
    return writeWhenAbsent (file, utf8.data(), utf8.size());
}

#if JUCE_WINDOWS
class CWindowsRegistryFileTypes : public CFileTypeRegistrar
{
public:
    void registerFileTypes (const juce::File& programFile) override
    {
        const auto program = programFile.getFullPathName();
        const auto command = program.quoted() + " " + juce::String ("%1").quoted();

        // Key paths of the registry, in the order the shell expects them; existing values stay.
        const std::pair<const char*, juce::String> values[] = {
            { "HKEY_CLASSES_ROOT\\.tevi\\DefaultIcon\\", program + ",1" },
            { "HKEY_CLASSES_ROOT\\.tevl\\DefaultIcon\\", program + ",2" },
            { "HKEY_CLASSES_ROOT\\.tevi\\shell\\open\\command\\", command },
            { "HKEY_CLASSES_ROOT\\.tevl\\shell\\open\\command\\", command },
        };

        for (const auto& [key, value] : values)
            if (! juce::WindowsRegistry::valueExists (key))
                juce::WindowsRegistry::setValue (key, value);
    }
};
#endif

class CNoFileTypes : public CFileTypeRegistrar
{
public:
    void registerFileTypes (const juce::File&) override {}
};
} // namespace

CFileTypeRegistrar& CFileTypeRegistrar::getDefault()
{
#if JUCE_WINDOWS
    static CWindowsRegistryFileTypes registrar;
#elif JUCE_LINUX || JUCE_BSD
    static CFreedesktopFileTypes registrar (
        freedesktopDataHome (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {}),
                             juce::File::getSpecialLocation (juce::File::userHomeDirectory)),
        true, freedesktopDataDirs (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_DIRS", {})));
#else
    static CNoFileTypes registrar;
#endif
    return registrar;
}

// The updaters one after the other, each waited for up to 5 s. On a first start they took some
// 40 ms before the window could show, and far more where the user's MIME folder is full.
class CFreedesktopFileTypes::CUpdaters : public juce::Thread
{
public:
    explicit CUpdaters (std::vector<juce::StringArray> commandsToRun)
        : juce::Thread ("Desktop cache updaters"), commands (std::move (commandsToRun))
    {
    }
    // Without waiting: the updater under way goes on to its end by itself.
    ~CUpdaters() override { stopThread (-1); }

    void run() override
    {
        for (const auto& command : commands)
        {
            juce::ChildProcess process;
            if (! process.start (command, 0))
                continue;
            for (int waited = 0; process.isRunning() && waited < 5000; waited += 10)
                if (threadShouldExit() || wait (10))
                    return;
        }
    }

private:
    std::vector<juce::StringArray> commands;
};

CFreedesktopFileTypes::CFreedesktopFileTypes (juce::File dataHomeToUse, bool refreshDatabases,
                                              juce::Array<juce::File> systemDataDirsToCheck)
    : dataHome (std::move (dataHomeToUse)), refresh (refreshDatabases),
      systemDataDirs (std::move (systemDataDirsToCheck))
{
}

CFreedesktopFileTypes::~CFreedesktopFileTypes() = default;

void CFreedesktopFileTypes::finishRegistration()
{
    if (updaters != nullptr)
        updaters->waitForThreadToExit (-1);
    updaters.reset();
}

juce::File CFreedesktopFileTypes::getMimePackageFile() const
{
    return dataHome.getChildFile ("mime").getChildFile ("packages").getChildFile ("tev-varnok.xml");
}

juce::File CFreedesktopFileTypes::getDesktopEntryFile() const
{
    return dataHome.getChildFile ("applications").getChildFile ("tev-varnok.desktop");
}

// For "apps" and "tev-varnok" this gives icons/hicolor/64x64/apps/tev-varnok.png. The name without
// its extension is what the package and the entry refer to.
juce::File CFreedesktopFileTypes::getIconFile (const juce::String& context,
                                               const juce::String& iconName) const
{
    return dataHome.getChildFile ("icons")
        .getChildFile ("hicolor")
        .getChildFile ("64x64")
        .getChildFile (context)
        .getChildFile (iconName + ".png");
}

juce::String CFreedesktopFileTypes::createMimePackage()
{
    return juce::String::fromUTF8 (tevMimePackage);
}

// The path /opt/a$b 5% comes out as "/opt/a\\$b 5%%", and a single backslash becomes four: doubled
// for the quoting, then doubled again for the string value.
juce::String CFreedesktopFileTypes::quoteExecArgument (const juce::String& argument)
{
    // Inside a quoted Exec argument " ` $ and \ take a backslash; the key's value is itself a
    // string whose backslashes are escaped once more. A literal % is written %%.
    juce::String quoted ("\"");
    for (auto p = argument.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '"' || c == '`' || c == '$')
            quoted << "\\\\" << juce::String::charToString (c);
        else if (c == '\\')
            quoted << "\\\\\\\\";
        else if (c == '%')
            quoted << "%%";
        else if (c == '\n')
            quoted << "\\n";
        else if (c == '\r')
            quoted << "\\r";
        else if (c == '\t')
            quoted << "\\t";
        else
            quoted << juce::String::charToString (c);
    }
    return quoted + "\"";
}

juce::String CFreedesktopFileTypes::createDesktopEntry (const juce::File& programFile)
{
    // TryExec takes no quoting, only the escapes of a string value: a program that has moved away
    // then hides the entry instead of leaving one that fails.
    const auto path = programFile.getFullPathName();
    const auto tryExec =
        path.replace ("\\", "\\\\").replace ("\n", "\\n").replace ("\t", "\\t").replace ("\r", "\\r");
    return juce::String::fromUTF8 (tevDesktopEntryTemplate)
        .replace ("@TEV_DESKTOP_EXEC@", quoteExecArgument (path))
        .replace ("@TEV_DESKTOP_TRYEXEC@", tryExec);
}

bool CFreedesktopFileTypes::hasSystemEntry() const
{
    for (const auto& folder : systemDataDirs)
        if (folder != dataHome &&
            folder.getChildFile ("applications").getChildFile ("tev-varnok.desktop").exists())
            return true;
    return false;
}

void CFreedesktopFileTypes::registerFileTypes (const juce::File& programFile)
{
    // An installed copy's entry, MIME package and icons serve; one of the user's would hide them.
    if (hasSystemEntry())
        return;

    const bool wrotePackage = writeWhenAbsent (getMimePackageFile(), createMimePackage());
    const bool wroteEntry = writeWhenAbsent (getDesktopEntryFile(), createDesktopEntry (programFile));

    writeWhenAbsent (getIconFile ("mimetypes", instrumentIconName), TevBinaryData::instrument_png,
                     TevBinaryData::instrument_pngSize);
    writeWhenAbsent (getIconFile ("mimetypes", layoutIconName), TevBinaryData::layout_png,
                     TevBinaryData::layout_pngSize);
    writeWhenAbsent (getIconFile ("apps", programIconName), TevBinaryData::app_png,
                     TevBinaryData::app_pngSize);

    if (! refresh)
        return;

    std::vector<juce::StringArray> commands;
    if (wrotePackage)
        commands.push_back ({ "update-mime-database", dataHome.getChildFile ("mime").getFullPathName() });
    if (wroteEntry)
        commands.push_back (
            { "update-desktop-database", dataHome.getChildFile ("applications").getFullPathName() });
    if (commands.empty())
        return;

    // One registration's updaters after the other's.
    finishRegistration();
    updaters = std::make_unique<CUpdaters> (std::move (commands));
    updaters->startThread();
}
