/*
 * Tests the channel through which a second start of the program hands its command line to the one
 * already running. claim() comes first and settles the role: the first claimant of a folder is
 * primary and listens on the socket "instance" there, a later one is secondary and may send. Some
 * tests put both roles in this process, others start a probe program to get real separate
 * processes. The socket tests are built only off Windows, where they are registered as skipped
 * instead; the command line test at the end runs everywhere.
 */
#include "platform/InstanceChannel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <vector>

#if JUCE_WINDOWS
#include "support/WindowsSkips.h"

// The reason given for every skipped test below. A socket test added to the other branch needs its
// own line here to show up as skipped.
#define TEV_NO_SOCKET_CHANNEL                                                                                \
    "the channel over a Unix socket in a folder of the user's own is Linux's; Windows hands a "              \
    "second start over through the framework's broadcast"
TEV_SKIPPED_ON_WINDOWS (InstanceChannel, SecondProcessHandsItsCommandLineToTheFirst, TEV_NO_SOCKET_CHANNEL)
TEV_SKIPPED_ON_WINDOWS (InstanceChannel, CommandLinesArrivingBeforeAReceiverAreKept, TEV_NO_SOCKET_CHANNEL)
TEV_SKIPPED_ON_WINDOWS (InstanceChannel, SendingWithNobodyListeningFailsInTime, TEV_NO_SOCKET_CHANNEL)
TEV_SKIPPED_ON_WINDOWS (InstanceChannel, RefusesFoldersOthersCouldReach, TEV_NO_SOCKET_CHANNEL)
TEV_SKIPPED_ON_WINDOWS (InstanceChannel, FolderIsTheSessionsOrTheUsersOwnInTheTemporaryFolder,
                        TEV_NO_SOCKET_CHANNEL)
TEV_SKIPPED_ON_WINDOWS (InstanceChannel, SilentSendersDelayNoOne, TEV_NO_SOCKET_CHANNEL)
#else
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// Socket paths are short: the folders live directly in /tmp.
struct ChannelFolder
{
    // Only picks an unused name and creates nothing: tests that need the folder beforehand make it
    // themselves. Declare it ahead of the channels using it, so that they are destroyed before the
    // folder is deleted.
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
    // Waits at most 1000 times 10 ms, about ten seconds, so a probe that fails to start cannot
    // hang the test.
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
    // Without this wait the second probe could claim the folder first and the roles would be
    // swapped.
    ASSERT_TRUE (waitForSocket (channelFolder.folder));

    juce::ChildProcess second;
    ASSERT_TRUE (
        second.start (juce::StringArray { TEV_INSTANCE_PROBE, folderArg, "/music/My Bass.tevl", "rel.tevl" },
                      juce::ChildProcess::wantStdOut));
    // Returns once the probe has closed its output, so no separate wait for the message is needed.
    const auto secondOutput = second.readAllProcessOutput();
    second.waitForProcessToFinish (10000); // reaped, so its exit code is known
    EXPECT_EQ (secondOutput.trim(), "sent");
    EXPECT_EQ (second.getExitCode(), 0u);

    const auto firstOutput = first.readAllProcessOutput();

    first.waitForProcessToFinish (10000); // reaped, so its exit code is known
    // The path with a blank arrives quoted, and the relative one is made absolute by the sender.
    // The probes inherit this process's working directory, so it can be used to work out the
    // result.
    const auto expected =
        "received \"/music/My Bass.tevl\" " +
        juce::File::getCurrentWorkingDirectory().getChildFile ("rel.tevl").getFullPathName();
    EXPECT_TRUE (firstOutput.contains (expected)) << firstOutput;
    EXPECT_EQ (first.getExitCode(), 0u);

    // The first has ended: the next start runs as the program again.
    CInstanceChannel next (channelFolder.folder);
    // Whatever the ended process left in the folder must not block a new claim.
    EXPECT_EQ (next.claim(), CInstanceChannel::Role::primary);
}

TEST (InstanceChannel, CommandLinesArrivingBeforeAReceiverAreKept)
{
    ChannelFolder channelFolder;
    CInstanceChannel primary (channelFolder.folder);
    ASSERT_EQ (primary.claim(), CInstanceChannel::Role::primary);

    // Both channels live in one process, so the claim has to tell two objects apart, not merely
    // two processes.
    CInstanceChannel secondary (channelFolder.folder);
    ASSERT_EQ (secondary.claim(), CInstanceChannel::Role::secondary);
    // Success means the primary has taken the line, even though no receiver is set yet.
    EXPECT_TRUE (secondary.sendToPrimary ("/a.tevl", 5000));
    EXPECT_TRUE (secondary.sendToPrimary ("/b.tevl", 5000));

    juce::StringArray received;
    primary.setReceiver ([&] (const juce::String& commandLine) { received.add (commandLine); });
    // Read straight after setReceiver without waiting or locking: the kept lines are delivered
    // during that call, in the order they were sent.
    EXPECT_EQ (received, juce::StringArray ({ "/a.tevl", "/b.tevl" }));

    // The receiver refers to the local list, which is destroyed before the channel because it was
    // declared later.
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
    // The secondary claimed its role while the socket existed, so the failure has to come from
    // sending, within the given 300 ms.
    EXPECT_FALSE (secondary.sendToPrimary ("/x.tevl", 300));
}

TEST (InstanceChannel, RefusesFoldersOthersCouldReach)
{
    ChannelFolder open;
    open.folder.createDirectory();
    ::chmod (open.folder.getFullPathName().toRawUTF8(), 0755);
    CInstanceChannel openChannel (open.folder);
    // Mode 0755 lets others list and enter the folder, which is enough for a refusal even though
    // they cannot write.
    EXPECT_EQ (openChannel.claim(), CInstanceChannel::Role::unavailable);

    // The target is closed to others and would pass by itself, so only the link can be the cause
    // of the refusal.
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

TEST (InstanceChannel, FolderIsTheSessionsOrTheUsersOwnInTheTemporaryFolder)
{
    ChannelFolder runtime, temp, taken;
    runtime.folder.createDirectory();
    temp.folder.createDirectory();
    // The temporary folder is shared between users, so the name carries the user's number; inside
    // the session's folder plain "tev-varnok" is enough.
    const auto perUser = "tev-varnok-" + juce::String ((juce::int64)::getuid());
    const auto inTemp = temp.folder.getChildFile (perUser).getChildFile ("key");

    // The session's folder first, made closed to others.
    const auto chosen = CInstanceChannel::chooseFolder (runtime.folder.getFullPathName(), temp.folder, "key");
    EXPECT_EQ (chosen, runtime.folder.getChildFile ("tev-varnok").getChildFile ("key"));
    struct stat info
    {
    };
    // chooseFolder has already created the parent by the time it returns, so its mode can be read
    // here.
    ASSERT_EQ (::stat (chosen.getParentDirectory().getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0700u);

    // No runtime folder, a relative one, or one whose socket path would not fit: the temporary one.
    const auto longRuntime = runtime.folder.getChildFile (juce::String::repeatedString ("x", 120));
    ASSERT_TRUE (longRuntime.createDirectory());
    for (const juce::String& given :
         { juce::String(), juce::String ("run/user"), longRuntime.getFullPathName() })
        EXPECT_EQ (CInstanceChannel::chooseFolder (given, temp.folder, "key"), inTemp) << given;

    // Another's (here: open to others) is passed over for /tmp's.
    taken.folder.createDirectory();
    ASSERT_TRUE (taken.folder.getChildFile (perUser).createDirectory());
    ::chmod (taken.folder.getChildFile (perUser).getFullPathName().toRawUTF8(), 0755);
    // This result lies in the real /tmp, outside the ChannelFolder objects, so nothing here
    // deletes it.
    EXPECT_EQ (CInstanceChannel::chooseFolder ({}, taken.folder, "key"),
               juce::File ("/tmp").getChildFile (perUser).getChildFile ("key"));

    // A key too long for any address leaves none: the channel is unavailable, not silent.
    const auto none =
        CInstanceChannel::chooseFolder ({}, temp.folder, juce::String::repeatedString ("k", 120));
    EXPECT_EQ (none, juce::File());
    // The path is given directly, without chooseFolder, so claim() has to notice by itself that it
    // is too long.
    CInstanceChannel channel (
        temp.folder.getChildFile (perUser).getChildFile (juce::String::repeatedString ("k", 120)));
    EXPECT_EQ (channel.claim(), CInstanceChannel::Role::unavailable);
}

// Senders that connect and say nothing, more than the listener's deadline would let it serve one
// after another within a sender's patience, do not keep a real second process from handing over.
TEST (InstanceChannel, SilentSendersDelayNoOne)
{
    ChannelFolder channelFolder;
    juce::StringArray received;
    // Lines that arrive while a receiver is set can come in on another thread, so the list is
    // guarded here, unlike in the test that reads kept lines.
    std::mutex lock;
    CInstanceChannel primary (channelFolder.folder);
    ASSERT_EQ (primary.claim(), CInstanceChannel::Role::primary);
    primary.setReceiver (
        [&] (const juce::String& commandLine)
        {
            std::lock_guard<std::mutex> guard (lock);
            received.add (commandLine);
        });

    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto socketPath = channelFolder.folder.getChildFile ("instance").getFullPathName().toStdString();
    // The extra byte copies the terminating zero. The path has 5 + 12 + 12 + 9 = 38 characters,
    // well within sun_path.
    std::memcpy (address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    std::vector<int> silent;
    for (int i = 0; i < 4; ++i)
    {
        const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ (::connect (fd, (sockaddr*) &address, sizeof (address)), 0);
        // Kept open until the end: a closed connection would no longer be a silent sender.
        silent.push_back (fd);
    }

    juce::ChildProcess second;
    ASSERT_TRUE (second.start (juce::StringArray { TEV_INSTANCE_PROBE, channelFolder.folder.getFullPathName(),
                                                   "/after/the/silent.tevl" },
                               juce::ChildProcess::wantStdOut));
    EXPECT_EQ (second.readAllProcessOutput().trim(), "sent");
    second.waitForProcessToFinish (10000);
    EXPECT_EQ (second.getExitCode(), 0u);
    {
        // There is no wait before this check, so the receiver must have run by the time the second
        // process ended.
        std::lock_guard<std::mutex> guard (lock);
        EXPECT_EQ (received, juce::StringArray ({ "/after/the/silent.tevl" }));
    }
    primary.setReceiver (nullptr);
    for (auto fd : silent)
        ::close (fd);
}
#endif

// Blank entries are dropped and relative paths are joined to the base before quoting is decided.
// With a blank in the base, even a relative name without one would come out quoted.
TEST (InstanceChannel, CommandLineQuotesBlanksAndAnchorsRelativePaths)
{
#if JUCE_WINDOWS
    const juce::File base ("C:\\work dir");
    EXPECT_EQ (CInstanceChannel::makeCommandLine ({}, base), "");
    EXPECT_EQ (CInstanceChannel::makeCommandLine ({ "C:\\a.tevl", "b c.tevl", "" }, base),
               "C:\\a.tevl \"C:\\work dir\\b c.tevl\"");
#else
    const juce::File base ("/work dir");
    EXPECT_EQ (CInstanceChannel::makeCommandLine ({}, base), "");
    EXPECT_EQ (CInstanceChannel::makeCommandLine ({ "/a.tevl", "b c.tevl", "" }, base),
               "/a.tevl \"/work dir/b c.tevl\"");
#endif
}
