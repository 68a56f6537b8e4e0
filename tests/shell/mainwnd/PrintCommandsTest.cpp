// Printing as a person reaches it: File, Print in the real main window over a data file with a
// busy calendar, the print dialog answered by a script that picks the PDF printer, the pages
// read back with pdftotext: tables of the Event List and Tasks views, Details over a month, a
// Memo of a selection and of the item in the event editor, and jobs that fail or are cancelled.
#include "common/BusyCalendar.h"
#include "common/FakeMessagePort.h"
#include "common/PdfPages.h"
#include "common/QtPrinters.h"
#include "common/TempProfile.h"
#include "containers/base/ViewContainer.h"
#include "containers/tasks/TaskListWnd.h"
#include "containers/tasks/TaskPad.h"
#include "containers/tasks/TaskPadCtrl.h"
#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/items/DisplayItem.h"
#include "core/items/EventItem.h"
#include "core/lists/PrintStyleSet.h"
#include "core/storage/DataFile.h"
#include "core/storage/FixedObjectStore.h"
#include "editing/base/ItemKey.h"
#include "editing/event/EditEventDlg.h"
#include "output/print/FakePrintProgress.h"
#include "output/print/PrintDialogQV.h"
#include "output/print/PrintJob.h"
#include "output/print/PrintJobRunner.h"
#include "shell/app/SampleCalendar.h"
#include "shell/mainwnd/MainBaseArea.h"
#include "shell/mainwnd/MainWnd.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/reminders/ReminderShell.h"
#include "shell/reminders/ReminderWindows.h"
#include "shell/tray/MainFrame.h"
#include "views/base/CalendarViewCtrl.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>

namespace {
class PrintCommandsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (!PdfPages::ToolsInstalled())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        m_path = m_dir.filePath(QStringLiteral("calendar.qv0"));
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_path, "Busy Calendar", ""), S_OK);
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, "", nullptr, false), S_OK);
        // From tomorrow: the Event List shows every event as still to come.
        m_today = CDateTime(std::floor(GetNow().Value()) + 1);
        BusyCalendarShape shape;
        shape.first = m_today;
        ASSERT_EQ(FillBusyCalendar(m_doc, shape), S_OK);
        // The texts of the Table, Details and Memo styles, stored in the data file.
        CPrintStyleSet styles;
        ASSERT_EQ(styles.Load(m_doc.GetDataFile(), false), S_OK);
        CPrintStyle texts;
        texts.headerLeft = QStringLiteral("[Current Calendar]");
        texts.headerRight = QStringLiteral("Printed [Current Date]");
        texts.footerCenter = QStringLiteral("Page [Page #]");
        for (int style : {262, 32, 64})
            styles.SetStyle(style, texts);
        ASSERT_EQ(styles.Save(m_doc.GetDataFile()), S_OK);

        m_frame = std::make_unique<CMainFrame>(m_doc);
        m_frame->Create();
        m_frame->Restore();
        ASSERT_NE(Window(), nullptr);
        CPrintJobRunner::SetDialogRunner([this](CPrintDialogQV &dialog) {
            ++m_dialogs;
            m_offered.clear();
            for (int i = 0; i < dialog.StyleCombo()->count(); ++i)
                m_offered << dialog.StyleCombo()->itemText(i);
            dialog.SelectPrinter(CPrintDialogQV::PdfPrinterName());
            dialog.SetOutputFile(m_pdf);
            if (m_style)
                dialog.SelectStyle(m_style);
            if (m_rangeDays > 0)
                dialog.SetRange(m_today, CDateTime(m_today.Value() + m_rangeDays - 1));
            dialog.accept();
            return dialog.result() == QDialog::Accepted;
        });
        CPrintJobRunner::SetProgressFactory(
            [this](QWidget *) { return std::make_unique<FakePrintProgress>(m_cancelAfter); });
    }
    void TearDown() override
    {
        CPrintJobRunner::SetDialogRunner({});
        CPrintJobRunner::SetProgressFactory({});
        if (m_frame) {
            delete Window();
            m_frame.reset();
        }
        m_doc.CloseCalendarFile();
    }
    CMainWnd *Window() const { return m_frame->GetMainWnd(); }
    CCalendarViewCtrl *View() const
    {
        CViewContainer *c = Window()->PrintContainer();
        return c ? c->GetViewCtrl() : nullptr;
    }
    // Prints with File, Print and returns the pages as text.
    QString PrintToPdf(const QString &name)
    {
        m_pdf = m_dir.filePath(name + QStringLiteral(".pdf"));
        EXPECT_TRUE(Window()->CommandState(ShellCmd::Print).enabled);
        EXPECT_TRUE(Window()->RunCommand(ShellCmd::Print));
        return Text(name);
    }
    QString Text(const QString &name)
    {
        if (!QFile::exists(m_pdf))
            return {};
        // The first page, as the person holding it would see it.
        PdfPages::RenderFirstPage(m_pdf, QStringLiteral("print_") + name);
        return PdfPages::Text(m_pdf);
    }
    void ExpectWholePages(const QString &text)
    {
        const int pages = int(text.count(QLatin1Char('\f')));
        EXPECT_EQ(pages, CPrintJobRunner::LastCountedPages());
        EXPECT_EQ(CPrintJobRunner::LastPrintedPages(), CPrintJobRunner::LastCountedPages());
        EXPECT_EQ(text.count(QStringLiteral("Busy Calendar")), pages);
        // "Page 3", or "Page 2 (b)" for a table printed on pages side by side.
        const QRegularExpression pageText(QStringLiteral("Page (\\d+)( \\(([a-z])\\))?"));
        int numbered = 0;
        for (auto it = pageText.globalMatch(text); it.hasNext(); it.next())
            ++numbered;
        EXPECT_EQ(numbered, pages);
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(pages)) ||
                    text.contains(QStringLiteral(" (b)")));
        EXPECT_FALSE(text.contains(QStringLiteral("[Page #]")));
        EXPECT_FALSE(text.contains(QStringLiteral("[Current")));
        int words = 0;
        EXPECT_EQ(PdfPages::WordsOutsideTheirPage(m_pdf, words), 0);
        EXPECT_GT(words, 0);
    }
    static QStringList Missing(const QString &text, const QString &prefix, int count)
    {
        QStringList missing;
        for (int i = 0; i < count; ++i) {
            const QString key = prefix + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
            if (!text.contains(key))
                missing << key;
        }
        return missing;
    }

    TempProfile m_profile;
    FakeMessagePort m_messages;
    QTemporaryDir m_dir;
    QString m_path;
    QString m_pdf;
    CDateTime m_today;
    CCalendarDocument m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    int m_style = 0;
    int m_rangeDays = 0;
    int m_cancelAfter = 0;
    int m_dialogs = 0;
    QStringList m_offered;
};
} // namespace

TEST_F(PrintCommandsTest, EventListPrintsAsATable)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewEventList));
    ASSERT_NE(View(), nullptr);
    ASSERT_EQ(View()->GetEntryCount(), 2000);
    const QString text = PrintToPdf(QStringLiteral("table_event_list"));
    EXPECT_EQ(m_dialogs, 1);
    EXPECT_EQ(m_offered, (QStringList{QStringLiteral("Table"), QStringLiteral("Memo")}));
    ASSERT_FALSE(text.isEmpty()) << m_messages.LastText().toStdString();
    EXPECT_GT(CPrintJobRunner::LastCountedPages(), 10);
    ExpectWholePages(text);
    EXPECT_EQ(Missing(text, QStringLiteral("Ev"), 2000), QStringList());
    // A table: the column headings on every page, one row per event, no memo labels.
    const int firstColumnPages = int(text.count(QStringLiteral(" (a)")));
    EXPECT_EQ(text.count(QStringLiteral("Subject")),
              firstColumnPages ? firstColumnPages : CPrintJobRunner::LastCountedPages());
    EXPECT_FALSE(text.contains(QStringLiteral("Categories:")));
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
}

TEST_F(PrintCommandsTest, TasksViewPrintsItsTasksAsATable)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewTasks));
    const QString text = PrintToPdf(QStringLiteral("table_tasks"));
    ASSERT_FALSE(text.isEmpty()) << m_messages.LastText().toStdString();
    ExpectWholePages(text);
    EXPECT_EQ(Missing(text, QStringLiteral("Tk"), 200), QStringList());
    EXPECT_FALSE(text.contains(QStringLiteral("Ev0001")));
}

TEST_F(PrintCommandsTest, DetailsOfAMonthFromTheMonthView)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
    m_style = 32;
    m_rangeDays = 31;
    const QString text = PrintToPdf(QStringLiteral("details_month"));
    // A calendar view offers the styles it can print.
    for (const char *style : {"Day", "Multi-day", "Week", "Month", "Yearly", "Table", "Details", "Memo"})
        EXPECT_TRUE(m_offered.contains(QString::fromLatin1(style))) << style;
    ASSERT_FALSE(text.isEmpty()) << m_messages.LastText().toStdString();
    ExpectWholePages(text);
    EXPECT_EQ(Missing(text, QStringLiteral("Ev"), 2000), QStringList());
    EXPECT_EQ(Missing(text, QStringLiteral("Tk"), 200), QStringList());
    // Events past midnight print on both days, the second day's piece from midnight.
    EXPECT_GE(text.count(QStringLiteral("Ev0009")), 2);
    // The days come in order, each under one heading; a heading is only repeated at the top of
    // the next page when its first entry did not fit under it.
    const QRegularExpression heading(QStringLiteral("^\\s*(\\w+day, \\d+ \\w+ \\d{4})\\s*$"),
                                     QRegularExpression::MultilineOption);
    QStringList days;
    for (auto it = heading.globalMatch(text); it.hasNext();) {
        const QString day = it.next().captured(1);
        if (days.isEmpty() || days.last() != day)
            days << day;
    }
    EXPECT_EQ(days.size(), 31) << days.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(days.size(), QSet<QString>(days.begin(), days.end()).size());
}

TEST_F(PrintCommandsTest, MemoOfTheSelectedItems)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewEventList));
    ASSERT_GE(View()->GetEntryCount(), 10);
    const QString wanted[] = {View()->GetEntry(3)->GetSubject(), View()->GetEntry(7)->GetSubject()};
    const QString other = View()->GetEntry(5)->GetSubject();
    for (int i : {3, 7})
        View()->GetEntry(i)->SetStateBits(CDisplayItem::StateSelected, CDisplayItem::StateSelected);
    m_pdf = m_dir.filePath(QStringLiteral("memo_selection.pdf"));
    // Actions, Print of the view: the container's own command, as its menu runs it.
    CViewContainer *container = Window()->PrintContainer();
    CCmdUI state;
    ASSERT_TRUE(container->OnUpdateCommand(ContainerCmd::PrintMemo, state));
    ASSERT_TRUE(state.enabled);
    ASSERT_TRUE(container->OnCommand(ContainerCmd::PrintMemo));
    const QString text = Text(QStringLiteral("memo_selection"));
    EXPECT_EQ(m_offered, QStringList{QStringLiteral("Memo")});
    ASSERT_FALSE(text.isEmpty()) << m_messages.LastText().toStdString();
    ExpectWholePages(text);
    for (const QString &subject : wanted)
        EXPECT_TRUE(text.simplified().contains(subject.left(30))) << subject.toStdString();
    EXPECT_FALSE(text.contains(other.left(6)));
    EXPECT_TRUE(text.contains(QStringLiteral("Notes of event")));
}

TEST_F(PrintCommandsTest, TaskPadPrintsItsOwnSelection)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
    auto *area = dynamic_cast<CMainBaseArea *>(&Window()->CentralArea());
    ASSERT_NE(area, nullptr);
    CTaskPad *pad = area->TaskPad();
    ASSERT_NE(pad, nullptr);
    // Every task, as the pad's own menu shows them.
    ASSERT_TRUE(pad->OnCommand(CTaskPad::CmdAll));
    ASSERT_GE(pad->Ctrl().GetEntryCount(), 2);
    // The month view has a selection of its own, which the TaskPad's Print leaves alone.
    ASSERT_GE(View()->GetEntryCount(), 1);
    const QString viewSubject = View()->GetEntry(0)->GetSubject();
    View()->GetEntry(0)->SetStateBits(CDisplayItem::StateSelected, CDisplayItem::StateSelected);
    const QString task = pad->Ctrl().GetEntry(1)->GetSubject();
    const QString otherTask = pad->Ctrl().GetEntry(0)->GetSubject();
    for (int i = 0; i < pad->Ctrl().GetEntryCount(); ++i)
        pad->Ctrl().GetEntry(i)->SetState(i == 1 ? CDisplayItem::StateSelected | CDisplayItem::StateFocus
                                                 : 0);
    pad->Ctrl().SetFocusedEntry(1);
    m_pdf = m_dir.filePath(QStringLiteral("memo_taskpad.pdf"));
    CCmdUI state;
    ASSERT_TRUE(pad->OnUpdateCommand(CTaskPad::CmdPrint, state));
    ASSERT_TRUE(state.enabled);
    ASSERT_TRUE(pad->OnCommand(CTaskPad::CmdPrint));
    const QString text = Text(QStringLiteral("memo_taskpad"));
    EXPECT_EQ(m_offered, QStringList{QStringLiteral("Memo")});
    ASSERT_FALSE(text.isEmpty()) << m_messages.LastText().toStdString();
    ExpectWholePages(text);
    EXPECT_TRUE(text.simplified().contains(task.left(30))) << task.toStdString();
    EXPECT_FALSE(text.contains(otherTask.left(6)));
    EXPECT_FALSE(text.contains(viewSubject.left(6)));
}

TEST_F(PrintCommandsTest, MemoOfTheItemInTheEventEditor)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewEventList));
    CDisplayItem *entry = View()->GetEntry(0);
    const QString subject = entry->GetSubject();
    entry->SetStateBits(CDisplayItem::StateSelected | CDisplayItem::StateFocus,
                        CDisplayItem::StateSelected | CDisplayItem::StateFocus);
    m_pdf = m_dir.filePath(QStringLiteral("memo_editor.pdf"));
    bool printed = false;
    QTimer::singleShot(0, Window(), [&] {
        auto *editor = qobject_cast<CEditEventDlg *>(QApplication::activeModalWidget());
        if (!editor)
            return;
        QAction *print = editor->findChild<QAction *>(QStringLiteral("print"));
        if (print && print->isEnabled()) {
            print->trigger();
            printed = true;
        }
        editor->reject();
    });
    View()->SetFocusedEntry(0);
    Window()->PrintContainer()->OnCommand(ContainerCmd::OpenItem);
    ASSERT_TRUE(printed);
    const QString text = Text(QStringLiteral("memo_editor"));
    ASSERT_FALSE(text.isEmpty()) << m_messages.LastText().toStdString();
    ExpectWholePages(text);
    EXPECT_TRUE(text.simplified().contains(subject.left(30)));
    EXPECT_TRUE(text.contains(QStringLiteral("Notes of event")));
}

TEST_F(PrintCommandsTest, MemoOfTheItemOfAReminderWindow)
{
    // The reminder window's Print hands the program's reminder shell the key of its item.
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewEventList));
    const CDisplayItem *entry = View()->GetEntry(11);
    const QString subject = entry->GetSubject();
    IReminderShell &shell = m_frame->Reminders().Shell();
    ASSERT_TRUE(shell.CanPrint());
    CItemKeyArray keys;
    keys.Add(entry->GetKind(), entry->GetItemRef(), entry->GetOccurrenceDate());
    m_pdf = m_dir.filePath(QStringLiteral("memo_reminder.pdf"));
    shell.PrintItems(keys);
    const QString text = Text(QStringLiteral("memo_reminder"));
    ASSERT_FALSE(text.isEmpty()) << m_messages.LastText().toStdString();
    ExpectWholePages(text);
    EXPECT_TRUE(text.simplified().contains(subject.left(30)));
    EXPECT_EQ(CPrintJobRunner::LastCountedPages(), 1);

    // An item deleted meanwhile is reported, never printed as an empty memo.
    CItemKeyArray gone;
    gone.Add(1, 999999, CDateTime(0.0));
    m_pdf = m_dir.filePath(QStringLiteral("memo_gone.pdf"));
    shell.PrintItems(gone);
    EXPECT_FALSE(QFile::exists(m_pdf));
    EXPECT_TRUE(m_messages.LastText().startsWith(QStringLiteral("The items to print could not be read")));
}

TEST_F(PrintCommandsTest, CancelAfterPageTwoWritesNothing)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewEventList));
    m_cancelAfter = 2;
    PrintToPdf(QStringLiteral("cancelled"));
    EXPECT_EQ(CPrintJobRunner::LastPrintedPages(), 2);
    EXPECT_FALSE(QFile::exists(m_pdf));
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    EXPECT_TRUE(
        QDir(m_dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden).isEmpty());
}

// Cancel pressed as soon as the "Printing" window shows, while the calendar's items are gathered
// or its pages counted: no page prints, no file is written and nothing is said.
TEST_F(PrintCommandsTest, CancelBeforeTheFirstPageWritesNothing)
{
    m_cancelAfter = -1;
    m_rangeDays = 31;
    const struct
    {
        int view;
        int style;
    } cases[] = {
        {ShellCmd::ViewMonth, 257}, {ShellCmd::ViewMonth, 260},     {ShellCmd::ViewMonth, 32},
        {ShellCmd::ViewMonth, 262}, {ShellCmd::ViewEventList, 262}, {ShellCmd::ViewEventList, 64},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.style);
        ASSERT_TRUE(Window()->RunCommand(c.view));
        m_style = c.style;
        const int dialogsBefore = m_dialogs;
        PrintToPdf(QStringLiteral("cancelled_at_once_%1").arg(c.style));
        EXPECT_EQ(m_dialogs, dialogsBefore + 1);
        EXPECT_FALSE(CPrintJobRunner::IsRunning());
        EXPECT_EQ(CPrintJobRunner::LastPrintedPages(), 0);
        EXPECT_FALSE(QFile::exists(m_pdf));
    }
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    EXPECT_TRUE(
        QDir(m_dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(PrintCommandsTest, FolderThatCannotBeWrittenIsReported)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewEventList));
    const QString folder = m_dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    QString name = QStringLiteral("locked/out");
    if (QFile probe(QDir(folder).filePath(QStringLiteral("probe"))); probe.open(QIODevice::WriteOnly)) {
        // Rights that write anywhere: a "folder" that is a plain file cannot be written either.
        probe.remove();
        QFile plain(m_dir.filePath(QStringLiteral("plain")));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        name = QStringLiteral("plain/out");
    }
    PrintToPdf(name);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.LastText().startsWith(QStringLiteral("Could not start print job.")));
    EXPECT_FALSE(QFile::exists(m_pdf));
}

// Print styles whose stored bytes are not print styles: the open sets the bytes aside, starts a
// fresh set and says so once, naming the file; every print after it goes on with the fresh set
// without a word, and the header a person gives the style then prints.
TEST_F(PrintCommandsTest, DamagedStyleSetIsStartedAfreshAtTheOpenAndPrintsAgain)
{
    QByteArray damaged;
    ASSERT_EQ(m_doc.GetDataFile().ReadFixedObject(kFixedPrintStyles, damaged), S_OK);
    damaged[24] = 7; // seven styles: refused as a whole
    ASSERT_EQ(m_doc.GetDataFile().WriteFixedObject(kFixedPrintStyles, damaged), S_OK);
    QByteArray stored; // as the bytes lie in the file
    std::uint32_t usable = 0;
    ASSERT_EQ(m_doc.GetDataFile().GetStorageFile().ReadObjectData(kFixedPrintStyles, -1, stored, usable),
              S_OK);
    // The calendar as the next start of the program finds it.
    m_doc.CloseCalendarFile();
    m_messages.shown.clear();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path, "", nullptr, false), S_OK);
    ASSERT_EQ(m_messages.shown.size(), 1);
    const QString told = m_messages.LastText();
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(m_path))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("the header and footer texts of its print styles")))
        << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("nternal"))) << told.toStdString();
    m_messages.shown.clear();

    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewTasks));
    for (int run = 0; run < 2; ++run) {
        const QString text = PrintToPdf(QStringLiteral("damaged_styles_%1").arg(run));
        ASSERT_FALSE(text.isEmpty());
        EXPECT_FALSE(text.contains(QStringLiteral("Busy Calendar")));
        EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    }
    // The damaged bytes are kept apart, and the set reads whole and takes new texts.
    QByteArray kept;
    ASSERT_EQ(m_doc.GetDataFile().GetStorageFile().ReadObjectData(KeptObjectIdOf(kFixedPrintStyles), -1, kept,
                                                                  usable),
              S_OK);
    EXPECT_EQ(kept.left(stored.size()), stored);
    CPrintStyleSet styles;
    ASSERT_EQ(styles.Load(m_doc.GetDataFile(), false), S_OK);
    CPrintStyle texts;
    texts.headerLeft = QStringLiteral("Given again [Current Calendar]");
    styles.SetStyle(262, texts);
    ASSERT_EQ(styles.Save(m_doc.GetDataFile()), S_OK);
    const QString text = PrintToPdf(QStringLiteral("damaged_styles_given_again"));
    EXPECT_TRUE(text.contains(QStringLiteral("Given again Busy Calendar"))) << text.left(300).toStdString();
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
}

TEST_F(PrintCommandsTest, SampleCalendarDetailsLookLikeAPrintedPage)
{
    // The sample week a new user starts with, as Details of its days.
    delete Window();
    m_frame.reset();
    m_doc.CloseCalendarFile();
    const QString sample = m_dir.filePath(QStringLiteral("sample.qv0"));
    ASSERT_TRUE(CreateSampleDataFile(sample, QStringLiteral("Busy Calendar"), m_today));
    ASSERT_EQ(m_doc.OpenCalendarFile(sample, "", nullptr, false), S_OK);
    m_frame = std::make_unique<CMainFrame>(m_doc);
    m_frame->Create();
    m_frame->Restore();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    m_style = 32;
    m_rangeDays = 7;
    const QString text = PrintToPdf(QStringLiteral("details_sample"));
    ASSERT_FALSE(text.isEmpty()) << m_messages.LastText().toStdString();
    EXPECT_EQ(text.count(QLatin1Char('\f')), CPrintJobRunner::LastCountedPages());
    int words = 0;
    EXPECT_EQ(PdfPages::WordsOutsideTheirPage(m_pdf, words), 0);
    EXPECT_GT(words, 20);
}

// The Year view lists no items of its own: a Memo printed from it holds the items of the day it
// has chosen, and on a day without items nothing prints and the person is told so.
TEST_F(PrintCommandsTest, MemoFromTheYearViewPrintsTheChosenDay)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewYear));
    CViewContainer *year = Window()->PrintContainer();
    ASSERT_NE(year, nullptr);
    const CDateTime day(m_today.Value() + 2);
    year->GoToDate(1, day);
    // The events that begin on the day, and some that lie wholly on other days.
    QStringList onTheDay, elsewhere;
    m_doc.EnumAllEvents([&](std::uint32_t id) {
        CEventItem e(id);
        if (m_doc.LoadEvent(e) != S_OK)
            return S_OK;
        const CDateTime start = e.GetStart().DatePart();
        const CDateTime end = (e.GetStart() + e.GetDuration()).DatePart();
        if (start == day)
            onTheDay << e.GetSubject().left(6);
        else if (end < day || start > day)
            elsewhere << e.GetSubject().left(6);
        return S_OK;
    });
    ASSERT_FALSE(onTheDay.isEmpty());
    m_style = 64;
    const QString text = PrintToPdf(QStringLiteral("memo_year_day"));
    EXPECT_EQ(m_offered.contains(QStringLiteral("Memo")), true);
    ASSERT_FALSE(text.isEmpty()) << m_messages.LastText().toStdString();
    EXPECT_EQ(text.count(QLatin1Char('\f')), CPrintJobRunner::LastCountedPages());
    for (const QString &subject : onTheDay)
        EXPECT_TRUE(text.contains(subject)) << subject.toStdString();
    for (const QString &subject : elsewhere.mid(0, 50))
        EXPECT_FALSE(text.contains(subject)) << subject.toStdString();

    // A day far from the busy month holds nothing.
    year->GoToDate(1, CDateTime(m_today.Value() + 200));
    m_messages.shown.clear();
    m_pdf = m_dir.filePath(QStringLiteral("memo_year_empty.pdf"));
    EXPECT_TRUE(Window()->RunCommand(ShellCmd::Print));
    EXPECT_FALSE(QFile::exists(m_pdf));
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.LastText(), QStringLiteral("There is nothing to print."));
}
