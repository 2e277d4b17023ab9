#pragma once

#include "Service.h"

#include <juce_core/juce_core.h>

namespace juce
{
class Component; // only the presenters that show windows need the GUI module
}

enum class CAlertIcon
{
    none,
    info,
    warning,
    question
};

enum class CAlertKind
{
    message,    // one button
    okCancel,   // two buttons: 1 for the first, 0 for the second
    yesNoCancel // three buttons: 1 yes, 2 no, 0 cancel or escape
};

struct CAlertRequest
{
    CAlertKind kind = CAlertKind::message;
    int code = -1; // the numbered alert this box shows, -1 when it has none
    CAlertIcon icon = CAlertIcon::none;
    juce::String title;
    juce::String text;
    // Button texts; an empty list or an empty text stands for the framework's default buttons.
    juce::StringArray buttons;
};

struct CFileRequest
{
    bool save = false;
    juce::String title;
    juce::File initialFile;
    juce::String patterns; // for example "*.tevl"
    bool warnAboutOverwriting = true;
};

struct CFolderRequest
{
    juce::String title;
    juce::File initialFolder;
};

// Every modal interaction of the program goes through here, so that tests and tools can answer
// from a script instead of blocking in a modal loop.
class CModalPresenter
{
public:
    virtual ~CModalPresenter() = default;

    virtual void beep() = 0;
    virtual int showAlert (const CAlertRequest& request) = 0;
    // A file that does not exist (juce::File()) when the user cancels.
    virtual juce::File chooseFile (const CFileRequest& request) = 0;
    // An existing folder, or juce::File() when the user cancels.
    virtual juce::File chooseFolder (const CFolderRequest& request) = 0;
    // Runs the component's modal loop; returns its exit code.
    virtual int runModalLoop (juce::Component& component) = 0;

    // The JUCE implementation.
    static CModalPresenter& getDefault();
};

inline CModalPresenter& getPresenter()
{
    return CService<CModalPresenter>::get();
}
using ScopedPresenter = CService<CModalPresenter>::ScopedOverride;
