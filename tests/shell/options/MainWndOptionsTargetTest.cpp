// The main window's side of the Options dialog's OK on a real window: the toolbar follows
// "TLI", the views are refreshed, and nothing is asked of a window that is gone.
#include "shell/options/MainWndOptionsTarget.h"
#include "common/FakeMessagePort.h"
#include "common/TempProfile.h"
#include "core/document/CalendarDocument.h"
#include "core/system/Profile.h"
#include "shell/tray/MainFrame.h"
#include "shell/mainwnd/MainWnd.h"
#include "shell/options/OptionsCommand.h"
#include "shell/options/OptionsDlg.h"
#include "shell/options/OptionsOtherPage.h"

#include <QApplication>
#include <QPushButton>

#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// With the data file open, the frame is created before any main window exists, so the target is
// tried first with no window and then with one.
TEST(MainWndOptionsTargetTest, ToolBarFollowsTheIconSizeAndAClosedWindowIsLeftAlone)
{
    TempProfile profile;
    FakeMessagePort messages;
    QTemporaryDir dir;
    const QString path = dir.filePath("calendar.qv0");
    CCalendarDocument doc;
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(path, "Personal Calendar", ""), S_OK);
    ASSERT_EQ(doc.OpenCalendarFile(path, "", nullptr, false), S_OK);
    CMainFrame frame(doc);
    // Create alone gives no main window, so HasWindow is false until Restore below.
    frame.Create();
    CMainWndOptionsTarget target(frame);
    EXPECT_FALSE(target.HasWindow());
    // Each call here must return without effect and without a crash, since there is no window to
    // act on.
    target.RebuildToolBar(); // no window: nothing happens
    target.RefreshViews();

    // Restore brings up the main window, and the target finds it through the frame from then on.
    frame.Restore();
    ASSERT_TRUE(target.HasWindow());
    QToolBar *bar = frame.GetMainWnd()->findChild<QToolBar *>("toolBar");
    ASSERT_NE(bar, nullptr);
    // RebuildToolBar reads "TLI" on each call, so writing the profile between calls is enough: 0
    // gives 16x16 icons and 1 gives 24x24.
    WriteProfileInt("Common", "TLI", 0);
    target.RebuildToolBar();
    EXPECT_EQ(bar->iconSize(), QSize(16, 16));
    WriteProfileInt("Common", "TLI", 1);
    target.RebuildToolBar();
    EXPECT_EQ(bar->iconSize(), QSize(24, 24));
    // The remaining calls only have to run on a live window; nothing about their effect is checked
    // here.
    target.LayOutPanes();
    target.RefreshPaneColors();
    target.RefreshViews();
    // The window is destroyed directly, not through the target, and the target must then report
    // that it has none.
    delete frame.GetMainWnd();
    EXPECT_FALSE(target.HasWindow());
    doc.CloseCalendarFile();
}

// No data file is opened here, so the dialog starts with no item types or locations behind it.
TEST(OptionsCommandTest, FromTheTrayTheDialogRunsOnItsOwnAndOnlyOnce)
{
    TempProfile profile;
    FakeMessagePort messages;
    CCalendarDocument doc;
    CMainFrame frame(doc);
    frame.Create();
    // Counts the visible options dialogs among the top-level windows, so a second dialog opened by
    // mistake would show up as 2.
    auto dialogs = [] {
        int count = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            count += qobject_cast<COptionsDlg *>(widget) && widget->isVisible();
        return count;
    };
    // It returns 0 at once because the dialog stays open after the call instead of running to an
    // answer.
    EXPECT_EQ(RunOptionsCommand(doc, frame), 0);
    EXPECT_EQ(dialogs(), 1);
    // No data file: no Location List to set up.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<COptionsDlg *>(widget))
            EXPECT_FALSE(dialog->OtherPage()->SetupButton()->isEnabled());
    EXPECT_EQ(RunOptionsCommand(doc, frame), 0); // the open one comes to the front
    EXPECT_EQ(dialogs(), 1);
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<COptionsDlg *>(widget))
            dialog->reject();
    // Closing only schedules the dialog's deletion, so deferred deletes are run here before the
    // count can drop to 0.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialogs(), 0);
}

} // namespace
