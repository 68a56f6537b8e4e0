// Print preview as a person meets it in the real main window over a data file: File, Print
// Preview takes the place of the panes, its bar steps the pages, shows one or two, zooms, prints
// and closes; every way out brings the panes back as they were and enables the reminder windows.
#include "common/BusyCalendar.h"
#include "common/QtPrinters.h"
#include "core/system/Messages.h"
#include "output/print/FakePrintProgress.h"
#include "output/print/PrintDialogQV.h"
#include "output/print/PrintJobRunner.h"
#include "output/print/PrintPageView.h"
#include "output/print/PrintPreviewBar.h"
#include "output/print/PrintPreviewView.h"
#include "output/print/PrintRequest.h"
#include "output/print/PrintStyleDlg.h"
#include "shell/datafile/DataFileCommands.h"
#include "shell/mainwnd/MainWndFixture.h"
#include "shell/mainwnd/PrintPreviewMode.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/bars/ItemsStatusBar.h"
#include "toolkit/menus/MenuBarEx.h"
#include "toolkit/navigator/DatePickerCtrl.h"

#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>

namespace {

// The date a date field of the print dialog shows.
QDate ShownDate(const CDatePickerCtrl *field)
{
    CDateTime date;
    if (!field->GetDateTime(date) || !date.IsValid())
        return QDate();
    return QDate(date.GetYear(), date.GetMonth(), date.GetDay());
}
QString RenderFolder()
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("renders"));
    QDir().mkpath(folder);
    return folder;
}

// What the window shows around and in place of the preview.
struct Layout
{
    bool menu = false, rebar = false, info = false, panes = false, status = false;
    QRect panesGeometry;
    bool operator==(const Layout &) const = default;
};

class PrintPreviewTest : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        MainWndFixture::SetUp();
        if (HasFatalFailure())
            return;
        BusyCalendarShape shape;
        shape.first = m_today;
        shape.days = 7;
        shape.events = 120;
        shape.tasks = 10;
        ASSERT_EQ(FillBusyCalendar(m_doc, shape), S_OK);
        OpenWindow();
        // The reminder windows as the program switches them, seen at the boundary.
        SetReminderWindowsEnabler([this](bool enable) { m_reminderCalls.push_back(enable); });
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewEventList));
        QApplication::processEvents();
    }
    void TearDown() override
    {
        CPrintJobRunner::SetDialogRunner({});
        CPrintJobRunner::SetProgressFactory({});
        MainWndFixture::TearDown();
        SetReminderWindowsEnabler(nullptr);
    }

  public:
    using MainWndFixture::Window;
    CPrintPreviewMode &Mode() const { return Window()->PreviewMode(); }
    CPrintPreviewView *View() const { return Mode().View(); }
    bool RemindersEnabled() const
    {
        return GetReminderWindowsHoldNesting() == 0 && (m_reminderCalls.empty() || m_reminderCalls.back());
    }
    Layout Snapshot() const
    {
        Layout l;
        l.menu = Window()->MenuBar()->isVisibleTo(Window());
        l.rebar = Window()->findChild<QWidget *>(QStringLiteral("reBar"))->isVisibleTo(Window());
        l.info = Window()->findChild<QWidget *>(QStringLiteral("infoBar"))->isVisibleTo(Window());
        l.panes = Area()->isVisibleTo(Window());
        l.status = Window()->StatusBar()->isVisibleTo(Window());
        l.panesGeometry = Area()->geometry();
        return l;
    }
    void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // Opens the preview with the toolbar's Print Preview and checks it stands in the window.
    void OpenPreview()
    {
        ASSERT_TRUE(Window()->CommandState(ShellCmd::PrintPreview).enabled);
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::PrintPreview));
        Settle();
        ASSERT_TRUE(Mode().IsActive()) << m_messages.LastText().toStdString();
        ASSERT_NE(View(), nullptr);
        EXPECT_TRUE(View()->isVisible());
        EXPECT_GT(GetReminderWindowsHoldNesting(), 0);
        ASSERT_FALSE(m_reminderCalls.empty());
        EXPECT_FALSE(m_reminderCalls.back());
    }
    void TriggerBar(int id)
    {
        QAction *action = View()->Bar()->Action(id);
        ASSERT_NE(action, nullptr) << id;
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
        Settle();
    }
    void SaveRender(const QString &name)
    {
        EXPECT_TRUE(Window()->grab().toImage().save(RenderFolder() + QStringLiteral("/%1.png").arg(name)));
    }

  protected:
    std::vector<bool> m_reminderCalls;
};
} // namespace

TEST_F(PrintPreviewTest, TakesThePlaceOfThePanesOnceAndCloseBringsThemBack)
{
    const Layout before = Snapshot();
    ASSERT_TRUE(before.panes && before.menu && before.rebar);
    OpenPreview();
    const Layout during = Snapshot();
    EXPECT_FALSE(during.panes);
    EXPECT_FALSE(during.menu);
    EXPECT_FALSE(during.rebar);
    EXPECT_FALSE(during.info);
    EXPECT_EQ(during.status, before.status);
    // The Event List previews as a table, through the job that prints it.
    EXPECT_EQ(View()->Request().style, 262);
    EXPECT_EQ(View()->LastResult(), CPrintJob::Result::Printed);
    const int pages = View()->PageCount();
    EXPECT_GT(pages, 1);
    EXPECT_EQ(View()->CurrentPage(), 1);
    SaveRender(QStringLiteral("shell_print_preview_table"));

    // A second Print Preview while one runs is grey and changes nothing.
    CPrintPreviewView *first = View();
    const int held = GetReminderWindowsHoldNesting();
    const std::size_t calls = m_reminderCalls.size();
    EXPECT_FALSE(Window()->RunCommand(ShellCmd::PrintPreview));
    EXPECT_FALSE(Window()->RunCommand(ShellCmd::PrintPreviewRun));
    Settle();
    EXPECT_EQ(View(), first);
    EXPECT_EQ(View()->PageCount(), pages);
    EXPECT_EQ(GetReminderWindowsHoldNesting(), held);
    EXPECT_EQ(m_reminderCalls.size(), calls);
    EXPECT_EQ(Snapshot(), during);

    TriggerBar(CPrintPreviewBar::CmdClose);
    EXPECT_FALSE(Mode().IsActive());
    EXPECT_EQ(Window()->findChild<CPrintPreviewView *>(), nullptr);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(RemindersEnabled());
    // The layout saved is the panes'.
    Window()->SaveLayout();
    EXPECT_EQ(GetProfileInt(QStringLiteral("Common"), QStringLiteral("Toolbar"), -1), 1);
}

TEST_F(PrintPreviewTest, PageStepsOneOrTwoPagesAndZoom)
{
    OpenPreview();
    const int pages = View()->PageCount();
    ASSERT_GE(pages, 4);
    EXPECT_FALSE(View()->Bar()->Action(CPrintPreviewBar::CmdPrevPage)->isEnabled());
    TriggerBar(CPrintPreviewBar::CmdNextPage);
    EXPECT_EQ(View()->CurrentPage(), 2);
    TriggerBar(CPrintPreviewBar::CmdPrevPage);
    EXPECT_EQ(View()->CurrentPage(), 1);
    // The main window's route reaches the preview's commands too.
    EXPECT_TRUE(Window()->RunCommand(CPrintPreviewBar::CmdNextPage));
    EXPECT_EQ(View()->CurrentPage(), 2);

    TriggerBar(CPrintPreviewBar::CmdOneTwo);
    EXPECT_TRUE(View()->ShowsTwoPages());
    EXPECT_EQ(View()->Bar()->Action(CPrintPreviewBar::CmdOneTwo)->text(), QStringLiteral("O&ne Page"));
    const int beforeStep = View()->CurrentPage();
    TriggerBar(CPrintPreviewBar::CmdNextPage);
    EXPECT_EQ(View()->CurrentPage(), std::min(pages, beforeStep + 2));
    SaveRender(QStringLiteral("shell_print_preview_two_pages"));
    TriggerBar(CPrintPreviewBar::CmdOneTwo);
    EXPECT_FALSE(View()->ShowsTwoPages());

    const double fit = View()->ZoomFactor();
    TriggerBar(CPrintPreviewBar::CmdZoomIn);
    EXPECT_GT(View()->ZoomFactor(), fit);
    TriggerBar(CPrintPreviewBar::CmdZoomOut);
    TriggerBar(CPrintPreviewBar::CmdZoomOut);
    EXPECT_LT(View()->ZoomFactor(), fit);

    // Stepping past the last page stays on it.
    for (int i = 0; i < pages + 2 && View()->Bar()->Action(CPrintPreviewBar::CmdNextPage)->isEnabled(); ++i)
        TriggerBar(CPrintPreviewBar::CmdNextPage);
    EXPECT_EQ(View()->CurrentPage(), pages);
    EXPECT_FALSE(Window()->CommandState(CPrintPreviewBar::CmdNextPage).enabled);
}

namespace {
// The pages a render of the preview shows: the boxes of what differs from the background around
// them, found on a coarse grid, largest first.
std::vector<QRect> PagesIn(const QImage &image)
{
    constexpr int step = 4;
    const QRgb background = image.pixel(6, 6); // inside any frame, outside the pages
    const int w = image.width() / step, h = image.height() / step;
    std::vector<int> seen(std::size_t(w) * std::size_t(h), 0);
    const auto isPage = [&](int x, int y) { return image.pixel(x * step + 2, y * step + 2) != background; };
    std::vector<QRect> pages;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (seen[std::size_t(y * w + x)] || !isPage(x, y))
                continue;
            QRect box(x, y, 1, 1);
            std::vector<QPoint> todo{{x, y}};
            seen[std::size_t(y * w + x)] = 1;
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                box |= QRect(p, QSize(1, 1));
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint n = p + d;
                    if (n.x() < 0 || n.y() < 0 || n.x() >= w || n.y() >= h ||
                        seen[std::size_t(n.y() * w + n.x())] || !isPage(n.x(), n.y()))
                        continue;
                    seen[std::size_t(n.y() * w + n.x())] = 1;
                    todo.push_back(n);
                }
            }
            // Specks are not pages, nor is a frame around the whole view.
            const bool frame =
                box.left() == 0 || box.top() == 0 || box.right() == w - 1 || box.bottom() == h - 1;
            if (box.width() >= 12 && box.height() >= 12 && !frame)
                pages.emplace_back(box.x() * step, box.y() * step, box.width() * step, box.height() * step);
        }
    std::sort(pages.begin(), pages.end(), [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
    return pages;
}
} // namespace

TEST_F(PrintPreviewTest, TwoPagesShowTheCurrentPageAndTheNextSideBySide)
{
    OpenPreview();
    const int pages = View()->PageCount();
    ASSERT_GE(pages, 4);
    TriggerBar(CPrintPreviewBar::CmdOneTwo);
    ASSERT_TRUE(View()->ShowsTwoPages());
    QWidget *shown = View()->Pages();
    // Page 1 and page 2, then page 3 and page 4: each pair side by side at the same height and
    // the same size, nothing above or below them.
    for (int step = 0; step < 2; ++step) {
        Settle();
        const QImage render = shown->grab().toImage();
        render.save(RenderFolder() + QStringLiteral("/shell_print_preview_two_pages_%1.png").arg(step + 1));
        const std::vector<QRect> found = PagesIn(render);
        QString boxes;
        for (const QRect &r : found)
            boxes += QStringLiteral(" (%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        ASSERT_EQ(found.size(), 2u) << "from page " << View()->CurrentPage() << ":" << boxes.toStdString();
        EXPECT_LT(found[0].right(), found[1].left());
        EXPECT_NEAR(found[0].top(), found[1].top(), 8);
        EXPECT_NEAR(found[0].height(), found[1].height(), 8);
        EXPECT_NEAR(found[0].width(), found[1].width(), 8);
        // Together they fill the view across, not one page in a corner of a book layout.
        EXPECT_GT(found[1].right() - found[0].left(), shown->width() / 2);
        EXPECT_EQ(View()->CurrentPage(), 1 + 2 * step);
        TriggerBar(CPrintPreviewBar::CmdNextPage);
    }
    // One page again: the current one alone.
    TriggerBar(CPrintPreviewBar::CmdOneTwo);
    Settle();
    EXPECT_EQ(PagesIn(shown->grab().toImage()).size(), 1u);
}

TEST_F(PrintPreviewTest, EveryWayOutEnablesTheRemindersAndRestoresThePanes)
{
    const Layout before = Snapshot();
    struct Way
    {
        const char *name;
        std::function<void(PrintPreviewTest &)> leave;
    } ways[] = {
        {"Close", [](PrintPreviewTest &t) { t.TriggerBar(CPrintPreviewBar::CmdClose); }},
        {"Escape",
         [](PrintPreviewTest &t) {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QWidget *target = t.View()->Pages()->focusWidget() ? t.View()->Pages()->focusWidget()
                                                                 : t.View()->Pages();
             QApplication::sendEvent(target, &press);
             t.Settle();
         }},
        {"closing the main window",
         [](PrintPreviewTest &t) {
             // The window stays: closing it ends the preview instead.
             EXPECT_FALSE(t.Window()->close());
             t.Settle();
             EXPECT_TRUE(t.Window()->isVisible());
         }},
        {"Print, cancelled in its dialog",
         [](PrintPreviewTest &t) {
             bool previewGone = false;
             CPrintJobRunner::SetDialogRunner([&](CPrintDialogQV &dialog) {
                 previewGone = !t.Mode().IsActive();
                 EXPECT_EQ(dialog.SelectedStyle(), 262);
                 return false;
             });
             t.TriggerBar(CPrintPreviewBar::CmdPrint);
             EXPECT_TRUE(previewGone);
             CPrintJobRunner::SetDialogRunner({});
         }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        OpenPreview();
        way.leave(*this);
        EXPECT_FALSE(Mode().IsActive());
        EXPECT_TRUE(RemindersEnabled());
        EXPECT_EQ(Snapshot(), before);
    }
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
}

TEST_F(PrintPreviewTest, PrintFromThePreviewPrintsWhatItShowed)
{
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("from_preview.pdf"));
    OpenPreview();
    const int pages = View()->PageCount();
    CPrintJobRunner::SetDialogRunner([&](CPrintDialogQV &dialog) {
        dialog.SelectPrinter(CPrintDialogQV::PdfPrinterName());
        dialog.SetOutputFile(pdf);
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    });
    TriggerBar(CPrintPreviewBar::CmdPrint);
    EXPECT_FALSE(Mode().IsActive());
    EXPECT_TRUE(RemindersEnabled());
    ASSERT_TRUE(QFile::exists(pdf)) << m_messages.LastText().toStdString();
    EXPECT_EQ(CPrintJobRunner::LastPrintedPages(), pages);
}

// "Hide when minimised" with a tray at hand: minimising while the preview shows leaves the window
// minimised with its preview, as closing it would end the preview and not hide it. Back from the
// taskbar the preview is there; then, with "exit on close", closing ends the preview and closing
// again ends the program.
TEST_F(PrintPreviewTest, MinimisedWithHideToTrayTheWindowKeepsItsPreviewAndCloseStillExits)
{
    CMainFrame::SetTrayHostProbe([] { return true; });
    m_frame->AddTrayIcon();
    CMainFrame::SetTrayHostProbe({});
    ASSERT_TRUE(m_frame->HasTrayIcon());
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("MWHM"), 1);
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("MWMX"), 1);
    // Were the window to go to the tray, its notice would wait for an answer.
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("X"), 0);
    bool closed = false;
    QObject::connect(m_frame.get(), &CMainFrame::Closed, [&closed] { closed = true; });

    OpenPreview();
    const QPointer<CMainWnd> window = Window();
    window->showMinimized();
    Settle();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isMinimized());
    EXPECT_TRUE(Mode().IsActive());
    EXPECT_FALSE(closed);

    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    Settle();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(Mode().IsActive());
    EXPECT_TRUE(View() && View()->isVisible());

    EXPECT_FALSE(window->close());
    Settle();
    EXPECT_FALSE(closed);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible()) << "the window went to the tray";
    EXPECT_FALSE(Mode().IsActive());
    EXPECT_TRUE(RemindersEnabled());

    window->close();
    for (int i = 0; i < 20 && !closed; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(m_doc.IsOpen());
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
}

// The bar's buttons as a person works them from the keyboard: each shows its underlined letter,
// no two share one, and Alt with the letter, pressed on the real window, presses the button.
TEST_F(PrintPreviewTest, AltWithEachButtonsLetterPressesIt)
{
    OpenPreview();
    ASSERT_GE(View()->PageCount(), 4);
    CPrintPreviewBar *bar = View()->Bar();
    std::vector<int> pressed;
    QObject::connect(bar, &CPrintPreviewBar::commandTriggered, [&pressed](int id) { pressed.push_back(id); });
    // Alt and the letter on whatever has the keyboard; true once a button answered.
    const auto altPress = [&](Qt::Key key) {
        QApplication::setActiveWindow(Window());
        const std::size_t before = pressed.size();
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : Window();
        QTest::keyClick(target, key, Qt::AltModifier);
        for (int i = 0; i < 200 && pressed.size() == before; ++i)
            QTest::qWait(10); // a mnemonic click lets the button show pressed for a moment
        Settle();
        return pressed.size() > before;
    };
    const auto letterOf = [bar](int id) {
        auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(bar->Action(id)));
        return button ? QKeySequence::mnemonic(button->text()) : QKeySequence();
    };
    const int ids[] = {CPrintPreviewBar::CmdPrint,    CPrintPreviewBar::CmdSetup,  CPrintPreviewBar::CmdPrevPage,
                       CPrintPreviewBar::CmdNextPage, CPrintPreviewBar::CmdOneTwo, CPrintPreviewBar::CmdZoomIn,
                       CPrintPreviewBar::CmdZoomOut,  CPrintPreviewBar::CmdClose};
    QSet<QString> letters;
    for (int id : ids) {
        const QKeySequence letter = letterOf(id);
        EXPECT_FALSE(letter.isEmpty()) << id;
        letters.insert(letter.toString());
    }
    EXPECT_EQ(letters.size(), int(std::size(ids))) << "two buttons share a letter";
    SaveRender(QStringLiteral("shell_print_preview_bar_letters"));

    ASSERT_TRUE(altPress(Qt::Key_X)); // Ne&xt Page
    EXPECT_EQ(View()->CurrentPage(), 2);
    ASSERT_TRUE(altPress(Qt::Key_V)); // Pre&v. Page
    EXPECT_EQ(View()->CurrentPage(), 1);
    ASSERT_TRUE(altPress(Qt::Key_T)); // &Two Page
    EXPECT_TRUE(View()->ShowsTwoPages());
    EXPECT_EQ(letterOf(CPrintPreviewBar::CmdOneTwo), QKeySequence(Qt::ALT | Qt::Key_N));
    ASSERT_TRUE(altPress(Qt::Key_N)); // O&ne Page
    EXPECT_FALSE(View()->ShowsTwoPages());
    const double fit = View()->ZoomFactor();
    ASSERT_TRUE(altPress(Qt::Key_I)); // Zoom &In
    EXPECT_GT(View()->ZoomFactor(), fit);
    ASSERT_TRUE(altPress(Qt::Key_O)); // Zoom &Out
    EXPECT_LE(View()->ZoomFactor(), fit);
    bool pressedSetup = false;
    EXPECT_TRUE(WithDialog<CPrintStyleDlg>([&] { pressedSetup = altPress(Qt::Key_S); }, // &Setup...
                                           [](CPrintStyleDlg &) {}));
    EXPECT_TRUE(pressedSetup);
    ASSERT_TRUE(Mode().IsActive());
    ASSERT_TRUE(altPress(Qt::Key_C)); // &Close
    EXPECT_FALSE(Mode().IsActive());
    EXPECT_TRUE(RemindersEnabled());

    // &Print... prints what the preview showed.
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("by_keyboard.pdf"));
    CPrintJobRunner::SetDialogRunner([&](CPrintDialogQV &dialog) {
        dialog.SelectPrinter(CPrintDialogQV::PdfPrinterName());
        dialog.SetOutputFile(pdf);
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    });
    OpenPreview();
    bar = View()->Bar();
    pressed.clear();
    QObject::connect(bar, &CPrintPreviewBar::commandTriggered, [&pressed](int id) { pressed.push_back(id); });
    ASSERT_TRUE(altPress(Qt::Key_P));
    EXPECT_FALSE(Mode().IsActive());
    EXPECT_TRUE(QFile::exists(pdf)) << m_messages.LastText().toStdString();
}

TEST_F(PrintPreviewTest, AJobThatCannotStartLeavesNoPreviewBehind)
{
    const Layout before = Snapshot();
    // A request for a style the job cannot print, as another command may leave it.
    CurrentPrintRequest().style = 12345;
    CurrentPrintRequest().flags = 0;
    EXPECT_TRUE(Window()->RunCommand(ShellCmd::PrintPreviewRun));
    Settle();
    EXPECT_FALSE(Mode().IsActive());
    EXPECT_EQ(Window()->findChild<CPrintPreviewView *>(), nullptr);
    EXPECT_TRUE(RemindersEnabled());
    ASSERT_FALSE(m_reminderCalls.empty()); // they were disabled, and enabled again
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(PrintPreviewTest, ClosingTheFileOrTheWindowEndsThePreview)
{
    OpenPreview();
    // File, Close is grey while the preview shows; the file closing all the same (the session
    // ending under it) ends the preview.
    EXPECT_FALSE(Window()->CommandState(ShellCmd::FileClose).enabled);
    Window()->FileCommands().OnClose();
    Settle();
    EXPECT_FALSE(Mode().IsActive());
    EXPECT_TRUE(RemindersEnabled());
    EXPECT_TRUE(Area()->isVisibleTo(Window()));
    EXPECT_FALSE(Window()->CommandState(ShellCmd::PrintPreview).enabled);

    // The window going while the preview shows (the program ends).
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false), S_OK);
    Window()->RefreshViews(true, false);
    OpenPreview();
    delete Window();
    EXPECT_TRUE(RemindersEnabled());
}

TEST_F(PrintPreviewTest, PerStyleEntriesAndThePageSetupPreviewButton)
{
    // The Memo entry of the File menu's Print Preview previews what the list holds.
    ASSERT_TRUE(Window()->CommandState(ShellCmd::PreviewMemo).enabled);
    EXPECT_TRUE(Window()->CommandState(ShellCmd::PreviewDay).enabled);
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::PreviewMemo));
    Settle();
    ASSERT_TRUE(Mode().IsActive());
    EXPECT_EQ(View()->Request().style, 64);
    TriggerBar(CPrintPreviewBar::CmdClose);

    // A calendar view previews its period as Details from its Page Setup's Print Preview.
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    Settle();
    const bool seen = WithDialog<CPrintStyleDlg>([this] { Window()->RunCommand(ShellCmd::PageSetupDetails); },
                                                 [](CPrintStyleDlg &dialog) {
                                                     ASSERT_NE(dialog.PreviewButton(), nullptr);
                                                     dialog.PreviewButton()->click();
                                                 });
    ASSERT_TRUE(seen);
    Settle();
    ASSERT_TRUE(Mode().IsActive()) << m_messages.LastText().toStdString();
    EXPECT_EQ(View()->Request().style, 32);
    EXPECT_GE(View()->PageCount(), 1);
    SaveRender(QStringLiteral("shell_print_preview_details"));
    TriggerBar(CPrintPreviewBar::CmdClose);
    EXPECT_TRUE(RemindersEnabled());

    // The lists offer no Details preview from Page Setup.
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewEventList));
    Settle();
    EXPECT_TRUE(WithDialog<CPrintStyleDlg>([this] { Window()->RunCommand(ShellCmd::PageSetupDetails); },
                                           [](CPrintStyleDlg &dialog) {
                                               EXPECT_EQ(dialog.PreviewButton(), nullptr);
                                           }));
    EXPECT_FALSE(Mode().IsActive());

    // Each calendar style's Page Setup opens its own options, and its Preview shows its pages.
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
    Settle();
    for (int id : {ShellCmd::PageSetupDay, ShellCmd::PageSetupMultiDay, ShellCmd::PageSetupWeek,
                   ShellCmd::PageSetupMonth, ShellCmd::PageSetupYear})
        ASSERT_TRUE(Window()->CommandState(id).enabled) << id;
    ASSERT_TRUE(WithDialog<CPrintStyleDlg>([this] { Window()->RunCommand(ShellCmd::PageSetupMonth); },
                                           [](CPrintStyleDlg &dialog) {
                                               ASSERT_NE(dialog.PreviewButton(), nullptr);
                                               dialog.PreviewButton()->click();
                                           }));
    Settle();
    ASSERT_TRUE(Mode().IsActive()) << m_messages.LastText().toStdString();
    EXPECT_EQ(View()->Request().style, 260);
    EXPECT_GE(View()->PageCount(), 1);
    SaveRender(QStringLiteral("shell_print_preview_month"));
    TriggerBar(CPrintPreviewBar::CmdClose);
    EXPECT_TRUE(RemindersEnabled());
}

TEST_F(PrintPreviewTest, FilePrintOffersTheShownViewsStyleAndPeriod)
{
    // Saturday 12 December 2026, in a Monday-first week.
    struct Case
    {
        int view;
        int style;
        QDate start, end;
    } cases[] = {
        {ShellCmd::ViewDay, 257, QDate(2026, 12, 12), QDate(2026, 12, 12)},
        // The work week's work days, as it shows them (a style that prints whole work weeks
        // widens them to the week).
        {ShellCmd::ViewWorkWeek, 258, QDate(2026, 12, 7), QDate(2026, 12, 11)},
        {ShellCmd::ViewWeek, 259, QDate(2026, 12, 7), QDate(2026, 12, 13)},
        {ShellCmd::ViewMonth, 260, QDate(2026, 12, 1), QDate(2026, 12, 31)},
        {ShellCmd::ViewYear, 261, QDate(2026, 1, 1), QDate(2026, 12, 31)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        ASSERT_TRUE(Window()->RunCommand(c.view));
        Settle();
        int style = 0;
        QDate start, end;
        bool rangeShown = false;
        CPrintJobRunner::SetDialogRunner([&](CPrintDialogQV &dialog) {
            style = dialog.SelectedStyle();
            start = ShownDate(dialog.StartEdit());
            end = ShownDate(dialog.EndEdit());
            rangeShown = dialog.StartEdit()->isVisibleTo(&dialog);
            return false;
        });
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::Print));
        EXPECT_EQ(style, c.style);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
        EXPECT_TRUE(rangeShown);
        EXPECT_TRUE(RemindersEnabled());
    }
    // A later day of the month view's own period moves the range with it.
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Next));
    Settle();
    QDate start;
    CPrintJobRunner::SetDialogRunner([&](CPrintDialogQV &dialog) {
        start = ShownDate(dialog.StartEdit());
        return false;
    });
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Print));
    EXPECT_EQ(start, QDate(2027, 1, 1));
}

TEST_F(PrintPreviewTest, ThePrintDialogsPreviewShowsItsStyleAndRange)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
    Settle();
    const Layout before = Snapshot();
    // An end before the start keeps the dialog open with its warning; mended, Preview
    // previews the dialog's style and range instead of printing.
    bool keptOpen = false;
    CPrintJobRunner::SetDialogRunner([&](CPrintDialogQV &dialog) {
        EXPECT_TRUE(dialog.PreviewButton()->isVisibleTo(&dialog));
        dialog.SelectStyle(259);
        dialog.SetRange(CDateTime(2026, 12, 14), CDateTime(2026, 12, 1));
        dialog.PreviewButton()->click();
        keptOpen = dialog.result() != QDialog::Accepted && !dialog.PreviewRequested();
        dialog.SetRange(CDateTime(2026, 12, 1), CDateTime(2026, 12, 14));
        dialog.PreviewButton()->click();
        return dialog.result() == QDialog::Accepted;
    });
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Print));
    EXPECT_TRUE(keptOpen);
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.LastText().contains(QStringLiteral("before the start date")));
    EXPECT_EQ(CPrintJobRunner::LastCountedPages(), 0); // nothing printed
    Settle();
    ASSERT_TRUE(Mode().IsActive());
    EXPECT_EQ(View()->Request().style, 259);
    EXPECT_EQ(View()->Request().rangeStart.DatePart(), CDateTime(2026, 12, 1));
    EXPECT_EQ(View()->Request().rangeEnd.DatePart(), CDateTime(2026, 12, 14));
    // Whole weeks from Monday 30 November to Sunday 20 December.
    EXPECT_EQ(View()->PageCount(), 3);
    EXPECT_FALSE(RemindersEnabled());
    SaveRender(QStringLiteral("shell_print_preview_from_dialog"));
    TriggerBar(CPrintPreviewBar::CmdClose);
    EXPECT_FALSE(Mode().IsActive());
    EXPECT_TRUE(RemindersEnabled());
    EXPECT_EQ(Snapshot(), before);

    // After the preview, OK of the same dialog prints, as a person sends the pages out.
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("after_preview.pdf"));
    CPrintJobRunner::SetProgressFactory([](QWidget *) { return std::make_unique<FakePrintProgress>(); });
    CPrintJobRunner::SetDialogRunner([&](CPrintDialogQV &dialog) {
        EXPECT_EQ(dialog.SelectedStyle(), 260); // File, Print offers the view's own again
        dialog.SelectPrinter(CPrintDialogQV::PdfPrinterName());
        dialog.SetOutputFile(pdf);
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    });
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Print));
    Settle();
    EXPECT_FALSE(Mode().IsActive());
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(CPrintJobRunner::LastPrintedPages(), 1);
}

TEST_F(PrintPreviewTest, TheMonthViewsPreviewAndItsPrintKeepToTheMonth)
{
    // The grid shows days of November and January around December; the pages are December's.
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
    Settle();
    OpenPreview();
    EXPECT_EQ(View()->Request().style, 260);
    EXPECT_EQ(View()->Request().rangeStart.DatePart(), CDateTime(2026, 12, 1));
    EXPECT_EQ(View()->Request().rangeEnd.DatePart(), CDateTime(2026, 12, 31));
    EXPECT_EQ(View()->PageCount(), 1);
    QDate start, end;
    CPrintJobRunner::SetDialogRunner([&](CPrintDialogQV &dialog) {
        start = ShownDate(dialog.StartEdit());
        end = ShownDate(dialog.EndEdit());
        return false;
    });
    TriggerBar(CPrintPreviewBar::CmdPrint);
    EXPECT_EQ(start, QDate(2026, 12, 1));
    EXPECT_EQ(end, QDate(2026, 12, 31));
    EXPECT_TRUE(RemindersEnabled());
}
