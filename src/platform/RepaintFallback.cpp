/*
 * Each timer tick walks the open peers, gives a new one a listener that stamps its vertical
 * blanks, and paints at once those whose stamp is missing or old.
 */
#include "RepaintFallback.h"

#include <set>

namespace
{
// About a display's refresh; a blank this late means none comes.
#if JUCE_WINDOWS
constexpr int pumpIntervalMs = 16;
#endif
constexpr juce::uint32 blankLateMs = 100;
} // namespace

struct CRepaintFallback::BlankWatch : juce::ComponentPeer::VBlankListener
{
    explicit BlankWatch (juce::ComponentPeer& p) : peer (p) { peer.addVBlankListener (this); }
    // Only while the peer lives: a closed window's listener list went with it.
    void detach() { peer.removeVBlankListener (this); }

    void onVBlank() override { lastBlank = juce::Time::getMillisecondCounter(); }

    bool blanksArrive() const
    {
        // Zero means no blank yet. The unsigned difference survives the counter's wrap: 0xFFFFFFF0
        // to 0x10 is 32 ms, still recent; 100 ms is late.
        return lastBlank != 0 && juce::Time::getMillisecondCounter() - lastBlank < blankLateMs;
    }

    juce::ComponentPeer& peer;
    juce::uint32 lastBlank = 0;
};

CRepaintFallback::CRepaintFallback()
{
#if JUCE_WINDOWS
    startTimer (pumpIntervalMs);
#endif
}

CRepaintFallback::~CRepaintFallback()
{
    stopTimer();
    // Validity goes by address alone, so the id, read only from a live peer, rules out a newer
    // window there.
    for (auto& [id, watch] : watches)
        if (juce::ComponentPeer::isValidPeer (&watch->peer) && watch->peer.getUniqueID() == id)
            watch->detach();
}

void CRepaintFallback::timerCallback()
{
    std::set<juce::uint32> alive;
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
    {
        auto* peer = juce::ComponentPeer::getPeer (i);
        const auto id = peer->getUniqueID();
        alive.insert (id);

        auto& watch = watches[id];
        if (watch == nullptr)
            watch = std::make_unique<BlankWatch> (*peer);
        if (! watch->blanksArrive())
            peer->performAnyPendingRepaintsNow();
    }

    // Closed peers' watches go without detach(), which would use a dead reference.
    for (auto it = watches.begin(); it != watches.end();)
        it = alive.count (it->first) == 0 ? watches.erase (it) : std::next (it);
}
