// The hostile files: the calendar, and each field set to what no file of its size holds.
#include "common/HostileFiles.h"

#include "common/DamageTable.h"
#include "common/DataFileMap.h"
#include "core/document/CalendarDocument.h"
#include "core/items/ItemTestUtil.h"
#include "core/items/Occurrence.h"
#include "core/items/RecurrenceBits.h"
#include "core/lists/Category.h"
#include "core/storage/DataFile.h"
#include "core/storage/FixedObjectStore.h"

#include <QFile>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

using namespace DataFileLayout;

namespace hostile_files {

namespace {

constexpr std::uint32_t kPlainEvent = 16; // the first event: no exceptions
constexpr std::uint32_t kSeries = 17;     // a weekly series with changed and deleted occurrences
constexpr std::uint32_t kTask = TaskCollection + 16;

std::uint32_t Get32(const QByteArray &bytes, std::uint32_t at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.constData() + at, 4);
    return v;
}

void Put32(QByteArray &bytes, std::uint32_t at, std::uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

// A record or a list's blob as the data file deciphers it, changed and stored again.
using Change = std::function<void(QByteArray &)>;
bool ChangeStored(const QString &path, std::uint32_t id, bool fixedObject, const Change &change)
{
    CDataFile file;
    if (file.Open(path, false) != S_OK || file.Validate() != S_OK)
        return false;
    QByteArray bytes;
    if ((fixedObject ? file.ReadFixedObject(int(id), bytes) : file.ReadRecord(id, -1, bytes)) != S_OK ||
        bytes.size() < 64)
        return false;
    change(bytes);
    return (fixedObject ? file.WriteFixedObject(int(id), bytes) : file.WriteRecord(id, bytes)) == S_OK &&
           file.Close() == S_OK;
}

} // namespace

void MakeCalendar(const QString &path)
{
    QFile::remove(path);
    CCalendarDocument doc;
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(path, QStringLiteral("Hostile"), QString()), S_OK);
    ASSERT_EQ(doc.OpenCalendarFile(path, QString(), nullptr, false, false), S_OK);
    CEventItem plain;
    plain.SetSubject(QStringLiteral("Dentist"));
    plain.SetStart(At(2024, 5, 6, 9, 30));
    plain.SetDuration(Minutes(45));
    ASSERT_EQ(doc.StoreEvent(plain, true), S_OK);
    ASSERT_EQ(plain.GetRecordId(), kPlainEvent);
    CEventItem series = MakeSeries(At(2024, 5, 1, 8, 0), Hours(1), Recur::Weekly | Recur::ByDate | Recur::Wednesday, 1);
    series.SetSubject(QStringLiteral("Team meeting"));
    ASSERT_EQ(doc.StoreEvent(series, true), S_OK);
    ASSERT_EQ(series.GetRecordId(), kSeries);
    CDateTime from = series.GetStart();
    for (int i = 0; i < 3; ++i) {
        COccurrence occurrence;
        ASSERT_TRUE(series.NextOccurrence(from, occurrence));
        from = CDateTime(occurrence.start.Value() + 1.0 / 1440.0);
        ASSERT_EQ(doc.DeleteOccurrence(kSeries, occurrence.keyDate, true, true), S_OK);
    }
    for (int i = 0; i < 4; ++i) {
        CEventItem event;
        event.SetSubject(QStringLiteral("Event %1").arg(i));
        event.SetNotes(QStringLiteral("Notes that fill a block or two. ").repeated(i * 5));
        event.SetStart(At(2024, 5, 10 + i, 14, 0));
        event.SetDuration(Hours(2));
        ASSERT_EQ(doc.StoreEvent(event, true), S_OK);
    }
    // A free block between records.
    ASSERT_EQ(doc.DeleteEvent(kSeries + 2, false, true), S_OK);
    for (int i = 0; i < 3; ++i) {
        CTaskItem task;
        task.SetSubject(QStringLiteral("Task %1").arg(i));
        task.SetDueDate(At(2024, 6, 1 + i, 17, 0));
        ASSERT_EQ(doc.StoreTask(task, true), S_OK);
    }
    ASSERT_TRUE(doc.GetMasterList().Add(CCategory(QStringLiteral("Workshop meetings"))));
    ASSERT_TRUE(doc.GetMasterList().Add(CCategory(QStringLiteral("Family"))));
    ASSERT_EQ(doc.GetMasterList().Save(doc.GetDataFile()), S_OK);
    ASSERT_TRUE(doc.GetLocationList().Add(CCategory(QStringLiteral("Conference room"))));
    ASSERT_EQ(doc.GetLocationList().Save(doc.GetDataFile()), S_OK);
    doc.CloseCalendarFile();
}

std::vector<HostileFile> HostileFiles(const QByteArray &calendar, const QString &scratch)
{
    const DataFileMap map(calendar);
    const std::uint32_t size = std::uint32_t(calendar.size());
    // Just past the end of the file: a block start, a data offset, a block size from a start.
    const std::uint32_t pastEnd = (size + 15) / 16 * 16 + 16;
    const auto pastFrom = [pastEnd](std::uint32_t start) { return pastEnd - start; };
    constexpr std::uint32_t kLarge = 0x7FFFFFF0;
    constexpr std::uint32_t kAll = 0xFFFFFFFF;

    std::vector<HostileFile> files;
    const auto add = [&](const std::string &name, const std::function<void(QByteArray &)> &change) {
        QByteArray bytes = calendar;
        change(bytes);
        files.push_back({name, bytes});
    };
    // One field at `at` set to each hostile value (`past`: just past the end of the file).
    const auto field = [&](const std::string &name, std::uint32_t at, std::uint32_t past) {
        for (const std::uint32_t value : {kLarge, kAll, past})
            add(name + " " + std::to_string(value), [=](QByteArray &b) { Put32(b, at, value); });
    };
    // A block's size set to each hostile value that keeps it on the 16-byte grid, the end of used
    // space and the last block's size following it: the chain holds together, up to the file's end.
    const auto reaching = [&](const std::string &name, std::uint32_t dataOffset) {
        const std::uint32_t start = dataOffset - 9;
        for (const std::uint32_t value : {kLarge, pastFrom(start)}) {
            add(name + " " + std::to_string(value) + ", the used space following it", [=](QByteArray &b) {
                Put32(b, start, value);
                Put32(b, 68, start + value);
                Put32(b, 76, value);
            });
        }
    };
    // A field of a record or a list's blob, set through the data file (enciphered as it is stored).
    const auto stored = [&](const std::string &name, std::uint32_t id, bool fixedObject, std::uint32_t at,
                            std::uint32_t past, bool longString = false) {
        for (const std::uint32_t value : {kLarge, kAll, past}) {
            QFile::remove(scratch);
            damage_table::WriteBytes(scratch, calendar);
            const bool changed = ChangeStored(scratch, id, fixedObject, [&](QByteArray &bytes) {
                if (longString) {
                    // A counted string's long form: 0xFF, 0xFFFF, then the length.
                    bytes[at] = char(0xFF);
                    bytes[at + 1] = char(0xFF);
                    bytes[at + 2] = char(0xFF);
                    Put32(bytes, at + 3, value);
                } else {
                    Put32(bytes, at, value);
                }
            });
            EXPECT_TRUE(changed) << name;
            files.push_back({name + " " + std::to_string(value), damage_table::ReadBytes(scratch)});
        }
    };

    // The header.
    field("end of used space", 68, pastEnd);
    field("head of the free list", 72, pastEnd);
    field("size of the last block", 76, size);
    field("root table offset", 64, pastEnd + 9);
    // The object table.
    const std::uint32_t root = Get32(calendar, 64);
    const std::uint32_t level2 = Get32(calendar, root + 4);
    field("root table's first slot", root + 4, pastEnd + 9);
    field("level-2 table's first slot", level2 + 4, pastEnd + 9);
    field("an event's entry", map.EntryAt(kPlainEvent), pastEnd + 9);
    field("the event collection's entry", map.EntryAt(EventCollection), pastEnd + 9);
    field("the task collection's entry", map.EntryAt(TaskCollection), pastEnd + 9);
    // The blocks and the collections.
    const std::uint32_t record = map.OffsetOf(kPlainEvent);
    const std::uint32_t events = map.OffsetOf(EventCollection);
    const std::uint32_t tasks = map.OffsetOf(TaskCollection);
    field("an event record's block size", record - 9, pastFrom(record - 9));
    field("the block after an event record: its previous size", record - 9 + Get32(calendar, record - 9) + 4,
          pastEnd);
    field("the event collection's block size", events - 9, pastFrom(events - 9));
    field("the task collection's block size", tasks - 9, pastFrom(tasks - 9));
    reaching("an event record's block size", record);
    reaching("the event collection's block size", events);
    reaching("the task collection's block size", tasks);
    if (const std::uint32_t free = map.SomeFreeBlock(); free != 0) {
        field("a free block's size", free, pastFrom(free));
        field("a free block's next link", free + 9, pastEnd);
        field("a free block's previous link", free + 13, pastEnd);
    } else {
        ADD_FAILURE() << "the calendar has no free block";
    }
    // The records: the plain part's lengths and count, and a string of the enciphered part.
    field("an event record's used length", record + 4, pastFrom(record));
    field("an event record's plain length", record + 8, pastFrom(record));
    field("a series' exception count", map.OffsetOf(kSeries) + 56, size);
    field("a task record's used length", map.OffsetOf(kTask) + 4, pastFrom(map.OffsetOf(kTask)));
    // After the second block's tag, size and two dates, and the sound's four bytes: its path.
    stored("an event's sound path length", kPlainEvent, false, 164 + 24 + 4, size);
    // The lists' blobs: their counts, and a category's name.
    stored("item type count", kFixedItemTypes, true, 20, size);
    stored("category count", kFixedMasterCategories, true, 24, size);
    stored("location count", kFixedLocations, true, 24, size);
    stored("a category name's length", kFixedMasterCategories, true, 28 + 8, size, true);
    return files;
}

} // namespace hostile_files
