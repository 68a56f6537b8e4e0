// The damage table's calendars and damages.
#include "common/DamageTable.h"

#include "common/DataFileMap.h"
#include "common/LargeCalendar.h"
#include "core/document/CalendarDocument.h"
#include "core/items/ItemRef.h"
#include "core/items/Occurrence.h"
#include "core/lists/Category.h"
#include "core/lists/ItemFilter.h"
#include "core/lists/ItemType.h"
#include "core/lists/PrintStyleSet.h"
#include "core/storage/DataFile.h"
#include "core/storage/FixedObjectStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace DataFileLayout;

namespace damage_table {

namespace {

// Writes value in the host's byte order, as DataFileMap::U32 reads it back.
void Put32(QByteArray &bytes, std::uint32_t at, std::uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

// A failed ASSERT_EQ returns only from this helper; the test is marked failed and the caller goes
// on.
void Open(CCalendarDocument &doc, const QString &path, const QString &password)
{
    ASSERT_EQ(doc.OpenCalendarFile(path, password, nullptr, false), S_OK);
}

// Builds one base calendar, then five copies of it, each closed after a different last change.
// Every change starts from the same base bytes, so variants differ only by that change.
void MakeVariants(const QString &path, const QString &password, std::vector<Variant> &variants)
{
    CCalendarDocument doc;
    QFile::remove(path);
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(path, QStringLiteral("Years"), password), S_OK);
    Open(doc, path, password);
    LargeCalendarShape shape;
    shape.years = 2;
    shape.events = 900;
    shape.exceptions = 300;
    shape.tasks = 100;
    // Two years with 900 events, 300 exceptions and 100 tasks. In the deletes below, ids at or
    // above TaskCollection are tasks: three events and one task go.
    ASSERT_EQ(FillLargeCalendar(doc.GetDataFile(), shape), S_OK);
    // A few deletes, freed by the next open: the file has free blocks between records.
    for (const std::uint32_t id : {16u + 40, 16u + 41, 16u + 300, TaskCollection + 16 + 7})
        ASSERT_EQ(id >= TaskCollection ? doc.DeleteTask(id, false, true) : doc.DeleteEvent(id, false, true),
                  S_OK);
    doc.CloseCalendarFile();
    // The close after this reopen leaves the base file that every variant is restored to.
    Open(doc, path, password);
    doc.CloseCalendarFile();
    const QByteArray base = ReadBytes(path);
    const Snapshot baseItems = ReadItems(path, password);
    // 900 events plus 100 tasks, less the four deletes.
    ASSERT_EQ(baseItems.size(), 996u);

    const std::uint32_t series = 16 + 500; // every fifth event is a series
    // Each last change: its name, the change made on the open document, and the ids it deletes.
    const struct
    {
        const char *name;
        std::function<void()> change;
        std::vector<std::uint32_t> gone;
    } lastChanges[] = {
        {"a delete", [&] { ASSERT_EQ(doc.DeleteEvent(series, false, true), S_OK); }, {series}},
        {"an update",
         [&] {
             CEventItem event(16 + 123);
             ASSERT_EQ(doc.LoadEvent(event), S_OK);
             event.SetSubject(QStringLiteral("Changed at the last"));
             event.SetNotes(QStringLiteral("Notes that move the record to a larger block. ").repeated(12));
             ASSERT_EQ(doc.StoreEvent(event, true), S_OK);
         },
         {}},
        {"a new item",
         [&] {
             CEventItem event;
             event.SetSubject(QStringLiteral("Added at the last"));
             event.SetStart(CDateTime(2019, 6, 3, 9, 0));
             event.SetDuration(CDateSpan::FromMinutes(60));
             ASSERT_EQ(doc.StoreEvent(event, true), S_OK);
         },
         {}},
        {"a change of a series",
         [&] {
             CEventItem event(series);
             ASSERT_EQ(doc.LoadEvent(event), S_OK);
             ASSERT_TRUE(event.IsRecurring());
             // Steps to the third occurrence NextOccurrence finds, searching each time from a
             // minute (1/1440 day) after the last start so the same one is not found again, then
             // deletes it by its key date.
             COccurrence occurrence;
             CDateTime from = event.GetStart();
             for (int i = 0; i < 3; ++i) {
                 ASSERT_TRUE(event.NextOccurrence(from, occurrence));
                 from = CDateTime(occurrence.start.Value() + 1.0 / 1440.0);
             }
             ASSERT_EQ(doc.DeleteOccurrence(series, occurrence.keyDate, true, true), S_OK);
         },
         {}},
        {"a task's completion",
         [&] {
             CItemRef holder;
             ASSERT_EQ(doc.LoadItemRef(holder, 2, TaskCollection + 16 + 50), S_OK);
             ASSERT_EQ(doc.ToggleTaskCompleted(holder, false), S_OK);
         },
         {}},
    };
    // The same doc object is opened on the restored base bytes for each change.
    for (const auto &last : lastChanges) {
        WriteBytes(path, base);
        Open(doc, path, password);
        last.change();
        doc.CloseCalendarFile();
        Variant v;
        // E.g. "protected, an update".
        v.name = QStringLiteral("%1, %2").arg(password.isEmpty() ? "plain" : "protected", last.name);
        v.password = password;
        v.bytes = ReadBytes(path);
        v.items = ReadItems(path, password);
        v.gone = last.gone;
        // A deleted id must be missing from what a reader finds.
        for (const std::uint32_t id : v.gone)
            EXPECT_FALSE(v.items.count(id));
        variants.push_back(std::move(v));
    }
}

// One record of each item kind plus the document's own lists, stored, closed and reopened; the
// bytes, items, lists and the ids of every record are kept for RecordDamages.
void MakeRecordCalendar(const QString &path, const QString &password, RecordCalendar &calendar)
{
    CCalendarDocument doc;
    QFile::remove(path);
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(path, QStringLiteral("Records"), password), S_OK);
    Open(doc, path, password);
    // if constexpr picks StoreEvent for a CEventItem and StoreTask for anything else; the id is
    // read after the store and kept under its kind name, which RecordDamages matches.
    const auto store = [&](auto &item, const char *kind) {
        if constexpr (std::is_same_v<std::decay_t<decltype(item)>, CEventItem>)
            ASSERT_EQ(doc.StoreEvent(item, true), S_OK);
        else
            ASSERT_EQ(doc.StoreTask(item, true), S_OK);
        calendar.records.emplace_back(kind, item.GetRecordId());
    };
    // Read whole by the open's walk for its reminder.
    CEventItem event;
    event.SetSubject(QStringLiteral("Dentist"));
    event.SetLocation(QStringLiteral("High Street"));
    event.SetStart(CDateTime(2024, 3, 14, 9, 0));
    event.SetDuration(CDateSpan(1.0 / 24));
    event.SetReminder(true, CDateSpan(10.0 / 1440));
    store(event, "event");
    // No reminder of its own or of its occurrences: the walk reads only a few words of it.
    CEventItem series;
    series.SetSubject(QStringLiteral("Choir practice"));
    series.SetNotes(QStringLiteral("Bring the scores"));
    series.SetCategories(QStringLiteral("Family"));
    series.SetStart(CDateTime(2024, 3, 4, 19, 0));
    series.SetDuration(CDateSpan(2.0 / 24));
    series.SetRecurrence(0x200 | 0x1000 | 0x04, 1, 0, series.GetStart(), CDateTime());
    for (const int day : {11, 18}) {
        CRecurrenceException moved;
        // Key dates keep the series' 19:00 start; each moved occurrence starts at 20:00 and lasts
        // one hour.
        moved.keyDate = CDateTime(2024, 3, day, 19, 0);
        moved.newStart = CDateTime(2024, 3, day, 20, 0);
        moved.duration = CDateSpan(1.0 / 24);
        moved.SetSubject(true, QStringLiteral("Choir, an hour later"));
        series.AppendStoredException(moved);
    }
    store(series, "series with exceptions");
    CTaskItem task;
    task.SetSubject(QStringLiteral("Tax return"));
    task.SetDueDate(CDateTime(2024, 3, 20));
    task.SetReminderTime(CDateTime(2024, 3, 20, 9, 0));
    task.SetFlag(CCalendarItem::FlagReminder, true);
    store(task, "task");
    CTaskItem recurring;
    recurring.SetSubject(QStringLiteral("Water the plants"));
    recurring.SetDueDate(CDateTime(2024, 3, 15));
    recurring.SetRecurrence(0x200 | 0x1000 | 0x40, 1, 0, CDateTime(2024, 3, 15), CDateTime());
    store(recurring, "recurring task");

    AddOwnLists(doc);
    // The lists' records sit at fixed ids, so they are listed by those ids, not through a store.
    calendar.records.emplace_back("item types", kFixedItemTypes);
    calendar.records.emplace_back("master categories", kFixedMasterCategories);
    calendar.records.emplace_back("locations", kFixedLocations);
    calendar.records.emplace_back("print styles", kFixedPrintStyles);
    doc.CloseCalendarFile();
    // Opened once more, so that the last change is settled and each entry names its record.
    Open(doc, path, password);
    calendar.lists = ListsOf(doc);
    doc.CloseCalendarFile();
    calendar.name = password.isEmpty() ? QStringLiteral("plain") : QStringLiteral("protected");
    calendar.password = password;
    calendar.bytes = ReadBytes(path);
    calendar.items = ReadItems(path, password);
    // Event, series, task and recurring task.
    ASSERT_EQ(calendar.items.size(), 4u);
    EXPECT_EQ(calendar.lists.dayHeader, QStringLiteral("Choir rota"));
    // Each listed record must have a nonzero offset in the object table, since RecordDamages
    // writes at that offset.
    const DataFileMap map(calendar.bytes);
    for (const auto &[kind, id] : calendar.records)
        ASSERT_NE(map.OffsetOf(id), 0u) << kind;
}

} // namespace

// Each list is saved right after its change.
void AddOwnLists(CCalendarDocument &doc)
{
    CItemTypeList &types = doc.GetItemTypes();
    CItemType own;
    own.SetName(QStringLiteral("Choir"));
    // The new type gets blank large and small images from the type list's own image lists.
    ImagePixels large = types.GetLargeImages().BlankImage(), small = types.GetSmallImages().BlankImage();
    ASSERT_TRUE(types.AddType(own, large, small));
    CItemFilter filter;
    filter.SetName(QStringLiteral("Only choir"));
    filter.SetItemTypeNames({QStringLiteral("Choir")});
    ASSERT_TRUE(types.AddFilter(filter));
    ASSERT_EQ(doc.SaveItemTypes(), S_OK);
    ASSERT_TRUE(doc.GetMasterList().Add(CCategory(QStringLiteral("Family"))));
    ASSERT_TRUE(doc.GetMasterList().Add(CCategory(QStringLiteral("Work"))));
    ASSERT_EQ(doc.GetMasterList().Save(doc.GetDataFile()), S_OK);
    ASSERT_TRUE(doc.GetLocationList().Add(CCategory(QStringLiteral("Town hall"))));
    ASSERT_EQ(doc.GetLocationList().Save(doc.GetDataFile()), S_OK);
    CPrintStyleSet styles;
    ASSERT_EQ(styles.Load(doc.GetDataFile(), false), S_OK);
    CPrintStyle day;
    day.headerLeft = QStringLiteral("Choir rota");
    // Style 257's left header is what ListsOf reads back as dayHeader.
    styles.SetStyle(257, day);
    ASSERT_EQ(styles.Save(doc.GetDataFile()), S_OK);
}

// Filters go into types too, with a "filter " prefix that tells them from type names. dayHeader
// stays empty if the print styles do not load or style 257 is missing.
Lists ListsOf(CCalendarDocument &document)
{
    Lists lists;
    const CItemTypeList &types = document.GetItemTypes();
    for (int i = 0; i < types.GetTypeCount(); ++i)
        lists.types.append(types.GetType(i)->GetName());
    for (int i = 0; i < types.GetFilterCount(); ++i)
        lists.types.append(QStringLiteral("filter ") + types.GetFilter(i)->GetName());
    for (int i = 0; i < document.GetMasterList().GetCount(); ++i)
        lists.categories.append(document.GetMasterList().GetAt(i)->GetName());
    for (int i = 0; i < document.GetLocationList().GetCount(); ++i)
        lists.locations.append(document.GetLocationList().GetAt(i)->GetName());
    CPrintStyleSet styles;
    if (styles.LoadOrStartAfresh(document.GetDataFile(), document.IsReadOnly()) == S_OK && styles.GetStyle(257))
        lists.dayHeader = styles.GetStyle(257)->headerLeft;
    return lists;
}

const std::vector<RecordCalendar> &RecordCalendars()
{
    // Built on the first call and kept for the program's life; the temporary directory goes at the
    // end of the block, so only the bytes in memory remain.
    static std::vector<RecordCalendar> calendars;
    if (calendars.empty()) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("records.qvd"));
        // Plain first, then protected; both use the same path, which MakeRecordCalendar removes
        // before creating.
        for (const QString &password : {QString(), QStringLiteral("pw")}) {
            RecordCalendar calendar;
            MakeRecordCalendar(path, password, calendar);
            calendars.push_back(std::move(calendar));
        }
    }
    return calendars;
}

// For each listed record and each plain field of its kind, one damage per changed value, each on
// its own copy of the bytes.
std::vector<Damage> RecordDamages(const RecordCalendar &calendar)
{
    // Where the record of the object starts in the file, and the plain fields of each kind.
    const DataFileMap map(calendar.bytes);
    struct Field
    {
        const char *name;
        std::uint32_t at;
        bool length; // a length: also a cipher block either way
    };
    // Field offsets are counted from the record's start; events add a third field at 56.
    const Field itemFields[] = {{"declared size", 4, true}, {"plain length", 8, true}};
    const Field eventFields[] = {{"declared size", 4, true}, {"plain length", 8, true}, {"exception count", 56, false}};
    std::vector<Damage> damages;
    for (const auto &[kind, id] : calendar.records) {
        // These names must match the kinds MakeRecordCalendar stores.
        const bool event = kind == "event" || kind == "series with exceptions";
        const std::uint32_t record = map.OffsetOf(id);
        for (const Field &field : event ? std::vector<Field>(std::begin(eventFields), std::end(eventFields))
                                        : std::vector<Field>(std::begin(itemFields), std::end(itemFields))) {
            const std::uint32_t value = map.U32(record + field.at);
            // Unsigned arithmetic wraps: lowering 0 gives 0xFFFFFFFF, and raising 0xFFFFFFFF gives
            // 0.
            std::vector<std::pair<const char *, std::uint32_t>> values = {
                {"lowered", value - 1}, {"raised", value + 1}, {"zeroed", 0}, {"set to its maximum", 0xFFFFFFFF}};
            if (field.length) {
                values.emplace_back("lowered by a cipher block", value - 16);
                values.emplace_back("raised by a cipher block", value + 16);
            }
            for (const auto &[how, damaged] : values) {
                // Skips values equal to the field's own (zeroing a zero, say) and lowering a zero,
                // which would repeat "set to its maximum". Lowering 0 by a cipher block still
                // wraps to 0xFFFFFFF0 and is kept.
                if (damaged == value || (how == std::string("lowered") && value == 0))
                    continue;
                QByteArray bytes = calendar.bytes;
                Put32(bytes, record + field.at, damaged);
                // E.g. "event, declared size raised (96 to 97)" for a size of 96.
                damages.push_back({kind + ", " + field.name + " " + how + " (" + std::to_string(value) + " to " +
                                       std::to_string(damaged) + ")",
                                   bytes});
            }
        }
    }
    return damages;
}

// Any failure to open, validate or give a required password returns an empty snapshot. Both walks
// return S_OK for every id, so an item that fails to load is left out and the walk goes on.
Snapshot ReadItems(const QString &path, const QString &password)
{
    Snapshot items;
    CDataFile file;
    if (file.Open(path, true) != S_OK || file.Validate() != S_OK)
        return items;
    if (file.GetPasswordState() == CDataFile::PasswordRequired && file.CheckPassword(password) != S_OK)
        return items;
    file.EnumEvents([&](std::uint32_t id) {
        CEventItem event(id);
        if (file.LoadEvent(event) == S_OK)
            items[id] = RecordOf(event);
        return S_OK;
    });
    file.EnumTasks([&](std::uint32_t id) {
        CTaskItem task(id);
        if (file.LoadTask(task) == S_OK)
            items[id] = RecordOf(task);
        return S_OK;
    });
    return items;
}

QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    // An empty array when the file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncate drops whatever of the old file lies past the new bytes.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

const std::vector<Variant> &Variants()
{
    // Built once, plain then protected, with five last changes each.
    static std::vector<Variant> variants;
    if (variants.empty()) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("years.qvd"));
        for (const QString &password : {QString(), QStringLiteral("pw")})
            MakeVariants(path, password, variants);
    }
    return variants;
}

// Picks items by position: x a third of the way through its kind's ids, y the one whose record
// lies next after x's in the file, z midway through the other kind, and w two thirds of the way
// through. Each add applies one change, or two, to a fresh copy of v.bytes.
std::vector<Damage> Damages(const Variant &v, std::uint32_t collection)
{
    const DataFileMap map(v.bytes);
    // Ids at or above TaskCollection are tasks; v.items is a std::map, so both lists come out in
    // ascending id order. Both must be non-empty.
    std::vector<std::uint32_t> ofKind, other;
    for (const auto &item : v.items)
        (item.first >= TaskCollection) == (collection == TaskCollection) ? ofKind.push_back(item.first)
                                                                         : other.push_back(item.first);
    const std::uint32_t x = ofKind[ofKind.size() / 3];
    // The item of the kind whose record lies next after x's.
    std::uint32_t y = 0;
    for (const std::uint32_t id : ofKind) {
        // y stays 0 when x's record is the last of its kind in the file.
        if (id != x && map.OffsetOf(id) > map.OffsetOf(x) && (y == 0 || map.OffsetOf(id) < map.OffsetOf(y)))
            y = id;
    }
    const std::uint32_t z = other[other.size() / 2];
    const std::uint32_t w = ofKind[ofKind.size() * 2 / 3];
    // x's six-byte entry in the object table: four bytes of offset, then the present flag at entry
    // + 4.
    const std::uint32_t entry = map.EntryAt(x);
    const std::vector<std::uint32_t> unnamed = map.UnnamedBlocks();
    const std::uint32_t freeBlock = map.SomeFreeBlock();
    const std::uint32_t array = map.OffsetOf(collection);
    // The start of the kind's slot array, rounded up to a 512-byte boundary; e.g. 70000 becomes
    // 70144.
    const std::uint32_t sector = (array + 511) / 512 * 512;
    std::vector<Damage> damages;
    const auto add = [&](const std::string &name, const std::function<void(QByteArray &)> &damage) {
        QByteArray bytes = v.bytes;
        damage(bytes);
        damages.push_back({name, bytes});
    };
    // A block's data lies 9 bytes past its start in DataFileMap, hence the + 9.
    add("entry offset past the used end",
        [&](QByteArray &b) { Put32(b, entry, map.UsedEnd() + 16 * 37 + 9); });
    // An item whose entry lies across a boundary of half a sector, 3 bytes of its offset before it:
    // its offset past the used end by the high byte alone, the low three those of another record of
    // its kind. A write of the offset torn at that boundary could name that record.
    std::uint32_t across = 0;
    for (const std::uint32_t id : ofKind) {
        // An entry at 253 mod 256 has bytes 0 to 2 of its offset before the boundary and byte 3
        // after it.
        if (map.EntryAt(id) % 256 == 253 && id != y) {
            across = id;
            break;
        }
    }
    if (across != 0)
        add("entry across half a sector, offset past the used end", [&](QByteArray &b) {
            // Keeps y's low three bytes and makes the high byte 1; e.g. 0x01A2B9 becomes
            // 0x0101A2B9.
            Put32(b, map.EntryAt(across), (map.OffsetOf(y) & 0xFFFFFF) | 0x1000000);
        });
    add("entry offset to zero", [&](QByteArray &b) { Put32(b, entry, 0); });
    add("entry offset to a neighbour's record", [&](QByteArray &b) { Put32(b, entry, map.OffsetOf(y)); });
    if (freeBlock != 0)
        add("entry offset to a free block", [&](QByteArray &b) { Put32(b, entry, freeBlock); });
    add("entry offset to the other kind's record", [&](QByteArray &b) { Put32(b, entry, map.OffsetOf(z)); });
    if (!unnamed.empty())
        add("entry offset to the record the last change released",
            [&](QByteArray &b) { Put32(b, entry, unnamed.front()); });
    add("present flag cleared", [&](QByteArray &b) { b[entry + 4] = 0; });
    // The offset and the present flag both go, and the entry's last byte too.
    add("the entry's six bytes zeroed", [&](QByteArray &b) { std::memset(b.data() + entry, 0, 6); });
    // SlotAt(x) is x's four-byte slot in its collection's array.
    add("one slot zeroed", [&](QByteArray &b) { Put32(b, map.SlotAt(x), 0); });
    add("one slot of junk", [&](QByteArray &b) { Put32(b, map.SlotAt(x), 0x5A5A5A5A); });
    // A free slot between items (one the calendar's deletes gave up) read as junk.
    std::uint32_t hole = 0;
    // Finds the first zero slot below the kind's highest id; zero slots after the last item are
    // not holes.
    for (std::uint32_t id = collection + 16; id < collection + 16 + map.SlotCount(collection) && !hole;
         ++id) {
        if (map.U32(map.SlotAt(id)) == 0 && id < ofKind.back())
            hole = id;
    }
    if (hole != 0)
        add("a free slot of junk", [&](QByteArray &b) { Put32(b, map.SlotAt(hole), 0x5A5A5A5A); });
    add("a sector of slots zeroed", [&](QByteArray &b) { std::memset(b.data() + sector, 0, 512); });
    add("a sector of slots of junk", [&](QByteArray &b) {
        // Seeded with the sector's offset, so each build makes the same junk.
        std::mt19937 random(sector);
        for (std::uint32_t at = sector; at < sector + 512; ++at)
            b[at] = char(random());
    });
    // The byte before a block's data is byte 8 of the block, whose low bit DataFileMap reads as in
    // use.
    add("the record block's in-use flag cleared",
        [&](QByteArray &b) { b[map.OffsetOf(x) - 1] = char(b[map.OffsetOf(x) - 1] & ~1); });
    if (freeBlock != 0)
        add("a free block's in-use flag set",
            [&](QByteArray &b) { b[freeBlock - 1] = char(b[freeBlock - 1] | 1); });
    // The collection's own entry in the object table, which names its slot array.
    const std::uint32_t collectionEntry = map.EntryAt(collection);
    add("collection entry past the used end",
        [&](QByteArray &b) { Put32(b, collectionEntry, map.UsedEnd() + 16 * 53 + 9); });
    add("collection entry to zero", [&](QByteArray &b) { Put32(b, collectionEntry, 0); });
    add("collection entry to a record", [&](QByteArray &b) { Put32(b, collectionEntry, map.OffsetOf(y)); });
    // w sits two thirds of the way through the kind and x a third, so with two or more items of
    // the kind they differ.
    add("two at once: an entry past the end and another item's slot zeroed", [&](QByteArray &b) {
        Put32(b, entry, map.UsedEnd() + 16 * 37 + 9);
        Put32(b, map.SlotAt(w), 0);
    });
    add("two at once: a present flag and another entry's offset", [&](QByteArray &b) {
        b[entry + 4] = 0;
        Put32(b, map.EntryAt(w), 0);
    });
    return damages;
}

} // namespace damage_table
