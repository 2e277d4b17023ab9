#include "CLayout.h"

#include "instruments/CInstrumentList.h"
#include "report/Alerts.h"

CLayout::CLayout()
{
    pageNames.add (defaultPageName (1));
}

CLayout::CLayout (const CLayout& other)
{
    *this = other;
}

CLayout& CLayout::operator= (const CLayout& other)
{
    // Without this test, assigning a layout to itself would clear the very groups and controls to
    // be copied.
    if (&other == this)
        return *this;

    LayoutID = other.LayoutID;
    LayoutName = other.LayoutName;
    filePath = other.filePath;
    pageNames = other.pageNames;

    groups.clear();
    for (const auto& group : other.groups)
        groups.push_back (std::make_unique<CDisplayGroup> (*group));

    controls.clear();
    for (const auto& control : other.controls)
        controls.push_back (std::make_unique<CControl> (*control));

    startControl = other.startControl;
    selectedControl = other.selectedControl;
    selection = other.selection;
    return *this;
}

void CLayout::bindControls (CInstrumentsInUse* console, bool report)
{
    auto& list = getInstrumentList();
    int failures = 0;
    bool added = false;
    // Neighbours mostly play one instrument, which the console needs to hear of only once.
    const CInstrument* told = nullptr;
    // A parameter placed on many controls (on every channel, say) gives them one name.
    CControl::CBoundNames names;
    // What the failed controls name, last control first as they are bound; an instrument that no
    // definition provides is named alone, as none of its parameters can be found either.
    juce::StringArray missing;
    juce::String instrumentFormat;
    if (report)
    {
        instrumentFormat = juce::LocalisedStrings::translateWithCurrentMappings ("AlertListInstrument");
        if (instrumentFormat == "AlertListInstrument")
            instrumentFormat = "%s (instrument)";
    }

    for (auto it = controls.rbegin(); it != controls.rend(); ++it)
    {
        auto& control = **it;
        if (! control.bind (&names))
        {
            ++failures;
            if (report)
                missing.add (control.instrument == nullptr
                                 ? formatAlertText (instrumentFormat, { control.InstrumentID })
                                 : control.InstrumentID + "/" + control.ParamID);
        }

        if (control.instrument != nullptr && control.instrument != told && console != nullptr &&
            ! control.instrument->global)
        {
            told = control.instrument;
            const int index = list.indexOfInstrument (control.instrument->InstrumentID);
            if (index >= 0 && console->addInstrumentInUse (index))
                added = true;
        }
    }

    if (report && failures > 0)
    {
        juce::StringArray inOrder;
        for (int i = missing.size(); --i >= 0;)
            inOrder.add (missing[i]);
        if (failures == 1)
            showErrorAlert (11, filePath, alertNameList (inOrder));
        else
            showErrorAlert (12, failures, filePath, alertNameList (inOrder));
    }

    if (added)
        console->instrumentsInUseChanged();
}
