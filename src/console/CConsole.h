#pragma once

#include "CConsoleListener.h"
#include "CParameterSource.h"
#include "layouts/CLayout.h"
#include "layouts/LayoutHistory.h"
#include "platform/DeviceChoice.h"
#include "platform/MidiDevices.h"
#include "surface/TevTranslator.h"
#include "widgets/CKivo.h"
#include "widgets/CLCD.h"
#include "widgets/CLED.h"
#include "widgets/CSwitch.h"
#include "widgets/CWidgetHost.h"
#include "widgets/WheelSteps.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// The surface in memory and on screen: its Kivos, switches, LEDs and LCD lines, the open layouts
// and which of their controls sit under which Kivo, the surface's MIDI ports, and what every
// press and turn does.
class CConsole : public juce::Component,
                 public CMidiInputHandler,
                 public TevTranslator,
                 public juce::DragAndDropContainer,
                 public juce::DragAndDropTarget,
                 public CWidgetHost,
                 public CInstrumentsInUse,
                 private CMidiDeviceLayer::CListener,
                 public CInstrumentInputSink
{
public:
    static constexpr int numKivos = 32, firstKivoId = 32, numSwitchSlots = 21, numLeds = 9, numLcdLines = 8;
    static constexpr int panelWidth = 428, panelHeight = 675;
    static constexpr int lcdLineLength = 55;

    // Switch ids with a function of their own.
    enum SwitchId
    {
        splitSwitch = 0,
        lockUpperSwitch = 3,
        lockLowerSwitch = 4,
        displayValuesSwitch = 7,
        runEditSwitch = 8,
        layoutLeftSwitch = 9,
        layoutRightSwitch = 10,
        paramLeftSwitch = 11,
        paramRightSwitch = 12,
        shiftSwitch = 13,
        toggleNamesSwitch = 14,
        toggleValuesSwitch = 15,
        bankUpSwitch = 17,
        bankDownSwitch = 18,
        previousPageSwitch = 19,
        nextPageSwitch = 20,

        // Without a function of their own, named after the labels printed beside them.
        markerSwitch = 5,
        trackSwitch = 6,
        cmdAltSwitch = 16
    };

    // ConsoleModel.cpp: the widgets, the open layouts and which control sits under which Kivo.
    explicit CConsole (CConsoleListener* listener = nullptr);
    ~CConsole() override;

    static int kivoIdAt (int row, int column);
    CKivo* getKivo (int id) const;
    CKivo* getKivoAt (int row, int column) const { return getKivo (kivoIdAt (row, column)); }
    CSwitch* getSwitch (int id) const;
    CLED* getLed (int index) const;
    CLCD* getLcdLine (int lcd, int line) const;
    CLayout* getLayout (int index) const;
    int getNumLayouts() const { return (int) layouts.size(); }
    CLayout* getLayoutForKivo (const CKivo* kivo) const;
    CKivo* getKivoForControl (int n) const;
    int getControlNumber (const CKivo* kivo) const;
    int getPageNumber (int n) const;
    CLayout* getEditedLayout() const;

    bool addLayout (std::unique_ptr<CLayout> layout, bool show);
    bool removeLayout (int index, bool clearSelection);
    void swapLayouts (int a, int b);
    bool showLayout (int index, int start, bool lower, bool askToSave, bool reload);
    void clearAllKivos();
    void applySplitMode (bool reassign);
    void setEditMode (bool on);
    bool isEditMode() const override { return editMode; }
    static bool isControlVisible (int p, int n);

    // Binding tells the console which instruments its layouts use.
    bool addInstrumentInUse (int index) override;
    void instrumentsInUseChanged() override;

    void setListener (CConsoleListener* newListener) { listener = newListener; }

    // ConsoleNavigation.cpp: pages and the window, and switching between the shown layouts.
    void stepView (int actionId);
    void stepLayout (int actionId);
    void goToFirstWindow();
    void goToLastWindow();
    void scrollToControl (int n);

    // ConsoleFile.cpp: the surface's ports, folders, open layouts, split and instruments in use.
    bool loadConsole (const juce::File& file);
    // Error 19 when it cannot be written, unless the caller tells of that itself.
    bool saveConsole (const juce::File& file, bool reportFailure = true);

    // ConsoleLcd.cpp: LCD lines, composed from the layouts and sent to the surface as 8-bit text.
    juce::String composeLcdLine (int lcd, int line) const;
    void refreshLcdLine (int lcd, int line);
    void blankLcdLine (int lcd, int line);
    void sendLcdLine (int lcd, int line, const juce::String& text);

    // ConsoleInput.cpp: the surface's ports, what each press and turn does, and surface output.
    // The ports go through the MIDI device layer; false when the device cannot be opened (the
    // previous port then stays).
    bool openSurfaceInput (int deviceIndex);
    bool openSurfaceOutput (int deviceIndex);
    // Where the open ports' devices stand in the device lists; -1 while a port waits or none is
    // chosen.
    int getSurfaceInputIndex() const { return surfaceInIndex; }
    int getSurfaceOutputIndex() const { return surfaceOutIndex; }
    // Chooses a surface device whether or not it is there now. It opens whenever it is listed, with
    // the handshake and a refresh as at start; true when it is open now.
    bool chooseSurfaceInput (const CDeviceChoice& choice);
    bool chooseSurfaceOutput (const CDeviceChoice& choice);
    const CDeviceChoice& getSurfaceInputChoice() const { return surfaceInChoice; }
    const CDeviceChoice& getSurfaceOutputChoice() const { return surfaceOutChoice; }
    // Ports of the program's own for other programs: "Tev Varnok Surface" in and out, taken as the
    // surface's, and each instrument's offered output. Off where the system cannot offer ports.
    static inline const juce::String offeredSurfaceName { "Tev Varnok Surface" };
    void setOfferPorts (bool on);
    bool getOfferPorts() const { return offerPorts; }
    bool isOfferingPorts() const { return ownSurfaceIn != nullptr || ownSurfaceOut != nullptr; }

    // A way to the surface and back is open and the surface has answered the identity query.
    bool isSurfaceConnected() const;
    // "Surface: connected", or what it waits for.
    juce::String getSurfaceStatus() const;

    // Surface input: the MIDI thread hands each event to the message thread and waits for it.
    void handleIncomingMidiMessage (CMidiInputPort& source, const juce::MidiMessage& message) override;
    void handleSurfaceEvent (const SurfaceEvent& event);
    // Told of each surface event as its handling begins, on the message thread: lets tests and
    // tools watch the hand-over's order.
    std::function<void (const SurfaceEvent&)> surfaceEventObserver;
    void handleSwitchEvent (const SurfaceEvent& event);
    void handleKivoTurn (const SurfaceEvent& event, bool shift);

    // ConsoleInstruments.cpp: what the instruments report, and everything sent to them at once. Every
    // instrument of the program's list hands its input here while the console listens (after loading, device
    // changes and a new list); the instruments outlive the console, which lets go of them when it goes.
    void listenToInstruments();
    void instrumentMessage (CInstrument& instrument, const juce::MidiMessage& message) override;
    // A value an instrument reported: every control of the open layouts (and the working copy)
    // bound to that parameter and channel (a negative channel: any) takes it, clamped to its
    // range, and the Kivos showing them are refreshed on screen and on the surface; nothing is
    // sent to the instrument and nothing counts as edited. The number of controls changed.
    int takeReportedValue (const CInstrument& instrument, int paramIndex, int value, int channel);
    // "Send All": the value of every control of the shown layouts, all pages, in control order,
    // one message each as a turn sends it (momentary controls have none). The number sent.
    int sendAllValues();

    // Widget host: the on-screen controls' way in, without the surface's ready check.
    void pressSwitch (int id, bool down) override;
    void turnKivo (int id, int delta, bool shift) override;
    void setKivoFromRing (int id, int position) override;
    // ConsoleFineControl.cpp: an on-screen Kivo set to its default as a turn sets a value, and
    // the name and value text its bubble shows.
    void resetKivo (int id) override;
    CKivoReading describeKivo (int id) const override;
    void refreshKivo (int id, bool valueLine, bool nameLine) override;
    juce::Component& getHostComponent() override { return *this; }

    // Surface output.
    void setLed (int index, int state);
    void updateSplitLeds();
    void refreshSurface();
    void sendSurfaceQuery();
    void sendSurfaceFlag();
    void sendClosingMessage();
    bool isKivoShowingValue (const CKivo* kivo) const;
    void setShowAllValues (bool on);
    void setShowCaptions (bool on);
    int getRingValue (const CKivo* kivo) const;

    // ConsoleView.cpp: drawing, mouse, keys and drops.
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    CKivo* hitTestKivo (int x, int y, juce::Component* component) const;
    // What a Kivo owns for selection, hit-testing and highlighting: its LCD cell and itself.
    static juce::Rectangle<int> getKivoCell (const CKivo& kivo);
    // The description of the drag over the panel (empty: none) and the control under it (0: none).
    juce::String dragHoverDescription;
    int dragHoverControl = 0;
    // A press on an already selected control, settled at mouse-up; set by selectControl.
    bool pendingClick = false;

    // ConsoleEditing.cpp: edit mode's working copy, its saving and its selection. Each operation
    // of edit mode acts only in edit mode with a working copy.
    void markEdited();
    // After a change to control n (0: the selected one); marks the copy modified when it is shown.
    void refreshControl (int n);
    // Saving the working copy of the edited layout back; false when the user cancels or it fails.
    bool saveEditedLayout (bool saveAs, bool ask);
    void selectControl (CKivo* kivo, bool only, bool add, bool interactive);
    void updateEditorSelection();
    // The lasso: open from a press on the empty panel until the release (or Escape).
    void startLasso (int x, int y, bool keep);
    void updateLasso (int x, int y);
    void endLasso (bool commit);
    bool isLassoOpen() const { return lassoActive; }
    juce::Rectangle<int> getLassoArea() const { return lassoRect; }
    bool isInLasso (int controlNumber) const { return lassoSet.isSelected (controlNumber); }

    // ConsoleEditOps.cpp: assigning, moving and copying assignments, pages and display groups.
    void assignParameter (CInstrument* instrument, int parameterIndex, int n);
    // The tree must be a CParameterSource; anything else drops nothing.
    void dropTreeItems (juce::TreeView* tree, int firstControl);
    void dropKivos (int targetControl);
    // The instrument tab renamed an instrument (empty: kept) or changed its channel (-1: kept).
    void updateInstrumentControls (const CInstrument* instrument, const juce::String& name, int channel);

    // Pages: -1 for the current page.
    void editInsertPageAfter (int page, bool go);
    void editInsertPageBefore (int page, bool go);
    void editDeletePage (int page, bool ask);
    void editClearPage (int page, bool ask);
    void editRenamePage (const juce::String& name);
    int getEditPage() const;

    // Display groups; the caller refreshes the affected control.
    CDisplayGroup* editAddBank();
    CDisplayGroup* editGroupSelection();
    void editRemoveGroup (CDisplayGroup* group);
    void editSelectGroup (const CDisplayGroup* group);

    void copySelection();
    void cutSelection();
    void pasteClipboard();
    void deleteSelection();
    // Selects every control of every page: 32 per page, none beyond the last.
    void selectAll();

    // ConsoleHistory.cpp: undo and redo of the working copy. One user action is one step: an
    // operation above commits its step when it ends; an edit that goes on over many changes
    // (typing into a field) is noted as pending and committed when it is left, or when another
    // step begins, undo is asked for or the copy is saved.
    void commitEdit (const juce::String& undoText, const juce::String& status = {});
    void notePendingEdit (const juce::String& undoText, const juce::String& status = {});
    void commitPendingEdit();
    bool undoEdit();
    bool redoEdit();
    bool canUndoEdit() const;
    bool canRedoEdit() const;
    // What undo and redo would do, for their tooltips ("paste 4 controls"); empty: nothing.
    juce::String getUndoText() const;
    juce::String getRedoText() const;
    const CLayoutHistory& getEditHistory() const { return editHistory; }

    // State read and written by the console file, the editor and the settings.
    int megaIncrement = 10;
    // The windows' zoom in percent, as chosen; 0 follows the desktop's own scale.
    int zoomPercent = 0;
    juce::SortedSet<int> consoleInstruments;
    juce::String instrumentsDirectory;
    juce::String layoutDirectory;
    juce::String consoleFile;
    juce::String surfaceIdentity;
    bool loaded = false;
    int upperLayoutIndex = -1;
    int lowerLayoutIndex = -1;
    int lowerStartControl = 0;
    int splitMode = 0;
    bool showAllValues = false;
    bool showCaptions = false;
    bool editMode = false;
    std::unique_ptr<CLayout> editCopy;
    bool editCopyModified = false;
    int editedLayoutIndex = -1;

    // How long the console waits after a query and after the closing message, for the surface.
    int surfacePauseMs = 250;

private:
    // Tests look at what the clipboard holds through tests/support/ConsoleTestSupport.h.
    friend struct CConsoleTestAccess;

    // ConsoleHistory.cpp. The edits of one user action: the outermost scope commits them as one
    // step when it ends, under the texts the operation gave (no undo text: no step, but the
    // status is still told, "Nothing to paste").
    class CEditScope
    {
    public:
        explicit CEditScope (CConsole& consoleToUse);
        ~CEditScope();
        void describe (const juce::String& undoText, const juce::String& status);

    private:
        CConsole& console;
        juce::String undoText, status;
        bool outermost;
    };
    // The working copy was made anew or saved under another name: its history starts again.
    void resetEditHistory();
    void showEditStatus (const juce::String& status);
    // Undo (false) or redo (true) one step; then the controls it touched are selected, the first
    // shown (showHistoryStep).
    bool stepEdit (bool forward);
    void showHistoryStep();
    CLayoutHistory editHistory;
    const CLayout* historyCopy = nullptr;
    juce::String pendingUndoText, pendingStatus;
    int editScopeDepth = 0;

    // ConsoleModel.cpp
    CConsoleListener* listener;
    CWidgetPicture background, ledGreen, ledRed;
    juce::OwnedArray<CKivo> kivos;
    std::vector<std::unique_ptr<CSwitch>> switches;
    juce::OwnedArray<CLED> leds;
    juce::OwnedArray<CLCD> lcdLines;
    std::vector<std::unique_ptr<CLayout>> layouts;

    // ConsoleInput.cpp
    struct CInputState;

    void sendToSurface (bool encoded);
    void pushKivo (CKivo& kivo, bool pressed);
    CControl* controlToPlay (CKivo* kivo);
    void playValue (CKivo& kivo, int value);
    bool isReady();
    void sendParameterMessage (const CKivo& kivo, bool suppressRelease);
    void closeSurfaceInput (bool finishHandedOver = false);
    // Device lists changed: every chosen port follows its device (the instruments' too).
    void midiDevicesChanged() override;
    void stopListeningToInstruments();
    void deliverSurfaceMessage (const std::shared_ptr<CInputState>& state, int monitorPort,
                                const juce::MidiMessage& message);
    void applyOfferedPorts();
    void closeOfferedInput();
    bool hasSurfacePath() const;
    void surfaceLost();
    void tellSurfaceStatus();

    std::unique_ptr<CMidiDeviceLayer::CSubscription> deviceChanges;
    CDeviceChoice surfaceInChoice, surfaceOutChoice;
    int surfaceInIndex = -1;
    int surfaceOutIndex = -1;
    // The ports' names in the MIDI monitor's table; the input's is read on its MIDI thread, set
    // before the port starts.
    int surfaceInMonitorPort = -1;
    int surfaceOutMonitorPort = -1;

    // The offered surface ports; the input has a handler and a close state of its own, so that
    // either input can go while the other stays.
    struct COfferedInputHandler : public CMidiInputHandler
    {
        explicit COfferedInputHandler (CConsole& c) : console (c) {}
        void handleIncomingMidiMessage (CMidiInputPort& source, const juce::MidiMessage& message) override;
        CConsole& console;
    };
    bool offerPorts = false;
    COfferedInputHandler offeredInputHandler { *this };
    std::unique_ptr<CMidiInputPort> ownSurfaceIn;
    std::unique_ptr<CMidiOutputPort> ownSurfaceOut;
    std::shared_ptr<CInputState> ownInputState;
    int ownInMonitorPort = -1;
    int ownOutMonitorPort = -1;
    std::unique_ptr<CMidiInputPort> surfaceIn;
    std::unique_ptr<CMidiOutputPort> surfaceOut;
    juce::uint8 outBuffer[128] = {};
    int outLength = 0;
    int identityRetries = 0;
    int surfaceFlagValue = 0;
    juce::CriticalSection inputLock;
    // Shared with the MIDI thread and with events on their way to the message thread, so that
    // neither ever touches a console that has begun to close.
    std::shared_ptr<CInputState> inputState;

    // ConsoleView.cpp
    void paintLabels (juce::Graphics& g) const;
    void paintRunMarkers (juce::Graphics& g) const;
    void paintEditOverlays (juce::Graphics& g) const;
    bool handleEditKey (const juce::KeyPress& key);
    CWheelSteps wheelSteps; // the panel's own, apart from each Kivo's

    // ConsoleEditing.cpp
    bool lassoActive = false;
    juce::Point<int> lassoStart { -1, -1 };
    juce::Rectangle<int> lassoRect;
    CControlSet lassoSet;

    // ConsoleEditOps.cpp
    void releaseKivoControls();
    void reassignEditKivos();
    void showEditPage (int page, bool go);
    CControl* findOrAddEditControl (int n);
    void removeEditControl (int n);

    // Copied assignments: control numbers in copy order, a copy of each record (none where the
    // position had no record) and the smallest number copied (0: empty).
    CControlSet clipboardSet;
    std::vector<std::unique_ptr<CControl>> clipboardControls;
    int clipboardOrigin = 0;

    JUCE_DECLARE_NON_COPYABLE (CConsole)
};
