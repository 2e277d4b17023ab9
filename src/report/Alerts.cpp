/*
 * Turns numbered alert codes into localised titles and texts and passes them to the modal
 * presenter. Errors run from showErrorAlertWith through showAlertBox; questions take their request
 * from questionRequest, add their buttons and map the presenter's answer themselves. Both paths
 * hold a ScopedAlertShowing across the presenter call, and isAlertShowing reads the depth it
 * counts. Allocation failures use the same error path, thinned out by a countdown that belongs to
 * the caller.
 */
#include "Alerts.h"

#include <unordered_set>

namespace
{
int alertDepth = 0; // message thread only

juce::String localised (const juce::String& key)
{
    return juce::LocalisedStrings::translateWithCurrentMappings (key);
}

struct ScopedAlertShowing
{
    ScopedAlertShowing() { ++alertDepth; }
    ~ScopedAlertShowing() { --alertDepth; }
    // A copy would lower alertDepth on destruction without having raised it, and the count would
    // drift below the boxes really open.
    ScopedAlertShowing (const ScopedAlertShowing&) = delete;
    ScopedAlertShowing& operator= (const ScopedAlertShowing&) = delete;
};

class CJuceQuitter : public CApplicationQuitter
{
public:
    void quit (bool) override
    {
        // The framework has one way to end its loop; forcing only means nobody is asked first.
        juce::JUCEApplicationBase::quit();
    }
};
} // namespace

CApplicationQuitter& CApplicationQuitter::getDefault()
{
    static CJuceQuitter quitter;
    return quitter;
}

juce::String getAlertTitle (int code)
{
    if (code == 0)
        return localised ("Tev Varnok Error");

    const auto key = "AlertTitle" + juce::String (code);
    const auto title = localised (key);
    // A lookup that finds nothing returns the key itself, so getting "AlertTitle7" back for code 7
    // means there is no entry and the fixed titles below take over.
    if (title != key)
        return title;

    if (code > 49)
        return "Tev Varnok Alert";

    return localised ("Tev Varnok Error");
}

juce::String getAlertText (int code, const CAlertArgs& args)
{
    if (code == 0)
        return localised ("The Tev Varnok has encountered an error.");

    const auto key = "AlertText" + juce::String (code);
    const auto format = localised (key);
    if (format != key)
        return formatAlertText (format, args);

    if (code > 49)
        return "The Tev Varnok requires your feedback but cannot give you more information because it cannot "
               "find its local.tevs file.";

    return "The Tev Varnok has encountered an error (" + juce::String (code) +
           ") but cannot give you more information because it cannot find its local.tevs file.";
}

// With shown = 2, the names A, B, A, C give "A, B" and rest = 1: the second A fails the insert and
// is not counted. The result is "A, B and 1 more".
juce::String alertNameList (const juce::StringArray& names, int shown)
{
    // A layout may fail on every one of a million controls: each name is looked up once.
    std::unordered_set<juce::String> seen;
    juce::StringArray listed;
    int rest = 0;
    for (const auto& name : names)
        if (seen.insert (name).second)
        {
            if (listed.size() < shown)
                listed.add (name);
            else
                ++rest;
        }

    auto list = listed.joinIntoString (", ");
    if (rest > 0)
    {
        auto more = localised ("AlertListMore");
        if (more == "AlertListMore")
            more = "and %d more";
        // The list is empty here when shown is 0 or less; the blank is then left out.
        list << (list.isEmpty() ? "" : " ") << formatAlertText (more, { rest });
    }
    return list;
}

void showAlertBox (CAlertIcon icon, const juce::String& title, const juce::String& text,
                   const juce::String& buttonText, int code)
{
    ScopedAlertShowing showing;

    CAlertRequest request;
    request.kind = CAlertKind::message;
    request.code = code;
    request.icon = icon;
    request.title = title;
    request.text = text;
    request.buttons.add (buttonText);
    getPresenter().showAlert (request);
}

namespace
{
CAlertRequest questionRequest (CAlertKind kind, int code, const CAlertArgs& args)
{
    CAlertRequest request;
    request.kind = kind;
    request.code = code;
    request.icon = CAlertIcon::question;
    request.text = getAlertText (code, args);
    request.title = getAlertTitle (code);
    return request;
}
} // namespace

void showErrorAlertWith (int code, const CAlertArgs& args)
{
    getPresenter().beep();
    const auto text = getAlertText (code, args);
    const auto title = getAlertTitle (code);
    showAlertBox (CAlertIcon::warning, title, text, {}, code);
}

bool askYesNoWith (int code, const CAlertArgs& args)
{
    ScopedAlertShowing showing;
    auto& presenter = getPresenter();
    presenter.beep();

    auto request = questionRequest (CAlertKind::okCancel, code, args);
    request.buttons.add (localised ("yes"));
    request.buttons.add (localised ("no"));
    // An answer other than 1, the first button added, counts as no.
    return presenter.showAlert (request) == 1;
}

int askYesNoCancelWith (int code, const CAlertArgs& args, const juce::StringArray& buttons)
{
    ScopedAlertShowing showing;
    auto& presenter = getPresenter();
    presenter.beep();

    auto request = questionRequest (CAlertKind::yesNoCancel, code, args);
    request.buttons = buttons;

    const int answer = presenter.showAlert (request);
    // Answers outside 1 and 2 fold into 0, so an unexpected 3 reads as cancel.
    return answer == 1 || answer == 2 ? answer : 0;
}

bool isAlertShowing()
{
    return alertDepth > 0;
}

// With a countdown starting at 1, failure 1 brings it to 0, is reported and resets it to 100.
// Failures 2 to 100 leave it between 99 and 1 and stay silent; failure 101 is reported again.
void reportAllocationFailure (int& countdown, bool essential)
{
    if (--countdown <= 0)
    {
        showErrorAlert (essential ? 3 : 2);
        countdown = 100;
    }

    // Kept outside the countdown, so an essential failure asks to quit even when its alert was
    // skipped.
    if (essential)
        CService<CApplicationQuitter>::get().quit (true);
}
