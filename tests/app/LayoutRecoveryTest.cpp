// The file that keeps an edited layout's unsaved changes when the system ends the program.
#include "app/LayoutRecovery.h"
#include "support/EditTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// 24 December 2026, 15:30:12 local time.
juce::Time christmasAfternoon()
{
    return juce::Time (2026, 11, 24, 15, 30, 12, 0, true);
}
} // namespace

TEST (LayoutRecovery, NamesTheFileAfterTheLayoutAndTheTime)
{
    const struct
    {
        juce::String layoutName;
        juce::String fileName;
    } cases[] = {
        { "Bass Lines", "Bass Lines-20261224-153012.tevl" },
        { juce::CharPointer_UTF8 ("Kl\xc3\xa4nge"),
          juce::CharPointer_UTF8 ("Kl\xc3\xa4nge-20261224-153012.tevl") },
        // Separators and what some file systems refuse become underscores.
        { "A/B\\C:D*E?F\"G<H>I|J", "A_B_C_D_E_F_G_H_I_J-20261224-153012.tevl" },
        { "tab\there\nline", "tab_here_line-20261224-153012.tevl" },
        // No hidden file, no name of blanks, and never nothing before the time.
        { "  ..hidden ", "hidden-20261224-153012.tevl" },
        { "..", "Layout-20261224-153012.tevl" },
        { "   ", "Layout-20261224-153012.tevl" },
        { "", "Layout-20261224-153012.tevl" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (makeRecoveryFileName (c.layoutName, christmasAfternoon()), c.fileName) << c.layoutName;

    // A name too long for a file system is cut, not refused.
    const auto longName = makeRecoveryFileName (
        juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa4"), 400), christmasAfternoon());
    EXPECT_LE (longName.getNumBytesAsUTF8(), (size_t) 255);
    EXPECT_TRUE (longName.endsWith ("-20261224-153012.tevl")) << longName;
}

TEST (LayoutRecovery, WritesALoadableCopyBesideAndLeavesTheLayoutAlone)
{
    CLayoutHarness h;
    const auto userFile = h.write (
        "work/Bass Lines.tevl", layoutXml (controlXml (1, "synth", "vol") + controlXml (7, "synth", "pan") +
                                               "<PageList><Page>Low</Page><Page>High</Page></PageList>",
                                           "bass-id"));
    const auto original = userFile.loadFileAsString();
    CLayout layout;
    ASSERT_TRUE (layout.load (userFile, &h.console));
    layout.pageNames.set (1, "Changed");
    const auto dataFolder = h.temp.child ("data");

    const auto first = writeRecoveryCopy (layout, dataFolder, christmasAfternoon());
    ASSERT_TRUE (first.existsAsFile());
    EXPECT_EQ (first, dataFolder.getChildFile ("Recovered").getChildFile ("Bass Lines-20261224-153012.tevl"));
    EXPECT_EQ (userFile.loadFileAsString(), original);
    EXPECT_EQ (layout.filePath, userFile.getFullPathName());
    EXPECT_EQ (layout.LayoutID, "bass-id");

    CLayout back;
    ASSERT_TRUE (back.load (first, &h.console));
    EXPECT_TRUE (h.alerts().isEmpty()) << h.alerts().joinIntoString ("; ");
    EXPECT_EQ (back.LayoutID, "bass-id");
    EXPECT_EQ (back.pageNames, juce::StringArray ("Low", "Changed"));
    ASSERT_EQ (back.getControls().size(), (size_t) 2);
    EXPECT_EQ (back.findControl (7)->parameter, layout.findControl (7)->parameter);

    // The same second again, and a layout of the user's that happens to bear the next name:
    // each stays as it was, and the new copy takes a name of its own.
    const auto usersOwn = dataFolder.getChildFile ("Recovered/Bass Lines-20261224-153012-2.tevl");
    usersOwn.replaceWithText ("<CustomLayout><LayoutID>mine</LayoutID></CustomLayout>");
    const auto firstText = first.loadFileAsString();
    const auto third = writeRecoveryCopy (layout, dataFolder, christmasAfternoon());
    EXPECT_EQ (third.getFileName(), "Bass Lines-20261224-153012-3.tevl");
    EXPECT_EQ (first.loadFileAsString(), firstText);
    EXPECT_EQ (usersOwn.loadFileAsString(), "<CustomLayout><LayoutID>mine</LayoutID></CustomLayout>");

    // Both copies, and only they, wait to be announced, once.
    EXPECT_EQ (getUnannouncedRecoveries (dataFolder), (juce::Array<juce::File> { first, third }));
    forgetUnannouncedRecoveries (dataFolder);
    EXPECT_TRUE (getUnannouncedRecoveries (dataFolder).isEmpty());
    EXPECT_TRUE (first.existsAsFile() && third.existsAsFile());
}

TEST (LayoutRecovery, ANewLayoutKeepsItsPlaceholderIdentity)
{
    CLayoutHarness h;
    CLayout layout;
    layout.LayoutID = "New";
    layout.LayoutName = "Untitled 1";
    layout.pageNames.add ("Page 1");

    const auto file = writeRecoveryCopy (layout, h.temp.child ("data"), christmasAfternoon());
    ASSERT_TRUE (file.existsAsFile());
    // Saving the copy gave it an identity; the layout itself is saved the ordinary way later.
    EXPECT_EQ (layout.LayoutID, "New");
    EXPECT_TRUE (layout.filePath.isEmpty());
    CLayout back;
    ASSERT_TRUE (back.load (file, &h.console));
    EXPECT_NE (back.LayoutID, "New");
}

TEST (LayoutRecovery, OnlyUnsavedChangesAreRecovered)
{
    CEditHarness h ({ 1, 2 });
    const auto dataFolder = h.temp.child ("data");

    EXPECT_EQ (recoverEditedLayout (*h.console, dataFolder, christmasAfternoon()), juce::File());
    EXPECT_FALSE (dataFolder.getChildFile ("Recovered").exists());

    h.console->editRenamePage ("Renamed");
    ASSERT_TRUE (h.console->editCopyModified);
    const auto file = recoverEditedLayout (*h.console, dataFolder, christmasAfternoon());
    EXPECT_EQ (file.getFileName(), "edited-20261224-153012.tevl");
    // Still unsaved: the working copy is the user's to save or drop.
    EXPECT_TRUE (h.console->editCopyModified);
    EXPECT_EQ (h.console->editCopy->filePath, h.temp.child ("edited.tevl").getFullPathName());

    ASSERT_TRUE (h.console->saveEditedLayout (false, false));
    EXPECT_EQ (recoverEditedLayout (*h.console, dataFolder, christmasAfternoon()), juce::File());
    EXPECT_EQ (getUnannouncedRecoveries (dataFolder), juce::Array<juce::File> { file });
}
