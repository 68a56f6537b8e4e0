// What the main window and its dialogs show as a person reads them: the status bar counts one
// item as one (also a bar drawn in pieces), an item shows its own type's icon, the search bar's labels look like labels of fields that take input, the
// information bar of a window without a data file holds its title alone, the TaskPad's
// customise dialog names the font the TaskPad is drawn in, and the item type editor offers no
// handheld that does not exist here.
#include "MainWndFixture.h"

#include "common/PdfPages.h"
#include "containers/customize/CustomizeListViewDlg.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/lists/ItemTypeList.h"
#include "core/system/ConstStrings.h"
#include "editing/types/EditItemTypeDlg.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/options/OptionsCommand.h"
#include "shell/options/OptionsDlg.h"
#include "shell/options/OptionsItemTypesPage.h"
#include "toolkit/bars/CaptionBar.h"
#include "toolkit/bars/FindBar.h"
#include "toolkit/bars/ItemsStatusBar.h"
#include "toolkit/bars/ToolBarEx.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "toolkit/sheets/PropertySheetBase.h"
#include "toolkit/style/MenuLook.h"
#include "views/base/ViewPorts.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

using MainWndLooksTest = MainWndFixture;

TEST_F(MainWndLooksTest, OneTaskIsCountedAsOneItem)
{
    CTaskItem task;
    task.SetSubject(QStringLiteral("Buy stamps"));
    ASSERT_EQ(m_doc.StoreTask(task, true), S_OK);
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewTasks));
    EXPECT_EQ(Window()->StatusBar()->CountPane()->text(), QStringLiteral("1 item"));
}

// The number the status bar shows: "n items" or "n (TaskPad count) items".
int StatusCount(CMainWnd &window)
{
    return window.StatusBar()->CountPane()->text().section(QLatin1Char(' '), 0, 0).toInt();
}

TEST_F(MainWndLooksTest, AnItemDrawnInPiecesIsCountedOnceHoweverManyItemsShow)
{
    // An event on every day of the month: more than thirty entries in the Month view.
    for (int day = 1; day <= 31; ++day) {
        CEventItem event;
        event.SetSubject(QStringLiteral("Day %1").arg(day));
        event.SetStart(CDateTime(2026, 12, day, 8, 0, 0));
        event.SetDuration(CDateSpan::FromMinutes(30));
        ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    }
    // Wednesday 9 to Friday 18: a bar cut at the end of its first week row.
    CEventItem trip;
    trip.SetSubject(QStringLiteral("Trade fair"));
    trip.SetStart(CDateTime(2026, 12, 9));
    trip.SetDuration(CDateSpan(10.0));
    ASSERT_EQ(m_doc.StoreEvent(trip, true), S_OK);
    OpenWindow();

    struct Case
    {
        int command;
        int expected;
    } cases[] = {{ShellCmd::ViewMonth, 32}, {ShellCmd::ViewWeek, 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(Window()->RunCommand(c.command));
        Active()->GoToDate(1, m_today);
        QApplication::processEvents();
        CCalendarViewCtrl *view = Active()->GetViewCtrl();
        ASSERT_NE(view, nullptr);
        int pieces = 0;
        for (const auto &e : view->GetEntries())
            pieces += e->GetSubject() == QStringLiteral("Trade fair");
        EXPECT_GE(pieces, 2) << "the bar is drawn in pieces here";
        EXPECT_EQ(StatusCount(*Window()), c.expected) << Window()->StatusBar()->CountPane()->text().toStdString();
    }
}

TEST_F(MainWndLooksTest, AnItemShowsTheIconOfItsType)
{
    // A type whose icon is one flat colour no other picture of the window has.
    constexpr QRgb kMark = 0xFF12AB34;
    const int index = AddFlatColourType(QStringLiteral("Site work"), kMark);
    ASSERT_GE(index, 0);
    CEventItem visit;
    visit.SetSubject(QStringLiteral("Visit the site"));
    visit.SetStart(CDateTime(2026, 12, 12, 11, 0, 0));
    visit.SetDuration(CDateSpan::FromMinutes(60));
    visit.SetItemType(index);
    ASSERT_EQ(visit.GetItemTypeIndex(), index);
    ASSERT_EQ(m_doc.StoreEvent(visit, true), S_OK);
    // The Day view draws the type's icon in its item boxes.
    WriteProfileInt(QStringLiteral("Day"), QStringLiteral("SI"), 1);
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    Active()->GoToDate(1, m_today);
    QApplication::processEvents();

    auto *view = dynamic_cast<QWidget *>(Active()->GetViewCtrl()->GetHost());
    ASSERT_NE(view, nullptr);
    const QImage image = view->grab().toImage();
    image.save(PdfPages::RenderFolder() + QStringLiteral("/shell_day_view_type_icon.png"));
    int marked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            marked += image.pixel(x, y) == kMark;
    // A whole icon (14 to 16 pixels square by the row height), maybe less an edge the box's
    // frame covers; no other picture of the window has that colour.
    EXPECT_GE(marked, 12 * 12);
}

TEST_F(MainWndLooksTest, TheSearchBarsLabelsAreNotDrawnAsIfDisabled)
{
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Find));
    auto *bar = Active() ? Active()->findChild<CFindBar *>() : nullptr;
    ASSERT_NE(bar, nullptr);
    QApplication::processEvents();
    Window()->grab().toImage().save(PdfPages::RenderFolder() + QStringLiteral("/shell_search_bar.png"));
    const QColor disabledGrey = ToQColor(CMenuLook::Instance().GetColors().buttonShadow);
    for (const int id : {CFindBar::kLookForLabel, CFindBar::kStartLabel, CFindBar::kEndLabel}) {
        const QLabel *label = bar->Label(id);
        ASSERT_NE(label, nullptr);
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_NE(label->palette().color(QPalette::WindowText), disabledGrey);
        EXPECT_FALSE(label->font().bold());
        EXPECT_TRUE(label->isEnabled());
    }
}

TEST_F(MainWndLooksTest, WithoutADataFileTheInformationBarHoldsItsTitleAlone)
{
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::FileClose));
    QApplication::processEvents();
    CCaptionBar *info = Window()->InfoBar();
    const QImage image = info->grab().toImage();
    image.save(PdfPages::RenderFolder() + QStringLiteral("/shell_info_bar_no_file.png"));
    EXPECT_TRUE(info->ViewToolbar()->isHidden());
    // Right of the title only the bar's own colour: no button drawn greyed out to a white spot.
    const QColor background = ToQColor(CMenuLook::Instance().GetColors().captionBackground);
    int foreign = 0;
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = image.width() * 2 / 3; x < image.width() - 2; ++x)
            if (image.pixelColor(x, y) != background)
                ++foreign;
    EXPECT_EQ(foreign, 0);

    // A file opened again brings the buttons back.
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false), S_OK);
    Window()->RefreshViews(true, false);
    EXPECT_FALSE(info->ViewToolbar()->isHidden());
}

TEST_F(MainWndLooksTest, TheTaskPadsCustomiseDialogNamesTheFontItIsDrawnIn)
{
    OpenWindow();
    bool reload = false;
    ASSERT_TRUE(WithDialog<CCustomizeListViewDlg>(
        [&] { Area()->CustomizeView(ConstName::TaskPad, reload); },
        [&](CCustomizeListViewDlg &d) {
            auto *sample = d.findChild<QLabel *>(QStringLiteral("fontSample"));
            ASSERT_NE(sample, nullptr);
            d.grab().save(PdfPages::RenderFolder() + QStringLiteral("/shell_customize_taskpad.png"));
            // The face stored by default is one this system
            // lacks; the sample names the one drawn.
            const QString drawn = QFontInfo(sample->font()).family();
            EXPECT_TRUE(sample->text().startsWith(drawn + QStringLiteral(" (")))
                << sample->text().toStdString();
        }));
}

TEST_F(MainWndLooksTest, TheItemTypeEditorOffersNoHandheld)
{
    OpenWindow();
    ASSERT_TRUE(WithDialog<COptionsDlg>(
        [&] { RunOptionsCommand(m_doc, *m_frame); },
        [&](COptionsDlg &d) {
            ASSERT_TRUE(d.Sheet()->SetActivePage(1));
            d.ItemTypesPage()->List()->setCurrentRow(0);
            QApplication::processEvents();
            for (const QLabel *label : d.ItemTypesPage()->findChildren<QLabel *>())
                EXPECT_FALSE(label->isVisibleTo(&d) && label->text().contains(QStringLiteral("handheld")));
            ASSERT_TRUE(WithDialog<CEditItemTypeDlg>(
                [&] { d.ItemTypesPage()->EditButton()->click(); },
                [&](CEditItemTypeDlg &editor) {
                    for (const QCheckBox *box : editor.findChildren<QCheckBox *>())
                        EXPECT_FALSE(box->isVisibleTo(&editor) &&
                                     box->text().contains(QStringLiteral("handheld")));
                    editor.grab().save(PdfPages::RenderFolder() +
                                       QStringLiteral("/shell_item_type_editor.png"));
                }));
        }));
}

} // namespace
