/*
 * Checks which link targets may be opened and that a click on the instruments page keeps to this.
 * The first test puts single strings to the check itself. The second sets the target through the
 * translation table, clicks the link in a running dialog and looks at what reached the launcher.
 */
#include "platform/UrlLauncher.h"
#include "settings/CUpdateLink.h"
#include "support/SettingsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Takes the place of the real launcher, so that a click leaves an entry in a list and opens no
// browser.
struct CRecordingLauncher : public CUrlLauncher
{
    bool launch (const juce::URL& url) override
    {
        // With true the text includes the query parameters, so the whole address is compared.
        launched.add (url.toString (true));
        return true;
    }
    juce::StringArray launched;
};
} // namespace

TEST (UpdateLink, OnlyWebAddressesWithAHostAreOpened)
{
    struct Case
    {
        const char* target;
        bool launchable;
    };
    const Case cases[] = {
        { "https://tev.example.org/instruments", true },
        { "http://tev.example.org/defs?set=all&page=2", true },
        { "HTTPS://tev.example.org", true },
        { "UpdateURL", false }, // the key itself, when the table has no address
        { "", false },
        { "/usr/bin/xterm", false },
        { "file:///etc/passwd", false },
        { "ftp://tev.example.org/defs", false },
        { "javascript:alert(1)", false },
        { "https:tev.example.org", false },
        { "https://", false },
        { "https://tev.example.org/a b", false },
        { "https://tev.example.org/`reboot`", false },
        { "https://tev.example.org/\"x", false },
        { "https://tev.example.org/\nx", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (CUpdateLink::isLaunchable (c.target), c.launchable) << c.target;
}

TEST (UpdateLink, PageTakesItsTargetFromTheTableAndOpensOnlyAWebAddress)
{
    struct Case
    {
        const char* table;
        const char* target;
        bool opened;
    };
    const Case cases[] = {
        { "\"UpdateURL\" = \"https://tev.example.org/defs\"", "https://tev.example.org/defs", true },
        { "\"UpdateURL\" = \"/bin/sh\"", "/bin/sh", false },
        { "", "UpdateURL", false },
    };
    for (const auto& c : cases)
    {
        CSettingsHarness h;
        CScopedTranslations table (c.table);
        CRecordingLauncher launcher;
        ScopedUrlLauncher launcherOverride (launcher);
        h.runSettings (
            [&] (CSettingsWindow& window)
            {
                auto& link = *CSettingsHarness::instrumentsPage (window).getUpdateLink();
                EXPECT_EQ (link.getTarget(), c.target);
                EXPECT_EQ (link.getTooltip(), c.target);
                // triggerClick only posts a message. The short dispatch loop delivers it while the
                // dialog is still up; without it Cancel would come first and the list would stay
                // empty.
                link.triggerClick();
                juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
                CSettingsHarness::cancel (window);
            });
        // A refused target must leave the list empty, so the launcher is not even asked.
        EXPECT_EQ (launcher.launched, c.opened ? textsOf ({ c.target }) : juce::StringArray()) << c.target;
    }
}
