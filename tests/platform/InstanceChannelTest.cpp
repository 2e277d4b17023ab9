#include "platform/InstanceChannel.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Socket paths are short: the folders live directly in /tmp.
struct ChannelFolder
{
    ChannelFolder()
        : folder (
              juce::File ("/tmp").getChildFile ("tev-channel-" + juce::Uuid().toString().substring (0, 12)))
    {
    }
    ~ChannelFolder() { folder.deleteRecursively(); }
    juce::File folder;
};

// The first probe is ready once its socket is in the folder.
bool waitForSocket (const juce::File& folder)
{
    for (int i = 0; i < 1000 && ! folder.getChildFile ("instance").exists(); ++i)
        juce::Thread::sleep (10);
    return folder.getChildFile ("instance").exists();
}
} // namespace

TEST (InstanceChannel, SecondProcessHandsItsCommandLineToTheFirst)
{
    ChannelFolder channelFolder;
    const auto folderArg = channelFolder.folder.getFullPathName();

    juce::ChildProcess first;
    ASSERT_TRUE (
        first.start (juce::StringArray { TEV_INSTANCE_PROBE, folderArg }, juce::ChildProcess::wantStdOut));
    ASSERT_TRUE (waitForSocket (channelFolder.folder));

    juce::ChildProcess second;
    ASSERT_TRUE (
        second.start (juce::StringArray { TEV_INSTANCE_PROBE, folderArg, "/music/My Bass.tevl", "rel.tevl" },
                      juce::ChildProcess::wantStdOut));
    const auto secondOutput = second.readAllProcessOutput();
    second.waitForProcessToFinish (10000); // reaped, so its exit code is known
    EXPECT_EQ (secondOutput.trim(), "sent");
    EXPECT_EQ (second.getExitCode(), 0u);

    const auto firstOutput = first.readAllProcessOutput();

    first.waitForProcessToFinish (10000); // reaped, so its exit code is known
    const auto expected =
        "received \"/music/My Bass.tevl\" " +
        juce::File::getCurrentWorkingDirectory().getChildFile ("rel.tevl").getFullPathName();
    EXPECT_TRUE (firstOutput.contains (expected)) << firstOutput;
    EXPECT_EQ (first.getExitCode(), 0u);

    // The first has ended: the next start runs as the program again.
    CInstanceChannel next (channelFolder.folder);
    EXPECT_EQ (next.claim(), CInstanceChannel::Role::primary);
}

TEST (InstanceChannel, CommandLinesArrivingBeforeAReceiverAreKept)
{
    ChannelFolder channelFolder;
    CInstanceChannel primary (channelFolder.folder);
    ASSERT_EQ (primary.claim(), CInstanceChannel::Role::primary);

    CInstanceChannel secondary (channelFolder.folder);
    ASSERT_EQ (secondary.claim(), CInstanceChannel::Role::secondary);
    EXPECT_TRUE (secondary.sendToPrimary ("/a.tevl", 5000));
    EXPECT_TRUE (secondary.sendToPrimary ("/b.tevl", 5000));

    juce::StringArray received;
    primary.setReceiver ([&] (const juce::String& commandLine) { received.add (commandLine); });
    EXPECT_EQ (received, juce::StringArray ({ "/a.tevl", "/b.tevl" }));

    primary.setReceiver (nullptr);
    // Only the one holding the lock sends; the primary never does.
    EXPECT_FALSE (primary.sendToPrimary ("/c.tevl", 100));
}

TEST (InstanceChannel, SendingWithNobodyListeningFailsInTime)
{
    ChannelFolder channelFolder;
    CInstanceChannel primary (channelFolder.folder);
    ASSERT_EQ (primary.claim(), CInstanceChannel::Role::primary);
    CInstanceChannel secondary (channelFolder.folder);
    ASSERT_EQ (secondary.claim(), CInstanceChannel::Role::secondary);

    // The primary's socket is gone (for instance removed by hand): the sender gives up.
    ::unlink (channelFolder.folder.getChildFile ("instance").getFullPathName().toRawUTF8());
    EXPECT_FALSE (secondary.sendToPrimary ("/x.tevl", 300));
}

TEST (InstanceChannel, RefusesFoldersOthersCouldReach)
{
    ChannelFolder open;
    open.folder.createDirectory();
    ::chmod (open.folder.getFullPathName().toRawUTF8(), 0755);
    CInstanceChannel openChannel (open.folder);
    EXPECT_EQ (openChannel.claim(), CInstanceChannel::Role::unavailable);

    ChannelFolder target;
    target.folder.createDirectory();
    ChannelFolder link;
    ::chmod (target.folder.getFullPathName().toRawUTF8(), 0700);
    ASSERT_EQ (
        ::symlink (target.folder.getFullPathName().toRawUTF8(), link.folder.getFullPathName().toRawUTF8()),
        0);
    CInstanceChannel linkedChannel (link.folder);
    EXPECT_EQ (linkedChannel.claim(), CInstanceChannel::Role::unavailable);
    link.folder.deleteFile();
}

TEST (InstanceChannel, CommandLineQuotesBlanksAndAnchorsRelativePaths)
{
    const juce::File base ("/work dir");
    EXPECT_EQ (CInstanceChannel::makeCommandLine ({}, base), "");
    EXPECT_EQ (CInstanceChannel::makeCommandLine ({ "/a.tevl", "b c.tevl", "" }, base),
               "/a.tevl \"/work dir/b c.tevl\"");
}
