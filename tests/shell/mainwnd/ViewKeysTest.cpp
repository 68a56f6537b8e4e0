// The keys the views' containers take, pressed on the real main window: Alt+Up and Alt+Down go
// back and forward a week or a year, as their texts say, Alt+Z zooms into the chosen day, Alt+N moves into
// the details pane and F6 to the next pane.
#include "MainWndFixture.h"

#include "containers/preview/PreviewPane.h"
#include "core/items/DisplayItem.h"
#include "core/items/EventItem.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"
#include "views/base/CalendarViewCtrl.h"
#include "views/base/ViewPorts.h"
#include "views/zoom/DayZoomList.h"

#include <QTest>

namespace {

class ViewKeysTest : public MainWndFixture
{
  protected:
    // Makes the main window active first so the key reaches its shortcuts. The key goes to the
    // focus widget, or to the window itself when nothing has focus. Events are processed
    // afterwards so the command's effect is visible to the next assertion.
    void Press(int key, Qt::KeyboardModifiers modifiers)
    {
        QApplication::setActiveWindow(Window());
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : Window();
        QTest::keyClick(target, Qt::Key(key), modifiers);
        QApplication::processEvents();
    }
    // The date of cell 0 of the active view, with the time dropped. Comparing it before and after
    // a key press measures how far the view stepped.
    CDateTime ShownDay() const { return Active()->GetViewCtrl()->GetDayDate(0).DatePart(); }
    void ShowPane(int command)
    {
        // Updates the bars so that CommandState reports the pane's current checked state. The
        // command then runs only when that state is unchecked, so a pane that is already shown is
        // left as it is.
        CCommandTable::Instance().Router().UpdateBars();
        if (!Window()->CommandState(command).checked) {
            ASSERT_TRUE(Window()->RunCommand(command));
        }
        QApplication::processEvents();
    }
};

TEST_F(ViewKeysTest, AltUpAndAltDownGoBackAndForwardByTheViewsStep)
{
    OpenWindow();
    // What the keys' own texts (the status bar, Help > Keyboard Shortcuts) say of the view is
    // what they do there.
    struct Case
    {
        int view;
        CDateTime forward; // the first shown day after Alt+Down
        const char *said;
    };
    // Day and Week step forward a week, and Month steps forward a year. Each case's `said` is the
    // phrase that both key prompts must contain for that view.
    for (const Case &c : {Case{ShellCmd::ViewDay, CDateTime(2026, 12, 19), "a week in the day and Week views"},
                          Case{ShellCmd::ViewWeek, CDateTime(2026, 12, 14), "a week in the day and Week views"},
                          Case{ShellCmd::ViewMonth, CDateTime(2027, 11, 29), "a year in the Month and Year views"}}) {
        SCOPED_TRACE(c.view);
        for (int key : {ShellCmd::ViewKeyBack, ShellCmd::ViewKeyForward})
            EXPECT_TRUE(CCommandTable::Instance().Find(key)->prompt.contains(QLatin1String(c.said)))
                << CCommandTable::Instance().Find(key)->prompt.toStdString();
        ASSERT_TRUE(Window()->RunCommand(c.view));
        Active()->GoToDate(1, m_today);
        // Gives the view's window the focus, so Press sends Alt+Up and Alt+Down to it rather than
        // to another widget.
        Active()->GetViewCtrl()->GetHost()->TakeFocus();
        const CDateTime before = ShownDay();
        Press(Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(ShownDay(), c.forward);
        // Alt+Up after Alt+Down must return to the first shown day from before, so back exactly
        // undoes forward.
        Press(Qt::Key_Up, Qt::AltModifier);
        EXPECT_EQ(ShownDay(), before);
    }
}

TEST_F(ViewKeysTest, AltNMovesIntoTheDetailsPaneAndF6ToTheNextPane)
{
    CEventItem event;
    event.SetSubject(QStringLiteral("Dentist"));
    event.SetStart(CDateTime(2026, 12, 12, 10, 15));
    event.SetDuration(CDateSpan::FromMinutes(30));
    ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    Active()->GoToDate(1, m_today);
    ShowPane(ShellCmd::DetailsPane);
    CCalendarViewCtrl *view = Active()->GetViewCtrl();
    ASSERT_GT(view->GetEntryCount(), 0);
    const QRect r = view->GetEntryRect(0);
    // Selects the first entry as a mouse click would, then gives focus to the view's window.
    view->OnLeftDown(r.center(), 0);
    view->OnLeftButtonUp(r.center());
    view->GetHost()->TakeFocus();
    QApplication::processEvents();
    // The view's focus widget is kept so it can be compared after F6.
    QWidget *viewWindow = QApplication::focusWidget();
    ASSERT_NE(viewWindow, nullptr);

    Press(Qt::Key_N, Qt::AltModifier);
    QWidget *focus = QApplication::focusWidget();
    bool inDetails = false;
    // Focus usually lands on a child inside the pane, so any CPreviewPane among its ancestors
    // counts as being in the details pane.
    for (QWidget *w = focus; w; w = w->parentWidget())
        inDetails = inDetails || dynamic_cast<CPreviewPane *>(w);
    EXPECT_TRUE(inDetails) << (focus ? focus->metaObject()->className() : "none");

    // F6 from the view goes to another pane.
    view->GetHost()->TakeFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), viewWindow);
    Press(Qt::Key_F6, Qt::NoModifier);
    EXPECT_NE(QApplication::focusWidget(), viewWindow);
}

TEST_F(ViewKeysTest, AltZZoomsIntoTheChosenDayOfTheWeek)
{
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    Active()->GoToDate(1, m_today);
    CCalendarViewCtrl *view = Active()->GetViewCtrl();
    // A click at the centre of today's cell selects exactly that cell, which the next assertion
    // checks.
    const QRect cell = view->GetCellRect(view->CellFromDate(m_today), 0);
    view->OnLeftDown(cell.center(), 0);
    view->OnLeftButtonUp(cell.center());
    view->GetHost()->TakeFocus();
    QApplication::processEvents();
    ASSERT_EQ(view->GetSelectedCellCount(), 1);
    // Records the widgets that are visible before the key press, so only a CDayZoomList shown by
    // Alt+Z counts.
    QSet<QWidget *> before;
    for (QWidget *w : QApplication::allWidgets())
        if (w->isVisible())
            before.insert(w);
    Press(Qt::Key_Z, Qt::AltModifier);
    bool zoomed = false;
    for (QWidget *w : QApplication::allWidgets())
        zoomed = zoomed || (w->isVisible() && !before.contains(w) && dynamic_cast<CDayZoomList *>(w));
    EXPECT_TRUE(zoomed);
}

} // namespace
