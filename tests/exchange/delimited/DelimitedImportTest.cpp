// The delimited import: files as other programs write them, the parsers, duplicates, rejected
// records and their log, and failures that must be reported as failures.
#include "exchange/delimited/DelimitedImport.h"
#include "common/TestData.h"
#include "core/dates/DateFormats.h"
#include "exchange/ExchangeFixture.h"
#include "exchange/delimited/DelimitedValues.h"
#include "exchange/delimited/FieldMapping.h"
#include "exchange/delimited/ImportFields.h"

namespace {

using Variant = CDelimitedFile::Variant;

// Each test imports through m_import into the fixture's document; GetLog and GetCounts describe
// the last Run.
class DelimitedImportTest : public ExchangeFixture
{
  protected:
    // The mapping the field page makes of the file's header, with hand-made changes.
    static QByteArray MappingOf(const QByteArray &bytes, Variant variant, QChar delimiter, int kind,
                                const std::vector<std::pair<int, int>> &byHand = {}, int oem = 850)
    {
        // A separate reader takes the header, so the import's own reader starts again at the first
        // byte.
        CDelimitedFile file;
        EXPECT_EQ(file.OpenReadMemory(bytes, variant, oem), S_OK);
        CFieldMapping mapping;
        // The true argument makes the first record a header; the mapping is built from its column
        // names for the given kind.
        EXPECT_EQ(mapping.ReadColumns(file, delimiter, true, kind), S_OK);
        // Each pair assigns a field to a column row by hand, overriding what the header matched.
        for (const auto &[row, field] : byHand)
            mapping.Assign(row, field);
        return mapping.Mapping();
    }
    static QByteArray FileBytes(const QString &name)
    {
        QFile file(TestDataPath("csv/" + name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }
    HRESULT Import(const QByteArray &bytes, int order, int mode = CDelimitedImport::AllowDuplicates,
                   int kind = 1, QChar delimiter = QLatin1Char(','), Variant variant = Variant::Windows,
                   int oem = 850, const std::vector<std::pair<int, int>> &byHand = {})
    {
        CDelimitedImport::Request request;
        // The request holds a pointer to the caller's bytes, which outlive Run because Import
        // takes them by reference.
        request.bytes = &bytes;
        request.variant = variant;
        request.oemCodePage = oem;
        request.delimiter = delimiter;
        request.dateOrder = order;
        request.duplicates = mode;
        request.kind = kind;
        request.mapping = MappingOf(bytes, variant, delimiter, kind, byHand, oem);
        // A fixed now keeps the results independent of the clock, and with a 30-minute default an
        // event with a start time and no end lasts 30 minutes.
        request.now = CDateTime(2026, 12, 12, 10, 0);
        request.defaultDurationMinutes = 30;
        return m_import.Run(request, m_doc.GetDataFile(), m_doc.GetItemTypes(), LocaleDateData());
    }

    CDelimitedImport m_import;
};

// A row of utf16-unmarked.txt as Events lists it.
QString Chinese(int row, int day)
{
    // The subject is the phrase ten times followed by the row number, the date is July 2025 with
    // the day padded to two digits (Chinese(2, 2) gives "2025-07-02"), and the location is the
    // place name four times.
    return QString::fromUtf16(u"项目例会讨论预算与进度安排").repeated(10) +
           QStringLiteral("%1|2025-07-%2 00:00:00|0|").arg(row).arg(day, 2, 10, QLatin1Char('0')) +
           QString::fromUtf16(u"北京东城区会议中心").repeated(4) + QStringLiteral("|||");
}

// One test-data file: how to read it, hand mappings, the items Events should list, expected log
// lines and the read count.
struct FixtureCase
{
    const char *file;
    Variant variant;
    char delimiter;
    int order;
    std::vector<std::pair<int, int>> byHand;
    QStringList events;
    QStringList log;
    long long read;
};

TEST_F(DelimitedImportTest, FilesOfOtherProgramsImportTheirItems)
{
    // An Events line is subject, start, duration in minutes, location, categories, notes and a
    // hidden mark, in subject order. In bad-rows.csv 7 records are read, 3 are added and 4 are
    // logged; the header is record 1, so the rejected ones are records 5 to 8.
    const FixtureCase cases[] = {
        {"spreadsheet-us.csv",
         Variant::Windows,
         ',',
         CDelimitedValues::MonthDayYear,
         {},
         {"Dentist|2025-03-14 09:30:00|45|Main Street|Health||", "Holiday|2025-12-24 00:00:00|2880||Family||",
          "Team \"kick-off\" meeting|2025-03-17 14:00:00|90|Room 4, second floor|Work, Planning|Bring:\r\n- "
          "slides\r\n- coffee|"},
         {},
         3},
        {"utf8-bom-eu.csv",
         Variant::Windows,
         ',',
         CDelimitedValues::DayMonthYear,
         {},
         {"Café Müller|2025-04-15 00:00:00|0||||",
          "Überraschung für Zoë|2025-04-01 18:00:00|30|||Geburtstag feiern|"},
         {},
         2},
        {"utf8-plain.csv",
         Variant::Windows,
         ',',
         CDelimitedValues::YearMonthDay,
         {},
         {"Crème brûlée night|2025-05-02 00:00:00|0||||"},
         {},
         1},
        {"windows1252.csv",
         Variant::Windows,
         ',',
         CDelimitedValues::DayMonthYear,
         {{0, CImportFields::Subject}}, // the header names it otherwise: mapped by hand
         {"Fête|2025-06-03 00:00:00|0|Château|||", "Réunion à Genève|2025-06-02 00:00:00|0|Salle ½|||"},
         {},
         2},
        {"cp850.txt",
         Variant::Dos,
         '\t',
         CDelimitedValues::MonthDayYear,
         {},
         {"Öffnungszeit prüfen|2025-06-09 00:00:00|0|Große Straße|||"},
         {},
         1},
        {"utf16.txt",
         Variant::Windows,
         '\t',
         CDelimitedValues::MonthDayYear,
         {},
         {"Ünïcode row|2025-07-01 00:00:00|0||||"},
         {},
         1},
        // UTF-16 without a byte-order mark, its first kilobyte mostly Chinese.
        {"utf16-unmarked.txt",
         Variant::Windows,
         '\t',
         CDelimitedValues::MonthDayYear,
         {},
         {Chinese(1, 1), Chinese(2, 2), Chinese(3, 3)},
         {},
         3},
        {"bad-rows.csv",
         Variant::Windows,
         ',',
         CDelimitedValues::MonthDayYear,
         {},
         {"Complete row|2025-08-01 10:00:00|60||||", "Last row|2025-08-05 09:00:00|30||||",
          "No times|2025-08-02 00:00:00|0||||"},
         {"The record 5 is not imported. Reason: invalid date.",
          "The record 6 is not imported. Reason: invalid time.",
          "The record 7 is not imported. Reason: invalid date.",
          "The record 8 is not imported. Reason: invalid time."},
         7},
    };
    // SCOPED_TRACE names the file in every failure from this pass.
    for (const FixtureCase &c : cases) {
        SCOPED_TRACE(c.file);
        // Each file into a calendar of its own.
        TearDown();
        SetUp();
        ASSERT_EQ(Import(FileBytes(c.file), c.order, CDelimitedImport::AllowDuplicates, 1,
                         QLatin1Char(c.delimiter), c.variant, 850, c.byHand),
                  S_OK);
        EXPECT_EQ(Events(m_doc.GetDataFile()), c.events);
        EXPECT_EQ(m_import.GetLog().Lines(), c.log);
        EXPECT_EQ(m_import.GetCounts().read, c.read);
        // Every listed item must be one added by this run.
        EXPECT_EQ(m_import.GetCounts().added, c.events.size());
    }
}

TEST_F(DelimitedImportTest, ImportsFromTheFileOnDisk)
{
    // Only the path, mapping and now are set, so the run reads the file on disk with the request's
    // other defaults.
    CDelimitedImport::Request request;
    request.path = TestDataPath("csv/spreadsheet-us.csv");
    request.mapping = MappingOf(FileBytes("spreadsheet-us.csv"), Variant::Windows, QLatin1Char(','), 1);
    request.now = CDateTime(2026, 12, 12);
    EXPECT_EQ(m_import.Run(request, m_doc.GetDataFile(), m_doc.GetItemTypes(), LocaleDateData()), S_OK);
    EXPECT_EQ(Events(m_doc.GetDataFile()).size(), 3);

    // A missing file makes Run fail with the same not-found error that opening the reader gives.
    request.path = TempPath("missing.csv");
    EXPECT_EQ(m_import.Run(request, m_doc.GetDataFile(), m_doc.GetItemTypes(), LocaleDateData()),
              HresultFromSystem(SystemError::FileNotFound));
}

TEST_F(DelimitedImportTest, ARejectedLastRecordDoesNotTurnTheImportIntoAFailure)
{
    // No final line break: the last record is the one read at the end of the file.
    EXPECT_EQ(Import("Subject,Start Date\r\nGood,1/2/2025\r\nBad,13/13/2025", 0), S_OK);
    // Read counts the rejected record as well as the good one.
    EXPECT_EQ(m_import.GetCounts().read, 2);
    EXPECT_EQ(m_import.GetLog().Lines(), QStringList{"The record 3 is not imported. Reason: invalid date."});
}

TEST_F(DelimitedImportTest, LogNumbersDoNotWrap)
{
    QByteArray bytes = "Subject,Start Date\r\n";
    // The 70000 blank lines are not counted as read, but they do count in the record numbers: the
    // header is 1, the blanks 2 to 70001, and the bad record 70002, which is past what 16 bits
    // hold.
    bytes += QByteArray("\r\n").repeated(70000);
    bytes += "Bad,nodate\r\n";
    EXPECT_EQ(Import(bytes, 0), S_OK);
    EXPECT_EQ(m_import.GetLog().Lines(),
              QStringList{"The record 70002 is not imported. Reason: invalid date."});
    EXPECT_EQ(m_import.GetCounts().read, 1);
}

TEST_F(DelimitedImportTest, AReadErrorMidFileIsReported)
{
    QByteArray bytes = "Subject,Start Date\r\n";
    // Each row is 14 bytes after a 20-byte header, so the failure at byte 30000 lands near row
    // 2141; the bounds below leave room for where buffered reading stops.
    for (int i = 0; i < 5000; ++i)
        bytes += "Row,1/2/2025\r\n";
    CDelimitedImport::Request request;
    request.bytes = &bytes;
    request.failReadsFrom = 30000;
    request.mapping = MappingOf(bytes, Variant::Windows, QLatin1Char(','), 1);
    request.now = CDateTime(2026, 12, 12);
    EXPECT_EQ(m_import.Run(request, m_doc.GetDataFile(), m_doc.GetItemTypes(), LocaleDateData()),
              HresultFromSystem(SystemError::IoDevice));
    EXPECT_GT(m_import.GetCounts().added, 0); // what was saved before stays
    EXPECT_LT(m_import.GetCounts().added, 5000);
}

// A field past the reader's limit is never stored cut short: its record is logged as one with an
// error; a long field in a column that is not imported harms nothing.
TEST_F(DelimitedImportTest, ARecordWithAFieldPastTheLimitIsLogged)
{
    // One character past the limit, the same limit the log message states.
    const QByteArray huge(CDelimitedFile::kMaxFieldLength + 1, 'n');
    const QByteArray bytes = "Subject,Start Date,Notes,Comment\r\nKept,1/2/2025,short,\r\n"
                             "Too long,1/3/2025,\"" +
                             huge + "\",\r\nWide comment,1/4/2025,," + huge + "\r\n";
    ASSERT_EQ(Import(bytes, CDelimitedValues::MonthDayYear), S_OK);
    EXPECT_EQ(
        m_import.GetLog().Lines(),
        QStringList{"The record 3 is not imported. Reason: a field is longer than 4194304 characters."});
    // Read counts all three data records; only the one with the long Notes field is rejected.
    EXPECT_EQ(m_import.GetCounts().read, 3);
    EXPECT_EQ(m_import.GetCounts().added, 2);
}

TEST_F(DelimitedImportTest, DuplicatesFollowTheMode)
{
    // The second file differs only in its notes, so the two records match on subject, date and
    // time.
    const QByteArray bytes = "Subject,Start Date,Start Time,Notes\r\nCall Ann,3/1/2025,9:00,first\r\n";
    ASSERT_EQ(Import(bytes, 0), S_OK);
    const QByteArray again = "Subject,Start Date,Start Time,Notes\r\nCall Ann,3/1/2025,9:00,second\r\n";

    // In skip mode the existing item is kept unchanged, the skip is counted and record 2, the
    // first after the header, is logged.
    ASSERT_EQ(Import(again, 0, CDelimitedImport::SkipDuplicates), S_OK);
    EXPECT_EQ(Events(m_doc.GetDataFile()), QStringList{"Call Ann|2025-03-01 09:00:00|30|||first|"});
    EXPECT_EQ(m_import.GetCounts().skipped, 1);
    EXPECT_EQ(m_import.GetLog().Lines(),
              QStringList{"The record 2 is not imported. Reason: Duplicate is skipped."});

    // In replace mode the existing item takes the new notes, and one replacement is counted.
    ASSERT_EQ(Import(again, 0, CDelimitedImport::ReplaceDuplicates), S_OK);
    EXPECT_EQ(Events(m_doc.GetDataFile()), QStringList{"Call Ann|2025-03-01 09:00:00|30|||second|"});
    EXPECT_EQ(m_import.GetCounts().replaced, 1);

    // In allow mode a second item is added beside the first.
    ASSERT_EQ(Import(again, 0, CDelimitedImport::AllowDuplicates), S_OK);
    EXPECT_EQ(Events(m_doc.GetDataFile()).size(), 2);

    // Two equal records in one file in replace mode: the first replaces, the second is added.
    TearDown();
    SetUp();
    ASSERT_EQ(Import(bytes, 0), S_OK);
    ASSERT_EQ(Import(QByteArray(again).append("Call Ann,3/1/2025,9:00,third\r\n"), 0,
                     CDelimitedImport::ReplaceDuplicates),
              S_OK);
    EXPECT_EQ(Events(m_doc.GetDataFile()), (QStringList{"Call Ann|2025-03-01 09:00:00|30|||second|",
                                                        "Call Ann|2025-03-01 09:00:00|30|||third|"}));
}

// A cancel takes back what the import stored: the record it replaced (asked after the first
// record), and that with an item it added (after the second).
TEST_F(DelimitedImportTest, ACancelledImportLeavesTheFileAsItWas)
{
    const QByteArray first = "Subject,Start Date,Start Time,Notes\r\nCall Ann,3/1/2025,9:00,first\r\n";
    ASSERT_EQ(Import(first, 0), S_OK);
    const QStringList before = Events(m_doc.GetDataFile());
    const QByteArray bytes = "Subject,Start Date,Start Time,Notes\r\nCall Ann,3/1/2025,9:00,second\r\n"
                             "Call Bob,3/2/2025,9:00,new\r\nCall Cy,3/3/2025,9:00,new\r\n";
    // Run calls cancelled once per record; cancelAt 2 stops after the first record, which replaced
    // an item, and cancelAt 3 stops after the second, which also added one.
    for (const int cancelAt : {2, 3}) {
        SCOPED_TRACE(cancelAt);
        CDelimitedImport::Request request;
        request.bytes = &bytes;
        request.duplicates = CDelimitedImport::ReplaceDuplicates;
        request.mapping = MappingOf(bytes, Variant::Windows, QLatin1Char(','), 1);
        request.now = CDateTime(2026, 12, 12);
        int asked = 0;
        // asked counts calls to the callback, and cancel is reported from call number cancelAt on.
        request.cancelled = [&] { return ++asked >= cancelAt; };
        EXPECT_EQ(m_import.Run(request, m_doc.GetDataFile(), m_doc.GetItemTypes(), LocaleDateData()),
                  QV_E_CANCELLED);
        // After a cancel the document lists exactly what it did before the run, and no item counts
        // as added.
        EXPECT_EQ(Events(m_doc.GetDataFile()), before);
        EXPECT_EQ(m_import.GetCounts().added, 0);
    }
}

TEST_F(DelimitedImportTest, EventFieldsAndDurations)
{
    // The expected durations: a date only gives 0; a start time only gives the default 30; an end
    // before the start also gives 30; 22:00 to 1:30 the next day gives 210; 930 to 1430 gives 300;
    // 10:15 PM to 11 pm gives 45. Hidden is set by "yes", "Y" and "1" but not by "no", "x" or "0".
    const QByteArray bytes = "Subject,Start Date,Start Time,End Date,End Time,Hidden\r\n"
                             "Start only,5/1/2008,,,,yes\r\n"
                             "Start time only,5/1/2008,10:00,,,Y\r\n"
                             "End before start,5/2/2008,10:00,5/1/2008,9:00,1\r\n"
                             "Over midnight,5/3/2008,22:00,5/4/2008,1:30,no\r\n"
                             "Compact times,5/5/2008,930,,1430,x\r\n"
                             "PM,5/6/2008,10:15 PM,5/6/2008,11 pm,0\r\n";
    ASSERT_EQ(Import(bytes, 0), S_OK);
    EXPECT_EQ(Events(m_doc.GetDataFile()), (QStringList{
                                               "Compact times|2008-05-05 09:30:00|300||||",
                                               "End before start|2008-05-02 10:00:00|30||||hidden",
                                               "Over midnight|2008-05-03 22:00:00|210||||",
                                               "PM|2008-05-06 22:15:00|45||||",
                                               "Start only|2008-05-01 00:00:00|0||||hidden",
                                               "Start time only|2008-05-01 10:00:00|30||||hidden",
                                           }));
}

// A record's categories keep their order; blanks, empty names and repeats (in any letter case)
// go.
TEST_F(DelimitedImportTest, CategoriesKeepTheRecordsOrder)
{
    // Both ";" and "," split a cell and names are trimmed; a repeat in another letter case goes,
    // and the first spelling stays, so "b;a;B" gives "b, a".
    const struct
    {
        const char *cell;
        const char *categories;
    } cases[] = {
        {"Work;Planning", "Work, Planning"},
        {"\" Travel ; Work;;travel\"", "Travel, Work"},
        {"\"Zoo, Garden, Zoo\"", "Zoo, Garden"},
        {"b;a;B", "b, a"},
    };
    QByteArray bytes = "Subject,Start Date,Categories\r\n";
    for (const auto &c : cases)
        bytes += "\"" + QByteArray(c.categories) + "\",5/1/2008," + c.cell + "\r\n";
    ASSERT_EQ(Import(bytes, 0), S_OK);
    const QStringList events = Events(m_doc.GetDataFile());
    for (const auto &c : cases)
        EXPECT_TRUE(events.contains(QString("%1|2008-05-01 00:00:00|0||%1||").arg(c.categories)))
            << c.cell << "\n"
            << events.join('\n').toStdString();
}

TEST_F(DelimitedImportTest, TaskDates)
{
    const QByteArray bytes = "Subject,Start Date,Due Date,Date Completed,Categories\r\n"
                             "Start after due,2008-05-10,2008-05-01,,b;a\r\n"
                             "Start without due,2008-05-10,,,\r\n"
                             "Both,2008-05-01,2008-05-10,,\r\n"
                             "Done,,,2008-06-01,\r\n";
    // Kind 2 imports tasks; the expected lines hold subject, start, due and completion dates, then
    // categories.
    ASSERT_EQ(Import(bytes, CDelimitedValues::YearMonthDay, CDelimitedImport::AllowDuplicates, 2), S_OK);
    // A start date after the due date is dropped, and so is a start without a due date.
    EXPECT_EQ(Tasks(m_doc.GetDataFile()), (QStringList{
                                              "Both|2008-05-01|2008-05-10|||",
                                              "Done|||2008-06-01||",
                                              "Start after due||2008-05-01||b, a|",
                                              "Start without due|||||",
                                          }));
    // Tasks without a due date are duplicates of each other by subject alone.
    ASSERT_EQ(Import(bytes, CDelimitedValues::YearMonthDay, CDelimitedImport::SkipDuplicates, 2), S_OK);
    // The second import of the same four records skips all of them.
    EXPECT_EQ(m_import.GetCounts().skipped, 4);
}

TEST_F(DelimitedImportTest, ItemTypesByName)
{
    CItemTypeList &types = m_doc.GetItemTypes();
    ASSERT_GT(types.GetTypeCount(), 0);
    // The last type in the list supplies a name that is known to exist.
    const QString known = types.GetType(types.GetTypeCount() - 1)->GetName();
    const QByteArray bytes =
        QStringLiteral("Subject,Start Date,Item Type\r\nA,1/1/2025,%1\r\nB,1/1/2025, Unknown "
                       "type \r\nC,1/1/2025,\r\n")
            .arg(known)
            .toUtf8();
    // A name that matches no type is kept, trimmed, as the item's type name, and an empty cell
    // takes the default event type's name.
    ASSERT_EQ(Import(bytes, 0), S_OK);
    QStringList names;
    m_doc.GetDataFile().EnumEvents([&](std::uint32_t id) {
        CEventItem event(id);
        m_doc.GetDataFile().LoadEvent(event);
        names << event.GetSubject() + "=" + event.GetItemTypeName();
        return S_OK;
    });
    // Sorting removes any dependence on the order in which events are enumerated.
    names.sort();
    const int fallback = types.GetDefaultEventType();
    // If there is no default event type, a record with no type gets an empty name.
    const QString defaultName = fallback >= 0 ? types.GetType(fallback)->GetName() : QString();
    EXPECT_EQ(names, (QStringList{"A=" + known, "B=Unknown type", "C=" + defaultName}));
}

TEST(DelimitedValuesTest, ParseDate)
{
    struct Case
    {
        const char *text;
        int order;
        HRESULT result;
        const char *iso;
    };
    // Order 0 is month-day-year, 1 day-month-year and 2 year-month-day. With 2026 as the current
    // year, a two-digit year up to 45 goes to the 2000s and 46 to 1946; a year before 1753 becomes
    // 1753, and 9999 is refused. Text that is only blanks gets a different code from text that is
    // malformed.
    const Case cases[] = {
        {"12/31/08", 0, S_OK, "2008-12-31"},
        {"1/2/10", 1, S_OK, "2010-02-01"},
        {"1/2/27", 0, S_OK, "2027-01-02"}, // 19 years ahead of 2026 is still ahead
        {"1/2/45", 0, S_OK, "2045-01-02"},
        {"1/2/46", 0, S_OK, "1946-01-02"}, // 80 years back
        {"1/2/5", 0, S_OK, "2005-01-02"},
        {"2008-1-5", 2, S_OK, "2008-01-05"},
        {" 2008.1-5 ", 2, S_OK, "2008-01-05"},
        {"1/1/0999", 0, S_OK, "1753-01-01"},
        {"31.04.2008", 1, 0x80040503, nullptr},
        {"2/29/2007", 0, 0x80040503, nullptr},
        {"2/29/2008", 0, S_OK, "2008-02-29"},
        {"13/1/2008", 0, 0x80040503, nullptr},
        {"2008/12/31 10:00", 2, 0x80040503, nullptr},
        {"1/2/20081", 0, 0x80040503, nullptr},
        {"1/2", 0, 0x80040503, nullptr},
        {"1/2/3/4", 0, 0x80040503, nullptr},
        {"1 /2/2008", 0, 0x80040503, nullptr},
        {"1/2/9999", 0, 0x80040503, nullptr}, // beyond what the calendar holds
        {"   ", 0, 0x80040501, nullptr},
    };
    for (const Case &c : cases) {
        CDateTime date;
        // The current year is passed in, so the two-digit year window does not depend on the
        // clock.
        EXPECT_EQ(CDelimitedValues::ParseDate(c.text, c.order, 2026, date), c.result) << c.text;
        if (c.iso) {
            // Only the date part of the ISO text is compared.
            EXPECT_EQ(date.ToIsoString().left(10), QString(c.iso)) << c.text;
        }
    }
}

TEST(DelimitedValuesTest, ParseTime)
{
    struct Case
    {
        const char *text;
        HRESULT result;
        int seconds;
    };
    // Three or four digits are read as hours and minutes, so "930" is 9:30, but two digits alone
    // are refused. With AM/PM, 12 AM is hour 0 and 12 PM stays 12, hours above 12 are refused, and
    // 24:00 is refused. Empty text gets the same distinct code as a blank date.
    const Case cases[] = {
        {"930", S_OK, 9 * 3600 + 30 * 60},
        {"0930", S_OK, 9 * 3600 + 30 * 60},
        {"1430", S_OK, 14 * 3600 + 30 * 60},
        {"10:15 PM", S_OK, 22 * 3600 + 15 * 60},
        {"12:05 am", S_OK, 5 * 60},
        {"12:00 PM", S_OK, 12 * 3600},
        {"7 pm", S_OK, 19 * 3600},
        {"23:59:59", S_OK, 86399},
        {"9.45", S_OK, 9 * 3600 + 45 * 60},
        {"24:00", 0x80040503, 0},
        {"13:00 PM", 0x80040503, 0},
        {"9:60", 0x80040503, 0},
        {"2360", 0x80040503, 0},
        {"14", 0x80040503, 0},
        {"noon", 0x80040503, 0},
        {"", 0x80040501, 0},
    };
    for (const Case &c : cases) {
        // Starting at -1 makes an output left unset fail the comparison.
        int seconds = -1;
        EXPECT_EQ(CDelimitedValues::ParseTime(c.text, LocaleDateData(), seconds), c.result) << c.text;
        // The output is compared only on success.
        if (c.result == S_OK) {
            EXPECT_EQ(seconds, c.seconds) << c.text;
        }
    }
}

} // namespace
