#pragma once

#include <cassert>

// Program-wide services (MIDI devices, modal presenter, folders, ...) are reached through one
// accessor per interface. Tests and tools replace a service for a scope; nothing else ever does.
// A default that needs a window or the MIDI devices (the presenter, the device layer) is defined
// with its backend in the upper library; a binary without that library defines its own.
template <typename Interface>
class CService
{
public:
    // The override when one is in force, else the interface's own default implementation.
    static Interface& get() { return current != nullptr ? *current : Interface::getDefault(); }

    class ScopedOverride
    {
    public:
        explicit ScopedOverride (Interface& replacement) : previous (current) { current = &replacement; }
        ~ScopedOverride()
        {
            assert (current != nullptr);
            current = previous;
        }
        ScopedOverride (const ScopedOverride&) = delete;
        ScopedOverride& operator= (const ScopedOverride&) = delete;

    private:
        Interface* previous;
    };

private:
    static inline Interface* current = nullptr;
};
