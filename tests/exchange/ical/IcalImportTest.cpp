// The import over fixture files in the forms other calendar programs write, into a real
// document over a temporary data file: the items, their times and the errors reported.
#include "core/document/DocumentTestSupport.h"

#include "common/ScopedSystemZone.h"
#include "common/TestData.h"
#include "core/storage/DataFile.h"
#include "exchange/ical/IcalImport.h"
#include "exchange/ical/IcalLimits.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <atomic>
#include <map>
#include <thread>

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

// The fixtures' times are meant for a Berlin system: the suite puts the process in that zone.
class IcalImport : public DocumentFixture
{
  public:
    explicit IcalImport(const char *zone = "Europe/Berlin") : m_zone(zone) {}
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
    // Every problem line, for a failure message.
    static std::string Lines(const CIcalImportResult &r)
    {
        return r.problems.join(QLatin1Char('\n')).toStdString();
    }
    // Whether one of the lines starts with the item's name and says the text.
    static bool HasLine(const CIcalImportResult &r, const QString &name, const QString &text)
    {
        for (const QString &line : r.problems)
            if (line.startsWith(name + QStringLiteral(": ")) && line.contains(text))
                return true;
        return false;
    }

    ScopedSystemZone m_zone;
};

// A local wall time of the process's zone as an instant, "YYYY-MM-DDThh:mmZ".
QString Utc(const CDateTime &local)
{
    const QDateTime t(QDate(local.GetYear(), local.GetMonth(), local.GetDay()),
                      QTime(local.GetHour(), local.GetMinute()), QTimeZone::systemTimeZone());
    return t.toUTC().toString(QStringLiteral("yyyy-MM-ddThh:mmZ"));
}

// The same fixtures imported with the process in each of the zones a person might be in.
class IcalImportInZone : public IcalImport, public testing::WithParamInterface<const char *>
{
  public:
    IcalImportInZone() : IcalImport(GetParam()) {}
};
} // namespace

TEST_F(IcalImport, EachFixtureGivesItsItemsOrItsError)
{
    struct Case
    {
        const char *file;
        HRESULT hr;
        int events, tasks, exceptions, notImported, changed;
    } cases[] = {
        {"windows-zones.ics", S_OK, 2, 0, 0, 0, 0},
        {"iana-no-vtimezone.ics", S_OK, 3, 0, 0, 0, 0},
        {"floating-and-allday.ics", S_OK, 5, 0, 0, 0, 0},
        {"folded-utf8.ics", S_OK, 1, 0, 0, 0, 0},
        {"todos.ics", S_OK, 0, 6, 0, 0, 0},
        {"alarms.ics", S_OK, 4, 0, 0, 0, 0},
        {"series-exceptions.ics", QV_E_ICAL_FORMAT2, 1, 0, 2, 1, 0},
        {"truncated.ics", QV_E_ICAL_FORMAT, 1, 0, 0, 1, 0},
        {"version1.ics", QV_E_ICAL_FORMAT, 0, 0, 0, 0, 0},
        {"not-a-calendar.ics", QV_E_ICAL_FORMAT, 0, 0, 0, 0, 0},
        {"empty.ics", QV_E_ICAL_FORMAT, 0, 0, 0, 0, 0},
        {"bad-values.ics", QV_E_ICAL_FORMAT, 1, 0, 0, 6, 0},
        // Zones set aside: the items come in with a line each where their times were read
        // otherwise than a trusted zone would give them.
        {"zone-repeats-hourly.ics", S_OK, 2, 0, 0, 0, 2},
        {"zone-offset-only.ics", S_OK, 4, 0, 0, 0, 1},
        {"allday-utc-changes.ics", S_OK, 1, 0, 2, 0, 0},
        {"cross-midnight.ics", S_OK, 3, 0, 1, 0, 0},
        {"unreadable-properties.ics", QV_E_ICAL_FORMAT, 2, 0, 0, 1, 2},
        {"calendar-scales.ics", QV_E_ICAL_FORMAT2, 1, 0, 0, 2, 0},
        {"until-before-start.ics", S_OK, 1, 1, 0, 0, 2},
        {"task-timed-due.ics", S_OK, 0, 2, 0, 0, 0},
        // Old zone names are the system's zones; a name no zone file has is told.
        {"zone-aliases.ics", S_OK, 7, 0, 0, 0, 1},
        // Empty texts say nothing; empty rules and unreadable extra dates are told.
        {"empty-values.ics", QV_E_ICAL_FORMAT2, 3, 1, 0, 1, 3},
        {"outside-calendar.ics", QV_E_ICAL_FORMAT, 1, 0, 0, 2, 0},
        {"empty-calendar.ics", S_OK, 0, 0, 0, 0, 0},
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
        EXPECT_EQ(r.notImported, c.notImported) << Lines(r);
        EXPECT_EQ(r.importedWithChanges, c.changed) << Lines(r);
        EXPECT_EQ(r.problems.size(), c.notImported + c.changed);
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
    ASSERT_EQ(QTimeZone::systemTimeZoneId(), QByteArray("Europe/Berlin"));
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

// A zone whose rules repeat more often than yearly, or that has more changes than the import
// allows, is never handed to libical: its times read as for a zone the file does not describe.
TEST_F(IcalImport, ZonesThatRepeatTooOftenAreSetAside)
{
    CIcalImportResult r;
    ASSERT_EQ(Import(QStringLiteral("zone-repeats-hourly.ics"), r), S_OK) << Lines(r);
    const Stored s = LoadAll(m_doc.GetDataFile());
    // A name the system does not know: local time; one it knows: the system's zone.
    EXPECT_EQ(s.events.at(QStringLiteral("hourly-zone")).GetStart(), At(2024, 1, 15, 9, 0));
    EXPECT_EQ(s.events.at(QStringLiteral("daily-zone")).GetStart(), At(2024, 1, 15, 9, 0));
    EXPECT_TRUE(
        HasLine(r, QStringLiteral("Harbour meeting"),
                QStringLiteral("its time zone \"Harbour Standard Time\" repeats more often than yearly; "
                               "its times are read as local time")))
        << Lines(r);
    EXPECT_TRUE(
        HasLine(r, QStringLiteral("Paris breakfast"),
                QStringLiteral("repeats more often than yearly; its times are read in the system's zone")))
        << Lines(r);

    // More observances than allowed.
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTIMEZONE\r\nTZID:Crowded\r\n";
    for (int i = 0; i <= IcalLimits::kMaxZoneObservances; ++i)
        text += "BEGIN:STANDARD\r\nDTSTART:" + QByteArray::number(19000101 + i * 10000) +
                "T000000\r\nTZOFFSETFROM:+0500\r\nTZOFFSETTO:+0500\r\nEND:STANDARD\r\n";
    text += "END:VTIMEZONE\r\nBEGIN:VEVENT\r\nUID:crowded\r\nSUMMARY:Crowded\r\n"
            "DTSTART;TZID=Crowded:20240115T090000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    const QString path = m_dir.filePath(QStringLiteral("crowded.ics"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    ASSERT_EQ(Import(path, r), S_OK) << Lines(r);
    EXPECT_EQ(LoadAll(m_doc.GetDataFile()).events.at(QStringLiteral("crowded")).GetStart(),
              At(2024, 1, 15, 9, 0));
    EXPECT_TRUE(HasLine(r, QStringLiteral("Crowded"), QStringLiteral("has more changes than can be read")))
        << Lines(r);
}

// Observances without DTSTART and TZOFFSETFROM describe nothing: the TZID is read as a name.
TEST_F(IcalImport, ZonesWithoutUsableObservancesAreReadByTheirNames)
{
    CIcalImportResult r;
    ASSERT_EQ(Import(QStringLiteral("zone-offset-only.ics"), r), S_OK) << Lines(r);
    const Stored s = LoadAll(m_doc.GetDataFile());
    EXPECT_EQ(s.events.at(QStringLiteral("paris-winter")).GetStart(), At(2024, 1, 15, 9, 0));
    EXPECT_EQ(s.events.at(QStringLiteral("paris-summer")).GetStart(), At(2024, 7, 15, 9, 0));
    // Half a zone: the system's zone of its name is the whole of it.
    EXPECT_EQ(s.events.at(QStringLiteral("new-york-summer")).GetStart(), At(2024, 7, 15, 15, 0));
    EXPECT_EQ(s.events.at(QStringLiteral("desk-zone")).GetStart(), At(2024, 7, 15, 9, 0));
    ASSERT_EQ(r.problems.size(), 1) << Lines(r);
    EXPECT_TRUE(HasLine(r, QStringLiteral("Desk zone call"),
                        QStringLiteral("its time zone \"Desk Zone\" describes no usable rules; its times are "
                                       "read as local time")))
        << Lines(r);
}

// Properties libical could not read: a lost rule refuses its item, anything else is told.
TEST_F(IcalImport, WhatLibicalCouldNotReadIsReported)
{
    CIcalImportResult r;
    EXPECT_EQ(Import(QStringLiteral("unreadable-properties.ics"), r), QV_E_ICAL_FORMAT);
    const Stored s = LoadAll(m_doc.GetDataFile());
    EXPECT_EQ(s.events.count(QStringLiteral("lost-rule")), 0u);
    EXPECT_TRUE(HasLine(r, QStringLiteral("Choir practice"),
                        QStringLiteral("its recurrence rule (RRULE) cannot be read: FREQ=WEEKLY")))
        << Lines(r);
    EXPECT_TRUE(HasLine(r, QStringLiteral("Dentist"),
                        QStringLiteral("its end (DTEND) cannot be read and was left out")))
        << Lines(r);
    EXPECT_TRUE(
        HasLine(r, QStringLiteral("Call"), QStringLiteral("its start (DTSTART) is not properly formatted")))
        << Lines(r);
}

TEST_F(IcalImport, OtherCalendarScalesAndSkippingAreRefused)
{
    CIcalImportResult r;
    EXPECT_EQ(Import(QStringLiteral("calendar-scales.ics"), r), QV_E_ICAL_FORMAT2);
    const Stored s = LoadAll(m_doc.GetDataFile());
    ASSERT_EQ(s.allEvents.size(), 1u);
    EXPECT_EQ(s.allEvents[0].GetUniqueId(), QStringLiteral("plain-gregorian"));
    EXPECT_TRUE(s.allEvents[0].IsRecurring());
    EXPECT_TRUE(
        HasLine(r, QStringLiteral("Lunar New Year"),
                QStringLiteral("its recurrence cannot be represented (it follows the CHINESE calendar)")))
        << Lines(r);
    EXPECT_TRUE(HasLine(r, QStringLiteral("Leap day"), QStringLiteral("(SKIP=FORWARD)"))) << Lines(r);
}

// A series that ends before its first date would show nowhere: its start is kept, and told.
TEST_F(IcalImport, ASeriesEndingBeforeItStartsKeepsItsStart)
{
    CIcalImportResult r;
    ASSERT_EQ(Import(QStringLiteral("until-before-start.ics"), r), S_OK) << Lines(r);
    const Stored s = LoadAll(m_doc.GetDataFile());
    const CEventItem &event = s.events.at(QStringLiteral("backwards"));
    EXPECT_FALSE(event.IsRecurring());
    EXPECT_EQ(event.GetStart(), At(2024, 6, 10, 9, 0));
    EXPECT_EQ(event.OccurrencesInWindow(At(2024, 6, 1), At(2024, 7, 1)).size(), 1u);
    const CTaskItem &task = s.tasks.at(QStringLiteral("backwards-task"));
    EXPECT_FALSE(task.IsRecurring());
    EXPECT_EQ(task.GetDueDate(), At(2024, 6, 14));
    for (const char *name : {"Budget review", "File the report"})
        EXPECT_TRUE(HasLine(r, QString::fromLatin1(name),
                            QStringLiteral("its recurrence ends before its first date")))
            << Lines(r);
}

TEST_F(IcalImport, ATaskReminderCountsFromItsDueTime)
{
    CIcalImportResult r;
    ASSERT_EQ(Import(QStringLiteral("task-timed-due.ics"), r), S_OK) << Lines(r);
    const Stored s = LoadAll(m_doc.GetDataFile());
    EXPECT_EQ(s.tasks.at(QStringLiteral("timed-due")).GetReminderTime(), At(2030, 6, 15, 16, 30));
    EXPECT_EQ(s.tasks.at(QStringLiteral("dated-due")).GetReminderTime(), At(2030, 6, 30, 23, 30));
}

// A changed all-day occurrence named by a UTC midnight belongs to the date it names, west of
// UTC as much as east of it; a deleted one likewise.
TEST_P(IcalImportInZone, AllDayChangesNamedInUtcKeepTheirDate)
{
    CIcalImportResult r;
    ASSERT_EQ(Import(QStringLiteral("allday-utc-changes.ics"), r), S_OK) << Lines(r);
    EXPECT_EQ(r.exceptionsImported, 2) << Lines(r);
    const Stored s = LoadAll(m_doc.GetDataFile());
    const CEventItem &series = s.events.at(QStringLiteral("new-year@example.com"));
    std::vector<std::string> days;
    for (const COccurrence &o : series.OccurrencesInWindow(At(2011, 1, 1), At(2015, 12, 31)))
        days.push_back((o.start.ToIsoString().left(10) +
                        (o.exceptionIndex >= 0 ? QStringLiteral(" changed") : QString()))
                           .toStdString());
    EXPECT_EQ(days, (std::vector<std::string>{"2011-01-01", "2012-01-02 changed", "2014-01-01 changed",
                                              "2015-01-01"}));
}

// A series whose start moves to another day in the conversion keeps its instants: its weekday
// and day of the month move with it, its changes and deleted dates find their occurrences, and
// a day of the month the move would take out of the month is refused and told.
TEST_P(IcalImportInZone, ASeriesCrossingMidnightKeepsItsInstants)
{
    CIcalImportResult r;
    Import(QStringLiteral("cross-midnight.ics"), r);
    const Stored s = LoadAll(m_doc.GetDataFile());
    const auto instants = [](const CEventItem &e) {
        std::vector<std::string> out;
        for (const COccurrence &o : e.OccurrencesInWindow(At(2024, 1, 1), At(2024, 4, 1)))
            out.push_back((Utc(o.start) + (o.exceptionIndex >= 0 ? QStringLiteral(" changed") : QString()))
                              .toStdString());
        return out;
    };
    ASSERT_TRUE(s.events.count(QStringLiteral("wednesday-meeting"))) << Lines(r);
    EXPECT_EQ(instants(s.events.at(QStringLiteral("wednesday-meeting"))),
              (std::vector<std::string>{"2024-01-10T13:00Z", "2024-01-17T13:00Z", "2024-01-24T15:00Z changed",
                                        "2024-01-31T13:00Z", "2024-02-14T13:00Z", "2024-02-21T13:00Z",
                                        "2024-02-28T13:00Z", "2024-03-06T13:00Z"}))
        << Lines(r);
    ASSERT_TRUE(s.events.count(QStringLiteral("fifteenth"))) << Lines(r);
    EXPECT_EQ(instants(s.events.at(QStringLiteral("fifteenth"))),
              (std::vector<std::string>{"2024-01-15T13:00Z", "2024-02-15T13:00Z"}));
    // The month's last day at 14:00 in Paris is the next month's first day in Sydney.
    const bool movesADay = QTimeZone::systemTimeZoneId() == "Australia/Sydney";
    EXPECT_EQ(s.events.count(QStringLiteral("month-end")), movesADay ? 0u : 1u) << Lines(r);
    EXPECT_EQ(
        HasLine(r, QStringLiteral("Month-end close"),
                QStringLiteral(
                    "its recurrence cannot be represented (it falls on another day in this time zone)")),
        movesADay)
        << Lines(r);
}

// Names of the zone database that the system keeps only as links to others (US/Pacific is
// America/Los_Angeles) are its zones all the same; a name that is no zone file reads as local
// time, and is told, rather than as a rule made up from its letters.
TEST_P(IcalImportInZone, OldZoneNamesAreTheSystemsZones)
{
    CIcalImportResult r;
    ASSERT_EQ(Import(QStringLiteral("zone-aliases.ics"), r), S_OK) << Lines(r);
    const Stored s = LoadAll(m_doc.GetDataFile());
    const struct
    {
        const char *uid;
        const char *utc;
    } cases[] = {{"pacific", "2024-01-15T17:00Z"},  {"eastern", "2024-01-15T14:00Z"},
                 {"calcutta", "2024-01-15T03:30Z"}, {"kiev", "2024-01-15T07:00Z"},
                 {"gb", "2024-01-15T09:00Z"},       {"gmt-minus-5", "2024-01-15T14:00Z"}};
    for (const auto &c : cases) {
        ASSERT_TRUE(s.events.count(QString::fromLatin1(c.uid))) << c.uid;
        EXPECT_EQ(Utc(s.events.at(QString::fromLatin1(c.uid)).GetStart()).toStdString(), c.utc) << c.uid;
    }
    EXPECT_EQ(s.events.at(QStringLiteral("custom")).GetStart(), At(2024, 1, 15, 9, 0));
    ASSERT_EQ(r.problems.size(), 1) << Lines(r);
    EXPECT_TRUE(
        HasLine(r, QStringLiteral("Call in a zone no system knows"),
                QStringLiteral("its time zone \"Custom1\" is not known; its times are read as local time")))
        << Lines(r);
}

INSTANTIATE_TEST_SUITE_P(Zones, IcalImportInZone,
                         testing::Values("Europe/Berlin", "America/New_York", "Australia/Sydney",
                                         "Asia/Tokyo"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             QByteArray name(info.param);
                             name.replace('/', '_');
                             return name.toStdString();
                         });

namespace {
QString WriteIcs(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
}
} // namespace

// Empty texts and lists, as many writers put them out, are no problem; an empty rule leaves the
// item single and says so; an extra date libical cannot read is left out of its series, which
// stays; a summary of several lines names its item in one line.
TEST_F(IcalImport, EmptyValuesAndUnreadableExtraDates)
{
    CIcalImportResult r;
    EXPECT_EQ(Import(QStringLiteral("empty-values.ics"), r), QV_E_ICAL_FORMAT2) << Lines(r);
    const Stored s = LoadAll(m_doc.GetDataFile());

    const CEventItem &lunch = s.events.at(QStringLiteral("empty-texts"));
    EXPECT_TRUE(lunch.GetNotes().isEmpty());
    EXPECT_TRUE(lunch.GetLocation().isEmpty());
    for (const QString &line : r.problems)
        EXPECT_FALSE(line.startsWith(QStringLiteral("Team lunch"))) << line.toStdString();

    const CEventItem &holiday = s.events.at(QStringLiteral("empty-rule"));
    EXPECT_FALSE(holiday.IsRecurring());
    EXPECT_EQ(holiday.GetStart(), At(2024, 10, 3));
    EXPECT_TRUE(
        HasLine(r, QStringLiteral("Day of German Unity"),
                QStringLiteral("its recurrence rule (RRULE) is empty; it was imported as a single event")))
        << Lines(r);
    EXPECT_FALSE(s.tasks.at(QStringLiteral("empty-rule-task")).IsRecurring());
    EXPECT_TRUE(HasLine(r, QStringLiteral("Pay the rent"), QStringLiteral("imported as a single task")))
        << Lines(r);

    const CEventItem &review = s.events.at(QStringLiteral("bad-extra-date"));
    EXPECT_TRUE(review.IsRecurring());
    EXPECT_EQ(review.OccurrencesInWindow(At(2024, 6, 1), At(2024, 7, 31)).size(), 4u);
    EXPECT_TRUE(HasLine(r, QStringLiteral("Weekly review"),
                        QStringLiteral("its extra dates (RDATE) cannot be read and were left out: someday")))
        << Lines(r);

    EXPECT_TRUE(HasLine(r, QStringLiteral("Status check second line"),
                        QStringLiteral("its recurrence cannot be represented")))
        << Lines(r);
    for (const QString &line : r.problems)
        EXPECT_FALSE(line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
            << line.toStdString();
}

// Texts written by older Windows tools in their code page arrive as their characters: the euro
// sign, curly quotes and dashes of Windows-1252 are not control characters.
TEST_F(IcalImport, TextsThatAreNotUtf8ReadAsWindows1252)
{
    const QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:cp1252-1\r\n"
                            "DTSTART:20240610T090000\r\nDTEND:20240610T100000\r\n"
                            "SUMMARY:\x93"
                            "Caf\xe9\x94 \x96 10 \x80\r\n"
                            "LOCATION:Stra\xdf"
                            "e 5\r\n"
                            "DESCRIPTION:Bring \x84"
                            "Kuchen\x93 \x97 \x85\r\n"
                            "END:VEVENT\r\nBEGIN:VEVENT\r\nUID:cp1252-2\r\n"
                            "DTSTART;TZID=Mitteleurop\xe4"
                            "ische Zeit:20240611T090000\r\nDURATION:PT1H\r\n"
                            "SUMMARY:Caf\xe9 call\r\n"
                            "END:VEVENT\r\nEND:VCALENDAR\r\n";
    CIcalImportResult r;
    ASSERT_EQ(Import(WriteIcs(m_dir, QStringLiteral("cp1252.ics"), text), r), S_OK) << Lines(r);
    const Stored s = LoadAll(m_doc.GetDataFile());
    const CEventItem &e = s.events.at(QStringLiteral("cp1252-1"));
    EXPECT_EQ(e.GetSubject(), QStringLiteral("“Café” – 10 €"));
    EXPECT_EQ(e.GetLocation(), QStringLiteral("Straße 5"));
    EXPECT_EQ(e.GetNotes(), QStringLiteral("Bring „Kuchen“ — …"));
    // The import's own lines name the item and its zone as the file means them.
    EXPECT_TRUE(HasLine(r, QStringLiteral("Café call"),
                        QStringLiteral("its time zone \"Mitteleuropäische Zeit\" is not known")))
        << Lines(r);
}

// Files in UTF-16 without a byte-order mark, as some programs save "Unicode text", and byte-order
// marks at the start of lines inside a file (files joined one after the other): every item and
// every property is read.
TEST_F(IcalImport, UnmarkedUtf16AndMarksInsideTheFileAreRead)
{
    const QByteArray bom = "\xEF\xBB\xBF";
    const QByteArray event = "BEGIN:VEVENT\r\nUID:one\r\nDTSTART:20250301T090000\r\nSUMMARY:Zahnärzt\r\n"
                             "LOCATION:Straße 5\r\nEND:VEVENT\r\n";
    const QByteArray calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + event + "END:VCALENDAR\r\n";
    const auto utf16 = [](const QByteArray &utf8, bool bigEndian) {
        const QString text = QString::fromUtf8(utf8);
        QByteArray bytes;
        for (const QChar c : text) {
            const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
            bytes += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1}
                               : QByteArray{&low, 1} + QByteArray{&high, 1};
        }
        return bytes;
    };
    // Its first kilobyte mostly Chinese: the line ends tell the order, not the letters.
    const QByteArray chinese = QString::fromUtf16(u"项目例会讨论预算与进度安排").repeated(40).toUtf8();
    QByteArray nonLatin = calendar;
    nonLatin.replace("VERSION:2.0\r\n", "VERSION:2.0\r\nX-WR-CALNAME:" + chinese + "\r\n")
        .replace("SUMMARY:", "DESCRIPTION:" + chinese + "\r\nSUMMARY:");
    QByteArray markedLines = calendar;
    markedLines.replace("SUMMARY:", bom + "SUMMARY:").replace("LOCATION:", bom + bom + "LOCATION:");
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"utf16le", utf16(calendar, false)},
        {"utf16be", utf16(calendar, true)},
        {"utf16le-marked", "\xFF\xFE" + utf16(calendar, false)},
        {"utf16le-chinese", utf16(nonLatin, false)},
        {"utf16be-chinese", utf16(nonLatin, true)},
        {"marks-in-lines", markedLines},
        {"utf16-marks-in-lines", utf16(markedLines, false)},
        {"joined", bom + calendar + bom + QByteArray(calendar).replace("UID:one", "UID:two")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_doc.CloseCalendarFile();
        QFile::remove(m_path);
        CreateAndOpen();
        const QString path = m_dir.filePath(QString::fromLatin1(c.name) + ".ics");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        CIcalImportResult r;
        EXPECT_EQ(Import(path, r), S_OK) << Lines(r);
        EXPECT_TRUE(r.problems.isEmpty()) << Lines(r);
        const Stored stored = LoadAll(m_doc.GetDataFile());
        EXPECT_EQ(stored.allEvents.size(), QByteArray(c.name) == "joined" ? 2u : 1u);
        for (const CEventItem &e : stored.allEvents) {
            EXPECT_EQ(e.GetSubject(), QStringLiteral("Zahnärzt"));
            EXPECT_EQ(e.GetLocation(), QStringLiteral("Straße 5"));
            EXPECT_EQ(e.GetStart(), CDateTime(2025, 3, 1, 9, 0, 0));
        }
    }
}

// A file of calendars and loose items: the loose ones are counted and named, not skipped.
TEST_F(IcalImport, ItemsOutsideAnyCalendarAreNamedAsNotImported)
{
    CIcalImportResult r;
    EXPECT_EQ(Import(QStringLiteral("outside-calendar.ics"), r), QV_E_ICAL_FORMAT);
    EXPECT_EQ(r.eventsImported, 1);
    EXPECT_EQ(r.notImported, 2) << Lines(r);
    EXPECT_TRUE(HasLine(r, QStringLiteral("Left, outside"),
                        QStringLiteral("it stands outside any calendar (VCALENDAR)")))
        << Lines(r);
    EXPECT_TRUE(HasLine(r, QStringLiteral("outside-task"), QStringLiteral("outside any calendar")))
        << Lines(r);
    EXPECT_EQ(r.othersNotImported, 1); // the journal entry
}

TEST_F(IcalImport, AnEmptyCalendarIsReadWithoutFault)
{
    CIcalImportResult r;
    EXPECT_EQ(Import(QStringLiteral("empty-calendar.ics"), r), S_OK);
    EXPECT_EQ(r.calendarsRead, 1);
    EXPECT_TRUE(r.problems.isEmpty());
    EXPECT_EQ(Import(QStringLiteral("not-a-calendar.ics"), r), QV_E_ICAL_FORMAT);
    EXPECT_EQ(r.calendarsRead, 0);
}

// Thousands of items imported with changes never crowd out the lines of the few refused.
TEST_F(IcalImport, EveryRefusalKeepsItsLineAheadOfTheChanges)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    for (int i = 0; i < 5000; ++i)
        text += "BEGIN:VEVENT\r\nUID:noted-" + QByteArray::number(i) +
                "\r\nDTSTART;TZID=Nowhere Standard Time:20240610T090000\r\nSUMMARY:Noted " +
                QByteArray::number(i) + "\r\nEND:VEVENT\r\n";
    for (int i = 0; i < 3; ++i)
        text += "BEGIN:VEVENT\r\nUID:refused-" + QByteArray::number(i) +
                "\r\nDTSTART:20240610T090000\r\nRRULE:FREQ=MINUTELY\r\nSUMMARY:Refused " +
                QByteArray::number(i) + "\r\nEND:VEVENT\r\n";
    text += "END:VCALENDAR\r\n";
    CIcalImportResult r;
    EXPECT_EQ(Import(WriteIcs(m_dir, QStringLiteral("noted.ics"), text), r), QV_E_ICAL_FORMAT2);
    EXPECT_EQ(r.importedWithChanges, 5000);
    EXPECT_EQ(r.notImported, 3);
    ASSERT_GE(r.problems.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(r.problems.at(i).startsWith(QStringLiteral("Refused %1: ").arg(i))) << Lines(r);
    EXPECT_TRUE(r.problems.at(3).startsWith(QStringLiteral("Noted 0: ")));
}

// Each zone of a file is limited, and so is the file: the zones past the file's count or its
// changes together are set aside, and their items told; a zone repeated by many calendars
// counts once.
TEST_F(IcalImport, TheZoneWorkOfAFileIsBounded)
{
    const auto import = [&](const QByteArray &text, CIcalImportResult &r) {
        CIcalImportRequest request;
        request.path = WriteIcs(m_dir, QStringLiteral("zones.ics"), text);
        request.document = &m_doc;
        request.settings = IcalSettings();
        return ImportIcalFile(request, &r);
    };
    const auto zone = [](const QByteArray &tzid, const QByteArray &observances) {
        return "BEGIN:VTIMEZONE\r\nTZID:" + tzid + "\r\n" + observances + "END:VTIMEZONE\r\n";
    };
    const auto event = [](const QByteArray &uid, const QByteArray &tzid) {
        return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + uid + "\r\nDTSTART;TZID=" + tzid +
               ":20240115T090000\r\nEND:VEVENT\r\n";
    };
    const QByteArray head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n", tail = "END:VCALENDAR\r\n";
    const QByteArray fixed = "BEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:+0300\r\n"
                             "TZOFFSETTO:+0300\r\nEND:STANDARD\r\n";

    // More zones than one file may have: each used by an event.
    {
        const int extra = 3;
        QByteArray zones, events;
        for (int i = 0; i < IcalLimits::kMaxZonesPerFile + extra; ++i) {
            zones += zone("Plus Three " + QByteArray::number(i), fixed);
            events += event("at-" + QByteArray::number(i), "Plus Three " + QByteArray::number(i));
        }
        CIcalImportResult r;
        ASSERT_EQ(import(head + zones + events + tail, r), S_OK) << Lines(r);
        EXPECT_EQ(r.zonesSetAside, extra);
        EXPECT_EQ(r.importedWithChanges, extra) << Lines(r);
        const Stored s = LoadAll(m_doc.GetDataFile());
        EXPECT_EQ(Utc(s.events.at(QStringLiteral("at-0")).GetStart()), QStringLiteral("2024-01-15T06:00Z"));
        const QByteArray last = QByteArray::number(IcalLimits::kMaxZonesPerFile + extra - 1);
        EXPECT_EQ(s.events.at(QStringLiteral("at-") + QString::fromLatin1(last)).GetStart(),
                  At(2024, 1, 15, 9));
        EXPECT_TRUE(HasLine(r, QStringLiteral("at-") + QString::fromLatin1(last),
                            QStringLiteral("is past the 1000 time zones one file may describe; its times are "
                                           "read as local time")))
            << Lines(r);
    }

    // Zones of many changes each, within their own limit, past the file's together once their
    // items make libical work them out; a zone no item uses costs nothing.
    {
        QByteArray heavyRules;
        const int observances = int(IcalLimits::kMaxZoneChanges / 2100);
        for (int i = 0; i < observances; ++i)
            heavyRules += "BEGIN:STANDARD\r\nDTSTART:00011101T020000\r\nRRULE:FREQ=YEARLY\r\n"
                          "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n";
        const int fit = int(IcalLimits::kMaxZoneChangesPerFile / (observances * 2040LL));
        QByteArray zones, events;
        for (int i = 0; i <= fit; ++i) {
            zones += zone("Heavy " + QByteArray::number(i), heavyRules);
            events += event("heavy-" + QByteArray::number(i), "Heavy " + QByteArray::number(i));
        }
        zones += zone("Heavy unused", heavyRules);
        CIcalImportResult r;
        ASSERT_EQ(import(head + zones + events + tail, r), S_OK) << Lines(r);
        EXPECT_EQ(r.zonesSetAside, 1);
        EXPECT_EQ(r.zonesPastChanges, 1);
        EXPECT_EQ(r.importedWithChanges, 1) << Lines(r);
        EXPECT_TRUE(
            HasLine(r, QStringLiteral("heavy-%1").arg(fit),
                    QStringLiteral("its time zone \"Heavy %1\" is past the 150000 changes of offset the "
                                   "zones of one file may have together")
                        .arg(fit)))
            << Lines(r);
    }

    // Times centuries ahead in a zone written from 1601: read by the zone's rules (summer time
    // in July), the zone worked out once for them all rather than once for each.
    {
        QByteArray events;
        for (int i = 0; i < 300; ++i)
            events += "BEGIN:VEVENT\r\nUID:far-" + QByteArray::number(i) +
                      "\r\nDTSTART;TZID=Prairie:" + QByteArray::number(2600 + i) +
                      "0715T090000\r\nEND:VEVENT\r\n";
        const QByteArray prairie =
            "BEGIN:STANDARD\r\nDTSTART:16010101T020000\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0600\r\n"
            "RRULE:FREQ=YEARLY;BYDAY=1SU;BYMONTH=11\r\nEND:STANDARD\r\nBEGIN:DAYLIGHT\r\n"
            "DTSTART:16010101T020000\r\nTZOFFSETFROM:-0600\r\nTZOFFSETTO:-0500\r\n"
            "RRULE:FREQ=YEARLY;BYDAY=2SU;BYMONTH=3\r\nEND:DAYLIGHT\r\n";
        CIcalImportResult r;
        ASSERT_EQ(import(head + zone("Prairie", prairie) + events + tail, r), S_OK) << Lines(r);
        EXPECT_EQ(r.zonesSetAside, 0);
        EXPECT_EQ(r.importedWithChanges, 0) << Lines(r);
        const Stored s = LoadAll(m_doc.GetDataFile());
        for (const int i : {0, 150, 299})
            EXPECT_EQ(Utc(s.events.at(QStringLiteral("far-%1").arg(i)).GetStart()),
                      QStringLiteral("%1-07-15T14:00Z").arg(2600 + i));
    }

    // The same zone in calendar after calendar, as collected invitations give it: read once.
    {
        QByteArray text;
        for (int i = 0; i < IcalLimits::kMaxZonesPerFile + 200; ++i)
            text += head + zone("Plus Three", fixed) +
                    event("invite-" + QByteArray::number(i), "Plus Three") + tail;
        CIcalImportResult r;
        ASSERT_EQ(import(text, r), S_OK) << Lines(r);
        EXPECT_EQ(r.zonesSetAside, 0);
        EXPECT_EQ(r.importedWithChanges, 0) << Lines(r);
        EXPECT_EQ(r.calendarsRead, IcalLimits::kMaxZonesPerFile + 200);
    }
}

// A cancel half-way takes back what the import stored: the new items go, and an item it had
// replaced is as it was, in the data file itself.
TEST_F(IcalImport, ACancelledImportLeavesTheCalendarAsItWas)
{
    CIcalImportResult r;
    ASSERT_EQ(Import(QStringLiteral("iana-no-vtimezone.ics"), r), S_OK);
    ASSERT_EQ(Import(QStringLiteral("series-exceptions.ics"), r), QV_E_ICAL_FORMAT2);
    const auto snapshot = [&] {
        std::map<QString, std::string> out;
        for (const CEventItem &e : LoadAll(m_doc.GetDataFile()).allEvents) {
            QString text = e.GetSubject() + QLatin1Char(' ') + e.GetStart().ToIsoString() +
                           QStringLiteral(" changes %1").arg(e.GetExceptions().size());
            out[e.GetUniqueId()] = text.toStdString();
        }
        return out;
    };
    const auto before = snapshot();

    // New events around a replacement of one there and a new change of the series there.
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    for (int i = 0; i < 20; ++i)
        text += "BEGIN:VEVENT\r\nUID:new-" + QByteArray::number(i) +
                "\r\nDTSTART:20240610T090000\r\nSUMMARY:New\r\nEND:VEVENT\r\n";
    text += "BEGIN:VEVENT\r\nUID:tokyo-call@example.com\r\nDTSTART:20240601T090000\r\n"
            "SUMMARY:Replaced\r\nEND:VEVENT\r\n";
    QFile series(TestDataPath(QStringLiteral("ics/series-exceptions.ics")));
    ASSERT_TRUE(series.open(QIODevice::ReadOnly));
    const QByteArray seriesText = series.readAll();
    const qsizetype from = seriesText.indexOf("BEGIN:VEVENT");
    text += seriesText.mid(from, seriesText.lastIndexOf("END:VCALENDAR") - from);
    for (int i = 20; i < 40; ++i)
        text += "BEGIN:VEVENT\r\nUID:new-" + QByteArray::number(i) +
                "\r\nDTSTART:20240610T090000\r\nSUMMARY:New\r\nEND:VEVENT\r\n";
    text += "END:VCALENDAR\r\n";

    CIcalImportRequest request;
    request.path = WriteIcs(m_dir, QStringLiteral("long.ics"), text);
    request.document = &m_doc;
    request.duplicatesMode = CIcalImportRequest::ReplaceDuplicates;
    request.settings = IcalSettings();
    int asked = 0;
    request.cancelled = [&] { return ++asked > 30; };
    EXPECT_EQ(ImportIcalFile(request, &r), QV_E_CANCELLED);
    EXPECT_GT(asked, 30);

    // Through the file itself, opened again.
    m_doc.CloseCalendarFile();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    EXPECT_EQ(snapshot(), before);

    // The same import not cancelled stores it all.
    request.cancelled = {};
    ImportIcalFile(request, &r);
    EXPECT_EQ(LoadAll(m_doc.GetDataFile()).events.at(QStringLiteral("tokyo-call@example.com")).GetSubject(),
              QStringLiteral("Replaced"));
    EXPECT_EQ(LoadAll(m_doc.GetDataFile()).allEvents.size(), before.size() + 40);
}

// Limits of one rule hold for the file too: the occurrences its COUNTs are stepped through
// together, and the reading of a file cut short by a limit of its own says where.
TEST_F(IcalImport, LimitsOfOneItemHoldForTheWholeFile)
{
    // Each of these is charged its whole COUNT, and runs out of dates early, cheaply.
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    const long long rules = IcalLimits::kMaxCountStepsPerFile / IcalLimits::kMaxCountSteps;
    for (long long i = 0; i < rules; ++i)
        text += "BEGIN:VEVENT\r\nUID:late-" + QByteArray::number(i) +
                "\r\nDTSTART:39991201T090000\r\n"
                "RRULE:FREQ=DAILY;COUNT=" +
                QByteArray::number(IcalLimits::kMaxCountSteps) + "\r\nEND:VEVENT\r\n";
    text += "BEGIN:VEVENT\r\nUID:counted\r\nSUMMARY:Five mornings\r\nDTSTART:20240610T090000\r\n"
            "RRULE:FREQ=DAILY;COUNT=5\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    CIcalImportResult r;
    Import(WriteIcs(m_dir, QStringLiteral("counts.ics"), text), r);
    EXPECT_EQ(r.notImported, rules + 1);
    EXPECT_TRUE(HasLine(r, QStringLiteral("Five mornings"),
                        QStringLiteral("it counts more occurrences (COUNT) than one file may have counted")))
        << Lines(r);

    // Nesting past the limit after an item: the item is kept, and where the reading stopped said.
    text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:kept\r\nDTSTART:20240610T090000\r\n"
           "END:VEVENT\r\nEND:VCALENDAR\r\nBEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    for (int i = 0; i < IcalLimits::kMaxNestingDepth; ++i)
        text += "BEGIN:X-DEEP\r\n";
    EXPECT_EQ(Import(WriteIcs(m_dir, QStringLiteral("deep.ics"), text), r), QV_E_ICAL_FORMAT);
    EXPECT_EQ(r.eventsImported, 1);
    EXPECT_EQ(
        r.unreadFrom.toStdString(),
        QStringLiteral("The file was read up to its line %1 only: its components nest more than %2 deep.")
            .arg(9 + IcalLimits::kMaxNestingDepth)
            .arg(IcalLimits::kMaxNestingDepth)
            .toStdString());
}

// Invitations collected into one file, each with a zone of its own under a name the system does
// not know, written from 1601 as mail programs write them: well under the file's limits, so the
// whole file is read in its zones, the same on every run, with the machine idle or its cores
// busy.
TEST_F(IcalImport, ManyInvitationZonesGiveOneResultOnEveryRun)
{
    constexpr int kInvitations = 100;
    QByteArray text;
    for (int i = 0; i < kInvitations; ++i) {
        const QByteArray n = QByteArray::number(i);
        text +=
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nMETHOD:REQUEST\r\nBEGIN:VTIMEZONE\r\nTZID:Prairie Office " +
            n +
            "\r\nBEGIN:STANDARD\r\nDTSTART:16010101T020000\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0600\r\n"
            "RRULE:FREQ=YEARLY;BYDAY=1SU;BYMONTH=11\r\nEND:STANDARD\r\nBEGIN:DAYLIGHT\r\n"
            "DTSTART:16010101T020000\r\nTZOFFSETFROM:-0600\r\nTZOFFSETTO:-0500\r\n"
            "RRULE:FREQ=YEARLY;BYDAY=2SU;BYMONTH=3\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
            "BEGIN:VEVENT\r\nUID:invitation-" +
            n + "\r\nSUMMARY:Invitation " + n + "\r\nDTSTART;TZID=Prairie Office " + n +
            ":20240115T090000\r\nDTEND;TZID=Prairie Office " + n +
            ":20240115T100000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    }
    const QString path = WriteIcs(m_dir, QStringLiteral("invitations.ics"), text);

    const auto run = [&](int round) {
        SCOPED_TRACE(round);
        m_doc.CloseCalendarFile();
        QFile::remove(m_path);
        CreateAndOpen();
        CIcalImportRequest request; // the settings the wizard reads
        request.path = path;
        request.document = &m_doc;
        CIcalImportResult r;
        EXPECT_EQ(ImportIcalFile(request, &r), S_OK) << Lines(r);
        EXPECT_EQ(r.eventsImported, kInvitations);
        EXPECT_EQ(r.zonesSetAside, 0);
        EXPECT_EQ(r.importedWithChanges, 0) << Lines(r);
        int at = 0;
        for (const CEventItem &e : LoadAll(m_doc.GetDataFile()).allEvents)
            at += Utc(e.GetStart()) == QStringLiteral("2024-01-15T15:00Z");
        EXPECT_EQ(at, kInvitations);
    };
    for (int round = 0; round < 10; ++round)
        run(round);
    // Every core busy with a spinning thread of its own.
    std::atomic<bool> stop{false};
    std::vector<std::thread> spinners;
    for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
        spinners.emplace_back([&stop] {
            volatile unsigned long long x = 0;
            while (!stop.load(std::memory_order_relaxed))
                x = x + 1;
        });
    for (int round = 10; round < 20; ++round)
        run(round);
    stop = true;
    for (std::thread &t : spinners)
        t.join();
}
