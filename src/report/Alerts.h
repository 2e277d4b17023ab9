#pragma once

#include "AlertFormat.h"
#include "platform/ModalPresenter.h"
#include "platform/Service.h"

#include <new>
#include <utility>

// Numbered alerts: codes below 50 are errors, 50 and above questions. Titles and texts come from
// the localisation table under "AlertTitle<code>" and "AlertText<code>".
juce::String getAlertTitle (int code);
juce::String getAlertText (int code, const CAlertArgs& args);

// The names an alert lists: each once, in the order given, the first `shown` of them and then
// "and N more" for the rest, joined by ", ".
juce::String alertNameList (const juce::StringArray& names, int shown = 10);

void showErrorAlertWith (int code, const CAlertArgs& args);
bool askYesNoWith (int code, const CAlertArgs& args);
// 1 yes, 2 no, 0 cancel; buttons of the question's own replace Yes, No and Cancel.
int askYesNoCancelWith (int code, const CAlertArgs& args, const juce::StringArray& buttons = {});

template <typename... Args>
void showErrorAlert (int code, const Args&... args)
{
    showErrorAlertWith (code, CAlertArgs { CAlertArg (args)... });
}

template <typename... Args>
bool askYesNo (int code, const Args&... args)
{
    return askYesNoWith (code, CAlertArgs { CAlertArg (args)... });
}

template <typename... Args>
int askYesNoCancel (int code, const Args&... args)
{
    return askYesNoCancelWith (code, CAlertArgs { CAlertArg (args)... });
}

// A one-button box; an empty button text gives the framework's default. The About box uses it
// without an icon.
void showAlertBox (CAlertIcon icon, const juce::String& title, const juce::String& text,
                   const juce::String& buttonText, int code = -1);

// True while any box of this family is on screen. Counted, so that a box opened from the
// message loop while another is up does not clear the flag when it closes.
bool isAlertShowing();

// How the program asks the framework to end. Tests replace it to see forced quits happen.
class CApplicationQuitter
{
public:
    virtual ~CApplicationQuitter() = default;
    virtual void quit (bool force) = 0;
    static CApplicationQuitter& getDefault();
};
using ScopedQuitter = CService<CApplicationQuitter>::ScopedOverride;

// Error code 2 or, for the three essential creations, 3 (which also quits the program).
void reportAllocationFailure (int& countdown, bool essential);

template <typename Kind>
int& allocationCountdown()
{
    static int countdown = 1; // one per kind of object, shared by every place that creates it
    return countdown;
}

// Applied after every creation of an object: the first failure of a kind is reported, later
// ones only every hundredth time. The caller goes on without the object.
template <typename T>
T* checkAllocation (T* object, bool essential)
{
    if (object == nullptr)
        reportAllocationFailure (allocationCountdown<T>(), essential);
    return object;
}

// Creates an object and checks the creation; null (reported) when memory runs out.
template <typename T, typename... Args>
T* createChecked (bool essential, Args&&... args)
{
    T* object = nullptr;
    try
    {
        object = new T (std::forward<Args> (args)...);
    }
    catch (const std::bad_alloc&)
    {
    }
    return checkAllocation (object, essential);
}
