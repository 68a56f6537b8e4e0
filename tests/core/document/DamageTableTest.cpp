// The damage table: calendars of about a thousand items (one of them protected), whose last
// change before closing was each of a delete, an update, a new item, a change of a series and a
// task's completion, each damaged in each way the object table, the collections and the block
// flags can take damage, alone and two at once, for events and for tasks, then opened read-only and
// for writing through the document. Each open either shows every item as the undamaged file holds
// it, or names each item it cannot keep (its record kept in the file), or opens read-only with the
// damage named and the file as it was; never a deleted item or another item's record under an
// item's id. A read-only open writes nothing and shows what the open for writing would.
#include "core/document/DocumentTestSupport.h"

#include "common/DataFileMap.h"
#include "common/LargeCalendar.h"
#include "core/storage/MemoryStream.h"
#include "core/storage/StorageTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <cstring>
#include <functional>
#include <random>

using namespace document_test;
using namespace DataFileLayout;

namespace {

using Snapshot = std::map<std::uint32_t, QByteArray>;

template <class Item> QByteArray RecordOf(const Item &item)
{
    CMemoryStream stream;
    item.Write(stream);
    return QByteArray(reinterpret_cast<const char *>(stream.GetBuffer()), qsizetype(stream.GetPosition()));
}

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

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void Put32(QByteArray &bytes, std::uint32_t at, std::uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

// A calendar as its last change left it: its bytes, and what a reader finds in it.
struct Variant
{
    QString name;
    QString password;
    QByteArray bytes;
    Snapshot items;
    std::vector<std::uint32_t> gone; // items the last change deleted
};

// One damage of the table, made on a copy of a variant's bytes.
struct Damage
{
    std::string name;
    QByteArray bytes;
};

class DamageTable : public DocumentFixture
{
  protected:
    // The two calendars, each with its five last changes, made once per run of the program.
    const std::vector<Variant> &Variants()
    {
        static std::vector<Variant> variants;
        if (variants.empty()) {
            for (const QString &password : {QString(), QStringLiteral("pw")})
                MakeVariants(password, variants);
        }
        return variants;
    }

    void Open(const QString &password)
    {
        m_prompt.passwords = {password};
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    }

    void MakeVariants(const QString &password, std::vector<Variant> &variants)
    {
        QFile::remove(m_path);
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_path, QStringLiteral("Years"), password), S_OK);
        Open(password);
        LargeCalendarShape shape;
        shape.years = 2;
        shape.events = 900;
        shape.exceptions = 300;
        shape.tasks = 100;
        ASSERT_EQ(FillLargeCalendar(m_doc.GetDataFile(), shape), S_OK);
        // A few deletes, freed by the next open: the file has free blocks between records.
        for (const std::uint32_t id : {16u + 40, 16u + 41, 16u + 300, TaskCollection + 16 + 7})
            ASSERT_EQ(id >= TaskCollection ? m_doc.DeleteTask(id, false, true)
                                           : m_doc.DeleteEvent(id, false, true),
                      S_OK);
        m_doc.CloseCalendarFile();
        Open(password);
        m_doc.CloseCalendarFile();
        const QByteArray base = storage_test::ReadWholeFile(m_path);
        const Snapshot baseItems = ReadItems(m_path, password);
        ASSERT_EQ(baseItems.size(), 996u);

        const std::uint32_t series = 16 + 500; // every fifth event is a series
        const struct
        {
            const char *name;
            std::function<void()> change;
            std::vector<std::uint32_t> gone;
        } lastChanges[] = {
            {"a delete", [&] { ASSERT_EQ(m_doc.DeleteEvent(series, false, true), S_OK); }, {series}},
            {"an update",
             [&] {
                 CEventItem event(16 + 123);
                 ASSERT_EQ(m_doc.LoadEvent(event), S_OK);
                 event.SetSubject(QStringLiteral("Changed at the last"));
                 event.SetNotes(
                     QStringLiteral("Notes that move the record to a larger block. ").repeated(12));
                 ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
             },
             {}},
            {"a new item",
             [&] {
                 CEventItem event;
                 event.SetSubject(QStringLiteral("Added at the last"));
                 event.SetStart(CDateTime(2019, 6, 3, 9, 0));
                 event.SetDuration(Hours(1));
                 ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
             },
             {}},
            {"a change of a series",
             [&] {
                 CEventItem event(series);
                 ASSERT_EQ(m_doc.LoadEvent(event), S_OK);
                 ASSERT_TRUE(event.IsRecurring());
                 COccurrence occurrence;
                 CDateTime from = event.GetStart();
                 for (int i = 0; i < 3; ++i) {
                     ASSERT_TRUE(event.NextOccurrence(from, occurrence));
                     from = CDateTime(occurrence.start.Value() + 1.0 / 1440.0);
                 }
                 ASSERT_EQ(m_doc.DeleteOccurrence(series, occurrence.keyDate, true, true), S_OK);
             },
             {}},
            {"a task's completion",
             [&] {
                 CItemRef holder;
                 ASSERT_EQ(m_doc.LoadItemRef(holder, 2, TaskCollection + 16 + 50), S_OK);
                 ASSERT_EQ(m_doc.ToggleTaskCompleted(holder, false), S_OK);
             },
             {}},
        };
        for (const auto &last : lastChanges) {
            WriteBytes(m_path, base);
            Open(password);
            last.change();
            m_doc.CloseCalendarFile();
            Variant v;
            v.name = QStringLiteral("%1, %2").arg(password.isEmpty() ? "plain" : "protected", last.name);
            v.password = password;
            v.bytes = storage_test::ReadWholeFile(m_path);
            v.items = ReadItems(m_path, password);
            v.gone = last.gone;
            for (const std::uint32_t id : v.gone)
                EXPECT_FALSE(v.items.count(id));
            variants.push_back(std::move(v));
        }
    }

    // The damages of the table for the items of one kind (EventCollection or TaskCollection).
    static std::vector<Damage> Damages(const Variant &v, std::uint32_t collection)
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
            if (id != x && map.OffsetOf(id) > map.OffsetOf(x) &&
                (y == 0 || map.OffsetOf(id) < map.OffsetOf(y)))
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
        add("entry offset to zero", [&](QByteArray &b) { Put32(b, entry, 0); });
        add("entry offset to a neighbour's record", [&](QByteArray &b) { Put32(b, entry, map.OffsetOf(y)); });
        if (freeBlock != 0)
            add("entry offset to a free block", [&](QByteArray &b) { Put32(b, entry, freeBlock); });
        add("entry offset to the other kind's record",
            [&](QByteArray &b) { Put32(b, entry, map.OffsetOf(z)); });
        if (!unnamed.empty())
            add("entry offset to the record the last change released",
                [&](QByteArray &b) { Put32(b, entry, unnamed.front()); });
        add("present flag cleared", [&](QByteArray &b) { b[entry + 4] = 0; });
        add("the entry's six bytes zeroed", [&](QByteArray &b) { std::memset(b.data() + entry, 0, 6); });
        add("one slot zeroed", [&](QByteArray &b) { Put32(b, map.SlotAt(x), 0); });
        add("one slot of junk", [&](QByteArray &b) { Put32(b, map.SlotAt(x), 0x5A5A5A5A); });
        // A free slot between items (one the calendar's deletes gave up) read as junk.
        std::uint32_t hole = 0;
        for (std::uint32_t id = collection + 16; id < collection + 16 + map.SlotCount(collection) && !hole; ++id) {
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
        add("collection entry to a record",
            [&](QByteArray &b) { Put32(b, collectionEntry, map.OffsetOf(y)); });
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

    // Opens one damaged copy read-only, as a second person or "Open as read-only" does: no item
    // shows another item's record, an old version or a deleted item; each item it leaves out is
    // named in the one message; nothing is written.
    void CheckReadOnly(const Variant &v, const Damage &damage)
    {
        m_messages.shown.clear();
        m_prompt.passwords = {v.password};
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, true, true), S_OK);
        // Closed however the checks end, so that one failure does not hold the next open up.
        const auto closed = qScopeGuard([this] { m_doc.CloseCalendarFile(); });
        ASSERT_TRUE(m_doc.IsReadOnly());
        EXPECT_TRUE(m_doc.GetMainWindowTitle().contains(QLatin1String(" (Read-Only)")));
        const QString told = m_messages.shown.isEmpty() ? QString() : m_messages.shown.last().text;
        EXPECT_LE(m_messages.shown.size(), 1);
        const Snapshot shown = CalendarItems();
        for (const auto &[id, record] : shown) {
            ASSERT_TRUE(v.items.count(id)) << "read-only, item " << id << " is no item of the calendar";
            EXPECT_TRUE(v.items.at(id) == record) << "read-only, item " << id << " shows another record";
        }
        const OpenFindings findings = m_doc.GetDataFile().GetOpenFindings();
        std::vector<std::uint32_t> missing, named = findings.lost;
        named.insert(named.end(), findings.hidden.begin(), findings.hidden.end());
        std::sort(named.begin(), named.end());
        for (const auto &item : v.items) {
            if (!shown.count(item.first))
                missing.push_back(item.first);
        }
        EXPECT_EQ(missing, named) << "read-only: " << qPrintable(told);
        if (!missing.empty()) {
            EXPECT_TRUE(told.contains(QLatin1String("could not be found")) ||
                        told.contains(QLatin1String("no longer listed")))
                << qPrintable(told);
            // Opened read-only as asked, or as any open would have to.
            EXPECT_TRUE(told.contains(QLatin1String("(Read-Only)")) ||
                        told.contains(QLatin1String("read-only mode")))
                << qPrintable(told);
        }
        m_doc.CloseCalendarFile();
        EXPECT_TRUE(storage_test::ReadWholeFile(m_path) == damage.bytes) << "a read-only open wrote";
        m_readOnlyOutcomes[damage.name + " (" + m_kind + ")"] += missing.empty() ? "W" : "N";
    }

    // Opens one damaged copy read-only, then for writing, and checks what each open does with it.
    void Check(const Variant &v, const Damage &damage)
    {
        SCOPED_TRACE(v.name.toStdString() + ": " + damage.name);
        WriteBytes(m_path, damage.bytes);
        // First read-only: the open for writing changes the file.
        CheckReadOnly(v, damage);
        m_messages.shown.clear();
        m_prompt.passwords = {v.password};
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
        const QString told = m_messages.shown.isEmpty() ? QString() : m_messages.shown.last().text;
        EXPECT_LE(m_messages.shown.size(), 1);
        const Snapshot shown = CalendarItems();
        // Never another record, or a deleted item's, under an item's id.
        for (const auto &[id, record] : shown) {
            ASSERT_TRUE(v.items.count(id)) << "item " << id << " is no item of the calendar";
            ASSERT_TRUE(v.items.at(id) == record) << "item " << id << " shows another record";
        }
        std::vector<std::uint32_t> missing;
        for (const auto &item : v.items) {
            if (!shown.count(item.first))
                missing.push_back(item.first);
        }
        if (m_doc.IsReadOnly()) {
            // Read-only with the damage named; nothing written.
            EXPECT_TRUE(told.contains(QLatin1String("read-only mode"))) << qPrintable(told);
            EXPECT_TRUE(told.contains(QDir::toNativeSeparators(m_path))) << qPrintable(told);
            m_doc.CloseCalendarFile();
            EXPECT_TRUE(storage_test::ReadWholeFile(m_path) == damage.bytes)
                << "an open that could only read wrote";
            ++m_readOnly;
            m_outcomes[damage.name + " (" + m_kind + ")"] += "R";
            return;
        }
        // Each item it does not show is named: lost, or still in the file but no longer listed.
        const OpenFindings findings = m_doc.GetDataFile().GetOpenFindings();
        std::vector<std::uint32_t> named = findings.lost;
        named.insert(named.end(), findings.hidden.begin(), findings.hidden.end());
        std::sort(named.begin(), named.end());
        EXPECT_EQ(missing, named) << qPrintable(told);
        if (!missing.empty()) {
            EXPECT_TRUE(told.contains(QLatin1String("could not be found")) ||
                        told.contains(QLatin1String("no longer listed")))
                << qPrintable(told);
        }
        m_doc.CloseCalendarFile();
        EXPECT_EQ(storage_test::CheckChain(m_path), QString());
        EXPECT_EQ(storage_test::CheckEntries(m_path), QString());
        const DataFileMap before(damage.bytes), after(storage_test::ReadWholeFile(m_path));
        // The records of what it did not show are kept as they were.
        const DataFileMap undamaged(v.bytes);
        for (const std::uint32_t id : missing) {
            const std::uint32_t offset = undamaged.OffsetOf(id);
            const DataFileMap::Block *block = after.BlockOf(offset);
            ASSERT_TRUE(block && block->inUse) << "the record of item " << id << " was freed";
            EXPECT_TRUE(after.Bytes().mid(offset, block->size - 9) == v.bytes.mid(offset, block->size - 9))
                << "the record of item " << id << " changed";
        }
        // The file holds what the calendar showed, each item counted by its collection.
        const Snapshot reread = ReadItems(m_path, v.password);
        EXPECT_TRUE(reread == shown) << "the file does not hold what the calendar showed";
        std::vector<std::uint32_t> counted;
        for (const auto &item : shown)
            counted.push_back(item.first);
        counted.insert(counted.end(), findings.lost.begin(), findings.lost.end());
        std::sort(counted.begin(), counted.end());
        EXPECT_EQ(after.CountedItems(), counted);
        if (missing.empty()) {
            EXPECT_EQ(after.UnnamedBlocks(), std::vector<std::uint32_t>())
                << "blocks in use that nothing names";
            ++m_whole;
            m_outcomes[damage.name + " (" + m_kind + ")"] += "W";
        } else {
            ++m_named;
            m_outcomes[damage.name + " (" + m_kind + ")"] += "N";
        }
    }

    void RunTable(const char *lastChange)
    {
        QElapsedTimer timer;
        timer.start();
        for (const Variant &v : Variants()) {
            if (!v.name.endsWith(QLatin1String(lastChange)))
                continue;
            for (const std::uint32_t collection : {EventCollection, TaskCollection}) {
                m_kind = collection == TaskCollection ? "tasks" : "events";
                for (const Damage &damage : Damages(v, collection))
                    Check(v, damage);
            }
        }
        // Each damage: W opened whole, N items named, R read-only; one letter per calendar; then
        // the same opened read-only (W all shown, N items named).
        for (const auto &[name, letters] : m_outcomes)
            std::printf("  %-75s %s  %s\n", name.c_str(), letters.c_str(), m_readOnlyOutcomes[name].c_str());
        std::printf("%s: %d opened whole, %d with items named, %d read-only, in %lld ms\n", lastChange,
                    m_whole, m_named, m_readOnly, timer.elapsed());
    }

    int m_whole = 0, m_named = 0, m_readOnly = 0;
    std::map<std::string, std::string> m_outcomes, m_readOnlyOutcomes;
    std::string m_kind;
};

TEST_F(DamageTable, AfterADelete)
{
    RunTable("a delete");
}

TEST_F(DamageTable, AfterAnUpdate)
{
    RunTable("an update");
}

TEST_F(DamageTable, AfterANewItem)
{
    RunTable("a new item");
}

TEST_F(DamageTable, AfterAChangeOfASeries)
{
    RunTable("a change of a series");
}

TEST_F(DamageTable, AfterATasksCompletion)
{
    RunTable("a task's completion");
}

} // namespace
