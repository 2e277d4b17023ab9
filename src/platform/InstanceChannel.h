#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

// Hands the command line of a second start to the instance already running, where the
// framework cannot do it itself. The channel lives in a folder that only the current user may
// open, and the receiving end also checks that each sender is that same user. Senders are served
// side by side, each with its own deadline.
class CInstanceChannel
{
public:
    enum class Role
    {
        primary,    // this process runs the program and receives the others' command lines
        secondary,  // another process already does: send it the command line, then exit
        unavailable // no channel here (unsafe folder, path too long, other platform): run as if alone
    };

    explicit CInstanceChannel (juce::File folder);
    ~CInstanceChannel();

    Role claim();
    Role getRole() const { return role; }

    // Waits until the running instance has taken the command line; false when it did not in time.
    bool sendToPrimary (const juce::String& commandLine, int timeoutMs);

    // The receiver runs on the channel's own thread. Command lines that arrived before a
    // receiver was set are passed to it at once, on the calling thread. Setting none waits
    // until a delivery in progress has finished.
    void setReceiver (std::function<void (const juce::String&)> receiver);

    // The channel of this user's data folder: a folder named by the folder's hash, in a short
    // folder only the user may open (see chooseFolder). juce::File() when there is none to use.
    static juce::File getDefaultFolder();

    // The folder `key` in the first of RUNTIME/tev-varnok (an absolute runtimeFolder only) and
    // TEMP/tev-varnok-UID (then /tmp's) that is a folder of the user's own, closed to others, and
    // short enough for the socket's address; that one is created when missing. juce::File() when
    // none will do. The key's own folder is made and checked when the channel is claimed.
    static juce::File chooseFolder (const juce::String& runtimeFolder, const juce::File& tempFolder,
                                    const juce::String& key);

    // The command line of a start, as the framework forms it: arguments joined by blanks, those
    // holding a blank in double quotes. Relative paths become absolute against baseFolder, as the
    // running instance cannot know the sender's working directory.
    static juce::String makeCommandLine (const juce::StringArray& arguments, const juce::File& baseFolder);

    CInstanceChannel (const CInstanceChannel&) = delete;
    CInstanceChannel& operator= (const CInstanceChannel&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    Role role = Role::unavailable;
};
