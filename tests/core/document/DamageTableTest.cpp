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

} // namespace
