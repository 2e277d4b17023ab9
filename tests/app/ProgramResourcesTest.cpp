/*
 * On Windows, compares the icons and version details inside the built programs with the data and
 * texts of the build; on other platforms it compiles to no tests. Icons are checked twice:
 * readIconGroups takes the raw pictures out of the resources, then the shell's own functions
 * extract them as a user would see them. Version texts are read through CResourceVersionInfo from
 * named files and from the running program, and once through the output of the command-line tool.
 */
#include "TevBinaryData.h"
#include "platform/VersionInfo.h"

#include <gtest/gtest.h>

#if JUCE_WINDOWS
#include <windows.h>

#include <shellapi.h>

namespace
{
const juce::String expectedVersion (TEV_EXPECTED_VERSION);
// juce::String takes a plain char pointer as ASCII; the UTF-8 wrapper lets the notice hold other
// characters.
const juce::String expectedNotice (juce::CharPointer_UTF8 (TEV_EXPECTED_NOTICE));

// The icon groups of a program file in the order of their indices, each with the data of its one
// picture.
std::vector<juce::MemoryBlock> readIconGroups (const juce::File& program)
{
    std::vector<juce::MemoryBlock> pictures;
    // Loaded as data, the program's code does not run. If loading fails the list stays empty and
    // the caller's count check reports it.
    const auto module = LoadLibraryExW (program.getFullPathName().toWideCharPointer(), nullptr,
                                        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr)
        return pictures;

    // LockResource points into the loaded module. The MemoryBlock copies those bytes, so the
    // pictures outlive FreeLibrary; a resource that is not found gives an empty block.
    auto resource = [module] (LPCWSTR name, LPCWSTR type)
    {
        const auto found = FindResourceW (module, name, type);
        const auto loaded = found != nullptr ? LoadResource (module, found) : nullptr;
        if (loaded == nullptr)
            return juce::MemoryBlock();
        return juce::MemoryBlock (LockResource (loaded), (size_t) SizeofResource (module, found));
    };

    // Groups are looked up by number from 1 until one is missing, so a gap in the numbering would
    // hide those after it. Group 1 becomes index 0 of the result.
    for (WORD group = 1;; ++group)
    {
        const auto directory = resource (MAKEINTRESOURCEW (group), MAKEINTRESOURCEW (14)); // RT_GROUP_ICON
        // A header of three words, then entries of 14 bytes ending in the picture's id.
        if (directory.getSize() < 6 + 14)
            break;
        const auto* bytes = static_cast<const unsigned char*> (directory.getData());
        // The first entry starts at byte 6 and its id at offset 12, so bytes 18 and 19 are read,
        // which the check for 20 bytes allows. The low byte comes first: 5 and 1 give 5 + 256 =
        // 261.
        const WORD picture = (WORD) (bytes[6 + 12] | (bytes[6 + 13] << 8));
        // A missing picture still adds an empty block, which keeps each later picture at its
        // group's index.
        pictures.push_back (resource (MAKEINTRESOURCEW (picture), MAKEINTRESOURCEW (3))); // RT_ICON
    }
    FreeLibrary (module);
    return pictures;
}
} // namespace

TEST (ProgramIcons, TheProgramCarriesTheIconsItsFileTypesName)
{
    const juce::File program (TEV_PROGRAM);

    // Index 0 the program, 1 instrument definitions, 2 layouts: the ",1" and ",2" of the registry.
    const auto groups = readIconGroups (program);
    // The lines below index three elements, so a wrong count has to end the test here.
    ASSERT_EQ (groups.size(), 3u);
    EXPECT_TRUE (groups[0] ==
                 juce::MemoryBlock (TevBinaryData::app_png, (size_t) TevBinaryData::app_pngSize));
    EXPECT_TRUE (groups[1] == juce::MemoryBlock (TevBinaryData::instrument_png,
                                                 (size_t) TevBinaryData::instrument_pngSize));
    EXPECT_TRUE (groups[2] ==
                 juce::MemoryBlock (TevBinaryData::layout_png, (size_t) TevBinaryData::layout_pngSize));

    // The shell counts them and makes an icon of each, at the system's icon size.
    const auto path = program.getFullPathName();
    // Index -1 with no arrays to fill asks for the number of icons instead of extracting them.
    EXPECT_EQ (ExtractIconExW (path.toWideCharPointer(), -1, nullptr, nullptr, 0), 3u);
    for (UINT index = 0; index < 3; ++index)
    {
        const auto icon = ExtractIconW (nullptr, path.toWideCharPointer(), index);
        // ExtractIconW returns null when there is no such icon and 1 when the file is not of a
        // kind that holds icons, so only larger values are handles.
        ASSERT_GT ((uintptr_t) icon, (uintptr_t) 1) << index;
        ICONINFO info {};
        ASSERT_TRUE (GetIconInfo (icon, &info)) << index;
        BITMAP picture {};
        EXPECT_TRUE (GetObjectW (info.hbmColor, sizeof (picture), &picture) > 0) << index;
        EXPECT_EQ (picture.bmWidth, GetSystemMetrics (SM_CXICON)) << index;
        EXPECT_EQ (picture.bmHeight, GetSystemMetrics (SM_CYICON)) << index;
        // GetIconInfo makes new bitmaps that belong to the caller, so both are deleted besides the
        // icon itself.
        DeleteObject (info.hbmColor);
        DeleteObject (info.hbmMask);
        DestroyIcon (icon);
    }
}

TEST (VersionResource, EachProgramCarriesTheBuildsVersionAndNotice)
{
    const struct
    {
        const char* program;
        const char* description;
    } cases[] = {
        { TEV_PROGRAM, "Tev Varnok" },
        { TEV_TOOL, "Tev Varnok command-line companion" },
    };

    for (const auto& c : cases)
    {
        const juce::File program (c.program);
        CResourceVersionInfo info (program);
        EXPECT_EQ (info.getFileVersion(), expectedVersion) << c.program;
        EXPECT_EQ (info.getLegalNotice(), expectedNotice) << c.program;
        EXPECT_EQ (info.getString ("ProductVersion"), expectedVersion) << c.program;
        EXPECT_EQ (info.getString ("ProductName"), "Tev Varnok") << c.program;
        EXPECT_EQ (info.getString ("FileDescription"), c.description) << c.program;
        // Compared with the name on disk, so renaming a program without its resource fails here.
        EXPECT_EQ (info.getString ("OriginalFilename"), program.getFileName()) << c.program;
        EXPECT_EQ (info.getString ("NoSuchString"), "") << c.program;
    }
}

TEST (VersionResource, TheRunningProgramReadsItsOwn)
{
    // This binary carries a resource of its own, told apart from the programs' by its description.
    EXPECT_EQ (CResourceVersionInfo().getString ("FileDescription"), "Tev Varnok tests");
    // The default source, with no override in force, has to read the running program too.
    EXPECT_EQ (CVersionInfo::getDefault().getFileVersion(), expectedVersion);
    EXPECT_EQ (CVersionInfo::getDefault().getLegalNotice(), expectedNotice);

    // tevtool prints what it reads from its own.
    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start (juce::StringArray { TEV_TOOL, "--version" }, juce::ChildProcess::wantStdOut));
    // Reading to the end comes before waiting: a child whose output pipe is full would block and
    // never finish.
    const auto output = tool.readAllProcessOutput();
    tool.waitForProcessToFinish (10000);
    EXPECT_EQ (output.trim(), "tevtool " + expectedVersion);
}

TEST (VersionResource, AFileWithoutOneGivesEmptyTexts)
{
    const juce::File runtime (TEV_RUNTIME_DIR);
    const juce::File files[] = {
        juce::File (TEV_INSTANCE_PROBE),              // a program built without one
        runtime.getChildFile ("local.tevs"),          // no program at all
        runtime.getChildFile ("no-such-program.exe"), // nothing there
    };
    for (const auto& file : files)
    {
        CResourceVersionInfo info (file);
        EXPECT_EQ (info.getFileVersion(), "") << file.getFullPathName();
        EXPECT_EQ (info.getLegalNotice(), "") << file.getFullPathName();
    }
}
#endif
