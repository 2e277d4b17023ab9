#include "InstanceChannel.h"

#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
// How long one sender may take to send its command line; others are served meanwhile.
constexpr int readTimeoutMs = 2000;
// Senders served at once; more wait in the socket's queue until one is done.
constexpr size_t maxClients = 16;
// The name of the socket in the channel's folder, which the address must have room for.
const char* const socketName = "instance";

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

    juce::File getSocketFile() const { return folder.getChildFile (socketName); }
    juce::File getLockFile() const { return folder.getChildFile ("lock"); }

    Role claim()
    {
        // A socket the others could not reach would make this the program without a hand-over.
        sockaddr_un address {};
        if (! makeAddress (getSocketFile(), address) || ! prepareFolder (folder))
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
        ::unlink (address.sun_path);

        listenSocket = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listenSocket < 0 || ::bind (listenSocket, (sockaddr*) &address, sizeof (address)) != 0 ||
            ::listen (listenSocket, 64) != 0 || ::pipe2 (wakePipe, O_CLOEXEC) != 0)
        {
            closeQuietly (listenSocket);
            return Role::primary;
        }

        listener = std::thread ([this] { listen(); });
        return Role::primary;
    }

    // One sender at a time, each with its own deadline: a sender that connects and says nothing
    // holds up nobody but itself.
    struct Client
    {
        int fd = -1;
        juce::uint32 deadline = 0;
        std::string received;
    };

    void listen()
    {
        std::vector<Client> clients;
        std::vector<pollfd> fds;
        for (;;)
        {
            // Until the nearest deadline, or a new sender or the end when there is none.
            int timeoutMs = clients.empty() ? -1 : readTimeoutMs;
            fds.clear();
            fds.push_back ({ wakePipe[0], POLLIN, 0 });
            fds.push_back ({ clients.size() < maxClients ? listenSocket : -1, POLLIN, 0 });
            for (const auto& client : clients)
            {
                fds.push_back ({ client.fd, POLLIN, 0 });
                timeoutMs = juce::jmin (timeoutMs, juce::jmax (0, millisecondsLeft (client)));
            }

            if (::poll (fds.data(), (nfds_t) fds.size(), timeoutMs) < 0)
            {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (fds[0].revents != 0)
                break;

            // Served first, as accepting changes the list.
            for (size_t i = clients.size(); i-- > 0;)
            {
                // The deadline counts for the whole command line, so a trickle ends too.
                if ((fds[i + 2].revents != 0 && readFrom (clients[i])) || millisecondsLeft (clients[i]) <= 0)
                {
                    closeQuietly (clients[i].fd);
                    clients.erase (clients.begin() + (std::ptrdiff_t) i);
                }
            }

            if ((fds[1].revents & POLLIN) != 0)
                accept (clients);
        }

        for (auto& client : clients)
            closeQuietly (client.fd);
    }

    static int millisecondsLeft (const Client& client)
    {
        return (int) ((juce::int64) client.deadline - (juce::int64) juce::Time::getMillisecondCounter());
    }

    void accept (std::vector<Client>& clients)
    {
        int connection = ::accept4 (listenSocket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0)
            return;

        ucred peer {};
        socklen_t length = sizeof (peer);
        if (::getsockopt (connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::getuid())
        {
            closeQuietly (connection);
            return;
        }
        clients.push_back (
            { connection, juce::Time::getMillisecondCounter() + (juce::uint32) readTimeoutMs, {} });
    }

    // Reads what the sender has sent so far; true once it is done with, delivered or not.
    bool readFrom (Client& client)
    {
        char buffer[4096];
        for (;;)
        {
            const auto count = ::recv (client.fd, buffer, sizeof (buffer), 0);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                return errno != EAGAIN && errno != EWOULDBLOCK;
            if (count == 0)
                break;
            client.received.append (buffer, (size_t) count);
            if (client.received.size() > maxCommandLineBytes)
                return true;
        }

        // Taken before it is acknowledged: a sender told yes can rely on it. The sender waits
        // for the one byte, so the socket has room for it.
        deliver (juce::String::fromUTF8 (client.received.data(), (int) client.received.size()));
        const char acknowledgement = 1;
        [[maybe_unused]] const auto sent = ::send (client.fd, &acknowledgement, 1, MSG_NOSIGNAL);
        return true;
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

juce::File CInstanceChannel::chooseFolder (const juce::String& runtimeFolder, const juce::File& tempFolder,
                                           const juce::String& key)
{
    juce::Array<juce::File> bases;
    // The session's own folder for such things, when the system gives one.
    if (juce::File::isAbsolutePath (runtimeFolder))
        bases.add (juce::File (runtimeFolder).getChildFile ("tev-varnok"));
    const auto perUser = "tev-varnok-" + juce::String ((juce::int64)::getuid());
    if (tempFolder.isDirectory())
        bases.add (tempFolder.getChildFile (perUser));
    bases.addIfNotAlreadyThere (juce::File ("/tmp").getChildFile (perUser));

    for (const auto& base : bases)
    {
        const auto folder = base.getChildFile (key);
        sockaddr_un address {};
        // A folder someone else made under our name is passed over: it is theirs to listen in.
        if (makeAddress (folder.getChildFile (socketName), address) && prepareFolder (base))
            return folder;
    }
    return {};
}

juce::File CInstanceChannel::getDefaultFolder()
{
    // One running program per user and data folder. The socket's whole path must fit the
    // address, so it lives in a short folder of the user's own rather than below the home.
    const auto dataFolder =
        juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Tev Varnok");
    const auto key = juce::String::toHexString (dataFolder.getFullPathName().hashCode64());
    return chooseFolder (juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {}),
                         juce::File::getSpecialLocation (juce::File::tempDirectory), key);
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
juce::File CInstanceChannel::chooseFolder (const juce::String&, const juce::File&, const juce::String&)
{
    return {};
}
juce::File CInstanceChannel::getDefaultFolder()
{
    return {};
}

#endif
