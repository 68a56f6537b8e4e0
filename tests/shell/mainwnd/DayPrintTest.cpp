// Day and Multi-day pages as a person prints them: the real main window over a data file with
// the sample calendar or the busy calendar, the Day or Work Week view on a chosen day, File,
// Print with the style the view offers, into a PDF on A4 and Letter, portrait and landscape,
// with and without the TaskPad column; the pages read back with pdftotext.
#include "common/BusyCalendar.h"
#include "common/FakeMessagePort.h"
#include "common/PdfPages.h"
#include "common/TempProfile.h"
#include "containers/base/ViewContainer.h"
#include "core/dates/DateFormats.h"
#include "core/dates/DateRules.h"
#include "core/dates/WeekRules.h"
#include "core/document/CalendarDocument.h"
#include "core/items/DisplayItem.h"
#include "core/items/EventItem.h"
#include "core/system/Profile.h"
#include "output/print/FakePrintProgress.h"
#include "output/print/PrintDialogQV.h"
#include "output/print/PrintJob.h"
#include "output/print/PrintJobRunner.h"
#include "shell/app/SampleCalendar.h"
#include "shell/mainwnd/MainWnd.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/tray/MainFrame.h"
#include "views/base/CalendarViewCtrl.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {
struct PaperCase
{
    const char *name;
    int paper;  // 9 A4, 1 Letter
    int orient; // 1 portrait, 2 landscape
    bool taskPad;
};
const PaperCase kPapers[] = {
    {"a4_portrait", 9, 1, false},
    {"a4_landscape_taskpad", 9, 2, true},
    {"letter_portrait_taskpad", 1, 1, true},
    {"letter_landscape", 1, 2, false},
};

class DayPrintTest : public ::testing::TestWithParam<bool>
{
  protected:
    bool Busy() const { return GetParam(); }
    void SetUp() override
    {
        if (!PdfPages::ToolsInstalled())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        m_path = m_dir.filePath(QStringLiteral("calendar.qv0"));
        m_today = CDateTime(std::floor(GetNow().Value()));
        // The week's days from Monday: the sample calendar's items are placed from there.
        const int intoWeek = QDate(m_today.GetYear(), m_today.GetMonth(), m_today.GetDay()).dayOfWeek() - 1;
        m_monday = CDateTime(m_today.Value() - intoWeek);
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_path, "Day Print", ""), S_OK);
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, "", nullptr, false), S_OK);
        if (Busy()) {
            BusyCalendarShape shape;
            shape.first = m_monday;
            shape.days = 10;
            shape.events = 600;
            shape.tasks = 40;
            ASSERT_EQ(FillBusyCalendar(m_doc, shape), S_OK);
            // The whole day, so that every event has its box.
            for (int style : {257, 258}) {
                WriteProfileInt(GetPrintingSection(style), QStringLiteral("TS"), 0);
                WriteProfileInt(GetPrintingSection(style), QStringLiteral("TE"), 0x17003B);
            }
        } else {
            ASSERT_EQ(FillSampleCalendar(m_doc, m_today), S_OK);
        }
        m_frame = std::make_unique<CMainFrame>(m_doc);
        m_frame->Create();
        m_frame->Restore();
        ASSERT_NE(Window(), nullptr);
        CPrintJobRunner::SetDialogRunner([this](CPrintDialogQV &dialog) {
            m_style = dialog.Request().style;
            m_offered.clear();
            for (int i = 0; i < dialog.StyleCombo()->count(); ++i)
                m_offered << dialog.StyleCombo()->itemText(i);
            dialog.SelectPrinter(CPrintDialogQV::PdfPrinterName());
            dialog.SetOutputFile(m_pdf);
            dialog.accept();
            return dialog.result() == QDialog::Accepted;
        });
        CPrintJobRunner::SetProgressFactory([](QWidget *) { return std::make_unique<FakePrintProgress>(); });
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

    // The subjects the shown view has for its days, both its all-day band and its grid.
    QStringList ShownSubjects() const
    {
        QStringList subjects;
        CViewContainer *c = Window()->PrintContainer();
        for (CCalendarViewCtrl *view : {c->GetFirstView(), c->GetSecondView()})
            if (view)
                for (const auto &e : view->GetEntries())
                    subjects << e->GetSubject();
        subjects.removeDuplicates();
        return subjects;
    }

    // File, Print into a PDF; returns the text of its pages.
    QString Print(const QString &name)
    {
        m_pdf = m_dir.filePath(name + QStringLiteral(".pdf"));
        EXPECT_TRUE(Window()->CommandState(ShellCmd::Print).enabled);
        EXPECT_TRUE(Window()->RunCommand(ShellCmd::Print));
        if (!QFile::exists(m_pdf))
            return {};
        PdfPages::RenderFirstPage(m_pdf, QStringLiteral("print_") + name);
        return PdfPages::Text(m_pdf, false);
    }

    // `subjects` must all appear; of `some`, those that found room (a page of narrow day
    // columns leaves out what overlaps beyond its sub-columns), at least one a day.
    void CheckPages(const QString &name, const QString &text, int pages, const QStringList &subjects,
                    const QStringList &some = {})
    {
        ASSERT_FALSE(text.isEmpty()) << name.toStdString() << " " << m_messages.LastText().toStdString();
        EXPECT_EQ(int(text.count(QLatin1Char('\f'))), pages) << name.toStdString();
        EXPECT_EQ(CPrintJobRunner::LastPrintedPages(), pages) << name.toStdString();
        const QString flat = text.simplified();
        QStringList missing;
        for (const QString &s : subjects)
            if (!flat.contains(Key(s)))
                missing << s;
        QSet<QString> daysSeen, days;
        for (const QString &s : some) {
            const int day = s.mid(2, 4).toInt() / kBusyPerDay;
            days.insert(QString::number(day));
            if (flat.contains(Key(s)))
                daysSeen.insert(QString::number(day));
        }
        EXPECT_EQ(daysSeen, days) << name.toStdString();
        EXPECT_TRUE(missing.isEmpty()) << name.toStdString() << ": " << missing.join(QStringLiteral(" | ")).toStdString();
        int words = 0;
        EXPECT_EQ(PdfPages::WordsOutsideTheirPage(m_pdf, words), 0) << name.toStdString();
        EXPECT_GT(words, 0);
        EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    }

    // What of a subject fits the narrowest bar or box: the busy calendar's index word, the
    // sample's first letters.
    QString Key(const QString &subject) const
    {
        return Busy() ? subject.section(QLatin1Char(' '), 0, 0) : subject.left(4);
    }
    // The busy calendar's timed events, for the Multi-day pages that leave some out.
    QStringList Split(QStringList &subjects) const
    {
        QStringList events;
        if (!Busy())
            return events;
        for (const QString &s : subjects)
            if (s.startsWith(QStringLiteral("Ev")))
                events << s;
        for (const QString &s : events)
            subjects.removeAll(s);
        return events;
    }
    static constexpr int kBusyPerDay = 60;

    TempProfile m_profile;
    FakeMessagePort m_messages;
    QTemporaryDir m_dir;
    QString m_path;
    QString m_pdf;
    CDateTime m_today;
    CDateTime m_monday;
    CCalendarDocument m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    int m_style = 0;
    QStringList m_offered;
};
} // namespace

TEST_P(DayPrintTest, DayViewPrintsItsDayPage)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    const CDateTime day(m_monday.Value() + 1); // a Tuesday
    Window()->PrintContainer()->GoToDate(1, day);
    const QStringList subjects = ShownSubjects();
    ASSERT_FALSE(subjects.isEmpty());
    for (const PaperCase &paper : kPapers) {
        const QString section = GetPrintingSection(257);
        WriteProfileInt(section, QStringLiteral("Paper"), paper.paper);
        WriteProfileInt(section, QStringLiteral("Orient"), paper.orient);
        WriteProfileInt(section, QStringLiteral("PTP"), paper.taskPad ? 1 : 0);
        const QString name = QStringLiteral("day_%1_%2").arg(Busy() ? "busy" : "sample", paper.name);
        const QString text = Print(name);
        EXPECT_EQ(m_style, 257) << "the Day view offers the Day style first";
        EXPECT_TRUE(m_offered.contains(QStringLiteral("Day")));
        CheckPages(name, text, 1, subjects);
        // The day header names the day.
        EXPECT_TRUE(text.contains(QString::number(day.GetDay()))) << name.toStdString();
    }
}

TEST_P(DayPrintTest, WorkWeekViewPrintsItsWeekOnMultiDayPages)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWorkWeek));
    Window()->PrintContainer()->GoToDate(1, m_monday);
    QStringList subjects = ShownSubjects();
    ASSERT_FALSE(subjects.isEmpty());
    const QStringList events = Split(subjects);
    const QString section = GetPrintingSection(258);
    WriteProfileInt(section, QStringLiteral("WW"), 1);
    for (const PaperCase &paper : kPapers) {
        WriteProfileInt(section, QStringLiteral("Paper"), paper.paper);
        WriteProfileInt(section, QStringLiteral("Orient"), paper.orient);
        WriteProfileInt(section, QStringLiteral("PTP"), paper.taskPad ? 1 : 0);
        const QString name = QStringLiteral("workweek_%1_%2").arg(Busy() ? "busy" : "sample", paper.name);
        const QString text = Print(name);
        EXPECT_EQ(m_style, 258);
        CheckPages(name, text, 1, subjects, events);
    }
}

// Items before and after the printed hours are listed under the grid; the ruled lines below the
// hours start under that list, never through it (a ruled-through entry reads as crossed out),
// and a Multi-day page dates an evening's entry once.
TEST_P(DayPrintTest, ItemsOutsideThePrintedHoursAreListedUnderTheGridNotRuledThrough)
{
    if (Busy())
        GTEST_SKIP() << "one calendar shows it";
    const CDateTime tuesday(m_monday.Value() + 1);
    const QStringList outside = {QStringLiteral("Earlyswim"), QStringLiteral("Latecall"),
                                 QStringLiteral("Nightwalk")};
    const int hours[] = {6, 20, 22};
    for (int i = 0; i < 3; ++i) {
        CEventItem event;
        event.SetSubject(outside[i]);
        event.SetStart(CDateTime(tuesday.GetYear(), tuesday.GetMonth(), tuesday.GetDay(), hours[i], 0));
        event.SetDuration(CDateSpan(0, 0, 45, 0));
        ASSERT_EQ(m_doc.StoreEvent(event, false), S_OK);
    }
    struct PageCase
    {
        int view;
        int style;
        const char *name;
    };
    // The footer the program's first start gives these styles: the date and time.
    for (int style : {257, 258})
        WriteProfileString(GetPrintingSection(style), QStringLiteral("FR"),
                           QStringLiteral("[Current Date] [Current Time]"));
    for (const PageCase &page : {PageCase{ShellCmd::ViewDay, 257, "day_outside_hours"},
                                 PageCase{ShellCmd::ViewWorkWeek, 258, "multiday_outside_hours"}}) {
        SCOPED_TRACE(page.name);
        ASSERT_TRUE(Window()->RunCommand(page.view));
        Window()->PrintContainer()->GoToDate(1, page.style == 257 ? tuesday : m_monday);
        const QString section = GetPrintingSection(page.style);
        WriteProfileInt(section, QStringLiteral("Paper"), 9);
        WriteProfileInt(section, QStringLiteral("Orient"), 1);
        WriteProfileInt(section, QStringLiteral("PTP"), 0);
        const QString text = Print(QString::fromLatin1(page.name));
        ASSERT_FALSE(text.isEmpty());

        // Where the listed entries are on the page (points), and the page at 100 dpi.
        const QString boxes =
            PdfPages::RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), m_pdf, QStringLiteral("-")});
        double top = 1e9, bottom = -1;
        for (const QString &subject : outside) {
            const QRegularExpression word(QStringLiteral("yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">") +
                                          subject + QStringLiteral("<"));
            const auto m = word.match(boxes);
            ASSERT_TRUE(m.hasMatch()) << subject.toStdString();
            top = std::min(top, m.captured(1).toDouble());
            bottom = std::max(bottom, m.captured(2).toDouble());
        }
        const QString png = QDir(PdfPages::RenderFolder()).filePath(QStringLiteral("print_") + page.name);
        PdfPages::RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"),
                                                       QStringLiteral("100"), QStringLiteral("-singlefile"),
                                                       QStringLiteral("-f"), QStringLiteral("1"),
                                                       QStringLiteral("-l"), QStringLiteral("1"), m_pdf, png});
        const QImage image(png + QStringLiteral(".png"));
        ASSERT_FALSE(image.isNull());
        // A ruled line is a long unbroken run of ink across the row; text never makes one.
        const auto ruled = [&image](int y) {
            int run = 0, longest = 0;
            for (int x = 0; x < image.width(); ++x) {
                run = qGray(image.pixel(x, y)) < 245 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            return longest > image.width() / 3;
        };
        const double scale = 100.0 / 72.0;
        QList<int> through;
        for (int y = int(top * scale) + 1; y < int(bottom * scale); ++y)
            if (ruled(y))
                through << y;
        EXPECT_TRUE(through.isEmpty()) << "rows ruled through the list: " << through.size();
        int below = 0;
        for (int y = int(bottom * scale) + 2; y < image.height(); ++y)
            below += ruled(y) ? 1 : 0;
        EXPECT_GT(below, 0) << "the paper below the list stays ruled";
        // The footer's date stands clear of the frame's bottom line.
        int frame = image.height() - 1;
        while (frame > 0 && !ruled(frame))
            --frame;
        int clear = 0;
        for (int y = frame + 1; y < image.height(); ++y) {
            bool ink = false;
            for (int x = 0; x < image.width() && !ink; ++x)
                ink = qGray(image.pixel(x, y)) < 160;
            if (ink)
                break;
            ++clear;
        }
        EXPECT_GE(clear, 2) << "rows between the frame and the footer";

        // Each entry's line names its day once.
        const QRegularExpression date(QStringLiteral("\\b\\d{1,2}/\\d{1,2}/\\d{2,4}\\b"));
        for (const QString &line : text.split(QLatin1Char('\n')))
            if (line.contains(outside[1]))
                EXPECT_EQ(int(line.count(date)), page.style == 258 ? 1 : 0) << line.toStdString();
    }
}

// The Work Week view prints what it shows with the Multi-day style as it comes: its five days on
// one page, not a second page that begins on the weekend.
TEST_P(DayPrintTest, TheWorkWeekPrintsItsDaysOnOnePageWithTheStylesOwnDays)
{
    if (Busy())
        GTEST_SKIP() << "one calendar shows it";
    // The work week of the program's first start: Monday to Friday.
    const int mask = GetWorkWeekMask();
    SetWorkWeekMask(0x3E);
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWorkWeek));
    Window()->PrintContainer()->GoToDate(1, m_monday);
    const QString text = Print(QStringLiteral("workweek_style_days"));
    SetWorkWeekMask(mask);
    EXPECT_EQ(m_style, 258);
    EXPECT_EQ(int(text.count(QLatin1Char('\f'))), 1) << text.toStdString();
}

// The Work Week view prints what it shows as it comes under every week a person may choose: the
// week's work days, whichever day starts the week and whichever days are work days, on one page,
// and no day the view leaves out.
TEST_P(DayPrintTest, TheWorkWeekPrintsItsOwnDaysUnderEveryWeek)
{
    if (Busy())
        GTEST_SKIP() << "one calendar shows it";
    const struct
    {
        const char *name;
        int firstDay; // 0 Monday .. 6 Sunday
        int workDays; // bit 0 Sunday .. bit 6 Saturday
    } weeks[] = {
        {"Monday first, Monday to Friday", 0, 0x3E},
        {"Wednesday first, Monday to Friday", 2, 0x3E},
        {"Monday first, Monday, Wednesday and Friday", 0, 0x2A},
        {"Sunday first, Sunday to Thursday", 6, 0x1F},
    };
    const int mask = GetWorkWeekMask(), first = GetFirstDayOfWeek();
    for (const auto &week : weeks) {
        SCOPED_TRACE(week.name);
        SetWorkWeekMask(week.workDays);
        SetFirstDayOfWeek(week.firstDay);
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWorkWeek));
        Window()->RefreshViews(true, true);
        Window()->PrintContainer()->GoToDate(1, CDateTime(m_monday.Value() + 2));
        // The week's days, those the view shows and those it leaves out.
        CDateTime start(m_monday.Value() + 2);
        while ((start.GetDayOfWeek() + 5) % 7 != week.firstDay)
            start = CDateTime(start.Value() - 1);
        const QString name = QStringLiteral("workweek_days_%1").arg(week.firstDay * 1000 + week.workDays);
        const QString flat = Print(name).simplified();
        EXPECT_EQ(m_style, 258);
        EXPECT_EQ(CPrintJobRunner::LastPrintedPages(), 1);
        // A day's column caption is one of its caption forms with a weekday.
        for (int d = 0; d < 7; ++d) {
            const CDateTime day(start.Value() + d);
            bool printed = false;
            for (int level = 0; level <= 3; ++level)
                printed = printed || flat.contains(FormatDateCaptionAtLevel(day, level));
            EXPECT_EQ(printed, IsWorkDate(day))
                << FormatDateCaptionAtLevel(day, 2).toStdString() << " in " << flat.left(400).toStdString();
        }
    }
    SetWorkWeekMask(mask);
    SetFirstDayOfWeek(first);
}

INSTANTIATE_TEST_SUITE_P(Calendars, DayPrintTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Busy" : "Sample"; });
