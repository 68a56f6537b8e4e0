// What the main window and its dialogs show as a person reads them: the status bar counts one
// item as one, the search bar's labels look like labels of fields that take input, the
// information bar of a window without a data file holds its title alone, the TaskPad's
// customise dialog names the font the TaskPad is drawn in, and the item type editor offers no
// handheld that does not exist here.
#include "MainWndFixture.h"

#include "common/PdfPages.h"
#include "containers/customize/CustomizeListViewDlg.h"
#include "core/items/TaskItem.h"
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
