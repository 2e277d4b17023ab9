#pragma once

#include <functional>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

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
