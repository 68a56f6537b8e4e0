// Events and tasks in the data file: saving (ids, missing times, record stamps, a first save
// that fails), loading whole and as summaries, item type lookup, deletes, the per-kind
// collections, and records of an older format read while a file is converted.
#include "core/storage/DataFileTestSupport.h"
#include "core/items/ItemTestUtil.h"
#include "core/items/RecordTestUtil.h"

#include "core/storage/Crc32.h"
#include "core/items/ItemRecord.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/TaskItem.h"

#include <QFile>
#include <map>

using namespace datafile_test;
using namespace DataFileLayout;

namespace {
// Builds a one-hour event, either a single one with its start set directly or a weekly Monday
// series from MakeSeries. Both get the same location, notes, category and the type name "Meeting",
// which FakeTypes maps to index 1, so every text field of the record holds something.
CEventItem MakeEvent(const QString &subject, const CDateTime &start, bool recurring = false)
{
    // A default CEventItem has no start or duration, so the single case sets them below, while
    // MakeSeries receives them as arguments.
    CEventItem e = recurring ? MakeSeries(start, Hours(1), Recur::Weekly | Recur::ByDate | Recur::Monday, 1)
                             : CEventItem();
    if (!recurring) {
        e.SetStart(start);
        e.SetDuration(Hours(1));
    }
    e.SetSubject(subject);
    e.SetLocation(QStringLiteral("Room 4"));
    e.SetNotes(QStringLiteral("Bring the minutes of the last meeting."));
    e.SetItemTypeName(QStringLiteral("Meeting"));
    e.SetCategories(QStringLiteral("Work"));
    return e;
}

// A high-priority task whose type name "Call" FakeTypes maps to index 0.
CTaskItem MakeTask(const QString &subject, const CDateTime &due)
{
    CTaskItem t;
    t.SetSubject(subject);
    t.SetDueDate(due);
    t.SetPriority(CTaskItem::PriorityHigh);
    t.SetItemTypeName(QStringLiteral("Call"));
    return t;
}

// A type catalog in which only FindType answers: "Call" gives 0, "Meeting" gives 1 and any other
// name gives -1. GetTypeInfo always fails and the prefix lookup always returns -1, so only the
// name-to-index path can be observed.
class FakeTypes : public IItemTypeCatalog
{
  public:
    int GetTypeCount() const override { return 2; }
    bool GetTypeInfo(int, ItemTypeInfo &) const override { return false; }
    int FindType(const QString &name) const override
    {
        return name == QLatin1String("Call") ? 0 : name == QLatin1String("Meeting") ? 1 : -1;
    }
    int FindTypeByPrefix(const QString &) const override { return -1; }
};

// The fixed clock time, 9:30 on 2024-05-06, is the "now" that the saving tests expect for times
// they left unset.
class DataFileItems : public DataFileFixture
{
  protected:
    FixedClock m_clock{At(2024, 5, 6, 9, 30)};
};

// The serialized record of an item, so a loaded item can be compared with the saved one in a
// single equality check.
template <class Item> QByteArray Bytes(const Item &item)
{
    return ItemRecord::RecordBytes(item);
}
} // namespace

TEST_F(DataFileItems, SaveAndLoadEvents)
{
    CDataFile file;
    CreateAndOpen(file);
    CEventItem single = MakeEvent(QStringLiteral("Budget review"), At(2024, 5, 7, 14, 0));
    CEventItem series = MakeEvent(QStringLiteral("Choir"), At(2024, 5, 6, 19, 0), true);
    const int moved = series.InsertException(At(2024, 5, 13, 19, 0));
    ASSERT_GE(moved, 0);
    series.GetExceptionAt(moved)->SetSubject(true, QStringLiteral("Choir (moved)"));
    ASSERT_EQ(file.SaveEvent(single), S_OK);
    ASSERT_EQ(file.SaveEvent(series), S_OK);
    // Event ids start at 16 and follow save order: the first save gets 16, the second 17.
    EXPECT_EQ(single.GetRecordId(), 16u);
    EXPECT_EQ(series.GetRecordId(), 17u);
    std::uint32_t slot = 0;
    // The slot of an id holds the kind of item stored there; for a saved event it is SlotEvent.
    ASSERT_EQ(file.GetSlotValue(17, slot), S_OK);
    EXPECT_EQ(slot, SlotEvent);

    // A new item gets a unique id, its times and a stamp, which the stored record carries.
    EXPECT_FALSE(single.GetUniqueId().isEmpty());
    // MakeEvent sets neither time, so the save fills both created and modified from the fixed
    // clock.
    EXPECT_EQ(single.GetCreatedTime(), At(2024, 5, 6, 9, 30));
    EXPECT_EQ(single.GetModified(), At(2024, 5, 6, 9, 30));
    EXPECT_NE(single.GetDataFileStamp(), 0u);
    // Each new item gets its own stamp, so two saves in a row never share one.
    EXPECT_NE(single.GetDataFileStamp(), series.GetDataFileStamp());
    QByteArray stored;
    ASSERT_EQ(file.ReadRecord(16, -1, stored), S_OK);
    // The stamp sits at RecordStampOffset inside the stored bytes, and the whole stored record
    // equals the item's serialization.
    EXPECT_EQ(U32(stored, RecordStampOffset), single.GetDataFileStamp());
    EXPECT_EQ(stored, Bytes(single));

    CEventItem loaded(17);
    ASSERT_EQ(file.LoadEvent(loaded), S_OK);
    EXPECT_EQ(Bytes(loaded), Bytes(series));
    ASSERT_EQ(loaded.GetExceptionCount(), 1);
    EXPECT_EQ(loaded.GetExceptions()[0].subject, QStringLiteral("Choir (moved)"));

    // Saving again keeps id and stamp, whether the record grows or shrinks.
    const std::uint32_t stamp = single.GetDataFileStamp();
    // 3000 characters of notes make the record grow, and the empty string then makes it shrink; in
    // both cases the id stays 16 and the stamp is unchanged.
    for (const QString &notes : {QString(3000, QLatin1Char('n')), QString()}) {
        single.SetNotes(notes);
        ASSERT_EQ(file.SaveEvent(single), S_OK);
        EXPECT_EQ(single.GetRecordId(), 16u);
        EXPECT_EQ(single.GetDataFileStamp(), stamp);
        CEventItem again(16);
        ASSERT_EQ(file.LoadEvent(again), S_OK);
        EXPECT_EQ(again.GetNotes(), notes);
        EXPECT_EQ(again.GetDataFileStamp(), stamp);
    }
    // A copy made for storing as a new item gets a stamp of its own.
    CEventItem copy;
    copy.CopyFromItem(single);
    // CopyFromItem leaves the stamp at zero, so the save treats the copy as new, giving it id 18
    // and a fresh stamp.
    EXPECT_EQ(copy.GetDataFileStamp(), 0u);
    ASSERT_EQ(file.SaveEvent(copy), S_OK);
    EXPECT_EQ(copy.GetRecordId(), 18u);
    EXPECT_NE(copy.GetDataFileStamp(), 0u);
    EXPECT_NE(copy.GetDataFileStamp(), stamp);

    int count = 0;
    // Kind 1 counts events: the single, the series and the copy make 3.
    ASSERT_EQ(file.CountItems(1, count), S_OK);
    EXPECT_EQ(count, 3);
    QString problem;
    // CheckAllocator reports an empty problem string when the storage allocation still adds up
    // after the growing and shrinking saves.
    ASSERT_EQ(file.GetStorageFile().CheckAllocator(problem), S_OK);
    EXPECT_EQ(problem, QString());
}

// Whole loads read into a buffer the file keeps between them: records of any size in any
// order load as they were stored, a small one after a large one included.
TEST_F(DataFileItems, WholeLoadsOfLargeAndSmallRecordsInTurn)
{
    CDataFile file;
    CreateAndOpen(file);
    std::vector<CEventItem> saved;
    // Notes lengths of 100000, 0, 3000, 70000 and 10 characters give records of very different
    // sizes, saved under ids in this order.
    for (int notes : {100000, 0, 3000, 70000, 10}) {
        // Each event starts on its own day (the 7th to the 11th), so the summary check below can
        // tell the records apart.
        CEventItem e = MakeEvent(QStringLiteral("Sized %1").arg(notes), At(2024, 5, 7 + int(saved.size()), 14, 0));
        e.SetNotes(QString(notes, QLatin1Char('n')));
        ASSERT_EQ(file.SaveEvent(e), S_OK);
        saved.push_back(e);
    }
    for (int round = 0; round < 2; ++round) {
        // This order loads the largest record and then the empty one, and it repeats ids. The
        // second round runs with the buffer already grown.
        for (const std::size_t i : {0u, 1u, 3u, 4u, 2u, 0u, 4u}) {
            CEventItem loaded(saved[i].GetRecordId());
            ASSERT_EQ(file.LoadEvent(loaded), S_OK) << i;
            EXPECT_EQ(Bytes(loaded), Bytes(saved[i])) << i;
            // A summary load fills the start, which must match the start of the whole item.
            CEventItem summary(saved[i].GetRecordId());
            ASSERT_EQ(file.LoadEventSummary(summary), S_OK) << i;
            EXPECT_EQ(summary.GetStart(), saved[i].GetStart()) << i;
        }
    }
}

TEST_F(DataFileItems, SaveFillsMissingTimes)
{
    CDataFile file;
    CreateAndOpen(file);
    const CDateTime now = At(2024, 5, 6, 9, 30);
    const CDateTime earlier = At(2023, 1, 2, 3, 4, 5);
    const CDateTime later = At(2023, 2, 3, 4, 5, 6);
    struct Case
    {
        const char *name;
        bool hasUniqueId;
        CDateTime created, modified;
        CDateTime expectCreated, expectModified;
    };
    // Without a unique id the item counts as new, and both times become now even when given. With
    // an id, a missing created time takes the modified time, a missing modified time takes the
    // created time, both missing take now, and both set are kept. CDateTime(), Invalid() and
    // Null() all count as missing.
    const Case cases[] = {
        {"new item", false, earlier, later, now, now},
        {"no created, modified set", true, CDateTime(), later, later, later},
        {"created invalid, modified set", true, CDateTime::Invalid(), later, later, later},
        {"neither", true, CDateTime(), CDateTime::Null(), now, now},
        {"no modified", true, earlier, CDateTime(), earlier, earlier},
        {"both set", true, earlier, later, earlier, later},
    };
    for (const Case &c : cases) {
        CEventItem e = MakeEvent(QStringLiteral("x"), At(2024, 6, 1, 8, 0));
        // Whether the item has a unique id decides whether the save treats it as new.
        if (c.hasUniqueId)
            e.SetUniqueId(QStringLiteral("given-id"));
        e.SetCreatedTime(c.created);
        e.SetModified(c.modified);
        ASSERT_EQ(file.SaveEvent(e), S_OK) << c.name;
        EXPECT_EQ(e.GetCreatedTime(), c.expectCreated) << c.name;
        EXPECT_EQ(e.GetModified(), c.expectModified) << c.name;
        // After any save the item has a unique id, and one that was given is kept unchanged.
        EXPECT_EQ(e.GetUniqueId().isEmpty(), false) << c.name;
        if (c.hasUniqueId) {
            EXPECT_EQ(e.GetUniqueId(), QStringLiteral("given-id")) << c.name;
        }
        // The filled created time is what the stored record carries, not just the in-memory item.
        CEventItem back(e.GetRecordId());
        ASSERT_EQ(file.LoadEvent(back), S_OK);
        EXPECT_EQ(back.GetCreatedTime(), c.expectCreated) << c.name;
    }
}

TEST_F(DataFileItems, TasksAndSummariesWithoutTheKey)
{
    {
        CDataFile file;
        // The file is created with the password "pw", so its records are enciphered.
        CreateAndOpen(file, QStringLiteral("pw"));
        CTaskItem task = MakeTask(QStringLiteral("Call the bank"), At(2024, 5, 10));
        ASSERT_EQ(file.SaveTask(task), S_OK);
        // Task ids start at 0x100010, a range apart from events, which start at 16.
        EXPECT_EQ(task.GetRecordId(), 0x100010u);
        CEventItem event = MakeEvent(QStringLiteral("Dentist"), At(2024, 5, 8, 10, 15), true);
        ASSERT_EQ(file.SaveEvent(event), S_OK);
        CTaskItem back(0x100010);
        ASSERT_EQ(file.LoadTask(back), S_OK);
        EXPECT_EQ(Bytes(back), Bytes(task));
    }
    // The file is reopened read-only with no password given, so it reports PasswordRequired.
    CDataFile file;
    ASSERT_EQ(file.Open(m_path, true), S_OK);
    ASSERT_EQ(file.Validate(), S_OK);
    ASSERT_EQ(file.GetPasswordState(), CDataFile::PasswordRequired);
    CEventItem event(16);
    // A summary load works without the key: it gives the start and the recurring flag, while the
    // subject stays empty.
    ASSERT_EQ(file.LoadEventSummary(event), S_OK);
    EXPECT_EQ(event.GetStart(), At(2024, 5, 8, 10, 15));
    EXPECT_TRUE(event.IsRecurring());
    EXPECT_TRUE(event.GetSubject().isEmpty());
    CTaskItem task(0x100010);
    ASSERT_EQ(file.LoadTaskSummary(task), S_OK);
    EXPECT_EQ(task.GetDueDate(), At(2024, 5, 10));
    // The task's stamp is readable without the key. CollectItemStamps for kind 2 (tasks), with at
    // most 10 entries, returns the one task with that stamp.
    EXPECT_NE(task.GetDataFileStamp(), 0u);
    std::vector<ItemStamp> stamps;
    ASSERT_EQ(file.CollectItemStamps(2, stamps, 10), S_OK);
    ASSERT_EQ(stamps.size(), 1u);
    EXPECT_EQ(stamps[0].stamp, task.GetDataFileStamp());

    // Whole loads need the key: both return QV_E_DECIPHER_CHECK until CheckPassword succeeds.
    EXPECT_EQ(file.LoadEvent(event), QV_E_DECIPHER_CHECK);
    EXPECT_EQ(file.LoadTask(task), QV_E_DECIPHER_CHECK);
    ASSERT_EQ(file.CheckPassword(QStringLiteral("pw")), S_OK);
    ASSERT_EQ(file.LoadEvent(event), S_OK);
    EXPECT_EQ(event.GetSubject(), QStringLiteral("Dentist"));
}

TEST_F(DataFileItems, ItemTypeIndexFollowsTheName)
{
    CDataFile file;
    CreateAndOpen(file);
    CEventItem event = MakeEvent(QStringLiteral("Standup"), At(2024, 5, 7, 9, 0));
    CTaskItem task = MakeTask(QStringLiteral("Ring Ann"), At(2024, 5, 9));
    ASSERT_EQ(file.SaveEvent(event), S_OK);
    ASSERT_EQ(file.SaveTask(task), S_OK);

    FakeTypes types;
    // The catalog in place at load time turns the stored type name into an index: "Meeting"
    // becomes 1 and "Call" becomes 0.
    SetItemTypeCatalog(&types);
    CEventItem e(16);
    CTaskItem t(0x100010);
    EXPECT_EQ(file.LoadEvent(e), S_OK);
    EXPECT_EQ(file.LoadTask(t), S_OK);
    EXPECT_EQ(e.GetItemTypeIndex(), 1);
    EXPECT_EQ(t.GetItemTypeIndex(), 0);
    // With no catalog, a reload sets the index to -1, even on an item that had been resolved
    // before.
    SetItemTypeCatalog(nullptr);
    EXPECT_EQ(file.LoadEvent(e), S_OK);
    EXPECT_EQ(e.GetItemTypeIndex(), -1);
}

TEST_F(DataFileItems, FailedFirstSaveLeavesNoItem)
{
    // The file is created with a password and opened read-write, but CheckPassword is not called,
    // so no key is present.
    ASSERT_EQ(CDataFile().Create(m_path, QString(), QStringLiteral("pw")), S_OK);
    CDataFile file;
    ASSERT_EQ(file.Open(m_path, false), S_OK);
    ASSERT_EQ(file.Validate(), S_OK);
    // No key yet: the record cannot be enciphered, after its slot was reserved.
    CEventItem event = MakeEvent(QStringLiteral("Lost?"), At(2024, 5, 7, 9, 0));
    // The save fails with QV_E_ENCIPHER. The item keeps id 0, slot 16 is free again and the event
    // count stays 0, so no half-made item is left.
    EXPECT_EQ(file.SaveEvent(event), QV_E_ENCIPHER);
    EXPECT_EQ(event.GetRecordId(), 0u);
    // Starting from 1 rather than SlotFree ensures that the check sees a value GetSlotValue
    // actually wrote.
    std::uint32_t slot = 1;
    ASSERT_EQ(file.GetSlotValue(16, slot), S_OK);
    EXPECT_EQ(slot, SlotFree);
    int count = -1;
    ASSERT_EQ(file.CountItems(1, count), S_OK);
    EXPECT_EQ(count, 0);
    // Saving an item whose id belongs to no event is refused before anything is written.
    CEventItem stray = MakeEvent(QStringLiteral("stray"), At(2024, 5, 7, 9, 0));
    // Id 3 lies below the event range, and 16 is an event id given to a task; both saves return
    // InvalidParameter.
    stray.SetRecordId(3);
    EXPECT_EQ(file.SaveEvent(stray), HresultFromSystem(SystemError::InvalidParameter));
    CTaskItem strayTask;
    strayTask.SetRecordId(16);
    EXPECT_EQ(file.SaveTask(strayTask), HresultFromSystem(SystemError::InvalidParameter));

    // Once the key is set, the same event saves into slot 16, which the failed save had left free.
    ASSERT_EQ(file.CheckPassword(QStringLiteral("pw")), S_OK);
    ASSERT_EQ(file.SaveEvent(event), S_OK);
    EXPECT_EQ(event.GetRecordId(), 16u);
    file.Close();
    // Reopening read-only shows that the count of 1 reached the file.
    ASSERT_EQ(file.Open(m_path, true), S_OK);
    ASSERT_EQ(file.Validate(), S_OK);
    ASSERT_EQ(file.CountItems(1, count), S_OK);
    EXPECT_EQ(count, 1);
}

TEST_F(DataFileItems, DeleteAndReuse)
{
    CDataFile file;
    CreateAndOpen(file);
    // This makes events 16, 17, 18 and tasks from 0x100010 upward.
    for (int i = 0; i < 3; ++i) {
        CEventItem e = MakeEvent(QStringLiteral("E%1").arg(i), At(2024, 5, 7 + i, 9, 0));
        ASSERT_EQ(file.SaveEvent(e), S_OK);
        CTaskItem t = MakeTask(QStringLiteral("T%1").arg(i), At(2024, 5, 7 + i));
        ASSERT_EQ(file.SaveTask(t), S_OK);
    }
    ASSERT_EQ(file.DeleteEvent(17), S_OK);
    ASSERT_EQ(file.DeleteTask(0x100010), S_OK);
    CEventItem gone(17);
    // Within the writing session, a deleted id loads as QV_E_NO_ENTRY.
    EXPECT_EQ(file.LoadEvent(gone), QV_E_NO_ENTRY);
    std::vector<ItemListEntry> list;
    // The list is in id order and skips the freed 17, leaving 16 and 18.
    ASSERT_EQ(file.EnumItemsOfKind(1, list), S_OK);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].recordId, 16u);
    EXPECT_EQ(list[1].recordId, 18u);
    // Deleting an id that is already free still succeeds.
    EXPECT_EQ(file.DeleteEvent(17), S_OK) << "deleting twice";

    CEventItem next = MakeEvent(QStringLiteral("New"), At(2024, 6, 1, 9, 0));
    ASSERT_EQ(file.SaveEvent(next), S_OK);
    // A new item takes the lowest free id of its kind: 17 for the event and 0x100010 for the task.
    EXPECT_EQ(next.GetRecordId(), 17u);
    CTaskItem nextTask = MakeTask(QStringLiteral("New"), At(2024, 6, 1));
    ASSERT_EQ(file.SaveTask(nextTask), S_OK);
    EXPECT_EQ(nextTask.GetRecordId(), 0x100010u);
    ASSERT_EQ(file.DeleteEvent(18), S_OK);
    file.Close();

    ASSERT_EQ(file.Open(m_path, true), S_OK);
    ASSERT_EQ(file.Validate(), S_OK);
    CEventItem deleted(18);
    // After a reopen, a deleted id reports QV_E_ITEM_LOAD instead of the QV_E_NO_ENTRY seen within
    // the writing session.
    EXPECT_EQ(file.LoadEvent(deleted), QV_E_ITEM_LOAD);
    CEventItem reused(17);
    ASSERT_EQ(file.LoadEvent(reused), S_OK);
    EXPECT_EQ(reused.GetSubject(), QStringLiteral("New"));
}

// Without write-through the writer keeps the slots it looked at in memory and marks a first
// save's slot only once its record is there. Through a growth of the collection, deletes and
// reuse, the file on the disk must say exactly what the writer says: a reader beside it and a
// later read-write open see the same items, every slot stored or free.
TEST_F(DataFileItems, WithoutWriteThroughTheSlotsOnTheDiskMatchTheItems)
{
    CDataFile file;
    CreateAndOpen(file);
    // Turns off write-through, the case that the comment above this test describes.
    file.SetWriteThrough(false);
    // Holds id -> subject and is kept in step with every save and delete; it is the truth that
    // both later opens are checked against.
    std::map<std::uint32_t, QString> expected;
    const auto save = [&](const QString &subject) {
        CEventItem e = MakeEvent(subject, At(2024, 8, 1, 9, 0));
        EXPECT_EQ(file.SaveEvent(e), S_OK) << subject.toStdString();
        expected[e.GetRecordId()] = subject;
        return e.GetRecordId();
    };
    // 140 events take ids 16 to 155.
    for (int i = 0; i < 140; ++i) // past the first growth of 129 slots
        save(QStringLiteral("E%1").arg(i));
    // The freed ids lie on both sides of the growth and are deleted out of order, so reuse must
    // still pick the lowest first.
    for (const std::uint32_t id : {20u, 150u, 16u}) {
        ASSERT_EQ(file.DeleteEvent(id), S_OK);
        expected.erase(id);
    }
    // The lowest free slot first, on both sides of the growth, then the end.
    EXPECT_EQ(save(QStringLiteral("again 1")), 16u);
    EXPECT_EQ(save(QStringLiteral("again 2")), 20u);
    EXPECT_EQ(save(QStringLiteral("again 3")), 150u);
    // With no free slot left below the end, the next save takes 156, right after 155.
    EXPECT_EQ(save(QStringLiteral("after")), 156u);
    // 17 stays free through both checks, so the reopened writer's first save must land there.
    ASSERT_EQ(file.DeleteEvent(17), S_OK);
    expected.erase(17);

    const auto check = [&](CDataFile &seen, const char *who) {
        std::map<std::uint32_t, QString> found;
        seen.EnumEvents([&](std::uint32_t id) {
            CEventItem e(id);
            const HRESULT hr = seen.LoadEvent(e);
            found[id] = hr == S_OK ? e.GetSubject() : QStringLiteral("unreadable");
            return S_OK;
        });
        EXPECT_EQ(found, expected) << who;
        // Checks 258 slots from 16 onward, well past 156, so slots beyond the last item must read
        // SlotFree as well.
        for (std::uint32_t id = 16; id < 16 + 258; ++id) {
            // Starting from 99 means a call that writes nothing fails the comparison.
            std::uint32_t value = 99;
            ASSERT_EQ(seen.GetSlotValue(id, value), S_OK) << who << " " << id;
            EXPECT_EQ(value, expected.count(id) ? SlotEvent : SlotFree) << who << " slot of " << id;
        }
    };
    {
        // This reader is opened while the writer is still open, so it sees only what has reached
        // the disk.
        CDataFile reader;
        ASSERT_EQ(reader.Open(m_path, true), S_OK);
        ASSERT_EQ(reader.Validate(), S_OK);
        check(reader, "a reader beside the writer");
    }
    ASSERT_EQ(file.Close(), S_OK);
    ASSERT_EQ(file.Open(m_path, false), S_OK);
    ASSERT_EQ(file.Validate(), S_OK);
    check(file, "the next read-write open");
    EXPECT_EQ(save(QStringLiteral("reopened")), 17u);
}

TEST_F(DataFileItems, CollectionsOfAKind)
{
    CDataFile file;
    CreateAndOpen(file);
    std::map<std::uint32_t, CEventItem> events;
    for (int i = 0; i < 5; ++i) {
        // Odd i gives a recurring event. The non-ASCII "Ü" makes the UTF-8 bytes used in the
        // checksum below differ from a Latin-1 encoding.
        CEventItem e = MakeEvent(QStringLiteral("Event Ü%1").arg(i), At(2024, 7, 1 + i, 8, 0), i % 2 == 1);
        ASSERT_EQ(file.SaveEvent(e), S_OK);
        events.emplace(e.GetRecordId(), e);
    }
    CTaskItem task = MakeTask(QStringLiteral("Renew passport"), At(2024, 8, 1));
    ASSERT_EQ(file.SaveTask(task), S_OK);

    std::vector<ItemStamp> stamps;
    // The third argument caps the result: 3 of the 5 stamps come back, each matching its event's
    // stamp.
    ASSERT_EQ(file.CollectItemStamps(1, stamps, 3), S_OK);
    ASSERT_EQ(stamps.size(), 3u);
    for (const ItemStamp &s : stamps)
        EXPECT_EQ(s.stamp, events.at(s.recordId).GetDataFileStamp());

    std::vector<ItemListEntry> list;
    ASSERT_EQ(file.EnumItemsOfKind(1, list), S_OK);
    ASSERT_EQ(list.size(), 5u);
    for (const ItemListEntry &entry : list) {
        EXPECT_EQ(entry.kind, 1u);
        EXPECT_EQ(entry.recurring, events.at(entry.recordId).IsRecurring());
        EXPECT_EQ(entry.uniqueId, events.at(entry.recordId).GetUniqueId());
    }

    // The two calls append to the same vector: 5 events plus 1 task make 6.
    std::vector<ItemFingerprint> prints;
    ASSERT_EQ(file.CollectFingerprints(1, prints, 100), S_OK);
    ASSERT_EQ(file.CollectFingerprints(2, prints, 100), S_OK);
    ASSERT_EQ(prints.size(), 6u);
    for (const ItemFingerprint &p : prints) {
        const bool isTask = p.recordId == task.GetRecordId();
        const QString subject = isTask ? task.GetSubject() : events.at(p.recordId).GetSubject();
        const CDateTime date = isTask ? task.GetDueDate() : events.at(p.recordId).GetStart();
        // The expected checksum is a CRC-32, started at 0, over the UTF-8 subject followed by the
        // 8 bytes of the date's double value. The date is the start for an event and the due date
        // for a task, and taskFlags is 0 for events.
        std::uint32_t crc = 0;
        const QByteArray bytes = subject.toUtf8();
        const double value = date.Value();
        Crc32Update(bytes.constData(), std::size_t(bytes.size()), crc);
        Crc32Update(&value, 8, crc);
        EXPECT_EQ(p.checksum, crc);
        EXPECT_EQ(p.date, date);
        EXPECT_EQ(p.taskFlags, isTask ? task.GetFlags() : 0u);
    }
    prints.clear();
    ASSERT_EQ(file.CollectFingerprints(1, prints, 2), S_OK);
    EXPECT_EQ(prints.size(), 2u);

    // Only kinds 1 (events) and 2 (tasks) are accepted; 0, 3 and -1 make every collection call
    // return QV_E_CANCELLED.
    for (int kind : {0, 3, -1}) {
        EXPECT_EQ(file.CollectItemStamps(kind, stamps, 10), QV_E_CANCELLED);
        EXPECT_EQ(file.EnumItemsOfKind(kind, list), QV_E_CANCELLED);
        EXPECT_EQ(file.CollectFingerprints(kind, prints, 10), QV_E_CANCELLED);
        int count = 0;
        EXPECT_EQ(file.CountItems(kind, count), QV_E_CANCELLED);
    }

    // A slot naming a record that is gone: a writable file stops there, a reader goes on.
    ASSERT_EQ(file.GetStorageFile().DeleteObject(18), S_OK);
    stamps.clear();
    EXPECT_EQ(file.CollectItemStamps(1, stamps, 10), QV_E_NO_ENTRY);
    file.Close();
    ASSERT_EQ(file.Open(m_path, true), S_OK);
    ASSERT_EQ(file.Validate(), S_OK);
    stamps.clear();
    EXPECT_EQ(file.CollectItemStamps(1, stamps, 10), S_OK);
    EXPECT_EQ(stamps.size(), 4u);
}


TEST_F(DataFileItems, OlderFormatIsReadForConversion)
{
    CreateOlderFormatFile(OlderEventRecord("Old choir", At(2009, 3, 3, 18, 0)));
    // CreateOlderFormatFile asserts inside itself, so a fatal failure there has to end the test
    // here.
    if (HasFatalFailure())
        return;
    CDataFile file;
    ASSERT_EQ(file.Open(m_path, false), S_OK);
    // Validate reports QV_E_BAD_VERSION but leaves the file open, so the version can be read and
    // the conversion can run.
    ASSERT_EQ(file.Validate(), QV_E_BAD_VERSION);
    EXPECT_EQ(file.GetFormatVersion(), 0x00010004u);
    // The conversion: every item read in the older layout and stored in the current one,
    // then the version block rewritten.
    ASSERT_EQ(file.SetConvertedFlag(true), S_OK);
    ASSERT_EQ(file.EnumEvents([&file](std::uint32_t id) {
        CEventItem e(id);
        HRESULT hr = file.LoadEvent(e);
        // Without a unique id, the save would treat the item as new and replace its times with
        // now, as SaveFillsMissingTimes shows.
        e.SetUniqueId(QStringLiteral("filled-%1").arg(id)); // as the conversion fills it
        if (hr == S_OK)
            hr = file.SaveEvent(e);
        return hr;
    }),
              S_OK);
    ASSERT_EQ(file.WriteFormatVersion(kCurrentFormatVersion), S_OK);
    CEventItem summary(16);
    // Right after the version is rewritten, a summary reads the record in the current layout.
    ASSERT_EQ(file.LoadEventSummary(summary), S_OK);
    EXPECT_EQ(summary.GetStart(), At(2009, 3, 3, 18, 0));
    ASSERT_EQ(file.SetConvertedFlag(false), S_OK);
    file.Close();

    ASSERT_EQ(file.Open(m_path, true), S_OK);
    ASSERT_EQ(file.Validate(), S_OK);
    CEventItem e(16);
    ASSERT_EQ(file.LoadEvent(e), S_OK);
    EXPECT_EQ(e.GetSubject(), QStringLiteral("Old choir"));
    EXPECT_EQ(e.GetNotes(), QStringLiteral("old notes"));
    EXPECT_EQ(e.GetStart(), At(2009, 3, 3, 18, 0));
    EXPECT_EQ(e.GetFlags() & CCalendarItem::FlagLocked, 0u);
    // The older record's stamp, 0x1234, is carried over by the conversion.
    EXPECT_EQ(e.GetDataFileStamp(), 0x1234u);
    // The older record has no modified time, so the save fills it with the created time, as in the
    // "no modified" case above.
    EXPECT_EQ(e.GetModified(), At(2009, 1, 1)) << "a missing stamp takes the other one";
}
