#pragma once

#include <functional>

#if JUCE_WINDOWS
#include <juce_core/juce_core.h>

#include <atomic>
#else
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#if JUCE_WINDOWS
// No fork here: the body runs on a thread of this process instead, which catches a hang (after
// the given seconds, generous for a loaded machine under Wine: -1) but keeps nothing the body changes away
// from the other tests. Tests that change their process's limits, signals or user cannot use it and are not
// built here.
inline int runInChild (const std::function<int()>& body, int timeoutSeconds = 60)
{
    // A framework thread rather than std::thread: the MinGW threads' start and end under Wine
    // now and then never came back on a loaded machine, which looked like a hang of the body.
    struct Body : juce::Thread
    {
        explicit Body (std::function<int()> f) : juce::Thread ("runInChild"), function (std::move (f)) {}
        void run() override { result = function(); }
        std::function<int()> function;
        std::atomic<int> result { -1 };
    };
    auto thread = std::make_unique<Body> (body);
    if (! thread->startThread() || ! thread->waitForThreadToExit (timeoutSeconds * 1000))
    {
        // A body that hangs keeps its thread; the process ends with the run.
        thread.release();
        return -1;
    }
    return thread->result.load();
}

// The waiting side keeps the time here.
inline void limitChildTime (unsigned) {}
#else
// Runs the body in a forked copy of the test process and returns its exit status (the body's
// result), or -1 when the child did not end normally. What the child changes in its process
// (limits, signal handlers, its user) stays there. The body runs on a process that has only the
// calling thread: it must not wait for any other.
inline int runInChild (const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0)
        ::_exit (body());

    int status = 0;
    if (::waitpid (child, &status, 0) != child || ! WIFEXITED (status))
        return -1;
    return WEXITSTATUS (status);
}

// Ends a child that hangs (by SIGALRM), so that runInChild returns.
inline void limitChildTime (unsigned seconds)
{
    ::alarm (seconds);
}
#endif
