#pragma once

#include <functional>
#include <memory>

// The system's requests to end the program that arrive outside the window: logout, shutdown,
// `kill` and Ctrl+C in a terminal (SIGTERM, SIGHUP and SIGINT on Linux; the console's control
// events on Windows). The handler itself only notes the request; what the program does about it
// runs later, on the message thread, where it may touch anything.
class CQuitSignals
{
public:
    CQuitSignals();
    // Puts back the handlers that were there before.
    ~CQuitSignals();

    // Installs the handlers. Each request then reaches onRequest on the message thread with its
    // number (the signal, or the control event on Windows), once per request, in order. Only one
    // object at a time: false when another has started, or the platform has no such requests.
    bool start (std::function<void (int)> onRequest);
    void stop();
    bool isStarted() const;

    CQuitSignals (const CQuitSignals&) = delete;
    CQuitSignals& operator= (const CQuitSignals&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
