// The Week, Month and Year print styles from the sample calendar and the busy test calendar,
// into PDF on A4 and Letter, upright and sideways, and as a two-page Month spread; the pages are
// read back with pdftotext: their count, the subjects the screen shows for the period, and no
// word off its page. One job runs as a person starts it: File, Print in the Month view.
#include "common/BusyCalendar.h"
#include "common/FakeMessagePort.h"
#include "common/PdfPages.h"
#include "common/QtPrinters.h"
#include "common/TempProfile.h"
#include "containers/base/DocumentItemPort.h"
#include "containers/base/ViewContainer.h"
#include "core/dates/DateRules.h"
#include "core/dates/WeekRules.h"
#include "core/document/CalendarDocument.h"
#include "core/items/DisplayItem.h"
#include "core/items/ItemRef.h"
#include "core/items/TaskItem.h"
#include "core/system/Profile.h"
#include "output/print/FakePrintProgress.h"
#include "output/print/PrintDialogQV.h"
#include "output/print/PrintJob.h"
#include "output/print/PrintJobRunner.h"
#include "output/print/PrintRun.h"
#include "output/renderers/CalendarPrintPages.h"
#include "shell/app/SampleCalendar.h"
#include "shell/mainwnd/MainWnd.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/tray/MainFrame.h"
#include "views/base/CalendarViewCtrl.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Pairs the two profile values that pick a sheet and its orientation with a name used in output
// file names and failure messages; the test only ever compares orient with 2 when choosing
// landscape-only settings.
struct Paper
{
    int code;   // "Paper"
    int orient; // "Orient"
    const char *name;
};
constexpr Paper kA4Portrait{9, 1, "a4_portrait"};
constexpr Paper kA4Landscape{9, 2, "a4_landscape"};
constexpr Paper kLetterPortrait{1, 1, "letter_portrait"};
constexpr Paper kLetterLandscape{1, 2, "letter_landscape"};

// Holds what one print produced: the pdftotext text, the page count read back, the page count the
// job itself reported, and the subjects its layout placed, so a test can check each against the
// others.
struct Printed
{
    QString text;
    QString flat; // whitespace run together
    int pages = 0;
    // Taken from CPrintJob::CountedPages; pages comes from the PDF instead, so the two can
    // disagree if the job miscounts.
    int counted = 0;
    // Stays empty when the run's pages are not CCalendarPrintPages, and then Missing(p, p.placed)
    // passes trivially.
    QStringList placed; // subjects the last printed period placed
    QString pdf;
};

const CDateTime kToday(2024, 5, 15, 10, 0, 0); // a Wednesday in the busy calendar's month

class CalendarPrintTest : public ::testing::Test
{
  protected:
    // Skipped rather than failed when pdftotext is absent, since every check reads the PDF back
    // through it.
    void SetUp() override
    {
        if (!PdfPages::ToolsInstalled())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        m_firstDay = GetFirstDayOfWeek();
        // The week start is forced so day headers and mini-calendar rows are fixed; the previous
        // value is kept in m_firstDay and restored in TearDown.
        SetFirstDayOfWeek(0);
        SetNowProvider([] { return kToday; });
        // Runs after the provider is replaced so anything derived from today sees kToday rather
        // than the wall clock.
        UpdateToday();
        m_path = m_dir.filePath(QStringLiteral("calendar.qv0"));
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_path, "Calendar", ""), S_OK);
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, "", nullptr, false), S_OK);
    }
    void TearDown() override
    {
        // The dialog runner set in MonthThroughFilePrintInTheMainWindow captures locals of the
        // test body by reference, so these static hooks must be cleared before those locals are
        // gone and before another test runs.
        CPrintJobRunner::SetDialogRunner({});
        CPrintJobRunner::SetProgressFactory({});
        if (m_frame) {
            // The main window is deleted explicitly, while the frame still exists to reach it, and
            // only then is the frame released.
            delete m_frame->GetMainWnd();
            m_frame.reset();
        }
        // The document is closed after the window that was built on it, then the clock and week
        // start are put back in the reverse order SetUp changed them.
        m_doc.CloseCalendarFile();
        SetNowProvider({});
        UpdateToday();
        SetFirstDayOfWeek(m_firstDay);
    }
    void OpenWindow()
    {
        m_frame = std::make_unique<CMainFrame>(m_doc);
        m_frame->Create();
        m_frame->Restore();
        // A failed assertion here only leaves this helper; callers go on and fail at their first
        // use of Window().
        ASSERT_NE(Window(), nullptr);
        // A fixed size keeps the number of entries the view can place, and so ScreenSubjects, the
        // same from run to run.
        Window()->resize(1100, 800);
    }
    CMainWnd *Window() const { return m_frame->GetMainWnd(); }
    CViewContainer *Container() const { return Window()->PrintContainer(); }
    // The subjects the shown view places on screen.
    QStringList ScreenSubjects() const
    {
        QStringList subjects;
        // An entry whose rect has zero height was not placed on screen and is left out;
        // removeDuplicates then counts each subject once however many entries carry it.
        for (const auto &e : Container()->GetViewCtrl()->GetEntries())
            if (e->GetRect().height() > 0)
                subjects << e->GetSubject();
        subjects.removeDuplicates();
        return subjects;
    }
    void SaveScreen(const QString &name) const
    {
        Window()->grab().save(QDir(PdfPages::RenderFolder()).filePath(QStringLiteral("view_") + name + QStringLiteral(".png")));
    }

    // Prints the style over [start, end] from the shown view, as the print job does.
    Printed Print(int style, const Paper &paper, const CDateTime &start, const CDateTime &end, const QString &name,
                  bool twoPage = false)
    {
        // The paper, orientation and two-page flag go into the style's profile section before
        // Prepare, so the run picks them up as if a person had saved them in the dialog.
        const QString section = GetPrintingSection(style);
        WriteProfileInt(section, QStringLiteral("Paper"), paper.code);
        WriteProfileInt(section, QStringLiteral("Orient"), paper.orient);
        WriteProfileInt(section, QStringLiteral("P2"), twoPage ? 1 : 0);
        Printed out;
        CDocumentItemPort port(m_doc);
        // Without an open window no view container is passed, and the run works from the document
        // port alone.
        CPrintRun run(&port, m_frame ? Container() : nullptr);
        PrintRequest request;
        request.style = style;
        request.rangeStart = start;
        request.rangeEnd = end;
        QString error, warning;
        EXPECT_TRUE(run.Prepare(request, nullptr, error)) << error.toStdString();
        // With no pages the default Printed is returned, pages 0 and text empty, so the caller's
        // page-count and Missing checks fail rather than crash.
        if (!run.Pages())
            return out;
        run.LoadPageSetup(&m_doc.GetDataFile(), false, HeaderFooterFields{QStringLiteral("Calendar"), {}, {}, {}},
                          warning);
        out.pdf = m_dir.filePath(name + QStringLiteral(".pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setResolution(300);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out.pdf);
        // The printer gets the paper and orientation the run resolved from the profile, not the
        // Paper passed in, so this also checks that the profile values were read.
        CPrintJob::ApplyPaperSettings(printer, run.Paper(), run.Orientation());
        CPrintJob job(printer, *run.Pages(), run.HeaderFooter());
        job.SetMargins(run.Margins());
        FakePrintProgress progress;
        job.SetProgress(&progress);
        EXPECT_EQ(job.Run(), CPrintJob::Result::Printed) << name.toStdString();
        out.counted = job.CountedPages();
        // The placed subjects are read after the job ran, from the layout the printer actually
        // used, and again only those with a nonzero height.
        auto *pages = dynamic_cast<CCalendarPrintPages *>(run.Pages());
        if (pages)
            for (const auto &e : pages->Printer().PrintView().GetEntries())
                if (e->GetRect().height() > 0)
                    out.placed << e->GetSubject();
        PdfPages::RenderFirstPage(out.pdf, QStringLiteral("print_") + name);
        out.text = PdfPages::Text(out.pdf);
        out.flat = out.text.simplified();
        // pdftotext ends each page with a form feed, so counting them gives the page count; a
        // three-page PDF yields three.
        out.pages = int(out.text.count(QLatin1Char('\f')));
        int words = 0;
        // Every word must lie inside its page box, and words must be above zero so an empty PDF
        // cannot pass the first check.
        EXPECT_EQ(PdfPages::WordsOutsideTheirPage(out.pdf, words), 0) << name.toStdString();
        EXPECT_GT(words, 0) << name.toStdString();
        return out;
    }
    // The subjects missing from the pages, looked for by their first characters (a caption
    // may be cut with "..." after them).
    static QStringList Missing(const Printed &printed, const QStringList &subjects, int chars = 6)
    {
        QStringList missing;
        for (const QString &s : subjects)
            if (!printed.flat.contains(s.left(chars).simplified()))
                missing << s;
        return missing;
    }

    // Declared before m_doc so the temporary profile, message port and folder outlive the
    // document, which is destroyed first among them.
    TempProfile m_profile;
    FakeMessagePort m_messages;
    QTemporaryDir m_dir;
    QString m_path;
    CCalendarDocument m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    int m_firstDay = 0;
};
} // namespace

TEST_F(CalendarPrintTest, SampleCalendarPrintsWhatTheViewsShow)
{
    ASSERT_EQ(FillSampleCalendar(m_doc, kToday), S_OK);
    OpenWindow();
    const Paper papers[] = {kA4Portrait, kA4Landscape, kLetterPortrait, kLetterLandscape};

    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
    const QStringList month = ScreenSubjects();
    // At least eight subjects are required so the on-paper comparison below covers a real month,
    // not a near-empty one.
    ASSERT_GE(month.size(), 8);
    SaveScreen(QStringLiteral("month_sample"));
    for (const Paper &paper : papers) {
        const Printed p = Print(260, paper, CDateTime(2024, 5, 1), CDateTime(2024, 5, 31),
                                QStringLiteral("month_sample_") + QString::fromLatin1(paper.name));
        // Both counts are checked: pages from the PDF's form feeds and counted from the job, each
        // of which must be one for a single month.
        EXPECT_EQ(p.pages, 1) << paper.name;
        EXPECT_EQ(p.counted, 1) << paper.name;
        // Five characters instead of the default six, allowing narrower month cells to cut
        // captions sooner.
        EXPECT_EQ(Missing(p, month, 5).join(QLatin1Char('|')), QString()) << paper.name;
        EXPECT_TRUE(p.flat.contains(QStringLiteral("May 2024"))) << paper.name;
        // The title's mini calendars: the months before and after.
        EXPECT_TRUE(p.flat.contains(QStringLiteral("April 2024"))) << paper.name;
        EXPECT_TRUE(p.flat.contains(QStringLiteral("June 2024"))) << paper.name;
    }

    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    const QStringList week = ScreenSubjects();
    ASSERT_GE(week.size(), 6);
    SaveScreen(QStringLiteral("week_sample"));
    for (const Paper &paper : papers) {
        // Start and end are both today; the checks below show the printed week is the one holding
        // it, with May and June beside the title.
        const Printed p = Print(259, paper, kToday, kToday, QStringLiteral("week_sample_") + QString::fromLatin1(paper.name));
        EXPECT_EQ(p.pages, 1) << paper.name;
        EXPECT_EQ(Missing(p, week, 5).join(QLatin1Char('|')), QString()) << paper.name;
        // The week's month and the next beside the title, each from its 1st: May's first week
        // runs from Wednesday 1 to Sunday 5, June's from Saturday 1.
        EXPECT_TRUE(p.flat.contains(QStringLiteral("May 2024"))) << paper.name;
        EXPECT_TRUE(p.flat.contains(QStringLiteral("June 2024"))) << paper.name;
        // Side by side, their first rows read as one line.
        EXPECT_TRUE(p.flat.contains(QStringLiteral("M T W T F S S 1 2 3 4 5 1 2 6 7 8 9 10 11 12"))) << paper.name;
    }
    // Without mini calendars the title stands alone.
    WriteProfileInt(GetPrintingSection(259), QStringLiteral("PC"), 0);
    // The PC value written just above stays in the profile for the rest of this test; the year
    // prints below use another style's section and are not affected.
    const Printed plain = Print(259, kA4Portrait, kToday, kToday, QStringLiteral("week_sample_no_mini_calendars"));
    EXPECT_FALSE(plain.flat.contains(QStringLiteral("June 2024")));
    EXPECT_EQ(Missing(plain, week, 5).join(QLatin1Char('|')), QString());

    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewYear));
    SaveScreen(QStringLiteral("year_sample"));
    for (const Paper &paper : papers) {
        const Printed p = Print(261, paper, kToday, kToday, QStringLiteral("year_sample_") + QString::fromLatin1(paper.name));
        EXPECT_EQ(p.pages, 1) << paper.name;
        EXPECT_TRUE(p.flat.contains(QStringLiteral("2024"))) << paper.name;
        for (int m = 1; m <= 12; ++m)
            EXPECT_TRUE(p.flat.contains(QLocale().standaloneMonthName(m))) << paper.name << " " << m;
    }
}

TEST_F(CalendarPrintTest, BusyCalendarFillsItsCellsAndMarksTheRest)
{
    ASSERT_EQ(FillBusyCalendar(m_doc), S_OK); // May 2024
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
    SaveScreen(QStringLiteral("month_busy"));
    const QStringList screen = ScreenSubjects();
    for (const Paper &paper : {kA4Portrait, kLetterLandscape}) {
        // A portrait column holds the index of a busy subject only without its start time.
        WriteProfileInt(GetPrintingSection(260), QStringLiteral("PT"), paper.orient == 2 ? 1 : 0);
        const Printed p = Print(260, paper, CDateTime(2024, 5, 1), CDateTime(2024, 5, 31),
                                QStringLiteral("month_busy_") + QString::fromLatin1(paper.name));
        EXPECT_EQ(p.pages, 1);
        // Every day's cell is filled: more than a screenful would hold is cut off, but what
        // the layout placed is on the paper, and the first items of every day with them.
        EXPECT_GT(p.placed.size(), 31 * 3) << paper.name;
        // Every entry the layout placed must show on paper by its six-character prefix, whatever
        // the screen showed.
        EXPECT_EQ(Missing(p, p.placed).join(QLatin1Char('|')), QString()) << paper.name;
        int onScreenPrinted = 0;
        for (const QString &s : screen)
            onScreenPrinted += p.flat.contains(s.left(6));
        // At least nine in ten of the screen's subjects must also print; integer division rounds
        // down, so for 25 subjects 22 must be found.
        EXPECT_GE(onScreenPrinted, screen.size() * 9 / 10) << paper.name;
    }

    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    SaveScreen(QStringLiteral("week_busy"));
    const QStringList week = ScreenSubjects();
    for (const Paper &paper : {kA4Portrait, kLetterLandscape}) {
        const Printed p = Print(259, paper, kToday, kToday, QStringLiteral("week_busy_") + QString::fromLatin1(paper.name));
        EXPECT_EQ(p.pages, 1);
        // Above 35 placed entries, over five for each of the seven days.
        EXPECT_GT(p.placed.size(), 7 * 5) << paper.name;
        EXPECT_EQ(Missing(p, p.placed).join(QLatin1Char('|')), QString()) << paper.name;
        int onScreenPrinted = 0;
        for (const QString &s : week)
            onScreenPrinted += p.flat.contains(s.left(6));
        EXPECT_GE(onScreenPrinted, week.size() * 9 / 10) << paper.name;
    }

    for (const Paper &paper : {kA4Portrait, kLetterLandscape}) {
        // March 2024 to February 2025 crosses a year boundary, so one page is expected for each
        // calendar year touched.
        const Printed p = Print(261, paper, CDateTime(2024, 3, 1), CDateTime(2025, 2, 28),
                                QStringLiteral("year_busy_") + QString::fromLatin1(paper.name));
        EXPECT_EQ(p.pages, 2) << "two calendar years";
        EXPECT_TRUE(p.flat.contains(QStringLiteral("2024")));
        EXPECT_TRUE(p.flat.contains(QStringLiteral("2025")));
    }
}

TEST_F(CalendarPrintTest, TwoPageMonthSpreadsEachMonthOverTwoPages)
{
    ASSERT_EQ(FillBusyCalendar(m_doc), S_OK);
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
    // MO is set to 0 for style 260 before printing, and the final argument turns on the two-page
    // profile flag.
    WriteProfileInt(GetPrintingSection(260), QStringLiteral("MO"), 0);
    // 10 April to 20 May touches two months, so two spreads of two pages each give four pages.
    const Printed p = Print(260, kA4Landscape, CDateTime(2024, 4, 10), CDateTime(2024, 5, 20),
                            QStringLiteral("month_busy_two_page"), true);
    EXPECT_EQ(p.pages, 4);
    const QStringList pages = p.text.split(QLatin1Char('\f'));
    // Splitting on the form feeds also leaves an empty piece after the last one, so the list has
    // at least five entries; only the first four are indexed.
    ASSERT_GE(pages.size(), 4);
    // The first page of each spread carries Monday to Thursday and the title, the second the
    // rest of the week.
    for (int i : {0, 2}) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Monday"))) << i;
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Thursday"))) << i;
        EXPECT_FALSE(pages[i].contains(QStringLiteral("Friday"))) << i;
        EXPECT_TRUE(pages[i + 1].contains(QStringLiteral("Friday"))) << i;
        EXPECT_TRUE(pages[i + 1].contains(QStringLiteral("Sunday"))) << i;
        EXPECT_FALSE(pages[i + 1].contains(QStringLiteral("Monday"))) << i;
    }
    EXPECT_TRUE(pages[0].contains(QStringLiteral("April 2024")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("May 2024")));
    // The spread's header: the month before on the first page, the month after on the second.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("March 2024")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("May 2024")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("May 2024")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("April 2024")));
    // Page two is rendered to a PNG in the render folder for inspection; the tool's result is not
    // checked.
    PdfPages::RunTool(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                       QStringLiteral("2"), QStringLiteral("-l"), QStringLiteral("2"), QStringLiteral("-singlefile"),
                       p.pdf, QDir(PdfPages::RenderFolder()).filePath(QStringLiteral("print_month_busy_two_page_2"))});
    // The same placed-versus-printed check as the single-page month, here over the whole four-page
    // PDF.
    EXPECT_EQ(Missing(p, p.placed).join(QLatin1Char('|')), QString());
}

TEST_F(CalendarPrintTest, MonthThroughFilePrintInTheMainWindow)
{
    ASSERT_EQ(FillBusyCalendar(m_doc), S_OK);
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
    const QString pdf = m_dir.filePath(QStringLiteral("file_print_month.pdf"));
    QStringList offered;
    // Replaces the modal dialog: it records the style names offered, then chooses the PDF printer,
    // output file, style and May range, and accepts, returning whether the dialog ended accepted.
    CPrintJobRunner::SetDialogRunner([&](CPrintDialogQV &dialog) {
        for (int i = 0; i < dialog.StyleCombo()->count(); ++i)
            offered << dialog.StyleCombo()->itemText(i);
        dialog.SelectPrinter(CPrintDialogQV::PdfPrinterName());
        dialog.SetOutputFile(pdf);
        dialog.SelectStyle(260);
        dialog.SetRange(CDateTime(2024, 5, 1), CDateTime(2024, 5, 31));
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    });
    // A fake progress object stands in for the progress widget the runner would otherwise build
    // for a real job.
    CPrintJobRunner::SetProgressFactory([](QWidget *) { return std::make_unique<FakePrintProgress>(); });
    // The screen subjects are taken before printing so they reflect the Month view the person
    // would have seen.
    const QStringList screen = ScreenSubjects();
    ASSERT_TRUE(Window()->CommandState(ShellCmd::Print).enabled);
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Print));
    EXPECT_TRUE(offered.contains(QStringLiteral("Month")));
    EXPECT_TRUE(offered.contains(QStringLiteral("Week")));
    ASSERT_TRUE(QFile::exists(pdf)) << m_messages.LastText().toStdString();
    // No message may have been shown; on failure the last message text is printed to explain why.
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    const QString text = PdfPages::Text(pdf);
    // The runner's own page count must match the form feeds in the PDF, and both must be one.
    EXPECT_EQ(int(text.count(QLatin1Char('\f'))), CPrintJobRunner::LastCountedPages());
    EXPECT_EQ(CPrintJobRunner::LastCountedPages(), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("May 2024")));
    int printed = 0;
    for (const QString &s : screen)
        printed += text.simplified().contains(s.left(6));
    EXPECT_GE(printed, screen.size() * 9 / 10);
    int words = 0;
    EXPECT_EQ(PdfPages::WordsOutsideTheirPage(pdf, words), 0);
}

TEST_F(CalendarPrintTest, WeekAndMonthPagesListTheTasksInTheirTaskPadColumn)
{
    ASSERT_EQ(FillSampleCalendar(m_doc, kToday), S_OK);
    {
        // The task is built and saved inside its own block, so the ref and its item are released
        // before the window opens and the print reads the task back from the document.
        CItemRef ref;
        auto task = std::make_unique<CTaskItem>();
        task->SetSubject(QStringLiteral("Collect the concert tickets"));
        task->SetDueDate(kToday);
        ref.SetItem(std::move(task));
        ASSERT_EQ(m_doc.SaveTaskRef(ref), S_OK);
    }
    OpenWindow();
    for (int style : {259, 260}) {
        // PTP is written to 1 for each style before its print, to request the task column.
        WriteProfileInt(GetPrintingSection(style), QStringLiteral("PTP"), 1);
        const Printed with = Print(style, kA4Landscape, kToday, kToday, QStringLiteral("taskpad_%1").arg(style));
        EXPECT_EQ(with.pages, 1) << style;
        // Only "Collect the" is required, since a narrow task column may cut the rest of the
        // subject; the flattened text is printed on failure.
        EXPECT_TRUE(with.flat.contains(QStringLiteral("Collect the"))) << style << with.flat.toStdString();
    }
}
