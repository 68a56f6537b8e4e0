// Every print style as a person prints it, File, Print in the real main window, over a data file
// that makes pages hard: items inside and outside the printed hours, all-day items of one and of
// several days, an evening that runs past midnight, subjects, locations and notes of several
// hundred characters without a space or with line breaks, a series, a completed task, and a
// period with nothing in it; the print styles as a fresh installation leaves them, then with all
// six header and footer texts. Every page is rendered (renders/pages_*.png) to be looked at, and
// read back: no word off its page or over another, and what the page is for on it.
#include "MainWndFixture.h"

#include "common/PdfPages.h"
#include "core/dates/DateFormats.h"
#include "core/items/EventItem.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/TaskItem.h"
#include "core/lists/PrintStyleSet.h"
#include "output/print/FakePrintProgress.h"
#include "output/print/PrintDialogQV.h"
#include "output/print/PrintJobRunner.h"
#include "shell/app/FirstRunDefaults.h"
#include "shell/mainwnd/ShellCommands.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPalette>
#include <QRegularExpression>
#include <cstdlib>

namespace {
CDateTime At(const CDateTime &day, int hour, int minute = 0)
{
    return CDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), hour, minute, 0);
}

const QString kLongWord = QStringLiteral("Unbrokenwordwithoutanyspace").repeated(12);

struct Style
{
    int id;
    const char *name;
};
constexpr Style kStyles[] = {{257, "day"},  {258, "multiday"}, {259, "week"},   {260, "month"},
                             {261, "year"}, {262, "table"},    {32, "details"}, {64, "memo"}};

class PrintedPagesTest : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        MainWndFixture::SetUp();
        if (HasFatalFailure())
            return;
        if (!PdfPages::ToolsInstalled())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        m_today = CDateTime(2026, 12, 9); // a Wednesday
        SetClock(m_today);
        ApplyFirstRunDefaults(CProfile::Instance());
        Fill();
        OpenWindow();
        CPrintJobRunner::SetProgressFactory([](QWidget *) { return std::make_unique<FakePrintProgress>(); });
    }
    void TearDown() override
    {
        CPrintJobRunner::SetDialogRunner({});
        CPrintJobRunner::SetProgressFactory({});
        MainWndFixture::TearDown();
    }
    void AddEvent(const QString &subject, const CDateTime &start, int minutes, const QString &location = {},
                  const QString &notes = {}, std::uint32_t recurrence = 0)
    {
        CEventItem event;
        event.SetSubject(subject);
        event.SetLocation(location);
        event.SetNotes(notes);
        event.SetStart(start);
        event.SetDuration(CDateSpan(0, 0, minutes, 0));
        if (recurrence)
            event.SetRecurrence(recurrence | Recur::HasEndDate, 1, 0, At(start, 0),
                                At(start + CDateSpan(30, 0, 0, 0), 0));
        ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    }
    void Fill()
    {
        const CDateTime d = m_today;
        const CDateTime tue(d.Value() - 1), thu(d.Value() + 1);
        const QString lines =
            QStringLiteral("First line of the notes\nSecond line, longer than the first one by a "
                           "good deal of words that run on\n\nAfter an empty line the fourth\n") +
            kLongWord;
        AddEvent(QStringLiteral("Standup"), At(d, 9), 30, QStringLiteral("Room 2"));
        AddEvent(QStringLiteral("Earlyswim"), At(d, 6), 45, QStringLiteral("Pool"));
        AddEvent(QStringLiteral("Latecall"), At(d, 20), 45);
        AddEvent(QStringLiteral("Crossing"), At(d, 7), 180, QStringLiteral("Hall"));
        AddEvent(QStringLiteral("Overnight"), At(d, 22), 300);
        AddEvent(QStringLiteral("Holiday"), At(d, 0), 1440);
        AddEvent(QStringLiteral("Conference"), At(tue, 0), 4 * 1440, QStringLiteral("Lisbon"));
        AddEvent(kLongWord, At(d, 11), 60, kLongWord, lines);
        AddEvent(QStringLiteral("A long subject with spaces that goes on and on across the whole box and "
                                "further than any column can hold on a printed page"),
                 At(thu, 14), 90, QStringLiteral("A location named at length, with many words in it"), lines);
        AddEvent(QStringLiteral("Medication"), At(d - CDateSpan(10, 0, 0, 0), 8), 15, {}, {},
                 Recur::Daily | Recur::ByDate);
        AddEvent(QStringLiteral("Allday") + kLongWord, At(thu, 0), 1440, kLongWord);

        CTaskItem open;
        open.SetSubject(QStringLiteral("Opentask"));
        open.SetDueDate(d);
        ASSERT_EQ(m_doc.StoreTask(open, true), S_OK);
        CTaskItem done;
        done.SetSubject(QStringLiteral("Donetask"));
        done.SetDueDate(tue);
        done.MarkCompleted(tue);
        ASSERT_EQ(m_doc.StoreTask(done, true), S_OK);
        CTaskItem longTask;
        longTask.SetSubject(QStringLiteral("Task") + kLongWord);
        longTask.SetNotes(lines);
        longTask.SetDueDate(thu);
        ASSERT_EQ(m_doc.StoreTask(longTask, true), S_OK);
    }

    // File, Print of a style over [start, end] into a PDF, all items or the view's selection;
    // every page rendered. The pages' text, empty when nothing was printed.
    QString Print(int style, const CDateTime &start, const CDateTime &end, const QString &name,
                  bool all = true)
    {
        m_pdf = m_dir.filePath(name + QStringLiteral(".pdf"));
        QFile::remove(m_pdf);
        m_messages.shown.clear();
        CPrintJobRunner::SetDialogRunner([&](CPrintDialogQV &dialog) {
            dialog.SelectPrinter(CPrintDialogQV::PdfPrinterName());
            dialog.SetOutputFile(m_pdf);
            dialog.SelectStyle(style);
            dialog.SetRange(start, end);
            dialog.SetAllItems(all);
            dialog.accept();
            return dialog.result() == QDialog::Accepted;
        });
        EXPECT_TRUE(Window()->RunCommand(ShellCmd::Print));
        if (!QFile::exists(m_pdf))
            return {};
        PdfPages::RenderAllPages(m_pdf, QStringLiteral("pages_") + name);
        return PdfPages::Text(m_pdf);
    }
    // The last PDF's first page at `dpi`.
    QImage Picture(int dpi) const
    {
        const QString png = m_dir.filePath(QStringLiteral("picture"));
        PdfPages::RunTool(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                           QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                           QStringLiteral("-l"), QStringLiteral("1"), m_pdf, png});
        return QImage(png + QStringLiteral(".png"));
    }
    // The first word on the page that starts with `prefix`.
    PdfPages::Word FindWord(const QString &prefix) const
    {
        for (const PdfPages::Word &w : PdfPages::Words(m_pdf))
            if (w.text.startsWith(prefix))
                return w;
        return {};
    }
    // Whether the page's words stay on it and off one another.
    void ExpectTidy(const QString &name) const
    {
        int words = 0;
        EXPECT_EQ(PdfPages::WordsOutsideTheirPage(m_pdf, words), 0) << name.toStdString();
        EXPECT_GT(words, 0) << name.toStdString();
        const QStringList overlaps = PdfPages::OverlappingWords(m_pdf);
        EXPECT_TRUE(overlaps.isEmpty())
            << name.toStdString() << ": " << overlaps.mid(0, 5).join(QStringLiteral(" | ")).toStdString();
    }
    static int Count(const QString &text, const QString &word)
    {
        return int(text.count(QRegularExpression(QStringLiteral("\\b") + word + QStringLiteral("\\b"))));
    }

    QString m_pdf;
};
} // namespace

TEST_F(PrintedPagesTest, EveryStyleKeepsItsWordsOnThePageAndApart)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    const CDateTime d = m_today;
    // What each style is for, found on its pages: the day's items, or the days themselves.
    const auto expected = [](int style) -> QStringList {
        switch (style) {
        case 258: // narrow boxes: the items listed under the grid and the all-day bars
            return {QStringLiteral("Earlyswim"), QStringLiteral("Latecall"), QStringLiteral("Overnight"),
                    QStringLiteral("Holiday"), QStringLiteral("Conference")};
        case 260: // the day's cell holds its first items and the overflow mark
            return {QStringLiteral("Holiday"), QStringLiteral("Opentask"), QStringLiteral("Early"),
                    QStringLiteral("Cross")};
        case 261:
            return {QStringLiteral("December"), QStringLiteral("2026")};
        case 262:
            return {QStringLiteral("Standup"),  QStringLiteral("Earlyswim"), QStringLiteral("Subject"),
                    QStringLiteral("Location"), QStringLiteral("Start"),     QStringLiteral("Duration")};
        default:
            return {QStringLiteral("Standup"), QStringLiteral("Earlyswim"), QStringLiteral("Crossing"),
                    QStringLiteral("Holiday"), QStringLiteral("Latecall")};
        }
    };
    const auto check = [&](const Style &style, const QString &name, const QString &text) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(text.isEmpty()) << m_messages.LastText().toStdString();
        EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
        for (const QString &word : expected(style.id))
            EXPECT_TRUE(text.contains(word)) << word.toStdString();
        // Beside the TaskPad the Multi-day boxes of overlapping items are narrower than a word:
        // such a box cuts its word at its edge by design, and the page's text keeps it whole.
        if (name == QStringLiteral("multiday_taskpad"))
            return;
        ExpectTidy(name);
    };
    for (bool taskPad : {false, true}) {
        for (int style : {257, 258, 259, 260})
            WriteProfileInt(GetPrintingSection(style), QStringLiteral("PTP"), taskPad ? 1 : 0);
        for (const Style &style : kStyles) {
            if (taskPad && (style.id < 257 || style.id > 260))
                continue;
            const QString name =
                QString::fromLatin1(style.name) + (taskPad ? QStringLiteral("_taskpad") : QString());
            // The Multi-day pages from the day before; the others hold the day itself.
            const CDateTime start = style.id == 258 ? CDateTime(d.Value() - 1) : d;
            check(style, name,
                  Print(style.id, start, CDateTime(start.Value() + (style.id == 258 ? 3 : 0)), name));
        }
    }

    for (int style : {257, 258, 259, 260})
        WriteProfileInt(GetPrintingSection(style), QStringLiteral("PTP"), 0);
    // All six texts, a long one at the left of the footer.
    CPrintStyleSet styles;
    ASSERT_EQ(styles.Load(m_doc.GetDataFile(), false), S_OK);
    CPrintStyle texts;
    texts.headerLeft = QStringLiteral("[Current Calendar]");
    texts.headerCenter = QStringLiteral("Page [Page #]");
    texts.headerRight = QStringLiteral("[Current Date] [Current Time]");
    texts.footerLeft = QStringLiteral("A footer at the left that is long enough to run into the middle one");
    texts.footerCenter = QStringLiteral("[Page #]");
    texts.footerRight = QStringLiteral("Printed on [Current Date] at [Current Time] from [Current Calendar]");
    for (const Style &style : kStyles)
        styles.SetStyle(style.id, texts);
    ASSERT_EQ(styles.Save(m_doc.GetDataFile()), S_OK);
    for (const Style &style : kStyles) {
        const QString name = QString::fromLatin1(style.name) + QStringLiteral("_headed");
        const QString text = Print(style.id, d, d, name);
        check(style, name, text);
        EXPECT_TRUE(text.contains(QStringLiteral("Personal Calendar"))) << name.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Page 1"))) << name.toStdString();
        // The long texts give way to the page number between them.
        EXPECT_TRUE(text.contains(QStringLiteral("A footer at the left"))) << name.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Printed on"))) << name.toStdString();
    }
}

// A Multi-day page gives an item that starts before the printed hours its own start time, lists
// an evening that runs past midnight once, keeps the day lines out of a bar over several days,
// and leaves the day captions clear of the lines between them.
TEST_F(PrintedPagesTest, MultiDayPagesShowItemsAsTheyAre)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    const CDateTime tue(m_today.Value() - 1);
    const QString text = Print(258, tue, CDateTime(tue.Value() + 3), QStringLiteral("multiday_as_they_are"));
    ASSERT_FALSE(text.isEmpty()) << m_messages.LastText().toStdString();
    const QString flat = text.simplified();
    EXPECT_TRUE(flat.contains(QStringLiteral("07:00"))) << "Crossing begins at 07:00";
    EXPECT_FALSE(flat.contains(QStringLiteral("00:00 Cross"))) << "nor at midnight";
    EXPECT_EQ(Count(text, QStringLiteral("Overnight")), 1) << text.toStdString();
    EXPECT_TRUE(flat.contains(QStringLiteral("22:00-03:00 10/12/2026 Overnight")));

    const QImage page = Picture(300);
    ASSERT_FALSE(page.isNull());
    const double scale = 300.0 / 72.0;
    const auto dark = [&page](int x, int y) { return qGray(page.pixel(x, y)) < 128; };
    // No line runs down through the bar's caption.
    const PdfPages::Word conference = FindWord(QStringLiteral("Conference"));
    const PdfPages::Word lisbon = FindWord(QStringLiteral("(Lisbon)"));
    ASSERT_FALSE(conference.box.isEmpty());
    const QRectF caption = conference.box.united(lisbon.box);
    QList<int> through;
    for (int x = int(caption.left() * scale) + 1; x < int(caption.right() * scale); ++x) {
        bool line = true;
        for (int y = int(caption.top() * scale); y <= int(caption.bottom() * scale) && line; ++y)
            line = dark(x, y);
        if (line)
            through << x;
    }
    EXPECT_TRUE(through.isEmpty()) << "columns of ink through the caption: " << through.size();

    // Each day caption keeps a third of a millimetre and more from the lines at its sides, also
    // in the narrow columns beside the TaskPad.
    WriteProfileInt(GetPrintingSection(258), QStringLiteral("PTP"), 1);
    ASSERT_FALSE(Print(258, tue, CDateTime(tue.Value() + 3), QStringLiteral("multiday_narrow")).isEmpty());
    const QImage narrow = Picture(300);
    const auto inked = [&narrow](int x, int y) { return qGray(narrow.pixel(x, y)) < 128; };
    const int clear = int(0.35 / 25.4 * 300);
    const auto words = PdfPages::Words(m_pdf);
    for (const QString &day : {QStringLiteral("Tue"), QStringLiteral("Wed"), QStringLiteral("Thu"),
                               QStringLiteral("Fri"), QStringLiteral("Sat")}) {
        // The caption's words: from the weekday on along its line while they follow closely.
        QRectF box;
        for (std::size_t i = 0; i < words.size() && box.isEmpty(); ++i) {
            if (!words[i].text.startsWith(day))
                continue;
            box = words[i].box;
            for (std::size_t j = i + 1; j < words.size() && qAbs(words[j].box.top() - box.top()) < 0.5 &&
                                        words[j].box.left() - box.right() < 4;
                 ++j)
                box = box.united(words[j].box);
        }
        ASSERT_FALSE(box.isEmpty()) << day.toStdString();
        const int y = int(box.center().y() * scale);
        for (int x = int(box.right() * scale) + 1; x <= int(box.right() * scale) + clear; ++x)
            EXPECT_FALSE(inked(x, y) && inked(x, y - 3) && inked(x, y + 3)) << day.toStdString() << " right";
        for (int x = int(box.left() * scale) - clear; x < int(box.left() * scale); ++x)
            EXPECT_FALSE(inked(x, y) && inked(x, y - 3) && inked(x, y + 3)) << day.toStdString() << " left";
    }
}

// The list of items outside the printed hours goes on in columns when one does not hold it, and
// says how many found no room at all rather than leave them out unsaid.
TEST_F(PrintedPagesTest, AFullListUnderTheGridGoesOnInColumns)
{
    const CDateTime day(m_today.Value() + 7);
    for (int i = 0; i < 25; ++i)
        AddEvent(QStringLiteral("Evening%1").arg(i), At(day, 18 + i / 5, (i % 5) * 10), 20);
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    for (const Style &style : {Style{257, "day"}, Style{258, "multiday"}}) {
        const QString name = QStringLiteral("%1_evenings").arg(QLatin1String(style.name));
        const QString text = Print(style.id, day, CDateTime(day.Value() + (style.id == 258 ? 4 : 0)), name);
        ASSERT_FALSE(text.isEmpty()) << name.toStdString();
        QStringList missing;
        for (int i = 0; i < 25; ++i)
            if (Count(text, QStringLiteral("Evening%1").arg(i)) != 1)
                missing << QString::number(i);
        EXPECT_TRUE(missing.isEmpty())
            << name.toStdString() << ": " << missing.join(QLatin1Char(' ')).toStdString();
        ExpectTidy(name);
    }

    // More than the page holds in any number of columns: the last place counts the rest.
    for (int i = 25; i < 400; ++i)
        AddEvent(QStringLiteral("Evening%1").arg(i), At(day, 18 + (i % 5), i % 60), 5);
    Window()->RefreshViews(true, false);
    const QString text = Print(257, day, day, QStringLiteral("day_evenings_beyond"));
    int shown = 0;
    for (int i = 0; i < 400; ++i)
        shown += Count(text, QStringLiteral("Evening%1").arg(i));
    const QRegularExpression more(QStringLiteral("\\((\\d+) more\\)"));
    const auto m = more.match(text);
    ASSERT_TRUE(m.hasMatch()) << "shown " << shown;
    EXPECT_EQ(shown + m.captured(1).toInt(), 400);
}

// A Memo of what the Week view shows prints an item over several days once, not once a day; so
// does a Memo of that item chosen in the view.
TEST_F(PrintedPagesTest, AMemoOfTheViewPrintsEachItemOnce)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    const QString all = Print(64, m_today, m_today, QStringLiteral("memo_of_the_week"));
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(Count(all, QStringLiteral("Conference")), 1);
    EXPECT_EQ(Count(all, QStringLiteral("Overnight")), 1);
    EXPECT_EQ(Count(all, QStringLiteral("Medication")), 7) << "a series: each day's occurrence";

    ASSERT_TRUE(ClickEntry(*Active()->GetViewCtrl(), [](const QString &s) { return s == "Conference"; }));
    const QString chosen = Print(64, m_today, m_today, QStringLiteral("memo_of_a_choice"), false);
    ASSERT_FALSE(chosen.isEmpty()) << m_messages.LastText().toStdString();
    EXPECT_EQ(Count(chosen, QStringLiteral("Conference")), 1);
    EXPECT_EQ(Count(chosen, QStringLiteral("Subject")), 1);
    EXPECT_EQ(PdfPages::Words(m_pdf).back().page, 1);
}

// A Table of a calendar period whose one location is longer than the page: every column still
// prints, the subjects whole, every heading whole.
TEST_F(PrintedPagesTest, ATableKeepsEveryColumnOnThePage)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    const QString text = Print(262, m_today, m_today, QStringLiteral("table_long_location"));
    ASSERT_FALSE(text.isEmpty());
    for (const QString &word :
         {QStringLiteral("Subject"), QStringLiteral("Location"), QStringLiteral("Start"),
          QStringLiteral("Duration"), QStringLiteral("Item Type"), QStringLiteral("Earlyswim"),
          QStringLiteral("Medication"), QStringLiteral("Conference"), QStringLiteral("Wed 9/12/2026 09:00"),
          QStringLiteral("45 minutes")})
        EXPECT_TRUE(text.contains(word)) << word.toStdString();
    ExpectTidy(QStringLiteral("table_long_location"));
}

// Details of a period with nothing in it: the program says so instead of printing a sheet that
// holds only its footer.
TEST_F(PrintedPagesTest, DetailsOfAnEmptyPeriodSayThereIsNothingToPrint)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    const CDateTime empty(2027, 6, 7);
    EXPECT_TRUE(Print(32, empty, CDateTime(empty.Value() + 6), QStringLiteral("details_empty")).isEmpty());
    EXPECT_FALSE(QFile::exists(m_pdf));
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.LastText(), QStringLiteral("There is nothing to print."));
    // The day with items still prints.
    m_messages.shown.clear();
    EXPECT_TRUE(
        Print(32, m_today, m_today, QStringLiteral("details_day")).contains(QStringLiteral("Standup")));
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
}

// A Memo of an all-day item gives its first and last day, as the editor shows them: a trip from
// Friday to Sunday ends on Sunday, not at the midnight after it. A timed item keeps its times.
TEST_F(PrintedPagesTest, AMemoOfAnAllDayItemEndsOnItsLastDay)
{
    const CDateTime friday(2027, 1, 8);
    AddEvent(QStringLiteral("Trip"), friday, 3 * 1440, QStringLiteral("Mountains"));
    AddEvent(QStringLiteral("Dinner"), At(friday, 19), 120);
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    Active()->GoToDate(1, friday);
    const QString text = Print(64, friday, CDateTime(friday.Value() + 2), QStringLiteral("memo_all_day"));
    ASSERT_FALSE(text.isEmpty()) << m_messages.LastText().toStdString();
    const QString flat = text.simplified();
    const CDateTime sunday(2027, 1, 10), monday(2027, 1, 11);
    EXPECT_TRUE(flat.contains(QStringLiteral("Start: ") + FormatWeekdayDate(friday) +
                              QStringLiteral(" End: ") + FormatWeekdayDate(sunday)))
        << flat.toStdString();
    EXPECT_FALSE(flat.contains(FormatWeekdayDate(monday))) << flat.toStdString();
    const QString &format = GetLocaleFormats().weekdayDateTime;
    EXPECT_TRUE(flat.contains(QStringLiteral("End: ") + FormatDateTime(At(friday, 21), format)))
        << flat.toStdString();
}

// "Print background" of the Table style fills the table with the list's background as the list
// shows it on screen: the desktop's window colour, here a pale blue (also when the Table is
// printed from a calendar view); without it, or without colour, the table is white, and a white
// list prints white.
TEST_F(PrintedPagesTest, ATablePrintsTheListsBackground)
{
    const QPalette desktop = QApplication::palette();
    struct BackToTheDesktop
    {
        QPalette palette;
        ~BackToTheDesktop() { QApplication::setPalette(palette); }
    } back{desktop};
    QPalette pale = desktop;
    pale.setColor(QPalette::Base, QColor(0xD0, 0xE8, 0xFF));
    QApplication::setPalette(pale);
    QApplication::processEvents();
    const QRgb background = qRgb(0xD0, 0xE8, 0xFF);
    const QString section = GetPrintingSection(262);
    // The background under the subject "Standup", well right of the word, in the subject cell.
    const auto shownUnderStandup = [this]() -> QRgb {
        const QImage page = Picture(150);
        const PdfPages::Word word = FindWord(QStringLiteral("Standup"));
        if (page.isNull() || word.box.isEmpty())
            return 0;
        const double scale = 150.0 / 72.0;
        return page.pixel(int((word.box.right() + 12) * scale), int(word.box.center().y() * scale));
    };
    struct Case
    {
        int view;
        int colour, back;
        QRgb expected;
    } cases[] = {
        {ShellCmd::ViewEventList, 1, 1, background},
        {ShellCmd::ViewWeek, 1, 1, background},
        {ShellCmd::ViewEventList, 1, 0, qRgb(0xFF, 0xFF, 0xFF)},
        {ShellCmd::ViewEventList, 0, 1, qRgb(0xFF, 0xFF, 0xFF)},
        {ShellCmd::ViewEventList, 1, 1, qRgb(0xFF, 0xFF, 0xFF)}, // on a white desktop
    };
    for (const Case &c : cases) {
        if (&c == &cases[4]) {
            QApplication::setPalette(desktop);
            QApplication::processEvents();
        }
        SCOPED_TRACE(QStringLiteral("view %1, colour %2, background %3")
                         .arg(c.view)
                         .arg(c.colour)
                         .arg(c.back)
                         .toStdString());
        WriteProfileInt(section, QStringLiteral("C"), c.colour);
        WriteProfileInt(section, QStringLiteral("B"), c.back);
        ASSERT_TRUE(Window()->RunCommand(c.view));
        const QString name = QStringLiteral("table_background_%1").arg(&c - cases);
        ASSERT_TRUE(Print(262, m_today, m_today, name).contains(QStringLiteral("Standup")));
        const QRgb shown = shownUnderStandup();
        EXPECT_LE(std::abs(qRed(shown) - qRed(c.expected)), 6) << std::hex << shown;
        EXPECT_LE(std::abs(qGreen(shown) - qGreen(c.expected)), 6) << std::hex << shown;
        EXPECT_LE(std::abs(qBlue(shown) - qBlue(c.expected)), 6) << std::hex << shown;
        ExpectTidy(name);
    }
}

// As a fresh installation leaves them, every style but Year ends its pages with the date and
// time of printing at the right of the footer; Multi-day as the others.
TEST_F(PrintedPagesTest, FreshStylesPrintTheDateAndTimeInTheFooter)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    const QString printed = FormatShortDate(GetNow()) + QLatin1Char(' ') + FormatTime(GetNow());
    for (const Style &style : kStyles) {
        if (style.id == 261)
            continue;
        SCOPED_TRACE(style.name);
        const QString name = QStringLiteral("footer_%1").arg(QLatin1String(style.name));
        ASSERT_FALSE(Print(style.id, m_today, m_today, name).isEmpty())
            << m_messages.LastText().toStdString();
        // The lowest line of the first page.
        const std::vector<PdfPages::Word> words = PdfPages::Words(m_pdf);
        double bottom = 0;
        for (const PdfPages::Word &w : words)
            if (w.page == 1)
                bottom = std::max(bottom, w.box.bottom());
        QStringList line;
        for (const PdfPages::Word &w : words)
            if (w.page == 1 && w.box.bottom() > bottom - 2)
                line << w.text;
        EXPECT_TRUE(line.join(QLatin1Char(' ')).endsWith(printed))
            << line.join(QLatin1Char(' ')).toStdString();
    }
}
