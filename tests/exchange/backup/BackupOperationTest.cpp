// Back Up on the busy calendar: the backup is the source record for record with its header and
// objects, flagged as a backup; a failed backup never harms the open file or an earlier backup.
#include "exchange/backup/BackupOperation.h"
#include "BusyCalendar.h"
#include "common/TempProfile.h"
#include "core/storage/FixedObjectStore.h"
#include "core/system/Profile.h"
#include "exchange/backup/BackupPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class BackupOperationTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_path = m_dir.filePath("calendar.qv0");
        ASSERT_EQ(BusyCalendar::Create(m_path, "secret", 45), S_OK);
        ASSERT_EQ(m_source.Open(m_path, false), S_OK);
        ASSERT_EQ(m_source.Validate(), S_OK);
        ASSERT_EQ(m_source.CheckPassword(QStringLiteral("secret")), S_OK);
    }

    TempProfile m_profile;
    QTemporaryDir m_dir;
    QString m_path;
    CDataFile m_source;
};

TEST_F(BackupOperationTest, BackupEqualsTheSourceAndCarriesTheBackupFlag)
{
    const QString target = m_dir.filePath("safe/home.qbf");
    QDir(m_dir.path()).mkdir("safe");
    const CDateTime now(2024, 7, 1, 12, 0);
    ASSERT_EQ(CBackupOperation::BackupDataFile(target, m_source, {}, now), S_OK);

    CDataFile backup;
    ASSERT_EQ(backup.Open(target, true), S_OK);
    ASSERT_EQ(backup.Validate(), S_OK);
    // Same password and key: the backup opens with the source's password only.
    EXPECT_NE(backup.CheckPassword(QString()), S_OK);
    ASSERT_EQ(backup.CheckPassword(QStringLiteral("secret")), S_OK);
    const auto records = BusyCalendar::Records(backup);
    EXPECT_EQ(records.size(), 45);
    EXPECT_EQ(records, BusyCalendar::Records(m_source));
    EXPECT_TRUE(backup.IsBackupCopy());
    EXPECT_FALSE(m_source.IsBackupCopy());
    EXPECT_EQ(backup.GetTitle(), m_source.GetTitle());
    EXPECT_EQ(backup.GetCreationTime(), m_source.GetCreationTime());
    EXPECT_EQ(backup.GetLastBackupTime(), now);
    EXPECT_EQ(m_source.GetLastBackupTime(), now);
    for (int id : {kFixedItemTypes, kFixedMasterCategories, kFixedLocations, kFixedWebPublishOptions,
                   kFixedPrintStyles}) {
        QByteArray mine, theirs;
        ASSERT_EQ(m_source.ReadFixedObject(id, mine), S_OK);
        ASSERT_EQ(backup.ReadFixedObject(id, theirs), S_OK);
        EXPECT_FALSE(mine.isEmpty()) << id;
        EXPECT_EQ(theirs, mine) << "fixed object " << id;
    }
    // Where restore looks: the data file under its key, the last backup of any file.
    const QString key = CBackupPaths::FileKey(m_source.GetCreationTime());
    EXPECT_EQ(GetProfileString("Backup", key), m_path);
    EXPECT_EQ(GetProfileString("Backup", key + "p"), target);
    EXPECT_EQ(GetProfileString("Backup", "L"), target);
    // Nothing is left beside the backup.
    EXPECT_EQ(QDir(m_dir.filePath("safe")).entryList(QDir::Files | QDir::Hidden), QStringList{"home.qbf"});
}

// Print styles whose stored bytes are not print styles (a source no open has mended) do not go
// into the backup as its print styles: their bytes are kept apart in it, and the calendar the
// backup is restored to starts a fresh set instead of carrying the damage on.
TEST_F(BackupOperationTest, PrintStylesThatDoNotReadAreKeptApartInTheBackup)
{
    QByteArray blob;
    ASSERT_EQ(m_source.ReadFixedObject(kFixedPrintStyles, blob), S_OK);
    blob[24] = 9; // nine styles
    ASSERT_EQ(m_source.WriteFixedObject(kFixedPrintStyles, blob), S_OK);
    QByteArray stored;
    std::uint32_t usable = 0;
    ASSERT_EQ(m_source.GetStorageFile().ReadObjectData(kFixedPrintStyles, -1, stored, usable), S_OK);

    const QString target = m_dir.filePath("home.qbf");
    ASSERT_EQ(CBackupOperation::BackupDataFile(target, m_source, {}, CDateTime(2024, 7, 1)), S_OK);
    CDataFile backup;
    ASSERT_EQ(backup.Open(target, true), S_OK);
    ASSERT_EQ(backup.Validate(), S_OK);
    ASSERT_EQ(backup.CheckPassword(QStringLiteral("secret")), S_OK);
    EXPECT_EQ(CPrintStyleSet::CheckStored(backup), S_OK) << "no damaged set in the backup";
    QByteArray kept;
    ASSERT_EQ(backup.GetStorageFile().ReadObjectData(KeptObjectIdOf(kFixedPrintStyles), -1, kept, usable),
              S_OK);
    EXPECT_EQ(kept.left(stored.size()), stored);
    // The other objects come along as they are.
    for (int id : {kFixedItemTypes, kFixedMasterCategories, kFixedLocations, kFixedWebPublishOptions}) {
        QByteArray mine, theirs;
        ASSERT_EQ(m_source.ReadFixedObject(id, mine), S_OK);
        ASSERT_EQ(backup.ReadFixedObject(id, theirs), S_OK);
        EXPECT_EQ(theirs, mine) << "fixed object " << id;
    }
}

TEST_F(BackupOperationTest, TheOpenFileIsNeverTheTarget)
{
    const auto before = BusyCalendar::Records(m_source);
    ASSERT_TRUE(QFile::link(m_path, m_dir.filePath("link.qbf")));
    for (const QString &target : {m_path, m_dir.path() + "/./calendar.qv0", m_dir.filePath("link.qbf")})
        EXPECT_NE(CBackupOperation::BackupDataFile(target, m_source, {}, CDateTime(2024, 7, 1)), S_OK)
            << target.toStdString();
    m_source.Close();
    bool opened = false;
    EXPECT_EQ(BusyCalendar::OpenAndRead(m_path, "secret", opened), before);
    EXPECT_TRUE(opened);
}

TEST_F(BackupOperationTest, AFailedBackupLeavesTheEarlierBackupWhole)
{
    const QString target = m_dir.filePath("home.qbf");
    ASSERT_EQ(CBackupOperation::BackupDataFile(target, m_source, {}, CDateTime(2024, 7, 1)), S_OK);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray earlier = file.readAll();
    file.close();
    // The place the new backup is written first is taken by a folder that cannot be removed.
    QDir(m_dir.path()).mkpath(".home.qbf.partial/inside");
    EXPECT_NE(CBackupOperation::BackupDataFile(target, m_source, {}, CDateTime(2024, 8, 1)), S_OK);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), earlier);
}

// A backup that replaces a file keeps that file's owner and group; its mode too when it was a data
// file (a backup the person made readable to others stays so), but one that replaces a file of
// another kind is as private as the calendar: that file's mode was for what it held.
TEST_F(BackupOperationTest, AReplacedFileOfAnotherKindTakesTheCalendarsMode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(m_path).constData(), 0600), 0);
    const QString earlier = m_dir.filePath("earlier.qbf");
    ASSERT_EQ(CBackupOperation::BackupDataFile(earlier, m_source, {}, CDateTime(2024, 7, 1)), S_OK);
    const QString notes = m_dir.filePath("notes.qbf");
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("shopping list\n");
    }
    const struct
    {
        QString path;
        mode_t before;
        mode_t after;
    } cases[] = {
        {notes, 0644, 0600},
        {earlier, 0640, 0640},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ASSERT_EQ(::chmod(QFile::encodeName(c.path).constData(), c.before), 0);
        ASSERT_EQ(CBackupOperation::BackupDataFile(c.path, m_source, {}, CDateTime(2024, 8, 1)), S_OK);
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(c.path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.after);
    }
}

} // namespace
