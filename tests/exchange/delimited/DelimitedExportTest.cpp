// The delimited export: rows per occurrence in the range, the rules that leave items out, the
// task due dates, and export followed by import giving the same calendar.
#include "exchange/delimited/DelimitedExport.h"
#include "core/dates/DateFormats.h"
#include "core/dates/DateRules.h"
#include "core/items/ItemRef.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/RecurrenceException.h"
#include "exchange/ExchangeFixture.h"
#include "exchange/delimited/DelimitedFile.h"
#include "exchange/delimited/DelimitedImport.h"
#include "exchange/delimited/FieldMapping.h"

#include <QRegularExpression>

namespace {

class DelimitedExportTest : public ExchangeFixture
{
  protected:
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        BuildLocaleFormats(LocaleDateData()); // English month-day-year dates, 12-hour times
    }
    // ASSERT_EQ inside a void helper returns only from the helper, so a failed store is reported
    // but the calling test keeps running.
    void Store(CEventItem event) { ASSERT_EQ(m_doc.StoreEvent(event, false), S_OK); }
    void Store(CTaskItem task) { ASSERT_EQ(m_doc.StoreTask(task, false), S_OK); }
    // CDateSpan takes a fraction of a day, so hours are divided by 24: the default 1 gives 1/24,
    // and 2 gives an event from 1:30 PM to 3:30 PM, as in the rows expected below.
    static CEventItem Event(const QString &subject, const CDateTime &start, double hours = 1)
    {
        CEventItem event;
        event.SetSubject(subject);
        event.SetStart(start);
        event.SetDuration(CDateSpan(hours / 24));
        return event;
    }

    // Every row of the export as fields joined by "|".
    QStringList Export(CDelimitedExport::Request request, QChar delimiter = QLatin1Char(','))
    {
        // The request is taken by value, so the delimiter is set only on this copy and the
        // caller's request is left as it was.
        request.delimiter = delimiter;
        const QString path = TempPath("export.csv");
        CDelimitedFile out;
        // Both the writer and the reader below use the Windows variant, so the reader splits
        // records the same way the writer ended them.
        EXPECT_EQ(out.OpenWrite(path, CDelimitedFile::Variant::Windows), S_OK);
        CDelimitedExport exporter;
        EXPECT_EQ(
            exporter.Run(request, out, m_doc.GetDataFile(), m_doc.GetItemTypes(), &m_doc.GetMasterList()),
            S_OK);
        // The file is committed before the same path is opened for reading.
        EXPECT_EQ(out.Commit(), S_OK);
        CDelimitedFile in;
        EXPECT_EQ(in.OpenRead(path, CDelimitedFile::Variant::Windows), S_OK);
        QStringList rows, fields;
        QString field;
        bool eor = false, eof = false;
        // A field is added to the record before eor is checked, so the last field of each record
        // stays in that record; eof stops the loop after the final read.
        while (!eof) {
            EXPECT_EQ(in.ReadField(delimiter, field, eor, eof), S_OK);
            fields << field;
            if (eor) {
                // A final read at end of file that yields one empty field is the empty record
                // after the last line ending and is dropped; any other record is kept, even one
                // whose fields are all empty.
                if (!(eof && fields.size() == 1 && fields[0].isEmpty()))
                    rows << fields.join('|');
                fields.clear();
            }
        }
        return rows;
    }
    // Kind 1 gives the event columns and kind 2 the task columns, as the headers checked below
    // show.
    static CDelimitedExport::Request Range(const CDateTime &start, const CDateTime &end, int kind = 1)
    {
        CDelimitedExport::Request request;
        request.kind = kind;
        request.rangeStart = start;
        request.rangeEnd = end;
        return request;
    }
};

TEST_F(DelimitedExportTest, EventRowsPerOccurrence)
{
    CEventItem weekly = Event("Weekly", CDateTime(2025, 3, 3, 9, 0)); // Mondays
    weekly.SetRecurrence(Recur::Weekly | Recur::Monday, 1, 0, CDateTime(2025, 3, 3), CDateTime());
    // The Monday 3/10 occurrence becomes an exception marked deleted, so the range 3/1 to 3/21
    // yields only 3/3 and 3/17 for this series.
    weekly.InsertException(CDateTime(2025, 3, 10, 9, 0));
    weekly.GetException(CDateTime(2025, 3, 10, 9, 0), false)->SetDeleted(true);
    Store(weekly);
    CEventItem hidden = Event("Hidden", CDateTime(2025, 3, 5, 8, 0));
    // Hidden items are exported by default, with True in the Hidden column.
    hidden.SetFlag(CCalendarItem::FlagHidden, true);
    Store(hidden);
    CEventItem tagged = Event("Tagged, \"quoted\"", CDateTime(2025, 3, 6, 13, 30), 2);
    // The categories come out as "Work;Family", and the comma, quotes and CRLF line breaks in the
    // other fields come back whole after reading.
    tagged.SetCategories("Work, Family");
    tagged.SetLocation("Hall");
    tagged.SetNotes("two\r\nlines\r\n");
    Store(tagged);
    // Starts after the range, so it gives no row.
    Store(Event("Outside", CDateTime(2025, 4, 1, 8, 0)));

    const QString header =
        "Subject|Location|Start Date|Start Time|End Date|End Time|Hidden|Item Type|Categories|Notes";
    QStringList rows = Export(Range(CDateTime(2025, 3, 1), CDateTime(2025, 3, 21)));
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.takeFirst(), header);
    // Rows are sorted as plain text, so "3/17/2025" sorts before "3/3/2025" because '1' comes
    // before '/'.
    rows.sort();
    for (QString &row : rows)
        row = row.section('|', 0, 6) + "|" + row.section('|', 8); // the item type depends on the defaults
    SCOPED_TRACE(rows.join(" // ").toStdString());
    EXPECT_EQ(rows,
              (QStringList{
                  "Hidden||3/5/2025|8:00 AM|3/5/2025|9:00 AM|True||",
                  "Tagged, \"quoted\"|Hall|3/6/2025|1:30 PM|3/6/2025|3:30 PM|False|Work;Family|two\r\nlines\r\n",
                  "Weekly||3/17/2025|9:00 AM|3/17/2025|10:00 AM|False||",
                  "Weekly||3/3/2025|9:00 AM|3/3/2025|10:00 AM|False||",
              }));

    // Without hidden items and with a tab delimiter, Hidden drops out and the other three rows
    // remain.
    CDelimitedExport::Request noHidden = Range(CDateTime(2025, 3, 1), CDateTime(2025, 3, 21));
    noHidden.includeHidden = false;
    EXPECT_EQ(Export(noHidden, QLatin1Char('\t')).size(), 4); // header and three rows
    // A range whose start is after its end exports the header alone, with no error.
    EXPECT_EQ(Export(Range(CDateTime(2025, 3, 21), CDateTime(2025, 3, 1))), QStringList{header});
}

TEST_F(DelimitedExportTest, TaskRows)
{
    CTaskItem done;
    done.SetSubject("Done");
    // A completed task without start or due dates fills only Date Completed.
    done.MarkCompleted(CDateTime(2025, 3, 4));
    Store(done);
    CTaskItem mondays;
    mondays.SetSubject("Mondays");
    mondays.SetDueDate(CDateTime(2025, 2, 3));
    mondays.SetStartDate(CDateTime(2025, 2, 1));
    // The start is two days before the due date, and each occurrence keeps that gap; the one due
    // 3/17 still gives a row although the range ends on 3/16, since its start on 3/15 lies inside
    // it.
    mondays.SetRecurrence(Recur::Weekly | Recur::Monday, 1, 0, CDateTime(2025, 2, 3), CDateTime());
    Store(mondays);
    QStringList rows = Export(Range(CDateTime(2025, 3, 1), CDateTime(2025, 3, 16), 2));
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.takeFirst(),
              "Subject|Start Date|Due Date|Date Completed|Hidden|Item Type|Categories|Notes");
    // Only Subject, Start Date, Due Date, Date Completed and Hidden are compared.
    for (QString &row : rows)
        row = row.section('|', 0, 4);
    EXPECT_EQ(rows, (QStringList{"Done|||3/4/2025|False", "Mondays|3/1/2025|3/3/2025||False",
                                 "Mondays|3/8/2025|3/10/2025||False", "Mondays|3/15/2025|3/17/2025||False"}));
}

// All items: the rows run from the calendar's first item to its last. A series without an end
// runs a year past the later of today and the last item that is no such series: one far off (a
// year mistyped) stretches no other series, and still gives its own first row.
TEST_F(DelimitedExportTest, AllItemsRunFromTheFirstItemToTheLast)
{
    Store(Event("First", CDateTime(2019, 6, 1, 10, 0)));
    Store(Event("Last", CDateTime(2031, 1, 15, 9, 0)));
    CEventItem course = Event("Course", CDateTime(2025, 1, 6, 18, 0)); // three Mondays
    course.SetRecurrence(Recur::Weekly | Recur::Monday | Recur::HasEndDate, 1, 0, CDateTime(2025, 1, 6),
                         CDateTime(2025, 1, 20));
    Store(course);
    CEventItem open = Event("Open", CDateTime(2030, 12, 30, 8, 0)); // Mondays without end
    open.SetRecurrence(Recur::Weekly | Recur::Monday, 1, 0, CDateTime(2030, 12, 30), CDateTime());
    Store(open);
    CEventItem typo = Event("Typo", CDateTime(2082, 5, 1, 12, 0)); // every year, without end
    typo.SetRecurrence(Recur::Yearly | Recur::ByDate, 1, 1, CDateTime(2082, 5, 1), CDateTime());
    Store(typo);
    CTaskItem undated;
    undated.SetSubject("Some day");
    Store(undated);
    CTaskItem due;
    due.SetSubject("Tax return");
    due.SetDueDate(CDateTime(2026, 5, 31));
    Store(due);

    const struct
    {
        CDateTime today;
        int kind;
        int open; // rows of the series without end
        int all;
        CDateTime endlessThrough;
    } cases[] = {
        {CDateTime(2030, 1, 1), 1, 55, 61, CDateTime(2032, 1, 15)}, // a year past the last item
        {CDateTime(2031, 6, 1), 1, 75, 81, CDateTime(2032, 6, 1)},  // a year past today
        {CDateTime(2020, 1, 1), 2, 0, 2, CDateTime()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.today.ToIsoString().toStdString());
        CDelimitedExport::Request request;
        request.kind = c.kind;
        request.allItems = true;
        request.today = c.today;
        QStringList rows = Export(request);
        ASSERT_FALSE(rows.isEmpty());
        rows.removeFirst();
        EXPECT_EQ(rows.size(), c.all);
        // Counts the rows whose Subject field is exactly "Open".
        EXPECT_EQ(rows.filter(QRegularExpression("^Open\\|")).size(), c.open);
        if (c.kind == 1) {
            const QStringList typo = rows.filter(QRegularExpression("^Typo\\|"));
            ASSERT_EQ(typo.size(), 1);
            EXPECT_EQ(typo[0].section('|', 0, 6), "Typo||5/1/2082|12:00 PM|5/1/2082|1:00 PM|False");
        }
        CDelimitedExport::AllItems all;
        // The range worked out on its own must match what the export used: endless only for events
        // here, with its last day being the day the endless series run through.
        ASSERT_EQ(CDelimitedExport::AllItemsRange(c.kind, m_doc.GetDataFile(), c.today, all), S_OK);
        EXPECT_EQ(all.endless, c.kind == 1);
        if (all.endless) {
            EXPECT_EQ(all.endlessThrough, c.endlessThrough);
            EXPECT_EQ(all.last, c.endlessThrough);
        }
    }
}

// A task series gives a row per due date up to its end and no further; a completed instance
// split off a series, and a series finished, are the one task they hold.
TEST_F(DelimitedExportTest, TaskSeriesStopAtTheirEndAndClosedOnesGiveOneRow)
{
    // A fixed now, so the completion below is dated 3/5/2025, which the completed row expects; it
    // is cleared at the end of the test.
    SetNowProvider([] { return CDateTime(2025, 3, 5, 9, 0); });
    CTaskItem course;
    course.SetSubject("Course");
    course.SetDueDate(CDateTime(2025, 3, 3));
    // The end at 23:59:59 keeps the 3/17 Monday, so the series gives the three rows 3/3, 3/10 and
    // 3/17.
    course.SetRecurrence(Recur::Weekly | Recur::ByDate | Recur::Monday | Recur::HasEndDate, 1, 0,
                         CDateTime(2025, 3, 3), CDateTime(2025, 3, 17, 23, 59, 59));
    Store(course);
    CTaskItem plants;
    plants.SetSubject("Water plants");
    plants.SetDueDate(CDateTime(2025, 2, 3));
    plants.SetRecurrence(Recur::Weekly | Recur::ByDate | Recur::Monday, 1, 0, CDateTime(2025, 2, 3),
                         CDateTime());
    // StoreTask is called on plants itself rather than through Store, which takes its task by
    // value, because plants' record id is needed right after.
    ASSERT_EQ(m_doc.StoreTask(plants, false), S_OK);
    // Completing it as a person does splits off the completed instance and moves the series on.
    CItemRef ref(CCalendarItem::KindTask);
    ref.SetRecordId(plants.GetRecordId());
    ASSERT_NE(ref.GetRecordId(), 0u);
    // The completed instance keeps its due date of 2/3 and gets a completion date of 3/5, and the
    // open series moves on to the following Monday.
    ASSERT_EQ(m_doc.ToggleTaskCompleted(ref, false), S_OK);

    const struct
    {
        const char *name;
        CDelimitedExport::Request request;
        int course, plantsOpen;
        QStringList completed;
    } cases[] = {
        {"all items", [] {
             CDelimitedExport::Request r;
             r.kind = 2;
             r.allItems = true;
             r.today = CDateTime(2025, 3, 5);
             return r;
         }(), 3, 58, {"Water plants||2/3/2025|3/5/2025|False"}},
        {"March", Range(CDateTime(2025, 3, 1), CDateTime(2025, 3, 31), 2), 3, 5, {}},
        {"the rest of the year", Range(CDateTime(2025, 3, 11), CDateTime(2025, 12, 31), 2), 1, 42, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList rows = Export(c.request);
        ASSERT_FALSE(rows.isEmpty());
        rows.removeFirst();
        for (QString &row : rows)
            row = row.section('|', 0, 4);
        EXPECT_EQ(rows.filter(QRegularExpression("^Course\\|")).size(), c.course);
        // Open rows have an empty Date Completed before the Hidden field; the next filter picks
        // out rows whose Date Completed ends in 2025.
        EXPECT_EQ(rows.filter(QRegularExpression("^Water plants\\|.*\\|\\|False$")).size(), c.plantsOpen);
        EXPECT_EQ(rows.filter(QRegularExpression("^Water plants\\|.*/2025\\|False$")), c.completed);
    }
    SetNowProvider({});
}

// Times keep their seconds, so that an import reads back the same moment.
TEST_F(DelimitedExportTest, TimesKeepTheirSeconds)
{
    // Half an hour added to 10:15:45 gives an end of 10:45:45, so the seconds carry through into
    // the end time as well.
    Store(Event("Launch", CDateTime(2025, 6, 5, 10, 15, 45), 0.5));
    QStringList rows = Export(Range(CDateTime(2025, 6, 1), CDateTime(2025, 6, 30)));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].section('|', 2, 5), "6/5/2025|10:15:45 AM|6/5/2025|10:45:45 AM");
    BuildLocaleFormats([] {
        LocaleDateData day;
        day.clock24 = true;
        day.timeSeparator = ".";
        return day;
    }());
    rows = Export(Range(CDateTime(2025, 6, 1), CDateTime(2025, 6, 30)));
    ASSERT_EQ(rows.size(), 2);
    // The 24-hour format with a "." separator turns the start time, the fourth field, into
    // 10.15.45.
    EXPECT_EQ(rows[1].section('|', 3, 3), "10.15.45");
    BuildLocaleFormats(LocaleDateData());
}

TEST_F(DelimitedExportTest, ExportThenImportGivesTheSameItems)
{
    // A semicolon, quotes and a comma in the subject, a comma in the location and a line break in
    // the notes must all come back unchanged through both delimiters.
    CEventItem a = Event("Planning; \"Q3\", final", CDateTime(2025, 6, 2, 9, 15), 1.5);
    a.SetCategories("Family, Work");
    a.SetLocation("Room 1, east");
    a.SetNotes("line one\r\nline two");
    Store(a);
    CEventItem b = Event("Überfahrt ✓", CDateTime(2025, 6, 3, 23, 0), 3);
    b.SetFlag(CCalendarItem::FlagHidden, true);
    Store(b);
    Store(Event("All day", CDateTime(2025, 6, 4), 24));
    Store(Event("To the second", CDateTime(2025, 6, 5, 10, 15, 45), 0.25));
    CTaskItem t;
    t.SetSubject("Task with dates");
    t.SetDueDate(CDateTime(2025, 6, 10));
    t.SetStartDate(CDateTime(2025, 6, 8));
    Store(t);
    // The snapshot taken before any export; each import into a fresh calendar must reproduce it.
    const QStringList events = Events(m_doc.GetDataFile());
    const QStringList tasks = Tasks(m_doc.GetDataFile());

    for (const QChar delimiter : {QLatin1Char(','), QLatin1Char('\t')}) {
        for (int kind : {1, 2}) {
            const QString path = TempPath(QStringLiteral("round-%1.txt").arg(kind));
            {
                CDelimitedFile out;
                ASSERT_EQ(out.OpenWrite(path, CDelimitedFile::Variant::Windows), S_OK);
                CDelimitedExport::Request request =
                    Range(CDateTime(2025, 6, 1), CDateTime(2025, 6, 30), kind);
                request.delimiter = delimiter;
                CDelimitedExport exporter;
                // No master list is passed here, yet the import must still give back the same
                // items.
                ASSERT_EQ(exporter.Run(request, out, m_doc.GetDataFile(), m_doc.GetItemTypes(), nullptr),
                          S_OK);
                ASSERT_EQ(out.Commit(), S_OK);
            }
            CDelimitedFile header;
            ASSERT_EQ(header.OpenRead(path, CDelimitedFile::Variant::Windows), S_OK);
            CFieldMapping mapping;
            ASSERT_EQ(mapping.ReadColumns(header, delimiter, true, kind), S_OK);
            EXPECT_EQ(mapping.Mapping().count('\xFF'), 0) << "every exported column maps itself";

            CCalendarDocument copy;
            const QString copyPath = TempPath(QStringLiteral("copy-%1.qv0").arg(kind));
            // The loop visits each kind once per delimiter, so the copy left from the tab pass's
            // comma run is removed before a new file is created at that path.
            QFile::remove(copyPath);
            ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(copyPath, "Copy", ""), S_OK);
            ASSERT_EQ(copy.OpenCalendarFile(copyPath, QString(), nullptr, false), S_OK);
            CDelimitedImport::Request request;
            request.path = path;
            request.delimiter = delimiter;
            request.kind = kind;
            request.mapping = mapping.Mapping();
            request.now = CDateTime(2026, 1, 1);
            CDelimitedImport import;
            ASSERT_EQ(import.Run(request, copy.GetDataFile(), copy.GetItemTypes(), GetLocaleDateData()),
                      S_OK);
            // An empty log means no row was skipped or changed while importing; if it is not
            // empty, its lines are printed.
            EXPECT_TRUE(import.GetLog().IsEmpty()) << import.GetLog().Lines().join('\n').toStdString();
            if (kind == 1)
                EXPECT_EQ(Events(copy.GetDataFile()), events);
            else
                EXPECT_EQ(Tasks(copy.GetDataFile()), tasks);
            // The copy is closed before the next pass removes and recreates its file.
            copy.CloseCalendarFile();
        }
    }
}

} // namespace
