#pragma once

#include "platform/MidiMonitorLog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <functional>
#include <memory>

// The messages of the program's MIDI monitor log as a table that follows the log: the newest at
// the bottom, paused or filtered to one port at will, and copied out as text.
class CMidiMonitorComponent : public juce::Component,
                              public juce::TableListBoxModel,
                              private juce::Timer,
                              private juce::Button::Listener,
                              private juce::ComboBox::Listener
{
public:
    static constexpr int maxRows = CMidiMonitorLog::defaultCapacity;
    static constexpr int pollIntervalMs = 50;

    enum Column
    {
        timeColumn = 1,
        directionColumn,
        portColumn,
        bytesColumn,
        meaningColumn
    };

    // Starts after what the log already holds: that belongs to an earlier opening.
    explicit CMidiMonitorComponent (CMidiMonitorLog& logToRead = getMidiMonitor());
    ~CMidiMonitorComponent() override;

    // Takes what the log has recorded since the last poll; the timer calls it.
    void pollLog();

    int getNumShownRows() const { return static_cast<int> (shown.size()); }
    // The shown row as one line of text; empty past the rows.
    juce::String getShownLine (int row) const;
    // The selected rows, one line each in list order, each ending in a new line.
    juce::String getSelectedText() const;
    void copySelection() const;

    void setPaused (bool shouldPause);
    bool isPaused() const { return paused; }
    void clearRows();
    // Only the rows of this port are shown; all of them when empty.
    void setPortFilter (const juce::String& name);
    const juce::String& getPortFilter() const { return portFilter; }
    // Every port name the rows have had, in the order first seen.
    const juce::StringArray& getPortNames() const { return portNames; }

    juce::TableListBox* getTable() const { return table.get(); }

    // Component.
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

    // TableListBoxModel.
    int getNumRows() override { return getNumShownRows(); }
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics& g, int row, int column, int width, int height, bool selected) override;
    juce::String getCellTooltip (int row, int column) override;

private:
    struct Row
    {
        MidiMonitorRecord record;
        juce::String port, meaning;
    };

    void timerCallback() override { pollLog(); }
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    const Row* getShownRow (int row) const;
    juce::String lineOf (const Row& row) const;
    bool isShown (const Row& row) const;
    void notePortName (const juce::String& name);
    void rebuildShown();
    bool isScrolledToBottom() const;
    void fitMeaningColumn();

    // Rows stay where they are in the deque while others come and go at its ends, so the shown
    // rows can point at them.
    CMidiMonitorLog& log;
    std::deque<Row> rows;
    std::deque<const Row*> shown;
    juce::StringArray portNames;
    juce::String portFilter;
    uint64_t lastSequence = 0;
    bool paused = false;

    std::unique_ptr<juce::TextButton> pauseButton, clearButton, copyButton;
    std::unique_ptr<juce::ComboBox> portBox;
    std::unique_ptr<juce::TableListBox> table;
    std::unique_ptr<juce::TooltipWindow> tooltips;
    juce::Font textFont, bytesFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CMidiMonitorComponent)
};

// The monitor's own window. The log records while it is open.
class CMidiMonitorWindow : public juce::DocumentWindow
{
public:
    static constexpr int defaultWidth = 720, defaultHeight = 360;

    // Placed beside the window of `openedFrom` when there is one on the desktop.
    explicit CMidiMonitorWindow (juce::Component* openedFrom = nullptr);
    ~CMidiMonitorWindow() override;

    CMidiMonitorComponent* getMonitor() const { return monitor; }

    // The owner destroys the window from here.
    std::function<void()> onClose;
    void closeButtonPressed() override;

private:
    CMidiMonitorLog& log; // the one enabled here, even when another is in force by the end
    CMidiMonitorComponent* monitor = nullptr; // owned through the content slot

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CMidiMonitorWindow)
};
