// The import from another data file whose records are not all readable: every item that can be
// read comes over once, never another item's record or a deleted one, and the result names the
// source file and each item it left out; a second run that does not import duplicates adds
// nothing. Over one changed byte of a protected export, and over the damage table's calendars.
#include "common/DamageTable.h"
#include "common/DataFileMap.h"
#include "common/FakeMessagePort.h"
#include "core/dates/DateFormats.h"
#include "core/document/MessagePort.h"
#include "core/document/PasswordPrompt.h"
#include "core/lists/Category.h"
#include "core/lists/ItemType.h"
#include "core/lists/ItemTypeList.h"
#include "core/lists/MasterList.h"
#include "core/storage/FixedObjectStore.h"
#include "core/storage/StorageFile.h"
#include "exchange/ExchangeFixture.h"
#include "exchange/datafile/DataFileImport.h"
#include "exchange/datafile/NewDataFileCopy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstring>
#include <functional>
#include <map>
#include <set>

namespace {

// A read-only open applies the proof of a writer's open: it shows no record that two entries
// name, or one the last change released, and names what it does not list. The rows of the
// table that can only pass with that proof run with it.
constexpr bool kReadOnlyOpenProves = true;

using namespace damage_table;
using namespace DataFileLayout;

class TypedPassword : public IPasswordPrompt
{
  public:
    explicit TypedPassword(QString password) : m_password(std::move(password)) {}
    int PromptPassword(CDataFile &file, const QString &, const QString &) override
    {
        ++asked;
        return file.CheckPassword(m_password) == S_OK ? MessageResult::Ok : MessageResult::Cancel;
    }
    int asked = 0;

  private:
    QString m_password;
};

// An item as a person knows it.
QString Describe(const CCalendarItem &item)
{
    if (item.GetKind() == CCalendarItem::KindEvent) {
        const auto &e = static_cast<const CEventItem &>(item);
        return QStringLiteral("event|%1|%2|%3|%4|%5")
            .arg(e.GetSubject(), e.GetStart().ToIsoString())
            .arg(qRound(e.GetDuration().GetTotalMinutes()))
            .arg(e.IsRecurring())
            .arg(e.GetExceptionCount());
    }
    const auto &t = static_cast<const CTaskItem &>(item);
    return QStringLiteral("task|%1|%2|%3")
        .arg(t.GetSubject(), t.GetDueDate().ToIsoString())
        .arg(t.IsCompleted());
}

// Every item a file shows, by its unique id; an item shown twice has its text twice.
using Items = std::map<QString, QString>;

Items ItemsOf(CDataFile &file)
{
    Items items;
    file.EnumEvents([&](std::uint32_t id) {
        CEventItem e(id);
        if (file.LoadEvent(e) == S_OK && !e.IsFlag28Set())
            items[e.GetUniqueId()] += Describe(e);
        return S_OK;
    });
    file.EnumTasks([&](std::uint32_t id) {
        CTaskItem t(id);
        if (file.LoadTask(t) == S_OK && !t.IsFlag28Set())
            items[t.GetUniqueId()] += Describe(t);
        return S_OK;
    });
    return items;
}

class DamagedSourceImportTest : public ExchangeFixture
{
  protected:
    // Into a calendar of its own, as the person's calendar it is imported into.
    HRESULT Import(CDataFileImport &import, const QString &source, int mode, CCalendarDocument &into,
                   IPasswordPrompt &prompt)
    {
        return import.Run(source, mode, into.GetDataFile(), into.GetItemTypes(), into.GetMasterList(),
                          &prompt, CDateTime(2026, 1, 1));
    }

    FakeMessagePort m_messages; // the writer's opens of damaged files tell what they found
};

// A protected export of the program's own, one byte of one event's record changed: the import
// stopped at that event (5 of 13 events, none of the tasks, item types or categories) with a
// message that named no file, and said nothing of what it had added.
TEST_F(DamagedSourceImportTest, OneChangedByteLeavesOutOneEventAndBringsTheRest)
{
    std::uint32_t spoiled = 0;
    for (int i = 0; i < 13; ++i) {
        CEventItem event;
        event.SetSubject(QStringLiteral("Event %1").arg(i));
        event.SetStart(CDateTime(2025, 4, 1 + i, 9, 0));
        event.SetDuration(CDateSpan::FromMinutes(60));
        ASSERT_EQ(m_doc.StoreEvent(event, false), S_OK);
    }
    for (int i = 0; i < 6; ++i) {
        CTaskItem task;
        task.SetSubject(QStringLiteral("Task %1").arg(i));
        task.SetDueDate(CDateTime(2025, 5, 1 + i));
        ASSERT_EQ(m_doc.StoreTask(task, false), S_OK);
    }
    ImagePixels large, small;
    ASSERT_TRUE(m_doc.GetItemTypes().GetTypeIcons(0, large, small));
    ASSERT_TRUE(m_doc.GetItemTypes().AddType(CItemType("Harvest"), large, small));
    ASSERT_EQ(m_doc.SaveItemTypes(), S_OK);
    m_doc.GetMasterList().Add(CCategory("Orchard"));
    ASSERT_EQ(m_doc.GetMasterList().Save(m_doc.GetDataFile()), S_OK);

    const QString source = TempPath("export.qv0");
    NewDataFileCopyOptions options;
    options.title = "Export";
    options.password = "pw";
    ASSERT_EQ(CopyToNewDataFile(m_doc.GetDataFile(), &m_doc.GetItemTypes(), &m_doc.GetMasterList(), source,
                                options),
              S_OK);
    {
        // One byte of the sixth event's enciphered record.
        CDataFile file;
        ASSERT_EQ(file.Open(source, true), S_OK);
        std::vector<std::uint32_t> ids;
        file.EnumEvents([&](std::uint32_t id) {
            ids.push_back(id);
            return S_OK;
        });
        ASSERT_EQ(ids.size(), 13u);
        ASSERT_EQ(file.GetStorageFile().PeekObject(ids[5], spoiled), S_OK);
        file.Close();
        QFile bytes(source);
        ASSERT_TRUE(bytes.open(QIODevice::ReadWrite));
        ASSERT_TRUE(bytes.seek(spoiled + 170));
        char c = 0;
        ASSERT_TRUE(bytes.getChar(&c));
        ASSERT_TRUE(bytes.seek(spoiled + 170));
        ASSERT_TRUE(bytes.putChar(char(c ^ 0x01)));
    }

    CCalendarDocument person;
    const QString own = TempPath("own.qv0");
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(own, "Own", ""), S_OK);
    ASSERT_EQ(person.OpenCalendarFile(own, QString(), nullptr, false), S_OK);
    TypedPassword prompt("pw");
    CDataFileImport import;
    ASSERT_EQ(Import(import, source, 2, person, prompt), S_OK);
    EXPECT_EQ(Events(person.GetDataFile()).size(), 12);
    EXPECT_EQ(Tasks(person.GetDataFile()).size(), 6);
    EXPECT_GE(person.GetItemTypes().FindType("Harvest"), 0);
    EXPECT_GE(person.GetMasterList().Find("Orchard", false), 0);
    EXPECT_EQ(import.GetCounts().events, 12);
    EXPECT_EQ(import.GetCounts().tasks, 6);
    const QString day = FormatShortDate(CDateTime(2025, 4, 6)), at = FormatTime(CDateTime(2025, 4, 6, 9, 0));
    EXPECT_EQ(
        import.ResultsText(source).toStdString(),
        QStringLiteral("Import Results:\n\n12 events and 6 tasks imported from '%1'.\n1 item types added.\n"
                       "1 categories added.\n\nPart of '%1' is damaged. 1 of its events and tasks could not "
                       "be read and was not imported: the event of %2 at %3. Everything else it holds was "
                       "imported.")
            .arg(QDir::toNativeSeparators(source), day, at)
            .toStdString());

    // Told what came, the person tries again without duplicates: nothing more.
    CDataFileImport again;
    ASSERT_EQ(Import(again, source, 0, person, prompt), S_OK);
    EXPECT_EQ(again.GetCounts().added, 0);
    EXPECT_EQ(again.GetCounts().skipped, 18);
    EXPECT_EQ(Events(person.GetDataFile()).size(), 12);
    EXPECT_EQ(Tasks(person.GetDataFile()).size(), 6);
    person.CloseCalendarFile();
}

// A source whose item types, category list or list of events cannot be read: the import passes
// over that part, brings everything else and says what it could not read.
TEST_F(DamagedSourceImportTest, AListThatCannotBeReadIsToldAndTheRestComes)
{
    const QString source = TempPath("lists.qv0");
    {
        CCalendarDocument other;
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(source, "Lists", ""), S_OK);
        ASSERT_EQ(other.OpenCalendarFile(source, QString(), nullptr, false), S_OK);
        CEventItem event;
        event.SetSubject("Harvest festival");
        event.SetStart(CDateTime(2025, 9, 20, 10, 0));
        ASSERT_EQ(other.StoreEvent(event, false), S_OK);
        CTaskItem task;
        task.SetSubject("Book the band");
        task.SetDueDate(CDateTime(2025, 8, 1));
        ASSERT_EQ(other.StoreTask(task, false), S_OK);
        ImagePixels large, small;
        ASSERT_TRUE(other.GetItemTypes().GetTypeIcons(0, large, small));
        ASSERT_TRUE(other.GetItemTypes().AddType(CItemType("Festival"), large, small));
        ASSERT_EQ(other.SaveItemTypes(), S_OK);
        other.GetMasterList().Add(CCategory("Village"));
        ASSERT_EQ(other.GetMasterList().Save(other.GetDataFile()), S_OK);
        other.CloseCalendarFile();
    }
    const QByteArray whole = ReadBytes(source);
    // A list's record of bytes that read as no list: its lengths right, its content not.
    QByteArray junk(64, '\x5A');
    const std::uint32_t used = std::uint32_t(junk.size()), plain = 16;
    std::memcpy(junk.data() + 4, &used, 4);
    std::memcpy(junk.data() + 8, &plain, 4);
    const auto junkObject = [&](int id) {
        CDataFile file;
        ASSERT_EQ(file.Open(source, false), S_OK);
        ASSERT_EQ(file.Validate(), S_OK);
        ASSERT_EQ(file.WriteFixedObject(id, junk), S_OK);
        ASSERT_EQ(file.Close(), S_OK);
    };
    const struct
    {
        const char *name;
        std::function<void()> damage;
        int events, tasks;
        bool typeCame, categoryCame;
        QString told;
    } cases[] = {
        {"item types", [&] { junkObject(kFixedItemTypes); }, 1, 1, false, true,
         "Its item types and saved filters could not be read and were not imported."},
        {"categories", [&] { junkObject(kFixedMasterCategories); }, 1, 1, true, false,
         "Its category list could not be read and was not imported."},
        // The read-only open reads a list of events whose entry took damage as a writer's open
        // does: from the events' own entries, so every event comes and nothing is left out.
        {"list of events",
         [&] {
             QByteArray bytes = whole;
             const DataFileMap map(bytes);
             const std::uint32_t past = map.UsedEnd() + 16 * 53 + 9;
             std::memcpy(bytes.data() + map.EntryAt(EventCollection), &past, 4);
             WriteBytes(source, bytes);
         },
         1, 1, true, true, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(source, whole);
        c.damage();
        CCalendarDocument person;
        const QString own = TempPath("own.qv0");
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(own, "Own", ""), S_OK);
        ASSERT_EQ(person.OpenCalendarFile(own, QString(), nullptr, false), S_OK);
        TypedPassword none("");
        CDataFileImport import;
        ASSERT_EQ(Import(import, source, 2, person, none), S_OK);
        EXPECT_EQ(Events(person.GetDataFile()).size(), c.events);
        EXPECT_EQ(Tasks(person.GetDataFile()).size(), c.tasks);
        EXPECT_EQ(person.GetItemTypes().FindType("Festival") >= 0, c.typeCame);
        EXPECT_EQ(person.GetMasterList().Find("Village", false) >= 0, c.categoryCame);
        EXPECT_EQ(import.IsDamaged(), !c.told.isEmpty());
        EXPECT_TRUE(import.ResultsText(source).contains(c.told)) << qPrintable(import.ResultsText(source));
        person.CloseCalendarFile();
    }
}

// The damage table's calendars, one plain and one protected, each damage for events and for
// tasks. What the program can read of each damaged file is what a writer's open of a copy of
// it shows; the import must bring exactly that, each item once and as it was, and name every
// other item of the calendar.
class DamageTableImport : public DamagedSourceImportTest
{
  protected:
    // Rows the import can only pass once the read-only open proves what it shows.
    static bool NeedsTheProof(const std::string &damage, std::uint32_t collection)
    {
        static const std::set<std::string> always = {
            // two entries name one record, or one names a record the last change released
            "entry offset to a neighbour's record",
            // a writer's open reads the item by its record; a reader finds its entry not present
            "present flag cleared",
            "the record block's in-use flag cleared",
            "two at once: a present flag and another entry's offset",
            // the collection does not count the items: a reader leaves them out unnamed
            "one slot zeroed",
            "a sector of slots zeroed",
            "two at once: an entry past the end and another item's slot zeroed",
            // a writer's open finds the collection's items again; a reader does not
            "collection entry past the used end",
            "collection entry to zero",
            "collection entry to a record",
        };
        // The record the last change released is an event's: under a task's id it reads as none.
        return always.count(damage) || (damage == "entry offset to the record the last change released" &&
                                        collection == EventCollection);
    }

    void RunTable(const QString &variant, bool proofRows)
    {
        QElapsedTimer timer;
        timer.start();
        const Variant *v = nullptr;
        for (const Variant &each : Variants())
            if (each.name == variant)
                v = &each;
        ASSERT_TRUE(v);
        const QString scratch = TempPath("scratch.qv0"), source = TempPath("source.qv0"),
                      target = TempPath("target.qv0");
        const auto shown = [&](const QByteArray &bytes, Items &items) {
            WriteBytes(scratch, bytes);
            CCalendarDocument doc;
            ASSERT_EQ(doc.OpenCalendarFile(scratch, v->password, nullptr, false), S_OK);
            items = ItemsOf(doc.GetDataFile());
        };
        Items whole;
        shown(v->bytes, whole);
        ASSERT_EQ(whole.size(), v->items.size());
        int rows = 0;
        long long leftOut = 0;
        for (const std::uint32_t collection : {EventCollection, TaskCollection}) {
            for (const Damage &damage : Damages(*v, collection)) {
                if (NeedsTheProof(damage.name, collection) != proofRows)
                    continue;
                SCOPED_TRACE(variant.toStdString() + ", " +
                             (collection == TaskCollection ? "tasks" : "events") + ": " + damage.name);
                ++rows;
                // A row that fails goes no further; the next one is tried.
                [&] {
                    Items readable;
                    shown(damage.bytes, readable);
                    WriteBytes(source, damage.bytes);
                    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(target, "Target", ""), S_OK);
                    CCalendarDocument into;
                    ASSERT_EQ(into.OpenCalendarFile(target, QString(), nullptr, false), S_OK);
                    TypedPassword prompt(v->password);
                    CDataFileImport import;
                    ASSERT_EQ(Import(import, source, 2, into, prompt), S_OK);
                    const Items imported = ItemsOf(into.GetDataFile());
                    for (const auto &[uid, text] : imported) {
                        ASSERT_TRUE(whole.count(uid)) << "no item of the calendar: " << qPrintable(text);
                        ASSERT_EQ(text, whole.at(uid)) << "another record, or an item twice";
                    }
                    EXPECT_TRUE(imported == readable)
                        << imported.size() << " imported of " << readable.size() << " readable";
                    // Every other item of the calendar is named, with the file.
                    EXPECT_EQ(std::size_t(import.GetLeftOut().Count()), whole.size() - imported.size());
                    EXPECT_FALSE(
                        import.ResultsText(source).contains(QStringLiteral("could not be read whole")));
                    if (!import.GetLeftOut().IsEmpty()) {
                        const QString told = import.ResultsText(source);
                        EXPECT_TRUE(told.contains(
                            QStringLiteral("Part of '%1' is damaged.").arg(QDir::toNativeSeparators(source))))
                            << qPrintable(told);
                    }
                    leftOut += import.GetLeftOut().Count();

                    CDataFileImport again;
                    ASSERT_EQ(Import(again, source, 0, into, prompt), S_OK);
                    EXPECT_EQ(again.GetCounts().added + again.GetCounts().replaced, 0);
                    EXPECT_TRUE(ItemsOf(into.GetDataFile()) == imported);
                    into.CloseCalendarFile();
                }();
            }
        }
        std::printf("%s: %d damages imported, %lld items left out and named, in %lld ms\n",
                    qPrintable(variant), rows, leftOut, timer.elapsed());
    }
};

// Two suites, so that the suite runs them side by side.
class DamagedPlainSourceImport : public DamageTableImport
{
};
class DamagedProtectedSourceImport : public DamageTableImport
{
};

TEST_F(DamagedPlainSourceImport, EveryReadableItemOnceAndTheRestNamed)
{
    RunTable(QStringLiteral("plain, a delete"), false);
}

TEST_F(DamagedPlainSourceImport, EveryReadableItemOnceWhereTheOpenMustProveIt)
{
    if (!kReadOnlyOpenProves)
        GTEST_SKIP() << "needs the read-only proof";
    RunTable(QStringLiteral("plain, a delete"), true);
}

TEST_F(DamagedProtectedSourceImport, EveryReadableItemOnceAndTheRestNamed)
{
    RunTable(QStringLiteral("protected, an update"), false);
}

TEST_F(DamagedProtectedSourceImport, EveryReadableItemOnceWhereTheOpenMustProveIt)
{
    if (!kReadOnlyOpenProves)
        GTEST_SKIP() << "needs the read-only proof";
    RunTable(QStringLiteral("protected, an update"), true);
}

} // namespace
