/*
 * Return and loss of focus both commit the console's pending edit, if there is a console.
 */
#include "CTabComp.h"

#include "console/CConsole.h"

void CTabComp::textEditorFocusLost (juce::TextEditor&)
{
    if (console != nullptr)
        console->commitPendingEdit();
}

void CTabComp::textEditorReturnKeyPressed (juce::TextEditor&)
{
    if (console != nullptr)
        console->commitPendingEdit();
}
