#pragma once

#include "ModalPresenter.h"

#include <deque>
#include <functional>
#include <vector>

// Answers every modal interaction from a queue and records what was asked, so that tests and
// tools never wait on a modal loop. An empty queue answers like a user who presses escape:
// 0 for a box, no file or folder, 0 for a modal loop.
class CScriptedPresenter : public CModalPresenter
{
public:
    struct Call
    {
        enum class Type
        {
            alert,
            file,
            folder,
            modalLoop
        };
        Type type = Type::alert;
        CAlertRequest alert;
        CFileRequest file;
        CFolderRequest folder;
        bool answered = false; // false when the queue was empty
    };

    // Called for each interaction after it has been recorded; tools print alerts from here.
    std::function<void (const Call&)> onCall;

    void answerAlert (int result) { alertAnswers.push_back (result); }
    void answerFile (const juce::File& file) { fileAnswers.push_back (file); }
    void answerFolder (const juce::File& folder) { folderAnswers.push_back (folder); }
    void answerModalLoop (std::function<int (juce::Component&)> script)
    {
        modalAnswers.push_back (std::move (script));
    }

    const std::vector<Call>& getCalls() const { return calls; }
    int getBeepCount() const { return beeps; }
    void clear();

    void beep() override { ++beeps; }
    int showAlert (const CAlertRequest& request) override;
    juce::File chooseFile (const CFileRequest& request) override;
    juce::File chooseFolder (const CFolderRequest& request) override;
    int runModalLoop (juce::Component& component) override;

private:
    Call& record (Call call);

    std::deque<int> alertAnswers;
    std::deque<juce::File> fileAnswers;
    std::deque<juce::File> folderAnswers;
    std::deque<std::function<int (juce::Component&)>> modalAnswers;
    std::vector<Call> calls;
    int beeps = 0;
};
