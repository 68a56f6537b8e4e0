// Events and tasks moved and copied as a person does it on the real main window over a temporary
// data file: cut and paste between days of each calendar view, copy and paste in the lists and
// the TaskPad, and items dragged from a view onto a day of the Date Navigator (the system's drag
// loop itself is left out: the drag record is the one the view starts, the drop the navigator's).
// Then the file is closed and opened again and every item is where it was put.
#include "MainWndFixture.h"

#include "containers/mainbase/MainBaseWnd.h"
#include "containers/tasks/TaskListWnd.h"
#include "containers/tasks/TaskPad.h"
#include "core/items/DisplayItem.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"
#include "toolkit/navigator/DateNavigatorBar.h"
#include "toolkit/navigator/DateNavigatorWnd.h"
#include "views/base/CalendarViewCtrl.h"
#include "views/base/DragState.h"

#include <QDateTime>

namespace {

class MoveCopyScenarioTest : public MainWndFixture
{
  protected:
    std::uint32_t StoreEvent(const QString &subject, const CDateTime &start)
    {
        CEventItem event;
        event.SetSubject(subject);
        event.SetStart(start);
        event.SetDuration(CDateSpan::FromMinutes(45));
        EXPECT_EQ(m_doc.StoreEvent(event, true), S_OK);
        return event.GetRecordId();
    }
    // Every event's subject with its start, sorted.
    QStringList Events()
    {
        QStringList all;
        m_doc.EnumAllEvents([&](std::uint32_t id) {
            CEventItem e(id);
            if (m_doc.LoadEvent(e) == S_OK)
                all << e.GetSubject() + QLatin1Char(' ') + e.GetStart().ToQDateTime().toString(Qt::ISODate);
            return S_OK;
        });
        all.sort();
        return all;
    }
    QStringList Tasks()
    {
        QStringList all;
        m_doc.EnumAllTasks([&](std::uint32_t id) {
            CTaskItem t(id);
            if (m_doc.LoadTask(t) == S_OK)
                all << t.GetSubject();
            return S_OK;
        });
        all.sort();
        return all;
    }
    static bool Select(CCalendarViewCtrl &view, const QString &subject)
    {
        return ClickEntry(view, [&subject](const QString &s) { return s == subject; });
    }
    // Clicks an empty part of the day's cell, as a person picks the day to paste on.
    static bool PickDay(CCalendarViewCtrl &view, const CDateTime &day)
    {
        // Early afternoon: a time grid shows it without scrolling.
        const int cell = view.CellFromDate(CDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 14, 0));
        const QRect r = view.GetCellRect(cell, 0);
        if (cell < 0 || r.isEmpty())
            return false;
        const QPoint p(r.right() - 2, r.bottom() - 2);
        view.OnLeftDown(p, 0);
        view.OnLeftButtonUp(p);
        QApplication::processEvents();
        return view.GetFirstSelectedEntry() < 0 && view.GetDayDate(view.GetFirstSelectedCell()).DatePart() == day;
    }
    CCalendarViewCtrl *View() const { return Active()->GetViewCtrl(); }
    void ShowNavigatorAndTaskPad()
    {
        for (const int pane : {ShellCmd::NavigatorBar, ShellCmd::TaskPad}) {
            CCommandTable::Instance().Router().UpdateBars();
            if (!Window()->CommandState(pane).checked) {
                ASSERT_TRUE(Window()->RunCommand(pane));
            }
        }
        QApplication::processEvents();
    }
    // The selected entries of the view dragged onto the navigator's day, with Ctrl for a copy.
    bool DragSelectionToNavigatorDay(CCalendarViewCtrl &view, const CDateTime &day, bool copy)
    {
        CDateNavigatorWnd *navigator = Area()->MainBase()->Bar()->Navigator();
        CDragState *drag = CDragState::Begin();
        if (!drag)
            return false;
        for (int i = 0; i < view.GetEntryCount(); ++i)
            if (view.GetEntry(i)->HasState(CDisplayItem::StateSelected))
                drag->draggedEntries.push_back(view.GetEntry(i));
        drag->sourceView = &view;
        drag->sourceViewKind = Active()->GetViewKind();
        drag->mode = CDragState::ModeMove;
        const int cell = navigator->Engine().DateToCell(day);
        const QPoint at = navigator->Engine().GetCellRect(cell).center() +
                          QPoint(CDateNavigatorWnd::kFrame, CDateNavigatorWnd::kFrame);
        const bool dropped = navigator->DropAt(at, copy, true);
        CDragState::End();
        QApplication::processEvents();
        return dropped;
    }
    void Reopen()
    {
        delete Window();
        m_frame.reset();
        m_doc.CloseCalendarFile();
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false), S_OK);
        OpenWindow();
    }
};

// Cut in one calendar view and pasted on another day of it: the event moves, keeping its time.
TEST_F(MoveCopyScenarioTest, CutAndPasteMovesAnEventInEachCalendarView)
{
    StoreEvent(QStringLiteral("Dentist"), CDateTime(2026, 12, 12, 10, 15));
    OpenWindow();
    struct Step
    {
        int command;
        CDateTime to;
    };
    const std::vector<Step> steps = {{ShellCmd::MultiDayFirst + 3, CDateTime(2026, 12, 14)},
                                     {ShellCmd::ViewWeek, CDateTime(2026, 12, 10)},
                                     {ShellCmd::ViewMonth, CDateTime(2026, 12, 22)}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.command);
        ASSERT_TRUE(Window()->RunCommand(step.command));
        Active()->GoToDate(1, m_today);
        ASSERT_TRUE(Select(*View(), QStringLiteral("Dentist")));
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::Cut));
        ASSERT_TRUE(PickDay(*View(), step.to));
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::Paste));
        // On the day picked; a time grid puts it at the time picked, the others keep its time.
        const QStringList moved = Events();
        ASSERT_EQ(moved.size(), 1);
        EXPECT_TRUE(moved.front().startsWith(QStringLiteral("Dentist ") + step.to.ToQDateTime().date().toString(Qt::ISODate)))
            << moved.front().toStdString();
        Active()->GoToDate(1, m_today);
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
        Active()->GoToDate(1, step.to);
        ASSERT_TRUE(Select(*View(), QStringLiteral("Dentist"))) << "shown on the day it went to";
        // Back to the start for the next view.
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::Cut));
        Active()->GoToDate(1, m_today);
        ASSERT_TRUE(PickDay(*View(), m_today));
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::Paste));
        ASSERT_EQ(Events().size(), 1);
    }
}

// Copied in the Event List, the Tasks view and the TaskPad and pasted there: a second item.
TEST_F(MoveCopyScenarioTest, CopyAndPasteInTheListsAndTheTaskPad)
{
    StoreEvent(QStringLiteral("Dentist"), CDateTime(2026, 12, 12, 10, 15));
    CTaskItem task;
    task.SetSubject(QStringLiteral("Buy stamps"));
    task.SetDueDate(m_today);
    ASSERT_EQ(m_doc.StoreTask(task, true), S_OK);
    OpenWindow();

    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewEventList));
    ASSERT_TRUE(Select(*View(), QStringLiteral("Dentist")));
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Copy));
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Paste));
    EXPECT_EQ(Events().size(), 2);

    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewTasks));
    ASSERT_TRUE(Select(*View(), QStringLiteral("Buy stamps")));
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Copy));
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Paste));
    EXPECT_EQ(Tasks(), QStringList({QStringLiteral("Buy stamps"), QStringLiteral("Buy stamps")}));

    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    Active()->GoToDate(1, m_today);
    ShowNavigatorAndTaskPad();
    CTaskPad *pad = Area()->TaskPad();
    ASSERT_NE(pad, nullptr);
    ASSERT_TRUE(Select(pad->Ctrl(), QStringLiteral("Buy stamps")));
    CTaskListWnd *padWindow = pad->Window();
    ASSERT_NE(padWindow, nullptr);
    ASSERT_TRUE(padWindow->RunMenuCommand(57634)); // Copy
    ASSERT_TRUE(padWindow->RunMenuCommand(57637)); // Paste
    EXPECT_EQ(Tasks().size(), 3);
    EXPECT_EQ(pad->Ctrl().GetEntryCount(), 3);

    Reopen();
    EXPECT_EQ(Events().size(), 2);
    EXPECT_EQ(Tasks().size(), 3);
}

// An event dragged from the Week view onto a day of the Date Navigator moves there; with Ctrl a
// copy goes there. Both are there after the file is opened again.
TEST_F(MoveCopyScenarioTest, DraggingOntoANavigatorDayMovesOrCopiesTheEvent)
{
    StoreEvent(QStringLiteral("Dentist"), CDateTime(2026, 12, 12, 10, 15));
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    Active()->GoToDate(1, m_today);
    ShowNavigatorAndTaskPad();

    ASSERT_TRUE(Select(*View(), QStringLiteral("Dentist")));
    ASSERT_TRUE(DragSelectionToNavigatorDay(*View(), CDateTime(2026, 12, 15), false));
    EXPECT_EQ(Events(), QStringList{QStringLiteral("Dentist 2026-12-15T10:15:00")});

    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    Active()->GoToDate(1, CDateTime(2026, 12, 15));
    ASSERT_TRUE(Select(*View(), QStringLiteral("Dentist")));
    ASSERT_TRUE(DragSelectionToNavigatorDay(*View(), CDateTime(2026, 12, 18), true));
    const QStringList expected = {QStringLiteral("Dentist 2026-12-15T10:15:00"),
                                  QStringLiteral("Dentist 2026-12-18T10:15:00")};
    EXPECT_EQ(Events(), expected);

    Reopen();
    EXPECT_EQ(Events(), expected);
}

} // namespace
