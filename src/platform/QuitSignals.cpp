#include "QuitSignals.h"

#include <juce_events/juce_events.h>

#include <atomic>

#if JUCE_LINUX || JUCE_BSD
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#define TEV_QUIT_SIGNALS_POSIX 1
#elif JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#define TEV_QUIT_SIGNALS_WINDOWS 1
#endif

namespace
{
// The callback outlives nothing: a request already on its way to the message thread finds it
// gone once the object has stopped.
using Callback = std::function<void (int)>;

[[maybe_unused]] void postRequest (const std::weak_ptr<Callback>& target, int number)
{
    juce::MessageManager::callAsync (
        [target, number]
        {
            if (auto callback = target.lock())
                (*callback) (number);
        });
}

std::atomic<bool> anyStarted { false };
} // namespace

#if TEV_QUIT_SIGNALS_POSIX

namespace
{
constexpr int handledSignals[] = { SIGTERM, SIGINT, SIGHUP };
constexpr int numHandled = (int) (sizeof (handledSignals) / sizeof (handledSignals[0]));

// The handler may run on any thread at any moment: it only writes the signal's number into the
// pipe, which the message loop reads. A full pipe drops the byte, which changes nothing, as the
// program is ending already.
volatile std::sig_atomic_t pipeWriteEnd = -1;

void noteQuitSignal (int signal)
{
    const int savedErrno = errno;
    const int fd = pipeWriteEnd;
    if (fd >= 0)
    {
        const auto byte = (unsigned char) signal;
        [[maybe_unused]] const auto written = ::write (fd, &byte, 1);
    }
    errno = savedErrno;
}
} // namespace

struct CQuitSignals::Impl
{
    int fds[2] = { -1, -1 };
    struct sigaction previous[numHandled] = {};
    std::shared_ptr<Callback> callback;

    bool start (Callback onRequest)
    {
        if (::pipe2 (fds, O_CLOEXEC | O_NONBLOCK) != 0)
            return false;

        callback = std::make_shared<Callback> (std::move (onRequest));
        std::weak_ptr<Callback> target = callback;
        juce::LinuxEventLoop::registerFdCallback (fds[0],
                                                  [target] (int fd)
                                                  {
                                                      unsigned char bytes[16];
                                                      ssize_t count;
                                                      while ((count = ::read (fd, bytes, sizeof (bytes))) > 0)
                                                          for (ssize_t i = 0; i < count; ++i)
                                                              postRequest (target, bytes[i]);
                                                  });

        pipeWriteEnd = fds[1];
        // Installed whatever was there before: the framework takes SIGINT over at start-up anyway,
        // and a window program has no terminal to outlive when it was started with SIGHUP ignored.
        struct sigaction action = {};
        action.sa_handler = noteQuitSignal;
        sigemptyset (&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int i = 0; i < numHandled; ++i)
            ::sigaction (handledSignals[i], &action, &previous[i]);
        return true;
    }

    void stop()
    {
        for (int i = 0; i < numHandled; ++i)
            ::sigaction (handledSignals[i], &previous[i], nullptr);
        pipeWriteEnd = -1;

        juce::LinuxEventLoop::unregisterFdCallback (fds[0]);
        ::close (fds[0]);
        ::close (fds[1]);
        fds[0] = fds[1] = -1;
        callback.reset();
    }
};

#elif TEV_QUIT_SIGNALS_WINDOWS

namespace
{
std::weak_ptr<Callback> windowsTarget;
HANDLE stoppedEvent = nullptr;

BOOL WINAPI noteControlEvent (DWORD event)
{
    switch (event)
    {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            postRequest (windowsTarget, (int) event);
            return TRUE;

        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // The system ends the process as soon as this returns: wait for the program to finish
            // its files, within the few seconds the system allows.
            postRequest (windowsTarget, (int) event);
            if (stoppedEvent != nullptr)
                WaitForSingleObject (stoppedEvent, 4500);
            return TRUE;

        default:
            return FALSE;
    }
}
} // namespace

struct CQuitSignals::Impl
{
    std::shared_ptr<Callback> callback;

    bool start (Callback onRequest)
    {
        callback = std::make_shared<Callback> (std::move (onRequest));
        windowsTarget = callback;
        // One event for the process's life: a handler may still be waiting on it after a stop.
        if (stoppedEvent == nullptr)
            stoppedEvent = CreateEventW (nullptr, TRUE, FALSE, nullptr);
        else
            ResetEvent (stoppedEvent);
        return SetConsoleCtrlHandler (noteControlEvent, TRUE) != 0;
    }

    void stop()
    {
        SetConsoleCtrlHandler (noteControlEvent, FALSE);
        callback.reset();
        if (stoppedEvent != nullptr)
            SetEvent (stoppedEvent);
    }
};

#else

struct CQuitSignals::Impl
{
    bool start (Callback) { return false; }
    void stop() {}
};

#endif

CQuitSignals::CQuitSignals() = default;

CQuitSignals::~CQuitSignals()
{
    stop();
}

bool CQuitSignals::start (std::function<void (int)> onRequest)
{
    if (impl != nullptr || anyStarted.exchange (true))
        return false;

    impl = std::make_unique<Impl>();
    if (impl->start (std::move (onRequest)))
        return true;

    impl.reset();
    anyStarted = false;
    return false;
}

void CQuitSignals::stop()
{
    if (impl == nullptr)
        return;
    impl->stop();
    impl.reset();
    anyStarted = false;
}

bool CQuitSignals::isStarted() const
{
    return impl != nullptr;
}
