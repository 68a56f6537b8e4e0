// Appearance settings as a person changes them and sees them: in one start of the program, the
// pane colours, a task colour and the toolbar's icon size on Options' Appearance page, then an
// item type's colours and font in its editor and the list's gradient on the Item Types page,
// each through the real dialogs (the colour dialog typed into, every window answered through its
// buttons) and OK'd. Each reaches every place that shows it at once, read from what the screen
// shows (or the printed page): the caption bar's band, title and view buttons, the Day view's
// time column, the TaskPad's overdue row, the toolbar, the item's box in the view, the details
// pane's type field, the reminder window and the printed Day page.
#include "shell/app/DesktopProgramFixture.h"

#include "common/PdfPages.h"
#include "containers/day/DayContainer.h"
#include "containers/mainbase/MainBasePointers.h"
#include "containers/preview/EventPreviewBar.h"
#include "containers/preview/PreviewPane.h"
#include "editing/types/EditItemTypeDlg.h"
#include "editing/types/ItemTypeEdit.h"
#include "output/print/PrintDialogQV.h"
#include "output/print/PrintJobRunner.h"
#include "shell/mainwnd/MainBaseArea.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/options/OptionsColorsPage.h"
#include "shell/options/OptionsDlg.h"
#include "shell/options/OptionsItemTypesPage.h"
#include "shell/reminders/ReminderTextField.h"
#include "toolkit/bars/CaptionBar.h"
#include "toolkit/bars/ToolBarEx.h"
#include "toolkit/controls/ColorButton.h"
#include "toolkit/controls/FlatButton.h"
#include "toolkit/sheets/PropertySheetBase.h"
#include "views/base/CalendarViewWnd.h"
#include "views/list/ItemListCtrl.h"
#include "views/timegrid/DayViewCtrl.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QToolBar>
#include <deque>

namespace {

bool Near(QRgb a, const QColor &b, int tolerance)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// What the screen shows of `widget`, in the widget's own coordinates: from `screen` when given
// (one picture for several widgets), else from a picture taken now.
QImage Seen(QWidget *widget, const QImage &screen = QImage())
{
    const QImage shown = screen.isNull() ? DesktopPerson::Screen() : screen;
    const QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    return shown.copy(area).convertToFormat(QImage::Format_RGB32);
}

// The share of the pixels in `rect` of the picture that show `colour`.
double ShareOf(const QImage &image, const QRect &rect, const QColor &colour, int tolerance = 12)
{
    const QRect r = rect.intersected(image.rect());
    if (r.isEmpty())
        return 0;
    int hits = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            hits += Near(image.pixel(x, y), colour, tolerance);
    return double(hits) / double(r.width() * r.height());
}

// How many rows of `rect` hold ink: pixels far from the colour of the rect's corner.
int InkRows(const QImage &image, const QRect &rect)
{
    const QRect r = rect.intersected(image.rect());
    const QColor ground = QColor::fromRgb(image.pixel(r.topLeft()));
    int first = -1, last = -1;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (!Near(image.pixel(x, y), ground, 80)) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

class AppearanceDesktopTest : public DesktopProgramFixture
{
  protected:
    void TearDown() override
    {
        CPrintJobRunner::SetDialogRunner({});
        DesktopProgramFixture::TearDown();
    }

    CDayContainer *Day() const
    {
        auto *area = dynamic_cast<CMainBaseArea *>(&Window()->CentralArea());
        return area ? dynamic_cast<CDayContainer *>(area->ActiveContainer()) : nullptr;
    }
    static QWidget *WidgetOf(CCalendarViewCtrl &view) { return dynamic_cast<QWidget *>(view.GetHost()); }
    static QRect EntryRect(CCalendarViewCtrl &view, const QString &subject)
    {
        for (int i = 0; i < view.GetEntryCount(); ++i)
            if (view.GetEntry(i)->GetSubject() == subject && !view.GetEntryRect(i).isEmpty())
                return view.GetEntryRect(i);
        return {};
    }

    // The colour dialog answered as a person does: the colour typed as HTML, then OK.
    void AnswerColourDialog(QWidget &window)
    {
        auto *dialog = qobject_cast<QColorDialog *>(&window);
        ASSERT_NE(dialog, nullptr) << DesktopPerson::TextOf(window).toStdString();
        ASSERT_FALSE(m_colours.empty());
        const QColor colour = m_colours.front();
        m_colours.pop_front();
        QLineEdit *html = nullptr;
        for (QLineEdit *edit : dialog->findChildren<QLineEdit *>())
            if (!qobject_cast<QAbstractSpinBox *>(edit->parentWidget()) && edit->isVisible() &&
                edit->text().startsWith(QLatin1Char('#')))
                html = edit;
        ASSERT_NE(html, nullptr);
        DesktopPerson::Click(html);
        DesktopPerson::Keys({QStringLiteral("ctrl+a")});
        DesktopPerson::Type(colour.name());
        DesktopPerson::Key(QStringLiteral("Tab"));
        EXPECT_EQ(dialog->currentColor(), colour);
        DesktopPerson::Press(window, QStringLiteral("OK"));
    }
    // A click on the property sheet's tab of the page.
    static void ShowPage(COptionsDlg &options, int index)
    {
        QTabBar *tabs = options.Sheet()->tabBar();
        DesktopPerson::Click(tabs, tabs->tabRect(index).center());
        EXPECT_EQ(options.Sheet()->currentIndex(), index);
    }
    // Ticks or clears a box with a click, where it is not as wanted.
    static void Tick(QAbstractButton *box, bool on)
    {
        ASSERT_NE(box, nullptr);
        if (box->isChecked() != on)
            DesktopPerson::ClickChoice(box);
        EXPECT_EQ(box->isChecked(), on) << box->text().toStdString();
    }
    // Tools, Options, with `act` on the dialog; every dialog opened from it (the colour dialog,
    // the item type editor) answered as it comes.
    void InOptions(const std::function<void(COptionsDlg &)> &act)
    {
        int options = 0;
        DesktopPerson::WhenModalNested([&] { Window()->RunCommand(ShellCmd::Options); },
                                       [&](QWidget &window) {
                                           if (auto *dialog = qobject_cast<COptionsDlg *>(&window)) {
                                               ++options;
                                               act(*dialog);
                                               return false;
                                           }
                                           if (qobject_cast<QColorDialog *>(&window)) {
                                               AnswerColourDialog(window);
                                               return true;
                                           }
                                           if (auto *editor = qobject_cast<CEditItemTypeDlg *>(&window)) {
                                               m_editType(*editor);
                                               return true;
                                           }
                                           ADD_FAILURE() << "unlooked-for: "
                                                         << DesktopPerson::TextOf(window).toStdString();
                                           return true;
                                       },
                                       60000);
        EXPECT_EQ(options, 1);
        DesktopPerson::Settle(200);
    }
    // File, Print of the Day style into a PDF, rendered; the first page's picture.
    QImage PrintedDay()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("appearance_day.pdf"));
        CPrintJobRunner::SetDialogRunner([&pdf](CPrintDialogQV &dialog) {
            dialog.SelectPrinter(CPrintDialogQV::PdfPrinterName());
            dialog.SetOutputFile(pdf);
            dialog.SelectStyle(257);
            dialog.accept();
            return dialog.result() == QDialog::Accepted;
        });
        // The job shows its progress window; any box it shows is a fault, recorded and answered.
        QTimer boxes;
        boxes.setInterval(50);
        QObject::connect(&boxes, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                boxes.stop();
                ADD_FAILURE() << "the print said: " << box->text().toStdString();
                box->reject();
                boxes.start();
            }
        });
        boxes.start();
        Window()->RunCommand(ShellCmd::Print);
        boxes.stop();
        PdfPages::RenderAllPages(pdf, QStringLiteral("desktop_appearance_day"));
        return QImage(QDir(PdfPages::RenderFolder()).filePath(QStringLiteral("desktop_appearance_day-1.png")))
            .convertToFormat(QImage::Format_RGB32);
    }

    std::deque<QColor> m_colours; // what the next colour dialogs are answered with
    std::function<void(CEditItemTypeDlg &)> m_editType;
};

TEST_F(AppearanceDesktopTest, EachSettingReachesEveryPlaceThatShowsItAtOk)
{
    if (!PdfPages::ToolsInstalled())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // The TaskPad lists every task, the late one among them, its rows in the task colours
    // rather than their types'.
    WriteProfileInt(QStringLiteral("TaskPad"), QStringLiteral("FltT"), 0);
    WriteProfileInt(QStringLiteral("TaskPad"), QStringLiteral("C"), 0);
    StartProgram(true);
    Window()->showMaximized();
    DesktopPerson::Settle(300);
    // An event of the first item type, due for its reminder at 8:45, and a task two days late.
    CItemTypeList &types = Doc().GetItemTypes();
    const QString typeName = types.GetType(0)->GetName();
    const QString subject = QStringLiteral("Quarterly review");
    {
        CEventItem event;
        event.SetSubject(subject);
        event.SetStart(CDateTime(2024, 3, 12, 9, 0, 0));
        event.SetDuration(CDateSpan(0, 2, 0, 0));
        event.SetItemType(0);
        event.SetReminder(true, CDateSpan(0, 0, 15, 0));
        ASSERT_EQ(Doc().StoreEvent(event, true), S_OK);
    }
    AddTask(QStringLiteral("Overdue errand"), CDateTime(2024, 3, 10));
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::DetailsPane));
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Refresh));
    DesktopPerson::Settle(300);
    ASSERT_NE(Day(), nullptr);
    // The event chosen in the view: the details pane shows it.
    CDayViewCtrl &grid = Day()->Grid();
    const QRect box = EntryRect(grid, subject);
    ASSERT_FALSE(box.isEmpty());
    DesktopPerson::Click(WidgetOf(grid), QPoint(box.left() + 8, box.center().y()));
    CPreviewPane *pane = CMainBasePointers::PreviewPane();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return pane->EventBar()->isVisible(); }));
    auto *toolBar = Window()->findChild<QToolBar *>(QStringLiteral("toolBar"));
    ASSERT_NE(toolBar, nullptr);
    const int toolBarHeight = toolBar->height();
    // The caption bar's band as the look gives it without pane colours of the person's own.
    const QImage before = DesktopPerson::Screen(QStringLiteral("appearance_before"));
    const QColor standardBand = QColor::fromRgb(Seen(Window()->InfoBar(), before).pixel(2, 2));

    // ---- Options, Appearance: pane colours, the overdue task colour, small toolbar icons ----
    const QColor paneBack(0x20, 0x40, 0x60), paneText(0xF0, 0xE0, 0xA0), overdue(0x00, 0xA0, 0x00);
    m_colours = {paneBack, paneText, overdue};
    InOptions([&](COptionsDlg &options) {
        ShowPage(options, 2);
        COptionsColorsPage &page = *options.ColorsPage();
        Tick(page.CustomPanesBox(), true);
        DesktopPerson::Click(page.PaneBackgroundButton());
        DesktopPerson::Click(page.PaneTextButton());
        DesktopPerson::Click(page.OverdueButton());
        Tick(page.LargeIconsBox(), false);
        DesktopPerson::Press(options, QStringLiteral("OK"));
    });
    EXPECT_TRUE(m_colours.empty());
    {
        SCOPED_TRACE("pane colours");
        const QImage screen = DesktopPerson::Screen();
        CCaptionBar *bar = Window()->InfoBar();
        const QImage band = Seen(bar, screen);
        band.save(QDir(PdfPages::RenderFolder()).filePath(QStringLiteral("appearance_caption_bar.png")));
        // The band, its title and the strip of view buttons.
        EXPECT_GT(ShareOf(band, QRect(0, 0, 4, bar->height()), paneBack), 0.9);
        const QRect title = bar->TitleLabel()->geometry();
        EXPECT_GT(ShareOf(band, title, paneText, 40), 0.01) << "the title is not in the text colour";
        CToolBarEx *strip = bar->ViewToolbar();
        const QRect stripRect(strip->mapTo(bar, QPoint(0, 0)), strip->size());
        EXPECT_GT(ShareOf(band, stripRect, paneBack), 0.4) << "the view buttons stand on the old colour";
        EXPECT_LT(ShareOf(band, stripRect, QColor(Qt::white), 30), 0.3);
        // The time column of the Day view.
        const QImage view = Seen(WidgetOf(grid), screen);
        EXPECT_GT(ShareOf(view, grid.GetLabelColumnRect(), paneBack), 0.5);

        SCOPED_TRACE("overdue task colour");
        auto *taskPadWindow = dynamic_cast<CCalendarViewWnd *>(CMainBasePointers::TaskPad());
        ASSERT_NE(taskPadWindow, nullptr);
        auto *taskPad = dynamic_cast<CItemListCtrl *>(&taskPadWindow->GetView());
        ASSERT_NE(taskPad, nullptr);
        // The subject's cell of the late task's row: its letters in the new colour.
        const QRect row = EntryRect(*taskPad, QStringLiteral("Overdue errand"));
        const QRect column = taskPad->GetHeaderItemRect(taskPad->Columns().VisualIndexOf(4));
        ASSERT_FALSE(row.isEmpty() || column.isEmpty());
        const QRect cell(column.left(), row.top(), column.width(), row.height());
        const QImage shown = Seen(taskPadWindow, screen);
        EXPECT_GT(ShareOf(shown, cell, overdue, 30), 0.02);
        EXPECT_LT(ShareOf(shown, cell, QColor(Qt::red), 60), 0.005) << "still in the old colour";
    }
    EXPECT_LT(toolBar->height(), toolBarHeight) << "the toolbar kept its large icons";

    // ---- Options, Item Types: the type's colours and its font, the gradient off ----
    const QColor typeText(0xFF, 0xFF, 0xFF), typeBack(0x80, 0x30, 0x00);
    m_colours = {typeText, typeBack};
    m_editType = [&](CEditItemTypeDlg &editor) {
        DesktopPerson::Click(editor.findChild<QWidget *>(QStringLiteral("textColor")));
        DesktopPerson::Click(editor.findChild<QWidget *>(QStringLiteral("backColor")));
        // The type's own font, ticked without choosing one: the standard font at its size.
        auto *ownFont = editor.findChild<QCheckBox *>(QStringLiteral("ownFont"));
        ASSERT_NE(ownFont, nullptr);
        ASSERT_FALSE(ownFont->isChecked());
        Tick(ownFont, true);
        auto *sample = editor.findChild<QLabel *>(QStringLiteral("sample"));
        EXPECT_GE(sample->font().pointSize(), 6);
        EXPECT_TRUE(sample->text().contains(QStringLiteral("(%1 pt.)").arg(editor.font().pointSize())))
            << sample->text().toStdString();
        DesktopPerson::Shot(&editor, QStringLiteral("appearance_item_type_editor"));
        DesktopPerson::Press(editor, QStringLiteral("OK"));
    };
    InOptions([&](COptionsDlg &options) {
        ShowPage(options, 1);
        COptionsItemTypesPage &page = *options.ItemTypesPage();
        QListWidget *list = page.List();
        QList<QListWidgetItem *> found = list->findItems(typeName, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        DesktopPerson::Click(list->viewport(), list->visualItemRect(found[0]).center());
        DesktopPerson::Click(page.EditButton());
        Tick(page.GradientBox(), false);
        DesktopPerson::Press(options, QStringLiteral("OK"));
    });
    EXPECT_TRUE(m_colours.empty());
    {
        SCOPED_TRACE("item type colours");
        // The item's box, not chosen (a chosen one shows a gradient of its own).
        const QRect again = EntryRect(grid, subject);
        EXPECT_GT(ShareOf(Seen(WidgetOf(grid)), again, typeBack, 16), 0.3) << "the item's box";
        // Chosen again, the event fills the details pane.
        DesktopPerson::Click(WidgetOf(grid), QPoint(again.left() + 8, again.center().y()));
        ASSERT_TRUE(WaitUntil([&] { return pane->EventBar()->isVisible(); }));
        const QImage screen = DesktopPerson::Screen(QStringLiteral("appearance_after_types"));
        // The details pane's type field, flat in the type's colour now the gradient is off.
        CItemTypeEdit *field = pane->EventBar()->ItemType();
        const QImage shown = Seen(field, screen);
        shown.save(QDir(PdfPages::RenderFolder()).filePath(QStringLiteral("appearance_type_field.png")));
        const QRect right(field->width() * 2 / 3, 1, field->width() / 3 - 2, 2);
        const QRect middle(field->width() / 2 - 20, 1, 20, 2);
        EXPECT_GT(ShareOf(shown, right, typeBack, 6), 0.9) << "the field's right end";
        EXPECT_GT(ShareOf(shown, middle, typeBack, 6), 0.9) << "a gradient in place of the flat colour";
    }
    {
        SCOPED_TRACE("reminder window");
        SetClock(CDateTime(2024, 3, 12, 8, 46, 0));
        Due();
        CReminderDlg *reminder = Reminder(subject);
        ASSERT_NE(reminder, nullptr);
        const QImage screen = DesktopPerson::Screen(QStringLiteral("appearance_reminder"));
        const QImage window = Seen(reminder, screen);
        EXPECT_GT(ShareOf(window, window.rect(), typeBack, 16), 0.25) << "the window's colours";
        // The subject in the standard size: a line of letters, not a dash.
        QWidget *subjectField = reminder->SubjectField();
        const QImage line = Seen(subjectField, screen);
        EXPECT_GE(InkRows(line, line.rect().adjusted(2, 2, -2, -2)),
                  QFontMetrics(reminder->font()).ascent() / 2)
            << "the subject is drawn too small to read";
    }
    {
        SCOPED_TRACE("printed page");
        const QImage page = PrintedDay();
        ASSERT_FALSE(page.isNull());
        EXPECT_GT(ShareOf(page, page.rect(), typeBack, 20), 0.001) << "the item's box on paper";
    }

    // ---- Each setting back as it was: the panes' own colours off, large icons, the gradient ----
    if (QPointer<CReminderDlg> reminder = Reminder(subject)) {
        DesktopPerson::Activate(reminder);
        DesktopPerson::Click(reminder->AcceptButton());
        EXPECT_TRUE(Gone(reminder));
        DesktopPerson::Activate(Window());
    }
    InOptions([&](COptionsDlg &options) {
        ShowPage(options, 2);
        Tick(options.ColorsPage()->CustomPanesBox(), false);
        Tick(options.ColorsPage()->LargeIconsBox(), true);
        ShowPage(options, 1);
        Tick(options.ItemTypesPage()->GradientBox(), true);
        DesktopPerson::Press(options, QStringLiteral("OK"));
    });
    {
        SCOPED_TRACE("back as it was");
        CCaptionBar *bar = Window()->InfoBar();
        const QImage band = Seen(bar);
        EXPECT_GT(ShareOf(band, QRect(0, 0, 4, bar->height()), standardBand, 6), 0.9);
        EXPECT_LT(ShareOf(band, bar->TitleLabel()->geometry(), paneText, 40), 0.001);
        EXPECT_LT(
            ShareOf(band,
                    QRect(QPoint(bar->ViewToolbar()->mapTo(bar, QPoint(0, 0))), bar->ViewToolbar()->size()),
                    paneBack),
            0.05);
        EXPECT_EQ(toolBar->height(), toolBarHeight);
        const QRect again = EntryRect(grid, subject);
        DesktopPerson::Click(WidgetOf(grid), QPoint(again.left() + 8, again.center().y()));
        ASSERT_TRUE(WaitUntil([&] { return pane->EventBar()->isVisible(); }));
        CItemTypeEdit *field = pane->EventBar()->ItemType();
        const QImage shown = Seen(field);
        const QRgb middle = shown.pixel(field->width() / 2, 1), right = shown.pixel(field->width() - 3, 1);
        EXPECT_FALSE(Near(middle, QColor::fromRgb(right), 6))
            << "no gradient in the details pane's type field";
    }
}

} // namespace
