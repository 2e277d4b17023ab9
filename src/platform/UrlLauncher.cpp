#include "UrlLauncher.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
class CSystemUrlLauncher : public CUrlLauncher
{
public:
    bool launch (const juce::URL& url) override
    {
#if JUCE_LINUX || JUCE_BSD
        // The framework's own launch passes the address through /bin/sh -c with only its spaces
        // escaped; as one argument of xdg-open nothing in it is ever read as a command.
        auto process = std::make_unique<juce::ChildProcess>();
        if (! process->start (juce::StringArray { "xdg-open", url.toString (true) }, 0))
            return false;
        const std::lock_guard<std::mutex> lock (mutex);
        // Finished children are reaped as the next one starts.
        children.erase (std::remove_if (children.begin(), children.end(),
                                        [] (const auto& child) { return ! child->isRunning(); }),
                        children.end());
        children.push_back (std::move (process));
        return true;
#else
        return url.launchInDefaultBrowser();
#endif
    }

private:
    std::mutex mutex;
    std::vector<std::unique_ptr<juce::ChildProcess>> children;
};
} // namespace

CUrlLauncher& CUrlLauncher::getDefault()
{
    static CSystemUrlLauncher launcher;
    return launcher;
}
