// Archive: which items move (a table of cases), and runs on the busy calendar through the real
// document: items move or stay as deleted records, a second run appends, the archive keeps the
// calendar's password, and a failure before the copy is on the disk deletes nothing.
#include "BusyCalendar.h"
#include "core/storage/StorageTestSupport.h"
#include "common/FakeMessagePort.h"
#include "common/TempProfile.h"
#include "core/document/ArchiveRun.h"
#include "core/document/CalendarDocument.h"
#include "core/document/TimerPort.h"
#include "core/lists/ItemType.h"
#include "core/system/Profile.h"
#include "exchange/backup/ArchiveOperation.h"
#include "exchange/backup/ArchiveRules.h"
#include "exchange/backup/BackupPaths.h"

#include <QFile>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

const CDateTime kCutOff(2024, 6, 1);
const CDateTime kToday(2024, 6, 15);

CEventItem Single(const CDateTime &start, const CDateSpan &duration, std::uint32_t flags = 0)
{
    CEventItem event;
    event.SetStart(start);
    event.SetDuration(duration);
    event.SetFlags(event.GetFlags() | flags);
    return event;
}

CEventItem Weekly(const CDateTime &start, std::uint32_t day, const CDateTime &end)
{
    CEventItem event = Single(start, CDateSpan(0, 1, 0, 0));
    event.SetRecurrence(Recur::Weekly | Recur::ByDate | day |
                            (end.IsValid() && end.Value() != 0 ? Recur::HasEndDate : 0),
                        1, 0, start, end);
    return event;
}

TEST(ArchiveRulesTest, EventsThatEndedBeforeTheCutOffMove)
{
    const CDateSpan hour(0, 1, 0, 0);
    struct Case
    {
        const char *name;
        CEventItem event;
        bool withLocked;
        bool archived;
    } cases[] = {
        {"single, ended the day before", Single(CDateTime(2024, 5, 31, 10, 0), hour), false, true},
        {"single, ends at the cut-off", Single(CDateTime(2024, 5, 31, 23, 0), hour), false, false},
        {"single, runs past the cut-off", Single(CDateTime(2024, 5, 31, 23, 0), CDateSpan(0, 2, 0, 0)), false,
         false},
        {"single, after the cut-off", Single(CDateTime(2024, 6, 2, 10, 0), hour), false, false},
        {"series without end", Weekly(CDateTime(2023, 1, 3, 9, 0), Recur::Tuesday, CDateTime()), false,
         false},
        {"series ended last year",
         Weekly(CDateTime(2023, 1, 3, 9, 0), Recur::Tuesday, CDateTime(2023, 9, 30)), false, true},
        {"series ends next month",
         Weekly(CDateTime(2023, 1, 3, 9, 0), Recur::Tuesday, CDateTime(2024, 7, 10)), false, false},
        {"series ended, last occurrence runs past the cut-off",
         Single(CDateTime(2024, 1, 5, 23, 30), CDateSpan(0, 2, 0, 0)), false, false},
        {"locked", Single(CDateTime(2023, 5, 1, 10, 0), hour, CCalendarItem::FlagLocked), false, false},
        {"locked, locked items archived",
         Single(CDateTime(2023, 5, 1, 10, 0), hour, CCalendarItem::FlagLocked), true, true},
        {"marked deleted", Single(CDateTime(2023, 5, 1, 10, 0), hour, CCalendarItem::FlagDeleted), true,
         false},
        {"series ended, one occurrence moved past the cut-off",
         Weekly(CDateTime(2023, 1, 3, 9, 0), Recur::Tuesday, CDateTime(2023, 9, 30)), false, false},
        {"series ended, one occurrence moved past the cut-off and deleted",
         Weekly(CDateTime(2023, 1, 3, 9, 0), Recur::Tuesday, CDateTime(2023, 9, 30)), false, true},
    };
    for (const bool deleted : {false, true}) {
        CRecurrenceException *moved =
            cases[deleted ? 12 : 11].event.GetException(CDateTime(2023, 9, 12, 9, 0), true);
        moved->newStart = CDateTime(2024, 6, 20, 9, 0);
        moved->SetDeleted(deleted);
    }
    // The Friday series ends on 2024-05-31, whose last occurrence ends on 1 June at 01:30.
    cases[7].event.SetRecurrence(Recur::Weekly | Recur::ByDate | Recur::Friday | Recur::HasEndDate, 1, 0,
                                 CDateTime(2024, 1, 5, 23, 30), CDateTime(2024, 5, 31));
    for (const Case &c : cases)
        EXPECT_EQ(CArchiveRules::IsEventToArchive(c.event, kCutOff, kToday, c.withLocked), c.archived)
            << c.name;
}

TEST(ArchiveRulesTest, TasksCompletedOnOrBeforeTheCutOffDayMove)
{
    struct Case
    {
        const char *name;
        CDateTime completed; // invalid: not completed
        std::uint32_t flags;
        bool withLocked;
        bool archived;
    } cases[] = {
        {"completed in May", CDateTime(2024, 5, 1), 0, false, true},
        {"completed on the cut-off day", CDateTime(2024, 6, 1), 0, false, true},
        {"completed the day after", CDateTime(2024, 6, 2), 0, false, false},
        {"open", CDateTime::Invalid(), 0, false, false},
        {"locked", CDateTime(2024, 5, 1), CCalendarItem::FlagLocked, false, false},
        {"locked, locked items archived", CDateTime(2024, 5, 1), CCalendarItem::FlagLocked, true, true},
        {"marked deleted", CDateTime(2024, 5, 1), CCalendarItem::FlagDeleted, true, false},
    };
    for (const Case &c : cases) {
        CTaskItem task;
        task.SetDueDate(CDateTime(2024, 4, 1));
        if (c.completed.IsValid())
            task.MarkCompleted(c.completed);
        task.SetFlags(task.GetFlags() | c.flags);
        EXPECT_EQ(CArchiveRules::IsTaskToArchive(task, CDateTime(2024, 6, 1, 8, 0), c.withLocked), c.archived)
            << c.name;
    }
}

// Which busy-calendar items a run with the default options moves.
bool Moves(BusyCalendar::Kind kind)
{
    return BusyCalendar::MovesToArchive(kind);
}

class ArchiveTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_path = m_dir.filePath("calendar.qv0");
        m_archive = m_dir.filePath("calendar_archive.qv0");
        ASSERT_EQ(BusyCalendar::Create(m_path, "pw", kItems), S_OK);
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, "pw", nullptr, false), S_OK);
        m_before = BusyCalendar::Records(m_doc.GetDataFile());
    }
    void TearDown() override { m_doc.CloseCalendarFile(); }
    CArchiveOperation::Request Request() const { return {m_archive, kCutOff, kToday, false}; }
    static QSet<QString> Subjects(const QMap<QString, QByteArray> &records)
    {
        QSet<QString> out;
        for (auto it = records.begin(); it != records.end(); ++it)
            out.insert(it.key());
        return out;
    }

    static constexpr int kItems = 36;
    TempProfile m_profile;
    FakeMessagePort m_messages;
    QTemporaryDir m_dir;
    QString m_path;
    QString m_archive;
    CCalendarDocument m_doc;
    QMap<QString, QByteArray> m_before;
};

TEST_F(ArchiveTest, MovedItemsAreInTheArchiveAndGoneFromTheCalendar)
{
    CArchiveOperation::Counts counts;
    ASSERT_EQ(CArchiveOperation::ArchiveItems(m_doc, Request(), {}, counts), S_OK);
    bool opened = false;
    const auto archived = BusyCalendar::OpenAndRead(m_archive, "pw", opened);
    ASSERT_TRUE(opened) << "the archive opens with the calendar's password";
    const auto kept = BusyCalendar::Records(m_doc.GetDataFile());
    QSet<QString> expectArchived, expectKept;
    for (int i = 0; i < kItems; ++i) {
        const BusyCalendar::Kind kind = BusyCalendar::KindOf(i);
        const bool task = kind == BusyCalendar::Kind::CompletedTask || kind == BusyCalendar::Kind::OpenTask;
        const QString key = (task ? "T:" : "E:") + BusyCalendar::Subject(i);
        if (Moves(kind))
            expectArchived.insert(key);
        if (!Moves(kind) || kind == BusyCalendar::Kind::KeptDeletedOld)
            expectKept.insert(key);
    }
    EXPECT_EQ(Subjects(archived), expectArchived);
    EXPECT_EQ(Subjects(kept), expectKept);
    EXPECT_EQ(counts.events + counts.tasks, expectArchived.size());
    // Items that stay are untouched; a keep-deleted item stays as a deleted record.
    for (const QString &key : expectKept) {
        if (!Moves(BusyCalendar::KindOf(key.mid(7).toInt()))) {
            EXPECT_EQ(kept.value(key), m_before.value(key)) << key.toStdString();
            continue;
        }
        CDataFile &file = m_doc.GetDataFile();
        bool marked = false;
        file.EnumEvents([&](std::uint32_t id) {
            CEventItem event(id);
            if (file.LoadEvent(event) == S_OK && "E:" + event.GetSubject() == key)
                marked = event.HasFlag(CCalendarItem::FlagDeleted);
            return S_OK;
        });
        EXPECT_TRUE(marked) << key.toStdString();
    }

    CDataFile archive;
    ASSERT_EQ(archive.Open(m_archive, true), S_OK);
    EXPECT_EQ(archive.GetTitle(), "Archive : Busy Calendar");
    EXPECT_NE(archive.GetCreationTime(), m_doc.GetDataFile().GetCreationTime());
    EXPECT_EQ(archive.CheckPassword(QString()), QV_E_WRONG_PASSWORD);
    // The run is remembered for the next one.
    const QString key = CBackupPaths::FileKey(m_doc.GetDataFile().GetCreationTime());
    EXPECT_EQ(GetProfileString("Archive", key + "a"), m_archive);
    QByteArray cutOff;
    ASSERT_TRUE(GetProfileBinary("Archive", key + "ad", cutOff));
    ASSERT_EQ(cutOff.size(), 8);
    EXPECT_EQ(CDateTime(*reinterpret_cast<const double *>(cutOff.constData())), kCutOff);
}

TEST_F(ArchiveTest, ASecondRunAppendsAndMergesRenamedTypes)
{
    ASSERT_EQ(CArchiveOperation::ArchiveItems(m_doc, Request()), S_OK);
    bool opened = false;
    const auto first = BusyCalendar::OpenAndRead(m_archive, "pw", opened);
    ASSERT_TRUE(opened);

    CEventItem late;
    late.SetSubject("Late addition");
    late.SetStart(CDateTime(2024, 5, 20, 9, 0));
    late.SetDuration(CDateSpan(0, 1, 0, 0));
    ASSERT_EQ(m_doc.StoreEvent(late, true), S_OK);
    CItemType *type = m_doc.GetItemTypes().GetType(0);
    const QString oldName = type->GetName();
    type->SetName("Renamed type");
    ASSERT_EQ(m_doc.SaveItemTypes(), S_OK);

    ASSERT_EQ(CArchiveOperation::ArchiveItems(m_doc, Request()), S_OK);
    const auto second = BusyCalendar::OpenAndRead(m_archive, "pw", opened);
    ASSERT_TRUE(opened);
    CDataFile archive;
    ASSERT_EQ(archive.Open(m_archive, true), S_OK);
    ASSERT_EQ(archive.Validate(), S_OK);
    ASSERT_EQ(archive.CheckPassword(QStringLiteral("pw")), S_OK);
    EXPECT_EQ(Subjects(second), Subjects(first) + QSet<QString>{"E:Late addition"});
    CItemTypeList types;
    ASSERT_EQ(types.Load(archive), S_OK);
    EXPECT_GE(types.FindType(oldName), 0);
    EXPECT_GE(types.FindType("Renamed type"), 0);
}

// A run stopped after the archive held its copies and before the calendar lost the items (the
// calendar as it was before the run, beside the archive as it was after it): the next run copies
// nothing twice, takes the changes made since, and removes the items from the calendar.
TEST_F(ArchiveTest, TheNextRunFinishesARunStoppedBeforeItsDeletes)
{
    const QString before = m_dir.filePath("before.qv0");
    m_doc.CloseCalendarFile();
    ASSERT_TRUE(QFile::copy(m_path, before));
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path, "pw", nullptr, false), S_OK);
    ASSERT_EQ(CArchiveOperation::ArchiveItems(m_doc, Request()), S_OK);
    m_doc.CloseCalendarFile();
    ASSERT_TRUE(QFile::remove(m_path));
    ASSERT_TRUE(QFile::copy(before, m_path));
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path, "pw", nullptr, false), S_OK);

    // One of the items is changed after the stop.
    const QString changed = BusyCalendar::Subject(0); // an old single event: it moves
    ASSERT_EQ(BusyCalendar::KindOf(0), BusyCalendar::Kind::OldSingle);
    CDataFile &file = m_doc.GetDataFile();
    file.EnumEvents([&](std::uint32_t id) {
        CEventItem event(id);
        if (file.LoadEvent(event) == S_OK && event.GetSubject() == changed) {
            event.SetNotes("Written after the stop");
            EXPECT_EQ(m_doc.StoreEvent(event, false), S_OK);
        }
        return S_OK;
    });

    CArchiveOperation::Counts counts;
    ASSERT_EQ(CArchiveOperation::ArchiveItems(m_doc, Request(), {}, counts), S_OK);
    CDataFile archive;
    ASSERT_EQ(archive.Open(m_archive, true), S_OK);
    ASSERT_EQ(archive.Validate(), S_OK);
    ASSERT_EQ(archive.CheckPassword(QStringLiteral("pw")), S_OK);
    QMap<QString, int> expectKept, expectArchived;
    BusyCalendar::AfterArchive(kItems, 0, expectKept, expectArchived);
    EXPECT_EQ(BusyCalendar::LiveCounts(archive), expectArchived);
    EXPECT_EQ(BusyCalendar::LiveCounts(m_doc.GetDataFile()), expectKept);
    EXPECT_EQ(counts.events + counts.tasks, expectArchived.size());
    bool updated = false;
    archive.EnumEvents([&](std::uint32_t id) {
        CEventItem event(id);
        if (archive.LoadEvent(event) == S_OK && event.GetSubject() == changed)
            updated = event.GetNotes() == "Written after the stop";
        return S_OK;
    });
    EXPECT_TRUE(updated) << "the archive keeps the item as it was last changed";
}

TEST_F(ArchiveTest, TheOpenFileIsNeverTheArchive)
{
    ASSERT_TRUE(QFile::link(m_path, m_dir.filePath("link.qv0")));
    for (const QString &target : {m_path, m_dir.path() + "/./calendar.qv0", m_dir.filePath("link.qv0")}) {
        CArchiveOperation::Request request = Request();
        request.archivePath = target;
        EXPECT_NE(CArchiveOperation::ArchiveItems(m_doc, request), S_OK) << target.toStdString();
    }
    EXPECT_EQ(BusyCalendar::Records(m_doc.GetDataFile()), m_before);
}

TEST_F(ArchiveTest, AnArchiveThatCannotBeWrittenDeletesNothing)
{
    QFile garbage(m_archive);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    EXPECT_NE(CArchiveOperation::ArchiveItems(m_doc, Request()), S_OK);
    EXPECT_EQ(BusyCalendar::Records(m_doc.GetDataFile()), m_before);
    // An archive with a password the calendar's key does not open, and the person gives up.
    QFile::remove(m_archive);
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_archive, "Other", "different"), S_OK);
    int asked = 0;
    EXPECT_EQ(CArchiveOperation::ArchiveItems(m_doc, Request(),
                                              [&](CDataFile &) {
                                                  ++asked;
                                                  return QV_E_WRONG_PASSWORD;
                                              }),
              QV_E_WRONG_PASSWORD);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(BusyCalendar::Records(m_doc.GetDataFile()), m_before);
}

// A run stopped while the archive's new entries were being written leaves some of them half made
// (an offset without its present flag). The calendar's next open, which finishes the run and so
// is the first to open the archive again, clears them: no later reader of the archive meets them.
TEST_F(ArchiveTest, TheOpenAfterAStoppedRunClearsTheArchivesHalfMadeEntries)
{
    m_doc.CloseCalendarFile();
    const QString pristine = m_dir.filePath("pristine.qv0");
    ASSERT_TRUE(QFile::copy(m_path, pristine));
    const auto fresh = [&] {
        QFile::remove(m_path);
        QFile::remove(m_archive);
        ASSERT_TRUE(QFile::copy(pristine, m_path));
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, "pw", nullptr, false), S_OK);
    };
    fresh();
    const long before = CStorageFile::GetWriteCountForTesting();
    ASSERT_EQ(CArchiveOperation::ArchiveItems(m_doc, Request()), S_OK);
    const long total = CStorageFile::GetWriteCountForTesting() - before;
    m_doc.CloseCalendarFile();

    int halfMade = 0; // stops that left half-made entries in the archive; a few show it
    for (long cut = 0; cut < total && halfMade < 3; ++cut) {
        fresh();
        CStorageFile::SetWriteLimitForTesting(cut);
        CArchiveOperation::ArchiveItems(m_doc, Request());
        m_doc.CloseCalendarFile();
        CStorageFile::SetWriteLimitForTesting(-1);
        if (!QFile::exists(m_archive) || !storage_test::CheckEntries(m_archive).contains("half made"))
            continue;
        ++halfMade;
        SCOPED_TRACE("stopped after " + std::to_string(cut) + " writes");
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, "pw", nullptr, false), S_OK);
        m_doc.CloseCalendarFile();
        EXPECT_EQ(storage_test::CheckEntries(m_archive), QString());
    }
    EXPECT_GT(halfMade, 0) << "no stop left a half-made entry: the test shows nothing";
}

// Warnings the program writes while one lives.
class CaughtWarnings
{
  public:
    CaughtWarnings() { s_previous = qInstallMessageHandler(&Catch); }
    ~CaughtWarnings() { qInstallMessageHandler(s_previous); }
    static QStringList &Texts()
    {
        static QStringList texts;
        return texts;
    }

  private:
    static void Catch(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtWarningMsg)
            Texts().append(text);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

// A run stopped after the archive held its copies and before the calendar lost the items: the
// calendar as the run found it, with the note the run wrote before its first copy, beside the
// archive as the run left it. The next read-write open finishes the run.
class StoppedArchiveTest : public ArchiveTest
{
  protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        m_stopped = m_dir.filePath("stopped.qv0");
        m_archived = m_dir.filePath("archived.qv0");
        m_doc.CloseCalendarFile();
        ASSERT_TRUE(QFile::copy(m_path, m_stopped));
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, "pw", nullptr, false), S_OK);
        ASSERT_EQ(CArchiveOperation::ArchiveItems(m_doc, Request()), S_OK);
        m_doc.CloseCalendarFile();
        ASSERT_TRUE(QFile::copy(m_archive, m_archived));

        CDataFile file;
        OpenForWriting(m_stopped, file);
        CArchiveRun run;
        run.archivePath = m_archive;
        file.EnumEvents([&](std::uint32_t id) {
            CEventItem event(id);
            if (file.LoadEvent(event) == S_OK &&
                CArchiveRules::IsEventToArchive(event, kCutOff, kToday, false))
                run.items.push_back({CCalendarItem::KindEvent, id, event.GetUniqueId(), false});
            return S_OK;
        });
        file.EnumTasks([&](std::uint32_t id) {
            CTaskItem task(id);
            if (file.LoadTask(task) == S_OK && CArchiveRules::IsTaskToArchive(task, kCutOff, false))
                run.items.push_back({CCalendarItem::KindTask, id, task.GetUniqueId(), false});
            return S_OK;
        });
        BusyCalendar::AfterArchive(kItems, 0, m_expectKept, m_expectArchived);
        ASSERT_EQ(run.items.size(), m_expectArchived.size());
        ASSERT_EQ(run.Record(file), S_OK);
    }

    static void OpenForWriting(const QString &path, CDataFile &file)
    {
        ASSERT_EQ(file.Open(path, false), S_OK);
        ASSERT_EQ(file.Validate(), S_OK);
        ASSERT_EQ(file.CheckPassword(QStringLiteral("pw")), S_OK);
    }
    static bool NotesARun(CDataFile &file)
    {
        CArchiveRun run;
        return CArchiveRun::Read(file, run) == S_OK;
    }
    // The stopped run's files back in place.
    void PutBack()
    {
        for (const auto &[from, to] : {std::pair{m_stopped, m_path}, std::pair{m_archived, m_archive}}) {
            QFile::remove(to);
            ASSERT_TRUE(QFile::copy(from, to));
        }
    }
    // Changes the old single event item 0 (which moves) in the calendar.
    void ChangeFirstItem(const std::function<void(CEventItem &)> &change)
    {
        CDataFile file;
        OpenForWriting(m_path, file);
        file.EnumEvents([&](std::uint32_t id) {
            CEventItem event(id);
            if (file.LoadEvent(event) == S_OK && event.GetSubject() == BusyCalendar::Subject(0)) {
                change(event);
                EXPECT_EQ(file.SaveEvent(event), S_OK);
            }
            return S_OK;
        });
    }
    HRESULT ArchiveAgain(const QString &password = QString())
    {
        return CArchiveOperation::ArchiveItems(
            m_doc, Request(), [&](CDataFile &archive) { return archive.CheckPassword(password); });
    }

    QString m_stopped;
    QString m_archived;
    QMap<QString, int> m_expectKept;
    QMap<QString, int> m_expectArchived;
};

TEST_F(StoppedArchiveTest, TheNextReadWriteOpenFinishesTheRun)
{
    const QString first = "E:" + BusyCalendar::Subject(0);
    ASSERT_EQ(BusyCalendar::KindOf(0), BusyCalendar::Kind::OldSingle);
    struct Case
    {
        const char *name;
        std::function<void()> spoil;
        bool finished;    // the items the archive holds left the calendar
        bool noted;       // the note stays for the next Archive
        QString stays;    // an item that stays in the calendar although the archive has a copy
        bool nextRunOnce; // the next Archive leaves each item that moves in the archive once
        QString password; // the archive's, for the next Archive
    } cases[] = {
        {"as the run left it", [] {}, true, false, {}, true, {}},
        {"an item that changed since",
         [&] { ChangeFirstItem([](CEventItem &e) { e.SetNotes("Later"); }); },
         true,
         false,
         first,
         true,
         {}},
        // The next Archive moves that other item as well, beside the copy of the one it replaced.
        {"another item with another unique id in an item's slot",
         [&] { ChangeFirstItem([](CEventItem &e) { e.SetUniqueId("another"); }); },
         true,
         false,
         first,
         false,
         {}},
        {"the archive missing", [&] { QFile::remove(m_archive); }, false, true, {}, true, {}},
        {"an archive the calendar's key does not open",
         [&] {
             QFile::remove(m_archive);
             ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_archive, "Other", "different"), S_OK);
         },
         false,
         true,
         {},
         true,
         "different"},
        {"a note that does not read",
         [&] {
             CDataFile file;
             OpenForWriting(m_path, file);
             ASSERT_EQ(file.WriteFixedObject(kFixedArchiveRun, BusyCalendar::FixedObject(0x12345678, 'n')),
                       S_OK);
         },
         false,
         false,
         {},
         true,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PutBack();
        c.spoil();
        CaughtWarnings::Texts().clear();
        {
            CaughtWarnings warnings;
            ASSERT_EQ(m_doc.OpenCalendarFile(m_path, "pw", nullptr, false), S_OK);
        }
        CDataFile &file = m_doc.GetDataFile();
        EXPECT_EQ(NotesARun(file), c.noted);
        // What kept the run from finishing is said, and nothing else.
        EXPECT_EQ(CaughtWarnings::Texts().size(), c.finished ? 0 : 1)
            << CaughtWarnings::Texts().join('\n').toStdString();
        const QMap<QString, QByteArray> records = BusyCalendar::Records(file);
        if (c.finished) {
            QMap<QString, int> kept = m_expectKept;
            if (!c.stays.isEmpty())
                kept[c.stays] = 1;
            EXPECT_EQ(BusyCalendar::LiveCounts(file), kept);
            // A keep-deleted item stays as a deleted record, as Archive leaves it.
            for (auto it = m_expectArchived.begin(); it != m_expectArchived.end(); ++it) {
                const bool keptDeleted =
                    BusyCalendar::KindOf(it.key().mid(7).toInt()) == BusyCalendar::Kind::KeptDeletedOld;
                EXPECT_EQ(records.contains(it.key()), keptDeleted || it.key() == c.stays)
                    << it.key().toStdString();
            }
        } else {
            EXPECT_EQ(records, m_before) << "nothing is deleted";
        }
        if (c.nextRunOnce) {
            EXPECT_EQ(ArchiveAgain(c.password), S_OK);
            EXPECT_FALSE(NotesARun(file));
            EXPECT_EQ(BusyCalendar::LiveCounts(file), m_expectKept);
            CDataFile archive;
            ASSERT_EQ(archive.Open(m_archive, true), S_OK);
            ASSERT_EQ(archive.Validate(), S_OK);
            ASSERT_EQ(archive.CheckPassword(c.password.isEmpty() ? QStringLiteral("pw") : c.password), S_OK);
            EXPECT_EQ(BusyCalendar::LiveCounts(archive), m_expectArchived);
        }
        m_doc.CloseCalendarFile();
    }
}

// An archive the calendar's key does not open (another password), with a change of its own cut
// off (the program stopped while saving into it): the open that would finish the stopped run
// writes nothing into it, not even the mending of that change, before the key is checked.
TEST_F(StoppedArchiveTest, AnArchiveTheKeyDoesNotOpenIsLeftByteForByte)
{
    PutBack();
    const QString pristine = m_dir.filePath("other.qv0");
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(pristine, "Other", "different"), S_OK);
    const QByteArray fresh = storage_test::ReadWholeFile(pristine);
    bool cutOff = false; // a stop that left the change's record in the version block
    for (long writes = 1; writes < 40 && !cutOff; ++writes) {
        QFile::remove(m_archive);
        ASSERT_TRUE(QFile::copy(pristine, m_archive));
        CDataFile other;
        ASSERT_EQ(other.Open(m_archive, false), S_OK);
        ASSERT_EQ(other.Validate(), S_OK);
        ASSERT_EQ(other.CheckPassword(QStringLiteral("different")), S_OK);
        CEventItem event = Single(CDateTime(2024, 2, 1, 9, 0), CDateSpan(0, 1, 0, 0));
        CStorageFile::SetWriteLimitForTesting(writes);
        other.SaveEvent(event);
        other.Close();
        CStorageFile::SetWriteLimitForTesting(-1);
        const QByteArray now = storage_test::ReadWholeFile(m_archive);
        cutOff = now.mid(StorageLayout::VersionBlockOffset, 32) !=
                 fresh.mid(StorageLayout::VersionBlockOffset, 32);
    }
    ASSERT_TRUE(cutOff) << "no stop left a change record: the test shows nothing";
    const QByteArray before = storage_test::ReadWholeFile(m_archive);
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path, "pw", nullptr, false), S_OK);
    EXPECT_TRUE(NotesARun(m_doc.GetDataFile()));
    EXPECT_TRUE(storage_test::ReadWholeFile(m_archive) == before) << "the archive was written";
}

// The system gives the program no timer: the open refuses the calendar at its last check, and
// finishes nothing of the stopped run before it: the file stays byte for byte. The next open
// that is not refused finishes the run.
TEST_F(StoppedArchiveTest, ARefusedOpenFinishesNothing)
{
    class NoTimers : public ITimerPort
    {
      public:
        int SetTimer(int, int) override { return 0; }
        void KillTimer(int) override {}
    } noTimers;
    PutBack();
    const QByteArray before = storage_test::ReadWholeFile(m_path);
    m_doc.SetTimerPort(&noTimers);
    EXPECT_EQ(m_doc.OpenCalendarFile(m_path, "pw", nullptr, false), QV_E_NO_RESOURCES);
    m_doc.SetTimerPort(nullptr);
    EXPECT_FALSE(m_doc.IsOpen());
    EXPECT_TRUE(storage_test::ReadWholeFile(m_path) == before) << "written, then refused";
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path, "pw", nullptr, false), S_OK);
    EXPECT_FALSE(NotesARun(m_doc.GetDataFile()));
    EXPECT_EQ(BusyCalendar::LiveCounts(m_doc.GetDataFile()), m_expectKept);
}

// A reader's open finishes nothing: it leaves the note and every item as they are.
TEST_F(StoppedArchiveTest, AReadOnlyOpenLeavesTheRunAsItIs)
{
    PutBack();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path, "pw", nullptr, false, true), S_OK);
    EXPECT_TRUE(NotesARun(m_doc.GetDataFile()));
    EXPECT_EQ(BusyCalendar::Records(m_doc.GetDataFile()), m_before);
    m_doc.CloseCalendarFile();
    CDataFile file;
    OpenForWriting(m_path, file);
    EXPECT_TRUE(NotesARun(file));
}

} // namespace
