// The damage table: calendars of about a thousand items (one of them protected), whose last
// change before closing was each of a delete, an update, a new item, a change of a series and a
// task's completion, each damaged in each way the object table, the collections and the block
// flags can take damage, alone and two at once, for events and for tasks, then opened read-only and
// for writing through the document. Each open either shows every item as the undamaged file holds
// it, or names each item it cannot keep (its record kept in the file), or opens read-only with the
// damage named and the file as it was; never a deleted item or another item's record under an
// item's id. A read-only open writes nothing and shows what the open for writing would.
#include "core/document/DocumentTestSupport.h"

#include "common/DamageTable.h"
#include "common/DataFileMap.h"
#include "core/storage/StorageTestSupport.h"
#include "core/system/StringTable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>

using namespace document_test;
using namespace DataFileLayout;
using namespace damage_table;

namespace {

class DamageTable : public DocumentFixture
{
  protected:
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
        EXPECT_TRUE(ReadBytes(m_path) == damage.bytes) << "a read-only open wrote";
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

// The damage table inside records: each count and length field of the plain part of each kind of
// record (event, series with exceptions, task, recurring task, item types, master categories,
// locations, print styles) lowered, raised, zeroed and set to its maximum, in a plain and in a
// protected calendar, opened read-only and for writing the way File > Open opens it: the views
// load what they show before the open's one message. Every item and list shows exactly as it was
// written, or is named in that message; never a blank or partial item without a word.
class DamageInsideRecords : public DocumentFixture
{
  protected:
    // Opens the damaged copy, loads every item as the views load what they show (an item that
    // does not read is passed over, to be told with the rest), then lets the open tell what it
    // found. Gives the one message, empty when there is none.
    QString OpenAndShow(const RecordCalendar &calendar, bool readOnly, Snapshot &shown)
    {
        m_messages.shown.clear();
        m_prompt.passwords = {calendar.password};
        m_doc.HoldOpenReport();
        const HRESULT opened = m_doc.OpenCalendarFile(m_path, QString(), nullptr, true, readOnly);
        EXPECT_EQ(opened, S_OK);
        if (opened == S_OK) {
            m_doc.EnumAllEvents([&](std::uint32_t id) {
                CEventItem event(id);
                const HRESULT hr = m_doc.LoadEvent(event);
                if (hr == S_OK)
                    shown[id] = RecordOf(event);
                return m_doc.PassOverUnreadable(id, hr);
            });
            m_doc.EnumAllTasks([&](std::uint32_t id) {
                CTaskItem task(id);
                const HRESULT hr = m_doc.LoadTask(task);
                if (hr == S_OK)
                    shown[id] = RecordOf(task);
                return m_doc.PassOverUnreadable(id, hr);
            });
        }
        m_doc.ShowHeldOpenReport();
        EXPECT_LE(m_messages.shown.size(), 1);
        return m_messages.shown.isEmpty() ? QString() : m_messages.shown.last().text;
    }

    void Check(const RecordCalendar &calendar, const Damage &damage, bool readOnly)
    {
        SCOPED_TRACE(calendar.name.toStdString() + (readOnly ? ", read-only: " : ", for writing: ") + damage.name);
        WriteBytes(m_path, damage.bytes);
        Snapshot shown;
        const QString told = OpenAndShow(calendar, readOnly, shown);
        ASSERT_TRUE(m_doc.IsOpen());
        const auto says = [&](const QString &what) { return told.contains(what); };
        const OpenFindings findings = m_doc.GetDataFile().GetOpenFindings();
        for (const auto &[id, record] : calendar.items) {
            const auto found = shown.find(id);
            if (found != shown.end()) {
                EXPECT_TRUE(found->second == record) << "item " << id << " shows other fields than were written";
                continue;
            }
            const bool counted = std::count(findings.lost.begin(), findings.lost.end(), id) +
                                     std::count(findings.hidden.begin(), findings.hidden.end(), id) >
                                 0;
            EXPECT_TRUE(says(QStringLiteral("could not be read")) ||
                        (counted && (says(QStringLiteral("could not be found")) ||
                                     says(QStringLiteral("no longer listed")))))
                << "item " << id << " is left out without a word: " << qPrintable(told);
        }
        for (const auto &item : shown)
            EXPECT_TRUE(calendar.items.count(item.first)) << "item " << item.first << " is no item of the calendar";
        const Lists lists = ListsOf(m_doc);
        const auto named = [&](int id) { return says(LoadResString(id)); };
        EXPECT_TRUE(lists.types == calendar.lists.types || named(IDS_LIST_ITEM_TYPES) || named(IDS_LIST_FILTERS))
            << qPrintable(lists.types.join(QLatin1Char(','))) << "; told: " << qPrintable(told);
        EXPECT_TRUE(lists.categories == calendar.lists.categories || named(IDS_LIST_MASTER_CATEGORIES))
            << qPrintable(lists.categories.join(QLatin1Char(','))) << "; told: " << qPrintable(told);
        EXPECT_TRUE(lists.locations == calendar.lists.locations || named(IDS_LIST_LOCATIONS))
            << qPrintable(lists.locations.join(QLatin1Char(','))) << "; told: " << qPrintable(told);
        EXPECT_TRUE(lists.dayHeader == calendar.lists.dayHeader || named(IDS_LIST_PRINT_STYLES))
            << qPrintable(lists.dayHeader) << "; told: " << qPrintable(told);
        const bool whole = told.isEmpty();
        m_doc.CloseCalendarFile();
        const QByteArray after = ReadBytes(m_path);
        if (readOnly) {
            EXPECT_TRUE(after == damage.bytes) << "a read-only open wrote";
        } else {
            // What it could not show stays in the file as it was.
            const DataFileMap before(damage.bytes), now(after);
            for (const auto &item : calendar.items) {
                if (shown.count(item.first))
                    continue;
                const DataFileMap::Block *block = before.BlockOf(before.OffsetOf(item.first));
                ASSERT_NE(block, nullptr);
                EXPECT_TRUE(now.OffsetOf(item.first) == before.OffsetOf(item.first) &&
                            after.mid(block->start, block->size) == damage.bytes.mid(block->start, block->size))
                    << "the record of item " << item.first << " was not kept as it was";
            }
        }
        m_outcomes[damage.name] += whole ? (readOnly ? "w" : "W") : (readOnly ? "n" : "N");
    }

    std::map<std::string, std::string> m_outcomes;
};

TEST_F(DamageInsideRecords, EveryItemAndListIsAsWrittenOrNamed)
{
    for (const RecordCalendar &calendar : RecordCalendars()) {
        for (const Damage &damage : RecordDamages(calendar)) {
            for (const bool readOnly : {true, false})
                Check(calendar, damage, readOnly);
        }
    }
    // Each damage: W (w read-only) all shown as written, N (n) something named; plain first.
    for (const auto &[name, letters] : m_outcomes)
        std::printf("  %-90s %s\n", name.c_str(), letters.c_str());
}

} // namespace
