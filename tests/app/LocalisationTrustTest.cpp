// The data folder's translation table gives the update link's address: it is read only when the
// folder and the file are the user's own and closed to other writers.
#include "app/Localisation.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#if JUCE_WINDOWS
#include "support/WindowsSkips.h"

#define TEV_NO_FILE_MODES                                                                                    \
    "Unix file modes and owners; Windows trusts the user's profile folders by its own rules"
TEV_SKIPPED_ON_WINDOWS (LocalisationTrust, TheDataFoldersTableOnlyWhenNoOtherUserCouldHaveWrittenIt,
                        TEV_NO_FILE_MODES)
TEV_SKIPPED_ON_WINDOWS (LocalisationTrust, AFileOrFolderOfAnotherUserIsNotRead, TEV_NO_FILE_MODES)
#else
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// chmod ignores the umask, so the file gets exactly the bits asked for. A failed ASSERT leaves
// only this function; the calling test goes on.
void setMode (const juce::File& file, mode_t mode)
{
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), mode), 0) << file.getFullPathName();
}
} // namespace

TEST (LocalisationTrust, TheDataFoldersTableOnlyWhenNoOtherUserCouldHaveWrittenIt)
{
    // Only write permission for group or others matters, on the folder or on the file. 0755 with
    // 0644 lets others read and is accepted; 0775 and 0757 open the folder to the group or to
    // others, 0664 and 0646 do the same to the file.
    const struct
    {
        mode_t folderMode, fileMode;
        bool trusted;
    } cases[] = {
        { 0700, 0600, true },  { 0755, 0644, true },  { 0775, 0644, false },
        { 0757, 0644, false }, { 0755, 0664, false }, { 0755, 0646, false },
    };
    for (const auto& c : cases)
    {
        CTempFolder temp;
        const auto data = temp.child ("data"), program = temp.child ("program");
        ASSERT_TRUE (data.createDirectory() && program.createDirectory());
        ASSERT_TRUE (data.getChildFile ("local.tevs").replaceWithText ("\"probe\" = \"data\""));
        ASSERT_TRUE (program.getChildFile ("local.tevs").replaceWithText ("\"probe\" = \"program\""));
        // Modes come after the tables are written, so that creating the files cannot alter them.
        // The owner keeps full access to the folder in each case, so the file inside can still be
        // reached.
        setMode (data, c.folderMode);
        setMode (data.getChildFile ("local.tevs"), c.fileMode);

        // Receives the table that was passed over, and stays empty when the data folder's table is
        // chosen.
        juce::File distrusted;
        const auto chosen = findLocalisationFile (data, program, &distrusted);
        // The modes appear in hexadecimal in a failure message: 0755 with 0644 reads "1ed 1a4".
        const auto modes = juce::String::toHexString ((int) c.folderMode) + " " +
                           juce::String::toHexString ((int) c.fileMode);
        EXPECT_EQ (chosen, (c.trusted ? data : program).getChildFile ("local.tevs")) << modes;
        EXPECT_EQ (distrusted, c.trusted ? juce::File() : data.getChildFile ("local.tevs")) << modes;

        // Without a table beside the program there is none at all, never the distrusted one.
        program.getChildFile ("local.tevs").deleteFile();
        EXPECT_EQ (findLocalisationFile (data, program), c.trusted ? chosen : juce::File()) << modes;
        setMode (data, 0700);
    }
}

TEST (LocalisationTrust, AFileOrFolderOfAnotherUserIsNotRead)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";

    // One pass gives away the folder and keeps the table, the other the reverse: either alone must
    // be enough for refusal. Root could read both, so the refusal cannot come from a failed read.
    for (const bool folderOfAnother : { true, false })
    {
        CTempFolder temp;
        const auto data = temp.child ("data"), program = temp.child ("program");
        ASSERT_TRUE (data.createDirectory() && program.createDirectory());
        const auto table = data.getChildFile ("local.tevs");
        ASSERT_TRUE (table.replaceWithText ("\"probe\" = \"data\""));
        const auto& given = folderOfAnother ? data : table;
        // chown takes a bare number, so no account with this id has to exist; it only has to
        // differ from root's 0.
        ASSERT_EQ (::chown (given.getFullPathName().toRawUTF8(), 4242, 4242), 0);

        juce::File distrusted;
        // The program folder holds no table here, so refusing the data folder's one leaves an
        // empty File.
        EXPECT_EQ (findLocalisationFile (data, program, &distrusted), juce::File()) << folderOfAnother;
        EXPECT_EQ (distrusted, table) << folderOfAnother;
    }
}
#endif
