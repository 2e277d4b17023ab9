#include "InstanceChannel.h"

#include <deque>
#include <mutex>
#include <thread>

#if JUCE_LINUX || JUCE_BSD
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#define TEV_HAS_INSTANCE_CHANNEL 1
#else
#define TEV_HAS_INSTANCE_CHANNEL 0
#endif

juce::String CInstanceChannel::makeCommandLine (const juce::StringArray& arguments,
                                                const juce::File& baseFolder)
{
    juce::StringArray parts;
    for (auto argument : arguments)
    {
        if (argument.isEmpty())
            continue;
        if (! juce::File::isAbsolutePath (argument) && ! argument.startsWithChar ('~'))
            argument = baseFolder.getChildFile (argument).getFullPathName();
        parts.add (argument.containsChar (' ') && ! argument.isQuotedString() ? argument.quoted() : argument);
    }
    return parts.joinIntoString (" ");
}

#if TEV_HAS_INSTANCE_CHANNEL

namespace
{
constexpr size_t maxCommandLineBytes = 1 << 20;
constexpr int readTimeoutMs = 2000;

void closeQuietly (int& fd)
{
    if (fd >= 0)
        ::close (fd);
    fd = -1;
}

bool makeAddress (const juce::File& file, sockaddr_un& address)
{
    const auto path = file.getFullPathName().toStdString();
    if (path.size() >= sizeof (address.sun_path))
        return false;
    std::memset (&address, 0, sizeof (address));
    address.sun_family = AF_UNIX;
    std::memcpy (address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The folder must be ours alone: a directory (not a link), owned by this user, closed to others.
bool prepareFolder (const juce::File& folder)
{
    const auto path = folder.getFullPathName().toStdString();
    if (::mkdir (path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;

    struct stat info
    {
    };
    if (::lstat (path.c_str(), &info) != 0)
        return false;
    return S_ISDIR (info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

bool waitFor (int fd, short events, int timeoutMs)
{
    pollfd p { fd, events, 0 };
    for (;;)
    {
        const int result = ::poll (&p, 1, timeoutMs);
        if (result < 0 && errno == EINTR)
            continue;
        return result > 0 && (p.revents & (events | POLLHUP)) != 0;
    }
}

bool writeAll (int fd, const char* data, size_t size, int timeoutMs)
{
    while (size > 0)
    {
        if (! waitFor (fd, POLLOUT, timeoutMs))
            return false;
        const auto written = ::send (fd, data, size, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= (size_t) written;
    }
    return true;
}
} // namespace

struct CInstanceChannel::Impl
{
    explicit Impl (juce::File f) : folder (std::move (f)) {}

    ~Impl()
    {
        if (listener.joinable())
        {
            const char wake = 0;
            [[maybe_unused]] const auto ignored = ::write (wakePipe[1], &wake, 1);
            listener.join();
        }
        closeQuietly (wakePipe[0]);
        closeQuietly (wakePipe[1]);
        if (listenSocket >= 0)
        {
            closeQuietly (listenSocket);
            ::unlink (getSocketFile().getFullPathName().toRawUTF8());
        }
        closeQuietly (lockFd); // releases the lock; the lock file itself stays for the next start
    }

    juce::File getSocketFile() const { return folder.getChildFile ("instance"); }
    juce::File getLockFile() const { return folder.getChildFile ("lock"); }

    Role claim()
    {
        if (! prepareFolder (folder))
            return Role::unavailable;

        lockFd = ::open (getLockFile().getFullPathName().toRawUTF8(),
                         O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lockFd < 0)
            return Role::unavailable;

        if (::flock (lockFd, LOCK_EX | LOCK_NB) != 0)
        {
            const bool heldElsewhere = errno == EWOULDBLOCK;
            closeQuietly (lockFd);
            return heldElsewhere ? Role::secondary : Role::unavailable;
        }

        // Holding the lock, any socket left in the folder belongs to a program that has ended.
        sockaddr_un address {};
        if (! makeAddress (getSocketFile(), address))
            return Role::primary;
        ::unlink (address.sun_path);

        listenSocket = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listenSocket < 0 || ::bind (listenSocket, (sockaddr*) &address, sizeof (address)) != 0 ||
            ::listen (listenSocket, 8) != 0 || ::pipe2 (wakePipe, O_CLOEXEC) != 0)
        {
            closeQuietly (listenSocket);
            return Role::primary;
        }

        listener = std::thread ([this] { listen(); });
        return Role::primary;
    }

    void listen()
    {
        for (;;)
        {
            pollfd fds[2] = { { listenSocket, POLLIN, 0 }, { wakePipe[0], POLLIN, 0 } };
            if (::poll (fds, 2, -1) < 0)
            {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (fds[1].revents != 0)
                return;
            if ((fds[0].revents & POLLIN) == 0)
                continue;

            int connection = ::accept4 (listenSocket, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            serve (connection);
            closeQuietly (connection);
        }
    }

    void serve (int connection)
    {
        ucred peer {};
        socklen_t length = sizeof (peer);
        if (::getsockopt (connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::getuid())
            return;

        std::string received;
        char buffer[4096];
        for (;;)
        {
            if (! waitFor (connection, POLLIN, readTimeoutMs))
                return;
            const auto count = ::recv (connection, buffer, sizeof (buffer), 0);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                return;
            if (count == 0)
                break;
            received.append (buffer, (size_t) count);
            if (received.size() > maxCommandLineBytes)
                return;
        }

        // Taken before it is acknowledged: a sender told yes can rely on it.
        deliver (juce::String::fromUTF8 (received.data(), (int) received.size()));
        const char acknowledgement = 1;
        writeAll (connection, &acknowledgement, 1, readTimeoutMs);
    }

    void deliver (const juce::String& commandLine)
    {
        std::lock_guard<std::mutex> delivering (deliveryLock);
        std::function<void (const juce::String&)> target;
        {
            std::lock_guard<std::mutex> guard (stateLock);
            if (! receiver)
            {
                pending.push_back (commandLine);
                return;
            }
            target = receiver;
        }
        target (commandLine);
    }

    void setReceiver (std::function<void (const juce::String&)> newReceiver)
    {
        std::lock_guard<std::mutex> delivering (deliveryLock);
        std::deque<juce::String> waiting;
        {
            std::lock_guard<std::mutex> guard (stateLock);
            receiver = newReceiver;
            if (receiver)
                waiting.swap (pending);
        }
        for (const auto& commandLine : waiting)
            newReceiver (commandLine);
    }

    bool send (const juce::String& commandLine, int timeoutMs)
    {
        sockaddr_un address {};
        if (! makeAddress (getSocketFile(), address))
            return false;

        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
        auto remaining = [deadline]
        {
            return (int) juce::jmax ((juce::int64) 0, (juce::int64) deadline -
                                                          (juce::int64) juce::Time::getMillisecondCounter());
        };

        // The running instance may still be starting and not yet listening.
        for (;;)
        {
            int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0)
                return false;

            if (::connect (fd, (sockaddr*) &address, sizeof (address)) == 0)
            {
                const auto utf8 = commandLine.toStdString();
                bool ok =
                    writeAll (fd, utf8.data(), utf8.size(), remaining()) && ::shutdown (fd, SHUT_WR) == 0;
                char acknowledgement = 0;
                ok = ok && waitFor (fd, POLLIN, remaining()) && ::recv (fd, &acknowledgement, 1, 0) == 1;
                closeQuietly (fd);
                return ok;
            }

            closeQuietly (fd);
            if (remaining() <= 0)
                return false;
            juce::Thread::sleep (juce::jmin (50, remaining()));
        }
    }

    juce::File folder;
    int lockFd = -1, listenSocket = -1;
    int wakePipe[2] = { -1, -1 };
    std::thread listener;
    std::mutex stateLock, deliveryLock;
    std::function<void (const juce::String&)> receiver;
    std::deque<juce::String> pending;
};

CInstanceChannel::CInstanceChannel (juce::File folder) : impl (std::make_unique<Impl> (std::move (folder))) {}

CInstanceChannel::~CInstanceChannel() = default;

CInstanceChannel::Role CInstanceChannel::claim()
{
    if (role == Role::unavailable)
        role = impl->claim();
    return role;
}

bool CInstanceChannel::sendToPrimary (const juce::String& commandLine, int timeoutMs)
{
    return role == Role::secondary && impl->send (commandLine, timeoutMs);
}

void CInstanceChannel::setReceiver (std::function<void (const juce::String&)> receiver)
{
    impl->setReceiver (std::move (receiver));
}

juce::File CInstanceChannel::getDefaultFolder()
{
    // Beside the user's own settings, so that each user (and each home) has one running program.
    const auto parent =
        juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Tev Varnok");
    parent.createDirectory();
    return parent.getChildFile (".instance");
}

#else

struct CInstanceChannel::Impl
{
};

CInstanceChannel::CInstanceChannel (juce::File) {}
CInstanceChannel::~CInstanceChannel() = default;
CInstanceChannel::Role CInstanceChannel::claim()
{
    return role;
}
bool CInstanceChannel::sendToPrimary (const juce::String&, int)
{
    return false;
}
void CInstanceChannel::setReceiver (std::function<void (const juce::String&)>) {}
juce::File CInstanceChannel::getDefaultFolder()
{
    return {};
}

#endif
