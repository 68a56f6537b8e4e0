// The damage table's calendars and damages.
#include "common/DamageTable.h"

#include "common/DataFileMap.h"
#include "common/LargeCalendar.h"
#include "core/document/CalendarDocument.h"
#include "core/items/ItemRef.h"
#include "core/items/Occurrence.h"
#include "core/storage/DataFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace DataFileLayout;

namespace damage_table {

namespace {

void Put32(QByteArray &bytes, std::uint32_t at, std::uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

void Open(CCalendarDocument &doc, const QString &path, const QString &password)
{
    ASSERT_EQ(doc.OpenCalendarFile(path, password, nullptr, false), S_OK);
}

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
    ASSERT_EQ(FillLargeCalendar(doc.GetDataFile(), shape), S_OK);
    // A few deletes, freed by the next open: the file has free blocks between records.
    for (const std::uint32_t id : {16u + 40, 16u + 41, 16u + 300, TaskCollection + 16 + 7})
        ASSERT_EQ(id >= TaskCollection ? doc.DeleteTask(id, false, true) : doc.DeleteEvent(id, false, true),
                  S_OK);
    doc.CloseCalendarFile();
    Open(doc, path, password);
    doc.CloseCalendarFile();
    const QByteArray base = ReadBytes(path);
    const Snapshot baseItems = ReadItems(path, password);
    ASSERT_EQ(baseItems.size(), 996u);

    const std::uint32_t series = 16 + 500; // every fifth event is a series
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
    for (const auto &last : lastChanges) {
        WriteBytes(path, base);
        Open(doc, path, password);
        last.change();
        doc.CloseCalendarFile();
        Variant v;
        v.name = QStringLiteral("%1, %2").arg(password.isEmpty() ? "plain" : "protected", last.name);
        v.password = password;
        v.bytes = ReadBytes(path);
        v.items = ReadItems(path, password);
        v.gone = last.gone;
        for (const std::uint32_t id : v.gone)
            EXPECT_FALSE(v.items.count(id));
        variants.push_back(std::move(v));
    }
}

} // namespace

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
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

const std::vector<Variant> &Variants()
{
    static std::vector<Variant> variants;
    if (variants.empty()) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("years.qvd"));
        for (const QString &password : {QString(), QStringLiteral("pw")})
            MakeVariants(path, password, variants);
    }
    return variants;
}

std::vector<Damage> Damages(const Variant &v, std::uint32_t collection)
{
    const DataFileMap map(v.bytes);
    std::vector<std::uint32_t> ofKind, other;
    for (const auto &item : v.items)
        (item.first >= TaskCollection) == (collection == TaskCollection) ? ofKind.push_back(item.first)
                                                                         : other.push_back(item.first);
    const std::uint32_t x = ofKind[ofKind.size() / 3];
    // The item of the kind whose record lies next after x's.
    std::uint32_t y = 0;
    for (const std::uint32_t id : ofKind) {
        if (id != x && map.OffsetOf(id) > map.OffsetOf(x) && (y == 0 || map.OffsetOf(id) < map.OffsetOf(y)))
            y = id;
    }
    const std::uint32_t z = other[other.size() / 2];
    const std::uint32_t w = ofKind[ofKind.size() * 2 / 3];
    const std::uint32_t entry = map.EntryAt(x);
    const std::vector<std::uint32_t> unnamed = map.UnnamedBlocks();
    const std::uint32_t freeBlock = map.SomeFreeBlock();
    const std::uint32_t array = map.OffsetOf(collection);
    const std::uint32_t sector = (array + 511) / 512 * 512;
    std::vector<Damage> damages;
    const auto add = [&](const std::string &name, const std::function<void(QByteArray &)> &damage) {
        QByteArray bytes = v.bytes;
        damage(bytes);
        damages.push_back({name, bytes});
    };
    add("entry offset past the used end",
        [&](QByteArray &b) { Put32(b, entry, map.UsedEnd() + 16 * 37 + 9); });
    // An item whose entry lies across a boundary of half a sector, 3 bytes of its offset before it:
    // its offset past the used end by the high byte alone, the low three those of another record of
    // its kind. A write of the offset torn at that boundary could name that record.
    std::uint32_t across = 0;
    for (const std::uint32_t id : ofKind) {
        if (map.EntryAt(id) % 256 == 253 && id != y) {
            across = id;
            break;
        }
    }
    if (across != 0)
        add("entry across half a sector, offset past the used end", [&](QByteArray &b) {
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
    add("the entry's six bytes zeroed", [&](QByteArray &b) { std::memset(b.data() + entry, 0, 6); });
    add("one slot zeroed", [&](QByteArray &b) { Put32(b, map.SlotAt(x), 0); });
    add("one slot of junk", [&](QByteArray &b) { Put32(b, map.SlotAt(x), 0x5A5A5A5A); });
    // A free slot between items (one the calendar's deletes gave up) read as junk.
    std::uint32_t hole = 0;
    for (std::uint32_t id = collection + 16; id < collection + 16 + map.SlotCount(collection) && !hole;
         ++id) {
        if (map.U32(map.SlotAt(id)) == 0 && id < ofKind.back())
            hole = id;
    }
    if (hole != 0)
        add("a free slot of junk", [&](QByteArray &b) { Put32(b, map.SlotAt(hole), 0x5A5A5A5A); });
    add("a sector of slots zeroed", [&](QByteArray &b) { std::memset(b.data() + sector, 0, 512); });
    add("a sector of slots of junk", [&](QByteArray &b) {
        std::mt19937 random(sector);
        for (std::uint32_t at = sector; at < sector + 512; ++at)
            b[at] = char(random());
    });
    add("the record block's in-use flag cleared",
        [&](QByteArray &b) { b[map.OffsetOf(x) - 1] = char(b[map.OffsetOf(x) - 1] & ~1); });
    if (freeBlock != 0)
        add("a free block's in-use flag set",
            [&](QByteArray &b) { b[freeBlock - 1] = char(b[freeBlock - 1] | 1); });
    const std::uint32_t collectionEntry = map.EntryAt(collection);
    add("collection entry past the used end",
        [&](QByteArray &b) { Put32(b, collectionEntry, map.UsedEnd() + 16 * 53 + 9); });
    add("collection entry to zero", [&](QByteArray &b) { Put32(b, collectionEntry, 0); });
    add("collection entry to a record", [&](QByteArray &b) { Put32(b, collectionEntry, map.OffsetOf(y)); });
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
