#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Puts a component in a window of its own and sends it mouse events through that window, as the
// windowing system does: the framework hit-tests, picks the component under the pointer, tracks
// the button and runs drags and drops. The modifier keys are those held "now" for the program.
class CDesktopMouse
{
public:
    static bool hasDisplay()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }

    explicit CDesktopMouse (juce::Component& windowContent) : content (windowContent)
    {
        content.setVisible (true);
        content.addToDesktop (0);
        peer = content.getPeer();
    }

    ~CDesktopMouse()
    {
        setModifiers ({});
        content.removeFromDesktop();
    }

    bool isOpen() const { return peer != nullptr; }

    void press (juce::Point<int> at, juce::ModifierKeys keys = {})
    {
        send (at, keys.withFlags (juce::ModifierKeys::leftButtonModifier));
    }

    // Moves with the button held, in a few steps as a hand would.
    void dragTo (juce::Point<int> to, juce::ModifierKeys keys = {}, int steps = 4)
    {
        const auto from = last;
        for (int i = 1; i <= steps; ++i)
            send (from + (to - from) * i / steps, keys.withFlags (juce::ModifierKeys::leftButtonModifier));
    }

    void release (juce::ModifierKeys keys = {}) { send (last, keys.withoutMouseButtons()); }

    void click (juce::Point<int> at, juce::ModifierKeys keys = {})
    {
        press (at, keys);
        release (keys);
    }

    // The keys stay held for what follows, as for a key press after a click.
    static void setModifiers (juce::ModifierKeys keys) { juce::ModifierKeys::currentModifiers = keys; }

private:
    void send (juce::Point<int> at, juce::ModifierKeys mods)
    {
        setModifiers (mods);
        last = at;
        // Far enough apart that no two clicks count as a double click.
        time += 1000;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), mods,
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, time);
    }

    juce::Component& content;
    juce::ComponentPeer* peer = nullptr;
    juce::Point<int> last;
    juce::int64 time = juce::Time::currentTimeMillis();
};
