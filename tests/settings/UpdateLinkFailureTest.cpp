/*
 * Checks that a click on an update link reports an address that could not be opened, in one alert
 * with the address to copy, and stays silent when the opening worked. clickLink runs the whole
 * path from the click through the launcher to the scripted presenter, and returns the alerts
 * recorded there. The first test puts in a launcher with a fixed answer. On Linux and BSD, one
 * test keeps the system's launcher and offers it scripts named xdg-open on a temporary search
 * path, and another calls findProgramOnPath directly.
 */
#include "platform/UrlLauncher.h"
#include "settings/CUpdateLink.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#if JUCE_LINUX || JUCE_BSD
#include <cstdlib>
#endif

namespace
{
const char* const address = "https://tev.example.org/defs?set=all";
// The raw literal keeps \n as two characters, which the translation table turns into a line break;
// %s takes the address.
const char* const table = R"("AlertTitle30" = "The Link Could Not Be Opened"
"AlertText30" = "Copy it:\n%s")";

struct CAnsweringLauncher : public CUrlLauncher
{
    explicit CAnsweringLauncher (bool opens) : answer (opens) {}
    bool launch (const juce::URL& url) override
    {
        // With true, the text includes the query, so a lost "?set=all" would be noticed.
        launched.add (url.toString (true));
        return answer;
    }
    bool answer;
    juce::StringArray launched;
};

// Clicks a link to the address, as the user would, and gives what was reported.
std::vector<CAlertRequest> clickLink (const juce::String& target = address)
{
    CScopedTranslations translations (table);
    CScriptedServices services;
    CUpdateLink link ("Updates", target);
    link.triggerClick();
    // Gives the message loop time to deliver what the click set off before the presenter's calls
    // are read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    std::vector<CAlertRequest> alerts;
    for (const auto& call : services.presenter.getCalls())
        alerts.push_back (call.alert);
    return alerts;
}

void expectAddressGiven (const std::vector<CAlertRequest>& alerts, const char* what)
{
    // ASSERT rather than EXPECT, because the lines below read alerts[0], which an empty list does
    // not have.
    ASSERT_EQ (alerts.size(), 1u) << what;
    EXPECT_EQ (alerts[0].code, 30) << what;
    EXPECT_EQ (alerts[0].title, "The Link Could Not Be Opened") << what;
    EXPECT_EQ (alerts[0].text, juce::String ("Copy it:\n") + address) << what;
}
} // namespace

TEST (UpdateLinkFailure, AnAddressNothingOpenedIsGivenToCopyOnce)
{
    for (const bool opens : { true, false })
    {
        CAnsweringLauncher launcher (opens);
        ScopedUrlLauncher launcherOverride (launcher);
        const auto alerts = clickLink();
        EXPECT_EQ (launcher.launched, juce::StringArray (address));
        if (opens)
            EXPECT_TRUE (alerts.empty());
        else
            expectAddressGiven (alerts, "the launcher failed");
    }

    // An address that is never handed over is no failure to open it.
    CAnsweringLauncher launcher (false);
    ScopedUrlLauncher launcherOverride (launcher);
    // This launcher would answer false, so had the path been handed over, there would be an alert
    // and an entry in launched.
    EXPECT_TRUE (clickLink ("/bin/sh").empty());
    EXPECT_TRUE (launcher.launched.isEmpty());
}

#if JUCE_LINUX || JUCE_BSD
namespace
{
// The search path the test's scope runs with.
class CScopedSearchPath
{
public:
    // The initialiser reads the old PATH before the body replaces it. The last argument of setenv,
    // 1, makes it overwrite; with 0 the existing value would stay.
    explicit CScopedSearchPath (const juce::String& path)
        : saved (juce::SystemStats::getEnvironmentVariable ("PATH", {}))
    {
        setenv ("PATH", path.toRawUTF8(), 1);
    }
    ~CScopedSearchPath() { setenv ("PATH", saved.toRawUTF8(), 1); }

    CScopedSearchPath (const CScopedSearchPath&) = delete;
    CScopedSearchPath& operator= (const CScopedSearchPath&) = delete;

private:
    juce::String saved;
};

juce::File writeScript (const juce::File& file, const juce::String& body)
{
    file.getParentDirectory().createDirectory();
    // The test's search path holds the opener alone.
    file.replaceWithText ("#!/bin/sh\nPATH=/usr/bin:/bin\n" + body + "\n", false, false, "\n");
    // Without this permission the script would be passed over in the search, like the plain file
    // in the last test.
    file.setExecutePermission (true);
    return file;
}
} // namespace

TEST (UpdateLinkFailure, TheSystemOpenerIsFoundOnTheSearchPathAndItsExitHeard)
{
    CTempFolder temp;
    // The third script writes here: it sits in "bin-2" and goes one folder up from its own place,
    // which is the temporary folder.
    const auto arguments = temp.child ("arguments");
    struct Case
    {
        const char* what;
        const char* opener; // the script's body; none: no opener on the path
        bool opened;
    };
    const Case cases[] = {
        { "no opener on the path", nullptr, false },
        { "the opener fails", "exit 3", false },
        { "the opener hands the address on", "echo \"$#|$1\" > \"$(dirname \"$0\")/../arguments\"", true },
        // Still running when the wait is over: it has become the browser.
        { "the opener stays", "sleep 4", true },
    };
    for (const auto& c : cases)
    {
        // The pointer difference is the case's index, so the folders run from "bin-0" to "bin-3"
        // and no case finds another's script; "bin-0" stays empty.
        const auto folder = temp.child (juce::String ("bin-") + juce::String (&c - cases));
        folder.createDirectory();
        if (c.opener != nullptr)
            writeScript (folder.getChildFile ("xdg-open"), c.opener);
        // The path holds this one folder only, so an xdg-open installed on the machine cannot be
        // found instead.
        CScopedSearchPath path (folder.getFullPathName());

        const auto alerts = clickLink();
        if (c.opened)
            EXPECT_TRUE (alerts.empty()) << c.what;
        else
            expectAddressGiven (alerts, c.what);
    }
    // The address arrived whole, as one argument.
    EXPECT_EQ (arguments.loadFileAsString().trim(), juce::String ("1|") + address);
}

TEST (UpdateLinkFailure, TheOpenerIsTheFirstExecutableInAnAbsoluteFolderOfThePath)
{
    CTempFolder temp;
    const auto relative = temp.child ("relative");
    writeScript (relative.getChildFile ("xdg-open"), "exit 0");
    const auto plain = temp.child ("plain/xdg-open");
    plain.getParentDirectory().createDirectory();
    plain.replaceWithText ("not a program");
    plain.setExecutePermission (false);
    temp.child ("folder/xdg-open").createDirectory();
    const auto first = writeScript (temp.child ("first/xdg-open"), "exit 0");
    const auto second = writeScript (temp.child ("second/xdg-open"), "exit 0");

    struct Case
    {
        juce::String path;
        // An empty File stands for no program found.
        juce::File found;
    };
    const Case cases[] = {
        { temp.child ("first").getFullPathName() + ":" + temp.child ("second").getFullPathName(), first },
        { temp.child ("second").getFullPathName() + ":" + temp.child ("first").getFullPathName(), second },
        // Not executable, a folder of that name, relative, empty: passed over.
        { temp.child ("plain").getFullPathName() + ":" + temp.child ("folder").getFullPathName() +
              "::" + temp.child ("second").getFullPathName(),
          second },
        { "relative:" + temp.child ("plain").getFullPathName(), {} },
        { "", {} },
    };
    // Standing where the relative folder is, so that it would be found if it were looked in.
    const auto saved = juce::File::getCurrentWorkingDirectory();
    temp.get().setAsCurrentWorkingDirectory();
    for (const auto& c : cases)
        EXPECT_EQ (findProgramOnPath ("xdg-open", c.path), c.found) << c.path;
    // The working directory belongs to the whole process, so it must be put back for the tests
    // that follow, and before the temporary folder goes.
    saved.setAsCurrentWorkingDirectory();
}
#endif
