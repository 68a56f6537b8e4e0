// A sample of the damage table through the program on a desktop: a calendar whose last change was
// the delete of a series, damaged, then opened with File > Open (the file chooser stands in for the
// person's choice; the boxes that follow are the program's own, answered through their buttons).
// The deleted series never shows again, no item shows another item's record, and what the open
// could not keep is named in one box, or the file opens read-only with the damage named; opened
// read-only by choice, it shows the same and writes nothing. And damage found by the open and by
// the views in what they show, told in one box every way a calendar is opened read-only.
#include "AppStartFixture.h"

#include "common/DataFileMap.h"
#include "common/LargeCalendar.h"
#include "common/desktop/DesktopPerson.h"
#include "core/dates/DateRules.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/lists/ItemType.h"
#include "core/storage/DataFile.h"
#include "core/storage/FixedObjectStore.h"
#include "core/system/Profile.h"
#include "core/system/StringTable.h"
#include "shell/datafile/DataFileCommands.h"
#include "shell/mainwnd/ShellCommands.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <cstring>
#include <map>

namespace {

// Events and tasks by record id, with their subjects.
using Items = std::map<std::uint32_t, QString>;

Items ReadableItems(const QString &path)
{
    Items items;
    CDataFile file;
    if (file.Open(path, true) != S_OK || file.Validate() != S_OK)
        return items;
    file.EnumEvents([&](std::uint32_t id) {
        CEventItem event(id);
        if (file.LoadEvent(event) == S_OK)
            items[id] = event.GetSubject();
        return S_OK;
    });
    file.EnumTasks([&](std::uint32_t id) {
        CTaskItem task(id);
        if (file.LoadTask(task) == S_OK)
            items[id] = task.GetSubject();
        return S_OK;
    });
    return items;
}

class DamagedFileOpenDesktopTest : public AppStartFixture
{
  protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        // The calendar: a year of events and tasks, whose last change was the delete of a
        // series through the program, which then ended.
        m_calendar = m_dir.filePath(QStringLiteral("calendar.qv0"));
        LargeCalendarShape shape;
        shape.years = 1;
        shape.events = 200;
        shape.exceptions = 40;
        shape.tasks = 20;
        ASSERT_EQ(MakeLargeCalendarFile(m_calendar, shape), S_OK);
        const Items all = ReadableItems(m_calendar);
        m_series = 16 + 100; // every fifth event is a series
        m_seriesSubject = all.at(m_series);
        Start({m_calendar});
        ASSERT_TRUE(m_app->Document().IsOpen());
        ASSERT_EQ(m_app->Document().DeleteEventAndNotify(m_series, CDateTime(), false, false), S_OK);
        Stop();
        m_good = storage_test_bytes();
        m_items = ReadableItems(m_calendar);
        ASSERT_EQ(m_items.size(), all.size() - 1);

        // The program on the person's own calendar, its boxes real.
        m_own = m_dir.filePath(QStringLiteral("own.qv0"));
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_own, QStringLiteral("Mine"), QString()), S_OK);
        m_realBoxes = true;
        Start({QStringLiteral("-nohide"), m_own});
        ASSERT_TRUE(DesktopPerson::WaitShown(Window()));
        DesktopPerson::Activate(Window());
        CDataFileCommands::Asks asks = CDataFileCommands::DialogAsks(m_app->Document());
        asks.chooseOpenPath = [this](QWidget *, const QString &, QString &path, bool &readOnly) {
            path = m_chosen;
            readOnly = m_chooseReadOnly;
            return true;
        };
        Window()->FileCommands().SetAsks(asks);
    }

    QByteArray storage_test_bytes() const
    {
        QFile file(m_calendar);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    Items CalendarItems()
    {
        Items items;
        CCalendarDocument &document = m_app->Document();
        document.EnumAllEvents([&](std::uint32_t id) {
            CEventItem event(id);
            if (document.LoadEvent(event) == S_OK)
                items[id] = event.GetSubject();
            return S_OK;
        });
        document.EnumAllTasks([&](std::uint32_t id) {
            CTaskItem task(id);
            if (document.LoadTask(task) == S_OK)
                items[id] = task.GetSubject();
            return S_OK;
        });
        return items;
    }

    // The damaged copy opened with File > Open; the boxes it brings up answered with OK (each
    // saved as a render first, when a render name is given).
    QStringList OpenWithFileOpen(const QString &name, const QByteArray &bytes, const QString &render = QString())
    {
        m_chosen = m_dir.filePath(name);
        QFile file(m_chosen);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        QStringList told;
        DesktopPerson::WhenModal(
            [&] {
                Window()->RunCommand(ShellCmd::FileOpen);
                DesktopPerson::Settle(300);
            },
            [&](QWidget &box) {
                told << DesktopPerson::TextOf(box);
                if (!render.isEmpty())
                    DesktopPerson::Shot(&box, render);
                EXPECT_NE(qobject_cast<QMessageBox *>(&box), nullptr);
                return DesktopPerson::Press(box, QStringLiteral("OK"));
            });
        return told;
    }

    QString m_calendar, m_own, m_chosen;
    bool m_chooseReadOnly = false; // "Open as read-only" ticked in the file chooser
    std::uint32_t m_series = 0;
    QString m_seriesSubject;
    QByteArray m_good;
    Items m_items;
};

TEST_F(DamagedFileOpenDesktopTest, ASampleOfTheDamageTableOpensWithEveryItemItsOwnOrNamed)
{
    const DataFileMap map(m_good);
    const std::uint32_t victim = 16 + 30, neighbour = 16 + 31, task = 0x100000 + 16 + 5;
    const auto entry = [&](std::uint32_t id, std::uint32_t offset) {
        QByteArray bytes = m_good;
        std::memcpy(bytes.data() + map.EntryAt(id), &offset, 4);
        return bytes;
    };
    QByteArray sector = m_good;
    const std::uint32_t array = map.OffsetOf(0);
    std::memset(sector.data() + (array + 511) / 512 * 512, 0, 512);
    QByteArray slot = m_good;
    std::memset(slot.data() + map.SlotAt(victim), 0, 4);
    QByteArray flag = m_good;
    flag[map.EntryAt(victim) + 4] = 0;
    const struct
    {
        const char *what;
        QByteArray bytes;
        bool readOnly;
        std::vector<std::uint32_t> gone; // besides the deleted series
        const char *says;                // nothing when no box comes up
    } cases[] = {
        {"an entry past the used end",
         entry(victim, map.UsedEnd() + 16 * 11 + 9),
         false,
         {victim},
         "1 event could not be found"},
        {"an entry naming a neighbour's record",
         entry(victim, map.OffsetOf(neighbour)),
         true,
         {victim, neighbour},
         "read-only mode"},
        {"a task's entry naming an event's record",
         entry(task, map.OffsetOf(victim)),
         false,
         {task},
         "1 task could not be found"},
        {"one slot read as free", slot, false, {victim}, "no longer listed"},
        {"a sector of slots read as free", sector, true, {}, "read-only mode"},
        {"a present flag cleared", flag, false, {}, nullptr},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList told = OpenWithFileOpen(QStringLiteral("damaged-%1.qv0").arg(++n), c.bytes);
        CCalendarDocument &document = m_app->Document();
        ASSERT_TRUE(document.IsOpen());
        EXPECT_EQ(document.GetDataFile().GetPath(), m_chosen);
        EXPECT_EQ(document.IsReadOnly(), c.readOnly);
        EXPECT_EQ(Window()->windowTitle().contains(QLatin1String("(Read-Only)")), c.readOnly);
        if (c.says) {
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told[0].contains(QLatin1String(c.says))) << qPrintable(told[0]);
            EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(m_chosen))) << qPrintable(told[0]);
            EXPECT_TRUE(told[0].contains(QLatin1String("Restore Backup"))) << qPrintable(told[0]);
        } else {
            EXPECT_TRUE(told.isEmpty()) << qPrintable(told.join(QLatin1Char('\n')));
        }
        const Items shown = CalendarItems();
        for (const auto &[id, subject] : shown) {
            EXPECT_NE(subject, m_seriesSubject) << "the deleted series shows as item " << id;
            ASSERT_TRUE(m_items.count(id)) << "item " << id << " is no item of the calendar";
            EXPECT_EQ(subject, m_items.at(id)) << "item " << id << " shows another item's record";
        }
        Items expected = m_items;
        for (const std::uint32_t id : c.gone)
            expected.erase(id);
        if (std::string(c.what) != "a sector of slots read as free") {
            EXPECT_EQ(shown, expected);
        } else {
            EXPECT_LT(shown.size(), m_items.size());
        }
        if (c.readOnly) {
            QFile file(m_chosen);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll() == c.bytes) << "an open that could only read wrote";
        }
    }

    // The same file opened with "Open as read-only": it shows what the open for writing shows,
    // never the deleted series or a neighbour's record under an item's id, names what it leaves
    // out in one box, and writes nothing.
    m_chooseReadOnly = true;
    const std::vector<std::uint32_t> released = map.UnnamedBlocks(); // the deleted series' record
    ASSERT_FALSE(released.empty());
    const struct
    {
        const char *what;
        QByteArray bytes;
        std::vector<std::uint32_t> gone;
        const char *says;
    } readOnlyCases[] = {
        {"an entry naming the record the delete released",
         entry(victim, released.front()),
         {victim},
         "1 event could not be found"},
        {"an entry naming a neighbour's record",
         entry(victim, map.OffsetOf(neighbour)),
         {victim, neighbour},
         "2 events could not be found"},
    };
    for (const auto &c : readOnlyCases) {
        SCOPED_TRACE(std::string("read-only: ") + c.what);
        const QStringList told = OpenWithFileOpen(QStringLiteral("damaged-%1.qv0").arg(++n), c.bytes,
                                                  QStringLiteral("shell_damaged_read_only_%1").arg(n));
        CCalendarDocument &document = m_app->Document();
        ASSERT_TRUE(document.IsOpen());
        EXPECT_TRUE(document.IsReadOnly());
        EXPECT_TRUE(Window()->windowTitle().contains(QLatin1String("(Read-Only)")));
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(QLatin1String(c.says))) << qPrintable(told[0]);
        EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(m_chosen))) << qPrintable(told[0]);
        const Items shown = CalendarItems();
        Items expected = m_items;
        for (const std::uint32_t id : c.gone)
            expected.erase(id);
        EXPECT_EQ(shown, expected);
        for (const auto &[id, subject] : shown)
            EXPECT_NE(subject, m_seriesSubject) << "the deleted series shows as item " << id;
        QFile file(m_chosen);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == c.bytes) << "a read-only open wrote";
    }
}

// The keys held at start: Shift or none.
class HeldKeys : public IKeyboardState
{
  public:
    bool IsShiftHeld() const override { return shift; }
    bool shift = false;
};

// Damage that the open finds in the item types, and that the Event List meets in the records of
// rows it shows (events without a reminder, which no walk of the open reads whole), opened each
// way a person opens a calendar read-only (File > Open with the read-only box ticked, the "open
// read-only" setting, Shift held at start) and for writing: one box, naming both. Never a box
// for the events over (or after) one that says the calendar holds everything else.
TEST_F(DamagedFileOpenDesktopTest, AListAndRecordsInSightAreToldInOneBoxEveryWay)
{
    // A calendar around today, whose item types took damage, and every second single event
    // without a reminder past the part that tells its dates.
    const QString path = m_dir.filePath(QStringLiteral("around-today.qv0"));
    LargeCalendarShape shape;
    shape.first = CDateTime(GetNow().DatePart().Value() - 30);
    shape.years = 1;
    shape.events = 200;
    shape.exceptions = 40;
    shape.tasks = 20;
    ASSERT_EQ(MakeLargeCalendarFile(path, shape), S_OK);
    std::uint32_t typeAt = 0;
    {
        // An open gives the calendar the lists it starts with.
        CCalendarDocument first;
        ASSERT_EQ(first.OpenCalendarFile(path, QString(), nullptr, false), S_OK);
        first.CloseCalendarFile();
        // Where the tag of the first item type's record lies in the file.
        CDataFile file;
        ASSERT_EQ(file.Open(path, true), S_OK);
        ASSERT_EQ(file.Validate(), S_OK);
        QByteArray blob;
        ASSERT_EQ(file.ReadFixedObject(kFixedItemTypes, blob), S_OK);
        const std::uint32_t tag = CItemType::kTag;
        const qsizetype at = blob.indexOf(QByteArray(reinterpret_cast<const char *>(&tag), 4));
        ASSERT_GT(at, 0);
        std::uint32_t object = 0;
        ASSERT_EQ(file.GetStorageFile().OpenObject(kFixedItemTypes, object), S_OK);
        file.GetStorageFile().ReleaseObject(kFixedItemTypes);
        typeAt = object + std::uint32_t(at);
    }
    QFile made(path);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    QByteArray damaged = made.readAll();
    made.close();
    const DataFileMap map(damaged);
    damaged[typeAt] = char(~damaged[typeAt]);
    {
        CDataFile file;
        ASSERT_EQ(file.Open(path, true), S_OK);
        ASSERT_EQ(file.Validate(), S_OK);
        int single = 0, spoiled = 0;
        file.EnumEvents([&](std::uint32_t id) {
            CEventItem event(id);
            if (file.LoadEvent(event) != S_OK || event.IsRecurring() ||
                event.HasFlag(CCalendarItem::FlagReminder) || single++ % 2 != 0)
                return S_OK;
            std::memset(damaged.data() + map.OffsetOf(id) + 170, 0x5A, 160);
            ++spoiled;
            return S_OK;
        });
        ASSERT_GT(spoiled, 20);
    }
    HeldKeys keys;
    m_keyboard = &keys;
    const QString says = LoadResString(IDS_LIST_ITEM_TYPES) + QStringLiteral(" and some of its events or tasks could not be read");
    struct Way
    {
        const char *name;
        bool readOnly;
        std::function<QStringList(const QString &)> open; // the boxes it brings up
    };
    const auto fileOpen = [this, &damaged](bool readOnly) {
        return [this, &damaged, readOnly](const QString &name) {
            Window()->RunCommand(ShellCmd::ViewEventList);
            m_chooseReadOnly = readOnly;
            return OpenWithFileOpen(name, damaged);
        };
    };
    const auto start = [this, &keys](bool setting, bool shift) {
        return [this, &keys, setting, shift](const QString &name) {
            Stop();
            WriteProfileString(QStringLiteral("Common"), QStringLiteral("L0"), m_dir.filePath(name));
            WriteProfileInt(QStringLiteral("Common"), QStringLiteral("LRO"), 0);
            WriteProfileInt(QStringLiteral("Common"), QStringLiteral("OROA"), setting ? 1 : 0);
            WriteProfileInt(QStringLiteral("Common"), QStringLiteral("LView"), 6); // the Event List
            keys.shift = shift;
            return DesktopPerson::BoxesDuring([this] {
                Start({QStringLiteral("-nohide")});
                DesktopPerson::Settle(500);
            });
        };
    };
    const Way ways[] = {
        {"File > Open, read-only", true, fileOpen(true)},
        {"File > Open, for writing", false, fileOpen(false)},
        {"the open read-only setting", true, start(true, false)},
        {"Shift held at start", true, start(false, true)},
    };
    int n = 0;
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        const QString name = QStringLiteral("around-today-%1.qv0").arg(++n);
        QFile copy(m_dir.filePath(name));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
        copy.write(damaged);
        copy.close();
        const QStringList told = way.open(name);
        CCalendarDocument &document = m_app->Document();
        ASSERT_TRUE(document.IsOpen());
        EXPECT_EQ(document.GetDataFile().GetPath(), m_dir.filePath(name));
        EXPECT_EQ(document.IsReadOnly(), way.readOnly);
        ASSERT_EQ(told.size(), 1) << qPrintable(told.join(QStringLiteral("\n----\n")));
        EXPECT_TRUE(told[0].contains(says)) << qPrintable(told[0]);
    }
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("OROA"), 0);
}

} // namespace
