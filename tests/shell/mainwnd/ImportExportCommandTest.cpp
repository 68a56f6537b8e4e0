// File, Import and Export through the real main window: a CSV file with its own column order
// imported with one column mapped by hand shows in the views; a file with bad rows offers its
// log; an export of the calendar to another data file and back gives the same items.
#include "shell/mainwnd/ImportExportCommand.h"
#include "common/FakeMessagePort.h"
#include "common/QtPrinters.h"
#include "common/SpoiledRecords.h"
#include "common/TempProfile.h"
#include "common/TestData.h"
#include "core/dates/DateFormats.h"
#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/RecurrenceException.h"
#include "core/items/TaskItem.h"
#include "core/lists/Category.h"
#include "core/lists/ItemType.h"
#include "core/lists/ItemTypeList.h"
#include "core/lists/MasterList.h"
#include "core/system/Profile.h"
#include "exchange/delimited/ImportFields.h"
#include "exchange/wizard/ExchangeProgressDlg.h"
#include "exchange/wizard/IEBrowseFilePage.h"
#include "exchange/wizard/IEFieldsPage.h"
#include "exchange/wizard/IEFileTypePage.h"
#include "exchange/wizard/IESheet.h"
#include "exchange/wizard/IEStartPage.h"
#include "exchange/wizard/ImportLogDlg.h"
#include "shell/app/MessageBoxPort.h"
#include "shell/mainwnd/MainWnd.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/tray/MainFrame.h"
#include "toolkit/bars/ItemsStatusBar.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh data file in a temporary folder holding one task, a main frame built over
// it, and the import and export command's questions answered by a script instead of a person.
// Message boxes go to `m_messages`, which records their text, icon and owner and answers with its
// `answer`. A test sets `m_walk` (usually through WalkTo) before each `RunCommand`, because the
// script is read only when the command opens the wizard.
class ImportExportCommandTest : public testing::Test
{
  protected:
    // The order matters: the file must exist and be open, with its task stored, before the frame
    // is built over the document, and the asks provider is installed last, once a window exists to
    // run commands.
    void SetUp() override
    {
        m_path = m_dir.filePath("calendar.qv0");
        // The data file lives in `m_dir`, so every test starts from an empty calendar and leaves
        // nothing behind once the temporary folder goes.
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_path, "Personal Calendar", ""), S_OK);
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, "", nullptr, false), S_OK);
        // As the program does: the item types and the open file are the application's.
        m_doc.RegisterAsApplicationDocument();
        // This task is the one the exports later expect as "File the tax return", and the one that
        // a data-file export and re-import turns into two tasks.
        CTaskItem task;
        task.SetSubject("File the tax return");
        ASSERT_EQ(m_doc.StoreTask(task, true), S_OK);
        // The frame takes the already-open document; Create and then Restore give the main window
        // that Window() hands out for the rest of the test.
        m_frame = std::make_unique<CMainFrame>(m_doc);
        m_frame->Create();
        m_frame->Restore();
        ASSERT_NE(Window(), nullptr);
        // The provider is called on each run of the command, so it builds a fresh Asks each time.
        // Changes a test makes to `m_walk` or `m_mapTo` between two runs therefore take effect on
        // the next one.
        CImportExportCommand::SetAsksProvider([this](CCalendarDocument &, QWidget *) { return Asks(); });
    }
    // Teardown runs in the reverse order of SetUp: provider, window, frame and finally the open
    // file.
    void TearDown() override
    {
        // The provider's lambda holds `this`, so it is cleared before the fixture's members start
        // to go.
        CImportExportCommand::SetAsksProvider({});
        // The main window is deleted here, before the frame that hands it out is released, so
        // Window() is still callable at this point.
        delete Window();
        m_frame.reset();
        m_doc.CloseCalendarFile();
    }
    // Only valid between SetUp's make_unique and TearDown's reset, since it dereferences
    // `m_frame`.
    CMainWnd *Window() const { return m_frame->GetMainWnd(); }

    // The wizard walked as a person would: the script picks the pages' answers.
    CImportExportCommand::Asks Asks()
    {
        // Every question the command can put to a person is answered here, so no run waits on a
        // real dialog except where a test installs real message boxes itself.
        CImportExportCommand::Asks asks;
        // restart returns the sheet to its first page on every run, so a script always starts from
        // the start page whatever the previous run left. When no script is set nothing is clicked
        // and the sheet's result is returned untouched.
        asks.runSheet = [this](CIESheet &sheet) {
            sheet.restart();
            sheet.show();
            if (m_walk)
                m_walk(sheet);
            return sheet.result();
        };
        // Every "change mapping" question gets the same answer, `m_mapTo`, which stays -1 unless a
        // test sets a field before asking the fields page to remap.
        asks.sheet.changeMapping = [this](QWidget *, int, int, const QString &) { return m_mapTo; };
        // An export to a new data file asks for its name and password; the answer is always the
        // name "Copy" with the password cleared.
        asks.sheet.newDataFile = [](QWidget *, QString &name, QString &password) {
            name = "Copy";
            password.clear();
            return true;
        };
        // The import log is recorded rather than shown, so the tests can compare its exact lines.
        // It is reached only when the results box is answered Yes, which is why tests that check
        // the log set that answer first.
        asks.showLog = [this](const QStringList &lines, QWidget *) { m_logShown = lines; };
        return asks;
    }
    // Selects the row where `type` sits among the types the file-type page offers. With offered
    // types 0, 2 and 5, type 5 selects row 2; a type not offered gives a row one past the last.
    static void ChooseType(CIESheet &sheet, int type)
    {
        const std::vector<int> &offered = sheet.FileTypePage()->Offered();
        sheet.FileTypePage()->List()->setCurrentRow(
            int(std::find(offered.begin(), offered.end(), type) - offered.begin()));
    }
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns void
    // and this one returns the path.
    QString WriteFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The QFile is closed when it leaves scope at the end of this function, so the bytes are
        // on disk before any import reads the path.
        return file.fileName();
    }
    // The wizard walked to Finish on an import or an export of `type` to `path`; unless the page's
    // defaults are kept, an import allows duplicates and an export takes all items.
    void WalkTo(bool importing, int type, const QString &path, bool defaults = false)
    {
        // The parameters are captured by value, so the script stays valid after WalkTo returns; it
        // runs only inside the next RunCommand.
        m_walk = [=](CIESheet &sheet) {
            (importing ? sheet.StartPage()->ImportButton() : sheet.StartPage()->ExportButton())
                ->setChecked(true);
            // Start page, then file-type page, then the browse page, in that order; each `next`
            // must come after its page has been answered.
            sheet.next();
            ChooseType(sheet, type);
            sheet.next();
            // With `defaults`, the browse page's own choice stands: for the CSV export tests that
            // still writes the whole calendar.
            if (!defaults)
                (importing ? sheet.BrowsePage()->AllowButton() : sheet.BrowsePage()->AllItemsButton())
                    ->setChecked(true);
            sheet.BrowsePage()->PathEdit()->setText(path);
            // Finish is clicked from the browse page, so any later page, such as the fields page
            // of a CSV import, keeps its defaults.
            sheet.button(QWizard::FinishButton)->click();
        };
    }
    // The wizard walked to an iCalendar import of a file of the tests' data.
    void ImportIcs(const QString &name)
    {
        // Type 5 is the iCalendar entry, the same one the export table pairs with "iCalendar
        // file".
        WalkTo(true, 5, TestDataPath("ics/" + name));
        // ASSERT inside this void helper ends only the helper; the caller goes on and then checks
        // the messages.
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ImportExport));
    }
    // Counts straight from the data file rather than from a view. The tests pass 1 for events and
    // 2 for tasks.
    int Count(int kind)
    {
        int n = 0;
        EXPECT_EQ(m_doc.GetDataFile().CountItems(kind, n), S_OK);
        return n;
    }
    // The number the status bar shows for the active view.
    int ItemCount()
    {
        // The bars are refreshed and pending events delivered first, so the count pane shows the
        // active view's current number rather than a stale one.
        CCommandTable::Instance().Router().UpdateBars();
        QApplication::processEvents();
        // Takes the pane text up to its first space: "5 items" gives 5, and text that does not
        // start with a number gives 0.
        return Window()->StatusBar()->CountPane()->text().section(' ', 0, 0).toInt();
    }

    // Declaration order sets destruction order: the frame and document go first, then the
    // temporary folder, then the message port and profile. The data file is therefore closed
    // before its folder is removed.
    TempProfile m_profile;
    // Collects each message the command shows, with its text, icon, owner and buttons, and answers
    // with its `answer`. Tests that switch to real boxes hand the port back to it afterwards.
    FakeMessagePort m_messages;
    QTemporaryDir m_dir;
    QString m_path;
    CCalendarDocument m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    // Empty until a test sets a script; while it is empty, runSheet only shows the sheet.
    std::function<void(CIESheet &)> m_walk;
    // -1 until a test picks the field its mapping answer should name.
    int m_mapTo = -1;
    // Cleared by tests that compare it across several runs, since showLog only ever overwrites it.
    QStringList m_logShown;
};

// Two of the three rows become tasks in the Tasks view; the row with a bad date is refused and
// named in the log.
TEST_F(ImportExportCommandTest, ACsvFileWithItsOwnColumnsShowsInTheViews)
{
    CMainWnd *w = Window();
    // A fixed size keeps the saved picture at the end of the test the same from run to run.
    w->resize(1000, 640);
    // The command must be enabled before the first run; otherwise RunCommand could not open the
    // wizard at all.
    ASSERT_TRUE(w->CommandState(ShellCmd::ImportExport).enabled);
    // The count pane follows the active view, so ItemCount counts tasks from here on.
    ASSERT_TRUE(w->RunCommand(ShellCmd::ViewTasks));
    const int before = ItemCount();

    // The second record's first field is quoted and holds a CRLF, so one record spans two lines.
    // The counts below show it is read as a single record: 3 processed. The log calls the bad row
    // record 4, counting the header as the first record.
    const QString csv = WriteFile("tasks.csv", "Notes,Task name,Due Date\r\n"
                                               "first note,Buy paint,3/14/2025\r\n"
                                               "\"two\r\nlines\",Paint the fence,3/20/2025\r\n"
                                               "x,Broken,3/40/2025\r\n");
    // The start page is left as the sheet starts it, which leads to an import here.
    m_walk = [&](CIESheet &sheet) {
        sheet.next();
        // Type 2 is the CSV entry, as in the export table.
        ChooseType(sheet, 2);
        sheet.next();
        sheet.BrowsePage()->PathEdit()->setText(csv);
        // The rows are read as tasks rather than events.
        sheet.BrowsePage()->TasksButton()->setChecked(true);
        // This `next` reaches the fields page, which only a CSV import has.
        sheet.next();
        // Set before ChangeMapping, because the changeMapping answer reads `m_mapTo` when the page
        // asks. Column 1 is "Task name".
        m_mapTo = CImportFields::Subject; // the file calls it otherwise
        sheet.FieldsPage()->ChangeMapping(1);
        // Index 0 is the month-first order that "3/14/2025" needs; "3/40/2025" is still invalid in
        // it.
        sheet.FieldsPage()->DateOrderCombo()->setCurrentIndex(0); // its dates put the month first
        sheet.button(QWizard::FinishButton)->click();
    };
    // Yes to "view import log?", so showLog records the lines compared below.
    m_messages.answer = MessageResult::Yes;
    ASSERT_TRUE(w->RunCommand(ShellCmd::ImportExport));
    EXPECT_EQ(
        m_messages.LastText(),
        "Import Results:\n\n3 records processed.\n1 records with errors.\n\nDo you want to view import log?");
    EXPECT_EQ(m_logShown, QStringList{"The record 4 is not imported. Reason: invalid date."});
    // Buy paint and Paint the fence are added; Broken is refused, so the count rises by 2, not 3.
    EXPECT_EQ(ItemCount(), before + 2);
    // The screenshot goes to a "renders" folder beside the executable, created if it is not there
    // yet.
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath("renders");
    QDir().mkpath(folder);
    EXPECT_TRUE(w->grab().toImage().save(folder + "/shell_after_csv_import.png"));
}

// A calendar exported to a new data file and imported back with duplicates allowed holds each of
// its items twice.
TEST_F(ImportExportCommandTest, ExportToADataFileAndImportItBack)
{
    CEventItem event;
    event.SetSubject("Concert");
    event.SetStart(CDateTime(2025, 5, 1, 20, 0));
    // With this event the calendar holds one event and one task, the fixture's.
    ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    // The export is given the name without an extension, and the check that follows shows it adds
    // ".qv0".
    const QString copy = m_dir.filePath("copy.qv0");
    // Type 0 is the data-file entry; as an export, WalkTo checks the all-items button.
    WalkTo(false, 0, m_dir.filePath("copy"));
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ImportExport));
    ASSERT_TRUE(QFile::exists(copy));

    // Importing the copy allows duplicates by default: every item comes twice.
    WalkTo(true, 0, copy);
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ImportExport));
    // Raw counts from the file: one of each before the import, two of each after it.
    int events = 0, tasks = 0;
    m_doc.GetDataFile().CountItems(1, events);
    m_doc.GetDataFile().CountItems(2, tasks);
    EXPECT_EQ(events, 2);
    EXPECT_EQ(tasks, 2);
}

// A damaged calendar exported to a new data file, a CSV file and an iCalendar file: each holds
// every item that can be read, and one message names the file and the items that could not be
// read and were left out, by the dates their records still tell, rather than the export failing
// for all of them.
TEST_F(ImportExportCommandTest, ADamagedCalendarExportsWhatCanBeReadAndNamesWhatNot)
{
    // Four items are damaged after storing: the Dentist event and the task. Their dates are still
    // readable, and the expected messages name them by those dates.
    const CDateTime evening(2025, 5, 1, 20, 0), due(2025, 5, 9);
    std::vector<std::uint32_t> spoiled;
    // All three events share one start, so the message can name the damaged one by date and time
    // alone.
    for (const char *subject : {"Concert", "Dentist", "Choir"}) {
        CEventItem event;
        event.SetSubject(subject);
        event.SetStart(evening);
        event.SetDuration(CDateSpan(0, 1, 0, 0));
        ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
        if (QLatin1String(subject) == QLatin1String("Dentist"))
            spoiled.push_back(event.GetRecordId());
    }
    CTaskItem task;
    task.SetSubject("Pay the rent");
    task.SetDueDate(due);
    ASSERT_EQ(m_doc.StoreTask(task, true), S_OK);
    // The task's id is added only after StoreTask, which is what gives it a record id.
    spoiled.push_back(task.GetRecordId());
    // After this the calendar has two events, Concert and Choir, and the fixture's task that can
    // still be read.
    SpoilRecords(m_doc, spoiled);
    // The expected wording uses the same date and time formatters as the program, so it holds in
    // any locale.
    const QString event = "the event of " + FormatShortDate(evening) + " at " + FormatTime(evening);
    const QString dueTask = "the task due " + FormatShortDate(due);

    // One row per export: the label for SCOPED_TRACE, the file type, the file name, the expected
    // warning with %1 for the path, a reader that returns the subjects the file holds, and those
    // subjects sorted.
    const struct
    {
        const char *type;
        int index;
        QString name;
        QString told; // what the message names
        std::function<QStringList(const QString &path)> subjects;
        QStringList written;
    } exports[] = {
        {"new data file",
         0,
         "saved.qv0",
         "The new data file '%1' holds everything of the calendar that could be read. 2 of its events and "
         "tasks could not be read and were left out: " +
             event + " and " + dueTask + ".",
         [](const QString &path) {
             // Opens the written data file, validates it, and loads each event and task. Each
             // subject is added whether or not its load succeeds, and the load result is handed
             // back to the enumerator.
             QStringList subjects;
             CDataFile saved;
             EXPECT_EQ(saved.Open(path, true), S_OK);
             EXPECT_EQ(saved.Validate(), S_OK);
             EXPECT_EQ(saved.EnumEvents([&](std::uint32_t id) {
                 CEventItem e(id);
                 const HRESULT hr = saved.LoadEvent(e);
                 subjects << e.GetSubject();
                 return hr;
             }),
                       S_OK);
             EXPECT_EQ(saved.EnumTasks([&](std::uint32_t id) {
                 CTaskItem t(id);
                 const HRESULT hr = saved.LoadTask(t);
                 subjects << t.GetSubject();
                 return hr;
             }),
                       S_OK);
             return subjects;
         },
         {"Choir", "Concert", "File the tax return"}},
        // Its events only: the tasks are no rows of it.
        {"CSV file",
         2,
         "saved.csv",
         "The file '%1' holds everything of the calendar that could be read. 1 of its events and tasks "
         "could not be read and was left out: " +
             event + ".",
         [](const QString &path) {
             // Skips the header with `mid(1)` and blank lines, and takes the first field of each
             // row with its quotes removed, which relies on the subject being the first column.
             QStringList subjects;
             QFile written(path);
             EXPECT_TRUE(written.open(QIODevice::ReadOnly));
             for (const QByteArray &line : written.readAll().split('\n').mid(1))
                 if (!line.trimmed().isEmpty())
                     subjects << QString::fromUtf8(line.split(',').first()).remove('"');
             return subjects;
         },
         {"Choir", "Concert"}},
        {"iCalendar file",
         5,
         "saved.ics",
         "The file '%1' holds everything of the calendar that could be read. 2 of its events and tasks "
         "could not be read and were left out: " +
             event + " and " + dueTask + ".",
         [](const QString &path) {
             // Every SUMMARY line, events and tasks alike, gives one subject.
             QStringList subjects;
             QFile written(path);
             EXPECT_TRUE(written.open(QIODevice::ReadOnly));
             for (const QByteArray &line : written.readAll().split('\n'))
                 if (line.startsWith("SUMMARY:"))
                     subjects << QString::fromUtf8(line.mid(8)).trimmed();
             return subjects;
         },
         {"Choir", "Concert", "File the tax return"}},
    };
    // The path in each message is the full path in the temporary folder, so `told` gets it through
    // arg.
    for (const auto &e : exports) {
        SCOPED_TRACE(e.type);
        // Each export must show exactly one message of its own, so the list is cleared first.
        m_messages.shown.clear();
        const QString path = m_dir.filePath(e.name);
        WalkTo(false, e.index, path);
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ImportExport));
        ASSERT_TRUE(QFile::exists(path));
        // On failure the last message is printed, to show what was said instead.
        ASSERT_EQ(m_messages.shown.size(), 1) << qPrintable(m_messages.LastText());
        EXPECT_EQ(m_messages.LastText().toStdString(), e.told.arg(path).toStdString());
        EXPECT_EQ(m_messages.shown.last().icon, MessageIcon::Warning);
        // The order the items are written in is not part of the check, so both sides are compared
        // sorted.
        QStringList subjects = e.subjects(path);
        subjects.sort();
        EXPECT_EQ(subjects, e.written);
    }
}

// After every iCalendar import the person is told what was taken and what was not, with the first
// reasons in the box and all of them in the log; a file with nothing readable in it keeps the
// fixed message. One refused item among good ones is no failure of the whole file, and items read
// otherwise than the file has them are told as well.
TEST_F(ImportExportCommandTest, AnICalendarImportSaysWhatItTookAndWhatNot)
{
    // One row per file of the test data: the exact box text, its icon, the lines the log gets, and
    // how many events and tasks the import adds.
    const struct
    {
        const char *file;
        QString text;
        MessageIcon icon;
        QStringList log;
        int events;
        int tasks;
    } cases[] = {
        {"all-refused.ics",
         "Import Results:\n\n0 events and 0 tasks imported.\n3 items not imported.\n\n"
         "Hourly check: its recurrence cannot be represented\n"
         "Standup with an extra Friday: its recurrence cannot be represented (it has extra dates (RDATE))\n"
         "Standup but first Mondays: its recurrence cannot be represented (it has an exception rule (EXRULE))"
         "\n\nDo you want to view import log?",
         MessageIcon::Question,
         {"Hourly check: its recurrence cannot be represented",
          "Standup with an extra Friday: its recurrence cannot be represented (it has extra dates (RDATE))",
          "Standup but first Mondays: its recurrence cannot be represented (it has an exception rule "
          "(EXRULE))"},
         0,
         0},
        {"one-refused.ics",
         "Import Results:\n\n2 events and 1 tasks imported.\n1 items not imported.\n\n"
         "Meeting without a start: a date, time or duration is missing or invalid\n\n"
         "Do you want to view import log?",
         MessageIcon::Question,
         {"Meeting without a start: a date, time or duration is missing or invalid"},
         2,
         1},
        {"series-exceptions.ics",
         "Import Results:\n\n1 events and 0 tasks imported.\n2 changed occurrences imported.\n"
         "1 items not imported.\n\n"
         "Change of a series that is not here: a changed occurrence without its series\n\n"
         "Do you want to view import log?",
         MessageIcon::Question,
         {"Change of a series that is not here: a changed occurrence without its series"},
         1,
         0},
        {"zone-offset-only.ics",
         "Import Results:\n\n4 events and 0 tasks imported.\n1 items imported with changes.\n\n"
         "Desk zone call: its time zone \"Desk Zone\" describes no usable rules; its times are read as "
         "local time\n\nDo you want to view import log?",
         MessageIcon::Question,
         {"Desk zone call: its time zone \"Desk Zone\" describes no usable rules; its times are read as "
          "local time"},
         4,
         0},
        {"todos.ics",
         "Import Results:\n\n0 events and 6 tasks imported.\nNo items with errors.",
         MessageIcon::Information,
         {},
         0,
         6},
        {"not-a-calendar.ics",
         "iCalendar Import failed.  The input file is not properly formatted.",
         MessageIcon::Error,
         {},
         0,
         0},
        {"empty-calendar.ics", "The file holds no events or tasks.", MessageIcon::Information, {}, 0, 0},
    };
    // The items stay in the calendar from case to case, so each case is measured against the
    // counts taken just before it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const int events = Count(1), tasks = Count(2);
        m_messages.shown.clear();
        m_logShown.clear();
        // Yes on every case, so the log is recorded whenever the box offers it.
        m_messages.answer = MessageResult::Yes;
        ImportIcs(c.file);
        ASSERT_EQ(m_messages.shown.size(), 1);
        EXPECT_EQ(m_messages.LastText().toStdString(), c.text.toStdString());
        EXPECT_EQ(m_messages.shown.last().icon, c.icon);
        EXPECT_EQ(m_logShown, c.log);
        EXPECT_EQ(Count(1) - events, c.events);
        EXPECT_EQ(Count(2) - tasks, c.tasks);
    }
}

// Files as other programs and servers write them, each told as it is: a byte-order mark before
// the first line is no part of it; a calendar nested in a calendar names its items; a limit that
// stops the reading before anything was read is the reason given; zones set aside say why.
TEST_F(ImportExportCommandTest, AnICalendarFileIsToldAsItIs)
{
    // One event and one task, shared by the byte-order-mark cases and the long-line case.
    const QByteArray event = "BEGIN:VEVENT\r\nUID:bom-event\r\nDTSTART:20250301T090000\r\nSUMMARY:Dentist\r\n"
                             "END:VEVENT\r\n";
    const QByteArray task = "BEGIN:VTODO\r\nUID:bom-task\r\nDUE;VALUE=DATE:20250305\r\nSUMMARY:Call back\r\n"
                            "END:VTODO\r\n";
    const QByteArray calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + event + task + "END:VCALENDAR\r\n";
    // The same calendar as UTF-16: the two-byte mark, then each code unit of the text as two
    // bytes, hence `size() * 2`.
    QString utf16(QString::fromUtf8(calendar));
    QByteArray utf16Bytes("\xFF\xFE");
    utf16Bytes.append(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2);
    QByteArray deep = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    for (int i = 0; i < 100000; ++i)
        deep += "BEGIN:VEVENT\r\n";
    // Four zones of 23 yearly rules each, and one event in each zone. The expected box shows the
    // first three fit within the 150000 changes a file may have, while the fourth, "Heavy 3", is
    // set aside and its event read as local time.
    QByteArray heavy;
    {
        // Zones within their own limit, past the file's once their items are read.
        QByteArray rules;
        for (int i = 0; i < 23; ++i)
            rules +=
                "BEGIN:STANDARD\r\nDTSTART:00011101T020000\r\nRRULE:FREQ=YEARLY\r\nTZOFFSETFROM:+0100\r\n"
                "TZOFFSETTO:+0100\r\nEND:STANDARD\r\n";
        heavy = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
        for (int i = 0; i < 4; ++i)
            heavy += "BEGIN:VTIMEZONE\r\nTZID:Heavy " + QByteArray::number(i) + "\r\n" + rules +
                     "END:VTIMEZONE\r\n";
        for (int i = 0; i < 4; ++i)
            heavy += "BEGIN:VEVENT\r\nUID:heavy-" + QByteArray::number(i) + "\r\nSUMMARY:Heavy " +
                     QByteArray::number(i) + "\r\nDTSTART;TZID=Heavy " + QByteArray::number(i) +
                     ":20250301T090000\r\nEND:VEVENT\r\n";
        heavy += "END:VCALENDAR\r\n";
    }
    // The opening sentence of every message for a file whose reading stops; each case adds its own
    // reason after it.
    const QString stopped = "iCalendar Import failed.  The input file is not properly formatted.\n\n";
    // One row per file written here: the name, its bytes, the box text, its icon, and how many
    // events and tasks it adds.
    const struct
    {
        const char *name;
        QByteArray text;
        QString box;
        MessageIcon icon;
        int events;
        int tasks;
    } cases[] = {
        {"bom.ics", "\xEF\xBB\xBF" + calendar,
         "Import Results:\n\n1 events and 1 tasks imported.\nNo items with errors.", MessageIcon::Information,
         1, 1},
        {"bom-utf16.ics", utf16Bytes,
         "Import Results:\n\n1 events and 1 tasks imported.\nNo items with errors.", MessageIcon::Information,
         1, 1},
        {"bom-empty.ics",
         "\xEF\xBB\xBF"
         "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Empty//EN\r\nEND:VCALENDAR\r\n",
         "The file holds no events or tasks.", MessageIcon::Information, 0, 0},
        {"nested.ics",
         "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:outer\r\nDTSTART:20250302T090000\r\n"
         "SUMMARY:Outer\r\nEND:VEVENT\r\nBEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:inner\r\n"
         "DTSTART:20250303T120000\r\nSUMMARY:Team lunch\r\nEND:VEVENT\r\nEND:VCALENDAR\r\nEND:VCALENDAR\r\n",
         "Import Results:\n\n1 events and 0 tasks imported.\n1 calendars inside a calendar not read.\n"
         "1 items not imported.\n\nTeam lunch: it stands in a calendar (VCALENDAR) nested in another at line "
         "8; "
         "a calendar inside a calendar is not read\n\nDo you want to view import log?",
         MessageIcon::Question, 1, 0},
        {"long-line.ics",
         "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-FILLER:" + QByteArray(10 * 1024 * 1024, 'x') + "\r\n" + event +
             "END:VCALENDAR\r\n",
         stopped + "The file was read up to its line 3 only: a line is longer than 1048576 bytes.",
         MessageIcon::Error, 0, 0},
        {"unclosed.ics", deep,
         stopped + "The file was read up to its line 10 only: its components nest more than 8 deep.",
         MessageIcon::Error, 0, 0},
        {"heavy-zones.ics", heavy,
         "Import Results:\n\n4 events and 0 tasks imported.\n1 items imported with changes.\n"
         "1 time zones set aside: the zones of one file may change their offset at most 150000 times "
         "together.\n\nHeavy 3: its time zone \"Heavy 3\" is past the 150000 changes of offset the zones of "
         "one file may have together; its times are read as local time\n\nDo you want to view import log?",
         MessageIcon::Question, 4, 0},
    };
    // The answer is No, so the box closes without the log; only its text, icon and the count
    // changes are checked.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int events = Count(1), tasks = Count(2);
        m_messages.shown.clear();
        m_messages.answer = MessageResult::No;
        // Each file is written into the temporary folder just before its run.
        WalkTo(true, 5, WriteFile(c.name, c.text));
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ImportExport));
        ASSERT_EQ(m_messages.shown.size(), 1);
        EXPECT_EQ(m_messages.LastText().toStdString(), c.box.toStdString());
        EXPECT_EQ(m_messages.shown.last().icon, c.icon);
        EXPECT_EQ(Count(1) - events, c.events);
        EXPECT_EQ(Count(2) - tasks, c.tasks);
    }

    // A file past the size of any calendar is not read at all, and says so.
    QFile huge(m_dir.filePath("huge.ics"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // resize only sets the length; no byte is written, which keeps the test fast.
    ASSERT_TRUE(huge.resize(257LL * 1024 * 1024)); // sparse: no disk is filled
    huge.close();
    m_messages.shown.clear();
    // The file's content is never looked at; the message says so.
    WalkTo(true, 5, huge.fileName());
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ImportExport));
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(
        m_messages.LastText().toStdString(),
        (stopped + "The file was not read: it is larger than the 256 MB one file may have.").toStdString());
}

// Finish with the defaults exports every item to a CSV file, as it does to an iCalendar file: the
// rows run from the calendar's first item to its last.
TEST_F(ImportExportCommandTest, ACsvExportWithTheDefaultsWritesTheWholeCalendar)
{
    // Only builds a one-hour event; all three are stored together further down.
    auto store = [this](const char *subject, const CDateTime &start) {
        CEventItem event;
        event.SetSubject(subject);
        event.SetStart(start);
        event.SetDuration(CDateSpan::FromMinutes(60));
        return event;
    };
    CEventItem early = store("Long ago", CDateTime(2019, 6, 1, 10, 0));
    CEventItem late = store("Far ahead", CDateTime(2031, 1, 15, 9, 0));
    CEventItem series = store("Course", CDateTime(2025, 1, 6, 18, 0));
    // Weekly on Mondays from 6 January to 20 January 2025: the 6th, 13th and 20th, three rows of
    // "Course".
    series.SetRecurrence(Recur::ByDate | Recur::Weekly | Recur::Monday | Recur::HasEndDate, 1, 0,
                         CDateTime(2025, 1, 6, 18, 0), CDateTime(2025, 1, 20));
    for (CEventItem *e : {&early, &late, &series})
        ASSERT_EQ(m_doc.StoreEvent(*e, true), S_OK);

    const QString path = m_dir.filePath("calendar.csv");
    // The defaults are kept, so neither the browse page's choice nor a date window limits what is
    // written.
    WalkTo(false, 2, path, true);
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ImportExport));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    QStringList subjects;
    // Same row reading as the CSV reader of the damaged-calendar test: header skipped, first field
    // unquoted.
    for (const QByteArray &line : written.readAll().split('\n').mid(1))
        if (!line.trimmed().isEmpty())
            subjects << QString::fromUtf8(line.split(',').first()).remove('"');
    subjects.sort();
    // The 2019 and 2031 events show the rows span the whole calendar. The fixture's task is no
    // row, since a CSV export writes events.
    EXPECT_EQ(subjects, (QStringList{"Course", "Course", "Course", "Far ahead", "Long ago"}));
    // Five rows ask nothing before writing and warn of nothing afterwards.
    EXPECT_TRUE(m_messages.shown.isEmpty());
}

// An item the iCalendar file cannot hold is named in a warning over the main window; the others
// are written.
TEST_F(ImportExportCommandTest, AnICalendarExportNamesWhatItCouldNotWrite)
{
    // Daily together with an nth-weekday bit, without an end date: the message below says no
    // iCalendar rule can express it.
    CEventItem odd;
    odd.SetSubject("Odd pattern");
    odd.SetStart(CDateTime(2025, 1, 10, 9, 0));
    odd.SetDuration(CDateSpan::FromMinutes(60));
    odd.SetRecurrence(Recur::Daily | Recur::NthWeekday, 1, 0, CDateTime(2025, 1, 10, 9, 0), CDateTime());
    ASSERT_EQ(m_doc.StoreEvent(odd, true), S_OK);
    const QString path = m_dir.filePath("calendar.ics");
    // Type 5 is the iCalendar export, with all items.
    WalkTo(false, 5, path);
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ImportExport));
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.LastText(), "1 items could not be written to the iCalendar file:\n\n"
                                     "Odd pattern: its recurrence pattern cannot be written as an "
                                     "iCalendar rule");
    EXPECT_EQ(m_messages.shown.last().icon, MessageIcon::Warning);
    // The warning is owned by the main window, so it stands over it.
    EXPECT_EQ(m_messages.shown.last().owner, Window());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The other items are still written: the fixture's task is in the file.
    EXPECT_TRUE(written.readAll().contains("SUMMARY:File the tax return"));
}

// Saves a picture of the widget into the "renders" folder beside the executable, creating the
// folder if needed.
void SaveRender(QWidget *widget, const QString &name)
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath("renders");
    QDir().mkpath(folder);
    EXPECT_TRUE(widget->grab().toImage().save(folder + "/" + name + ".png"));
}

// A long import shows its progress window with the count while the main window keeps painting,
// then the real results box; both as a person sees them, and the log the box offers.
TEST_F(ImportExportCommandTest, TheProgressWindowAndTheResultsBoxAsAPersonSeesThem)
{
    // The window is shown so the progress window and the box come up over it as they would for a
    // person.
    Window()->resize(1000, 640);
    Window()->show();
    QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Many//EN\r\n";
    // 300 events whose seconds run from 10 to 59 (`10 + i % 50`), so every start is a valid time:
    // for example i = 0 starts at 09:00:10.
    for (int i = 0; i < 300; ++i)
        ics += "BEGIN:VEVENT\r\nUID:many-" + QByteArray::number(i) + "\r\nDTSTART:20250301T0900" +
               QByteArray::number(10 + i % 50) + "\r\nSUMMARY:Meeting " + QByteArray::number(i) +
               "\r\nEND:VEVENT\r\n";
    // Seven hourly series are refused. The box lists the first five, Hourly 0 to Hourly 4, and
    // then "..." for the rest.
    for (int i = 0; i < 7; ++i)
        ics += "BEGIN:VEVENT\r\nUID:hourly-" + QByteArray::number(i) +
               "\r\nDTSTART:20250301T090000\r\nRRULE:FREQ=HOURLY\r\nSUMMARY:Hourly " + QByteArray::number(i) +
               "\r\nEND:VEVENT\r\n";
    ics += "END:VCALENDAR\r\n";
    const QString path = WriteFile("many.ics", ics);
    WalkTo(true, 5, path, true);

    // Real boxes rather than the fake, so the results box is a QMessageBox the timer can find and
    // picture. The fake is restored below.
    CMessageBoxPort realBoxes;
    SetMessagePort(&realBoxes);
    // Shows the progress window at once rather than after its usual delay, so even this import
    // brings it up.
    CExchangeProgressDlg::SetShowAfter(0);
    QString progressCount, boxText;
    // With a zero interval the timer fires whenever the event loop is idle, including inside the
    // progress window's and the box's own loops.
    QTimer watch;
    watch.setInterval(0);
    // The count is taken only once, at the first visible progress window, so later ticks do not
    // overwrite it.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *progress = dynamic_cast<CExchangeProgressDlg *>(w);
            if (progress && progress->isVisible() && progressCount.isEmpty()) {
                progressCount = progress->CountText();
                SaveRender(progress, "exchange_progress");
            }
        }
        // Clicking No closes the box without the log, which lets RunCommand return.
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxText = box->text();
            SaveRender(box, "ical_import_results");
            box->button(QMessageBox::No)->click();
        }
    });
    watch.start();
    // Returns only once the import has run and the box has been closed by the timer.
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ImportExport));
    watch.stop();
    // The timer stops before the delay is set back, so no tick can act on later windows.
    CExchangeProgressDlg::SetShowAfter(CExchangeProgressDlg::kShowAfterMs);
    SetMessagePort(&m_messages);

    EXPECT_FALSE(progressCount.isEmpty()) << "the progress window was shown";
    EXPECT_TRUE(
        boxText.startsWith("Import Results:\n\n300 events and 0 tasks imported.\n7 items not imported.\n\n"
                           "Hourly 0: its recurrence cannot be represented\n"))
        << boxText.toStdString();
    EXPECT_TRUE(boxText.endsWith(
        "Hourly 4: its recurrence cannot be represented\n...\n\nDo you want to view import log?"))
        << boxText.toStdString();
    // The fixture's calendar starts without events, so this absolute count is the 300 taken; the
    // hourly series add none.
    EXPECT_EQ(Count(1), 300);

    // Log lines built straight from a made-up result: 200 problems named, and 203 not imported,
    // leave 3 to the closing summary line, hence 201 lines.
    CIcalImportResult many;
    many.eventsImported = 4775;
    many.notImported = 203;
    for (int i = 0; i < 200; ++i)
        many.problems << QStringLiteral("Weekly %1: its recurrence cannot be represented").arg(i);
    const QStringList lines = CImportExportCommand::IcalLogLines(many);
    ASSERT_EQ(lines.size(), 201);
    EXPECT_EQ(lines.last(), "3 more items not imported or imported with changes.");
    // The log dialog is built and shown directly only to save its picture.
    CImportLogDlg log(lines, Window());
    log.show();
    SaveRender(&log, "ical_import_log");
}

// A file whose every item is imported with a note, and three refused at its end: the log names
// the three, however many notes there are.
TEST_F(ImportExportCommandTest, TheLogNamesEveryRefusalAmongThousandsOfNotes)
{
    // 5000 events in a zone the program cannot use, each imported with a note, then three secondly
    // series that are refused.
    QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    for (int i = 0; i < 5000; ++i)
        ics += "BEGIN:VEVENT\r\nUID:noted-" + QByteArray::number(i) +
               "\r\nDTSTART;TZID=Nowhere Standard Time:20250301T090000\r\nSUMMARY:Noted " +
               QByteArray::number(i) + "\r\nEND:VEVENT\r\n";
    for (int i = 0; i < 3; ++i)
        ics += "BEGIN:VEVENT\r\nUID:refused-" + QByteArray::number(i) +
               "\r\nDTSTART:20250301T090000\r\nRRULE:FREQ=SECONDLY\r\nSUMMARY:Refused " +
               QByteArray::number(i) + "\r\nEND:VEVENT\r\n";
    ics += "END:VCALENDAR\r\n";
    WalkTo(true, 5, WriteFile("noted.ics", ics));
    m_messages.answer = MessageResult::Yes;
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ImportExport));
    ASSERT_EQ(m_messages.shown.size(), 1);
    // The refusals come first in the box even though they stand last in the file.
    EXPECT_TRUE(m_messages.LastText().contains("3 items not imported.\n5000 items imported with changes.\n\n"
                                               "Refused 0: its recurrence cannot be represented\n"))
        << m_messages.LastText().toStdString();
    // All three refusals reach the log although they come after the 5000 notes.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(m_logShown.contains(QString("Refused %1: its recurrence cannot be represented").arg(i)))
            << i;
    // 5003 items are told, and 4800 are summed up in the last line, so 203 are named before it,
    // the three refusals among them.
    EXPECT_EQ(m_logShown.last(), "4800 more items not imported or imported with changes.");
}

// Cancel in the progress window stops the iCalendar import and leaves the calendar as it was.
TEST_F(ImportExportCommandTest, CancelInTheProgressWindowLeavesTheCalendarAsItWas)
{
    // 400 events, enough that the import is still running when the progress window first shows.
    QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    for (int i = 0; i < 400; ++i)
        ics += "BEGIN:VEVENT\r\nUID:long-" + QByteArray::number(i) +
               "\r\nDTSTART:20250301T090000\r\nSUMMARY:Long " + QByteArray::number(i) + "\r\nEND:VEVENT\r\n";
    ics += "END:VCALENDAR\r\n";
    WalkTo(true, 5, WriteFile("long.ics", ics));
    const int events = Count(1), tasks = Count(2);
    // The progress window shows at once, so the timer can find its cancel button early.
    CExchangeProgressDlg::SetShowAfter(0);
    bool clicked = false;
    QTimer watch;
    watch.setInterval(0);
    // Clicks cancel once, as soon as a visible progress window has a visible "cancel" button;
    // `clicked` keeps it from clicking again.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *progress = dynamic_cast<CExchangeProgressDlg *>(w);
            auto *cancel = progress ? progress->findChild<QAbstractButton *>("cancel") : nullptr;
            if (progress && progress->isVisible() && cancel && cancel->isVisible() && !clicked) {
                clicked = true;
                cancel->click();
            }
        }
    });
    watch.start();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ImportExport));
    watch.stop();
    CExchangeProgressDlg::SetShowAfter(CExchangeProgressDlg::kShowAfterMs);
    EXPECT_TRUE(clicked);
    // A cancelled import shows no results box at all.
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    // The counts equal those before the run, so whatever the import had taken before the click is
    // gone.
    EXPECT_EQ(Count(1), events);
    EXPECT_EQ(Count(2), tasks);
}

// Cancel in the progress window of a CSV import leaves the calendar as it was, and no results.
TEST_F(ImportExportCommandTest, CancelledCsvImportLeavesTheCalendarAsItWas)
{
    // 400 rows with days 1 to 28 of March, so every date is valid for any month.
    QByteArray csv = "Subject,Start Date\r\n";
    for (int i = 0; i < 400; ++i)
        csv += "Row " + QByteArray::number(i) + ",3/" + QByteArray::number(1 + i % 28) + "/2025\r\n";
    const QString path = WriteFile("long.csv", csv);
    // Import of type CSV; `next` reaches the fields page, and Finish keeps its default mapping.
    m_walk = [&](CIESheet &sheet) {
        sheet.next();
        ChooseType(sheet, 2);
        sheet.next();
        sheet.BrowsePage()->PathEdit()->setText(path);
        sheet.next();
        sheet.button(QWizard::FinishButton)->click();
    };
    const int events = Count(1), tasks = Count(2);
    CExchangeProgressDlg::SetShowAfter(0);
    bool clicked = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *progress = dynamic_cast<CExchangeProgressDlg *>(w);
            auto *cancel = progress ? progress->findChild<QAbstractButton *>("cancel") : nullptr;
            if (progress && progress->isVisible() && cancel && cancel->isVisible() && !clicked) {
                clicked = true;
                cancel->click();
            }
        }
    });
    watch.start();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ImportExport));
    watch.stop();
    CExchangeProgressDlg::SetShowAfter(CExchangeProgressDlg::kShowAfterMs);
    ASSERT_TRUE(clicked); // the import offers Cancel
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    EXPECT_EQ(Count(1), events);
    EXPECT_EQ(Count(2), tasks);
}

// Cancel in the progress window of an import from another data file leaves the calendar as it
// was: no item of the source, and none of the item types or categories it brought, in memory or
// in the file.
TEST_F(ImportExportCommandTest, CancelledDataFileImportTakesBackItsItemTypesAndCategories)
{
    // The source file is built and closed in its own scope by a second document, before the import
    // opens it.
    const QString source = m_dir.filePath("source.qv0");
    {
        CCalendarDocument other;
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(source, "Source", ""), S_OK);
        ASSERT_EQ(other.OpenCalendarFile(source, "", nullptr, false), S_OK);
        for (int i = 0; i < 300; ++i) {
            CEventItem event;
            event.SetSubject(QString("Leg %1").arg(i));
            event.SetStart(CDateTime(2025, 6, 1 + i % 28, 9, 0));
            // 300 events give the progress window time to show before the import ends.
            ASSERT_EQ(other.StoreEvent(event, false), S_OK);
        }
        // The new "Trip" type borrows the icons of type 0, and "Travel" is saved into the source's
        // own file.
        ImagePixels large, small;
        ASSERT_TRUE(other.GetItemTypes().GetTypeIcons(0, large, small));
        ASSERT_TRUE(other.GetItemTypes().AddType(CItemType("Trip"), large, small));
        ASSERT_EQ(other.SaveItemTypes(), S_OK);
        other.GetMasterList().Add(CCategory("Travel"));
        ASSERT_EQ(other.GetMasterList().Save(other.GetDataFile()), S_OK);
        other.CloseCalendarFile();
    }
    // Baselines of both memory and file, taken before the import runs.
    const int events = Count(1), tasks = Count(2);
    const int types = m_doc.GetItemTypes().GetTypeCount();
    const int categories = m_doc.GetMasterList().GetCount();
    // Type 0 as an import reads the other data file.
    WalkTo(true, 0, source);
    CExchangeProgressDlg::SetShowAfter(0);
    bool clicked = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *progress = dynamic_cast<CExchangeProgressDlg *>(w);
            auto *cancel = progress ? progress->findChild<QAbstractButton *>("cancel") : nullptr;
            if (progress && progress->isVisible() && cancel && cancel->isVisible() && !clicked) {
                clicked = true;
                cancel->click();
            }
        }
    });
    watch.start();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ImportExport));
    watch.stop();
    CExchangeProgressDlg::SetShowAfter(CExchangeProgressDlg::kShowAfterMs);
    ASSERT_TRUE(clicked); // the import offers Cancel
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    EXPECT_EQ(Count(1), events);
    EXPECT_EQ(Count(2), tasks);
    // In memory: no new type, no "Trip" and no "Travel".
    EXPECT_EQ(m_doc.GetItemTypes().GetTypeCount(), types);
    EXPECT_LT(m_doc.GetItemTypes().FindType("Trip"), 0);
    EXPECT_LT(m_doc.GetMasterList().Find("Travel", false), 0);
    // The file says the same.
    CItemTypeList storedTypes;
    ASSERT_EQ(storedTypes.Load(m_doc.GetDataFile()), S_OK);
    EXPECT_EQ(storedTypes.GetTypeCount(), types);
    EXPECT_LT(storedTypes.FindType("Trip"), 0);
    CMasterList storedCategories;
    ASSERT_EQ(storedCategories.Load(m_doc.GetDataFile()), S_OK);
    EXPECT_EQ(storedCategories.GetCount(), categories);
}

// A CSV export of many rows says how many before it writes any, counted as the export walks
// them: No writes nothing and leaves the wizard on its page; Yes writes them with their number in
// the progress window, and Cancel there stops the export and leaves no file behind.
TEST_F(ImportExportCommandTest, ALargeCsvExportSaysItsRowsAndCancelLeavesNoFile)
{
    // Two endless daily series from 1 January 2020.
    for (int i = 0; i < 2; ++i) {
        CEventItem daily;
        daily.SetSubject(QString("Daily %1").arg(i));
        daily.SetStart(CDateTime(2020, 1, 1, 9 + i, 0));
        daily.SetDuration(CDateSpan::FromMinutes(30));
        daily.SetRecurrence(Recur::Daily | Recur::ByDate, 1, 0, CDateTime(2020, 1, 1), CDateTime());
        ASSERT_EQ(m_doc.StoreEvent(daily, true), S_OK);
    }
    // The endless series run to a year past this event, so the export counts many rows before
    // writing any.
    CEventItem far; // a year mistyped: the endless series run a year past it
    far.SetSubject("Far ahead");
    far.SetStart(CDateTime(2160, 6, 1, 12, 0));
    ASSERT_EQ(m_doc.StoreEvent(far, true), S_OK);
    const QString path = m_dir.filePath("everything.csv");
    // The count uses the locale's group separators, hence the commas allowed in the digits.
    const QRegularExpression said(
        "^The export writes ([0-9,]+) rows to (.*)\\.\nDo you want to write them\\?$");

    // No: nothing is written, the wizard stays on its page.
    bool wizardStayed = false;
    // The start page is left as the sheet starts it; the value written to the profile just before
    // the run is part of that start.
    m_walk = [&](CIESheet &sheet) {
        sheet.next();
        ChooseType(sheet, 2);
        sheet.next();
        sheet.BrowsePage()->PathEdit()->setText(path);
        sheet.button(QWizard::FinishButton)->click();
        // Read right after Finish: No keeps the sheet on its browse page and not accepted.
        wizardStayed = sheet.currentId() == CIESheet::BrowseFilePageId && sheet.result() != QDialog::Accepted;
    };
    WriteProfileInt("ImpExp", "OP", 0);
    m_messages.answer = MessageResult::No;
    // The one message is the rows question; no file exists afterwards.
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ImportExport));
    ASSERT_EQ(m_messages.shown.size(), 1);
    const QRegularExpressionMatch asked = said.match(m_messages.LastText());
    ASSERT_TRUE(asked.hasMatch()) << m_messages.LastText().toStdString();
    EXPECT_EQ(asked.captured(2), path);
    EXPECT_EQ(m_messages.shown.last().buttons, MessageButtons::YesNo);
    EXPECT_TRUE(wizardStayed);
    EXPECT_FALSE(QFile::exists(path));
    // Read with the locale that wrote it, so "1,234" gives 1234.
    const long long rows = QLocale().toLongLong(asked.captured(1));
    // Larger than the threshold at which the export asks first.
    EXPECT_GT(rows, CIEBrowseFilePage::kRowsAsked);

    // Yes: the rows said are the rows written, with their number in the progress window.
    auto watchProgress = [](bool cancel, QString &seen) {
        auto *watch = new QTimer;
        watch->setInterval(0);
        QObject::connect(watch, &QTimer::timeout, [cancel, &seen] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *progress = dynamic_cast<CExchangeProgressDlg *>(w);
                auto *button = progress ? progress->findChild<QAbstractButton *>("cancel") : nullptr;
                if (!progress || !progress->isVisible() || !seen.isEmpty())
                    continue;
                seen = progress->CountText();
                SaveRender(progress, "csv_export_progress");
                if (cancel && button && button->isVisible())
                    button->click();
            }
        });
        watch->start();
        return std::unique_ptr<QTimer>(watch);
    };
    CExchangeProgressDlg::SetShowAfter(0);
    m_messages.shown.clear();
    m_messages.answer = MessageResult::Yes;
    // An export, with the browse page's defaults kept; Yes answers the rows question.
    WalkTo(false, 2, path, true);
    QString progressText;
    {
        // This block ends the timer right after the run, before the file is checked.
        const auto watch = watchProgress(false, progressText);
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ImportExport));
    }
    // The progress window ends its text with the total said in the question, formatted by the same
    // locale.
    EXPECT_TRUE(progressText.endsWith(" of " + QLocale().toString(rows))) << progressText.toStdString();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    // One CRLF per line: the header and each row.
    EXPECT_EQ(text.count("\r\n"), rows + 1); // the header and the rows
    written.close();

    // Cancel in the progress window: the export stops and leaves no file; one there before stays.
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before);
        // The file written by the Yes run is removed, so each pass starts from whether `before`
        // writes one.
        QFile::remove(path);
        if (before)
            WriteFile("everything.csv", "kept");
        m_messages.shown.clear();
        progressText.clear();
        {
            const auto watch = watchProgress(true, progressText);
            ASSERT_TRUE(Window()->RunCommand(ShellCmd::ImportExport));
        }
        EXPECT_FALSE(progressText.isEmpty());
        // With a file present, the replace question comes first and the rows question second.
        EXPECT_EQ(m_messages.shown.size(), before ? 2 : 1); // replace it?, and the rows
        EXPECT_EQ(QFile::exists(path), before);
        if (before) {
            QFile kept(path);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), "kept");
        }
        // No other file whose name holds "everything", hidden ones included, is left in the
        // folder: only the kept one, or nothing.
        EXPECT_EQ(QDir(m_dir.path()).entryList({"*everything*"}, QDir::Files | QDir::Hidden).size(),
                  before ? 1 : 0);
    }
    // The usual delay is set back for the tests that follow.
    CExchangeProgressDlg::SetShowAfter(CExchangeProgressDlg::kShowAfterMs);
}

// Exported to CSV and read back through File, Import and Export with "Replace duplicates" and
// the wizard's defaults, in a locale that writes the day first and two-digit years: the series,
// its moved occurrence and its reminder stay what they were, and every row is told as processed.
TEST_F(ImportExportCommandTest, ACsvExportReadBackKeepsTheSeries)
{
    // Day first and two-digit years for the whole test. The destructor of `restore` rebuilds the
    // usual formats even when an ASSERT ends the test early.
    LocaleDateData dayFirst;
    dayFirst.dateOrder = 1;
    dayFirst.century = false;
    BuildLocaleFormats(dayFirst);
    struct Restore
    {
        ~Restore() { BuildLocaleFormats(); }
    } restore;
    // Tuesdays from 4 March to 29 April 2025: 4, 11, 18 and 25 March and 1, 8, 15, 22 and 29
    // April, nine occurrences, the nine records below.
    CEventItem weekly;
    weekly.SetSubject("Choir");
    weekly.SetStart(CDateTime(2025, 3, 4, 19, 0));
    weekly.SetDuration(CDateSpan::FromMinutes(90));
    weekly.SetRecurrence(Recur::Weekly | Recur::ByDate | Recur::Tuesday | Recur::HasEndDate, 1, 0,
                         CDateTime(2025, 3, 4, 19, 0), CDateTime(2025, 4, 29));
    weekly.SetReminder(true, CDateSpan::FromMinutes(30));
    // `true` creates the exception for the 18 March occurrence, which then moves to Thursday the
    // 20th at 18:00.
    CRecurrenceException *moved = weekly.GetException(CDateTime(2025, 3, 18, 19, 0), true);
    moved->newStart = CDateTime(2025, 3, 20, 18, 0);
    ASSERT_EQ(m_doc.StoreEvent(weekly, true), S_OK);
    // Loads every event in turn and returns the last. This calendar holds only the series, so that
    // is the series.
    auto stored = [this] {
        CEventItem e(0);
        m_doc.GetDataFile().EnumEvents([&](std::uint32_t id) {
            e = CEventItem(id);
            return m_doc.GetDataFile().LoadEvent(e);
        });
        return e;
    };
    // The fixture holds no event, so this is 1, the series.
    const int events = Count(1);
    const QString path = m_dir.filePath("choir.csv");
    // A CSV export with the defaults, written in the day-first format.
    WalkTo(false, 2, path, true);
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ImportExport));
    ASSERT_TRUE(QFile::exists(path));

    m_walk = [&](CIESheet &sheet) {
        sheet.StartPage()->ImportButton()->setChecked(true);
        sheet.next();
        ChooseType(sheet, 2);
        sheet.next();
        sheet.BrowsePage()->ReplaceButton()->setChecked(true);
        sheet.BrowsePage()->PathEdit()->setText(path);
        sheet.next();
        sheet.button(QWizard::FinishButton)->click();
    };
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ImportExport));
    // Nine rows are processed, yet the event count stays the same: the rows are read back as the
    // one series they came from and replace it.
    EXPECT_EQ(m_messages.LastText().toStdString(),
              "Import Results:\n\n9 records successfully processed.\nNo records with errors.");
    EXPECT_EQ(Count(1), events);
    const CEventItem after = stored();
    EXPECT_TRUE(after.IsRecurring());
    // The end date, the reminder and the moved occurrence all survive the round trip.
    EXPECT_EQ(after.GetPatternEnd().DatePart(), CDateTime(2025, 4, 29));
    EXPECT_TRUE(after.HasFlag(CCalendarItem::FlagReminder));
    ASSERT_EQ(after.GetExceptionCount(), 1);
    EXPECT_EQ(after.GetExceptionAt(0)->newStart, CDateTime(2025, 3, 20, 18, 0));

    // Read back again with "Do not import duplicates": every row is a duplicate passed over, which
    // the results tell as such, not as a record with errors.
    m_walk = [&](CIESheet &sheet) {
        sheet.StartPage()->ImportButton()->setChecked(true);
        sheet.next();
        ChooseType(sheet, 2);
        sheet.next();
        sheet.BrowsePage()->SkipButton()->setChecked(true);
        sheet.BrowsePage()->PathEdit()->setText(path);
        sheet.next();
        sheet.button(QWizard::FinishButton)->click();
    };
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ImportExport));
    EXPECT_EQ(m_messages.LastText().toStdString(), "Import Results:\n\n9 records successfully processed.\n"
                                                   "9 duplicates not imported.\nNo records with errors.");
    EXPECT_EQ(Count(1), events);
}

} // namespace
