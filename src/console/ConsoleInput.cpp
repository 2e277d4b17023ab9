// Surface input, the surface handshake, what each switch and Kivo does, and surface output.
#include "CConsole.h"
#include "KivoArithmetic.h"

#include "instruments/CInstrumentList.h"
#include "layouts/ControlMessage.h"
#include "platform/MidiMonitorLog.h"
#include "report/Alerts.h"
#include "widgets/RingValue.h"

// What a MIDI thread and the events it has posted share with the console. Closed (on the message
// thread) before the console goes, so no event is handled after that and no waiting MIDI thread
// can hold the close up.
struct CConsole::CInputState
{
    explicit CInputState (CConsole& c) : console (c) {}
    // Used only while closed is false, since a posted event can keep this state alive longer than
    // the console.
    CConsole& console;
    // Atomic because MIDI threads read it while the message thread sets it.
    std::atomic<bool> closed { false };
    bool handling = false; // an event of this port is being handled (message thread only)
};

namespace
{
// The longest a waiting MIDI thread goes without looking at closed again.
constexpr int handOverPollMs = 20;
} // namespace

void CConsole::handleIncomingMidiMessage (CMidiInputPort&, const juce::MidiMessage& message)
{
    // The atomic load takes a reference of its own, so the state stays alive for this delivery
    // even if the message thread swaps it out meanwhile.
    deliverSurfaceMessage (std::atomic_load (&inputState), surfaceInMonitorPort, message);
}

// The offered input has its own state and monitor port, so closing one input does not cut off the
// other.
void CConsole::COfferedInputHandler::handleIncomingMidiMessage (CMidiInputPort&,
                                                                const juce::MidiMessage& message)
{
    console.deliverSurfaceMessage (std::atomic_load (&console.ownInputState), console.ownInMonitorPort,
                                   message);
}

// Runs on the port's MIDI thread: it decodes there, posts the event to the message thread and
// waits until it is handled or the port's state is closed.
void CConsole::deliverSurfaceMessage (const std::shared_ptr<CInputState>& state, int monitorPort,
                                      const juce::MidiMessage& message)
{
    if (state == nullptr || state->closed)
        return;

    // Recorded before decoding, so the monitor also gets messages that are no surface event.
    getMidiMonitor().record (MidiMonitorRecord::incoming, MidiMonitorRecord::surfacePeer, monitorPort,
                             message.getRawData(), message.getRawDataSize());

    // Held until the method returns, the wait below included, so events from both inputs pass
    // through one at a time.
    const juce::ScopedLock lock (inputLock);
    SurfaceEvent event;
    if (! decodeSurfaceMessage (event, message.getRawData(), message.getRawDataSize(), 0))
        return;

    // One event at a time, in arrival order: the next is not decoded before this one is handled.
    auto handled = std::make_shared<juce::WaitableEvent>();
    // Everything is captured by value: the waiting thread may give up and return before this runs.
    const bool posted = juce::MessageManager::callAsync (
        [state, event, handled]
        {
            // Asked again here because the state can be closed between the post and this call.
            if (! state->closed)
            {
                state->handling = true;
                state->console.handleSurfaceEvent (event);
                state->handling = false;
            }
            // Signalled for a closed state too, so the waiting thread is let go either way.
            handled->signal();
        });

    // If the post failed, nothing would ever signal, so the wait is skipped.
    while (posted && ! handled->wait (handOverPollMs))
        if (state->closed)
            return;
}

void CConsole::setOfferPorts (bool on)
{
    offerPorts = on;
    applyOfferedPorts();
}

// Opens or closes the offered pair to match the setting. Ports already open are kept, so it can be
// called again without harm to a running session.
void CConsole::applyOfferedPorts()
{
    auto& devices = getMidiDevices();
    const bool offer = offerPorts && devices.canOfferPorts();
    // Taken before the ports change, to tell a path that has just come about from one that was
    // there.
    const bool hadPath = hasSurfacePath();

    if (offer)
    {
        if (ownSurfaceIn == nullptr)
            if ((ownSurfaceIn = devices.offerInput (offeredSurfaceName, offeredInputHandler)) != nullptr)
            {
                ownInMonitorPort = getMidiMonitor().internPort (offeredSurfaceName);
                // Must be in place before start: a message that finds no state is dropped.
                std::atomic_store (&ownInputState, std::make_shared<CInputState> (*this));
                ownSurfaceIn->start();
            }
        if (ownSurfaceOut == nullptr)
            if ((ownSurfaceOut = devices.offerOutput (offeredSurfaceName)) != nullptr)
                ownOutMonitorPort = getMidiMonitor().internPort (offeredSurfaceName);
    }
    else
    {
        closeOfferedInput();
        ownSurfaceOut.reset();
    }

    auto& list = getInstrumentList();
    for (int i = 0; i < list.size(); ++i)
        if (auto* instrument = list.getInstrument (i))
            instrument->setOutputOffered (offer);

    // A surface routed in through the offered ports is asked who it is, as one on a device.
    if (hasSurfacePath() && ! hadPath)
        sendSurfaceQuery();
    else if (! hasSurfacePath())
        surfaceLost();
    tellSurfaceStatus();
}

void CConsole::closeOfferedInput()
{
    // Closing the state before the stop lets a MIDI thread that is waiting in
    // deliverSurfaceMessage return at its next poll instead of waiting for the message thread.
    if (auto state = std::atomic_exchange (&ownInputState, std::shared_ptr<CInputState>()))
        state->closed = true;
    if (ownSurfaceIn != nullptr)
        ownSurfaceIn->stop();
    ownSurfaceIn.reset();
}

// Both directions must belong to the same pair: a device input with only an offered output is no
// path.
bool CConsole::hasSurfacePath() const
{
    return (surfaceIn != nullptr && surfaceOut != nullptr) ||
           (ownSurfaceIn != nullptr && ownSurfaceOut != nullptr);
}

void CConsole::closeSurfaceInput (bool finishHandedOver)
{
    // An event already handed to the message thread belongs to its port's session. When the port
    // is only replaced, it is stopped first: the stop keeps the message loop running until the
    // delivery in progress ends, so that event is handled. When the console closes, or the
    // replacement comes from inside an event's handling (which the stop would wait for), events
    // are cut off first.
    const auto current = std::atomic_load (&inputState);
    const bool finish = finishHandedOver && current != nullptr && ! current->handling;
    if (finish && surfaceIn != nullptr)
        surfaceIn->stop();
    // The exchange leaves a null state, so later deliveries return at once. After a finishing
    // stop, this comes only when the last event has been handled.
    if (auto state = std::atomic_exchange (&inputState, std::shared_ptr<CInputState>()))
        state->closed = true;
    if (! finish && surfaceIn != nullptr)
        surfaceIn->stop();
    surfaceIn.reset();
}

bool CConsole::openSurfaceInput (int deviceIndex)
{
    auto& devices = getMidiDevices();
    auto port = devices.openInput (deviceIndex, *this);
    // The new port is opened before the old one is closed, so a failure leaves the old input
    // running. The result then says whether there is an input at all, not whether this device
    // opened.
    if (port == nullptr)
        return surfaceIn != nullptr;

    closeSurfaceInput (true);
    surfaceIn = std::move (port);
    surfaceInIndex = deviceIndex;
    surfaceInChoice = CDeviceChoice::at (devices.getInputNames(), deviceIndex);
    surfaceInMonitorPort = getMidiMonitor().internPort (surfaceIn->getName());
    // A fresh state for the new port, published before start so that its first message is not
    // dropped. Events posted with the old state stay cut off.
    std::atomic_store (&inputState, std::make_shared<CInputState> (*this));
    surfaceIn->start();
    // The query clears the identity, so whatever is on the new port has to answer before its
    // events count.
    sendSurfaceQuery();
    tellSurfaceStatus();
    return true;
}

bool CConsole::openSurfaceOutput (int deviceIndex)
{
    auto& devices = getMidiDevices();
    auto port = devices.openOutput (deviceIndex);
    if (port == nullptr)
        return surfaceOut != nullptr;

    // An output has no deliveries to wind down, so the old port is simply replaced.
    surfaceOut = std::move (port);
    surfaceOutIndex = deviceIndex;
    surfaceOutChoice = CDeviceChoice::at (devices.getOutputNames(), deviceIndex);
    surfaceOutMonitorPort = getMidiMonitor().internPort (surfaceOut->getName());
    sendSurfaceQuery();
    tellSurfaceStatus();
    return true;
}

bool CConsole::chooseSurfaceInput (const CDeviceChoice& choice)
{
    // Unlike in openSurfaceInput, the old port goes first: once another device is chosen, the
    // former one must not stay in use, even if the new one cannot be opened.
    if (surfaceIn != nullptr)
    {
        closeSurfaceInput (true);
        surfaceLost();
    }
    surfaceInChoice = choice;
    surfaceInIndex = -1;
    const bool opened = openSurfaceInput (choice.indexIn (getMidiDevices().getInputNames()));
    // Kept as chosen even while another device of that name is listed first.
    surfaceInChoice = choice;
    tellSurfaceStatus();
    return opened;
}

bool CConsole::chooseSurfaceOutput (const CDeviceChoice& choice)
{
    // Closed before the new one is tried, for the same reason as the input: a failed open must not
    // leave the former device in use.
    if (surfaceOut != nullptr)
    {
        surfaceOut.reset();
        surfaceLost();
    }
    surfaceOutChoice = choice;
    surfaceOutIndex = -1;
    const bool opened = openSurfaceOutput (choice.indexIn (getMidiDevices().getOutputNames()));
    surfaceOutChoice = choice;
    tellSurfaceStatus();
    return opened;
}

void CConsole::surfaceLost()
{
    // A surface on the other way (a device, or routed in through the offered ports) still answers.
    if (hasSurfacePath())
        return;
    surfaceIdentity.clear();
    // The next surface gets its full run of quick queries before an alert comes up.
    identityRetries = 0;
}

bool CConsole::isSurfaceConnected() const
{
    // A path alone is not enough: the identity is filled only by a reply and emptied by each query
    // sent.
    return hasSurfacePath() && surfaceIdentity.isNotEmpty();
}

juce::String CConsole::getSurfaceStatus() const
{
    // A chosen device that is away is told first, even while a surface answers through the offered
    // ports.
    juce::String awaited;
    if (surfaceIn == nullptr && surfaceInChoice.isSet())
        awaited = surfaceInChoice.name;
    else if (surfaceOut == nullptr && surfaceOutChoice.isSet())
        awaited = surfaceOutChoice.name;
    else if (isSurfaceConnected())
        return TRANS ("Surface: connected");
    else if (surfaceIn != nullptr && surfaceOut != nullptr)
        awaited = surfaceIn->getName();
    else if (ownSurfaceIn != nullptr && ownSurfaceOut != nullptr)
        awaited = offeredSurfaceName;

    if (awaited.isEmpty())
        return TRANS ("Surface: no device chosen");
    return TRANS ("Surface: waiting for") + " " + awaited;
}

void CConsole::tellSurfaceStatus()
{
    if (listener != nullptr)
        listener->surfaceStatusChanged();
}

void CConsole::midiDevicesChanged()
{
    // Read once for every port: on a real system each list is a walk over the system's devices.
    const auto lists = deviceChanges->getLayer().readLists();

    // A port whose device is gone is closed first: events on their way belong to nobody now.
    followChoice (
        surfaceInChoice, surfaceInIndex, surfaceIn.get(), lists.inputs, lists.inputIds,
        [this]
        {
            // The input must be closed before surfaceLost, which keeps the identity as long as
            // hasSurfacePath finds a complete pair.
            closeSurfaceInput();
            surfaceLost();
        },
        [this] (int index) { openSurfaceInput (index); });
    followChoice (
        surfaceOutChoice, surfaceOutIndex, surfaceOut.get(), lists.outputs, lists.outputIds,
        [this]
        {
            surfaceOut.reset();
            surfaceLost();
        },
        [this] (int index) { openSurfaceOutput (index); });

    auto& list = getInstrumentList();
    for (int i = 0; i < list.size(); ++i)
        if (auto* instrument = list.getInstrument (i))
            instrument->followDevices (lists);

    listenToInstruments();
    tellSurfaceStatus();
}

// The argument is the result of an encode call that has just filled outBuffer and outLength, so a
// failed or empty encoding sends nothing. The message goes to the device and the offered output
// alike, whichever are open.
void CConsole::sendToSurface (bool encoded)
{
    if (! encoded || outLength <= 0)
        return;

    for (auto [port, monitorPort] : { std::pair { surfaceOut.get(), surfaceOutMonitorPort },
                                      std::pair { ownSurfaceOut.get(), ownOutMonitorPort } })
        if (port != nullptr)
        {
            getMidiMonitor().record (MidiMonitorRecord::outgoing, MidiMonitorRecord::surfacePeer, monitorPort,
                                     outBuffer, outLength);
            port->sendMessageNow (juce::MidiMessage (outBuffer, outLength, 0.0));
        }
}

void CConsole::sendSurfaceQuery()
{
    if (! hasSurfacePath())
        return;
    // Cleared before sending, so the surface counts as not connected until its reply is handled.
    surfaceIdentity.clear();
    sendToSurface (encodeSurfaceQuery (outBuffer, outLength));
    // Blocks the calling thread for the length of the pause.
    juce::Thread::sleep (surfacePauseMs);
}

void CConsole::sendSurfaceFlag()
{
    sendToSurface (encodeSurfaceFlag (outBuffer, outLength, surfaceFlagValue));
}

void CConsole::sendClosingMessage()
{
    sendToSurface (encodeClosingMessage (outBuffer, outLength));
}

// More than a test: without an identity, each call counts as a try and may send a query. Calls one
// to five query, the next five do nothing, the eleventh (identityRetries at 10) shows the alert
// and queries, and so does every tenth call after it.
bool CConsole::isReady()
{
    if (surfaceIdentity.isEmpty())
    {
        if (identityRetries < 5)
            sendSurfaceQuery();
        else if (identityRetries % 10 == 0)
        {
            showErrorAlert (20);
            sendSurfaceQuery();
        }
        ++identityRetries;
    }
    // An alert on screen holds off the input of an identified surface as well.
    return surfaceIdentity.isNotEmpty() && ! isAlertShowing();
}

void CConsole::handleSurfaceEvent (const SurfaceEvent& event)
{
    // The observer gets each event before isReady can turn it away.
    if (surfaceEventObserver)
        surfaceEventObserver (event);

    switch (event.kind)
    {
        case SurfaceEvent::kindQueryReply:
            // A reply of any other length is ignored and leaves the identity as it is.
            if (event.number == 11)
            {
                juce::StringArray bytes;
                // Each byte becomes two hex digits, so 10 is written as "0a".
                for (int i = 0; i < 11; ++i)
                    bytes.add (juce::String::toHexString (event.payload[i]).paddedLeft ('0', 2));
                surfaceIdentity = bytes.joinIntoString (" ");
                // The surface is brought up to date as soon as it has identified itself, since it
                // may have missed what was sent before.
                refreshSurface();
                tellSurfaceStatus();
            }
            break;

        case SurfaceEvent::kindSwitch:
            if (isReady())
                handleSwitchEvent (event);
            break;

        case SurfaceEvent::kindKivoTurn:
            if (isReady())
            {
                const auto* shift = getSwitch (shiftSwitch);
                handleKivoTurn (event, shift != nullptr && shift->state == 2);
            }
            break;

        default:
            break;
    }
}

// Builds the event a surface would send but skips isReady, so it works with no surface connected.
void CConsole::pressSwitch (int id, bool down)
{
    SurfaceEvent event;
    event.kind = SurfaceEvent::kindSwitch;
    event.number = id;
    event.value = down ? 127 : 0;
    handleSwitchEvent (event);
}

void CConsole::turnKivo (int id, int delta, bool shift)
{
    SurfaceEvent event;
    event.kind = SurfaceEvent::kindKivoTurn;
    // Surface events count Kivos from 0; handleKivoTurn adds firstKivoId back.
    event.number = id - firstKivoId;
    event.value = delta;
    handleKivoTurn (event, shift);
}

void CConsole::handleSwitchEvent (const SurfaceEvent& event)
{
    const int id = event.number;
    const bool pressed = event.value != 0;

    // Kivo pushes arrive as switch events too and are told apart by their id range.
    if (id >= firstKivoId && id < firstKivoId + numKivos)
    {
        if (auto* kivo = getKivo (id))
            pushKivo (*kivo, pressed);
        return;
    }

    auto* widget = getSwitch (id);
    if (widget == nullptr)
        return;

    // The switch's own state change; "on press" means it changed and is now on.
    auto pressLogic = [widget, pressed] { return widget->setState (pressed); };
    // The state is read only after setState has run; a release or an unchanged state gives false.
    auto onPress = [&] { return pressLogic() && widget->state == 2; };

    switch (id)
    {
        case splitSwitch:
            if (editMode || ! pressed)
                return;
            // Goes round 0, 1, 2, 3 and back to 0: from 3, (3 + 1) % 4 is 0.
            splitMode = (splitMode + 1) % 4;
            applySplitMode (true);
            return;

        case lockUpperSwitch:
        case lockLowerSwitch:
        {
            // Without a split the locks do nothing, and the switch's state is left alone.
            if (editMode || splitMode == 0)
                return;
            if (pressLogic())
            {
                setLed (id, widget->state);
                auto* other = getSwitch (id == lockUpperSwitch ? lockLowerSwitch : lockUpperSwitch);
                // At most one lock is on: switching one on turns the other's state and lamp off.
                if (widget->state == 2 && other != nullptr && other->state == 2)
                {
                    other->state = 0;
                    setLed (other->id, 0);
                }
            }
            return;
        }

        case markerSwitch:
        case trackSwitch:
            return;

        case cmdAltSwitch:
        case shiftSwitch:
            // Only the state is kept; a Kivo turn and Run/Edit read the shift state when they need
            // it.
            pressLogic();
            return;

        case displayValuesSwitch:
            if (editMode)
                return;
            if (pressLogic())
            {
                setLed (displayValuesSwitch, widget->state);
                setShowAllValues (widget->state == 2);
            }
            return;

        case runEditSwitch:
            // Shift with Run/Edit: "Send All", in run mode; the mode stays.
            if (const auto* shift = getSwitch (shiftSwitch);
                ! editMode && shift != nullptr && shift->state == 2)
            {
                // The release returns here as well, so while shift is on it never reaches the mode
                // change below.
                if (pressed)
                    sendAllValues();
                return;
            }
            if (pressLogic())
            {
                // State 0 means leaving edit mode. If saveEditedLayout returns false, the switch
                // goes back to 2 and the listener is not told, so edit mode goes on; the lamp was
                // not touched yet.
                if (widget->state == 0 && ! saveEditedLayout (false, true))
                {
                    widget->state = 2;
                    return;
                }
                setLed (runEditSwitch, widget->state);
                if (listener != nullptr)
                    listener->switchEditMode (widget->state == 2);
            }
            return;

        case layoutLeftSwitch:
        case layoutRightSwitch:
            // Layouts can be stepped in edit mode too, unlike the parameter switches below.
            if (onPress())
                stepLayout (id);
            return;

        case paramLeftSwitch:
        case paramRightSwitch:
            if (editMode)
                return;
            if (onPress())
                stepView (id);
            return;

        case toggleNamesSwitch:
            if (pressLogic())
                setShowCaptions (widget->state == 2);
            return;

        case toggleValuesSwitch:
            if (editMode)
                return;
            if (pressLogic())
                setShowAllValues (widget->state == 2);
            return;

        case bankUpSwitch:
        case bankDownSwitch:
        case previousPageSwitch:
        case nextPageSwitch:
            if (onPress())
                stepView (id);
            return;

        default:
            return;
    }
}

// In edit mode a push selects the control. Otherwise mode 1 acts on the release, so that a long
// press can be told from a short one, and mode 2 acts on each state change.
void CConsole::pushKivo (CKivo& kivo, bool pressed)
{
    if (editMode)
    {
        if (pressed)
            selectControl (&kivo, true, false, false);
        return;
    }

    auto* control = kivo.control;
    if (control == nullptr || ! control->isBound())
        return;

    bool changed = false;
    if (kivo.mode == 1)
    {
        // Stopped on press and release alike: a release within the 600 ms keeps the timer from
        // firing.
        kivo.stopTimer();
        if (pressed)
        {
            kivo.longPressFired = false;
            kivo.startTimer (600);
        }
        else if (! kivo.longPressFired)
        {
            // A short push: the new value is worked out from the control and where its ring stands
            // now.
            control->setValue (kivoarithmetic::pushedValue (*control, getRingValue (&kivo)));
            changed = true;
        }
        else
            kivo.longPressFired = false;
    }
    else if (kivo.mode == 2)
    {
        changed = kivo.setState (pressed);
    }

    if (changed)
    {
        refreshKivo (kivo.id, isKivoShowingValue (&kivo), false);
        // A push passes false for suppressRelease, a turn or ring click passes true.
        sendParameterMessage (kivo, false);
    }
}

// The assigned control a turn or a ring click on that Kivo sets; none in edit mode, where the
// Kivo's control is selected instead.
CControl* CConsole::controlToPlay (CKivo* kivo)
{
    if (kivo == nullptr)
        return nullptr;
    if (editMode)
    {
        selectControl (kivo, true, false, false);
        return nullptr;
    }
    auto* control = kivo->control;
    // A control that is not bound counts as none, so callers need only the null check.
    return control != nullptr && control->isBound() ? control : nullptr;
}

// The Kivo must have a control, which callers make sure of through controlToPlay. The value is set
// first because the ring, the display and the message are all made from the control.
void CConsole::playValue (CKivo& kivo, int value)
{
    kivo.control->setValue (value);
    refreshKivo (kivo.id, isKivoShowingValue (&kivo), false);
    sendParameterMessage (kivo, true);
}

void CConsole::handleKivoTurn (const SurfaceEvent& event, bool shift)
{
    auto* kivo = getKivo (event.number + firstKivoId);
    // A null Kivo is caught in controlToPlay, so it is dereferenced only after a control came
    // back.
    if (auto* control = controlToPlay (kivo))
        playValue (*kivo, kivoarithmetic::turnedValue (*control, event.value, shift, megaIncrement));
}

void CConsole::setKivoFromRing (int id, int position)
{
    auto* kivo = getKivo (id);
    if (auto* control = controlToPlay (kivo))
        playValue (*kivo, kivoarithmetic::valueForRingPosition (*control, position));
}

void CConsole::sendParameterMessage (const CKivo& kivo, bool suppressRelease)
{
    // The leading :: picks the free function; without it the name would find this method.
    if (kivo.control != nullptr)
        ::sendParameterMessage (*kivo.control, kivo.mode, kivo.state, suppressRelease,
                                getLayoutForKivo (&kivo));
}

int CConsole::getRingValue (const CKivo* kivo) const
{
    // No Kivo gives 0, while a Kivo without a control still goes through computeRingValue.
    return kivo != nullptr ? computeRingValue (kivo->control, kivo->state, kivo->mode) : 0;
}

bool CConsole::isKivoShowingValue (const CKivo* kivo) const
{
    // With showAllValues off, a bound Kivo shows its value only in state 2, and not in mode 2,
    // where the state just follows the push.
    return kivo != nullptr && kivo->control != nullptr && kivo->control->isBound() &&
           (showAllValues || (kivo->state == 2 && kivo->mode != 2));
}

void CConsole::refreshKivo (int id, bool valueLine, bool nameLine)
{
    auto* kivo = getKivo (id);
    if (kivo == nullptr)
        return;

    const bool assigned = kivo->control != nullptr && kivo->control->isBound();
    // With no output open there is no point in encoding the ring.
    if (surfaceOut != nullptr || ownSurfaceOut != nullptr)
        sendToSurface (encodeKivoRing (outBuffer, outLength, id - firstKivoId, getRingValue (kivo),
                                       assigned && kivo->state == 2,
                                       assigned ? kivo->control->RotaryStyle : 0));

    kivo->updateRing();

    // Eight Kivos to a row: the one 13 places after the first is in row 13 / 8 = 1.
    const int row = (id - firstKivoId) / 8;
    if (valueLine)
        refreshLcdLine (row, 1);
    if (nameLine)
        refreshLcdLine (row, 0);

    kivo->updateTooltip();
}

void CConsole::setLed (int index, int state)
{
    auto* led = getLed (index);
    if (led == nullptr)
        return;
    // Sent even if the state is unchanged, which refreshSurface relies on to light a surface that
    // has just connected.
    sendToSurface (encodeSwitchLed (outBuffer, outLength, index, state));
    led->state = state;
    repaint (led->getBounds());
}

void CConsole::updateSplitLeds()
{
    for (int i = 0; i < 3; ++i)
        setLed (i, splitMode == i + 1 ? 2 : 0);
}

void CConsole::refreshSurface()
{
    sendSurfaceFlag();
    for (int id = firstKivoId; id < firstKivoId + numKivos; ++id)
    {
        // Binding again may have given a control another push style than its Kivo took.
        if (auto* kivo = getKivo (id); kivo != nullptr && kivo->control != nullptr)
            kivo->mode = kivo->control->ToggleStyle;
        // No display lines here: they are written once per row further down instead of once for
        // each Kivo.
        refreshKivo (id, false, false);
    }
    updateSplitLeds();
    // The lamps beside switches 5 to 8 show their states.
    for (int i = markerSwitch; i <= runEditSwitch; ++i)
        if (const auto* widget = getSwitch (i))
            setLed (i, widget->state);
    for (int lcd = 0; lcd < 4; ++lcd)
    {
        refreshLcdLine (lcd, 0);
        refreshLcdLine (lcd, 1);
    }
    repaint();
}

void CConsole::setShowAllValues (bool on)
{
    showAllValues = on;
    // Only the value lines depend on this setting, so the name lines are left alone.
    for (int lcd = 0; lcd < 4; ++lcd)
        refreshLcdLine (lcd, 1);
}

void CConsole::setShowCaptions (bool on)
{
    showCaptions = on;
    refreshLcdLine (0, 0);
    // In a split, the row numbered like the split mode is rewritten too: in mode 2 that is rows 0
    // and 2.
    if (splitMode > 0)
        refreshLcdLine (splitMode, 0);
}
