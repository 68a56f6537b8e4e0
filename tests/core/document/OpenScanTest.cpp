// The open's walk over a calendar of years: the items without a unique id get one, those with
// one keep it, and the reminder queue holds what loading every item whole gives.
#include "core/document/DocumentTestSupport.h"

#include "common/DataFileMap.h"
#include "common/LargeCalendar.h"
#include "common/RecordWithoutId.h"
#include "core/items/ItemRecord.h"
#include "core/items/ItemSummary.h"
#include "core/items/RecurrenceBits.h"
#include "core/storage/DataFile.h"
#include "core/storage/MemoryStream.h"
#include "core/storage/StorageTestSupport.h"
#include "core/storage/VersionBlock.h"

#include <QUuid>
#include <algorithm>
#include <map>
#include <set>

using namespace document_test;

namespace {

struct WholeState
{
    std::map<std::uint32_t, QString> ids; // unique id of every item, by record id
    std::vector<std::uint32_t> due;       // events, then tasks, with a reminder due by the horizon
    std::set<std::uint32_t> tasks;
};

WholeState ReadWhole(const QString &path, const CDateTime &horizon)
{
    WholeState state;
    CDataFile file;
    EXPECT_EQ(file.Open(path, true), S_OK);
    EXPECT_EQ(file.Validate(), S_OK);
    file.EnumEvents([&](std::uint32_t id) {
        CEventItem event(id);
        EXPECT_EQ(file.LoadEvent(event), S_OK);
        state.ids[id] = event.GetUniqueId();
        CDateTime time, key;
        bool snoozed = false;
        if (event.FindReminder(0, horizon, time, key, snoozed))
            state.due.push_back(id);
        return S_OK;
    });
    file.EnumTasks([&](std::uint32_t id) {
        CTaskItem task(id);
        EXPECT_EQ(file.LoadTask(task), S_OK);
        state.ids[id] = task.GetUniqueId();
        state.tasks.insert(id);
        if (task.IsReminderDue(horizon, false))
            state.due.push_back(id);
        return S_OK;
    });
    file.Close();
    return state;
}

class OpenScan : public DocumentFixture
{
};

// Two years of events, some of them and some tasks without their unique ids and with reminders.
LargeCalendarShape ScanShape(int events, int exceptions, int tasks)
{
    LargeCalendarShape shape;
    shape.first = At(2023, 6, 1);
    shape.years = 2;
    shape.events = events;
    shape.exceptions = exceptions;
    shape.tasks = tasks;
    shape.reminderEvery = 3;
    shape.missingIdEvery = 37;
    shape.taskReminderEvery = 4;
    // The reminders up to New Year were handled: the series that ended before have none left.
    shape.remindersFrom = At(2024, 1, 1);
    return shape;
}

TEST_F(OpenScan, GeneratedCalendarGetsItsIdsAndTheQueueOfWholeLoads)
{
    // Enough events for the walk's helpers and for several of its batches.
    ASSERT_EQ(MakeLargeCalendarFile(m_path, ScanShape(9000, 1200, 200)), S_OK);
    const CDateTime horizon = At(2024, 3, 12, 23, 59, 59);
    const WholeState before = ReadWhole(m_path, horizon);
    int missing = 0;
    for (const auto &[id, uid] : before.ids)
        missing += uid.isEmpty() ? 1 : 0;
    ASSERT_GT(missing, 50 + 3);
    ASSERT_GT(before.due.size(), 20u);
    // Tasks are among both: some lack an id, some have a reminder due.
    const auto isTask = [&before](std::uint32_t id) { return before.tasks.count(id) != 0; };
    EXPECT_GE(std::count_if(before.ids.begin(), before.ids.end(),
                            [&](const auto &item) { return isTask(item.first) && item.second.isEmpty(); }),
              5);
    EXPECT_GE(std::count_if(before.due.begin(), before.due.end(), isTask), 5);

    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    const std::vector<std::uint32_t> atOpen = QueuedIds();
    // The timer's scan of a later day walks the summaries and finds the same.
    ASSERT_EQ(m_doc.RescanReminders(), S_OK);
    const std::vector<std::uint32_t> rescanned = QueuedIds();
    m_doc.CloseCalendarFile();

    // Giving an id stores the item, which moves its reminder state on: the events as stored
    // then are what the queue must match.
    const WholeState after = ReadWhole(m_path, horizon);
    EXPECT_EQ(atOpen, after.due);
    EXPECT_EQ(rescanned, after.due);
    ASSERT_EQ(after.ids.size(), before.ids.size());
    for (const auto &[id, uid] : before.ids) {
        const QString now = after.ids.at(id);
        if (uid.isEmpty())
            EXPECT_FALSE(now.isEmpty()) << id;
        else
            EXPECT_EQ(now, uid) << id;
    }
}

// What the version block on the disk says now.
bool MarkOnDisk(const QString &path)
{
    CDataFile reader;
    EXPECT_EQ(reader.Open(path, true), S_OK);
    EXPECT_EQ(reader.Validate(), S_OK);
    return reader.UniqueIdsComplete();
}

TEST_F(OpenScan, SnoozedAndSeriesRemindersAreFoundFromTheSummaries)
{
    CreateAndOpen();
    // A single event snoozed into today, a series with a reminder, and one without reminder
    // whose exception has its own.
    CEventItem snoozed;
    snoozed.SetSubject(QStringLiteral("Snoozed"));
    snoozed.SetStart(At(2024, 3, 20, 9, 0));
    snoozed.SetDuration(Hours(1));
    snoozed.SetFlag(CCalendarItem::FlagSnoozed, true);
    snoozed.SetSnoozedUntil(At(2024, 3, 12, 10, 0));
    snoozed.SetSnoozedOccurrence(At(2024, 3, 20, 9, 0));
    ASSERT_EQ(m_doc.StoreEvent(snoozed, false), S_OK);
    const std::uint32_t series = AddEvent(QStringLiteral("Series"), At(2024, 3, 1, 18, 0), Minutes(30));
    {
        CEventItem event(series);
        ASSERT_EQ(m_doc.LoadEvent(event), S_OK);
        event.SetRecurrence(Recur::Daily | Recur::ByDate, 1, 0, At(2024, 3, 1, 18, 0), CDateTime::Null());
        event.SetHandledUpTo(At(2024, 3, 11, 23, 0));
        ASSERT_EQ(m_doc.StoreEvent(event, false), S_OK);
    }
    CEventItem quiet;
    quiet.SetSubject(QStringLiteral("Quiet series"));
    quiet.SetStart(At(2024, 3, 1, 7, 0));
    quiet.SetDuration(Hours(1));
    quiet.SetRecurrence(Recur::Daily | Recur::ByDate, 1, 0, At(2024, 3, 1, 7, 0), CDateTime::Null());
    quiet.SetHandledUpTo(At(2024, 3, 11, 23, 0));
    CRecurrenceException *own = quiet.GetException(At(2024, 3, 12, 7, 0), true);
    ASSERT_NE(own, nullptr);
    own->newStart = At(2024, 3, 12, 15, 0); // after the reminders handled when it was stored
    own->duration = Hours(1);
    own->SetReminder(true, Minutes(10));
    ASSERT_EQ(m_doc.StoreEvent(quiet, false), S_OK);
    // Series whose exceptions have no live reminder: one moved without one, one deleted with one.
    for (const bool deleted : {false, true}) {
        CEventItem still;
        still.SetSubject(QStringLiteral("Still series"));
        still.SetStart(At(2024, 3, 1, 8, 0));
        still.SetDuration(Hours(1));
        still.SetRecurrence(Recur::Daily | Recur::ByDate, 1, 0, At(2024, 3, 1, 8, 0), CDateTime::Null());
        CRecurrenceException *x = still.GetException(At(2024, 3, 12, 8, 0), true);
        ASSERT_NE(x, nullptr);
        x->newStart = At(2024, 3, 12, 9, 0);
        x->duration = Hours(1);
        x->SetReminder(deleted, Minutes(10));
        x->SetDeleted(deleted);
        ASSERT_EQ(m_doc.StoreEvent(still, false), S_OK);
    }
    const std::uint32_t plain = AddEvent(QStringLiteral("Next week"), At(2024, 3, 19, 9, 0), Minutes(15));
    (void)plain;
    // A task snoozed into today with its own reminder switched off since, and one due today.
    CTaskItem snoozedTask;
    snoozedTask.SetSubject(QStringLiteral("Snoozed task"));
    snoozedTask.SetFlag(CCalendarItem::FlagSnoozed, true);
    snoozedTask.SetSnoozedUntil(At(2024, 3, 12, 11, 0));
    snoozedTask.SetSnoozedOccurrence(At(2024, 3, 11));
    ASSERT_EQ(m_doc.StoreTask(snoozedTask, false), S_OK);
    CTaskItem dueTask;
    dueTask.SetSubject(QStringLiteral("Due task"));
    dueTask.SetFlag(CCalendarItem::FlagReminder, true);
    dueTask.SetReminderTime(At(2024, 3, 12, 16, 0));
    ASSERT_EQ(m_doc.StoreTask(dueTask, false), S_OK);
    m_doc.CloseCalendarFile();

    const WholeState whole = ReadWhole(m_path, At(2024, 3, 12, 23, 59, 59));
    ASSERT_GE(whole.due.size(), 5u);
    ASSERT_EQ(whole.due.back(), dueTask.GetRecordId());
    // Every item has its id: the open reads of a series no more than its reminders need.
    ASSERT_TRUE(MarkOnDisk(m_path));
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    EXPECT_EQ(QueuedIds(), whole.due);
    ASSERT_EQ(m_doc.RescanReminders(), S_OK);
    EXPECT_EQ(QueuedIds(), whole.due);
}

// A damaged file: items' records rewritten without their unique ids under a version block that
// still says every item has one.
void StoreWithoutIdsKeepingTheMark(const QString &path, const std::vector<std::uint32_t> &events)
{
    CDataFile file;
    ASSERT_EQ(file.Open(path, false), S_OK);
    ASSERT_EQ(file.Validate(), S_OK);
    for (const std::uint32_t id : events) {
        CEventItem event(id);
        ASSERT_EQ(file.LoadEvent(event), S_OK);
        ASSERT_EQ(file.WriteRecord(id, RecordWithoutId(event)), S_OK);
    }
    file.Close();
    VersionBlock marked;
    ASSERT_TRUE(EncodeVersionBlock(kCurrentFormatVersion, marked, nullptr, true));
    storage_test::PatchFile(
        path, StorageLayout::VersionBlockOffset,
        QByteArray(reinterpret_cast<const char *>(marked.data()), qsizetype(marked.size())));
}

TEST_F(OpenScan, OnceEveryItemHasItsIdTheOpenLooksAtNoRecordForIt)
{
    ASSERT_EQ(MakeLargeCalendarFile(m_path, ScanShape(900, 120, 60)), S_OK);
    const CDateTime horizon = At(2024, 3, 12, 23, 59, 59);
    ASSERT_FALSE(MarkOnDisk(m_path));

    // The first open looks, gives the missing ids and says so in the file.
    long tails = CDataFile::StoredTailCount();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    EXPECT_GT(CDataFile::StoredTailCount() - tails, 600);
    m_doc.CloseCalendarFile();
    EXPECT_TRUE(MarkOnDisk(m_path));
    const WholeState filled = ReadWhole(m_path, horizon);
    for (const auto &[id, uid] : filled.ids)
        ASSERT_FALSE(uid.isEmpty()) << id;

    // The next one looks at no record for the ids, and its queue is what whole loads give.
    tails = CDataFile::StoredTailCount();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    EXPECT_EQ(CDataFile::StoredTailCount(), tails);
    EXPECT_EQ(QueuedIds(), filled.due);
    m_doc.CloseCalendarFile();
    EXPECT_TRUE(MarkOnDisk(m_path));

    // A version block written by a program that does not know the mark: every record is looked
    // at again, as before the first open.
    VersionBlock older;
    ASSERT_TRUE(EncodeVersionBlock(kCurrentFormatVersion, older));
    storage_test::PatchFile(
        m_path, StorageLayout::VersionBlockOffset,
        QByteArray(reinterpret_cast<const char *>(older.data()), qsizetype(older.size())));
    ASSERT_FALSE(MarkOnDisk(m_path));
    tails = CDataFile::StoredTailCount();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    EXPECT_GT(CDataFile::StoredTailCount() - tails, 600);
    EXPECT_EQ(QueuedIds(), filled.due);
    m_doc.CloseCalendarFile();
    EXPECT_TRUE(MarkOnDisk(m_path));
    EXPECT_EQ(ReadWhole(m_path, horizon).ids, filled.ids);
}

TEST_F(OpenScan, AMarkThatHidesAnItemWithoutItsIdIsFoundAndTheIdIsGivenAfterAll)
{
    CreateAndOpen();
    const std::uint32_t dentist = AddEvent(QStringLiteral("Dentist"), At(2024, 3, 12, 15, 0), Minutes(30));
    CEventItem plain;
    plain.SetSubject(QStringLiteral("Plain"));
    plain.SetStart(At(2024, 3, 20, 9, 0));
    plain.SetDuration(Hours(1));
    ASSERT_EQ(m_doc.StoreEvent(plain, false), S_OK);
    m_doc.CloseCalendarFile();
    ASSERT_TRUE(MarkOnDisk(m_path)); // every item was stored with its id
    const CDateTime horizon = At(2024, 3, 12, 23, 59, 59);

    // The event whose reminder the open reads whole shows the mark wrong: it gets its id at once,
    // and the mark is gone, so that the next open looks at every record and finds the other.
    ASSERT_NO_FATAL_FAILURE(StoreWithoutIdsKeepingTheMark(m_path, {dentist, plain.GetRecordId()}));
    ASSERT_TRUE(MarkOnDisk(m_path));
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    EXPECT_EQ(QueuedIds(), std::vector<std::uint32_t>{dentist});
    m_doc.CloseCalendarFile();
    WholeState state = ReadWhole(m_path, horizon);
    EXPECT_FALSE(state.ids.at(dentist).isEmpty());
    EXPECT_TRUE(state.ids.at(plain.GetRecordId()).isEmpty());
    EXPECT_FALSE(MarkOnDisk(m_path));
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    m_doc.CloseCalendarFile();
    state = ReadWhole(m_path, horizon);
    EXPECT_FALSE(state.ids.at(plain.GetRecordId()).isEmpty());
    EXPECT_TRUE(MarkOnDisk(m_path));

    // An event the open does not read whole: the first whole load (a view, an editor) finds it.
    ASSERT_NO_FATAL_FAILURE(StoreWithoutIdsKeepingTheMark(m_path, {plain.GetRecordId()}));
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    EXPECT_TRUE(MarkOnDisk(m_path));
    CEventItem loaded(plain.GetRecordId());
    ASSERT_EQ(m_doc.LoadEvent(loaded), S_OK);
    EXPECT_FALSE(MarkOnDisk(m_path));
    m_doc.CloseCalendarFile();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    m_doc.CloseCalendarFile();
    EXPECT_FALSE(ReadWhole(m_path, horizon).ids.at(plain.GetRecordId()).isEmpty());
    EXPECT_TRUE(MarkOnDisk(m_path));
}

// The last bytes of a record as the writer leaves them, for unique ids of several shapes.
TEST(RecordTail, ShowsAUniqueIdOnlyWhenItCertainlyHasOne)
{
    const QString guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const struct
    {
        QString uid;
        QString categories;
        bool shown;
    } cases[] = {
        {guid, QString(), true},
        {guid, QStringLiteral("Business"), true},
        {QStringLiteral("x"), QStringLiteral("Business"), true},
        {QString(), QStringLiteral("Business"), false}, // empty: the whole record is read
        {QString(), QString(), false},
        {QString(200, QLatin1Char('u')), QString(), false}, // its start is out of reach: unsure
        {QStringLiteral("\x01"), QString(), true}, // a control character is still an id
    };
    for (const auto &c : cases) {
        CEventItem event;
        event.SetSubject(QStringLiteral("Tail"));
        event.SetCategories(c.categories);
        event.SetUniqueId(c.uid);
        CMemoryStream stream;
        event.Write(stream);
        const std::uint32_t total = event.GetStreamSize();
        stream.Reserve(total - stream.GetPosition());
        const std::size_t n = std::min<std::size_t>(160, total - ItemRecord::PlainBlockSize);
        EXPECT_EQ(ItemRecord::TailShowsUniqueId(stream.GetBuffer() + total - n, n), c.shown) << c.uid.size();
    }
    // Another writer's bytes after the id: unsure.
    CEventItem event;
    event.SetUniqueId(guid);
    CMemoryStream stream;
    event.Write(stream);
    const std::uint32_t total = event.GetStreamSize();
    stream.Reserve(total - stream.GetPosition());
    stream.GetBuffer()[total - 20] = 0x33;
    EXPECT_FALSE(ItemRecord::TailShowsUniqueId(stream.GetBuffer() + total - 160, 160));
}

} // namespace

TEST_F(OpenScan, RecordsKeptForTheFirstViewReadAsTheDiskHoldsThemUntilTheFileIsWritten)
{
    LargeCalendarShape shape = ScanShape(900, 120, 60);
    shape.missingIdEvery = 0;
    ASSERT_EQ(MakeLargeCalendarFile(m_path, shape), S_OK);
    // The first open marks the file as having every id (a write); the second has nothing to
    // write and keeps the events around today that it walked.
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    m_doc.CloseCalendarFile();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    CDataFile &file = m_doc.GetDataFile();
    const std::size_t kept = file.KeptRecordCount();
    EXPECT_GT(kept, 60u);
    EXPECT_LT(kept, 600u); // the events of two years, not all of them

    // What the disk holds, read by a reader of its own.
    CDataFile disk;
    ASSERT_EQ(disk.Open(m_path, true), S_OK);
    ASSERT_EQ(disk.Validate(), S_OK);
    const auto expectAsOnDisk = [&](std::uint32_t id) {
        for (const std::int64_t length : {std::int64_t(-1), std::int64_t(DataFileLayout::SummaryLength)}) {
            QByteArray ours, theirs;
            ASSERT_EQ(file.ReadRecord(id, length, ours), S_OK) << id;
            ASSERT_EQ(disk.ReadRecord(id, length, theirs), S_OK) << id;
            ASSERT_EQ(ours, theirs) << id << " read " << length;
        }
    };
    std::uint32_t changed = 0;
    ASSERT_EQ(file.EnumEvents([&](std::uint32_t id) {
        expectAsOnDisk(id);
        CEventItem event(id);
        EXPECT_EQ(disk.LoadEvent(event), S_OK);
        if (!changed && !event.IsRecurring() && event.GetStart() >= At(2024, 3, 1) && event.GetStart() < At(2024, 4, 1))
            changed = id;
        return S_OK;
    }), S_OK);
    EXPECT_EQ(file.KeptRecordCount(), kept); // reading gives them up to no one
    ASSERT_NE(changed, 0u);

    // An event of this month changed: it reads as written, and so does everything else.
    CEventItem event(changed);
    ASSERT_EQ(file.LoadEvent(event), S_OK);
    event.SetSubject(QStringLiteral("Changed after the open"));
    ASSERT_EQ(m_doc.StoreEvent(event, false), S_OK);
    CEventItem reread(changed);
    ASSERT_EQ(file.LoadEvent(reread), S_OK);
    EXPECT_EQ(reread.GetSubject(), QStringLiteral("Changed after the open"));
    EXPECT_EQ(file.KeptRecordCount(), 0u);
    ASSERT_EQ(file.EnumEvents([&](std::uint32_t id) {
        expectAsOnDisk(id);
        return S_OK;
    }), S_OK);
}

// A session of changes ends with its last change's record in the file and the blocks its changes
// replaced named by nothing. The next open walks the records before it writes: it finishes that
// change, frees those blocks and checks the chain from what the walk read, and what the walk found
// stands (its queue, the records it keeps for the first view), as loading every item whole gives.
TEST_F(OpenScan, AnOpenAfterASessionOfChangesKeepsWhatItsWalkFound)
{
    LargeCalendarShape shape = ScanShape(900, 120, 60);
    shape.missingIdEvery = 0;
    ASSERT_EQ(MakeLargeCalendarFile(m_path, shape), S_OK);
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    // The session: an event of this month moved to a larger record, another deleted.
    std::uint32_t grown = 0, deleted = 0;
    ASSERT_EQ(m_doc.EnumAllEvents([&](std::uint32_t id) {
        CEventItem event(id);
        EXPECT_EQ(m_doc.LoadEvent(event), S_OK);
        const bool thisMonth = event.GetStart() >= At(2024, 3, 1) && event.GetStart() < At(2024, 4, 1);
        if (thisMonth && !event.IsRecurring() && grown == 0)
            grown = id;
        else if (thisMonth && !event.IsRecurring() && deleted == 0)
            deleted = id;
        return S_OK;
    }),
              S_OK);
    ASSERT_NE(deleted, 0u);
    CEventItem event(grown);
    ASSERT_EQ(m_doc.LoadEvent(event), S_OK);
    event.SetNotes(QStringLiteral("A longer note than it had. ").repeated(40));
    event.SetReminder(true, Minutes(30));
    event.SetStart(At(2024, 3, 12, 20, 0));
    ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    ASSERT_EQ(m_doc.DeleteEvent(deleted, false, true), S_OK);
    m_doc.CloseCalendarFile();
    const DataFileMap left(storage_test::ReadWholeFile(m_path));
    ASSERT_FALSE(left.UnnamedBlocks().empty()) << "the session left no replaced block behind";

    const WholeState whole = ReadWhole(m_path, At(2024, 3, 12, 23, 59, 59));
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    EXPECT_EQ(QueuedIds(), whole.due);
    EXPECT_GT(m_doc.GetDataFile().KeptRecordCount(), 60u) << "the walk before writing did not stand";
    CEventItem reread(grown);
    ASSERT_EQ(m_doc.LoadEvent(reread), S_OK);
    EXPECT_EQ(reread.GetNotes(), event.GetNotes());
    CEventItem gone(deleted);
    EXPECT_NE(m_doc.LoadEvent(gone), S_OK);
    m_doc.CloseCalendarFile();
    EXPECT_EQ(storage_test::CheckChain(m_path), QString());
    EXPECT_EQ(storage_test::CheckEntries(m_path), QString());
    EXPECT_EQ(DataFileMap(storage_test::ReadWholeFile(m_path)).UnnamedBlocks(), std::vector<std::uint32_t>());
}
