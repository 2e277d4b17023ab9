/*
 * Each interaction here goes through the same steps: fill in a Call, take the front answer of the
 * matching queue, record the Call, notify onCall, then return the answer. The answer leaves its
 * queue before any outside code runs, so an interaction opened from onCall or from a modal script
 * gets the next answer and not the same one again.
 */
#include "ScriptedPresenter.h"

// Drops unused answers along with the record, but leaves onCall installed.
void CScriptedPresenter::clear()
{
    alertAnswers.clear();
    fileAnswers.clear();
    folderAnswers.clear();
    modalAnswers.clear();
    calls.clear();
    beeps = 0;
}

CScriptedPresenter::Call& CScriptedPresenter::record (Call call)
{
    calls.push_back (std::move (call));
    return calls.back();
}

int CScriptedPresenter::showAlert (const CAlertRequest& request)
{
    Call call;
    call.type = Call::Type::alert;
    call.alert = request;
    // A box with one button needs no answer; the queue is kept for the questions.
    const bool isQuestion = request.kind != CAlertKind::message;
    call.answered = ! isQuestion || ! alertAnswers.empty();

    int result = 0;
    if (isQuestion && ! alertAnswers.empty())
    {
        result = alertAnswers.front();
        alertAnswers.pop_front();
    }

    // A copy, not the reference: onCall may start another interaction, and the push_back that
    // follows could reallocate calls and leave a reference dangling.
    const auto recorded = record (std::move (call));
    if (onCall)
        onCall (recorded);
    return result;
}

juce::File CScriptedPresenter::chooseFile (const CFileRequest& request)
{
    Call call;
    call.type = Call::Type::file;
    call.file = request;
    call.answered = ! fileAnswers.empty();

    juce::File result;
    if (call.answered)
    {
        result = fileAnswers.front();
        fileAnswers.pop_front();
    }

    const auto recorded = record (std::move (call));
    if (onCall)
        onCall (recorded);
    return result;
}

juce::File CScriptedPresenter::chooseFolder (const CFolderRequest& request)
{
    Call call;
    call.type = Call::Type::folder;
    call.folder = request;
    call.answered = ! folderAnswers.empty();

    juce::File result;
    if (call.answered)
    {
        result = folderAnswers.front();
        folderAnswers.pop_front();
    }

    const auto recorded = record (std::move (call));
    if (onCall)
        onCall (recorded);
    return result;
}

int CScriptedPresenter::runModalLoop (juce::Component& component)
{
    Call call;
    call.type = Call::Type::modalLoop;
    call.answered = ! modalAnswers.empty();

    std::function<int (juce::Component&)> script;
    if (call.answered)
    {
        // Moved out before the pop, because pop_front destroys the queued function; it runs only
        // after the call is recorded.
        script = std::move (modalAnswers.front());
        modalAnswers.pop_front();
    }

    const auto recorded = record (std::move (call));
    if (onCall)
        onCall (recorded);
    return script ? script (component) : 0;
}
