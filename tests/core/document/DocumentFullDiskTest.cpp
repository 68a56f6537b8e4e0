// The calendar document on a disk that fills up or fails under its saves: a save the disk has no
// room for says so and the next one, once room is freed, succeeds; a write that failed inside
// the file leaves it refusing changes, which the message says with the file's name, offering to
// open it again, after which saves succeed.
#include "common/FilledDisk.h"
#include "core/document/DocumentTestSupport.h"

#include "core/storage/StorageTestSupport.h"
#include "core/system/ConstStrings.h"

#include <QDir>

using namespace document_test;

namespace {

const HRESULT kDiskFull = HresultFromSystem(SystemError::DiskFull);

// A disk whose syncs fail (a drive that went away or fails): what the next syncs would make
// durable may or may not be on it.
class FailingSyncs final : public IStorageFileIo
{
  public:
    explicit FailingSyncs(CDataFile &file) : m_file(file) { m_file.GetStorageFile().SetFileIo(this); }
    ~FailingSyncs() override { m_file.GetStorageFile().SetFileIo(nullptr); }
    FailingSyncs(const FailingSyncs &) = delete;
    FailingSyncs &operator=(const FailingSyncs &) = delete;
    ssize_t Write(int fd, const void *buffer, std::size_t length, std::uint64_t offset) override
    {
        return ::pwrite(fd, buffer, length, static_cast<off_t>(offset));
    }
    int Sync(int) override
    {
        errno = EIO;
        return -1;
    }

  private:
    CDataFile &m_file;
};

// A disk that takes the first `writes` writes and fails every one after them (a drive that goes
// away in the middle of a save); syncs fail once a write has failed.
class FailingWritesFrom final : public IStorageFileIo
{
  public:
    FailingWritesFrom(CDataFile &file, int writes) : m_file(file), m_left(writes)
    {
        m_file.GetStorageFile().SetFileIo(this);
    }
    ~FailingWritesFrom() override { m_file.GetStorageFile().SetFileIo(nullptr); }
    FailingWritesFrom(const FailingWritesFrom &) = delete;
    FailingWritesFrom &operator=(const FailingWritesFrom &) = delete;
    ssize_t Write(int fd, const void *buffer, std::size_t length, std::uint64_t offset) override
    {
        if (m_left-- <= 0) {
            errno = EIO;
            return -1;
        }
        ++m_made;
        return ::pwrite(fd, buffer, length, static_cast<off_t>(offset));
    }
    int Sync(int fd) override
    {
        if (m_left < 0) {
            errno = EIO;
            return -1;
        }
        return ::fdatasync(fd);
    }
    int Made() const { return m_made; }

  private:
    CDataFile &m_file;
    int m_left;
    int m_made = 0;
};

class DocumentFullDisk : public DocumentFixture
{
  protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        m_doc.RegisterAsApplicationDocument();
    }

    HRESULT Store(const QString &subject, int notesLength = 0)
    {
        CEventItem event;
        event.SetSubject(subject);
        event.SetNotes(QString(notesLength, u'n'));
        event.SetStart(At(2024, 3, 20, 9, 0));
        event.SetDuration(Hours(1));
        const HRESULT hr = m_doc.StoreEvent(event, true);
        if (hr == S_OK)
            m_stored << subject;
        return hr;
    }

    // The subjects of the events the file holds once it is opened again, and that it is whole.
    QStringList StoredSubjects()
    {
        m_doc.CloseCalendarFile();
        EXPECT_EQ(storage_test::CheckChain(m_path), QString());
        EXPECT_EQ(storage_test::CheckEntries(m_path), QString());
        EXPECT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
        QStringList subjects;
        EXPECT_EQ(m_doc.EnumAllEvents([&](std::uint32_t id) {
            CEventItem e(id);
            EXPECT_EQ(m_doc.LoadEvent(e), S_OK);
            subjects << e.GetSubject();
            return S_OK;
        }),
                  S_OK);
        subjects.sort();
        return subjects;
    }

    QStringList m_stored;
};

TEST_F(DocumentFullDisk, OnceRoomIsFreedTheNextSaveSucceeds)
{
    CreateAndOpen();
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(Store(QStringLiteral("Before %1").arg(i)), S_OK);
    {
        FilledDisk disk(m_doc.GetDataFile());
        HRESULT hr = S_OK;
        // The reserve the file keeps past its end goes first; then the disk is full.
        for (int i = 0; i < 500 && hr == S_OK; ++i)
            hr = Store(QStringLiteral("Filling %1").arg(i, 3, 10, QLatin1Char('0')), 3000);
        ASSERT_EQ(hr, kDiskFull);
        ReportError(hr);
        ASSERT_EQ(m_messages.shown.size(), 1);
        EXPECT_EQ(m_messages.LastText(), QStringLiteral("There is not enough space on the disk."));
        EXPECT_EQ(Store(QStringLiteral("Still full"), 3000), kDiskFull);

        disk.Free(1 << 20);
        EXPECT_EQ(Store(QStringLiteral("After room was freed"), 3000), S_OK);
        EXPECT_EQ(Store(QStringLiteral("And another")), S_OK);
    }
    EXPECT_EQ(m_messages.shown.size(), 1);
    m_stored.sort();
    EXPECT_EQ(StoredSubjects().join(u'|'), m_stored.join(u'|'));
}

// A failed sync: whether the change reached the disk is not known, so the file takes no change
// until it is opened again. The message names the file and the reason, and offers the reopen;
// No leaves the file refusing (and the next failure asks again), Yes opens it again at once.
TEST_F(DocumentFullDisk, AFileThatRefusesChangesIsNamedAndOpensAgainWhenAsked)
{
    const struct
    {
        const char *what;
        QString password;
        bool throughSessionError; // a container that reports through the session's error handling
    } cases[] = {
        {"a plain file", QString(), false},
        {"a protected file", QStringLiteral("secret"), false},
        {"through the session's error handling", QString(), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        m_messages.shown.clear();
        m_stored.clear();
        QFile::remove(m_path);
        CreateFile(c.password);
        m_prompt.passwords = {c.password};
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
        ASSERT_EQ(Store(QStringLiteral("Kept")), S_OK);
        HRESULT hr = S_OK;
        {
            FailingSyncs failing(m_doc.GetDataFile());
            hr = Store(QStringLiteral("Under way"));
        }
        ASSERT_NE(hr, S_OK);
        const auto report = [&](HRESULT code) {
            if (c.throughSessionError)
                m_doc.HandleSessionError(code);
            else
                ReportError(code);
        };
        m_messages.answer = MessageResult::No;
        report(hr);
        ASSERT_EQ(m_messages.shown.size(), 1);
        const MessageBoxRequest asked = m_messages.shown.last();
        EXPECT_TRUE(asked.text.contains(QDir::toNativeSeparators(m_path))) << asked.text.toStdString();
        EXPECT_TRUE(asked.text.contains(QStringLiteral("opened again"))) << asked.text.toStdString();
        EXPECT_FALSE(asked.text.contains(QStringLiteral("Unknown error"))) << asked.text.toStdString();
        EXPECT_EQ(asked.buttons, MessageButtons::YesNo);
        EXPECT_TRUE(m_doc.IsOpen());

        // Declined: the file still refuses, and says so again in the same words.
        hr = Store(QStringLiteral("Refused"));
        EXPECT_EQ(hr, QV_E_DAMAGED);
        report(hr);
        ASSERT_EQ(m_messages.shown.size(), 2);
        EXPECT_EQ(m_messages.shown.last().text, asked.text);

        const int refreshes = m_mainWindow.viewRefreshes;
        m_messages.answer = MessageResult::Yes;
        report(hr);
        EXPECT_TRUE(m_doc.IsOpen());
        EXPECT_FALSE(m_doc.IsReadOnly());
        EXPECT_GT(m_mainWindow.viewRefreshes, refreshes);
        EXPECT_EQ(Store(QStringLiteral("After the reopen")), S_OK);
        EXPECT_EQ(m_messages.shown.size(), 3);

        // The change the failed sync cut off was reported as not saved: it is not there.
        QStringList subjects = StoredSubjects();
        m_stored.sort();
        EXPECT_EQ(subjects, m_stored);
        EXPECT_EQ(m_prompt.prompts, c.password.isEmpty() ? 0 : 2) << "the reopen asks no password";
        m_prompt.prompts = 0;
        m_doc.CloseCalendarFile();
    }
}

// Closing the calendar that refuses changes (to open another file, to restore a backup) closes
// it without a word, as any close does.
TEST_F(DocumentFullDisk, AFileThatRefusesChangesClosesQuietly)
{
    CreateAndOpen();
    {
        FailingSyncs failing(m_doc.GetDataFile());
        ASSERT_NE(Store(QStringLiteral("Under way")), S_OK);
    }
    ASSERT_EQ(Store(QStringLiteral("Refused")), QV_E_DAMAGED);
    m_messages.shown.clear();
    m_doc.HandleSessionError(S_FALSE);
    EXPECT_FALSE(m_doc.IsOpen());
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
}

// A new item's save whose writes stop at each point in turn: the save is reported as failed, the
// box offers to open the file again, and after that reopen the calendar holds what was reported
// saved and nothing else. Saving the item again then makes it once.
TEST_F(DocumentFullDisk, ASaveReportedFailedIsNotThereAfterTheReopen)
{
    CreateAndOpen();
    ASSERT_EQ(Store(QStringLiteral("Kept")), S_OK);
    // How many writes a save of a new item makes when nothing fails.
    int writes = 0;
    {
        FailingWritesFrom counting(m_doc.GetDataFile(), 1 << 20);
        ASSERT_EQ(Store(QStringLiteral("Counted")), S_OK);
        writes = counting.Made();
    }
    ASSERT_GT(writes, 1);
    for (int failAt = 0; failAt < writes; ++failAt) {
        SCOPED_TRACE(failAt);
        HRESULT hr = S_OK;
        {
            FailingWritesFrom failing(m_doc.GetDataFile(), failAt);
            hr = Store(QStringLiteral("Failed at %1").arg(failAt));
        }
        ASSERT_NE(hr, S_OK);
        m_messages.answer = MessageResult::Yes;
        ReportError(hr);
        ASSERT_TRUE(m_doc.IsOpen());
        ASSERT_FALSE(m_doc.IsReadOnly());
        QStringList shown;
        m_doc.EnumAllEvents([&](std::uint32_t id) {
            CEventItem e(id);
            EXPECT_EQ(m_doc.LoadEvent(e), S_OK);
            shown << e.GetSubject();
            return S_OK;
        });
        shown.sort();
        QStringList stored = m_stored;
        stored.sort();
        EXPECT_EQ(shown.join(u'|'), stored.join(u'|')) << "a save reported as failed is in the calendar";
        // Saved again, it is there once.
        ASSERT_EQ(Store(QStringLiteral("Failed at %1").arg(failAt)), S_OK);
    }
    m_stored.sort();
    EXPECT_EQ(StoredSubjects().join(u'|'), m_stored.join(u'|'));
}

} // namespace
