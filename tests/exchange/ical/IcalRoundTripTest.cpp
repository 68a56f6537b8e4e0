// Export then import: the same items and the same occurrences over ten years, with the process
// in each of the listed zones (each test puts itself in its zone). The exported rules are also
// expanded by python-dateutil as an outside reference.
#include "TestPaths.h"
#include "core/document/DocumentTestSupport.h"

#include "common/ScopedSystemZone.h"

#include "core/items/RecurrenceBits.h"
#include "core/storage/DataFile.h"
#include "core/storage/MemoryStream.h"
#include "exchange/ical/IcalExport.h"
#include "exchange/ical/IcalImport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimeZone>
#include <cstring>
#include <libical/ical.h>
#include <map>

using namespace document_test;
using namespace Recur;

namespace {
// Event and task records of one data file, keyed by unique id, so two files can be compared item
// by item whatever their record ids or enumeration order.
struct Items
{
    std::map<QString, CEventItem> events;
    std::map<QString, CTaskItem> tasks;
};

// Loads every event and then every task of the file by record id and files each under its UID. A
// failed load is only an expectation failure, so the item is still filed. Two items with the same
// UID collapse into one entry, and the later one wins.
Items LoadAll(CDataFile &file)
{
    Items s;
    file.EnumEvents([&](std::uint32_t id) {
        CEventItem e(id);
        EXPECT_EQ(file.LoadEvent(e), S_OK);
        s.events[e.GetUniqueId()] = e;
        return S_OK;
    });
    file.EnumTasks([&](std::uint32_t id) {
        CTaskItem t(id);
        EXPECT_EQ(file.LoadTask(t), S_OK);
        s.tasks[t.GetUniqueId()] = t;
        return S_OK;
    });
    return s;
}

// A wall time "YYYY-MM-DDThh:mm:ss" as it stands (it may fall in a daylight-saving gap).
CDateTime Wall(const QByteArray &iso)
{
    // Reads fixed columns and does not check the separators: characters 0–3 are the year, 5–6 the
    // month, 8–9 the day, 11–12 the hour, 14–15 the minute and 17–18 the second. For example
    // "2024-03-31T02:30:00" gives 2024, 3, 31, 2, 30, 0.
    return CDateTime(iso.mid(0, 4).toInt(), iso.mid(5, 2).toInt(), iso.mid(8, 2).toInt(),
                     iso.mid(11, 2).toInt(), iso.mid(14, 2).toInt(), iso.mid(17, 2).toInt());
}

// The window runs from midnight of the day before the start to 3655 days later: 3653 days is ten
// years holding three leap days, plus two days of margin. A start of 2024-01-10 09:00 gives a
// window from 2024-01-09 to 2034-01-11.
std::vector<COccurrence> TenYears(const CEventItem &e)
{
    CDateTime from = e.GetStart().DatePart();
    AddDays(from, -1);
    CDateTime to = from;
    AddDays(to, 3653 + 2);
    return e.OccurrencesInWindow(from, to);
}

// Key dates of the occurrences in [start, start + 10 years], as the cross-check lists them.
std::vector<CDateTime> TenYearKeys(const CEventItem &e)
{
    // The last key allowed is the same wall time ten years on, with the day clamped to the month's
    // length. A start of 2024-01-31 10:00 gives a last key of 2034-01-31 10:00.
    const CDateTime start = e.GetStart();
    CDateTime last(start.GetYear() + 10, start.GetMonth(),
                   qMin(start.GetDay(), CDateTime::DaysInMonth(start.GetYear() + 10, start.GetMonth())),
                   start.GetHour(), start.GetMinute(), start.GetSecond());
    // For a 29 February start the end is instead taken 3652 days on, since integer 10 / 4 is 2;
    // from 2024-02-29 that lands on 2034-02-28.
    if (start.GetMonth() == 2 && start.GetDay() == 29) {
        last = start;
        AddDays(last, 365 * 10 + 10 / 4);
    }
    std::vector<CDateTime> keys;
    // Keeps only the keys inside [start, last], both ends included. They are sorted so they
    // compare element by element with the reference list, which is built in the order the script
    // prints it.
    for (const COccurrence &o : TenYears(e))
        if (!(o.keyDate < start) && !(o.keyDate > last))
            keys.push_back(o.keyDate);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Fixture parameterised by a zone name. m_zone is built from GetParam() in the constructor, which
// runs before SetUp, so the document, the export and the import all run with the process already
// in that zone.
class IcalRoundTrip : public DocumentFixture, public testing::WithParamInterface<const char *>
{
  public:
    IcalRoundTrip() : m_zone(GetParam()) {}
    void SetUp() override
    {
        // m_dir, m_doc and m_path come from DocumentFixture, whose SetUp runs first so they are
        // ready before the document is created and the paths are built.
        DocumentFixture::SetUp();
        CreateAndOpen();
        m_exportPath = m_dir.filePath(QStringLiteral("out.ics"));
        m_targetPath = m_dir.filePath(QStringLiteral("target.qvd"));
    }

    // Uses the name as both UID and subject, so each item can be found again after import and the
    // subject comparison covers it. An ASSERT inside a void helper returns only from this helper,
    // and the calling test goes on.
    void Store(CEventItem event, const QString &uid)
    {
        event.SetUniqueId(uid);
        event.SetSubject(uid);
        ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    }
    void Store(CTaskItem task, const QString &uid)
    {
        task.SetUniqueId(uid);
        task.SetSubject(uid);
        ASSERT_EQ(m_doc.StoreTask(task, true), S_OK);
    }

    void MakeItems()
    {
        // Each series below covers one case: crossing midnight (23:30 plus 45 minutes), several
        // weekdays, day 31, last and second weekdays, 29 February, an age-counting birthday from
        // 1990, and an end date ten years out.
        Store(MakeSeries(At(2024, 1, 10, 9, 0), Hours(1), Daily | ByDate, 1), QStringLiteral("daily"));
        Store(MakeSeries(At(2024, 1, 10, 23, 30), Minutes(45), Daily | ByDate | HasEndDate, 3, 0,
                         CDateTime(2024, 6, 30, 23, 59, 59)),
              QStringLiteral("late-evening-until"));
        Store(MakeSeries(At(2024, 3, 3, 7, 15), Hours(2), Weekly | ByDate | Sunday | Monday | Thursday, 2),
              QStringLiteral("weekly-sunday"));
        Store(MakeSeries(At(2024, 1, 31, 10, 0), Hours(1), Monthly | ByDate, 1, 31),
              QStringLiteral("month-end"));
        Store(MakeSeries(At(2024, 5, 31, 16, 0), Hours(1), Monthly | NthWeekday | Last | Friday, 1, 31),
              QStringLiteral("last-friday"));
        Store(MakeSeries(At(2024, 2, 13, 8, 0), Hours(1), Monthly | NthWeekday | Second | Tuesday, 3, 13),
              QStringLiteral("second-tuesday-quarterly"));
        Store(MakeSeries(At(2024, 2, 29, 0, 0), Days(1), Yearly | ByDate, 1, 29), QStringLiteral("leap-day"));
        Store(MakeSeries(At(2024, 11, 28, 12, 0), Hours(3), Yearly | NthWeekday | Fourth | Thursday, 12, 28),
              QStringLiteral("thanksgiving"));
        CEventItem birthday = MakeSeries(At(1990, 9, 14, 0, 0), Days(1), Yearly | ByDate, 1, 14);
        birthday.SetFlag(CCalendarItem::FlagCalculateAge, true);
        Store(birthday, QStringLiteral("birthday"));
        Store(MakeSeries(At(2024, 3, 10, 8, 0), Hours(1), Monthly | ByDate | HasEndDate, 24, 10,
                         CDateTime(2034, 3, 10, 23, 59, 59)),
              QStringLiteral("every-two-years"));
        // A daily series at 02:30 that reaches the spring-forward gap of the zones that shift at
        // 02:00, for example 2024-03-31 in Europe/Berlin, so occurrences on gap days must survive
        // both directions.
        Store(MakeSeries(At(2024, 3, 30, 2, 30), Hours(1), Daily | ByDate, 1), QStringLiteral("in-the-gap"));
        Store(MakeSeries(At(2024, 7, 1, 0, 0), Days(2), Weekly | ByDate | Monday | HasEndDate, 1, 0,
                         CDateTime(2024, 9, 30, 23, 59, 59)),
              QStringLiteral("all-day-weekly"));

        // A series with three changed and two deleted occurrences.
        CEventItem changed = MakeSeries(At(2024, 4, 1, 9, 0), Hours(1), Weekly | ByDate | Monday | HasEndDate,
                                        1, 0, CDateTime(2024, 6, 24, 23, 59, 59));
        changed.SetLocation(QStringLiteral("Room 1"));
        changed.SetReminder(true, Minutes(10));
        // Three changed occurrences, moved, renamed with a new location, and given their own
        // reminder, plus two deleted ones. The main test expects exactly three exceptions written
        // and imported, so the deletions are not counted among them.
        CRecurrenceException moved;
        moved.newStart = At(2024, 4, 8, 14, 0);
        moved.duration = Hours(2);
        changed.InsertException(At(2024, 4, 8, 9, 0), moved);
        CRecurrenceException renamed;
        renamed.newStart = At(2024, 4, 22, 9, 0);
        renamed.duration = Hours(1);
        renamed.SetSubject(true, QStringLiteral("Special meeting"));
        renamed.SetLocation(true, QStringLiteral("Hall"));
        changed.InsertException(At(2024, 4, 22, 9, 0), renamed);
        CRecurrenceException reminded;
        reminded.newStart = At(2024, 5, 6, 9, 30);
        reminded.duration = Minutes(30);
        reminded.SetReminder(true, Minutes(45));
        changed.InsertException(At(2024, 5, 6, 9, 0), reminded);
        // GetException with true is used on dates that have no exception yet, and the returned
        // pointer is used without a null check.
        changed.GetException(At(2024, 4, 15, 9, 0), true)->SetDeleted(true);
        changed.GetException(At(2024, 5, 13, 9, 0), true)->SetDeleted(true);
        Store(changed, QStringLiteral("changed-series"));

        // Non-ASCII text, a CR LF inside the notes and a comma inside the categories are all
        // values that iCalendar text must escape, so they test escaping in both directions.
        CEventItem single;
        single.SetStart(At(2024, 6, 12, 13, 0));
        single.SetDuration(Minutes(90));
        single.SetLocation(QStringLiteral("Café Zürich"));
        single.SetNotes(QStringLiteral("Line one\r\nLine two – ünïcödé"));
        single.SetCategories(QStringLiteral("Work, Travel"));
        single.SetItemTypeName(QStringLiteral("Meeting"));
        single.SetFlag(CCalendarItem::FlagPrivate, true);
        single.SetReminder(true, Minutes(15));
        Store(single, QStringLiteral("single"));
        CEventItem allDay;
        allDay.SetStart(At(2024, 8, 5));
        allDay.SetDuration(Days(1));
        Store(allDay, QStringLiteral("all-day"));
        CEventItem multiDay;
        multiDay.SetStart(At(2024, 10, 25));
        multiDay.SetDuration(Days(4));
        Store(multiDay, QStringLiteral("multi-day"));
        CEventItem acrossChange; // timed, over the autumn change of most zones
        acrossChange.SetStart(At(2024, 10, 26, 18, 0));
        acrossChange.SetDuration(Days(2));
        Store(acrossChange, QStringLiteral("across-the-change"));
        CEventItem zero;
        zero.SetStart(At(2024, 6, 12, 0, 0));
        zero.SetDuration(CDateSpan(0.0));
        Store(zero, QStringLiteral("zero-length"));
        CEventItem almostDay; // 00:00 to 23:59 stays timed
        almostDay.SetStart(At(2024, 6, 13, 0, 0));
        almostDay.SetDuration(Minutes(1439));
        Store(almostDay, QStringLiteral("almost-a-day"));
        CEventItem early; // before any zone's current rules
        early.SetStart(At(1985, 7, 1, 9, 0));
        early.SetDuration(Hours(1));
        Store(early, QStringLiteral("summer-1985"));

        // Five tasks, one per status 0 to 4, with priority equal to the status and due dates 10 to
        // 14 April. The completed one carries a completion date, and the others carry a percentage
        // of status × 20, so status 3 gives 60.
        for (int status = 0; status <= 4; ++status) {
            CTaskItem task;
            task.SetDueDate(At(2024, 4, 10 + status));
            task.SetStartDate(At(2024, 4, 1));
            task.SetPriority(status);
            task.SetStatus(status);
            if (status == CTaskItem::StatusCompleted)
                task.MarkCompleted(At(2024, 4, 9));
            else
                task.SetPercentComplete(status * 20);
            Store(task, QStringLiteral("task-status-%1").arg(status));
        }
        // Has no due date and no start date, so the import must keep HasDueDate and HasStartDate
        // false rather than invent a date.
        CTaskItem undated;
        undated.SetPriority(CTaskItem::PriorityLowest);
        Store(undated, QStringLiteral("task-undated"));
        // A recurring task with an absolute reminder time, covering task recurrence flags and the
        // reminder time on the task path.
        CTaskItem weekly;
        weekly.SetDueDate(At(2024, 3, 15));
        weekly.SetRecurrence(Weekly | ByDate | Friday | HasEndDate, 1, 0, At(2024, 3, 15),
                             CDateTime(2024, 12, 27, 23, 59, 59));
        weekly.SetReminderTime(At(2024, 3, 15, 8, 0));
        weekly.SetFlag(CCalendarItem::FlagReminder, true);
        Store(weekly, QStringLiteral("task-weekly"));
    }

    // Writes the whole open document to m_exportPath with IcalSettings() and fills in the counts
    // and problem list of result.
    HRESULT Export(CIcalExportResult &result)
    {
        CIcalExportRequest request;
        request.path = m_exportPath;
        request.document = &m_doc;
        request.settings = IcalSettings();
        return ExportIcalFile(request, &result);
    }

    // Imports the export into a new data file of its own.
    HRESULT ImportIntoTarget(CDataFile &target, CIcalImportResult &result)
    {
        EXPECT_EQ(CCalendarDocument::CreateFreshDataFile(m_targetPath, QStringLiteral("Target"), QString()),
                  S_OK);
        EXPECT_EQ(target.Open(m_targetPath, false), S_OK);
        EXPECT_EQ(target.Validate(), S_OK);
        CIcalImportRequest request;
        request.path = m_exportPath;
        request.dataFile = &target;
        request.settings = IcalSettings();
        return ImportIcalFile(request, &result);
    }

    ScopedSystemZone m_zone;
    QString m_exportPath;
    QString m_targetPath;
};
} // namespace

// Round trip of every item from MakeItems in the current zone. It compares fields and ten years of
// occurrences, then checks the occurrence keys against an outside expansion of the exported rules.
TEST_P(IcalRoundTrip, ExportThenImportKeepsItemsAndOccurrences)
{
    // Puts the zone id into every failure message, since the same test runs once per zone.
    SCOPED_TRACE(QTimeZone::systemTimeZoneId().toStdString());
    MakeItems();
    CIcalExportResult out;
    ASSERT_EQ(Export(out), S_OK);
    EXPECT_EQ(out.notWritten, 0) << out.problems.join(QLatin1Char('\n')).toStdString();
    // The three changed occurrences are the moved, renamed and reminded ones. The two deletions
    // are not expected as written exceptions.
    EXPECT_EQ(out.exceptionsWritten, 3);

    CDataFile target;
    CIcalImportResult in;
    ASSERT_EQ(ImportIntoTarget(target, in), S_OK) << in.problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(in.exceptionsImported, 3);

    // Both sides are read back from their data files, so the comparison covers what was stored and
    // not just the objects held in memory.
    const Items before = LoadAll(m_doc.GetDataFile());
    const Items after = LoadAll(target);
    ASSERT_EQ(after.events.size(), before.events.size());
    ASSERT_EQ(after.tasks.size(), before.tasks.size());
    for (const auto &[uid, a] : before.events) {
        SCOPED_TRACE(uid.toStdString());
        ASSERT_TRUE(after.events.count(uid));
        const CEventItem &b = after.events.at(uid);
        EXPECT_EQ(b.GetSubject(), a.GetSubject());
        EXPECT_EQ(b.GetLocation(), a.GetLocation());
        EXPECT_EQ(b.GetNotes(), a.GetNotes());
        EXPECT_EQ(b.GetCategories(), a.GetCategories());
        EXPECT_EQ(b.GetItemTypeName(), a.GetItemTypeName());
        EXPECT_EQ(b.GetStart(), a.GetStart());
        // Durations and reminder leads are compared as rounded minutes, which absorbs
        // floating-point drift in the span values.
        EXPECT_EQ(std::llround(b.GetDuration().GetTotalMinutes()),
                  std::llround(a.GetDuration().GetTotalMinutes()));
        EXPECT_EQ(b.HasFlag(CCalendarItem::FlagPrivate), a.HasFlag(CCalendarItem::FlagPrivate));
        EXPECT_EQ(b.HasFlag(CCalendarItem::FlagReminder), a.HasFlag(CCalendarItem::FlagReminder));
        EXPECT_EQ(b.HasFlag(CCalendarItem::FlagCalculateAge), a.HasFlag(CCalendarItem::FlagCalculateAge));
        // Compared for every item. For the birthday starting 1990-09-14, an age on 2030-09-14
        // checks that the age calculation survives the round trip.
        EXPECT_EQ(b.GetAgeAt(At(2030, 9, 14)), a.GetAgeAt(At(2030, 9, 14)));
        EXPECT_EQ(std::llround(b.GetReminderLead().GetTotalMinutes()),
                  std::llround(a.GetReminderLead().GetTotalMinutes()));
        EXPECT_EQ(b.IsRecurring(), a.IsRecurring());
        EXPECT_EQ(b.GetRecurrenceFlags(), a.GetRecurrenceFlags());
        EXPECT_EQ(b.GetRecurrenceInterval(), a.GetRecurrenceInterval());

        // Occurrences are matched by position, so both lists must come out in the same order.
        // Exception indexes are only used to look up each side's own exceptions list, since the
        // two files may number them differently.
        const std::vector<COccurrence> oa = TenYears(a), ob = TenYears(b);
        ASSERT_EQ(ob.size(), oa.size());
        for (std::size_t i = 0; i < oa.size(); ++i) {
            EXPECT_EQ(ob[i].keyDate, oa[i].keyDate) << i;
            EXPECT_EQ(ob[i].start, oa[i].start) << i;
            EXPECT_EQ(std::llround(ob[i].duration.GetTotalMinutes()),
                      std::llround(oa[i].duration.GetTotalMinutes()));
            if (oa[i].exceptionIndex >= 0) {
                ASSERT_GE(ob[i].exceptionIndex, 0);
                const CRecurrenceException &ea = a.GetExceptions()[std::size_t(oa[i].exceptionIndex)];
                const CRecurrenceException &eb = b.GetExceptions()[std::size_t(ob[i].exceptionIndex)];
                EXPECT_EQ(eb.HasOwnReminder(), ea.HasOwnReminder());
                // Compares the subject actually shown: the exception's own subject when it
                // overrides it, otherwise the series subject. The location is compared the same
                // way.
                EXPECT_EQ(
                    (eb.overrideFlags & CRecurrenceException::OverrideSubject) ? eb.subject : b.GetSubject(),
                    (ea.overrideFlags & CRecurrenceException::OverrideSubject) ? ea.subject : a.GetSubject());
                EXPECT_EQ((eb.overrideFlags & CRecurrenceException::OverrideLocation) ? eb.location
                                                                                      : b.GetLocation(),
                          (ea.overrideFlags & CRecurrenceException::OverrideLocation) ? ea.location
                                                                                      : a.GetLocation());
            }
        }
    }
    for (const auto &[uid, a] : before.tasks) {
        SCOPED_TRACE(uid.toStdString());
        ASSERT_TRUE(after.tasks.count(uid));
        const CTaskItem &b = after.tasks.at(uid);
        EXPECT_EQ(b.GetSubject(), a.GetSubject());
        EXPECT_EQ(b.HasDueDate(), a.HasDueDate());
        EXPECT_EQ(b.HasStartDate(), a.HasStartDate());
        if (a.HasDueDate()) {
            EXPECT_EQ(b.GetDueDate(), a.GetDueDate());
        }
        if (a.HasStartDate()) {
            EXPECT_EQ(b.GetStartDate(), a.GetStartDate());
        }
        EXPECT_EQ(b.GetStatus(), a.GetStatus());
        EXPECT_EQ(b.GetPercentComplete(), a.GetPercentComplete());
        EXPECT_EQ(b.GetPriority(), a.GetPriority());
        EXPECT_EQ(b.IsCompleted(), a.IsCompleted());
        if (a.IsCompleted()) {
            EXPECT_EQ(b.GetCompletedDate().DatePart(), a.GetCompletedDate().DatePart());
        }
        EXPECT_EQ(b.GetRecurrenceFlags(), a.GetRecurrenceFlags());
        EXPECT_EQ(b.HasFlag(CCalendarItem::FlagReminder), a.HasFlag(CCalendarItem::FlagReminder));
        if (a.HasFlag(CCalendarItem::FlagReminder)) {
            EXPECT_EQ(b.GetReminderTime(), a.GetReminderTime());
        }
    }

    // The outside reference: python-dateutil expands each exported RRULE.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // The skip comes after all the in-process comparisons, so those results still count and only
    // the outside cross-check is left out.
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is missing: the dateutil cross-check did not run";
    QProcess proc;
    // The script's path is formed from the compile-time test data directory, and the exported file
    // is passed as its only argument.
    proc.start(python,
               {QStringLiteral(TESSIVO_TEST_DATA_DIR "/../exchange/ical/ics_occurrences.py"), m_exportPath});
    // Waits at most 60 seconds for the script before the test fails.
    ASSERT_TRUE(proc.waitForFinished(60000));
    ASSERT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
    int series = 0;
    // Each non-empty output line is a UID, then '|', then the series' key wall times separated by
    // spaces, in the form Wall reads.
    for (const QByteArray &line : proc.readAllStandardOutput().split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> parts = line.split('|');
        const QString uid = QString::fromUtf8(parts[0]);
        SCOPED_TRACE(uid.toStdString());
        ASSERT_TRUE(after.events.count(uid));
        std::vector<CDateTime> reference;
        for (const QByteArray &d : parts.value(1).split(' '))
            if (!d.isEmpty())
                reference.push_back(Wall(d));
        // Both the imported item and the original must match the reference. A difference only on
        // the original side points at the expansion code rather than the export or the import.
        EXPECT_EQ(TenYearKeys(after.events.at(uid)), reference);
        EXPECT_EQ(TenYearKeys(before.events.at(uid)), reference);
        ++series;
    }
    // At least one series must have been listed, so an empty script output cannot pass.
    EXPECT_GT(series, 0);
}

// An item whose record has no UID gets one on its first export. The UID is kept in the data file
// and written to the file, and later exports do not assign another.
TEST_P(IcalRoundTrip, ItemsWithoutUidGetOneAndKeepIt)
{
    CEventItem event;
    event.SetStart(At(2024, 6, 1, 9, 0));
    event.SetDuration(Hours(1));
    event.SetSubject(QStringLiteral("Old item"));
    ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    // An item stored before items had UIDs: its record written as it is (a save would give it one).
    event.SetUniqueId(QString());
    CMemoryStream stream;
    event.Write(stream);
    stream.Reserve(event.GetStreamSize() - stream.GetPosition());
    ASSERT_EQ(m_doc.GetDataFile().WriteRecord(event.GetRecordId(),
                                              QByteArray(reinterpret_cast<const char *>(stream.GetBuffer()),
                                                         qsizetype(event.GetStreamSize()))),
              S_OK);
    {
        // Confirms on disk that the stored record really has an empty UID before the export runs.
        CEventItem check(event.GetRecordId());
        ASSERT_EQ(m_doc.GetDataFile().LoadEvent(check), S_OK);
        ASSERT_TRUE(check.GetUniqueId().isEmpty());
    }

    CIcalExportResult out;
    ASSERT_EQ(Export(out), S_OK);
    EXPECT_EQ(out.eventsWritten, 1);
    // The assigned UID is read back from the document's own data file, so the export must have
    // stored it there as well as writing it to the file.
    EXPECT_EQ(out.uidsAssigned, 1);
    // begin() is the only entry, since this test stores a single event.
    const QString uid = LoadAll(m_doc.GetDataFile()).events.begin()->first;
    EXPECT_FALSE(uid.isEmpty());
    QFile file(m_exportPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(("UID:" + uid).toUtf8()));
    // The next export names it the same.
    ASSERT_EQ(Export(out), S_OK);
    // The UID already saved is reused, so the second export assigns none.
    EXPECT_EQ(out.uidsAssigned, 0);
}

// Items the exporter cannot express, here a daily pattern combined with NthWeekday, are counted in
// notWritten and described in problems. The writable item is still exported.
TEST_P(IcalRoundTrip, ItemsThatCannotBeWrittenAreCountedNotDropped)
{
    Store(MakeSeries(At(2024, 1, 10, 9, 0), Hours(1), Daily | NthWeekday, 1), QStringLiteral("odd-pattern"));
    Store(MakeSeries(At(2024, 1, 10, 9, 0), Hours(1), Daily | ByDate, 1), QStringLiteral("fine"));
    // A subject of two lines (an import may bring one) is named in one line of its own.
    Store(MakeSeries(At(2024, 1, 11, 9, 0), Hours(1), Daily | NthWeekday, 1), QStringLiteral("two\r\nlines"));
    CIcalExportResult out;
    ASSERT_EQ(Export(out), S_OK);
    EXPECT_EQ(out.eventsWritten, 1);
    EXPECT_EQ(out.notWritten, 2);
    ASSERT_EQ(out.problems.size(), 2);
    EXPECT_TRUE(out.problems[0].startsWith(QStringLiteral("odd-pattern")) ||
                out.problems[1].startsWith(QStringLiteral("odd-pattern")));
    // The UID holding CR LF must appear in its problem line as "two lines" followed by ": ", that
    // is, with the line break shown as one space.
    EXPECT_EQ(out.problems.filter(QStringLiteral("two lines: ")).size(), 1)
        << out.problems.join(QLatin1Char('|')).toStdString();
}

// Checks exact forms in the written text: the calendar header and footer, all-day dates, a
// zero-length event, the class and priority of a task, and a reminder trigger given as an absolute
// time.
TEST_P(IcalRoundTrip, TheWrittenFileTakesTheStandardForms)
{
    CEventItem allDay;
    allDay.SetStart(At(2024, 8, 5));
    allDay.SetDuration(Days(1));
    Store(allDay, QStringLiteral("all-day"));
    CEventItem zero;
    zero.SetStart(At(2024, 6, 12, 10, 0));
    Store(zero, QStringLiteral("zero"));
    CTaskItem task;
    task.SetDueDate(At(2024, 4, 10));
    task.SetPriority(2);
    task.SetFlag(CCalendarItem::FlagPrivate, true);
    task.SetReminderTime(At(2024, 4, 10, 8, 0));
    task.SetFlag(CCalendarItem::FlagReminder, true);
    Store(task, QStringLiteral("task"));
    CIcalExportResult out;
    ASSERT_EQ(Export(out), S_OK);
    QFile file(m_exportPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith(
        "BEGIN:VCALENDAR\r\nPRODID:-//Zemblar Software//Tessivo 4.0r//EN\r\nVERSION:2.0\r\n"));
    EXPECT_TRUE(text.endsWith("END:VCALENDAR\r\n"));
    // An all-day event is written with DATE values, and DTEND is the following day because the
    // iCalendar end date is not included.
    EXPECT_TRUE(text.contains("DTSTART;VALUE=DATE:20240805\r\nDTEND;VALUE=DATE:20240806\r\n"));
    const qsizetype zeroAt = text.indexOf("UID:zero");
    ASSERT_GE(zeroAt, 0);
    // Looks only between the zero event's UID line and its END:VEVENT line, so a DTEND belonging
    // to another item cannot count.
    EXPECT_FALSE(text.mid(zeroAt, text.indexOf("END:VEVENT", zeroAt) - zeroAt).contains("DTEND"));
    EXPECT_TRUE(text.contains("CLASS:PRIVATE\r\n"));
    // The task's stored priority 2 is expected in the file as 5.
    EXPECT_TRUE(text.contains("PRIORITY:5\r\n"));
    // An absolute trigger is written in UTC.
    const qsizetype trigger = text.indexOf("TRIGGER;VALUE=DATE-TIME:");
    ASSERT_GE(trigger, 0);
    // 24 is the length of "TRIGGER;VALUE=DATE-TIME:" and 15 the length of a "YYYYMMDDTHHMMSS"
    // value, so the character checked is the one right after the time, which must be the UTC
    // marker.
    EXPECT_EQ(text.mid(trigger + 24 + 15, 1), QByteArray("Z"));
}

// Events are written as text directly: each component must be exactly what libical writes for
// it, values that need escaping, folding or other characters included.
TEST_P(IcalRoundTrip, EveryComponentIsLibicalsOwnText)
{
    MakeItems();
    // Subjects chosen to need escaping, line folding and multi-byte characters. "near-the-fold"
    // has 66 characters, so a SUMMARY line is 8 + 66 = 74 octets, one short of the 75-octet fold
    // limit.
    const struct
    {
        const char *uid;
        QString subject;
    } odd[] = {
        {"punctuation", QStringLiteral("Lunch; then a walk, maybe \\ or not: \"yes\"")},
        {"folded",
         QStringLiteral("A subject long enough that libical has to fold its line once or even twice "
                        "over the seventy-five octets a line may hold")},
        {"near-the-fold", QString(66, QLatin1Char('x'))},
        {"accents", QStringLiteral("Réunion à Zürich – 会議")},
        {"a-uid-long-enough-to-be-folded-by-libical-when-its-line-is-written-out-at-all@example.org",
         QStringLiteral("Plain")},
    };
    for (const auto &o : odd) {
        CEventItem e;
        e.SetStart(At(2025, 2, 3, 10, 0));
        e.SetDuration(Hours(1));
        e.SetUniqueId(QString::fromLatin1(o.uid));
        e.SetSubject(o.subject);
        e.SetLocation(o.subject);
        e.SetCategories(o.subject);
        ASSERT_EQ(m_doc.StoreEvent(e, true), S_OK);
    }
    CEventItem early; // a year libical writes in fewer than four digits
    early.SetStart(CDateTime(1601, 1, 2, 10, 0, 0));
    early.SetDuration(Hours(1));
    Store(early, QStringLiteral("early"));

    CIcalExportResult out;
    ASSERT_EQ(Export(out), S_OK);
    QFile file(m_exportPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Parses the file with libical and re-serialises each top-level component, so any difference
    // in escaping, folding or property order shows up as a byte difference.
    icalcomponent *cal = icalparser_parse_string(text.constData());
    ASSERT_NE(cal, nullptr);
    QByteArray components;
    int events = 0;
    for (icalcomponent *c = icalcomponent_get_first_component(cal, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(cal, ICAL_ANY_COMPONENT)) {
        char *s = icalcomponent_as_ical_string_r(c);
        components += s;
        free(s);
        events += icalcomponent_isa(c) == ICAL_VEVENT_COMPONENT;
    }
    icalcomponent_free(cal);
    // Every VEVENT, series or exception, must have come from the exporter's own counts.
    EXPECT_EQ(events, out.eventsWritten + out.exceptionsWritten);
    // The first "BEGIN:V" after offset 0 skips the opening BEGIN:VCALENDAR. The text from the
    // first component up to the closing line must equal libical's output exactly, so nothing may
    // stand between the components.
    const qsizetype body = text.indexOf("BEGIN:V", 1);
    ASSERT_GT(body, 0);
    EXPECT_EQ(text.mid(body, text.size() - body - qsizetype(strlen("END:VCALENDAR\r\n"))), components);
}

// A series whose start lies off its pattern: every reader takes DTSTART for an occurrence, so
// the file starts the series on its first occurrence.
TEST_P(IcalRoundTrip, ASeriesStartingOffItsPatternIsWrittenFromItsFirstOccurrence)
{
    // 2024-06-12 is a Wednesday, so the first Monday on the pattern is 2024-06-17 09:00, and that
    // is the DTSTART expected.
    Store(MakeSeries(At(2024, 6, 12, 9, 0), Hours(1), Weekly | ByDate | Monday, 1),
          QStringLiteral("mondays"));
    // The series starts on 20 June with the 5th as its day, so its first occurrence, and the
    // expected DTSTART, is 2024-07-05 08:00.
    Store(MakeSeries(At(2024, 6, 20, 8, 0), Hours(1), Monthly | ByDate | HasEndDate, 1, 5,
                     CDateTime(2024, 9, 30, 23, 59, 59)),
          QStringLiteral("fifth-of-the-month"));
    CIcalExportResult out;
    ASSERT_EQ(Export(out), S_OK);
    QFile file(m_exportPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    icalcomponent *cal = icalparser_parse_string(file.readAll().constData());
    ASSERT_NE(cal, nullptr);
    std::map<QString, std::string> starts;
    for (icalcomponent *c = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT))
        starts[QString::fromUtf8(icalcomponent_get_uid(c))] =
            icaltime_as_ical_string(icalcomponent_get_dtstart(c));
    icalcomponent_free(cal);
    EXPECT_EQ(starts[QStringLiteral("mondays")].substr(0, 15), "20240617T090000");
    EXPECT_EQ(starts[QStringLiteral("fifth-of-the-month")].substr(0, 15), "20240705T080000");
}

// In a year of local mean time the zone's offset has seconds (Berlin +0:53:28 before 1893): a
// series' last occurrence is at seconds past the minute in UTC, and an UNTIL cut to the minute
// ends the series before it.
TEST_P(IcalRoundTrip, ASeriesEndingInAYearOfLocalMeanTimeKeepsItsLastOccurrence)
{
    // The last expected occurrences are 1760-05-17 08:00 for the daily series and 1760-04-29
    // 19:30, a Tuesday, for the weekly one.
    Store(MakeSeries(At(1760, 5, 1, 8, 0), Hours(1), Daily | ByDate | HasEndDate, 1, 0,
                     CDateTime(1760, 5, 17, 23, 59, 59)),
          QStringLiteral("daily-1760"));
    Store(MakeSeries(At(1760, 3, 4, 19, 30), Hours(1), Weekly | ByDate | Tuesday | HasEndDate, 1, 0,
                     CDateTime(1760, 4, 29, 23, 59, 59)),
          QStringLiteral("tuesdays-1760"));
    // The second round exports what the first import produced, so an end date shortened by one
    // trip would show up as a lost occurrence on the next.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        CIcalExportResult out;
        ASSERT_EQ(Export(out), S_OK);
        CDataFile target;
        CIcalImportResult in;
        ASSERT_EQ(ImportIntoTarget(target, in), S_OK) << in.problems.join(QLatin1Char('\n')).toStdString();
        const Items before = LoadAll(m_doc.GetDataFile()), after = LoadAll(target);
        for (const auto &[uid, last] : {std::pair{"daily-1760", At(1760, 5, 17, 8, 0)},
                                        std::pair{"tuesdays-1760", At(1760, 4, 29, 19, 30)}}) {
            SCOPED_TRACE(uid);
            ASSERT_TRUE(after.events.count(uid));
            const std::vector<COccurrence> a = TenYears(before.events.at(uid)),
                                           b = TenYears(after.events.at(uid));
            ASSERT_FALSE(b.empty());
            EXPECT_EQ(b.back().start.ToIsoString(), last.ToIsoString());
            EXPECT_EQ(b.size(), a.size());
        }
        // The next round exports what came back.
        m_doc.CloseCalendarFile();
        target.Close();
        ASSERT_TRUE(QFile::remove(m_path));
        ASSERT_TRUE(QFile::copy(m_targetPath, m_path));
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    }
}

// The zones cover both hemispheres, a half-hour offset (Asia/Kolkata), a half-hour daylight-saving
// shift (Australia/Lord_Howe) and UTC.
INSTANTIATE_TEST_SUITE_P(Zones, IcalRoundTrip,
                         testing::Values("Europe/Berlin", "America/New_York", "Australia/Sydney",
                                         "Asia/Tokyo", "Asia/Kolkata", "Australia/Lord_Howe", "UTC"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             // googletest parameter names may hold only letters, digits and
                             // underscores, so "Europe/Berlin" becomes "Europe_Berlin".
                             QByteArray name(info.param);
                             name.replace('/', '_');
                             return name.toStdString();
                         });
