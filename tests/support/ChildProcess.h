#pragma once

#include <functional>

#if JUCE_WINDOWS
#include <chrono>
#include <future>
#include <memory>
#include <thread>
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
    auto result = std::make_shared<std::promise<int>>();
    auto future = result->get_future();
    std::thread ([body, result] { result->set_value (body()); }).detach();
    if (future.wait_for (std::chrono::seconds (timeoutSeconds)) != std::future_status::ready)
        return -1;
    return future.get();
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
