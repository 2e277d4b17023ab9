#include "SystemFonts.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace
{
#if JUCE_LINUX || JUCE_BSD
// The framework keeps what it read for the rest of the run: asking for the names once fills it.
class CFontScan : public juce::Thread
{
public:
    CFontScan() : juce::Thread ("Font scan") {}
    void run() override { juce::Font::findAllTypefaceNames(); }
};

std::mutex scanLock;
std::unique_ptr<CFontScan> scan;
bool scanStarted = false;
std::atomic<bool> scanPending { false };
#endif
} // namespace

void systemfonts::startScan()
{
#if JUCE_LINUX || JUCE_BSD
    const std::lock_guard<std::mutex> lock (scanLock);
    if (scanStarted)
        return;
    scanStarted = true;
    scan = std::make_unique<CFontScan>();
    scanPending = scan->startThread();
    if (! scanPending)
        scan.reset(); // the first face asked for reads the files itself, as it always could
#endif
}

void systemfonts::awaitScan()
{
#if JUCE_LINUX || JUCE_BSD
    if (! scanPending.load())
        return;
    const std::lock_guard<std::mutex> lock (scanLock);
    if (scan != nullptr)
        scan->waitForThreadToExit (-1);
    scan.reset();
    scanPending = false;
#endif
}
