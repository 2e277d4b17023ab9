// How stale the synth's value gets when a parameter is turned faster than its wire carries it.
#include "PacingBench.h"

#include "BenchSupport.h"

#include "platform/PacedOutput.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using bench::print;

constexpr double dinBytesPerSecond = 3125.0; // 31,250 baud, ten bits a byte
constexpr double turningSeconds = 5.0;
constexpr juce::int64 parameterKey = 1;

// What a wire carried: when each message left the program and when its last byte reached the synth.
struct CWireLog
{
    struct CArrival
    {
        int value;
        double leftMs, arrivedMs;
    };

    std::mutex lock;
    std::condition_variable arrived;
    double freeAtMs = 0.0;
    std::vector<CArrival> arrivals;
};

int valueOf (const juce::MidiMessage& message)
{
    const auto* bytes = message.getRawData();
    return message.getRawDataSize() == 10 ? bytes[6] << 7 | bytes[7] : -1;
}

// A driver that takes each message at once into a wire that carries the bytes at DIN rate: a
// message arrives once the one before it has, and its own bytes have passed. What it is handed
// faster than that is the backlog of a plain queue.
class CDinWire : public CMidiOutputPort
{
public:
    explicit CDinWire (std::shared_ptr<CWireLog> wireLog) : log (std::move (wireLog)) {}

    juce::String getName() const override { return "DIN wire"; }
    juce::String getDeviceId() const override { return "din"; }

    void sendMessageNow (const juce::MidiMessage& message) override
    {
        const double now = juce::Time::getMillisecondCounterHiRes();
        const std::lock_guard<std::mutex> guard (log->lock);
        log->freeAtMs = std::max (now, log->freeAtMs) + message.getRawDataSize() * 1000.0 / dinBytesPerSecond;
        log->arrivals.push_back ({ valueOf (message), now, log->freeAtMs });
        log->arrived.notify_all();
    }

private:
    std::shared_ptr<CWireLog> log;
};

// The synth's 10-byte parameter change, carrying a value of 14 bits.
juce::MidiMessage turnTo (int value)
{
    const juce::uint8 body[] = {
        0x7D, 0x10, 0x01, 0x00, 0x20, (juce::uint8) ((value >> 7) & 0x7F), (juce::uint8) (value & 0x7F), 0x00
    };
    return juce::MidiMessage::createSysExMessage (body, (int) sizeof (body));
}

struct CTurnFigures
{
    double pacedLatencyMs = -1.0, unpacedBacklogMs = -1.0;
};

// The parameter turned at that rate for the whole stretch, each turn sent to both outputs at once.
CTurnFigures turnParameter (int turnsPerSecond)
{
    const auto pacedLog = std::make_shared<CWireLog>(), unpacedLog = std::make_shared<CWireLog>();
    CPacedOutput paced (std::make_unique<CDinWire> (pacedLog), { 0, (int) dinBytesPerSecond });
    CPacedOutput unpaced (std::make_unique<CDinWire> (unpacedLog));

    const int turns = (int) (turnsPerSecond * turningSeconds);
    const auto period = std::chrono::duration<double> (1.0 / turnsPerSecond);
    const auto start = std::chrono::steady_clock::now();
    double lastTurnMs = 0.0;
    for (int turn = 0; turn < turns; ++turn)
    {
        std::this_thread::sleep_until (
            start + std::chrono::duration_cast<std::chrono::steady_clock::duration> (period * turn));
        const auto message = turnTo (turn);
        lastTurnMs = juce::Time::getMillisecondCounterHiRes();
        paced.send (message, parameterKey);
        unpaced.send (message, -1);
    }

    CTurnFigures figures;
    const int lastValue = turns - 1;
    {
        std::unique_lock<std::mutex> guard (pacedLog->lock);
        const auto lastSent = [&]
        { return ! pacedLog->arrivals.empty() && pacedLog->arrivals.back().value == lastValue; };
        if (pacedLog->arrived.wait_for (guard, std::chrono::seconds (5), lastSent))
            figures.pacedLatencyMs = pacedLog->arrivals.back().leftMs - lastTurnMs;
    }
    {
        const std::lock_guard<std::mutex> guard (unpacedLog->lock);
        if ((int) unpacedLog->arrivals.size() == turns && unpacedLog->arrivals.back().value == lastValue)
            figures.unpacedBacklogMs = unpacedLog->arrivals.back().arrivedMs - lastTurnMs;
    }
    if (figures.pacedLatencyMs < 0.0 || figures.unpacedBacklogMs < 0.0)
        std::fprintf (stderr, "bench: the last turn at %d turns/s did not reach its wire\n", turnsPerSecond);
    return figures;
}
} // namespace

void benchPacedOutput()
{
    // 200 turns/s of 10 bytes is 2,000 bytes/s, within what the wire carries; five times as fast
    // is beyond it, as a fast encoder or a drag of the mouse can be.
    for (const int turnsPerSecond : { 200, 1000 })
    {
        const auto figures = turnParameter (turnsPerSecond);
        const std::string suffix = turnsPerSecond == 200 ? "" : "_" + std::to_string (turnsPerSecond) + "tps";
        print (("paced_last_value_latency_ms" + suffix).c_str(), figures.pacedLatencyMs, "ms");
        print (("unpaced_backlog_ms" + suffix).c_str(), figures.unpacedBacklogMs, "ms");
    }
}
