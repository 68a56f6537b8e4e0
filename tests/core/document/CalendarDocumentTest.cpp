// The calendar document on real data files with fake ports: opening (same path, another
// process's writer, backup copies, passwords, older formats), storing and deleting items,
// completing and converting tasks, and read-only mode.
#include "common/ByteBuilder.h"
#include "common/OldEventRecord.h"
#include "core/items/RecurrenceBits.h"
#include "core/document/DocumentTestSupport.h"
#include "core/storage/ForkSupport.h"
#include "core/items/RecordTestUtil.h"
#include "core/storage/StorageTestSupport.h"
#include "common/ByteBuilder.h"

#include "core/system/ConstStrings.h"
#include "core/system/Profile.h"
#include "core/system/StringTable.h"
#include "core/storage/VersionBlock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

using namespace document_test;

namespace {

using DocumentOpen = DocumentFixture;
using DocumentItems = DocumentFixture;

// The result OpenCalendarFile passes back when another process holds the file for writing and the
// user declines to open it read-only.
constexpr HRESULT kSharingViolation = 0x80070020;

// Opening the file that is already open, under any spelling that folds to the same path, is
// refused and leaves the document as it was; a name differing only in letter case is treated as a
// different file.
TEST_F(DocumentOpen, SamePathIsReportedAndStaysOpen)
{
    CreateAndOpen();
    EXPECT_TRUE(m_doc.IsOpen());
    // A successful open stores its path in the profile entry read here.
    EXPECT_EQ(GetProfileString(ConstName::Common, ConstName::L0), m_path);

    // Another spelling of the same file is the same file.
    const QString other = m_dir.path() + QStringLiteral("/./sub/../calendar.qvd");
    // The "/./" and "sub/.." segments fold away, so both calls target the open file and get
    // QV_E_ALREADY_OPEN rather than a second open.
    EXPECT_EQ(m_doc.OpenCalendarFile(m_path), QV_E_ALREADY_OPEN);
    EXPECT_EQ(m_doc.OpenCalendarFile(other), QV_E_ALREADY_OPEN);
    EXPECT_TRUE(m_doc.IsOpen());
    EXPECT_EQ(m_doc.GetMainWindowTitle(), QStringLiteral("Home - Tessivo"));

    // A name that differs only in case is another file here.
    const QString upper = m_dir.filePath(QStringLiteral("CALENDAR.qvd"));
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(upper, QStringLiteral("Work"), QString()), S_OK);
    // Opening a different file while one is open succeeds, and the title then names the newly
    // opened file.
    EXPECT_EQ(m_doc.OpenCalendarFile(upper), S_OK);
    EXPECT_EQ(m_doc.GetMainWindowTitle(), QStringLiteral("Work - Tessivo"));
}

TEST_F(DocumentOpen, LastFileFromTheSettings)
{
    // Before any file has been opened there is no last file, and the result is S_FALSE rather than
    // an error.
    EXPECT_EQ(m_doc.OpenLastCalendarFile(false), S_FALSE); // none yet
    CreateAndOpen();
    m_doc.CloseCalendarFile();
    EXPECT_FALSE(m_doc.IsOpen());
    // With no file open, the name part of the title is empty but the separator stays.
    EXPECT_EQ(m_doc.GetMainWindowTitle(), QStringLiteral(" - Tessivo"));

    EXPECT_EQ(m_doc.OpenLastCalendarFile(true), S_OK); // Shift held: read-only
    EXPECT_TRUE(m_doc.IsReadOnly());
    m_doc.CloseCalendarFile();
    QFile::remove(m_path);
    // A remembered path whose file has been deleted gives the same S_FALSE as having no entry at
    // all.
    EXPECT_EQ(m_doc.OpenLastCalendarFile(false), S_FALSE); // the last file has gone
}

// A second process holds the file for writing, so the document's open collides with it. Answering
// No fails with the sharing violation; answering Yes opens the file read-only.
TEST_F(DocumentOpen, FileHeldByAnotherWriterOpensReadOnlyWhenTheUserAgrees)
{
    CreateFile();
    const std::string path = m_path.toStdString();
    // The lambda captures the path by value as a std::string, and the child turns it back into a
    // QString.
    storage_test::ChildProcess child([path](storage_test::ChildProcess &channel) {
        CDataFile writer;
        // The open with false is a writing open, which makes the document's later open collide
        // with it.
        const HRESULT hr = writer.Open(QString::fromStdString(path), false);
        channel.SendValue(hr);
        channel.ReceiveValue(); // hold the file until the test is done
        return 0;
    });
    ASSERT_TRUE(child.Started());
    // Waiting for the child's result ensures the file is held before the document tries to open
    // it; without the wait the test would race the child.
    ASSERT_EQ(child.ReceiveValue(), S_OK);

    m_messages.answer = MessageResult::No;
    EXPECT_EQ(m_doc.OpenCalendarFile(m_path), kSharingViolation);
    EXPECT_FALSE(m_doc.IsOpen());
    // Exactly one message is expected: the read-only question, and no separate error report after
    // the No.
    ASSERT_EQ(m_messages.shown.size(), 1);
    // The question names the file: at start-up nobody has chosen it.
    EXPECT_EQ(m_messages.shown[0].text, LoadResString(59368).replace("%s", QDir::toNativeSeparators(m_path)));
    EXPECT_EQ(m_messages.shown[0].icon, MessageIcon::Question);

    m_messages.answer = MessageResult::Yes;
    // The same call with a Yes answer succeeds. The file is read-only, and the title gains
    // "(Read-Only)".
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    EXPECT_TRUE(m_doc.IsReadOnly());
    EXPECT_EQ(m_doc.GetMainWindowTitle(), QStringLiteral("Home (Read-Only) - Tessivo"));

    // This releases the child. Wait then returns its exit code, which the lambda sets to 0.
    child.SendValue(0);
    EXPECT_EQ(child.Wait(), 0);
}

// A file flagged as a backup copy is refused outright, and nothing is left open.
TEST_F(DocumentOpen, BackupCopyIsRefused)
{
    CreateFile();
    {
        // The inner scope ends this CDataFile's life before the document opens the same path.
        CDataFile file;
        ASSERT_EQ(file.Open(m_path, false), S_OK);
        ASSERT_EQ(file.SetBackupFlag(true), S_OK);
    }
    EXPECT_EQ(m_doc.OpenCalendarFile(m_path), QV_E_BACKUP_FILE);
    EXPECT_FALSE(m_doc.IsOpen());
    // Besides the document reporting closed, the data file underneath is not left open after the
    // refusal.
    EXPECT_FALSE(m_doc.GetDataFile().IsOpen());
}

TEST_F(DocumentOpen, PasswordPromptAndKeys)
{
    CreateFile(QStringLiteral("secret"));

    // A wrong password keeps the prompt up; the right one opens the file.
    m_prompt.passwords = {QStringLiteral("guess"), QStringLiteral("secret")};
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    EXPECT_EQ(m_prompt.results, (std::vector<HRESULT>{QV_E_WRONG_PASSWORD, S_OK}));
    const std::unique_ptr<CCipher> key = m_doc.GetDataFile().GetKey();
    m_doc.CloseCalendarFile();

    // Giving up closes the file.
    m_prompt.passwords = {QStringLiteral("guess")};
    // The fake prompt's list ends after the one wrong guess, so the open returns the last failure
    // and closes the data file.
    EXPECT_EQ(m_doc.OpenCalendarFile(m_path), QV_E_WRONG_PASSWORD);
    EXPECT_FALSE(m_doc.GetDataFile().IsOpen());

    // Without the prompt: the password text, or the key kept from an earlier open.
    EXPECT_EQ(m_doc.OpenCalendarFile(m_path, QStringLiteral("guess"), nullptr, false), QV_E_WRONG_PASSWORD);
    EXPECT_EQ(m_doc.OpenCalendarFile(m_path, QStringLiteral("secret"), nullptr, false), S_OK);
    m_doc.CloseCalendarFile();
    ASSERT_TRUE(key);
    // An empty password with the saved key is enough to open the file.
    EXPECT_EQ(m_doc.OpenCalendarFile(m_path, QString(), key.get(), false), S_OK);
}

TEST_F(DocumentOpen, DamagedFileOpensReadOnlyWithAWarning)
{
    // A freed block whose size no longer fits the chain: the chain cannot be walked.
    CreateAndOpen();
    const std::uint32_t id = AddEvent(QStringLiteral("Gone"), At(2024, 3, 12, 10, 0), Minutes(15));
    // Passing false as the second argument removes the record instead of marking it (the keep-mark
    // test shows the other case). This leaves a freed block behind.
    ASSERT_EQ(m_doc.DeleteEvent(id, false, true), S_OK);
    // The deleted record's block is freed at the next change's sync.
    AddEvent(QStringLiteral("Kept"), At(2024, 3, 13, 10, 0), Minutes(15));
    m_doc.CloseCalendarFile();
    // The 32-bit word at byte 72 is read as the first freed block's position. A zero means nothing
    // was freed, so the assert guards the setup before the patch.
    const std::uint32_t freeHead = storage_test::U32(storage_test::ReadWholeFile(m_path), 72);
    ASSERT_NE(freeHead, 0u);
    storage_test::Patch32(m_path, freeHead, 16);
    // This snapshot is compared after each later close, proving the read-only opens wrote nothing,
    // not even while closing.
    const QByteArray before = storage_test::ReadWholeFile(m_path);

    // Earlier messages are dropped so the count checks only this open.
    m_messages.shown.clear();
    // Damage does not fail the open: it still returns S_OK, falls back to read-only, and raises
    // one warning naming the file.
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    EXPECT_TRUE(m_doc.IsReadOnly());
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.shown[0].text,
              LoadResString(IDS_DAMAGED_OPENS_READ_ONLY).replace("%s", QDir::toNativeSeparators(m_path)));
    EXPECT_EQ(m_messages.shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(m_doc.GetMainWindowTitle(), QStringLiteral("Home (Read-Only) - Tessivo"));
    m_doc.CloseCalendarFile();
    EXPECT_EQ(storage_test::ReadWholeFile(m_path), before);

    // Asked for read-only in the first place: the damage is told all the same, in the same words,
    // and nothing is written.
    m_messages.shown.clear();
    // The fourth argument true allows the prompt, and the fifth true asks for read-only from the
    // start.
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, true, true), S_OK);
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.shown[0].text,
              LoadResString(IDS_DAMAGED_OPENS_READ_ONLY).replace("%s", QDir::toNativeSeparators(m_path)));
    m_doc.CloseCalendarFile();
    EXPECT_EQ(storage_test::ReadWholeFile(m_path), before);
}

// This fixture builds an older-format data file with one event and checks a file on its own,
// outside the document.
class DocumentConversion : public DocumentFixture
{
  public:
    // A file of the second older format holding one event of the older layout.
    void MakeOlderFile()
    {
        CreateFile();
        CDataFile file;
        ASSERT_EQ(file.Open(m_path, false), S_OK);
        // The file is validated before ids are allocated in it.
        ASSERT_EQ(file.Validate(), S_OK);
        std::uint32_t id = 0;
        ASSERT_EQ(file.AllocateId(DataFileLayout::EventCollection, id), S_OK);
        ASSERT_EQ(file.WriteRecord(id, OlderEventRecord("Old choir", At(2009, 3, 3, 18, 0))), S_OK);
        ASSERT_EQ(file.SetSlotValue(id, DataFileLayout::SlotEvent), S_OK);
        // The older version number is written last, after the record and its slot are in place;
        // this is what makes the document's open offer a conversion.
        ASSERT_EQ(file.WriteFormatVersion(0x00010004), S_OK);
    }
    QString CopyPath() const { return m_dir.filePath(QStringLiteral("calendar_saved.qv2")); }

    // Opens the file alone and returns what Validate says of it.
    HRESULT ValidateAlone()
    {
        CDataFile file;
        // Unlike the writing opens, which pass false, this open passes true, so only Validate
        // looks at the file.
        const HRESULT hr = file.Open(m_path, true);
        // The open's error is returned if the open failed; otherwise Validate's result is
        // returned, which is QV_E_BAD_VERSION for the kept older copy.
        return hr != S_OK ? hr : file.Validate();
    }
};

TEST_F(DocumentConversion, ConvertedFileKeepsACopyAndOpensAgain)
{
    MakeOlderFile();
    m_messages.answer = MessageResult::Yes;
    // A Yes answer to the conversion question converts the file and then opens it.
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    ASSERT_EQ(m_messages.shown.size(), 1);
    // The one message shown names the copy's path.
    EXPECT_TRUE(m_messages.shown[0].text.contains(CopyPath()));
    EXPECT_TRUE(QFileInfo::exists(CopyPath()));
    EXPECT_EQ(m_doc.GetDataFile().GetFormatVersion(), kCurrentFormatVersion);
    EXPECT_FALSE(m_doc.GetDataFile().IsConverted());
    // The conversion triggers exactly one save notice on the shell fake.
    EXPECT_EQ(m_shell.publishSaves, 1);
    EXPECT_GT(m_doc.GetItemTypes().GetTypeCount(), 0);

    // Record id 16 is the id the single event received in MakeOlderFile; the read-only test uses
    // the same number.
    CEventItem event(16);
    ASSERT_EQ(m_doc.LoadEvent(event), S_OK);
    EXPECT_EQ(event.GetSubject(), QStringLiteral("Old choir"));
    // The converted event carries a non-empty unique id.
    EXPECT_FALSE(event.GetUniqueId().isEmpty());
    m_doc.CloseCalendarFile();

    // Opened again later: no question, the current format.
    EXPECT_EQ(ValidateAlone(), S_OK);
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    // The message count stays at one, so this second open asked nothing.
    EXPECT_EQ(m_messages.shown.size(), 1);
    // The copy still holds the older file.
    m_doc.CloseCalendarFile();
    m_path = CopyPath();
    // The copy keeps the older version number, which Validate rejects.
    EXPECT_EQ(ValidateAlone(), QV_E_BAD_VERSION);
}

TEST_F(DocumentConversion, RefusedOrFailedConversionLeavesTheFileAsItWas)
{
    MakeOlderFile();
    const QByteArray before = storage_test::ReadWholeFile(m_path);

    m_messages.answer = MessageResult::No;
    // Declining the conversion fails the open with the version error and creates no copy.
    EXPECT_EQ(m_doc.OpenCalendarFile(m_path), QV_E_BAD_VERSION);
    EXPECT_FALSE(QFileInfo::exists(CopyPath()));

    // A copy already there: the conversion stops before it changes anything.
    QFile(CopyPath()).open(QIODevice::WriteOnly);
    m_messages.answer = MessageResult::Yes;
    // With the copy's name already taken, the open returns this code, leaves nothing open, and
    // leaves the file's bytes unchanged.
    EXPECT_EQ(m_doc.OpenCalendarFile(m_path), QV_E_QUIET_17);
    EXPECT_FALSE(m_doc.GetDataFile().IsOpen());
    EXPECT_EQ(storage_test::ReadWholeFile(m_path), before);

    // Read-only files are not converted.
    EXPECT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, true, true), QV_E_BAD_VERSION);
}

TEST_F(DocumentConversion, SilentConversionStillKeepsTheCopy)
{
    MakeOlderFile();
    // The sixth argument true converts without any message, yet the copy is still written.
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, true, false, true), S_OK);
    EXPECT_TRUE(m_messages.shown.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(CopyPath()));
}

// A series with changed occurrences, in each older format the open converts. The first format
// stored only what a change changed, so its gaps stand for the series' own start, duration and
// reminder; the next one stored every field, which is kept as it is.
TEST_F(DocumentConversion, ChangedOccurrencesKeepTheirTimesAndRemindersInEveryOlderFormat)
{
    const CDateTime start = At(2008, 4, 1, 18, 0);
    const CDateTime renamedKey = At(2008, 4, 8, 18, 0), movedKey = At(2008, 4, 15, 18, 0);
    const CDateTime deletedKey = At(2008, 4, 22, 18, 0), movedTo = At(2008, 4, 16, 19, 0);
    struct Case
    {
        // This is the format number written into the file for the case.
        std::uint32_t version;
        OldException renamed;     // the subject changed, nothing else
        CDateSpan renamedReminder; // what the converted occurrence reminds with
    };
    const std::uint32_t own = CRecurrenceException::StateOwnReminder;
    const Case cases[] = {
        {0x00010001, {0, 0x20, renamedKey, CDateTime(0.0), 0, "Concert", ""}, Minutes(10)},
        {0x00010004, {own, 0x20, renamedKey, renamedKey, 2.0 / 24, "Concert", ""}, Minutes(20)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        m_doc.CloseCalendarFile();
        QFile::remove(m_path);
        QFile::remove(ConvertedCopyPath(m_path, c.version));
        CreateFile();
        {
            CDataFile file;
            ASSERT_EQ(file.Open(m_path, false), S_OK);
            ASSERT_EQ(file.Validate(), S_OK);
            OldEvent o;
            o.flags = CCalendarItem::FlagRecurring | CCalendarItem::FlagReminder;
            o.start = start;
            // Durations are in days: 2.0 / 24 is two hours.
            o.durationDays = 2.0 / 24;
            // The start, 1 April 2008, is a Tuesday, and so are the three change keys (8, 15 and
            // 22 April).
            o.word = Recur::Weekly | Recur::ByDate | Recur::Tuesday | Recur::HasEndDate;
            o.interval = 1;
            o.end = CDateTime(2008, 12, 30);
            o.modified = CDateTime(2008, 3, 1);
            // The changes are the case's renamed occurrence, the 15 April occurrence moved to 16
            // April at 19:00 with 0.5/24 of a day (30 minutes), and the deleted 22 April
            // occurrence.
            o.exceptions = {c.renamed,
                            {own, 0, movedKey, movedTo, 0.5 / 24, "", ""},
                            {CRecurrenceException::StateDeleted, 0, deletedKey, CDateTime(0.0), 0, "", ""}};
            o.subject = "Choir";
            o.uid = "old-choir";
            std::uint32_t id = 0;
            ASSERT_EQ(file.AllocateId(DataFileLayout::EventCollection, id), S_OK);
            // Stored as the older program did: padded so that the enciphered part is whole blocks.
            QByteArray record = OldEventBytes(o);
            // This pads everything after the first 160 bytes to a multiple of 16. For example, a
            // 181-byte record has 21 bytes past 160; 21 % 16 is 5 and 16 - 5 is 11, giving 192
            // bytes. An exact multiple gets (16 - 0) % 16, which is zero padding.
            record.append(QByteArray((16 - (record.size() - 160) % 16) % 16, '\0'));
            // Both size words, at offsets 4 and 164, are rewritten little-endian with the padded
            // size so they agree with the bytes written.
            for (const int at : {4, 164})
                qToLittleEndian(std::uint32_t(record.size()), record.data() + at);
            ASSERT_EQ(file.WriteRecord(id, record), S_OK);
            ASSERT_EQ(file.SetSlotValue(id, DataFileLayout::SlotEvent), S_OK);
            // Writing an empty item-type list lets the checks rely on the conversion to supply the
            // current one.
            ASSERT_EQ(file.WriteFixedObject(kFixedItemTypes, QByteArray()), S_OK); // no older file has the current list
            ASSERT_EQ(file.WriteFormatVersion(c.version), S_OK);
        }
        m_messages.answer = MessageResult::Yes;
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
        ASSERT_EQ(m_doc.GetDataFile().GetFormatVersion(), kCurrentFormatVersion);
        // What the next open reads is what the conversion stored.
        m_doc.CloseCalendarFile();
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);

        CEventItem event(16);
        ASSERT_EQ(m_doc.LoadEvent(event), S_OK);
        // The deleted occurrence is still kept as one of the three changes.
        ASSERT_EQ(event.GetExceptionCount(), 3);
        const CRecurrenceException &renamed = *event.GetExceptionAt(event.FindExceptionIndex(renamedKey));
        const CRecurrenceException &moved = *event.GetExceptionAt(event.FindExceptionIndex(movedKey));
        EXPECT_EQ(renamed.subject, QStringLiteral("Concert"));
        EXPECT_EQ(renamed.newStart, renamedKey);
        EXPECT_EQ(qRound(renamed.duration.GetTotalMinutes()), 120);
        EXPECT_TRUE(renamed.HasOwnReminder());
        // The renamed occurrence's reminder depends on the format: 10 minutes for the first case
        // and 20 for the second.
        EXPECT_EQ(qRound(renamed.reminderLead.GetTotalMinutes()), qRound(c.renamedReminder.GetTotalMinutes()));
        EXPECT_EQ(moved.newStart, movedTo);
        EXPECT_EQ(qRound(moved.duration.GetTotalMinutes()), 30);
        EXPECT_TRUE(moved.HasOwnReminder());
        EXPECT_EQ(qRound(moved.reminderLead.GetTotalMinutes()), 20);
        EXPECT_TRUE(event.GetExceptionAt(event.FindExceptionIndex(deletedKey))->IsDeleted());

        // Each occurrence is where a view looks for it.
        COccurrence occurrence;
        // The renamed occurrence stays at its key time with two hours.
        ASSERT_TRUE(event.FindFirstOccurrenceBetween(At(2008, 4, 8), At(2008, 4, 9), &occurrence));
        EXPECT_EQ(occurrence.start, renamedKey);
        EXPECT_EQ(qRound(occurrence.duration.GetTotalMinutes()), 120);
        // The moved occurrence is found on its new day, 16 April at 19:00, not on its 15 April
        // key.
        ASSERT_TRUE(event.FindFirstOccurrenceBetween(At(2008, 4, 16), At(2008, 4, 17), &occurrence));
        EXPECT_EQ(occurrence.start, movedTo);
        // The deleted occurrence yields nothing in its day's window.
        EXPECT_FALSE(event.FindFirstOccurrenceBetween(At(2008, 4, 22), At(2008, 4, 23), &occurrence));
        // Nothing falls at these earliest dates, so no zero gap from the first format was read as
        // a real start.
        EXPECT_FALSE(event.FindFirstOccurrenceBetween(CDateTime(1899, 12, 30), CDateTime(1900, 1, 1), &occurrence));
    }
}

TEST(DocumentPaths, CopyNameAndSameFile)
{
    EXPECT_EQ(ConvertedCopyPath(QStringLiteral("/d/cal.qvd"), 0x00010001),
              QStringLiteral("/d/cal_saved.qv1"));
    EXPECT_EQ(ConvertedCopyPath(QStringLiteral("/d/cal"), 0x00010004), QStringLiteral("/d/cal_saved.qv2"));
    // Paths are compared after folding ".." segments and with letter case kept. Two empty paths
    // never count as the same file.
    EXPECT_TRUE(IsSameDataFilePath(QStringLiteral("/d/x/../cal.qvd"), QStringLiteral("/d/cal.qvd")));
    EXPECT_FALSE(IsSameDataFilePath(QStringLiteral("/d/Cal.qvd"), QStringLiteral("/d/cal.qvd")));
    EXPECT_FALSE(IsSameDataFilePath(QString(), QString()));
}

// ---------------------------------------------------------------------------------------------

TEST_F(DocumentItems, NewEventGetsItsStamps)
{
    CreateAndOpen();
    // Fixing the clock lets the stamps be compared exactly with m_now.
    SetClock(At(2024, 3, 12, 9, 30));
    CEventItem event;
    event.SetSubject(QStringLiteral("Dentist"));
    event.SetStart(At(2024, 3, 20, 10, 0));
    ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    // Storing a new event assigns a record id. The created, modified and handled-up-to times all
    // take the clock, and the navigator is told the new id once.
    EXPECT_NE(event.GetRecordId(), 0u);
    EXPECT_EQ(event.GetCreatedTime(), m_now);
    EXPECT_EQ(event.GetModified(), m_now);
    EXPECT_EQ(event.GetHandledUpTo(), m_now);
    EXPECT_EQ(m_navigator.updated, std::vector<std::uint32_t>{event.GetRecordId()});

    // A later change keeps the created and handled-up-to times.
    SetClock(At(2024, 3, 13, 9, 0));
    event.SetSubject(QStringLiteral("Dentist (moved)"));
    ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    CEventItem back(event.GetRecordId());
    ASSERT_EQ(m_doc.LoadEvent(back), S_OK);
    EXPECT_EQ(back.GetCreatedTime(), At(2024, 3, 12, 9, 30));
    EXPECT_EQ(back.GetHandledUpTo(), At(2024, 3, 12, 9, 30));
    // Only the modified time follows the later clock.
    EXPECT_EQ(back.GetModified(), m_now);
}

TEST_F(DocumentItems, EditedOccurrenceBecomesANewEvent)
{
    CreateAndOpen();
    CEventItem series;
    series.SetSubject(QStringLiteral("Standup"));
    series.SetStart(At(2024, 3, 11, 9, 0));
    series.SetDuration(Minutes(15));
    // The series starts on Monday 11 March 2024 at 09:00.
    series.SetRecurrence(0x100 | 0x1000, 1, 0, At(2024, 3, 11, 9, 0), CDateTime());
    ASSERT_EQ(m_doc.StoreEvent(series, true), S_OK);
    const std::uint32_t seriesId = series.GetRecordId();

    const CDateTime occurrence = At(2024, 3, 14, 9, 0);
    CItemRef holder(CCalendarItem::KindEvent);
    holder.SetRecordId(seriesId);
    holder.SetOccurrenceDate(occurrence);
    // This makes the save apply to the one occurrence on 14 March rather than to the series.
    holder.SetOneOccurrence(true);
    holder.GetEvent()->SetSubject(QStringLiteral("Standup, later"));
    holder.GetEvent()->SetStart(At(2024, 3, 14, 11, 0));
    ASSERT_EQ(m_doc.SaveEventRef(holder), S_OK);

    // The edited occurrence is split off as a separate event with its own id and the new start.
    EXPECT_NE(holder.GetRecordId(), seriesId);
    CEventItem single(holder.GetRecordId());
    ASSERT_EQ(m_doc.LoadEvent(single), S_OK);
    EXPECT_EQ(single.GetStart(), At(2024, 3, 14, 11, 0));

    CEventItem back(seriesId);
    ASSERT_EQ(m_doc.LoadEvent(back), S_OK);
    const int index = back.FindExceptionIndex(occurrence);
    ASSERT_GE(index, 0);
    // The series keeps a deleted change at the edited occurrence's date, so that day is not shown
    // twice.
    EXPECT_TRUE(back.GetExceptionAt(index)->IsDeleted());
    COccurrence next;
    ASSERT_TRUE(back.NextOccurrence(At(2024, 3, 13, 12, 0), next));
    // The next occurrence after noon on 13 March skips the 14th and is 15 March at 09:00.
    EXPECT_EQ(next.start, At(2024, 3, 15, 9, 0));
}

// A weekly task due on Tuesday 12 March 2024, optionally ending on a date.
CTaskItem WeeklyTask(const CDateTime &end = CDateTime())
{
    CTaskItem task;
    task.SetSubject(QStringLiteral("Bins out"));
    task.SetDueDate(At(2024, 3, 12));
    std::uint32_t word = 0x200 | 0x1000 | 0x08; // weekly on Tuesday
    // The extra bit is set only for a valid, non-zero end date; the default CDateTime() leaves the
    // series open-ended.
    if (end.IsValid() && end.Value() != 0.0)
        word |= 0x2000000;
    task.SetRecurrence(word, 1, 0, At(2024, 3, 12), end);
    return task;
}

TEST_F(DocumentItems, CompletingARecurringTaskSplitsOffACopy)
{
    CreateAndOpen();
    // The keep mark of 7 checks which of the two resulting tasks carries it.
    CTaskItem task = WeeklyTask();
    task.SetKeepMark(7);
    ASSERT_EQ(m_doc.StoreTask(task, true), S_OK);

    CItemRef holder(CCalendarItem::KindTask);
    holder.SetRecordId(task.GetRecordId());
    ASSERT_EQ(m_doc.ToggleTaskCompleted(holder, true), S_OK);

    int count = 0;
    ASSERT_EQ(m_doc.CountItemsOfKind(2, count), S_OK);
    ASSERT_EQ(count, 2);
    CTaskItem series(task.GetRecordId());
    ASSERT_EQ(m_doc.LoadTask(series), S_OK);
    // The series advances to the next Tuesday, 19 March, is not completed, and loses its keep
    // mark.
    EXPECT_EQ(series.GetDueDate(), At(2024, 3, 19));
    EXPECT_FALSE(series.IsCompleted());
    EXPECT_EQ(series.GetKeepMark(), 0u);

    // The completed copy is expected at the next record id. It keeps the 12 March due date and the
    // mark, is closed for the series, and gets its own unique id.
    CTaskItem done(task.GetRecordId() + 1);
    ASSERT_EQ(m_doc.LoadTask(done), S_OK);
    EXPECT_TRUE(done.IsCompleted());
    EXPECT_TRUE(done.HasFlag(CTaskItem::TF_SERIES_CLOSED));
    EXPECT_EQ(done.GetDueDate(), At(2024, 3, 12));
    EXPECT_EQ(done.GetKeepMark(), 7u);
    EXPECT_NE(done.GetUniqueId(), series.GetUniqueId());
}

TEST_F(DocumentItems, CompletingTheLastInstanceFinishesTheSeries)
{
    CreateAndOpen();
    // With an end on 15 March there is no next Tuesday (19 March) inside the series, so completing
    // finishes it in place and no copy is made.
    CTaskItem task = WeeklyTask(At(2024, 3, 15));
    ASSERT_EQ(m_doc.StoreTask(task, true), S_OK);
    CItemRef holder(CCalendarItem::KindTask);
    holder.SetRecordId(task.GetRecordId());
    ASSERT_EQ(m_doc.ToggleTaskCompleted(holder, true), S_OK);

    int count = 0;
    ASSERT_EQ(m_doc.CountItemsOfKind(2, count), S_OK);
    EXPECT_EQ(count, 1);
    CTaskItem back(task.GetRecordId());
    ASSERT_EQ(m_doc.LoadTask(back), S_OK);
    EXPECT_TRUE(back.IsCompleted());
    EXPECT_TRUE(back.HasFlag(CTaskItem::TF_SERIES_CLOSED));

    // A finished task toggles back only where undo is allowed.
    ASSERT_EQ(m_doc.ToggleTaskCompleted(holder, false), S_OK);
    ASSERT_EQ(m_doc.LoadTask(back), S_OK);
    EXPECT_TRUE(back.IsCompleted());
    ASSERT_EQ(m_doc.ToggleTaskCompleted(holder, true), S_OK);
    ASSERT_EQ(m_doc.LoadTask(back), S_OK);
    EXPECT_FALSE(back.IsCompleted());
}

TEST_F(DocumentItems, DeletingTaskOccurrences)
{
    CreateAndOpen();
    CTaskItem single;
    single.SetSubject(QStringLiteral("Once"));
    single.SetDueDate(At(2024, 3, 12));
    ASSERT_EQ(m_doc.StoreTask(single, true), S_OK);
    CTaskItem weekly = WeeklyTask();
    ASSERT_EQ(m_doc.StoreTask(weekly, true), S_OK);

    // The empty date applies the delete to the task's current instance. The single task is
    // removed, and the weekly one moves on to 19 March.
    ASSERT_EQ(m_doc.DeleteTaskAndNotify(single.GetRecordId(), CDateTime(), false, true), S_OK);
    ASSERT_EQ(m_doc.DeleteTaskAndNotify(weekly.GetRecordId(), CDateTime(), false, true), S_OK);
    // The main-window fake lists both ids in the order of the calls.
    EXPECT_EQ(m_mainWindow.changed, (std::vector<std::uint32_t>{single.GetRecordId(), weekly.GetRecordId()}));

    int count = 0;
    ASSERT_EQ(m_doc.CountItemsOfKind(2, count), S_OK);
    EXPECT_EQ(count, 1); // the single task went, the weekly one moved on
    CTaskItem back(weekly.GetRecordId());
    ASSERT_EQ(m_doc.LoadTask(back), S_OK);
    EXPECT_EQ(back.GetDueDate(), At(2024, 3, 19));
}

TEST_F(DocumentItems, KeepMarkWritesTheItemMarkedAndQueuesNothing)
{
    CreateAndOpen();
    const std::uint32_t id = AddEvent(QStringLiteral("Call"), At(2024, 3, 12, 10, 0), Minutes(15));
    // Adding the event queues its reminder.
    EXPECT_EQ(QueuedIds(), std::vector<std::uint32_t>{id});

    // With the keep mark, the record stays flagged as deleted: it leaves the queue and is reported
    // removed to the navigator.
    ASSERT_EQ(m_doc.DeleteEvent(id, true, true), S_OK);
    EXPECT_TRUE(m_doc.GetQueue().empty());
    EXPECT_EQ(m_navigator.removed, std::vector<std::uint32_t>{id});
    CEventItem back(id);
    ASSERT_EQ(m_doc.LoadEvent(back), S_OK);
    EXPECT_TRUE(back.HasFlag(CCalendarItem::FlagDeleted));

    // Stored again as it is, marked: still not queued, not even after a new scan.
    ASSERT_EQ(m_doc.StoreEvent(back, true), S_OK);
    // A rescan does not bring a marked record back into the queue.
    ASSERT_EQ(m_doc.RescanReminders(), S_OK);
    EXPECT_TRUE(m_doc.GetQueue().empty());

    // Without the mark the record goes.
    ASSERT_EQ(m_doc.DeleteEvent(id, false, true), S_OK);
    // Without the mark, the record is gone and loading it reports QV_E_NO_ENTRY.
    EXPECT_EQ(m_doc.LoadEvent(back), QV_E_NO_ENTRY);
}

TEST_F(DocumentItems, ConvertingBetweenEventsAndTasks)
{
    CreateAndOpen();
    const std::uint32_t id = AddEvent(QStringLiteral("Pay rent"), At(2024, 3, 15, 9, 0), Minutes(5));
    CItemRef holder(CCalendarItem::KindEvent);
    holder.SetRecordId(id);
    // The item changes kind in place: the holder now has a task with the same subject, and the
    // editor opens for a task because the second argument is true.
    ASSERT_EQ(m_doc.ConvertEventToTask(holder, true), S_OK);
    ASSERT_NE(holder.GetTask(), nullptr);
    EXPECT_EQ(holder.GetTask()->GetSubject(), QStringLiteral("Pay rent"));
    EXPECT_EQ(m_shell.editorKinds, std::vector<int>{CCalendarItem::KindTask});
    // The fake's wait-cursor count is back at zero after the conversion.
    EXPECT_EQ(m_shell.waitCursor, 0);
    int events = -1, tasks = -1;
    ASSERT_EQ(m_doc.CountItemsOfKind(1, events), S_OK);
    ASSERT_EQ(m_doc.CountItemsOfKind(2, tasks), S_OK);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(tasks, 1);

    ASSERT_EQ(m_doc.ConvertTaskToEvent(holder, false), S_OK);
    ASSERT_NE(holder.GetEvent(), nullptr);
    ASSERT_EQ(m_doc.CountItemsOfKind(1, events), S_OK);
    ASSERT_EQ(m_doc.CountItemsOfKind(2, tasks), S_OK);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(tasks, 0);
}

TEST_F(DocumentItems, ReadOnlyRefusesChanges)
{
    CreateFile();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    AddEvent(QStringLiteral("Call"), At(2024, 3, 12, 10, 0), Minutes(15));
    CTaskItem task;
    task.SetDueDate(At(2024, 3, 12));
    ASSERT_EQ(m_doc.StoreTask(task, true), S_OK);
    m_doc.CloseCalendarFile();

    // In read-only mode the data is read, but no reminders are queued.
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, true, true), S_OK);
    EXPECT_TRUE(m_doc.IsReadOnly());
    EXPECT_TRUE(m_doc.GetQueue().empty()); // no reminders in read-only mode

    CItemRef holder(CCalendarItem::KindTask);
    holder.SetRecordId(task.GetRecordId());
    ASSERT_EQ(m_doc.ToggleTaskCompleted(holder, true), S_OK);
    EXPECT_EQ(m_messages.beeps, 1);
    CItemRef eventHolder(CCalendarItem::KindEvent);
    eventHolder.SetRecordId(16);
    ASSERT_EQ(m_doc.ConvertEventToTask(eventHolder, false), S_OK);
    m_doc.CloseCalendarFile();

    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    CTaskItem back(task.GetRecordId());
    ASSERT_EQ(m_doc.LoadTask(back), S_OK);
    EXPECT_FALSE(back.IsCompleted());
    int events = 0;
    ASSERT_EQ(m_doc.CountItemsOfKind(1, events), S_OK);
    EXPECT_EQ(events, 1);
}

TEST_F(DocumentItems, SessionErrorClosesTheFileAndReports)
{
    CreateAndOpen();
    // The error passed in is returned unchanged after the file is closed. The shell and title each
    // get one update, and one message ends with the closed-file hint.
    EXPECT_EQ(m_doc.HandleSessionError(QV_E_DAMAGED), QV_E_DAMAGED);
    EXPECT_FALSE(m_doc.IsOpen());
    EXPECT_EQ(m_shell.sessionCloses, 1);
    EXPECT_EQ(m_mainWindow.titleUpdates, 1);
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.LastText().endsWith(GetConstString(ConstName::ClosedFileHint)));
}

} // namespace
