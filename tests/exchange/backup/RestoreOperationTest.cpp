// Restore: only backups are restored; the restored file is a normal calendar with the backup's
// items; the destination is closed first, never replaced under a writer, and never left half
// written.
#include "exchange/backup/RestoreOperation.h"
#include "BusyCalendar.h"
#include "common/TempProfile.h"
#include "exchange/backup/BackupOperation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class RestoreOperationTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_path = m_dir.filePath("calendar.qv0");
        m_backup = m_dir.filePath("calendar.qbf");
        ASSERT_EQ(BusyCalendar::Create(m_path, "", 20), S_OK);
        CDataFile source;
        ASSERT_EQ(source.Open(m_path, false), S_OK);
        ASSERT_EQ(source.Validate(), S_OK);
        m_created = source.GetCreationTime();
        ASSERT_EQ(CBackupOperation::BackupDataFile(m_backup, source, {}, CDateTime(2024, 7, 1)), S_OK);
        m_items = BusyCalendar::Records(source);
    }
    static QByteArray Bytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TempProfile m_profile;
    QTemporaryDir m_dir;
    QString m_path;
    QString m_backup;
    CDateTime m_created;
    QMap<QString, QByteArray> m_items;
};

TEST_F(RestoreOperationTest, OnlyABackupIsAcceptedAsTheSource)
{
    CDateTime created;
    EXPECT_EQ(CRestoreOperation::CheckBackupSource(m_backup, created), S_OK);
    EXPECT_EQ(created, m_created);
    EXPECT_EQ(CRestoreOperation::CheckBackupSource(m_path, created), QV_E_SELECT_BACKUP);
    EXPECT_NE(CRestoreOperation::CheckBackupSource(m_dir.filePath("missing.qbf"), created), S_OK);
    bool closed = false;
    EXPECT_EQ(CRestoreOperation::RestoreBackupFile(m_path, m_dir.filePath("x.qv0"), [&] { closed = true; }),
              QV_E_SELECT_BACKUP);
    EXPECT_FALSE(closed);
    EXPECT_FALSE(QFile::exists(m_dir.filePath("x.qv0")));
}

TEST_F(RestoreOperationTest, RestoredFileOpensAsANormalCalendarWithTheBackupsItems)
{
    const QString target = m_dir.filePath("restored.qv0");
    bool closed = false;
    ASSERT_EQ(CRestoreOperation::RestoreBackupFile(m_backup, target, [&] { closed = true; }), S_OK);
    EXPECT_TRUE(closed);
    CDataFile restored;
    ASSERT_EQ(restored.Open(target, false), S_OK);
    ASSERT_EQ(restored.Validate(), S_OK);
    EXPECT_FALSE(restored.IsBackupCopy());
    EXPECT_EQ(restored.GetCreationTime(), m_created);
    EXPECT_EQ(BusyCalendar::Records(restored), m_items);
    // The backup itself is untouched and still a backup.
    CDateTime created;
    EXPECT_EQ(CRestoreOperation::CheckBackupSource(m_backup, created), S_OK);
}

TEST_F(RestoreOperationTest, RestoringOverAnExistingFileReplacesIt)
{
    // The user changes the calendar after the backup; restore brings the old contents back.
    {
        CDataFile file;
        ASSERT_EQ(file.Open(m_path, false), S_OK);
        ASSERT_EQ(file.Validate(), S_OK);
        CEventItem added;
        added.SetSubject("Added after the backup");
        added.SetStart(CDateTime(2024, 8, 1, 9, 0));
        ASSERT_EQ(file.SaveEvent(added), S_OK);
    }
    ASSERT_EQ(CRestoreOperation::RestoreBackupFile(m_backup, m_path, {}), S_OK);
    bool opened = false;
    EXPECT_EQ(BusyCalendar::OpenAndRead(m_path, "", opened), m_items);
    EXPECT_TRUE(opened);
}

TEST_F(RestoreOperationTest, AWriterOnTheDestinationIsReportedAtOnce)
{
    CDataFile other; // someone else's read-write open
    ASSERT_EQ(other.Open(m_path, false), S_OK);
    const QByteArray before = Bytes(m_path);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(CRestoreOperation::RestoreBackupFile(m_backup, m_path, {}), HRESULT(0x80070021));
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(Bytes(m_path), before);
}

TEST_F(RestoreOperationTest, AFailedCopyIsAFailureAndLeavesTheDestination)
{
    const QByteArray before = Bytes(m_path);
    QDir(m_dir.path()).mkpath(".calendar.qv0.partial/inside");
    EXPECT_NE(CRestoreOperation::RestoreBackupFile(m_backup, m_path, {}), S_OK);
    EXPECT_EQ(Bytes(m_path), before);
    // A destination folder that does not exist.
    EXPECT_NE(CRestoreOperation::RestoreBackupFile(m_backup, m_dir.filePath("none/x.qv0"), {}), S_OK);
}

} // namespace
