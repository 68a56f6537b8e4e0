// First-run defaults: once per installation stamp, the user's values kept, the sample data
// file and the start-up entry made.
#include "shell/app/FirstRunDefaults.h"
#include "common/TempProfile.h"
#include "core/storage/DataFile.h"
#include "core/system/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary profile, and the standard folders, autostart folder and install
// info file are all pointed inside the same temporary folder.
class FirstRunDefaultsTest : public testing::Test
{
  protected:
    FirstRunDefaultsTest()
    {
        // These are set before any test body runs, so SampleDataFilePath and AutostartFilePath
        // resolve inside the temporary folder.
        SetStandardFolders({m_temp.Folder() + "/data", m_temp.Folder() + "/docs", m_temp.Folder() + "/shared"});
        CFirstRunDefaults::SetAutostartFolder(m_temp.Folder() + "/autostart");
        // "stamp-1" is the installation the first ApplyFirstRunDefaults call sees; tests that
        // simulate an update write a new stamp later.
        SetInstallStamp("stamp-1");
    }
    ~FirstRunDefaultsTest() override
    {
        // Undoes the constructor's redirections in the reverse order of setting them.
        SetInstallInfoFile(QString());
        CFirstRunDefaults::SetAutostartFolder(QString());
        ResetStandardFolders();
    }
    void SetInstallStamp(const QString &stamp)
    {
        // The same install.ini is rewritten on each call, so a new stamp replaces the old one
        // while Install/Path stays, which the autostart check expects in the Exec line.
        const QString ini = m_temp.Folder() + "/install.ini";
        QSettings info(ini, QSettings::IniFormat);
        info.setValue("Install/Stamp", stamp);
        info.setValue("Install/Path", "/opt/tessivo");
        // The values are synced to disk before SetInstallInfoFile points readers at the file.
        info.sync();
        SetInstallInfoFile(ini);
    }
    QByteArray ProfileBytes()
    {
        // Syncing first flushes pending profile writes so the bytes reflect every change; if the
        // file can't be opened, an empty array is returned.
        m_temp.Profile().Sync();
        QFile file(m_temp.IniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    CProfile &Profile() { return m_temp.Profile(); }

    TempProfile m_temp;
};

TEST_F(FirstRunDefaultsTest, FirstStartWritesDefaultsSampleFileAndStartUpEntry)
{
    // A result of 1 means defaults were applied for the current stamp; the second-start test shows
    // 0 once that stamp is already recorded.
    EXPECT_EQ(ApplyFirstRunDefaults(Profile()), 1);
    EXPECT_EQ(Profile().GetInt("Common", "WD", 0), 62);
    EXPECT_EQ(Profile().GetInt("MDay", "CB3", 0), 0xCBD8D0);
    EXPECT_EQ(Profile().GetString("Printing\\Memo", "FR"), "[Current Date] [Current Time]");
    EXPECT_EQ(Profile().GetInt("Printing\\Year", "Orient", 0), 2);
    // The stamp is recorded both under Common and under the version key in Install; overwriting
    // Common/Stamp is enough to make a later call apply again.
    EXPECT_EQ(Profile().GetString("Common", "Stamp"), "stamp-1");
    EXPECT_EQ(Profile().GetString("Install", TESSIVO_VERSION ".0.0"), "stamp-1");
    // A first start fills the recent sounds list from Item1 through Item15.
    EXPECT_TRUE(Profile().GetString("RecentSounds", "Item15").endsWith("/Sounds/Alarm.wav"));
    EXPECT_TRUE(Profile().GetString("RecentSounds", "Item1").endsWith("/Sounds/Tinkle.wav"));

    const QString sample = CFirstRunDefaults::SampleDataFilePath();
    EXPECT_EQ(Profile().GetString("Common", "L0"), sample);
    CDataFile file;
    // The sample file must exist, open, carry the expected title and hold at least one item of
    // kind 1.
    ASSERT_EQ(file.Open(sample, true), S_OK);
    EXPECT_EQ(file.CheckPassword(QString()), S_OK);
    EXPECT_EQ(file.GetTitle(), "Personal Calendar");
    std::vector<ItemListEntry> events;
    ASSERT_EQ(file.EnumItemsOfKind(1, events), S_OK);
    EXPECT_FALSE(events.empty()); // with its sample content
    file.Close();

    QFile autostart(CFirstRunDefaults::AutostartFilePath());
    ASSERT_TRUE(autostart.open(QIODevice::ReadOnly));
    // The entry's command starts under the Install/Path written by SetInstallStamp.
    EXPECT_TRUE(autostart.readAll().contains("Exec=\"/opt/tessivo/"));
}

TEST_F(FirstRunDefaultsTest, SecondStartWritesNothing)
{
    ASSERT_EQ(ApplyFirstRunDefaults(Profile()), 1);
    // The snapshot is taken after the first run; removing the sample shows that an unchanged stamp
    // neither rewrites the profile nor recreates the file.
    const QByteArray before = ProfileBytes();
    QFile::remove(CFirstRunDefaults::SampleDataFilePath());
    EXPECT_EQ(ApplyFirstRunDefaults(Profile()), 0);
    EXPECT_EQ(ProfileBytes(), before);
    EXPECT_FALSE(QFile::exists(CFirstRunDefaults::SampleDataFilePath())); // only a new stamp makes it again
}

TEST_F(FirstRunDefaultsTest, AnUpdateKeepsTheUsersValues)
{
    ASSERT_EQ(ApplyFirstRunDefaults(Profile()), 1);
    // These user edits between two installations must survive the update, except AU.
    Profile().WriteInt("Common", "WD", 31);
    Profile().WriteInt("Common", "AU", 0);
    Profile().WriteString("RecentSounds", "Item3", "/mine/own.wav");
    Profile().DeleteValue("RecentSounds", "Item4");
    QFile::remove(CFirstRunDefaults::SampleDataFilePath());

    SetInstallStamp("stamp-2");
    EXPECT_EQ(ApplyFirstRunDefaults(Profile()), 1);
    EXPECT_EQ(Profile().GetInt("Common", "WD", 0), 31);
    // WD keeps the user's 31, while AU is reset to 1 on every applying run.
    EXPECT_EQ(Profile().GetInt("Common", "AU", 0), 1); // always written
    EXPECT_EQ(Profile().GetString("RecentSounds", "Item3"), "/mine/own.wav");
    EXPECT_FALSE(Profile().HasValue("RecentSounds", "Item4")); // the list is not refilled
    EXPECT_TRUE(QFile::exists(CFirstRunDefaults::SampleDataFilePath()));
    EXPECT_EQ(Profile().GetString("Common", "Stamp"), "stamp-2");
}

TEST_F(FirstRunDefaultsTest, AnExistingSampleFileIsLeftAlone)
{
    const QString sample = CFirstRunDefaults::SampleDataFilePath();
    // A sample already present, with its own title and password, must not be overwritten by the
    // first run.
    ASSERT_EQ(CDataFile().Create(sample, "Mine", "secret"), S_OK);
    ASSERT_EQ(ApplyFirstRunDefaults(Profile()), 1);
    CDataFile file;
    ASSERT_EQ(file.Open(sample, true), S_OK);
    EXPECT_EQ(file.GetTitle(), "Mine");
}

} // namespace

namespace {

// An update makes a deleted sample again; the file the person used last stays the one that opens.
TEST_F(FirstRunDefaultsTest, MakingTheSampleAgainKeepsThePersonsLastFile)
{
    ASSERT_EQ(ApplyFirstRunDefaults(Profile()), 1);
    const QString own = m_temp.Folder() + "/own.qv0";
    // L0 is pointed at another file before the update; recreating the sample must not move it
    // back.
    Profile().WriteString("Common", "L0", own);
    ASSERT_TRUE(QFile::remove(CFirstRunDefaults::SampleDataFilePath()));
    SetInstallStamp("stamp-2");
    ASSERT_EQ(ApplyFirstRunDefaults(Profile()), 1);
    EXPECT_TRUE(QFile::exists(CFirstRunDefaults::SampleDataFilePath()));
    EXPECT_EQ(Profile().GetString("Common", "L0"), own);
}

// A program in its build folder (the build's mark beside it) adds no log-in entry, and takes
// back one that starts it; an entry of another program is left alone.
TEST_F(FirstRunDefaultsTest, AProgramInItsBuildFolderAddsNoLogInEntry)
{
    // The marker beside the program folder makes IsProgramInBuildTree true.
    const QString folder = m_temp.Folder() + "/build/src/shell";
    QDir().mkpath(folder);
    QFile marker(folder + "/" + kBuildTreeMarker);
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    const QString ini = m_temp.Folder() + "/install.ini";
    QSettings info(ini, QSettings::IniFormat);
    info.setValue("Install/Path", folder);
    // The stamp is removed so the value read back is the one derived for the build tree.
    info.remove("Install/Stamp");
    info.sync();
    EXPECT_TRUE(IsProgramInBuildTree());
    // The build tree is an installation of its own: its stamp differs from an installed one's.
    EXPECT_TRUE(GetInstallValue("Stamp").endsWith(" (build tree)"));

    // An entry that starts a different path survives the run.
    ASSERT_TRUE(CFirstRunDefaults::WriteAutostartEntry("/usr/local/bin/tessivo"));
    ASSERT_EQ(ApplyFirstRunDefaults(Profile()), 1);
    EXPECT_TRUE(CFirstRunDefaults::AutostartEntryRuns("/usr/local/bin/tessivo"));

    // An entry for this program, plus an outdated Common/Stamp that forces another run, leads to
    // the entry file being removed.
    ASSERT_TRUE(CFirstRunDefaults::WriteAutostartEntry(GetProgramFilePath()));
    Profile().WriteString("Common", "Stamp", "an older one");
    ASSERT_EQ(ApplyFirstRunDefaults(Profile()), 1);
    EXPECT_FALSE(QFile::exists(CFirstRunDefaults::AutostartFilePath()));
}

} // namespace
