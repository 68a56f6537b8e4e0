// The read-write open of a damaged calendar through the document: it mends only what the file
// proves. A damaged entry never takes the record of the event deleted last or of another item; an
// item it cannot keep is named and its record kept; slots that read free beside records are told,
// and many of them open the file read-only; an earlier build's cut growth of a collection keeps
// every item; a save that failed part-way is not in the calendar after the offered reopen; a
// record whose plain length took damage is told at the open. Afterwards each file holds what it
// should, every item named by its collection, and no block in use that nothing names but the
// records kept for what is lost.
#include "core/document/DocumentTestSupport.h"

#include "common/DamageTable.h"
#include "common/DataFileMap.h"
#include "common/LargeCalendar.h"
#include "core/items/RecurrenceBits.h"
#include "core/storage/MemoryStream.h"
#include "core/storage/StorageTestSupport.h"

#include <QDir>
#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace document_test;
using namespace DataFileLayout;

namespace {

using damage_table::ReadItems;
using damage_table::RecordOf;
using damage_table::Snapshot;
using damage_table::WriteBytes;

// The ids whose records differ between two snapshots (or that one of them lacks), for a message.
std::string Differing(const Snapshot &a, const Snapshot &b)
{
    std::string ids;
    for (const auto &[id, record] : a) {
        if (!b.count(id) || b.at(id) != record)
            ids += " " + std::to_string(id);
    }
    for (const auto &entry : b) {
        if (!a.count(entry.first))
            ids += " " + std::to_string(entry.first);
    }
    return ids.empty() ? "none" : ids;
}

#define EXPECT_SAME_ITEMS(a, b) EXPECT_TRUE((a) == (b)) << "differing items:" << Differing((a), (b))

QByteArray With32(QByteArray bytes, std::uint32_t at, std::uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
    return bytes;
}

class DocumentMending : public DocumentFixture
{
  protected:
    struct Built
    {
        std::vector<std::uint32_t> events, tasks;
    };

    // A calendar of events (every fifth a weekly series) and tasks, stored through the document.
    Built MakeCalendar(int events, int tasks)
    {
        Built built;
        CreateFile();
        EXPECT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
        for (int i = 0; i < events; ++i) {
            const CDateTime start = At(2024, 3, 1 + i % 28, 8 + i % 10, 0);
            CEventItem event =
                i % 5 == 0 ? MakeSeries(start, Hours(1), Recur::Weekly | Recur::ByDate | Recur::Friday, 1)
                           : CEventItem();
            if (i % 5 != 0) {
                event.SetStart(start);
                event.SetDuration(Minutes(45));
            }
            event.SetSubject(QStringLiteral("Event %1").arg(i));
            event.SetLocation(QStringLiteral("Room %1").arg(i % 7));
            EXPECT_EQ(m_doc.StoreEvent(event, true), S_OK);
            built.events.push_back(event.GetRecordId());
        }
        for (int i = 0; i < tasks; ++i) {
            CTaskItem task;
            task.SetSubject(QStringLiteral("Task %1").arg(i));
            task.SetDueDate(At(2024, 4, 1 + i, 17, 0));
            EXPECT_EQ(m_doc.StoreTask(task, true), S_OK);
            built.tasks.push_back(task.GetRecordId());
        }
        return built;
    }

    // What the open calendar shows, walked as the views walk it.
    Snapshot CalendarItems()
    {
        Snapshot items;
        m_doc.EnumAllEvents([&](std::uint32_t id) {
            CEventItem event(id);
            if (m_doc.LoadEvent(event) == S_OK)
                items[id] = RecordOf(event);
            return S_OK;
        });
        m_doc.EnumAllTasks([&](std::uint32_t id) {
            CTaskItem task(id);
            if (m_doc.LoadTask(task) == S_OK)
                items[id] = RecordOf(task);
            return S_OK;
        });
        return items;
    }

    // The file once the document closed it: its items are `expected` exactly, each counted by its
    // collection and no other; every block in use is named, but `kept` (records kept for what is
    // lost), which are there as they were.
    void ExpectConsistent(const Snapshot &expected, const std::vector<std::uint32_t> &lost,
                          const std::map<std::uint32_t, QByteArray> &kept)
    {
        m_doc.CloseCalendarFile();
        EXPECT_EQ(storage_test::CheckChain(m_path), QString());
        EXPECT_EQ(storage_test::CheckEntries(m_path), QString());
        EXPECT_SAME_ITEMS(ReadItems(m_path), expected);
        const DataFileMap map(storage_test::ReadWholeFile(m_path));
        std::vector<std::uint32_t> counted;
        for (const auto &item : expected)
            counted.push_back(item.first);
        counted.insert(counted.end(), lost.begin(), lost.end());
        std::sort(counted.begin(), counted.end());
        EXPECT_EQ(map.CountedItems(), counted);
        std::vector<std::uint32_t> keptOffsets;
        for (const auto &[offset, bytes] : kept) {
            keptOffsets.push_back(offset);
            const DataFileMap::Block *block = map.BlockOf(offset);
            ASSERT_TRUE(block && block->inUse) << "the record at " << offset << " was freed";
            EXPECT_EQ(map.Bytes().mid(offset, bytes.size()), bytes)
                << "the record at " << offset << " changed";
        }
        EXPECT_EQ(map.UnnamedBlocks(), keptOffsets);
    }

    // The record block an item's entry names in these bytes, as it lies there.
    static std::pair<std::uint32_t, QByteArray> RecordBlock(const DataFileMap &map, std::uint32_t id)
    {
        const std::uint32_t offset = map.OffsetOf(id);
        const DataFileMap::Block *block = map.BlockOf(offset);
        return {offset, block ? map.Bytes().mid(offset, block->size - 9) : QByteArray()};
    }

    QString Told() const { return m_messages.shown.isEmpty() ? QString() : m_messages.shown.last().text; }
};

// The last change before closing deleted a series; then one event's entry took damage. The open
// never shows the deleted series (nor a neighbour's record) under that event's id: past the used
// end, the event is named and its record kept; naming a neighbour's record, which of the two it
// belongs to cannot be told, and the file opens read-only as it was.
TEST_F(DocumentMending, ADamagedEntryNeverTakesTheRecordOfTheEventDeletedLast)
{
    const Built built = MakeCalendar(24, 4);
    const std::uint32_t deleted = built.events[5]; // a series
    ASSERT_EQ(m_doc.DeleteEvent(deleted, false, true), S_OK);
    m_doc.CloseCalendarFile();
    const QByteArray good = storage_test::ReadWholeFile(m_path);
    const Snapshot before = ReadItems(m_path);
    ASSERT_EQ(before.size(), 27u);
    const DataFileMap map(good);
    const std::uint32_t victim = built.events[9];
    const std::uint32_t neighbour = built.events[10];
    const struct
    {
        const char *what;
        std::uint32_t offset;
        bool readOnly;
    } cases[] = {
        {"offset past the used end", map.UsedEnd() + 16 * 40 + 9, false},
        {"offset of a neighbour's record", map.OffsetOf(neighbour), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray damaged = With32(good, map.EntryAt(victim), c.offset);
        WriteBytes(m_path, damaged);
        m_messages.shown.clear();
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
        const Snapshot shown = CalendarItems();
        for (const auto &[id, record] : shown) {
            ASSERT_TRUE(before.count(id)) << "item " << id << " is no item of the calendar";
            EXPECT_EQ(record, before.at(id)) << "item " << id << " shows another record";
        }
        ASSERT_EQ(m_messages.shown.size(), 1);
        EXPECT_TRUE(Told().contains(QDir::toNativeSeparators(m_path))) << qPrintable(Told());
        EXPECT_TRUE(Told().contains(QLatin1String("could not be found"))) << qPrintable(Told());
        EXPECT_FALSE(Told().contains(QLatin1String("Event 5"))) << qPrintable(Told());
        EXPECT_EQ(m_doc.IsReadOnly(), c.readOnly);
        Snapshot expected = before;
        expected.erase(victim);
        if (c.readOnly) {
            expected.erase(neighbour);
            EXPECT_SAME_ITEMS(shown, expected);
            m_doc.CloseCalendarFile();
            EXPECT_TRUE(storage_test::ReadWholeFile(m_path) == damaged)
                << "an open that could only read wrote";
            continue;
        }
        EXPECT_SAME_ITEMS(shown, expected);
        // The event's own record is what the file still holds that no item names.
        EXPECT_TRUE(Told().contains(QLatin1String("\"Event 9\""))) << qPrintable(Told());
        ExpectConsistent(expected, {victim}, {RecordBlock(map, victim)});
    }
}

// A sector of the event collection's slots read as zeros: the events there are told and the file
// opens read-only, nothing written. One slot read as zero: the file opens for writing, the event
// is named with what its record says and kept, and a new event does not take its slot.
TEST_F(DocumentMending, SlotsReadFreeBesideRecordsAreToldAndKept)
{
    CreateFile();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    LargeCalendarShape shape;
    shape.years = 1;
    shape.events = 300;
    shape.exceptions = 40;
    shape.tasks = 10;
    ASSERT_EQ(FillLargeCalendar(m_doc.GetDataFile(), shape), S_OK);
    m_doc.CloseCalendarFile();
    const QByteArray good = storage_test::ReadWholeFile(m_path);
    const Snapshot before = ReadItems(m_path);
    ASSERT_EQ(before.size(), 310u);
    const DataFileMap map(good);

    // The sector: 512 bytes on the sector grid inside the slot array. The slots wholly in it read
    // free; the two it cuts through read as values no slot has, which their records settle.
    const std::uint32_t slotArray = map.OffsetOf(EventCollection);
    const std::uint32_t sector = (slotArray + 511) / 512 * 512;
    QByteArray damaged = good;
    std::memset(damaged.data() + sector, 0, 512);
    std::vector<std::uint32_t> zeroed;
    for (std::uint32_t at = slotArray; at < slotArray + 4 * 310; at += 4) {
        if (at >= sector && at + 4 <= sector + 512 && map.U32(at) != 0)
            zeroed.push_back((at - slotArray) / 4 + 16);
    }
    ASSERT_EQ(zeroed.size(), 127u);
    WriteBytes(m_path, damaged);
    m_messages.shown.clear();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    EXPECT_TRUE(m_doc.IsReadOnly());
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(Told().contains(QLatin1String("127 events are still in it but no longer listed")))
        << qPrintable(Told());
    EXPECT_TRUE(Told().contains(QLatin1String("read-only"))) << qPrintable(Told());
    Snapshot expected = before;
    for (const std::uint32_t id : zeroed)
        expected.erase(id);
    EXPECT_SAME_ITEMS(CalendarItems(), expected);
    m_doc.CloseCalendarFile();
    EXPECT_TRUE(storage_test::ReadWholeFile(m_path) == damaged) << "an open that could only read wrote";

    // One slot.
    const std::uint32_t hidden = zeroed[7];
    const QByteArray one = With32(good, map.SlotAt(hidden), 0);
    WriteBytes(m_path, one);
    CEventItem wasThere(hidden);
    {
        CDataFile reader;
        ASSERT_EQ(reader.Open(m_path, true), S_OK);
        ASSERT_EQ(reader.Validate(), S_OK);
        ASSERT_EQ(reader.LoadEvent(wasThere), S_OK);
    }
    Snapshot kept = before;
    kept.erase(hidden);
    for (int open = 0; open < 2; ++open) {
        SCOPED_TRACE(open == 0 ? "first open" : "open after a new event");
        m_messages.shown.clear();
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
        EXPECT_FALSE(m_doc.IsReadOnly());
        ASSERT_EQ(m_messages.shown.size(), 1);
        EXPECT_TRUE(Told().contains(QLatin1String("1 event is still in it but no longer listed")))
            << qPrintable(Told());
        EXPECT_TRUE(Told().contains(QStringLiteral("\"%1\"").arg(wasThere.GetSubject())))
            << qPrintable(Told());
        Snapshot shown = CalendarItems();
        EXPECT_FALSE(shown.count(hidden));
        // A new event takes another slot, and the hidden record stays as it was.
        CEventItem added;
        added.SetSubject(QStringLiteral("Added %1").arg(open));
        added.SetStart(At(2024, 5, 2, 10, 0));
        added.SetDuration(Hours(1));
        ASSERT_EQ(m_doc.StoreEvent(added, true), S_OK);
        EXPECT_NE(added.GetRecordId(), hidden);
        kept[added.GetRecordId()] = RecordOf(added);
        EXPECT_SAME_ITEMS(CalendarItems(), kept);
        ExpectConsistent(kept, {}, {});
        const DataFileMap after(storage_test::ReadWholeFile(m_path));
        EXPECT_EQ(after.U32(after.SlotAt(hidden)), 0u);
        EXPECT_TRUE(RecordBlock(after, hidden).second == RecordBlock(map, hidden).second)
            << "the hidden record changed";
    }
}

// An entry whose offset reads 0, or whose six bytes read as zeros: the event is named as not
// found, and its record (which nothing names now) is kept, also through later saves and opens.
TEST_F(DocumentMending, AnEntryReadAsNothingCostsNoRecord)
{
    const Built built = MakeCalendar(12, 3);
    m_doc.CloseCalendarFile();
    const QByteArray good = storage_test::ReadWholeFile(m_path);
    const Snapshot before = ReadItems(m_path);
    const DataFileMap map(good);
    const std::uint32_t victim = built.events[4];
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "six bytes zeroed" : "offset 0");
        QByteArray damaged = good;
        std::memset(damaged.data() + map.EntryAt(victim), 0, whole ? 6 : 4);
        WriteBytes(m_path, damaged);
        Snapshot expected = before;
        expected.erase(victim);
        for (int open = 0; open < 2; ++open) {
            m_messages.shown.clear();
            ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
            EXPECT_FALSE(m_doc.IsReadOnly());
            ASSERT_EQ(m_messages.shown.size(), 1);
            EXPECT_TRUE(Told().contains(QLatin1String("1 event could not be found"))) << qPrintable(Told());
            EXPECT_TRUE(Told().contains(QLatin1String("\"Event 4\""))) << qPrintable(Told());
            EXPECT_FALSE(Told().contains(QLatin1String("could not be read"))) << qPrintable(Told());
            EXPECT_SAME_ITEMS(CalendarItems(), expected);
            CEventItem added;
            added.SetSubject(QStringLiteral("Added"));
            added.SetStart(At(2024, 5, 2, 10 + open, 0));
            added.SetDuration(Hours(1));
            ASSERT_EQ(m_doc.StoreEvent(added, true), S_OK);
            EXPECT_NE(added.GetRecordId(), victim);
            expected[added.GetRecordId()] = RecordOf(added);
            ExpectConsistent(expected, {victim}, {RecordBlock(map, victim)});
        }
    }
}

// An event's entry damaged to name a task's record: the task keeps its record, and only the
// event is named.
TEST_F(DocumentMending, AnEventEntryNamingATaskRecordCostsTheEventOnly)
{
    const Built built = MakeCalendar(10, 4);
    m_doc.CloseCalendarFile();
    const QByteArray good = storage_test::ReadWholeFile(m_path);
    const Snapshot before = ReadItems(m_path);
    const DataFileMap map(good);
    const std::uint32_t event = built.events[3], task = built.tasks[2];
    WriteBytes(m_path, With32(good, map.EntryAt(event), map.OffsetOf(task)));
    m_messages.shown.clear();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    EXPECT_FALSE(m_doc.IsReadOnly());
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(Told().contains(QLatin1String("1 event could not be found"))) << qPrintable(Told());
    Snapshot expected = before;
    expected.erase(event);
    EXPECT_SAME_ITEMS(CalendarItems(), expected);
    ExpectConsistent(expected, {event}, {RecordBlock(map, event)});
}

// An earlier build cut off while it moved a collection (the events', the tasks') to a larger
// block: the entry names the new block, whose in-use flag and first bytes (the free list's links,
// one of them 0) never reached the disk, and the old block is still in use. Every one of the 129
// items of the collection is kept: a read-only open reads the two slots as the read-write open
// mends them, writing nothing, and the read-write open mends them.
TEST_F(DocumentMending, AnEarlierBuildsCutGrowthOfACollectionKeepsEveryItem)
{
    for (const std::uint32_t collection : {EventCollection, TaskCollection}) {
        SCOPED_TRACE(collection == EventCollection ? "events" : "tasks");
        m_doc.CloseCalendarFile();
        CreateFile();
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
        LargeCalendarShape shape;
        shape.years = 1;
        shape.events = collection == EventCollection ? 129 : 20;
        shape.exceptions = 4;
        shape.tasks = collection == TaskCollection ? 129 : 20;
        ASSERT_EQ(FillLargeCalendar(m_doc.GetDataFile(), shape), S_OK);
        m_doc.CloseCalendarFile();
        const Snapshot before = ReadItems(m_path);
        ASSERT_EQ(before.size(), 149u);
        {
            CStorageFile storage;
            ASSERT_EQ(storage.OpenExisting(m_path, false), S_OK);
            std::uint32_t old = 0, usable = 0;
            ASSERT_EQ(storage.PeekObject(collection, old), S_OK);
            ASSERT_EQ(storage.GetBlockDataSize(old, usable), S_OK);
            ASSERT_EQ(usable / 4, 129u);
            QByteArray grown(qsizetype(257 * 4), 0);
            ASSERT_EQ(storage.ReadAt(old, grown.data(), usable / 4 * 4), S_OK);
            std::uint32_t block = 0;
            ASSERT_EQ(storage.AllocateBlock(std::uint32_t(grown.size()), block), S_OK);
            // The block as the disk kept it: not in use, the links where the first two slots go.
            const std::uint32_t next = old - 9, previous = 0;
            std::memcpy(grown.data(), &next, 4);
            std::memcpy(grown.data() + 4, &previous, 4);
            ASSERT_EQ(storage.WriteAt(block, grown.constData(), std::size_t(grown.size())), S_OK);
            const std::uint8_t free = 0;
            ASSERT_EQ(storage.WriteAt(block - 1, &free, 1), S_OK);
            const DataFileMap map(storage_test::ReadWholeFile(m_path));
            ASSERT_EQ(storage.WriteAt(map.EntryAt(collection), &block, 4), S_OK);
            ASSERT_EQ(storage.Flush(), S_OK);
            storage.Close();
        }
        const QByteArray cut = storage_test::ReadWholeFile(m_path);
        m_messages.shown.clear();
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, true, true), S_OK);
        EXPECT_SAME_ITEMS(CalendarItems(), before);
        EXPECT_TRUE(m_messages.shown.isEmpty()) << qPrintable(Told());
        m_doc.CloseCalendarFile();
        EXPECT_TRUE(storage_test::ReadWholeFile(m_path) == cut) << "a read-only open wrote";

        ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
        EXPECT_FALSE(m_doc.IsReadOnly());
        EXPECT_SAME_ITEMS(CalendarItems(), before);
        EXPECT_TRUE(m_messages.shown.isEmpty()) << qPrintable(Told());
        // A new item goes into a slot of its own.
        Snapshot expected = before;
        if (collection == TaskCollection) {
            CTaskItem added;
            added.SetSubject(QStringLiteral("Added"));
            ASSERT_EQ(m_doc.StoreTask(added, true), S_OK);
            expected[added.GetRecordId()] = RecordOf(added);
        } else {
            CEventItem added;
            added.SetSubject(QStringLiteral("Added"));
            added.SetStart(At(2024, 7, 1, 10, 0));
            added.SetDuration(Hours(1));
            ASSERT_EQ(m_doc.StoreEvent(added, true), S_OK);
            expected[added.GetRecordId()] = RecordOf(added);
        }
        ExpectConsistent(expected, {}, {});
    }
}

// A disk whose n-th write or sync from now on fails (the ones before it go through).
class FailingAt final : public IStorageFileIo
{
  public:
    FailingAt(CDataFile &file, int failAt) : m_file(file), m_failAt(failAt)
    {
        m_file.GetStorageFile().SetFileIo(this);
    }
    ~FailingAt() override { m_file.GetStorageFile().SetFileIo(nullptr); }
    FailingAt(const FailingAt &) = delete;
    FailingAt &operator=(const FailingAt &) = delete;
    ssize_t Write(int fd, const void *buffer, std::size_t length, std::uint64_t offset) override
    {
        if (++m_done == m_failAt) {
            errno = EIO;
            return -1;
        }
        return ::pwrite(fd, buffer, length, static_cast<off_t>(offset));
    }
    int Sync(int fd) override
    {
        if (++m_done == m_failAt) {
            errno = EIO;
            return -1;
        }
        return ::fdatasync(fd);
    }
    int Done() const { return m_done; }

  private:
    CDataFile &m_file;
    int m_failAt;
    int m_done = 0;
};

// A change that fails part-way at any of its writes or syncs is reported as not made: after the
// reopen the message offers, the calendar is as it was before it (so that making it again does
// not give it twice), and the file is whole.
TEST_F(DocumentMending, AChangeThatFailedIsNotInTheCalendarAfterTheReopen)
{
    m_doc.RegisterAsApplicationDocument();
    const Built built = MakeCalendar(6, 2);
    m_doc.CloseCalendarFile();
    const QByteArray good = storage_test::ReadWholeFile(m_path);
    const Snapshot before = ReadItems(m_path);
    const struct
    {
        const char *what;
        std::function<HRESULT()> change;
    } changes[] = {
        {"a new event",
         [&] {
             CEventItem event;
             event.SetSubject(QStringLiteral("Under way"));
             event.SetStart(At(2024, 5, 2, 10, 0));
             event.SetDuration(Hours(1));
             return m_doc.StoreEvent(event, true);
         }},
        {"an update",
         [&] {
             CEventItem event(built.events[2]);
             EXPECT_EQ(m_doc.LoadEvent(event), S_OK);
             event.SetSubject(QStringLiteral("Changed"));
             event.SetNotes(QStringLiteral("Longer notes, so that the record moves. ").repeated(20));
             return m_doc.StoreEvent(event, true);
         }},
        {"a delete", [&] { return m_doc.DeleteEvent(built.events[3], false, true); }},
    };
    for (const auto &c : changes) {
        for (int failAt = 1;; ++failAt) {
            SCOPED_TRACE(std::string(c.what) + ", write or sync " + std::to_string(failAt));
            WriteBytes(m_path, good);
            ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
            HRESULT hr = S_OK;
            int done = 0;
            {
                FailingAt disk(m_doc.GetDataFile(), failAt);
                hr = c.change();
                done = disk.Done();
            }
            if (hr == S_OK) {
                ASSERT_LT(done, failAt) << "a write failed and the change said it was made";
                m_doc.CloseCalendarFile();
                break; // past the change's last write
            }
            // The person is told, and answers Yes to the reopen.
            m_messages.shown.clear();
            m_messages.answer = MessageResult::Yes;
            m_doc.HandleSessionError(hr);
            m_messages.answer = MessageResult::Ok;
            if (!m_doc.IsOpen()) {
                ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
            }
            EXPECT_FALSE(m_doc.GetDataFile().GetStorageFile().GetStickyError() != S_OK);
            EXPECT_SAME_ITEMS(CalendarItems(), before) << "the change reported as failed is in the calendar";
            ExpectConsistent(before, {}, {});
        }
    }
}

// A bit of an event record's plain length flipped: where the record then gives its summary but
// does not read whole, the read-write open says so in its message; a flip that leaves the
// enciphered part on its blocks (only the record's zero bytes read differently) costs nothing.
TEST_F(DocumentMending, ARecordWhosePlainLengthTookDamageIsToldAtTheOpen)
{
    const Built built = MakeCalendar(8, 2);
    m_doc.CloseCalendarFile();
    const QByteArray good = storage_test::ReadWholeFile(m_path);
    const Snapshot before = ReadItems(m_path);
    const DataFileMap map(good);
    const std::uint32_t victim = built.events[6];
    const struct
    {
        int bit;
        bool told;
    } cases[] = {{0, true}, {4, true}, {5, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bit);
        QByteArray damaged = good;
        const std::uint32_t at = map.OffsetOf(victim) + 8;
        damaged[at] = char(damaged[at] ^ (1 << c.bit));
        WriteBytes(m_path, damaged);
        m_messages.shown.clear();
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
        Snapshot expected = before;
        if (c.told) {
            ASSERT_EQ(m_messages.shown.size(), 1);
            EXPECT_TRUE(Told().contains(QLatin1String("could not be read"))) << qPrintable(Told());
            expected.erase(victim);
        } else {
            EXPECT_TRUE(m_messages.shown.isEmpty()) << qPrintable(Told());
        }
        EXPECT_SAME_ITEMS(CalendarItems(), expected);
        // The unreadable record stays as it was, still counted by its collection.
        ExpectConsistent(expected, c.told ? std::vector<std::uint32_t>{victim} : std::vector<std::uint32_t>{}, {});
        const DataFileMap after(storage_test::ReadWholeFile(m_path));
        EXPECT_TRUE(RecordBlock(after, victim).second == RecordBlock(DataFileMap(damaged), victim).second)
            << "the damaged record changed";
    }
}

} // namespace
