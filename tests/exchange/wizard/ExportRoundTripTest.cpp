// A calendar exported through the wizard (CSV, TSV, another data file) and read back through it:
// into the same calendar with each duplicates choice its series, exceptions, reminders and texts
// stay what they were; into a new calendar the file gives what it carries.
#include "common/FakeMessagePort.h"
#include "common/TempProfile.h"
#include "core/dates/DateFormats.h"
#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/document/PasswordPrompt.h"
#include "core/items/EventItem.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/TaskItem.h"
#include "exchange/delimited/ImportFields.h"
#include "exchange/wizard/IEBrowseFilePage.h"
#include "exchange/wizard/IEFieldsPage.h"
#include "exchange/wizard/IEFileTypePage.h"
#include "exchange/wizard/IESheet.h"
#include "exchange/wizard/IEStartPage.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString Escaped(QString text)
{
    return text.replace("\r", "\\r").replace("\n", "\\n");
}

QString Iso(const CDateTime &t)
{
    return t.IsValid() && t.Value() != 0.0 ? t.ToIsoString() : QString();
}

// What a person can see of an event and its series, one line each.
QString Describe(const CEventItem &e)
{
    constexpr std::uint32_t kShown = CCalendarItem::FlagRecurring | CCalendarItem::FlagReminder |
                                     CCalendarItem::FlagHidden | CCalendarItem::FlagPrivate |
                                     CCalendarItem::FlagCalculateAge | CCalendarItem::FlagLocked;
    QStringList parts = {e.GetSubject(),
                         Iso(e.GetStart()),
                         QString::number(qRound(e.GetDuration().GetTotalMinutes())),
                         e.GetLocation(),
                         Escaped(e.GetNotes()),
                         QString::number(e.GetFlags() & kShown, 16),
                         e.HasFlag(CCalendarItem::FlagReminder)
                             ? QString::number(qRound(e.GetReminderLead().GetTotalMinutes()))
                             : QString(),
                         e.GetItemTypeName(),
                         e.GetCategories()};
    if (e.IsRecurring()) {
        const CRecurrencePattern &p = e.GetPattern();
        parts << QString("%1/%2/%3/%4")
                     .arg(p.GetWord(), 0, 16)
                     .arg(p.GetInterval())
                     .arg(p.GetDayNumber())
                     .arg(Iso(p.GetEnd()));
        QStringList changes;
        for (const CRecurrenceException &x : e.GetExceptions())
            changes << QString("[%1 %2 %3 %4 %5 %6 %7]")
                           .arg(Iso(x.keyDate), x.IsDeleted() ? "deleted" : Iso(x.newStart))
                           .arg(qRound(x.duration.GetTotalMinutes()))
                           .arg(x.overrideFlags, 0, 16)
                           .arg(x.subject, x.location, Escaped(x.notes));
        changes.sort();
        parts << changes.join("");
    }
    return parts.join('|');
}

QString Describe(const CTaskItem &t)
{
    constexpr std::uint32_t kShown = CCalendarItem::FlagRecurring | CCalendarItem::FlagReminder |
                                     CCalendarItem::FlagHidden | CTaskItem::TF_HAS_DUE |
                                     CTaskItem::TF_HAS_START | CTaskItem::TF_COMPLETED;
    QStringList parts = {t.GetSubject(),
                         t.HasStartDate() ? Iso(t.GetStartDate()) : QString(),
                         Iso(t.GetDueDate()),
                         t.IsCompleted() ? Iso(t.GetCompletedDate()) : QString(),
                         QString::number(t.GetStatus()),
                         QString::number(t.GetFlags() & kShown, 16),
                         t.HasFlag(CCalendarItem::FlagReminder) ? Iso(t.GetReminderTime()) : QString(),
                         t.GetItemTypeName(),
                         t.GetCategories(),
                         Escaped(t.GetNotes())};
    if (t.IsRecurring())
        parts << QString("%1/%2").arg(t.GetPattern().GetWord(), 0, 16).arg(Iso(t.GetPattern().GetEnd()));
    return parts.join('|');
}

QStringList Calendar(CDataFile &file)
{
    QStringList items;
    file.EnumEvents([&](std::uint32_t id) {
        CEventItem event(id);
        if (file.LoadEvent(event) == S_OK && !event.IsFlag28Set())
            items << "E " + Describe(event);
        return S_OK;
    });
    file.EnumTasks([&](std::uint32_t id) {
        CTaskItem task(id);
        if (file.LoadTask(task) == S_OK && !task.IsFlag28Set())
            items << "T " + Describe(task);
        return S_OK;
    });
    items.sort();
    return items;
}

// The items of `after` beyond those of `before`; empty when `after` lacks one of `before`.
QStringList Added(const QStringList &before, QStringList after, bool &allKept)
{
    allKept = true;
    for (const QString &item : before)
        allKept = after.removeOne(item) && allKept;
    return after;
}

class ExportRoundTripTest : public testing::Test
{
  protected:
    static constexpr int kCsvDos = 1; // "Comma Separated Values (DOS)"
    static constexpr int kCsv = 2;    // "Comma Separated Values (Windows)"
    static constexpr int kTsvDos = 3; // "Tab Separated Values (DOS)"
    static constexpr int kTsv = 4;    // "Tab Separated Values (Windows)"

    void SetUp() override
    {
        SetNowProvider([] { return CDateTime(2025, 3, 5, 9, 0); });
        // The short date of many a locale: two-digit years.
        LocaleDateData locale;
        locale.century = false;
        BuildLocaleFormats(locale);
        m_path = m_dir.filePath("protected.qv0");
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_path, "Home", "s3cret"), S_OK);
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, "s3cret", nullptr, false), S_OK);
        Build(m_doc);
    }
    void TearDown() override
    {
        m_doc.CloseCalendarFile();
        BuildLocaleFormats(LocaleDateData());
        SetNowProvider({});
    }

    // A weekly series with a moved, a changed and a deleted occurrence, a yearly birthday, an
    // all-day event over three days, an item in 2047, a recurring and a completed task, notes
    // that end in a line break; reminders on the series, the birthday and the open task.
    static void Build(CCalendarDocument &doc)
    {
        CEventItem meeting;
        meeting.SetSubject("Team meeting");
        meeting.SetLocation("Room 4");
        meeting.SetNotes("Agenda:\r\nfirst the figures\r\n");
        meeting.SetStart(CDateTime(2025, 1, 6, 10, 0));
        meeting.SetDuration(CDateSpan::FromMinutes(60));
        meeting.SetRecurrence(Recur::Weekly | Recur::ByDate | Recur::Monday | Recur::HasEndDate, 1, 0,
                              CDateTime(2025, 1, 6, 10, 0), CDateTime(2025, 6, 30));
        meeting.SetReminder(true, CDateSpan::FromMinutes(15));
        CRecurrenceException *moved = meeting.GetException(CDateTime(2025, 2, 3, 10, 0), true);
        moved->newStart = CDateTime(2025, 2, 4, 14, 0);
        moved->duration = CDateSpan::FromMinutes(90);
        meeting.GetException(CDateTime(2025, 3, 3, 10, 0), true)->SetNotes(true, "Bring the slides\r\n");
        meeting.GetException(CDateTime(2025, 2, 17, 10, 0), true)->SetDeleted(true);
        ASSERT_EQ(doc.StoreEvent(meeting, false), S_OK);

        CEventItem birthday;
        birthday.SetSubject("Ann's birthday");
        birthday.SetStart(CDateTime(1980, 5, 9));
        birthday.SetDuration(CDateSpan(1.0));
        birthday.SetRecurrence(Recur::Yearly | Recur::ByDate, 1, 9, CDateTime(1980, 5, 9), CDateTime());
        birthday.SetFlag(CCalendarItem::FlagCalculateAge, true);
        birthday.SetReminder(true, CDateSpan(1.0));
        ASSERT_EQ(doc.StoreEvent(birthday, false), S_OK);

        CEventItem conference;
        conference.SetSubject("Conference");
        conference.SetLocation("Lyon");
        conference.SetStart(CDateTime(2025, 4, 14));
        conference.SetDuration(CDateSpan(3.0));
        conference.SetCategories("Travel, Work");
        ASSERT_EQ(doc.StoreEvent(conference, false), S_OK);

        CEventItem launch;
        launch.SetSubject("Launch");
        launch.SetStart(CDateTime(2047, 5, 9, 10, 0));
        launch.SetDuration(CDateSpan::FromMinutes(45));
        launch.SetNotes("Countdown\r\n");
        launch.SetReminder(true, CDateSpan::FromMinutes(30));
        ASSERT_EQ(doc.StoreEvent(launch, false), S_OK);

        CTaskItem plants;
        plants.SetSubject("Water the plants");
        plants.SetDueDate(CDateTime(2025, 3, 10));
        plants.SetStartDate(CDateTime(2025, 3, 8));
        plants.SetRecurrence(Recur::Weekly | Recur::ByDate | Recur::Monday, 1, 0, CDateTime(2025, 3, 10),
                             CDateTime());
        plants.SetNotes("The fern too\r\n");
        plants.SetReminder(true, CDateSpan(0.0));
        plants.SetReminderTime(CDateTime(2025, 3, 10, 8, 0));
        ASSERT_EQ(doc.StoreTask(plants, false), S_OK);

        CTaskItem tax;
        tax.SetSubject("File the tax return");
        tax.SetDueDate(CDateTime(2025, 3, 15));
        tax.MarkCompleted(CDateTime(2025, 3, 1));
        tax.SetNotes("Receipts\r\n");
        ASSERT_EQ(doc.StoreTask(tax, false), S_OK);
    }

    CIESheet::Asks Asks()
    {
        CIESheet::Asks asks;
        asks.newDataFile = [](QWidget *, QString &name, QString &password) {
            name = "Copy";
            password = "c0py";
            return true;
        };
        asks.passwordPrompt = &m_prompt;
        return asks;
    }
    static void ChooseType(CIESheet &sheet, int type)
    {
        const std::vector<int> &offered = sheet.FileTypePage()->Offered();
        sheet.FileTypePage()->List()->setCurrentRow(
            int(std::find(offered.begin(), offered.end(), type) - offered.begin()));
    }

    // Exports the events or tasks with the page's defaults (all items).
    void Export(int type, int kind, const QString &path)
    {
        WriteProfileInt("ImpExp", "OP", 0);
        CIESheet sheet(m_doc, {}, Asks());
        sheet.restart();
        sheet.next();
        ChooseType(sheet, type);
        sheet.next();
        EXPECT_TRUE(sheet.BrowsePage()->AllItemsButton()->isChecked());
        (kind == 2 ? sheet.BrowsePage()->TasksButton() : sheet.BrowsePage()->EventsButton())
            ->setChecked(true);
        sheet.BrowsePage()->PathEdit()->setText(path);
        m_messages.answer = MessageResult::Yes; // replacing the file of the case before
        sheet.button(QWizard::FinishButton)->click();
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
        EXPECT_EQ(sheet.RunExport(), S_OK);
    }

    // Imports a file into a calendar with the fields page's own mapping; the counts and log.
    struct Imported
    {
        HRESULT result = S_FALSE;
        CDelimitedImport::Counts counts;
        QStringList log;
    };
    Imported Import(CCalendarDocument &doc, int type, int kind, const QString &path,
                    QRadioButton *(CIEBrowseFilePage::*mode)() const)
    {
        WriteProfileInt("ImpExp", "OP", 1);
        CIESheet sheet(doc, {}, Asks());
        sheet.restart();
        sheet.next();
        ChooseType(sheet, type);
        sheet.next();
        (sheet.BrowsePage()->*mode)()->setChecked(true);
        (kind == 2 ? sheet.BrowsePage()->TasksButton() : sheet.BrowsePage()->EventsButton())
            ->setChecked(true);
        sheet.BrowsePage()->PathEdit()->setText(path);
        sheet.next();
        EXPECT_EQ(sheet.currentId(), CIESheet::FieldsPageId);
        sheet.button(QWizard::FinishButton)->click();
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
        Imported out;
        out.result = sheet.RunImport();
        out.counts = sheet.GetCounts();
        out.log = sheet.GetLog().Lines();
        return out;
    }

    static QByteArray Read(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // Answers a data file's password prompt with the copy's password.
    struct CopyPassword : IPasswordPrompt
    {
        int PromptPassword(CDataFile &file, const QString &, const QString &) override
        {
            ++asked;
            return file.CheckPassword("c0py") == S_OK ? MessageResult::Ok : MessageResult::Cancel;
        }
        int asked = 0;
    };

    TempProfile m_profile;
    FakeMessagePort m_messages;
    CopyPassword m_prompt;
    QTemporaryDir m_dir;
    QString m_path;
    CCalendarDocument m_doc;
};

// Read back into the same calendar, every row is an occurrence or an item already there: with
// "Replace duplicates" and "Do not import duplicates" the calendar stays exactly what it was
// (series, moved, changed and deleted occurrences, reminders, notes); allowing duplicates adds
// each row as an item of its own and leaves every stored one as it was. CSV and TSV alike, in
// both code pages.
TEST_F(ExportRoundTripTest, ReadBackIntoTheSameCalendarKeepsEverySeries)
{
    const QStringList before = Calendar(m_doc.GetDataFile());
    ASSERT_EQ(before.size(), 6);
    const struct
    {
        const char *name;
        QRadioButton *(CIEBrowseFilePage::*mode)() const;
    } modes[] = {
        {"replace", &CIEBrowseFilePage::ReplaceButton},
        {"skip", &CIEBrowseFilePage::SkipButton},
        {"allow", &CIEBrowseFilePage::AllowButton},
    };
    for (const int type : {kCsv, kTsv, kCsvDos, kTsvDos}) {
        for (const auto &mode : modes) {
            for (const int kind : {1, 2}) {
                SCOPED_TRACE(
                    QString("type %1, %2, kind %3").arg(type).arg(mode.name).arg(kind).toStdString());
                const QString path = m_dir.filePath(QString("calendar-%1-%2.txt").arg(type).arg(kind));
                Export(type, kind, path);
                const Imported result = Import(m_doc, type, kind, path, mode.mode);
                ASSERT_EQ(result.result, S_OK);
                const long long rows = result.counts.read;
                ASSERT_GT(rows, kind == 1 ? 90 : 50);
                const QStringList after = Calendar(m_doc.GetDataFile());
                if (mode.mode == &CIEBrowseFilePage::AllowButton) {
                    bool kept = false;
                    const QStringList added = Added(before, after, kept);
                    EXPECT_TRUE(kept);
                    EXPECT_EQ(added.size(), rows);
                    for (const QString &item : added)
                        EXPECT_FALSE(
                            item.contains("|" + QString::number(CCalendarItem::FlagRecurring, 16) + "|"))
                            << "a row is a single item: " << item.toStdString();
                    // Back to the calendar as it was for the next case.
                    m_doc.CloseCalendarFile();
                    ASSERT_TRUE(QFile::remove(m_path));
                    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_path, "Home", "s3cret"), S_OK);
                    ASSERT_EQ(m_doc.OpenCalendarFile(m_path, "s3cret", nullptr, false), S_OK);
                    Build(m_doc);
                    ASSERT_EQ(Calendar(m_doc.GetDataFile()), before);
                    continue;
                }
                EXPECT_EQ(after.join("\n").toStdString(), before.join("\n").toStdString());
                if (mode.mode == &CIEBrowseFilePage::ReplaceButton) {
                    EXPECT_EQ(result.counts.replaced, rows);
                    EXPECT_TRUE(result.log.isEmpty()) << result.log.join('\n').toStdString();
                } else {
                    EXPECT_EQ(result.counts.skipped, rows);
                    EXPECT_EQ(result.log.size(), rows);
                }
            }
        }
    }
}

// Singles, occurrences of two series and tasks that share their subjects and starts: each row
// of the program's own file is the item or occurrence it was written from, first the one it
// leaves exactly as it is, then the single with its subject, start and end. With "Replace
// duplicates" and "Do not import duplicates" the calendar stays what it was, item for item.
TEST_F(ExportRoundTripTest, RowsThatShareASubjectAndStartFindTheirOwnItems)
{
    m_doc.CloseCalendarFile();
    ASSERT_TRUE(QFile::remove(m_path));
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_path, "Home", "s3cret"), S_OK);
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path, "s3cret", nullptr, false), S_OK);
    const auto weekly = [&](const QString &location, const QString &notes, std::uint32_t days, int minutes) {
        CEventItem e;
        e.SetSubject("Standup");
        e.SetLocation(location);
        e.SetNotes(notes);
        e.SetStart(CDateTime(2025, 2, 3, 9, 0));
        e.SetDuration(CDateSpan::FromMinutes(minutes));
        e.SetRecurrence(Recur::Weekly | Recur::ByDate | days | Recur::HasEndDate, 1, 0, e.GetStart(),
                        CDateTime(2025, 3, 31));
        return e;
    };
    CEventItem roomA = weekly("Room A", "Daily sync", Recur::Monday, 15);
    roomA.GetException(CDateTime(2025, 2, 24, 9, 0), true)->SetNotes(true, "Short one");
    ASSERT_EQ(m_doc.StoreEvent(roomA, false), S_OK);
    // The second series meets in another room at the same time, on Mondays with the first.
    CEventItem roomB = weekly("Room B", "Daily sync", Recur::Monday | Recur::Wednesday, 15);
    ASSERT_EQ(m_doc.StoreEvent(roomB, false), S_OK);
    const auto single = [&](const CDateTime &start, int minutes, const QString &location,
                            const QString &notes, const QString &categories) {
        CEventItem e;
        e.SetSubject("Standup");
        e.SetStart(start);
        e.SetDuration(CDateSpan::FromMinutes(minutes));
        e.SetLocation(location);
        e.SetNotes(notes);
        e.SetCategories(categories);
        ASSERT_EQ(m_doc.StoreEvent(e, false), S_OK);
    };
    // On a Monday of both series: one of three hours, and one with the first series' times.
    single(CDateTime(2025, 2, 10, 9, 0), 180, "", "Quarterly review\r\n", "Work");
    single(CDateTime(2025, 2, 17, 9, 0), 15, "Room C", "Daily sync", "");
    single(CDateTime(2025, 2, 17, 9, 0), 15, "Room C", "Daily sync", ""); // twice, as it was made

    const auto task = [&](const QString &notes, const QString &categories, bool series) {
        CTaskItem t;
        t.SetSubject("Water the plants");
        t.SetDueDate(CDateTime(2025, 3, 10));
        t.SetStartDate(CDateTime(2025, 3, 8));
        t.SetNotes(notes);
        t.SetCategories(categories);
        if (series)
            t.SetRecurrence(Recur::Weekly | Recur::ByDate | Recur::Monday | Recur::HasEndDate, 1, 0,
                            CDateTime(2025, 3, 10), CDateTime(2025, 4, 28));
        ASSERT_EQ(m_doc.StoreTask(t, false), S_OK);
    };
    task("The fern too", "Home", true);
    task("The balcony", "Home", true);
    task("The big cactus", "Office", false);

    const QStringList before = Calendar(m_doc.GetDataFile());
    ASSERT_EQ(before.size(), 8);
    const struct
    {
        const char *name;
        QRadioButton *(CIEBrowseFilePage::*mode)() const;
    } modes[] = {
        {"replace", &CIEBrowseFilePage::ReplaceButton},
        {"skip", &CIEBrowseFilePage::SkipButton},
    };
    for (const int type : {kCsv, kTsv}) {
        for (const int kind : {1, 2}) {
            const QString path = m_dir.filePath(QString("shared-%1-%2.txt").arg(type).arg(kind));
            Export(type, kind, path);
            for (const auto &mode : modes) {
                SCOPED_TRACE(
                    QString("type %1, kind %2, %3").arg(type).arg(kind).arg(mode.name).toStdString());
                const Imported result = Import(m_doc, type, kind, path, mode.mode);
                ASSERT_EQ(result.result, S_OK);
                EXPECT_EQ(result.counts.added, 0);
                EXPECT_EQ(Calendar(m_doc.GetDataFile()).join("\n").toStdString(),
                          before.join("\n").toStdString());
            }
        }
    }
}

// Categories as another program's file gave them, not in the order the editors keep: exported
// and read back, into the same calendar and into a new one, they keep their order.
TEST_F(ExportRoundTripTest, CategoriesComeBackInTheirOrder)
{
    CEventItem trip;
    trip.SetSubject("Trip");
    trip.SetStart(CDateTime(2025, 5, 2, 8, 0));
    trip.SetDuration(CDateSpan::FromMinutes(120));
    trip.SetCategories("Work, Travel");
    ASSERT_EQ(m_doc.StoreEvent(trip, false), S_OK);
    CTaskItem garden;
    garden.SetSubject("Garden");
    garden.SetDueDate(CDateTime(2025, 5, 3));
    garden.SetCategories("Home, Garden");
    ASSERT_EQ(m_doc.StoreTask(garden, false), S_OK);
    const QStringList before = Calendar(m_doc.GetDataFile());

    CCalendarDocument fresh;
    const QString freshPath = m_dir.filePath("new.qv0");
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(freshPath, "New", ""), S_OK);
    ASSERT_EQ(fresh.OpenCalendarFile(freshPath, "", nullptr, false), S_OK);
    for (const int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        const QString path = m_dir.filePath(QString("categories-%1.csv").arg(kind));
        Export(kCsv, kind, path);
        ASSERT_EQ(Import(m_doc, kCsv, kind, path, &CIEBrowseFilePage::ReplaceButton).result, S_OK);
        EXPECT_EQ(Calendar(m_doc.GetDataFile()), before);
        ASSERT_EQ(Import(fresh, kCsv, kind, path, &CIEBrowseFilePage::ReplaceButton).result, S_OK);
    }
    const QStringList items = Calendar(fresh.GetDataFile());
    EXPECT_TRUE(items.contains("E Trip|2025-05-02 08:00:00|120|||0||Appointment|Work, Travel"))
        << items.join('\n').toStdString();
    EXPECT_EQ(items.filter(QRegularExpression("^T Garden\\|.*\\|Home, Garden\\|$")).size(), 1)
        << items.join('\n').toStdString();
    fresh.CloseCalendarFile();
}

// Into a new calendar the file gives one item per row with what a row carries: subject, place,
// start and end, hidden, item type, categories and notes. It carries no rule: a series comes as
// its occurrences up to the export's last day (a moved one where it was moved, a deleted one not
// at all), and no reminder, age or task recurrence. Years and notes come back whole.
TEST_F(ExportRoundTripTest, IntoANewCalendarEachRowIsAnItem)
{
    const QString events = m_dir.filePath("events.csv");
    const QString tasks = m_dir.filePath("tasks.csv");
    Export(kCsv, 1, events);
    Export(kCsv, 2, tasks);
    const QByteArray written = Read(events);
    // Four-digit years, and a note's last line break inside its quotes.
    EXPECT_TRUE(written.contains("\"Launch\",\"\",\"5/9/2047\",\"10:00 AM\",\"5/9/2047\",\"10:45 AM\""));
    EXPECT_TRUE(written.contains("\"Countdown\r\n\"\r\n"));
    EXPECT_FALSE(written.contains("/47\""));

    CCalendarDocument fresh;
    const QString freshPath = m_dir.filePath("new.qv0");
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(freshPath, "New", ""), S_OK);
    ASSERT_EQ(fresh.OpenCalendarFile(freshPath, "", nullptr, false), S_OK);
    for (const auto &[kind, path] : {std::pair{1, events}, std::pair{2, tasks}}) {
        const Imported result = Import(fresh, kCsv, kind, path, &CIEBrowseFilePage::ReplaceButton);
        ASSERT_EQ(result.result, S_OK);
        EXPECT_TRUE(result.log.isEmpty()) << result.log.join('\n').toStdString();
    }
    const QStringList items = Calendar(fresh.GetDataFile());
    const QString type = "Appointment";
    const QStringList meetings = items.filter(QRegularExpression("^E Team meeting\\|"));
    EXPECT_EQ(meetings.size(), 25); // 26 Mondays, one deleted
    EXPECT_TRUE(meetings.contains(
        "E Team meeting|2025-02-04 14:00:00|90|Room 4|Agenda:\\r\\nfirst the figures\\r\\n|0||" + type +
        "|"));
    EXPECT_TRUE(meetings.contains("E Team meeting|2025-03-03 10:00:00|60|Room 4|Bring the slides\\r\\n|0||" +
                                  type + "|"));
    EXPECT_TRUE(meetings.filter("2025-02-17").isEmpty());
    EXPECT_EQ(items.filter(QRegularExpression("^E Ann's birthday\\|\\d{4}-05-09 00:00:00\\|1440\\|")).size(),
              69); // 1980 to a year past the last item that is no endless series
    EXPECT_TRUE(items.contains("E Conference|2025-04-14 00:00:00|4320|Lyon||0||" + type + "|Travel, Work"));
    EXPECT_TRUE(items.contains("E Launch|2047-05-09 10:00:00|45||Countdown\\r\\n|0||" + type + "|"));
    const QStringList tax = items.filter("T File the tax return|");
    ASSERT_EQ(tax.size(), 1);
    EXPECT_TRUE(tax[0].contains("|2025-03-15 00:00:00|2025-03-01 00:00:00|"));
    EXPECT_TRUE(tax[0].endsWith("|Receipts\\r\\n"));
    const QStringList plants = items.filter("T Water the plants|");
    EXPECT_GT(plants.size(), 50);
    for (const QString &item : plants)
        EXPECT_TRUE(item.endsWith("|The fern too\\r\\n")) << item.toStdString();
    EXPECT_TRUE(plants.contains(plants.filter("|2025-03-08 00:00:00|2025-03-10 00:00:00|").value(0)));
    fresh.CloseCalendarFile();
}

// With "Replace duplicates" a row that changes an occurrence of a stored series changes that
// occurrence alone, as its exception; the series and its other occurrences stay.
TEST_F(ExportRoundTripTest, AChangedRowChangesItsOccurrenceOnly)
{
    const QString path = m_dir.filePath("events.csv");
    Export(kCsv, 1, path);
    QByteArray text = Read(path);
    const QByteArray row =
        "\"Team meeting\",\"Room 4\",\"3/10/2025\",\"10:00 AM\",\"3/10/2025\",\"11:00 AM\"";
    ASSERT_TRUE(text.contains(row));
    text.replace(row, "\"Team meeting\",\"Room 7\",\"3/10/2025\",\"10:00 AM\",\"3/10/2025\",\"11:30 AM\"");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    const QStringList before = Calendar(m_doc.GetDataFile());
    const Imported result = Import(m_doc, kCsv, 1, path, &CIEBrowseFilePage::ReplaceButton);
    ASSERT_EQ(result.result, S_OK);
    const QStringList after = Calendar(m_doc.GetDataFile());
    ASSERT_EQ(after.size(), before.size());
    const QString series = after.filter("E Team meeting|").value(0);
    EXPECT_TRUE(series.startsWith("E Team meeting|2025-01-06 10:00:00|60|Room 4|")) << series.toStdString();
    EXPECT_TRUE(series.contains("[2025-03-10 10:00:00 2025-03-10 10:00:00 90 80  Room 7 ]"))
        << series.toStdString();
    bool kept = false;
    Added(before.filter(QRegularExpression("^(?!E Team meeting)")), after, kept);
    EXPECT_TRUE(kept);
}

// Exported to another data file (with its own password) and imported back: with "Replace
// duplicates" and "Do not import duplicates" the calendar stays what it was; allowing duplicates
// brings every item a second time, series and all.
TEST_F(ExportRoundTripTest, ADataFileCopyReadBackKeepsEverything)
{
    const QStringList before = Calendar(m_doc.GetDataFile());
    const QString copy = m_dir.filePath("copy.qv0");
    WriteProfileInt("ImpExp", "OP", 0);
    {
        CIESheet sheet(m_doc, {}, Asks());
        sheet.restart();
        sheet.next();
        ChooseType(sheet, 0);
        sheet.next();
        sheet.BrowsePage()->PathEdit()->setText(copy);
        sheet.button(QWizard::FinishButton)->click();
        ASSERT_EQ(sheet.result(), QDialog::Accepted);
        ASSERT_EQ(sheet.ExportToNewDataFile(), S_OK);
    }
    const struct
    {
        const char *name;
        QRadioButton *(CIEBrowseFilePage::*mode)() const;
        bool twice;
    } modes[] = {
        {"replace", &CIEBrowseFilePage::ReplaceButton, false},
        {"skip", &CIEBrowseFilePage::SkipButton, false},
        {"allow", &CIEBrowseFilePage::AllowButton, true},
    };
    for (const auto &mode : modes) {
        SCOPED_TRACE(mode.name);
        WriteProfileInt("ImpExp", "OP", 1);
        CIESheet sheet(m_doc, {}, Asks());
        sheet.restart();
        sheet.next();
        ChooseType(sheet, 0);
        sheet.next();
        (sheet.BrowsePage()->*mode.mode)()->setChecked(true);
        sheet.BrowsePage()->PathEdit()->setText(copy);
        sheet.button(QWizard::FinishButton)->click();
        ASSERT_EQ(sheet.result(), QDialog::Accepted);
        ASSERT_EQ(sheet.ImportFromOtherFile(), S_OK);
        QStringList expected = before;
        if (mode.twice)
            expected += before;
        expected.sort();
        EXPECT_EQ(Calendar(m_doc.GetDataFile()).join("\n").toStdString(), expected.join("\n").toStdString());
    }
    EXPECT_GE(m_prompt.asked, 3); // the copy's own password, at every import
}

} // namespace
