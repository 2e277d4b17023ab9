/*
 * Checks, in Windows builds only, the version details embedded in the built programs against the
 * version and notice the build passes in as macros. The first test opens each program by its path,
 * the second reads the running test binary and compares what tevtool prints about itself, and the
 * third expects empty texts from files that have no such details. On other platforms no test is
 * compiled here.
 */
#include "platform/VersionInfo.h"

#include <gtest/gtest.h>

#if JUCE_WINDOWS
namespace
{
const juce::String expectedVersion (TEV_EXPECTED_VERSION);
// Decoded explicitly as UTF-8, because juce::String's plain char constructor is meant for ASCII
// and would garble other characters.
const juce::String expectedNotice (juce::CharPointer_UTF8 (TEV_EXPECTED_NOTICE));
} // namespace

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
        // The expected name comes from the path itself, so renaming a binary without updating its
        // resource fails here.
        EXPECT_EQ (info.getString ("OriginalFilename"), program.getFileName()) << c.program;
        EXPECT_EQ (info.getString ("NoSuchString"), "") << c.program;
    }
}

TEST (VersionResource, TheRunningProgramReadsItsOwn)
{
    // This binary carries a resource of its own, told apart from the programs' by its description.
    EXPECT_EQ (CResourceVersionInfo().getString ("FileDescription"), "Tev Varnok tests");
    EXPECT_EQ (CVersionInfo::getDefault().getFileVersion(), expectedVersion);
    EXPECT_EQ (CVersionInfo::getDefault().getLegalNotice(), expectedNotice);

    // tevtool prints what it reads from its own.
    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start (juce::StringArray { TEV_TOOL, "--version" }, juce::ChildProcess::wantStdOut));
    // Reading comes before waiting: it drains the pipe until the output ends, so tevtool can't
    // stall on a full one.
    const auto output = tool.readAllProcessOutput();
    tool.waitForProcessToFinish (10000);
    EXPECT_EQ (output.trim(), "tevtool " + expectedVersion);
}

TEST (VersionResource, AFileWithoutOneGivesEmptyTexts)
{
    const juce::File runtime (TEV_RUNTIME_DIR);
    const juce::File files[] = {
        juce::File (TEV_INSTANCE_PROBE),               // a program built without one
        runtime.getChildFile ("local.tevs"),           // no program at all
        runtime.getChildFile ("no-such-program.exe"),  // nothing there
    };
    for (const auto& file : files)
    {
        CResourceVersionInfo info (file);
        EXPECT_EQ (info.getFileVersion(), "") << file.getFullPathName();
        EXPECT_EQ (info.getLegalNotice(), "") << file.getFullPathName();
    }
}
#endif
