// Restore: only backups are restored; the restored file is a normal calendar with the backup's
// items; the destination is closed first, never replaced under a writer, and never left half
// written.
#include "exchange/backup/RestoreOperation.h"
#include "BusyCalendar.h"
#include "common/TempProfile.h"
#include "core/document/PasswordPrompt.h"
#include "core/storage/Cipher.h"
#include "core/system/Messages.h"
#include "exchange/backup/BackupOperation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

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

// A calendar the person made read-only comes back as one he can write: the restored file is
// opened for writing next. The rest of its mode stays.
TEST_F(RestoreOperationTest, AReadOnlyDestinationComesBackWritableByItsOwner)
{
    ASSERT_EQ(::chmod(QFile::encodeName(m_path).constData(), 0440), 0);
    ASSERT_EQ(CRestoreOperation::RestoreBackupFile(m_backup, m_path, {}), S_OK);
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(m_path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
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

// Ways a backup can be unfit to become the calendar.
enum class Unfit
{
    Newer,     // its format word says a newer program wrote it
    Damaged,   // one event record is scribbled over
    Truncated, // the file was cut short
    NotAFile,  // not a data file at all
};

void MakeUnfit(const QString &backup, Unfit how)
{
    QFile raw(backup);
    switch (how) {
    case Unfit::Newer: {
        CDataFile file;
        ASSERT_EQ(file.Open(backup, false), S_OK);
        ASSERT_EQ(file.WriteFormatVersion(kDataFormatCurrent + 1), S_OK);
        ASSERT_EQ(file.Close(), S_OK);
        return;
    }
    case Unfit::Damaged: {
        std::uint32_t offset = 0;
        {
            CDataFile file;
            ASSERT_EQ(file.Open(backup, true), S_OK);
            std::uint32_t eventId = 0;
            file.EnumEvents([&](std::uint32_t id) {
                eventId = eventId ? eventId : id;
                return S_OK;
            });
            ASSERT_NE(eventId, 0u);
            file.GetStorageFile().BeginReadBatch();
            ASSERT_EQ(file.GetStorageFile().PeekObject(eventId, offset), S_OK);
            file.GetStorageFile().EndReadBatch();
            ASSERT_NE(offset, 0u);
        }
        ASSERT_TRUE(raw.open(QIODevice::ReadWrite));
        raw.seek(offset);
        raw.write(QByteArray(48, '\xA5'));
        return;
    }
    case Unfit::Truncated:
        ASSERT_TRUE(raw.resize(raw.size() * 2 / 3));
        return;
    case Unfit::NotAFile:
        ASSERT_TRUE(raw.open(QIODevice::WriteOnly | QIODevice::Truncate));
        raw.write(QByteArray(8192, 'x'));
        return;
    }
}

// A backup that cannot be read whole is refused with a message that names it and says what is
// wrong, before anything is closed: the calendar stays open and its file byte for byte as it was.
TEST_F(RestoreOperationTest, ABackupThatCannotBeReadWholeIsRefusedAndTheCalendarStays)
{
    const struct
    {
        Unfit how;
        const char *says;
    } cases[] = {
        {Unfit::Newer, "newer version of Tessivo"},
        {Unfit::Damaged, "damaged"},
        {Unfit::Truncated, "incomplete"},
        {Unfit::NotAFile, "not a Tessivo data file"},
    };
    const QByteArray pristine = Bytes(m_backup);
    const QByteArray calendar = Bytes(m_path);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.says);
        {
            QFile backup(m_backup);
            ASSERT_TRUE(backup.open(QIODevice::WriteOnly | QIODevice::Truncate));
            backup.write(pristine);
        }
        MakeUnfit(m_backup, c.how);
        bool closed = false;
        const HRESULT hr = CRestoreOperation::RestoreBackupFile(m_backup, m_path, [&] { closed = true; });
        EXPECT_NE(hr, S_OK);
        EXPECT_FALSE(closed);
        EXPECT_EQ(Bytes(m_path), calendar);
        EXPECT_FALSE(QFile::exists(m_dir.filePath(".calendar.qv0.partial")));
        const QString text = CRestoreOperation::FailureText(hr, m_backup);
        EXPECT_TRUE(text.contains(m_backup)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
        EXPECT_TRUE(text.contains("Your calendar has not been changed.")) << text.toStdString();
    }
}

// Answers the password prompt as a person would: types a password, or cancels.
class TypingPrompt : public IPasswordPrompt
{
  public:
    int PromptPassword(CDataFile &file, const QString &path, const QString &) override
    {
        ++asked;
        askedFor = path;
        if (typed.isEmpty())
            return MessageResult::Cancel;
        return file.CheckPassword(typed) == S_OK ? MessageResult::Ok : MessageResult::Cancel;
    }
    QString typed;
    int asked = 0;
    QString askedFor;
};

std::unique_ptr<CCipher> KeyOf(const QString &path, const QString &password)
{
    CDataFile file;
    if (file.Open(path, true) != S_OK || file.CheckPassword(password) != S_OK)
        return nullptr;
    return file.GetKey();
}

// A backup of a protected calendar: the open calendar's key opens it when it fits; otherwise
// the person is asked for its password before anything is closed.
TEST(RestoreProtectedBackupTest, TheKeyThatFitsOrTheTypedPasswordOpensIt)
{
    struct Case
    {
        const char *name;
        const char *openCalendarPassword; // nullptr: no calendar open
        const char *typed;                // empty: Cancel
        HRESULT result;
        int asked;
    } cases[] = {
        {"the open calendar's key fits", "pw", "", S_OK, 0},
        {"another calendar is open, the right password typed", "other", "pw", S_OK, 1},
        {"no calendar open, the right password typed", nullptr, "pw", S_OK, 1},
        {"another calendar is open, Cancel", "other", "", QV_E_WRONG_PASSWORD, 1},
        {"a wrong password, then Cancel", nullptr, "wrong", QV_E_WRONG_PASSWORD, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempProfile profile;
        QTemporaryDir dir;
        const QString path = dir.filePath("protected.qv0");
        const QString backup = dir.filePath("protected.qbf");
        const QString target = dir.filePath("restored.qv0");
        ASSERT_EQ(BusyCalendar::Create(path, "pw", 12), S_OK);
        QMap<QString, QByteArray> items;
        {
            CDataFile source;
            ASSERT_EQ(source.Open(path, false), S_OK);
            ASSERT_EQ(source.Validate(), S_OK);
            ASSERT_EQ(source.CheckPassword(QStringLiteral("pw")), S_OK);
            ASSERT_EQ(CBackupOperation::BackupDataFile(backup, source, {}, CDateTime(2024, 7, 1)), S_OK);
            items = BusyCalendar::Records(source);
        }
        std::unique_ptr<CCipher> key;
        if (c.openCalendarPassword) {
            const QString other = dir.filePath("open.qv0");
            ASSERT_EQ(BusyCalendar::Create(other, c.openCalendarPassword, 1), S_OK);
            key = KeyOf(other, c.openCalendarPassword);
            ASSERT_TRUE(key);
        }
        TypingPrompt prompt;
        prompt.typed = QString::fromLatin1(c.typed);
        bool closed = false;
        EXPECT_EQ(CRestoreOperation::RestoreBackupFile(
                      backup, target, [&] { closed = true; }, key.get(), &prompt),
                  c.result);
        EXPECT_EQ(prompt.asked, c.asked);
        if (c.asked) {
            EXPECT_EQ(prompt.askedFor, backup);
        }
        if (c.result == S_OK) {
            EXPECT_TRUE(closed);
            bool opened = false;
            EXPECT_EQ(BusyCalendar::OpenAndRead(target, "pw", opened), items);
            EXPECT_TRUE(opened);
            CDataFile restored;
            ASSERT_EQ(restored.Open(target, true), S_OK);
            EXPECT_FALSE(restored.IsBackupCopy());
        } else {
            // Cancel leaves the open calendar open and the destination untouched.
            EXPECT_FALSE(closed);
            EXPECT_FALSE(QFile::exists(target));
        }
    }
}

} // namespace
