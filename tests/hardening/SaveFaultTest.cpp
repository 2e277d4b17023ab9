// Saving a layout or the console file where the file system refuses: error 19, and the file that
// was there stays byte for byte. Each fault is made in a forked child, so that the limits, the
// ignored signal and a dropped user never reach the other tests.
#include "support/ChildProcess.h"
#include "support/ConsoleTestSupport.h"

#include <gtest/gtest.h>

#if ! JUCE_WINDOWS
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace
{
#if ! JUCE_WINDOWS
enum class Fault
{
    readOnlyFolder,
    sizeLimit
};

struct FaultCase
{
    const char* name;
    Fault fault;
    // For the size limit: bytes a file may grow to, counted back from the new file's size when
    // negative (-1: all but the last byte).
    long long limit;
};

const FaultCase faultCases[] = {
    { "read-only folder", Fault::readOnlyFolder, 0 },
    { "no byte may be written", Fault::sizeLimit, 0 },
    { "one byte may be written", Fault::sizeLimit, 1 },
    { "all but the last byte", Fault::sizeLimit, -1 },
};

// Child exit statuses that say what went wrong before the save was tried.
constexpr int childSaved = 10, childWrongAlerts = 11, childCannotDropUser = 12, childFolderWritable = 13,
              childNoLimit = 14;

// Root writes into a read-only folder all the same, so the child gives up root for the unprivileged
// "nobody" first; the folder must then truly refuse it.
int makeFolderRefuse (const juce::File& folder)
{
    if (::geteuid() == 0 && (::setgid (65534) != 0 || ::setuid (65534) != 0))
        return childCannotDropUser;
    if (::access (folder.getFullPathName().toRawUTF8(), W_OK) == 0)
        return childFolderWritable;
    return 0;
}

int limitFileSize (long long bytes)
{
    std::signal (SIGXFSZ, SIG_IGN);
    struct rlimit limit
    {
    };
    if (::getrlimit (RLIMIT_FSIZE, &limit) != 0)
        return childNoLimit;
    limit.rlim_cur = (rlim_t) bytes;
    return ::setrlimit (RLIMIT_FSIZE, &limit) == 0 ? 0 : childNoLimit;
}

#endif

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        names.add (file.getFileName());
    names.sort (false);
    return names;
}

// The save that must fail, the alerts it raised and the size of what it writes when it succeeds.
struct Saving
{
    std::function<bool()> save;
    std::function<std::vector<int>()> alertCodes;
    std::function<void()> clearAlerts;
    juce::File target;
    juce::int64 newSize = 0;
};

#if JUCE_WINDOWS
// No fork, file size limits or users to drop here: the fault Windows makes without them is a file
// that another program holds open, which refuses to be written or replaced.
void checkEveryFault (Saving& saving)
{
    const auto folder = saving.target.getParentDirectory();
    const auto previous = bytesOf (saving.target);
    ASSERT_GT (previous.getSize(), 0u);
    const auto namesBefore = namesIn (folder);

    auto holder = std::make_unique<juce::FileInputStream> (saving.target);
    ASSERT_TRUE (holder->openedOk());
    saving.clearAlerts();
    EXPECT_FALSE (saving.save());
    EXPECT_EQ (saving.alertCodes(), std::vector<int> { 19 });
    holder.reset();
    EXPECT_TRUE (bytesOf (saving.target) == previous);
    EXPECT_EQ (namesIn (folder), namesBefore) << "something half-written was left beside it";

    saving.clearAlerts();
    EXPECT_TRUE (saving.save());
    EXPECT_FALSE (bytesOf (saving.target) == previous);
    EXPECT_EQ (saving.target.getSize(), saving.newSize);
}
#else
void checkEveryFault (Saving& saving)
{
    const auto folder = saving.target.getParentDirectory();
    const auto previous = bytesOf (saving.target);
    ASSERT_GT (previous.getSize(), 0u);
    const auto namesBefore = namesIn (folder);

    for (const auto& test : faultCases)
    {
        SCOPED_TRACE (test.name);
        const long long limit = test.limit < 0 ? saving.newSize + test.limit : test.limit;
        ASSERT_LT (limit, saving.newSize);

        if (test.fault == Fault::readOnlyFolder)
        {
            ASSERT_TRUE (folder.setReadOnly (true, false));
        }
        saving.clearAlerts();

        const int status = runInChild (
            [&]
            {
                const int made =
                    test.fault == Fault::readOnlyFolder ? makeFolderRefuse (folder) : limitFileSize (limit);
                if (made != 0)
                    return made;
                if (saving.save())
                    return childSaved;
                return saving.alertCodes() == std::vector<int> { 19 } ? 0 : childWrongAlerts;
            });

        if (test.fault == Fault::readOnlyFolder)
        {
            ASSERT_TRUE (folder.setReadOnly (false, false));
        }

        EXPECT_EQ (status, 0) << "10 saved, 11 wrong alerts, 12 could not drop root, 13 folder writable";
        EXPECT_TRUE (bytesOf (saving.target) == previous);
        EXPECT_EQ (namesIn (folder), namesBefore) << "something half-written was left beside it";
    }

    // Without a fault the same save goes through, so it was the faults that stopped it.
    saving.clearAlerts();
    EXPECT_TRUE (saving.save());
    EXPECT_FALSE (bytesOf (saving.target) == previous);
    EXPECT_EQ (saving.target.getSize(), saving.newSize);
}
#endif
} // namespace

TEST (SaveFaults, ALayoutThatCannotBeWrittenLeavesThePreviousFileAsItWas)
{
    CLayoutHarness harness;
    const auto folder = harness.temp.child ("layouts");
    ASSERT_TRUE (folder.createDirectory());

    CLayout layout;
    ASSERT_TRUE (harness.loadLayout (layout, layoutXml (controlXml (1, "synth", "vol") +
                                                        controlXml (9, "synth", "pan") +
                                                        controlXml (40, "gm", "vol"))));
    Saving saving;
    saving.target = folder.getChildFile ("kept.tevl");
    saving.save = [&] { return layout.save (saving.target); };
    saving.alertCodes = [&] { return harness.services.alertCodes(); };
    saving.clearAlerts = [&] { harness.services.presenter.clear(); };

    ASSERT_TRUE (saving.save());
    layout.findControl (1)->Display1 = "Changed since the last save, and longer";
    const auto scratch = harness.temp.child ("measure.tevl");
    ASSERT_TRUE (layout.save (scratch));
    saving.newSize = scratch.getSize();

    checkEveryFault (saving);
}

TEST (SaveFaults, AConsoleFileThatCannotBeWrittenLeavesThePreviousFileAsItWas)
{
    CConsoleHarness h;
    h.showLayoutXml (layoutXml (controlXml (1, "keys", "vol")));
    h.connect();
    const auto folder = h.temp.child ("data");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (h.devices.waitUntilDelivered (5000)); // the child must not find the backend busy

    Saving saving;
    saving.target = folder.getChildFile ("main_console.tevc");
    saving.save = [&] { return h.console->saveConsole (saving.target); };
    saving.alertCodes = [&] { return h.services.alertCodes(); };
    saving.clearAlerts = [&] { h.services.presenter.clear(); };

    ASSERT_TRUE (saving.save());
    h.console->megaIncrement = 77;
    h.console->layoutDirectory = "/a/folder/for/layouts/that/makes/the/file/longer";
    const auto scratch = h.temp.child ("measure.tevc");
    ASSERT_TRUE (h.console->saveConsole (scratch));
    saving.newSize = scratch.getSize();

    checkEveryFault (saving);
}
