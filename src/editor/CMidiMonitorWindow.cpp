/*
 * Shows the messages of the MIDI monitor log in a table and puts that table in a window of its
 * own. A timer polls the log; a poll turns new records into rows, with port name and meaning
 * worked out once, drops the oldest rows past the limit, then moves the selection and the scroll
 * position to fit. `rows` owns the data, while `shown` points at the rows that pass the port
 * filter, in the same order, so a row's pointer has to go before the row does. The window turns
 * recording on before it makes the list and off after the list is gone.
 */
#include "CMidiMonitorWindow.h"

#include "console/MidiMonitorText.h"
#include "platform/ScreenInfo.h"
#include "platform/WindowIcons.h"
#include "report/Alerts.h"

namespace
{
const juce::String allPortsText = "All ports";
// Combo box ids start at 1 because 0 means that nothing is selected. The port at index i of
// portNames has the id allPortsId + 1 + i, so the first port is 2.
constexpr int allPortsId = 1;
constexpr int controlHeight = 22, margin = 6, gap = 6, minMeaningWidth = 180;
const juce::Colour windowColour { 176, 196, 222 };
const juce::Colour selectedRowColour = juce::Colour (0xff0000ff).withAlpha (0.2f);
const juce::Colour stripeColour { 0xfff2f5f9 };

bool hasDisplay()
{
    return CService<CScreenInfo>::get().getPrimaryDisplayArea().has_value();
}

// The pointer may come back empty, which is why the children are tested for null before they are
// used.
template <typename T, typename... Args>
std::unique_ptr<T> createChild (Args&&... args)
{
    return std::unique_ptr<T> (createChecked<T> (false, std::forward<Args> (args)...));
}

juce::String directionText (const MidiMonitorRecord& record)
{
    return record.direction == MidiMonitorRecord::incoming ? "in" : "out";
}
} // namespace

// ---- The list ----

CMidiMonitorComponent::CMidiMonitorComponent (CMidiMonitorLog& logToRead)
    : log (logToRead), lastSequence (logToRead.getLatestSequence()), textFont (13.0f),
      bytesFont (juce::Font::getDefaultMonospacedFontName(), 13.0f, juce::Font::plain)
{
    // Leaves the member null when the button could not be made, so the other controls still work
    // without it.
    auto addButton = [this] (std::unique_ptr<juce::TextButton>& button, const juce::String& text,
                             const juce::String& tooltip)
    {
        button = createChild<juce::TextButton> (text);
        if (button == nullptr)
            return;
        button->setTooltip (tooltip);
        button->addListener (this);
        addAndMakeVisible (*button);
    };
    addButton (pauseButton, "Pause", "Take no new messages while down");
    // The button flips its own state before it reports the click, so buttonClicked() can read the
    // wanted state from it.
    if (pauseButton != nullptr)
        pauseButton->setClickingTogglesState (true);
    addButton (clearButton, "Clear", "Empty the list");

    // Named after the text it starts with, as the buttons are.
    portBox = createChild<juce::ComboBox> (allPortsText);
    if (portBox != nullptr)
    {
        portBox->setTooltip ("Show the messages of one port");
        portBox->addItem (allPortsText, allPortsId);
        portBox->setSelectedId (allPortsId, juce::dontSendNotification);
        portBox->addListener (this);
        addAndMakeVisible (*portBox);
    }
    addButton (copyButton, "Copy", "Copy the selected messages (Ctrl+C)");

    table = createChild<juce::TableListBox> ("Monitor List", this);
    if (table != nullptr)
    {
        table->setMultipleSelectionEnabled (true);
        table->setRowHeight (18);
        table->setHeaderHeight (22);
        table->setColour (juce::ListBox::outlineColourId, juce::Colours::grey);
        table->setColour (juce::ListBox::backgroundColourId, juce::Colours::white);
        table->setOutlineThickness (1);
        auto& header = table->getHeader();
        // Rows must stay in log order, so sorting is off; despite the name, the user can still
        // resize and move the columns.
        const int fixed = juce::TableHeaderComponent::notSortable;
        header.addColumn ("Time", timeColumn, 70, 50, 200, fixed);
        header.addColumn ("Dir", directionColumn, 36, 30, 80, fixed);
        header.addColumn ("Port", portColumn, 130, 50, 400, fixed);
        header.addColumn ("Bytes", bytesColumn, 210, 60, 2000, fixed);
        header.addColumn ("Meaning", meaningColumn, minMeaningWidth, 60, 4000, fixed);
        addAndMakeVisible (*table);
    }

    tooltips = createChild<juce::TooltipWindow> (this, 700);

    // This calls resized(), so the children have to exist by now. The timer starts last, once
    // there is a table to fill.
    setSize (CMidiMonitorWindow::defaultWidth, CMidiMonitorWindow::defaultHeight);
    startTimer (pollIntervalMs);
}

CMidiMonitorComponent::~CMidiMonitorComponent()
{
    // No poll may run once the children start to go.
    stopTimer();
    for (auto* button : { pauseButton.get(), clearButton.get(), copyButton.get() })
        if (button != nullptr)
            button->removeListener (this);
    if (portBox != nullptr)
        portBox->removeListener (this);
    // The table asks its model while it goes.
    table.reset();
}

// Adds the new records at the end of `rows`, trims the front to maxRows, then repairs the table's
// selection and view. The table is left alone when no shown row came or went, for instance when
// the new messages are all from a port that is filtered out.
void CMidiMonitorComponent::pollLog()
{
    if (paused)
        return;
    const auto records = log.readSince (lastSequence);
    if (records.empty())
        return;
    // Taken from the last record read, so records skipped below for being too many are not read
    // again.
    lastSequence = records.back().sequence;

    // Asked before any row is added: afterwards the content is taller and a view at the bottom
    // would no longer count as being there.
    const bool follow = isScrolledToBottom();
    const auto namer = midimonitor::namesFromInstrumentList();
    // A batch larger than the table keeps its newest part: with a limit of 1000 and 1200 records,
    // the first 200 are skipped. It also means that no row added in this poll is dropped again in
    // it, so `removed` counts only rows the table already had.
    const size_t first = records.size() > static_cast<size_t> (maxRows) ? records.size() - maxRows : 0;
    int added = 0, removed = 0;
    for (size_t i = first; i < records.size(); ++i)
    {
        if (rows.size() >= static_cast<size_t> (maxRows))
        {
            // `shown` keeps the order of `rows`, so the oldest row can only be its first entry.
            // The pointer has to go before the row it points at.
            if (! shown.empty() && shown.front() == &rows.front())
            {
                shown.pop_front();
                ++removed;
            }
            rows.pop_front();
        }
        const auto& record = records[i];
        // Port name and meaning are stored as text, so a later change of names leaves the rows
        // already listed as they were.
        rows.push_back ({ record, log.getPortName (record.port), midimonitor::describe (record, namer) });
        notePortName (rows.back().port);
        if (isShown (rows.back()))
        {
            shown.push_back (&rows.back());
            ++added;
        }
    }

    if (table == nullptr || (added == 0 && removed == 0))
        return;
    // What went from the top takes its selection with it; the rest of the selection stays on
    // its rows, and so does a view the user has scrolled up.
    auto selection = table->getSelectedRows();
    const auto viewY = table->getViewport()->getViewPositionY();
    table->updateContent();
    if (removed > 0)
    {
        // Row numbers drop by `removed`. With 3 rows gone, a selection of rows 2 to 5 is the range
        // [2, 6), which moves to [-1, 3) and is cut to [0, 3), that is rows 0 to 2. A range that
        // ends at or below 0 has left the list.
        juce::SparseSet<int> moved;
        for (int i = 0; i < selection.getNumRanges(); ++i)
        {
            const auto range =
                selection.getRange (i).movedToStartAt (selection.getRange (i).getStart() - removed);
            if (range.getEnd() > 0)
                moved.addRange (range.withStart (juce::jmax (0, range.getStart())));
        }
        table->setSelectedRows (moved, juce::dontSendNotification);
    }
    // A view at the bottom follows the newest row. A view scrolled up is moved by the height of
    // the removed rows, so the same messages stay in sight: 3 rows of 18 pixels turn position 100
    // into 46, and it stops at 0.
    if (follow)
        table->scrollToEnsureRowIsOnscreen (getNumShownRows() - 1);
    else if (removed > 0)
        table->getViewport()->setViewPosition (table->getViewport()->getViewPositionX(),
                                               juce::jmax (0, viewY - removed * table->getRowHeight()));
    table->repaint();
}

// True also when the rows do not fill the view. One pixel of slack is allowed: 20 rows of 18
// pixels are 360 high, so a view of 300 counts as at the bottom from position 59 on.
bool CMidiMonitorComponent::isScrolledToBottom() const
{
    if (table == nullptr)
        return true;
    const auto* viewport = table->getViewport();
    const int contentHeight = getNumShownRows() * table->getRowHeight();
    return viewport->getViewPositionY() + viewport->getMaximumVisibleHeight() >= contentHeight - 1;
}

// The name must match exactly. A row without a port name shows up only while there is no filter.
bool CMidiMonitorComponent::isShown (const Row& row) const
{
    return portFilter.isEmpty() || row.port == portFilter;
}

// Names are only ever added, and in the same order to the array and the box, which keeps index and
// id in step. Ports without a name get no entry.
void CMidiMonitorComponent::notePortName (const juce::String& name)
{
    if (name.isEmpty() || portNames.contains (name))
        return;
    portNames.add (name);
    // The name is already in the array here, so the first one makes the size 1 and gets id 2.
    if (portBox != nullptr)
        portBox->addItem (name, allPortsId + portNames.size());
}

// Must run whenever the filter changes. The pointers stay good because rows are added and removed
// at the ends of the deque, not in the middle.
void CMidiMonitorComponent::rebuildShown()
{
    shown.clear();
    for (const auto& row : rows)
        if (isShown (row))
            shown.push_back (&row);
}

// Turns a table row number into a row, or null when it is out of range, so callers can pass on
// what the table gives them.
const CMidiMonitorComponent::Row* CMidiMonitorComponent::getShownRow (int row) const
{
    return juce::isPositiveAndBelow (row, getNumShownRows()) ? shown[static_cast<size_t> (row)] : nullptr;
}

juce::String CMidiMonitorComponent::lineOf (const Row& row) const
{
    return midimonitor::formatLine (row.record, row.port, row.meaning);
}

juce::String CMidiMonitorComponent::getShownLine (int row) const
{
    const auto* shownRow = getShownRow (row);
    return shownRow != nullptr ? lineOf (*shownRow) : juce::String();
}

juce::String CMidiMonitorComponent::getSelectedText() const
{
    if (table == nullptr)
        return {};
    juce::String text;
    const auto selection = table->getSelectedRows();
    for (int i = 0; i < selection.size(); ++i)
        if (const auto* row = getShownRow (selection[i]))
            text << lineOf (*row) << '\n';
    return text;
}

// With nothing selected the clipboard keeps what it had.
void CMidiMonitorComponent::copySelection() const
{
    const auto text = getSelectedText();
    if (text.isNotEmpty())
        juce::SystemClipboard::copyTextToClipboard (text);
}

// The button is set before the early return and without a notification, so it agrees with `paused`
// whether the change came from a click or from a caller.
void CMidiMonitorComponent::setPaused (bool shouldPause)
{
    if (pauseButton != nullptr)
        pauseButton->setToggleState (shouldPause, juce::dontSendNotification);
    if (shouldPause == paused)
        return;
    paused = shouldPause;
    // What came while paused is passed over, not caught up with.
    if (! paused)
        lastSequence = log.getLatestSequence();
}

// `shown` is emptied first because it points into `rows`. lastSequence stays, so the cleared
// messages do not come back with the next poll; the filter and the known port names stay too.
void CMidiMonitorComponent::clearRows()
{
    shown.clear();
    rows.clear();
    if (table != nullptr)
    {
        table->deselectAllRows();
        table->updateContent();
        table->repaint();
    }
}

// A name no row has had yet is accepted: the box shows it as plain text, and its rows appear when
// they come. The box is updated without a notification, so this does not call comboBoxChanged()
// again.
void CMidiMonitorComponent::setPortFilter (const juce::String& name)
{
    if (portBox != nullptr)
    {
        const int index = portNames.indexOf (name);
        if (name.isEmpty())
            portBox->setSelectedId (allPortsId, juce::dontSendNotification);
        else if (index >= 0)
            portBox->setSelectedId (allPortsId + 1 + index, juce::dontSendNotification);
        else
            portBox->setText (name, juce::dontSendNotification);
    }
    if (name == portFilter)
        return;
    portFilter = name;
    rebuildShown();
    if (table != nullptr)
    {
        // The selected row numbers belonged to the previous set of rows. Scrolling to the end also
        // makes the next poll follow the newest message again.
        table->deselectAllRows();
        table->updateContent();
        table->scrollToEnsureRowIsOnscreen (getNumShownRows() - 1);
        table->repaint();
    }
}

void CMidiMonitorComponent::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    if (button == pauseButton.get())
        setPaused (button->getToggleState());
    else if (button == clearButton.get())
        clearRows();
    else if (button == copyButton.get())
        copySelection();
}

void CMidiMonitorComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box != portBox.get())
        return;
    // Id 2 gives index 0, the reverse of what notePortName() and setPortFilter() do. An id of 0,
    // when the text matches no item, changes nothing.
    const int id = box->getSelectedId();
    if (id == allPortsId)
        setPortFilter ({});
    else if (id > allPortsId)
        setPortFilter (portNames[id - allPortsId - 1]);
}

// Gets the keys the table does not use itself. The modifier is Ctrl, or Command on macOS;
// returning false passes other keys on to the parent.
bool CMidiMonitorComponent::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress ('c', juce::ModifierKeys::commandModifier, 0))
    {
        copySelection();
        return true;
    }
    return false;
}

void CMidiMonitorComponent::resized()
{
    auto area = getLocalBounds().reduced (margin);
    auto controls = area.removeFromTop (controlHeight);
    area.removeFromTop (gap);
    // Takes the controls from the left, one after the other. With a margin and gap of 6 they start
    // at 6, 76, 146 and 352.
    auto place = [&controls] (juce::Component* component, int width)
    {
        if (component != nullptr)
            component->setBounds (controls.removeFromLeft (width));
        controls.removeFromLeft (gap);
    };
    place (pauseButton.get(), 64);
    place (clearButton.get(), 64);
    place (portBox.get(), 200);
    place (copyButton.get(), 64);
    if (table != nullptr)
    {
        table->setBounds (area);
        fitMeaningColumn();
    }
}

// Needs a table; resized() checks for it.
void CMidiMonitorComponent::fitMeaningColumn()
{
    // The meaning takes what the others leave, so that it reads to its end when there is room.
    auto& header = table->getHeader();
    // The current widths are read, so a column the user has widened keeps its width. At the
    // default size the others take 446 of a table 708 wide; with 2 for the outline and, say, 10
    // for the scroll bar, 250 is left. Below minMeaningWidth the table scrolls sideways instead.
    int others = 0;
    for (const int column : { timeColumn, directionColumn, portColumn, bytesColumn })
        others += header.getColumnWidth (column);
    // Room is kept for the vertical scroll bar, so that its coming brings no horizontal one.
    const int available = table->getWidth() - 2 * table->getOutlineThickness() -
                          table->getViewport()->getScrollBarThickness() - others;
    header.setColumnWidth (meaningColumn, juce::jmax (minMeaningWidth, available));
}

void CMidiMonitorComponent::paintRowBackground (juce::Graphics& g, int row, int, int, bool selected)
{
    // Even rows keep the table's white background. The stripe goes by position, so a message can
    // change its stripe when rows leave the top.
    if (selected)
        g.fillAll (selectedRowColour);
    else if (row % 2 == 1)
        g.fillAll (stripeColour);
}

void CMidiMonitorComponent::paintCell (juce::Graphics& g, int row, int column, int width, int height, bool)
{
    const auto* shownRow = getShownRow (row);
    if (shownRow == nullptr)
        return;
    const auto& record = shownRow->record;
    juce::String text;
    auto justification = juce::Justification::centredLeft;
    g.setFont (textFont);
    switch (column)
    {
        case timeColumn:
            // One decimal and right alignment keep the decimal points under each other: 1234.56
            // reads 1234.6.
            text = juce::String (record.timeMs, 1);
            justification = juce::Justification::centredRight;
            break;
        case directionColumn:
            text = directionText (record);
            break;
        case portColumn:
            text = shownRow->port.isEmpty() ? juce::String ("-") : shownRow->port;
            break;
        case bytesColumn:
            text = midimonitor::formatHex (record);
            g.setFont (bytesFont);
            break;
        case meaningColumn:
            text = shownRow->meaning;
            break;
        default:
            return;
    }
    g.setColour (juce::Colours::black);
    // Four pixels stay free on either side, and text that is too long ends in an ellipsis;
    // getCellTooltip() gives bytes and meaning in full.
    g.drawText (text, 4, 0, width - 8, height, justification, true);
}

juce::String CMidiMonitorComponent::getCellTooltip (int row, int column)
{
    // The cells that may be cut short say all of it.
    const auto* shownRow = getShownRow (row);
    if (shownRow == nullptr)
        return {};
    if (column == bytesColumn)
        return midimonitor::formatHex (shownRow->record);
    if (column == meaningColumn)
        return shownRow->meaning;
    return {};
}

// ---- The window ----

CMidiMonitorWindow::CMidiMonitorWindow (juce::Component* openedFrom)
    : juce::DocumentWindow ("MIDI Monitor", windowColour,
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false),
      log (getMidiMonitor())
{
    // Recording starts before the list looks at the log, so that the first message is kept.
    log.enable();

    setUsingNativeTitleBar (true);
    setResizable (true, false);
    setResizeLimits (420, 180, 10000, 10000);

    monitor = createChecked<CMidiMonitorComponent> (false, log);
    // The window now owns the list and `monitor` only refers to it. The false keeps the window
    // from taking the content's size.
    if (monitor != nullptr)
        setContentOwned (monitor, false);
    setSize (defaultWidth, defaultHeight);

    // Without a display there is no desktop to put it on; tests drive it all the same.
    if (! hasDisplay())
        return;
    // Beside the window it was opened from, or below it, where both can be seen, when the screen
    // has room; over it otherwise.
    auto* top = openedFrom != nullptr ? openedFrom->getTopLevelComponent() : nullptr;
    // A window at x 100 and 800 wide puts this one at 908, ending at 1628 by default, which fits a
    // screen 1920 wide. From a window 1200 wide it would end at 2028, so the place below is tried
    // next.
    if (top != nullptr && top->isOnDesktop())
    {
        const auto frame = top->getScreenBounds();
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (frame);
        const juce::Rectangle<int> beside (frame.getRight() + 8, frame.getY(), getWidth(), getHeight());
        const juce::Rectangle<int> below (frame.getX(), frame.getBottom() + 8, getWidth(), getHeight());
        if (display != nullptr && display->userArea.contains (beside))
            setBounds (beside);
        else if (display != nullptr && display->userArea.contains (below))
            setBounds (below);
        else
            centreAroundComponent (top, getWidth(), getHeight());
    }
    else
    {
        centreWithSize (getWidth(), getHeight());
    }
    // The base class was told not to do this itself, so the window first appears in its final
    // place.
    addToDesktop();
    setWindowIcons (*this, getProgramIcons());
    setVisible (true);
}

CMidiMonitorWindow::~CMidiMonitorWindow()
{
    // The list and its timer go while recording is still on; disable() then answers the enable()
    // in the constructor.
    clearContentComponent();
    log.disable();
}

void CMidiMonitorWindow::closeButtonPressed()
{
    // Nothing may touch the window after this call, since the owner may have deleted it. Without a
    // callback the window stays open.
    if (onClose)
        onClose();
}
