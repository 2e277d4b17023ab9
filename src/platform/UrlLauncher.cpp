#include "UrlLauncher.h"

#include <algorithm>
#include <mutex>
#include <vector>

#if JUCE_LINUX || JUCE_BSD
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

juce::File findProgramOnPath (const juce::String& name, const juce::String& searchPath)
{
    for (const auto& folder : juce::StringArray::fromTokens (searchPath, ":", ""))
    {
        if (! juce::File::isAbsolutePath (folder))
            continue;
        const auto candidate = juce::File (folder).getChildFile (name);
        if (candidate.existsAsFile() && access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
            return candidate;
    }
    return {};
}
#endif

namespace
{
class CSystemUrlLauncher : public CUrlLauncher
{
public:
    bool launch (const juce::URL& url) override
    {
#if JUCE_LINUX || JUCE_BSD
        // Started by its own path: a child that cannot run its program would only say so by an
        // exit code, the same as an opener that failed.
        const auto opener =
            findProgramOnPath ("xdg-open", juce::SystemStats::getEnvironmentVariable ("PATH", {}));
        if (opener == juce::File())
            return false;

        // The framework's own launch passes the address through /bin/sh -c with only its spaces
        // escaped; as one argument of xdg-open nothing in it is ever read as a command.
        const auto program = opener.getFullPathName();
        const auto address = url.toString (true);
        char* argv[] = { const_cast<char*> (program.toRawUTF8()), const_cast<char*> (address.toRawUTF8()),
                         nullptr };
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        const int failed = posix_spawn (&child, argv[0], &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy (&actions);
        if (failed != 0)
            return false;

        const std::lock_guard<std::mutex> lock (mutex);
        // Openers that outlived their wait are reaped as the next one starts.
        running.erase (std::remove_if (running.begin(), running.end(),
                                       [] (pid_t pid) { return waitpid (pid, nullptr, WNOHANG) != 0; }),
                       running.end());

        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) openerVerdictMs;
        do
        {
            int status = 0;
            const auto ended = waitpid (child, &status, WNOHANG);
            if (ended == child)
                return WIFEXITED (status) && WEXITSTATUS (status) == 0;
            if (ended < 0)
                return false;
            juce::Thread::sleep (5);
        } while (juce::Time::getMillisecondCounter() < deadline);

        running.push_back (child);
        return true;
#else
        return url.launchInDefaultBrowser();
#endif
    }

private:
#if JUCE_LINUX || JUCE_BSD
    std::mutex mutex;
    std::vector<pid_t> running;
#endif
};
} // namespace

CUrlLauncher& CUrlLauncher::getDefault()
{
    static CSystemUrlLauncher launcher;
    return launcher;
}
