// With right-to-left reading chosen, the boxes of the views and of printing read right to left as
// every other box of the program does: the print dialog, the print style's options, the Customize
// boxes of the calendar views, the lists and the Date Navigator, the Field Chooser, and the
// details pane.
#include "MainWndFixture.h"

#include "common/PdfPages.h"

#include "containers/customize/CustomizeCalendarViewDlg.h"
#include "containers/customize/CustomizeDateNavigatorDlg.h"
#include "containers/customize/CustomizeListViewDlg.h"
#include "containers/customize/CustomizeYearViewDlg.h"
#include "containers/mainbase/MainBasePointers.h"
#include "containers/preview/EventPreviewBar.h"
#include "containers/preview/PreviewPane.h"
#include "containers/preview/TaskPreviewBar.h"
#include "core/items/EventItem.h"
#include "core/system/ConstStrings.h"
#include "core/system/ReadingOrder.h"
#include "output/print/PrintDialogQV.h"
#include "output/print/PrintStyleDlg.h"
#include "shell/mainwnd/ShellCommands.h"
#include "views/list/FieldChooserDlg.h"

#include <QDir>
#include <QPushButton>

namespace {

// Fixture for the right-to-left test: it restores left-to-right after each test and numbers the
// pictures it saves of each box it opens.
class ViewDialogsReadingOrderTest : public MainWndFixture
{
  protected:
    void TearDown() override
    {
        MainWndFixture::TearDown();
        // The stored choice is set back to 0 first, because the reading order is settled from it,
        // as at the test's start.
        WriteProfileInt(ConstName::Common, ConstName::RTL, 0);
        SettleReadingOrder(); // the switch is program-wide: the next tests read left to right
    }

    // The reading order of the box of type T that `open` brings up; `inner`, when given, is
    // run on it to open a box from it.
    template <typename T>
    Qt::LayoutDirection DirectionOf(const std::function<void()> &open,
                                    const std::function<void(T &)> &inner = {})
    {
        // Auto is the starting value, so if the box never opens the result is Auto and the
        // caller's check for RightToLeft fails as well.
        Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
        EXPECT_TRUE(WithDialog<T>(open, [&](T &dialog) {
            direction = dialog.layoutDirection();
            // Pictures are numbered in the order the boxes open, and the outer box is grabbed
            // before `inner` runs: Print is rtl_0, Page Setup rtl_1, Customize View rtl_2, its
            // Date Navigator rtl_3.
            dialog.grab().save(
                QDir(PdfPages::RenderFolder()).filePath(QStringLiteral("rtl_%1.png").arg(m_renders++)));
            // The inner box is opened while the outer one is still showing, so it opens from its
            // parent as a person would open it.
            if (inner)
                inner(dialog);
            // Rejected, not accepted, so opening a box never changes a view's or a print style's
            // settings for the steps that follow.
            dialog.reject();
        })) << typeid(T).name();
        return direction;
    }
    int m_renders = 0;
};

TEST_F(ViewDialogsReadingOrderTest, TheBoxesOfTheViewsAndOfPrintingReadRightToLeft)
{
    // Right-to-left is chosen and settled before the window opens, so the window and every box it
    // brings up are built with it.
    WriteProfileInt(ConstName::Common, ConstName::RTL, 1);
    SettleReadingOrder();
    CEventItem dentist;
    dentist.SetSubject(QStringLiteral("Dentist"));
    dentist.SetLocation(QStringLiteral("Dr. Weber"));
    dentist.SetStart(CDateTime(2026, 12, 12, 10, 0, 0));
    dentist.SetDuration(CDateSpan(0, 1, 0, 0));
    ASSERT_EQ(m_doc.StoreEvent(dentist, true), S_OK);
    OpenWindow();
    // `run` turns a command into a callable, so the command runs only when DirectionOf calls it
    // inside WithDialog.
    const auto run = [this](int command) { return [this, command] { Window()->RunCommand(command); }; };

    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    EXPECT_EQ(DirectionOf<CPrintDialogQV>(run(ShellCmd::Print)), Qt::RightToLeft) << "File, Print";
    EXPECT_EQ(DirectionOf<CPrintStyleDlg>(run(ShellCmd::PageSetupDay)), Qt::RightToLeft) << "Page Setup";
    // Stays Auto if the Date Navigator box never opens, so the check below it then fails.
    Qt::LayoutDirection navigator = Qt::LayoutDirectionAuto;
    EXPECT_EQ(DirectionOf<CCustomizeCalendarViewDlg>(run(ShellCmd::CustomizeView),
                                                     [&](CCustomizeCalendarViewDlg &dialog) {
                                                         navigator = DirectionOf<CCustomizeDateNavigatorDlg>(
                                                             [&] { dialog.NavigatorButton()->click(); });
                                                     }),
              Qt::RightToLeft)
        << "Customize View of the Day view";
    EXPECT_EQ(navigator, Qt::RightToLeft) << "its Date Navigator button";

    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewYear));
    EXPECT_EQ(DirectionOf<CCustomizeYearViewDlg>(run(ShellCmd::CustomizeView)), Qt::RightToLeft)
        << "Customize View of the Year view";

    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewEventList));
    Qt::LayoutDirection fields = Qt::LayoutDirectionAuto;
    EXPECT_EQ(DirectionOf<CCustomizeListViewDlg>(run(ShellCmd::CustomizeView),
                                                 [&](CCustomizeListViewDlg &dialog) {
                                                     fields = DirectionOf<CFieldChooserDlg>(
                                                         [&] { dialog.FieldsButton()->click(); });
                                                 }),
              Qt::RightToLeft)
        << "Customize View of the Event List";
    EXPECT_EQ(fields, Qt::RightToLeft) << "its Field Chooser";

    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    // The details pane command toggles, so it runs only when the pane is not already shown;
    // running it then would hide the pane.
    if (!Window()->CommandState(ShellCmd::DetailsPane).checked)
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::DetailsPane));
    // Selecting the event fills the details pane, so its bars are laid out and shown before their
    // direction is read.
    ASSERT_TRUE(
        ClickEntry(*Active()->GetViewCtrl(), [](const QString &s) { return s == QLatin1String("Dentist"); }));
    CPreviewPane *details = CMainBasePointers::PreviewPane();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->EventBar()->layoutDirection(), Qt::RightToLeft) << "the details pane's event bar";
    // The task bar is checked too, though only an event is selected.
    EXPECT_EQ(details->TaskBar()->layoutDirection(), Qt::RightToLeft) << "the details pane's task bar";
    Window()->grab().save(QDir(PdfPages::RenderFolder()).filePath(QStringLiteral("rtl_main_window.png")));
}

} // namespace
