// The import over fixture files in the forms other calendar programs write, into a real
// document over a temporary data file: the items, their times and the errors reported.
#include "core/document/DocumentTestSupport.h"

#include "common/TestData.h"
#include "core/storage/DataFile.h"
#include "exchange/ical/IcalImport.h"
#include "exchange/ical/IcalLimits.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <map>

using namespace document_test;

namespace {
// Loads every stored item, by UID.
struct Stored
{
    std::map<QString, CEventItem> events;
    std::map<QString, CTaskItem> tasks;
    std::vector<CEventItem> allEvents;
};

Stored LoadAll(CDataFile &file)
{
    Stored s;
    file.EnumEvents([&](std::uint32_t id) {
        CEventItem e(id);
        EXPECT_EQ(file.LoadEvent(e), S_OK);
        s.events[e.GetUniqueId()] = e;
        s.allEvents.push_back(e);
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

// The fixtures' times are meant for a Berlin system; the child process the suite starts for
// each zone sets TZ itself.
class IcalImport : public DocumentFixture
{
  public:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        CreateAndOpen();
    }
    HRESULT Import(const QString &name, CIcalImportResult &result, int mode = 0)
    {
        CIcalImportRequest request;
        request.path = name.startsWith(QLatin1Char('/')) ? name : TestDataPath(QStringLiteral("ics/") + name);
        request.document = &m_doc;
        request.duplicatesMode = mode;
        request.settings = IcalSettings();
        return ImportIcalFile(request, &result);
    }
    bool BerlinSystem() const { return QTimeZone::systemTimeZoneId() == "Europe/Berlin"; }
};
} // namespace

TEST_F(IcalImport, EachFixtureGivesItsItemsOrItsError)
{
    struct Case
    {
        const char *file;
        HRESULT hr;
        int events, tasks, exceptions, notImported;
    } cases[] = {
        {"windows-zones.ics", S_OK, 2, 0, 0, 0},
        {"iana-no-vtimezone.ics", S_OK, 3, 0, 0, 0},
        {"floating-and-allday.ics", S_OK, 5, 0, 0, 0},
        {"folded-utf8.ics", S_OK, 1, 0, 0, 0},
        {"todos.ics", S_OK, 0, 6, 0, 0},
        {"alarms.ics", S_OK, 4, 0, 0, 0},
        {"series-exceptions.ics", QV_E_ICAL_FORMAT2, 1, 0, 2, 1},
        {"truncated.ics", QV_E_ICAL_FORMAT, 1, 0, 0, 1},
        {"version1.ics", QV_E_ICAL_FORMAT, 0, 0, 0, 0},
        {"not-a-calendar.ics", QV_E_ICAL_FORMAT, 0, 0, 0, 0},
        {"empty.ics", QV_E_ICAL_FORMAT, 0, 0, 0, 0},
        {"bad-values.ics", QV_E_ICAL_FORMAT, 1, 0, 0, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        m_doc.CloseCalendarFile();
        QFile::remove(m_path);
        CreateAndOpen();
        CIcalImportResult r;
        const HRESULT hr = Import(QString::fromLatin1(c.file), r);
        EXPECT_EQ(hr, c.hr) << std::hex << hr;
        EXPECT_EQ(r.eventsImported, c.events);
        EXPECT_EQ(r.tasksImported, c.tasks);
        EXPECT_EQ(r.exceptionsImported, c.exceptions);
        EXPECT_EQ(r.notImported, c.notImported) << r.problems.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(r.problems.size(), c.notImported);
    }
}

TEST_F(IcalImport, AFileThatCannotBeReadReportsItsError)
{
    CIcalImportResult r;
    EXPECT_EQ(Import(m_dir.filePath(QStringLiteral("missing.ics")), r),
              HresultFromSystem(SystemError::FileNotFound));
    EXPECT_EQ(Import(m_dir.path(), r) & 0xFFFF0000u, 0x80070000u); // a folder
}

TEST_F(IcalImport, TimesArriveInTheLocalZone)
{
    if (!BerlinSystem())
        GTEST_SKIP() << "expects the system zone Europe/Berlin (the zone runs set it)";
    CIcalImportResult r;
    ASSERT_EQ(Import(QStringLiteral("windows-zones.ics"), r), S_OK);
    ASSERT_EQ(Import(QStringLiteral("iana-no-vtimezone.ics"), r), S_OK);
    ASSERT_EQ(Import(QStringLiteral("floating-and-allday.ics"), r), S_OK);
    Stored s = LoadAll(m_doc.GetDataFile());

    const CEventItem &budget =
        s.events.at(QStringLiteral("040000008200E00074C5B7101A82E00800000000A0B1C2D3E4F5"));
    EXPECT_EQ(budget.GetStart(), At(2024, 7, 15, 10, 0));
    EXPECT_EQ(std::llround(budget.GetDuration().GetTotalMinutes()), 60);
    EXPECT_EQ(budget.GetNotes(), QStringLiteral("Quarterly numbers\r\nBring the slides"));
    EXPECT_EQ(budget.GetLocation(), QStringLiteral("Room 4"));

    // Eastern time 09:00 is 15:00 here; the series ends on its last Monday, one Monday deleted.
    const CEventItem &standup =
        s.events.at(QStringLiteral("040000008200E00074C5B7101A82E00800000000F6E5D4C3B2A1"));
    EXPECT_EQ(standup.GetStart(), At(2024, 1, 15, 15, 0));
    std::vector<CDateTime> keys;
    for (const COccurrence &o : standup.OccurrencesInWindow(At(2024, 1, 1), At(2024, 12, 31)))
        keys.push_back(o.keyDate);
    EXPECT_EQ(keys, (std::vector<CDateTime>{At(2024, 1, 15, 15), At(2024, 1, 22, 15), At(2024, 2, 5, 15),
                                            At(2024, 2, 12, 15), At(2024, 2, 19, 15), At(2024, 2, 26, 15)}));

    EXPECT_EQ(s.events.at(QStringLiteral("tokyo-call@example.com")).GetStart(), At(2024, 6, 1, 2, 0));
    EXPECT_EQ(s.events.at(QStringLiteral("ny-lunch@example.com")).GetStart(), At(2024, 1, 15, 18, 0));
    EXPECT_EQ(
        std::llround(s.events.at(QStringLiteral("ny-lunch@example.com")).GetDuration().GetTotalMinutes()),
        90);
    EXPECT_EQ(s.events.at(QStringLiteral("utc-deploy@example.com")).GetStart(), At(2024, 6, 1, 8, 0));
}

TEST_F(IcalImport, DatesFloatingTimesAndTextsKeepTheirMeaning)
{
    CIcalImportResult r;
    ASSERT_EQ(Import(QStringLiteral("floating-and-allday.ics"), r), S_OK);
    ASSERT_EQ(Import(QStringLiteral("folded-utf8.ics"), r), S_OK);
    Stored s = LoadAll(m_doc.GetDataFile());
    EXPECT_EQ(s.events.at(QStringLiteral("floating-1")).GetStart(), At(2024, 6, 10, 7, 30));
    EXPECT_EQ(s.events.at(QStringLiteral("allday-1")).GetStart(), At(2024, 7, 4));
    EXPECT_DOUBLE_EQ(s.events.at(QStringLiteral("allday-1")).GetDuration().GetTotalDays(), 1.0);
    // A date without an end lasts its day.
    const CEventItem &birthday = s.events.at(QStringLiteral("allday-no-end"));
    EXPECT_DOUBLE_EQ(birthday.GetDuration().GetTotalDays(), 1.0);
    EXPECT_TRUE(birthday.IsRecurring());
    EXPECT_DOUBLE_EQ(s.events.at(QStringLiteral("multiday-1")).GetDuration().GetTotalDays(), 5.0);
    EXPECT_DOUBLE_EQ(s.events.at(QStringLiteral("zero-length")).GetDuration().GetTotalDays(), 0.0);

    const CEventItem &folded = s.events.at(QStringLiteral("folded-1"));
    EXPECT_EQ(folded.GetSubject(),
              QStringLiteral("Réunion d'équipe – Überblick über das Jahr, 会議の議題と日程の確認"));
    EXPECT_TRUE(folded.GetNotes().endsWith(QStringLiteral("point 39")));
    EXPECT_EQ(folded.GetLocation(), QStringLiteral("Café Müller"));
    EXPECT_EQ(folded.GetCategories(), QStringLiteral("Arbeit, Café"));
}

TEST_F(IcalImport, TasksTakeTheirStateDatesAndReminders)
{
    CIcalImportResult r;
    ASSERT_EQ(Import(QStringLiteral("todos.ics"), r), S_OK);
    Stored s = LoadAll(m_doc.GetDataFile());
    const CTaskItem &rent = s.tasks.at(QStringLiteral("todo-due-date"));
    EXPECT_EQ(rent.GetDueDate(), At(2024, 4, 1));
    EXPECT_EQ(rent.GetPriority(), 0);
    const CTaskItem &report = s.tasks.at(QStringLiteral("todo-start-duration"));
    EXPECT_EQ(report.GetStartDate(), At(2024, 3, 10));
    EXPECT_EQ(report.GetDueDate(), At(2024, 3, 15));
    EXPECT_EQ(report.GetPercentComplete(), 40);
    EXPECT_EQ(report.GetStatus(), int(CTaskItem::StatusInProgress));
    EXPECT_EQ(report.GetPriority(), 3);
    const CTaskItem &flights = s.tasks.at(QStringLiteral("todo-completed"));
    EXPECT_TRUE(flights.IsCompleted());
    EXPECT_EQ(flights.GetCompletedDate().DatePart(), At(2024, 3, 4));
    // Said to be complete without a date: done, not reset to nothing done.
    EXPECT_TRUE(s.tasks.at(QStringLiteral("todo-done-without-date")).IsCompleted());
    EXPECT_FALSE(s.tasks.at(QStringLiteral("todo-undated")).HasDueDate());
    EXPECT_EQ(s.tasks.at(QStringLiteral("todo-undated")).GetPriority(), 4);
    const CTaskItem &plants = s.tasks.at(QStringLiteral("todo-weekly"));
    EXPECT_TRUE(plants.IsRecurring());
    EXPECT_TRUE(plants.HasFlag(CCalendarItem::FlagReminder));
    EXPECT_EQ(plants.GetReminderTime(), At(2024, 3, 14, 23, 30));
}

TEST_F(IcalImport, AlarmsBecomeLeadTimesSwitchedOnOnlyWhenTheyCanStillRing)
{
    CIcalImportResult r;
    ASSERT_EQ(Import(QStringLiteral("alarms.ics"), r), S_OK);
    Stored s = LoadAll(m_doc.GetDataFile());
    struct Case
    {
        const char *uid;
        bool on;
        double lead;
    } cases[] = {{"alarm-relative", true, 10}, {"alarm-end", true, 20}, {"alarm-past", false, 15}};
    for (const Case &c : cases) {
        const CEventItem &e = s.events.at(QString::fromLatin1(c.uid));
        EXPECT_EQ(e.HasFlag(CCalendarItem::FlagReminder), c.on) << c.uid;
        EXPECT_EQ(std::llround(e.GetReminderLead().GetTotalMinutes()), std::llround(c.lead)) << c.uid;
    }
    EXPECT_TRUE(s.events.at(QStringLiteral("alarm-absolute")).HasFlag(CCalendarItem::FlagReminder));
}

TEST_F(IcalImport, ChangedOccurrencesFindTheirSeriesWhereverTheyStand)
{
    CIcalImportResult r;
    EXPECT_EQ(Import(QStringLiteral("series-exceptions.ics"), r), QV_E_ICAL_FORMAT2); // the orphan change
    Stored s = LoadAll(m_doc.GetDataFile());
    ASSERT_EQ(s.allEvents.size(), 1u);
    const CEventItem &series = s.allEvents[0];
    std::vector<CDateTime> starts;
    for (const COccurrence &o : series.OccurrencesInWindow(At(2024, 1, 1), At(2025, 1, 1)))
        starts.push_back(o.start);
    EXPECT_EQ(starts, (std::vector<CDateTime>{At(2024, 4, 1, 9), At(2024, 4, 8, 9), At(2024, 4, 29, 9),
                                              At(2024, 5, 6, 14), At(2024, 5, 13, 9, 30), At(2024, 5, 20, 9),
                                              At(2024, 5, 27, 9), At(2024, 6, 3, 9)}));
    const int moved = series.FindExceptionIndex(At(2024, 5, 13, 9));
    ASSERT_GE(moved, 0);
    EXPECT_EQ(series.GetExceptionAt(moved)->location, QStringLiteral("Room 7"));
}

TEST_F(IcalImport, DuplicatesAreSkippedReplacedOrCopied)
{
    CIcalImportResult r;
    ASSERT_EQ(Import(QStringLiteral("iana-no-vtimezone.ics"), r), S_OK);
    const Stored first = LoadAll(m_doc.GetDataFile());
    ASSERT_EQ(first.allEvents.size(), 3u);

    ASSERT_EQ(Import(QStringLiteral("iana-no-vtimezone.ics"), r, CIcalImportRequest::SkipDuplicates), S_OK);
    EXPECT_EQ(r.duplicatesSkipped, 3);
    EXPECT_EQ(LoadAll(m_doc.GetDataFile()).allEvents.size(), 3u);

    ASSERT_EQ(Import(QStringLiteral("iana-no-vtimezone.ics"), r, CIcalImportRequest::ReplaceDuplicates),
              S_OK);
    const Stored replaced = LoadAll(m_doc.GetDataFile());
    ASSERT_EQ(replaced.allEvents.size(), 3u);
    for (const auto &[uid, e] : first.events)
        EXPECT_EQ(replaced.events.at(uid).GetRecordId(), e.GetRecordId());

    ASSERT_EQ(Import(QStringLiteral("iana-no-vtimezone.ics"), r, CIcalImportRequest::AllowDuplicates), S_OK);
    const Stored copied = LoadAll(m_doc.GetDataFile());
    EXPECT_EQ(copied.allEvents.size(), 6u);
    EXPECT_EQ(copied.events.size(), 6u); // the copies have UIDs of their own
}

TEST_F(IcalImport, LimitsReachedAreReportedAsMalformed)
{
    const QString path = m_dir.filePath(QStringLiteral("hostile.ics"));
    const auto write = [&](const QByteArray &data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    const QByteArray event = "BEGIN:VEVENT\r\nUID:x\r\nDTSTART:20240610T090000\r\nEND:VEVENT\r\n";
    const QByteArray head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    CIcalImportResult r;

    // A line longer than the limit once unfolded (folded into short pieces).
    QByteArray longLine = "DESCRIPTION:";
    for (int i = 0; i * 70 < IcalLimits::kMaxLineLength + 100; ++i)
        longLine += QByteArray(70, 'a') + "\r\n ";
    write(head + "BEGIN:VEVENT\r\nUID:y\r\nDTSTART:20240610T090000\r\n" + longLine + "x\r\nEND:VEVENT\r\n" +
          "END:VCALENDAR\r\n");
    EXPECT_EQ(Import(path, r), QV_E_ICAL_FORMAT);

    // Too many properties in one component: that component is not imported, the next one is.
    QByteArray many = "BEGIN:VEVENT\r\nUID:z\r\nDTSTART:20240610T090000\r\n";
    for (int i = 0; i <= IcalLimits::kMaxPropertiesPerComponent; ++i)
        many += "X-P:1\r\n";
    many += "END:VEVENT\r\n";
    write(head + many + event + "END:VCALENDAR\r\n");
    EXPECT_EQ(Import(path, r), QV_E_ICAL_FORMAT);
    EXPECT_EQ(r.eventsImported, 1);
    EXPECT_EQ(r.notImported, 1);

    // Nesting past the limit, and more components than the file may hold.
    QByteArray deep = head;
    for (int i = 0; i < IcalLimits::kMaxNestingDepth + 1; ++i)
        deep += "BEGIN:X-DEEP\r\n";
    write(deep);
    EXPECT_EQ(Import(path, r), QV_E_ICAL_FORMAT);

    QByteArray crowd = head;
    crowd.reserve(20 * (IcalLimits::kMaxComponentsPerFile + 2));
    for (int i = 0; i <= IcalLimits::kMaxComponentsPerFile; ++i)
        crowd += "BEGIN:X\r\nEND:X\r\n";
    write(crowd);
    EXPECT_EQ(Import(path, r), QV_E_ICAL_FORMAT);

    // COUNT beyond the steps the import takes to find the end.
    write(head + "BEGIN:VEVENT\r\nUID:c\r\nDTSTART:20240610T090000\r\nRRULE:FREQ=DAILY;COUNT=" +
          QByteArray::number(IcalLimits::kMaxCountSteps + 1) + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    EXPECT_EQ(Import(path, r), QV_E_ICAL_FORMAT);
    EXPECT_EQ(r.notImported, 1);

    // A file past the size limit is refused before it is read (a sparse file costs no disk).
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(head);
        ASSERT_TRUE(f.resize(IcalLimits::kMaxFileSize + 1));
    }
    EXPECT_EQ(Import(path, r), QV_E_ICAL_FORMAT);
}

// The fuzz target's seeds and every input it found breaking the import, replayed.
TEST_F(IcalImport, FuzzInputsImportWithoutHarm)
{
    const QDir seeds(TestDataPath(QStringLiteral("fuzz-ics")));
    const QStringList files = seeds.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        CIcalImportResult r;
        const HRESULT hr = Import(seeds.filePath(name), r);
        EXPECT_TRUE(hr == S_OK || hr == QV_E_ICAL_FORMAT || hr == QV_E_ICAL_FORMAT2)
            << name.toStdString() << std::hex << " " << hr;
    }
}

// Changed occurrences follow their series' fate: left alone with a skipped series, given to
// the copy when duplicates are allowed.
TEST_F(IcalImport, ChangesOfADuplicateSeriesGoWhereTheSeriesWent)
{
    CIcalImportResult r;
    Import(QStringLiteral("series-exceptions.ics"), r);
    ASSERT_EQ(r.exceptionsImported, 2);
    const auto changedCount = [](const CEventItem &e) {
        int n = 0;
        for (const CRecurrenceException &x : e.GetExceptions())
            n += x.IsDeleted() ? 0 : 1;
        return n;
    };

    Import(QStringLiteral("series-exceptions.ics"), r, CIcalImportRequest::SkipDuplicates);
    EXPECT_EQ(r.exceptionsImported, 0);
    EXPECT_EQ(r.duplicatesSkipped, 3); // the series and its two changes
    ASSERT_EQ(LoadAll(m_doc.GetDataFile()).allEvents.size(), 1u);

    Import(QStringLiteral("series-exceptions.ics"), r, CIcalImportRequest::AllowDuplicates);
    EXPECT_EQ(r.exceptionsImported, 2);
    const Stored s = LoadAll(m_doc.GetDataFile());
    ASSERT_EQ(s.allEvents.size(), 2u);
    for (const CEventItem &e : s.allEvents)
        EXPECT_EQ(changedCount(e), 2) << e.GetUniqueId().toStdString();
}
