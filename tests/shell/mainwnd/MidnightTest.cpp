// The program stays in the tray for days: when its clock passes midnight, every view that is
// open follows the new day by itself: the time grid's today bars, the Year view's today frame,
// the Date Navigator's today mark, the Event List's next occurrences and the overdue marks of
// the task lists. The clock is the program's own clock, running with the wall clock from a
// moment before midnight; nothing here pokes the views.
#include "MainWndFixture.h"
#include "common/PdfPages.h"
#include "containers/day/DayContainer.h"
#include "containers/tasks/TaskListWnd.h"
#include "containers/tasks/TaskPad.h"
#include "containers/tasks/TaskPadCtrl.h"
#include "core/items/DisplayItem.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/TaskItem.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/reminders/ReminderDlg.h"
#include "shell/reminders/ReminderWindows.h"
#include "toolkit/navigator/DateNavigator.h"
#include "views/timegrid/DayBannerCtrl.h"
#include "views/timegrid/DayViewCtrl.h"
#include "views/year/YearGridCtrl.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QEventLoop>
#include <memory>

namespace {

const CDateTime kMonday(2026, 12, 14);
const CDateTime kTuesday(2026, 12, 15);

class MidnightTest : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        MainWndFixture::SetUp();
        // The TaskPad lists every task, so that the overdue mark is what changes at midnight.
        WriteProfileInt(QStringLiteral("TaskPad"), QStringLiteral("FltT"), 0);
        CEventItem standup;
        standup.SetSubject(QStringLiteral("Standup"));
        standup.SetStart(CDateTime(2026, 12, 1, 9, 0));
        standup.SetDuration(CDateSpan(0, 0, 15, 0));
        standup.SetRecurrence(Recur::Daily | Recur::ByDate, 1, 0, CDateTime(2026, 12, 1), CDateTime());
        ASSERT_EQ(m_doc.StoreEvent(standup, true), S_OK);
        CTaskItem rent;
        rent.SetSubject(QStringLiteral("Pay the rent"));
        rent.SetDueDate(kMonday);
        ASSERT_EQ(m_doc.StoreTask(rent, true), S_OK);
        // Monday morning: the views are opened before the day's standup.
        const CDateTime morning(2026, 12, 14, 8, 0, 0);
        SetNowProvider([morning] { return morning; });
        UpdateToday();
        OpenWindow();
    }

    // The program's clock from a second before Tuesday on, running with the wall clock. It was
    // set: the program hears of it as it hears of any clock change.
    void RunClockIntoTuesday()
    {
        auto elapsed = std::make_shared<QElapsedTimer>();
        elapsed->start();
        const double start = CDateTime(2026, 12, 14, 23, 59, 59).Linear();
        SetNowProvider([start, elapsed] { return CDateTime::FromLinear(start + elapsed->elapsed() / 86400000.0); });
        m_frame->OnTimeChange();
    }
    // Runs the event loop until `shown` holds, for a few seconds at most.
    static bool WaitFor(const std::function<bool()> &shown)
    {
        QElapsedTimer waited;
        waited.start();
        while (!shown() && waited.elapsed() < 5000) {
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return shown();
    }

    static const CDisplayItem *EntryNamed(const CCalendarViewCtrl &view, const QString &subject)
    {
        for (int i = 0; i < view.GetEntryCount(); ++i)
            if (view.GetEntry(i)->GetSubject() == subject)
                return view.GetEntry(i);
        return nullptr;
    }
    static bool Overdue(const CCalendarViewCtrl &list)
    {
        const CDisplayItem *row = EntryNamed(list, QStringLiteral("Pay the rent"));
        return row && row->HasFlag(CDisplayItem::FlagOverdue);
    }
    static CDateNavigator &Navigator() { return CMainBasePointers::DateNavigator()->Engine(); }
    static bool NavigatorMarksToday(const CDateTime &day)
    {
        const int cell = Navigator().GetTodayCell();
        return cell >= 0 && Navigator().CellDate(cell).DatePart() == day;
    }
    CTaskPadCtrl &TaskPad() const { return Area()->TaskPad()->Ctrl(); }
};

TEST_F(MidnightTest, TheWorkWeekAndItsPanesMoveOnToTheNewDay)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWorkWeek));
    auto *day = dynamic_cast<CDayContainer *>(Active());
    ASSERT_NE(day, nullptr);
    CDayViewCtrl &grid = day->Grid();
    auto &banner = dynamic_cast<CDayBannerCtrl &>(*day->GetFirstView());
    ASSERT_EQ(grid.GetDayDate(0).DatePart(), kMonday);
    ASSERT_EQ(grid.GetTodayColumn(), 0);
    ASSERT_EQ(banner.GetTodayColumn(), 0);
    ASSERT_TRUE(NavigatorMarksToday(kMonday));
    ASSERT_FALSE(Overdue(TaskPad()));

    RunClockIntoTuesday();
    EXPECT_TRUE(WaitFor([&] { return grid.GetTodayColumn() == 1; })) << grid.GetTodayColumn();
    EXPECT_EQ(banner.GetTodayColumn(), 1);
    EXPECT_TRUE(NavigatorMarksToday(kTuesday));
    EXPECT_TRUE(Overdue(TaskPad()));
    Window()->grab().toImage().save(PdfPages::RenderFolder() + QStringLiteral("/shell_midnight_work_week.png"));
}

TEST_F(MidnightTest, TheYearViewFramesTheNewDay)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewYear));
    auto *year = dynamic_cast<CYearGridCtrl *>(Active()->GetViewCtrl());
    ASSERT_NE(year, nullptr);
    const auto framed = [year] {
        const int cell = year->Model().GetTodayCell();
        return cell >= 0 ? year->Model().GetDayDate(cell).DatePart() : CDateTime::Null();
    };
    ASSERT_EQ(framed(), kMonday);

    RunClockIntoTuesday();
    EXPECT_TRUE(WaitFor([&] { return framed() == kTuesday; }));
}

TEST_F(MidnightTest, TheEventListShowsTheNextOccurrencesFromTheNewDay)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewEventList));
    CCalendarViewCtrl *list = Active()->GetViewCtrl();
    ASSERT_NE(list, nullptr);
    const auto next = [list] {
        const CDisplayItem *standup = EntryNamed(*list, QStringLiteral("Standup"));
        return standup && standup->IsDated() ? standup->GetNextDate() : CDateTime::Null();
    };
    // Monday's standup is still to come when the list opens; after midnight it is Tuesday's.
    ASSERT_EQ(next(), CDateTime(2026, 12, 14, 9, 0));

    RunClockIntoTuesday();
    EXPECT_TRUE(WaitFor([&] { return next() == CDateTime(2026, 12, 15, 9, 0); }));
}

TEST_F(MidnightTest, TheTasksViewMarksWhatFellOverdue)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewTasks));
    CCalendarViewCtrl *tasks = Active()->GetViewCtrl();
    ASSERT_NE(tasks, nullptr);
    ASSERT_NE(EntryNamed(*tasks, QStringLiteral("Pay the rent")), nullptr);
    ASSERT_FALSE(Overdue(*tasks));

    RunClockIntoTuesday();
    EXPECT_TRUE(WaitFor([&] { return Overdue(*tasks); }));
}

// A machine asleep over midnight wakes with its clock on the new day and no midnight timer that
// ran: the frame's next tick finds the new day.
TEST_F(MidnightTest, AfterASleepTheNextTickFindsTheNewDay)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWorkWeek));
    CDayViewCtrl &grid = dynamic_cast<CDayContainer *>(Active())->Grid();
    ASSERT_EQ(grid.GetTodayColumn(), 0);
    const CDateTime awake(2026, 12, 15, 7, 30, 0);
    SetNowProvider([awake] { return awake; });
    m_frame->OnTimer(CCalendarDocument::kDueTimer);
    QApplication::processEvents();
    EXPECT_EQ(grid.GetTodayColumn(), 1);
    EXPECT_TRUE(NavigatorMarksToday(kTuesday));
    EXPECT_TRUE(Overdue(TaskPad()));
}

// A reminder window left open over midnight counts the days from the new day on, and says so
// when its event is over.
TEST_F(MidnightTest, AnOpenReminderWindowCountsFromTheNewDay)
{
    CEventItem trip;
    trip.SetSubject(QStringLiteral("Train to Lyon"));
    trip.SetStart(CDateTime(2026, 12, 15, 10, 0));
    trip.SetDuration(CDateSpan(0, 1, 0, 0));
    trip.SetReminder(true, CDateSpan(2, 0, 0, 0));
    ASSERT_EQ(m_doc.StoreEvent(trip, true), S_OK);
    CItemRef holder;
    holder.SetRecordId(trip.GetRecordId());
    auto event = std::make_unique<CEventItem>(trip.GetRecordId());
    ASSERT_EQ(m_doc.LoadEvent(*event), S_OK);
    holder.SetItem(std::move(event));
    ASSERT_TRUE(m_frame->Reminders().CreateReminder(holder));
    QPointer<CReminderDlg> window = m_frame->Reminders().FindWindow(CCalendarItem::KindEvent, trip.GetRecordId());
    ASSERT_FALSE(window.isNull());
    ASSERT_TRUE(window->BandText().endsWith(QStringLiteral(" [ 1 day more ]"))) << window->BandText().toStdString();

    RunClockIntoTuesday();
    EXPECT_TRUE(WaitFor([&] { return window && !window->BandText().contains(QStringLiteral("day")); }))
        << (window ? window->BandText().toStdString() : "closed");

    // Past its end (the clock set on after a sleep) the window stays, as it was not set to go,
    // and says it is overdue.
    const CDateTime later(2026, 12, 15, 11, 30, 0);
    SetNowProvider([later] { return later; });
    m_frame->OnTimeChange();
    QApplication::processEvents();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->BandText().endsWith(QStringLiteral(" [ overdue ]"))) << window->BandText().toStdString();
}

// A task's reminder window left open over midnight says the task is overdue once its due day
// is over, and takes it back when the clock is set back into that day.
TEST_F(MidnightTest, AnOpenTaskReminderWindowMarksTheTaskOverdueFromTheNewDay)
{
    CTaskItem report;
    report.SetSubject(QStringLiteral("Hand in the report"));
    report.SetDueDate(kMonday);
    report.SetReminder(true, CDateSpan());
    report.SetReminderTime(CDateTime(2026, 12, 14, 7, 30));
    ASSERT_EQ(m_doc.StoreTask(report, true), S_OK);
    CItemRef holder;
    holder.SetRecordId(report.GetRecordId());
    auto task = std::make_unique<CTaskItem>(report.GetRecordId());
    ASSERT_EQ(m_doc.LoadTask(*task), S_OK);
    holder.SetItem(std::move(task));
    ASSERT_TRUE(m_frame->Reminders().CreateReminder(holder));
    QPointer<CReminderDlg> window = m_frame->Reminders().FindWindow(CCalendarItem::KindTask, report.GetRecordId());
    ASSERT_FALSE(window.isNull());
    // Due today is not overdue, as the task lists have it.
    ASSERT_FALSE(window->BandText().contains(QStringLiteral("overdue"))) << window->BandText().toStdString();

    RunClockIntoTuesday();
    EXPECT_TRUE(WaitFor([&] { return window && window->BandText().endsWith(QStringLiteral(" [ overdue ]")); }))
        << (window ? window->BandText().toStdString() : "closed");
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->BandText().count(QStringLiteral("overdue")), 1);

    // The clock set back into Monday: the task is due today again.
    const CDateTime monday(2026, 12, 14, 18, 0, 0);
    SetNowProvider([monday] { return monday; });
    m_frame->OnTimeChange();
    QApplication::processEvents();
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(window->BandText().contains(QStringLiteral("overdue"))) << window->BandText().toStdString();
}

} // namespace
