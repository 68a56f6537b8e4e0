// The Day and Multi-day container over a real data file of a few hundred items: exactly the
// occurrences of the shown days (split between the banner and the grid as the core's
// occurrence search says), period steps, work-time-only mode, settings kept across a restart,
// and items stored or deleted through the document.
#include "containers/support/ContainerFixture.h"
#include "containers/support/ForwardingSink.h"

#include "containers/day/DayContainer.h"
#include "containers/day/DayContainerSupport.h"
#include "containers/mainbase/WidgetRenders.h"
#include "core/dates/DateFormats.h"
#include "core/dates/WeekRules.h"
#include "core/system/Profile.h"
#include "views/base/CustomWnd.h"
#include "views/base/DragState.h"
#include "views/timegrid/DayBannerWnd.h"
#include "views/timegrid/DayViewWnd.h"
#include "views/zoom/DayZoomList.h"

#include <QLineEdit>
#include <QMimeData>
#include <QRandomGenerator>
#include <algorithm>
#include <set>
#include <tuple>

using namespace container_test;

namespace {

using Occurrences = std::set<std::pair<std::uint32_t, double>>;

class DayContainerTest : public ContainerFixture
{
  public:
    void SetUp() override
    {
        ContainerFixture::SetUp();
        m_savedFirstDay = GetFirstDayOfWeek();
        SetFirstDayOfWeek(0);
        m_savedMask = GetWorkWeekMask();
        SetWorkWeekMask(0x3E); // Monday to Friday
        m_doc.SetMainWindow(&m_sink);
    }
    void TearDown() override
    {
        m_doc.SetMainWindow(nullptr);
        m_days.clear();
        SetWorkWeekMask(m_savedMask);
        SetFirstDayOfWeek(m_savedFirstDay);
        CDragState::End();
        ContainerFixture::TearDown();
    }

    CDayContainer &MakeDay(int kind)
    {
        CDayContainer &c = ShowDayContainer(m_days, kind, m_context, m_doc);
        m_sink.container = &c;
        return c;
    }

    // A calendar of a few hundred items around March 2024: single meetings, whole-day and
    // multi-day events, series with moved and deleted occurrences, hidden items and tasks.
    void FillCalendar()
    {
        QRandomGenerator random(20240311);
        const CDateTime from(2024, 2, 26);
        for (int i = 0; i < 180; ++i) {
            CDateTime day = from;
            AddDays(day, random.bounded(42));
            const CDateTime start = day + CDateSpan(0, 7 + random.bounded(11), 15 * random.bounded(4), 0);
            const std::uint32_t flags = i % 37 == 0 ? CCalendarItem::FlagHidden : 0;
            StoreEvent(QStringLiteral("Meeting %1").arg(i), start, Minutes(30 + 30 * random.bounded(5)), flags);
        }
        for (int i = 0; i < 30; ++i) {
            CDateTime day = from;
            AddDays(day, random.bounded(42));
            StoreEvent(QStringLiteral("Holiday %1").arg(i), day, Days(1 + random.bounded(i % 3 == 0 ? 5 : 1)));
        }
        for (int i = 0; i < 8; ++i) {
            CDateTime day = from;
            AddDays(day, 3 * i);
            StoreEvent(QStringLiteral("Trip %1").arg(i), day + Hours(14), Days(2) + Hours(3));
        }
        // Series: a daily stand-up with a moved and a deleted occurrence, a weekly review, a
        // birthday every year, a daily series that ends.
        CEventItem standup = MakeSeries(At(2024, 1, 2, 9), Minutes(15), Recur::Daily | Recur::ByDate, 1);
        standup.SetSubject(QStringLiteral("Stand-up"));
        CRecurrenceException *moved = standup.GetException(At(2024, 3, 12, 9), true);
        ASSERT_TRUE(moved);
        moved->newStart = At(2024, 3, 12, 11);
        moved->duration = Minutes(30);
        CRecurrenceException *gone = standup.GetException(At(2024, 3, 13, 9), true);
        ASSERT_TRUE(gone);
        gone->SetDeleted(true);
        ASSERT_EQ(m_doc.StoreEvent(standup, true), S_OK);
        m_standup = standup.GetRecordId();
        CEventItem review = MakeSeries(At(2024, 1, 5, 15), Hours(1), Recur::Weekly | Recur::Friday, 1);
        review.SetSubject(QStringLiteral("Weekly review"));
        ASSERT_EQ(m_doc.StoreEvent(review, true), S_OK);
        CEventItem birthday = MakeSeries(At(2000, 3, 14), Days(1), Recur::Yearly | Recur::ByDate, 1, 14);
        birthday.SetSubject(QStringLiteral("Birthday"));
        ASSERT_EQ(m_doc.StoreEvent(birthday, true), S_OK);
        StoreDaily(QStringLiteral("Course"), At(2024, 3, 4, 18), Hours(2), 10);
        for (int i = 0; i < 70; ++i) {
            CDateTime due = from;
            AddDays(due, random.bounded(42));
            CTaskItem t;
            t.SetSubject(QStringLiteral("Task %1").arg(i));
            if (i % 9 != 0)
                t.SetDueDate(due);
            if (i % 5 == 0)
                t.MarkCompleted(due);
            if (i % 17 == 0)
                t.SetFlags(t.GetFlags() | CCalendarItem::FlagHidden);
            ASSERT_EQ(m_doc.StoreTask(t, true), S_OK);
        }
    }

    // The core's answer: the occurrences of every shown event and the tasks over the days,
    // split into those that last whole days (the banner's) and the others (the grid's).
    void Expected(const CDateTime &first, int days, Occurrences &banner, Occurrences &grid)
    {
        CDateTime end = first;
        AddDays(end, days);
        for (std::uint32_t id : EventIds()) {
            CEventItem e = Event(id);
            if (e.HasFlag(CCalendarItem::FlagHidden))
                continue;
            for (const COccurrence &o : e.OccurrencesInWindow(first, end)) {
                // One that ends as the first day begins shows nowhere.
                if (o.duration.GetTotalDays() > 0.0 && o.End() <= first)
                    continue;
                const auto entry = e.MakeDisplayItem(o, 0, false, false);
                (entry->HasFlag(CDisplayItem::FlagAllDay) ? banner : grid).insert({id, o.keyDate.Value()});
            }
        }
        for (std::uint32_t id : TaskIds()) {
            CTaskItem t = Task(id);
            if (!t.HasFlag(CCalendarItem::FlagHidden) && t.IsShownInRange(first, days))
                banner.insert({id, t.GetDueDate().Value()});
        }
    }
    static Occurrences Shown(const CCalendarViewCtrl &view)
    {
        Occurrences out;
        for (const auto &e : view.GetEntries())
            out.insert({e->GetItemRef(), e->GetOccurrenceDate().Value()});
        return out;
    }
    void ExpectExactlyThePeriod(CDayContainer &c, const char *where)
    {
        Occurrences banner, grid;
        Expected(c.GetFirstShownDate(), c.Grid().GetShownDays(), banner, grid);
        EXPECT_EQ(Shown(c.Banner()), banner) << where;
        EXPECT_EQ(Shown(c.Grid()), grid) << where;
        EXPECT_FALSE(banner.empty() && grid.empty()) << where << ": a period with nothing proves little";
    }

    ForwardingSink m_sink;
    std::uint32_t m_standup = 0;
    int m_savedMask = 0;
    int m_savedFirstDay = 0;
    std::vector<std::unique_ptr<CDayContainer>> m_days;
};

TEST_F(DayContainerTest, ShowsExactlyTheOccurrencesOfItsDays)
{
    FillCalendar();
    CDayContainer &day = MakeDay(ViewKind::Day);
    ASSERT_EQ(day.Reload(At(2024, 3, 12)), S_OK);
    EXPECT_EQ(day.GetDayCount(), 1);
    EXPECT_EQ(day.GetFirstShownDate(), At(2024, 3, 12));
    ExpectExactlyThePeriod(day, "day");
    // The moved stand-up shows at its new time, the deleted one not at all.
    const CDisplayItem *moved = Find(day.Grid(), m_standup, At(2024, 3, 12, 9));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->GetStart(), At(2024, 3, 12, 11));
    EXPECT_EQ(m_main.viewCount, day.GetItemCount());

    CDayContainer &multi = MakeDay(ViewKind::MultiDay);
    ASSERT_EQ(multi.Reload(At(2024, 3, 11)), S_OK);
    EXPECT_EQ(multi.GetDayCount(), 5);
    ExpectExactlyThePeriod(multi, "five days");
    multi.SetDayCount(14, false);
    ASSERT_EQ(multi.Reload(At(2024, 3, 4)), S_OK);
    ExpectExactlyThePeriod(multi, "fourteen days");
}

// A switch reads whole only the events with an occurrence in the shown days: the summaries
// find those of a series, and a series with changed occurrences is read whole wherever they
// could have moved (into the days, or out of them).
TEST_F(DayContainerTest, ReadsWholeOnlyTheEventsItsDaysShow)
{
    StoreEvent(QStringLiteral("Inside"), At(2024, 3, 12, 10), Hours(1));
    StoreEvent(QStringLiteral("Later"), At(2024, 3, 20, 10), Hours(1));
    const std::uint32_t daily = StoreDaily(QStringLiteral("Daily"), At(2024, 3, 1, 8), Minutes(30));
    const auto storeSeries = [&](const char *subject, const CEventItem &pattern) {
        CEventItem e = pattern;
        e.SetSubject(QString::fromLatin1(subject));
        EXPECT_EQ(m_doc.StoreEvent(e, true), S_OK);
        return e.GetRecordId();
    };
    const std::uint32_t thursdays = storeSeries(
        "Thursdays", MakeSeries(At(2024, 2, 1, 15), Hours(1), Recur::Weekly | Recur::Thursday, 1));
    storeSeries("Fridays", MakeSeries(At(2024, 1, 5, 15), Hours(1), Recur::Weekly | Recur::Friday, 1));
    const std::uint32_t birthday =
        storeSeries("Birthday", MakeSeries(At(2000, 3, 14), Days(1), Recur::Yearly | Recur::ByDate, 1, 14));
    // Thursday the 14th's occurrence moved to Tuesday the 12th, Tuesday the 12th's to Friday.
    const auto moved = [](CEventItem series, const CDateTime &key, const CDateTime &newStart) {
        CRecurrenceException *change = series.GetException(key, true);
        EXPECT_TRUE(change);
        if (change) {
            change->newStart = newStart;
            change->duration = Hours(1);
        }
        return series;
    };
    const std::uint32_t movedIn =
        storeSeries("Moved in", moved(MakeSeries(At(2024, 2, 1, 13), Hours(1), Recur::Weekly | Recur::Thursday, 1),
                                      At(2024, 3, 14, 13), At(2024, 3, 12, 14)));
    const std::uint32_t movedOut =
        storeSeries("Moved out", moved(MakeSeries(At(2024, 2, 6, 16), Hours(1), Recur::Weekly | Recur::Tuesday, 1),
                                       At(2024, 3, 12, 16), At(2024, 3, 15, 16)));
    m_context.navigator = nullptr; // its busy days read what they mark themselves

    const struct
    {
        const char *name;
        int kind, days;
        CDateTime first;
        int wholeLoads; // "Inside", "Daily", and the two series with moved occurrences, then
        std::vector<std::uint32_t> alsoRead;
    } cases[] = {
        {"Tuesday", ViewKind::Day, 1, At(2024, 3, 12), 4, {}},
        {"Monday to Thursday", ViewKind::MultiDay, 4, At(2024, 3, 11), 6, {thursdays, birthday}},
    };
    for (const auto &c : cases) {
        CDayContainer &view = MakeDay(c.kind);
        view.SetDataSource(&m_port);
        if (c.kind == ViewKind::MultiDay)
            view.SetDayCount(c.days, false);
        m_port.ResetCounts();
        ASSERT_EQ(view.Reload(c.first), S_OK) << c.name;
        ASSERT_EQ(view.Grid().GetShownDays(), c.days) << c.name;
        EXPECT_EQ(m_port.wholeLoads, c.wholeLoads) << c.name;
        ExpectExactlyThePeriod(view, c.name);
        std::set<std::uint32_t> records;
        for (const CCalendarViewCtrl *part : {static_cast<CCalendarViewCtrl *>(&view.Banner()),
                                              static_cast<CCalendarViewCtrl *>(&view.Grid())})
            for (const auto &e : part->GetEntries())
                records.insert(e->GetItemRef());
        for (const std::uint32_t id : c.alsoRead)
            EXPECT_TRUE(records.count(id)) << c.name << ": record " << id;
        EXPECT_TRUE(records.count(daily)) << c.name;
        // The moved-in occurrence shows on Tuesday at its new time; the moved-out one nowhere.
        const CDisplayItem *moved = Find(view.Grid(), movedIn, At(2024, 3, 14, 13));
        ASSERT_TRUE(moved) << c.name;
        EXPECT_EQ(moved->GetStart(), At(2024, 3, 12, 14)) << c.name;
        EXPECT_FALSE(Find(view.Grid(), movedOut, At(2024, 3, 12, 16))) << c.name;
    }
}

// The records the open kept serve the first load after it: it shows what the disk holds, and
// gives them up.
TEST_F(DayContainerTest, TheFirstLoadAfterTheOpenShowsWhatTheFileHolds)
{
    FillCalendar();
    // The first open after the stores marks the file (a write); the second keeps what it walks.
    for (int i = 0; i < 2; ++i) {
        m_doc.CloseCalendarFile();
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    }
    ASSERT_GT(m_doc.GetDataFile().KeptRecordCount(), 100u);
    CDayContainer &view = MakeDay(ViewKind::MultiDay);
    view.SetDayCount(7, false);
    const auto shown = [&view] {
        std::vector<std::tuple<std::uint32_t, double, double, QString>> entries;
        for (const CCalendarViewCtrl *part : {static_cast<CCalendarViewCtrl *>(&view.Banner()),
                                              static_cast<CCalendarViewCtrl *>(&view.Grid())})
            for (const auto &e : part->GetEntries())
                entries.emplace_back(e->GetItemRef(), e->GetStart().Value(), e->GetEnd().Value(), e->GetSubject());
        std::sort(entries.begin(), entries.end());
        return entries;
    };
    ASSERT_EQ(view.Reload(At(2024, 3, 11)), S_OK);
    const auto first = shown();
    EXPECT_EQ(m_doc.GetDataFile().KeptRecordCount(), 0u);
    ExpectExactlyThePeriod(view, "first load");
    ASSERT_EQ(view.Reload(At(2024, 3, 11)), S_OK);
    EXPECT_EQ(shown(), first);
    EXPECT_GT(first.size(), 30u);
}

TEST_F(DayContainerTest, StepsPeriods)
{
    FillCalendar();
    CDayContainer &day = MakeDay(ViewKind::Day);
    ASSERT_EQ(day.Reload(At(2024, 3, 12)), S_OK);
    EXPECT_TRUE(day.GoNextPeriod());
    EXPECT_EQ(day.GetFirstShownDate(), At(2024, 3, 13));
    ExpectExactlyThePeriod(day, "next day");
    EXPECT_TRUE(day.GoPrevPeriod());
    EXPECT_TRUE(day.GoPrevPeriod());
    EXPECT_EQ(day.GetFirstShownDate(), At(2024, 3, 11));
    EXPECT_TRUE(day.OnCommand(ContainerCmd::JumpForward));
    EXPECT_EQ(day.GetFirstShownDate(), At(2024, 3, 18));
    ExpectExactlyThePeriod(day, "a week on");

    // Several days scroll by one day; the day that came into view is selected.
    CDayContainer &multi = MakeDay(ViewKind::MultiDay);
    multi.SetDayCount(4, false);
    ASSERT_EQ(multi.Reload(At(2024, 3, 11)), S_OK);
    EXPECT_TRUE(multi.GoNextPeriod());
    EXPECT_EQ(multi.GetFirstShownDate(), At(2024, 3, 12));
    EXPECT_EQ(multi.GetLastShownDate(), At(2024, 3, 16));
    EXPECT_EQ(multi.Grid().GetFocusDate(), At(2024, 3, 15));
    ExpectExactlyThePeriod(multi, "four days, one on");
    EXPECT_TRUE(multi.OnCommand(ContainerCmd::JumpBack));
    EXPECT_EQ(multi.GetFirstShownDate(), At(2024, 3, 5));
    ExpectExactlyThePeriod(multi, "four days, a week back");

    // A work week steps by weeks and always starts on the first day of the week.
    multi.SetDayCount(7, true);
    ASSERT_EQ(multi.Reload(At(2024, 3, 13)), S_OK);
    EXPECT_TRUE(multi.IsWorkWeek());
    EXPECT_EQ(multi.GetFirstShownDate(), At(2024, 3, 11));
    EXPECT_EQ(multi.Grid().GetColumnCount(), 5);
    ExpectExactlyThePeriod(multi, "work week");
    EXPECT_TRUE(multi.GoNextPeriod());
    EXPECT_EQ(multi.GetFirstShownDate(), At(2024, 3, 18));
    EXPECT_EQ(multi.Grid().GetFocusDate(), At(2024, 3, 22));
    ExpectExactlyThePeriod(multi, "next work week");
    // Going to a date inside the shown days only moves the selection.
    const int loads = m_port.summaryLoads;
    multi.GoToDate(1, At(2024, 3, 20));
    EXPECT_EQ(m_port.summaryLoads, loads);
    EXPECT_EQ(multi.Grid().GetFocusDate(), At(2024, 3, 20));
    EXPECT_EQ(multi.Banner().GetFocusDate(), At(2024, 3, 20));
    // The focused day counts days in the grid, not its rows.
    CDateTime focused;
    EXPECT_EQ(multi.GetFocusedDay(focused), 2);
    EXPECT_EQ(focused.DatePart(), At(2024, 3, 20));
}

TEST_F(DayContainerTest, WorkTimeOnlyAndTimeScaleAreKeptAcrossARestart)
{
    FillCalendar();
    const std::uint32_t early = StoreEvent(QStringLiteral("Early swim"), At(2024, 3, 12, 6), Minutes(30));
    {
        CDayContainer &day = MakeDay(ViewKind::Day);
        ASSERT_EQ(day.Reload(At(2024, 3, 12)), S_OK);
        const int allRows = day.Grid().Grid().EndRow() - day.Grid().Grid().FirstRow();
        CCmdUI ui;
        ASSERT_TRUE(day.OnUpdateCommand(CDayContainer::kCmdWorkTimeOnly, ui));
        EXPECT_FALSE(ui.checked);
        EXPECT_TRUE(day.OnCommand(CDayContainer::kCmdWorkTimeOnly));
        EXPECT_TRUE(day.Grid().Grid().WorkingTimeOnly());
        EXPECT_LT(day.Grid().Grid().EndRow() - day.Grid().Grid().FirstRow(), allRows);
        EXPECT_EQ(GetProfileInt(QStringLiteral("Day"), QStringLiteral("WTO"), 0), 1);
        // Items outside the working hours leave the grid; the banner is untouched.
        Occurrences banner, grid;
        Expected(day.GetFirstShownDate(), 1, banner, grid);
        EXPECT_EQ(Shown(day.Banner()), banner);
        const Occurrences shown = Shown(day.Grid());
        EXPECT_FALSE(shown.empty());
        for (const auto &o : shown)
            EXPECT_TRUE(grid.count(o)) << o.first;
        EXPECT_EQ(shown.count({early, At(2024, 3, 12, 6).Value()}), 0u);
        EXPECT_TRUE(grid.count({early, At(2024, 3, 12, 6).Value()}));
        EXPECT_TRUE(day.OnCommand(CDayContainer::kCmdTimeScale5 - 2)); // 10 minutes
        EXPECT_EQ(day.Grid().Grid().MinutesPerRow(), 10);
        EXPECT_EQ(GetProfileInt(QStringLiteral("Day"), QStringLiteral("TimeScale"), 4), 2);
        ui = CCmdUI();
        ASSERT_TRUE(day.OnUpdateCommand(CDayContainer::kCmdTimeScale5 - 2, ui));
        EXPECT_TRUE(ui.checked);
        m_days.clear();
    }
    // The main base window writes the day count and the work week of the Multi-day view.
    WriteProfileInt(QStringLiteral("MDay"), QStringLiteral("MDN"), 3);
    WriteProfileInt(QStringLiteral("MDay"), QStringLiteral("ARM"), 2);
    CDayContainer &day = MakeDay(ViewKind::Day);
    EXPECT_TRUE(day.Grid().Grid().WorkingTimeOnly());
    EXPECT_EQ(day.Grid().Grid().MinutesPerRow(), 10);
    CDayContainer &multi = MakeDay(ViewKind::MultiDay);
    EXPECT_EQ(multi.GetDayCount(), 3);
    EXPECT_EQ(multi.GetRowLimit(), 5);
    EXPECT_FALSE(multi.Grid().Grid().WorkingTimeOnly()); // its own section
    WriteProfileInt(QStringLiteral("MDay"), QStringLiteral("WW"), 1);
    CDayContainer &week = MakeDay(ViewKind::MultiDay);
    EXPECT_EQ(week.GetDayCount(), 7);
    EXPECT_TRUE(week.IsWorkWeek());
    // With one work day configured the work week falls back to the "MDN" count.
    SetWorkWeekMask(0x02);
    CDayContainer &single = MakeDay(ViewKind::MultiDay);
    EXPECT_EQ(single.GetDayCount(), 3);
    EXPECT_FALSE(single.IsWorkWeek());
}

TEST_F(DayContainerTest, AFailedReloadLeavesTheTimeScaleSettingAlone)
{
    FillCalendar();
    CDayContainer &day = MakeDay(ViewKind::Day);
    ASSERT_EQ(day.Reload(At(2024, 3, 12)), S_OK);
    // The next reload fails: the setting keeps its old value.
    m_days.back()->SetDocument(nullptr);
    FaultyDocument &port = m_port;
    day.SetDataSource(&port, &port);
    port.failLoadAt = port.wholeLoads + 1;
    port.failCode = 0x80070005;
    m_messages.script.clear();
    EXPECT_TRUE(day.OnCommand(CDayContainer::kCmdTimeScale60));
    EXPECT_EQ(GetProfileInt(QStringLiteral("Day"), QStringLiteral("TimeScale"), 4), 4);
    port.failLoadAt = 0;
    EXPECT_TRUE(day.OnCommand(CDayContainer::kCmdTimeScale60));
    EXPECT_EQ(GetProfileInt(QStringLiteral("Day"), QStringLiteral("TimeScale"), 4), 5);
}

TEST_F(DayContainerTest, FollowsItemsStoredAndDeletedThroughTheDocument)
{
    FillCalendar();
    CDayContainer &multi = MakeDay(ViewKind::MultiDay);
    ASSERT_EQ(multi.Reload(At(2024, 3, 11)), S_OK);
    const int before = multi.GetItemCount();

    // A new meeting lands in the grid.
    CEventItem meeting;
    meeting.SetSubject(QStringLiteral("Budget"));
    meeting.SetStart(At(2024, 3, 13, 10));
    meeting.SetDuration(Hours(1));
    ASSERT_EQ(m_doc.StoreEvent(meeting, true), S_OK);
    CItemRef holder;
    holder.SetItem(std::make_unique<CEventItem>(meeting));
    multi.OnItemUpdated(holder, false);
    EXPECT_GE(multi.Grid().FindEntry(meeting.GetRecordId(), At(2024, 3, 13, 10)), 0);
    EXPECT_EQ(multi.GetItemCount(), before + 1);
    EXPECT_EQ(m_main.viewCount, before + 1);

    // Made a whole-day event it moves to the banner.
    meeting.SetStart(At(2024, 3, 14));
    meeting.SetDuration(Days(1));
    ASSERT_EQ(m_doc.StoreEvent(meeting, true), S_OK);
    CItemRef changed;
    changed.SetRecordId(meeting.GetRecordId());
    changed.SetItem(std::make_unique<CEventItem>(meeting));
    multi.OnItemUpdated(changed, false);
    EXPECT_LT(multi.Grid().FindEntry(meeting.GetRecordId(), At(2024, 3, 13, 10)), 0);
    EXPECT_GE(multi.Banner().FindEntry(meeting.GetRecordId(), At(2024, 3, 14)), 0);
    ExpectExactlyThePeriod(multi, "after the change");

    // One occurrence of the stand-up goes, then the whole of it.
    const std::uint32_t standup = m_standup;
    ASSERT_EQ(m_doc.DeleteEventAndNotify(standup, At(2024, 3, 14, 9), false, true), S_OK);
    EXPECT_LT(multi.Grid().FindEntry(standup, At(2024, 3, 14, 9)), 0);
    EXPECT_GE(multi.Grid().FindEntry(standup, At(2024, 3, 15, 9)), 0);
    ExpectExactlyThePeriod(multi, "after deleting an occurrence");
    ASSERT_EQ(m_doc.DeleteEventAndNotify(standup, CDateTime(), false, false), S_OK);
    EXPECT_LT(multi.Grid().FindEntry(standup, At(2024, 3, 15, 9)), 0);
    ExpectExactlyThePeriod(multi, "after deleting the series");
    EXPECT_EQ(m_main.viewCount, multi.GetItemCount());

    // A task due in the shown days goes to the banner; deleted, it leaves it.
    CTaskItem task;
    task.SetSubject(QStringLiteral("Report"));
    task.SetDueDate(At(2024, 3, 12));
    ASSERT_EQ(m_doc.StoreTask(task, true), S_OK);
    CItemRef taskHolder;
    taskHolder.SetItem(std::make_unique<CTaskItem>(task));
    multi.OnItemUpdated(taskHolder, false);
    EXPECT_GE(multi.Banner().FindEntry(task.GetRecordId(), At(2024, 3, 12)), 0);
    ASSERT_EQ(m_doc.DeleteTaskAndNotify(task.GetRecordId(), CDateTime(), false, false), S_OK);
    EXPECT_LT(multi.Banner().FindEntry(task.GetRecordId(), At(2024, 3, 12)), 0);
}

TEST_F(DayContainerTest, OperationsReachBothViews)
{
    FillCalendar();
    CDayContainer &multi = MakeDay(ViewKind::MultiDay);
    ASSERT_EQ(multi.Reload(At(2024, 3, 11)), S_OK);
    ASSERT_GT(multi.Banner().GetEntryCount(), 0);
    ASSERT_GT(multi.Grid().GetEntryCount(), 0);
    EXPECT_TRUE(multi.SetAllStates(CDisplayItem::StateSelected, CDisplayItem::StateSelected, false));
    EXPECT_EQ(multi.Banner().GetSelectedCount(), multi.Banner().GetEntryCount());
    EXPECT_EQ(multi.Grid().GetSelectedCount(), multi.Grid().GetEntryCount());
    multi.RemoveEntriesWithStates(CDisplayItem::StateSelected);
    EXPECT_EQ(multi.GetItemCount(), 0);

    // The zoom list of a day takes the banner's items of that day and the grid's.
    ASSERT_EQ(multi.Reload(At(2024, 3, 11)), S_OK);
    CCalendarViewCtrl::EntryList banner, grid;
    multi.Banner().CopyEntriesForCell(banner, 2);
    multi.Grid().CopyEntriesForCell(grid, 2);
    CDayZoomList zoom(&multi, 2, At(2024, 3, 13), false, &multi);
    multi.AttachZoomList(zoom, 2);
    EXPECT_EQ(zoom.GetModel().GetRowCount(), int(banner.size() + grid.size()));
    EXPECT_GT(banner.size(), 0u);

    // The print range offered first: the shown days in the Multi-day style.
    int style = 0;
    CDateTime start, end;
    multi.GetDefaultPrintRange(style, start, end);
    EXPECT_EQ(style, 258);
    EXPECT_EQ(start, At(2024, 3, 11));
    EXPECT_EQ(end, At(2024, 3, 15));
}

TEST_F(DayContainerTest, BannerFitsItsRowsAndTheSplitterMovesByRows)
{
    FillCalendar();
    CDayContainer &multi = MakeDay(ViewKind::MultiDay);
    ASSERT_EQ(multi.Reload(At(2024, 3, 11)), S_OK);
    const int header = multi.Banner().GetHeaderHeight();
    const int row = multi.Banner().GetRowHeight();
    ASSERT_GT(multi.Banner().GetRowCount(), 0);
    EXPECT_EQ(multi.BannerFrame()->height(),
              header + std::min(multi.Banner().GetRowCount(), multi.GetRowLimit()) * row + 8);
    EXPECT_EQ(multi.GetSplitterRect().top(), multi.BannerFrame()->height());
    EXPECT_EQ(multi.GridFrame()->geometry().top(), multi.BannerFrame()->height() + 6);
    EXPECT_EQ(multi.GridFrame()->geometry().bottom(), 599);

    // Dragged down by two rows and let go: the banner grows by two rows.
    const int banner = multi.BannerFrame()->height();
    multi.BeginSplitterDrag(banner + 2);
    multi.TrackSplitterDrag(banner + 3 * row);
    multi.TrackSplitterDrag(banner + 3 * row);
    multi.EndSplitterDrag(true);
    EXPECT_EQ(multi.BannerFrame()->height(), banner + 2 * row);
    // A drag that is cancelled leaves everything where it was.
    multi.BeginSplitterDrag(banner);
    multi.TrackSplitterDrag(0);
    multi.EndSplitterDrag(false);
    EXPECT_EQ(multi.BannerFrame()->height(), banner + 2 * row);

    // A tiny window: nothing negative.
    multi.resize(300, 40);
    QCoreApplication::processEvents();
    EXPECT_GE(multi.BannerFrame()->height(), 0);
    EXPECT_GE(multi.GridFrame()->height(), 0);
    EXPECT_LE(multi.GridFrame()->geometry().top(), 40);
}

// The program loads the first view before the main window has laid it out: once the window has
// its size, the banner shows the rows it was loaded with.
TEST_F(DayContainerTest, BannerLoadedWhileTinyGetsItsRowsOnceTheWindowGrows)
{
    FillCalendar();
    CDayContainer &multi = MakeDay(ViewKind::MultiDay);
    multi.resize(300, 20);
    QCoreApplication::processEvents();
    ASSERT_EQ(multi.Reload(At(2024, 3, 11)), S_OK);
    ASSERT_GT(multi.Banner().GetRowCount(), 0);
    multi.resize(900, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(multi.BannerFrame()->height(), multi.Banner().GetHeaderHeight() +
                                                 std::min(multi.Banner().GetRowCount(), multi.GetRowLimit()) *
                                                     multi.Banner().GetRowHeight() +
                                                 8);
}

TEST_F(DayContainerTest, CtrlTabWalksGridBannerAndTaskPad)
{
    CDayContainer &multi = MakeDay(ViewKind::MultiDay);
    ASSERT_EQ(multi.Reload(At(2024, 3, 11)), S_OK);
    QWidget pad;
    pad.setFocusPolicy(Qt::StrongFocus);
    pad.show();
    m_taskPad.widget = &pad;
    multi.activateWindow();
    multi.FocusView();
    QCoreApplication::processEvents();
    EXPECT_EQ(multi.GetViewCtrl(), &multi.Grid());
    multi.FocusAllDayBanner();
    QCoreApplication::processEvents();
    EXPECT_EQ(multi.GetViewCtrl(), &multi.Banner());
    multi.SwitchPane(true);
    EXPECT_EQ(multi.GetViewCtrl(), &multi.Grid());
    multi.SwitchPane(true);
    EXPECT_EQ(m_taskPad.focusTaken, 1);
    // A range shorter than a day selects cells in the grid.
    multi.SelectTimeRange(At(2024, 3, 12, 10), At(2024, 3, 12, 11));
    EXPECT_EQ(multi.GetViewCtrl(), &multi.Grid());
    EXPECT_EQ(multi.Grid().GetSelectedCellCount(), 2);
    multi.SelectTimeRange(At(2024, 3, 12), At(2024, 3, 13));
    EXPECT_EQ(multi.GetViewCtrl(), &multi.Banner());
}

} // namespace

namespace {

TEST_F(DayContainerTest, ReloadedOptionsFollowChangedWorkDays)
{
    CDayContainer &multi = MakeDay(ViewKind::MultiDay);
    multi.SetDayCount(7, true);
    ASSERT_EQ(multi.Reload(At(2024, 3, 13)), S_OK);
    EXPECT_EQ(multi.Grid().GetColumnCount(), 5);
    EXPECT_EQ(multi.Grid().GetDayDate(0).DatePart(), At(2024, 3, 11));

    SetWorkWeekMask(0x7C); // Tuesday to Saturday
    multi.ReloadOptions();
    ASSERT_EQ(multi.Reload(CDateTime::Null()), S_OK);
    EXPECT_TRUE(multi.IsWorkWeek());
    EXPECT_EQ(multi.Grid().GetColumnCount(), 5);
    EXPECT_EQ(multi.Grid().GetDayDate(0).DatePart(), At(2024, 3, 12));
    EXPECT_EQ(multi.Banner().GetDayDate(0), At(2024, 3, 12));

    // One work day left: no work week any more, the seven days show.
    SetWorkWeekMask(0x04);
    multi.ReloadOptions();
    EXPECT_FALSE(multi.IsWorkWeek());
    EXPECT_EQ(multi.GetDayCount(), 7);
}

} // namespace

namespace {

// The work week under each first day of the week and each set of work days, in one container
// as a person changes the options: every column shows its work day (the banner's, the grid's and
// the cell of a time on that day agree), the caption and the Date Navigator name the first and
// the last column's days, a grid item dropped into the banner's first or last column is stored
// on that column's day, and the day of a focused grid item (what Zoom Day opens) is its own.
TEST_F(DayContainerTest, WorkWeekColumnsAreTheirDaysUnderEveryWeek)
{
    BuildLocaleFormats(LocaleDateData());
    const struct
    {
        const char *name;
        int firstDay; // 0 Monday .. 6 Sunday
        int workDays; // bit 0 Sunday .. bit 6 Saturday
        QStringList days;
    } cases[] = {
        {"Monday first, Monday to Friday", 0, 0x3E, {"11", "12", "13", "14", "15"}},
        {"Sunday first, Monday to Friday", 6, 0x3E, {"11", "12", "13", "14", "15"}},
        {"Monday first, Tuesday to Saturday", 0, 0x7C, {"12", "13", "14", "15", "16"}},
        {"Sunday first, Tuesday to Saturday", 6, 0x7C, {"12", "13", "14", "15", "16"}},
        {"Wednesday first, Monday to Friday", 2, 0x3E, {"13", "14", "15", "18", "19"}},
        {"Sunday first, Sunday to Thursday", 6, 0x1F, {"10", "11", "12", "13", "14"}},
        {"Saturday first, Monday Wednesday Friday", 5, 0x2A, {"11", "13", "15"}},
    };
    CDayContainer &multi = MakeDay(ViewKind::MultiDay);
    multi.SetDayCount(7, true);
    QMimeData data;
    data.setData(InternalFormatMimeType(), QByteArray(1, 'x'));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetFirstDayOfWeek(c.firstDay);
        SetWorkWeekMask(c.workDays);
        multi.ReloadOptions();
        ASSERT_EQ(multi.Reload(At(2024, 3, 13)), S_OK); // a Wednesday
        CDayBannerCtrl &banner = multi.Banner();
        CDayViewCtrl &grid = multi.Grid();
        const int columns = int(c.days.size());
        ASSERT_EQ(banner.GetColumnCount(), columns);
        ASSERT_EQ(grid.GetColumnCount(), columns);
        const int rows = grid.Grid().RowsPerDay();
        QStringList bannerDays, gridDays, cellColumns;
        for (int column = 0; column < columns; ++column) {
            bannerDays << QString::number(banner.GetDayDate(column).GetDay());
            const CDateTime day = grid.GetDayDate(column * rows).DatePart();
            gridDays << QString::number(day.GetDay());
            cellColumns << QString::number(grid.CellFromDate(day + Hours(10)) / rows);
        }
        const auto text = [](const QStringList &list) { return list.join(QLatin1Char(' ')).toStdString(); };
        EXPECT_EQ(text(bannerDays), text(c.days));
        EXPECT_EQ(text(gridDays), text(c.days));
        EXPECT_EQ(text(cellColumns), text(QStringList({"0", "1", "2", "3", "4"}).mid(0, columns)));
        const CDateTime first = banner.GetDayDate(0);
        const CDateTime last = banner.GetDayDate(columns - 1);
        EXPECT_EQ(
            multi.GetCaptionText().toStdString(),
            QStringLiteral("March %1 - March %2, 2024").arg(c.days.front(), c.days.back()).toStdString());
        EXPECT_EQ(m_navigator.selectionStart, first);
        EXPECT_EQ(m_navigator.selectionUnit, 1);
        EXPECT_EQ(m_navigator.selectionCount, int((last - first).GetTotalDays() + 0.5) + 1);
        // Of those days only the work days are marked: a day off between two has no column.
        EXPECT_EQ(m_navigator.selectionWeekdays, c.workDays);

        // A timed item of the second column dragged into the banner's first column, one of the
        // third into the last column.
        const CDateTime second = banner.GetDayDate(1);
        const std::uint32_t toFirst = StoreEvent(QStringLiteral("to first"), second + Hours(9), Hours(1));
        const std::uint32_t toLast = StoreEvent(QStringLiteral("to last"), second + Hours(11), Hours(1));
        ASSERT_EQ(multi.Reload(At(2024, 3, 13)), S_OK);
        for (const auto &[record, column] : {std::pair(toFirst, 0), std::pair(toLast, columns - 1)}) {
            const int index = grid.FindEntry(record, Event(record).GetStart());
            ASSERT_GE(index, 0);
            CDragState *drag = CDragState::Begin();
            ASSERT_NE(drag, nullptr);
            drag->sourceView = &grid;
            drag->sourceViewKind = grid.GetViewKind();
            drag->draggedEntries.push_back(grid.GetEntry(index));
            const QPoint at = banner.GetCellRect(column, 0).center();
            banner.OnDragEnter(&data, 0, at);
            banner.OnDropEx(&data, kDropEffectMove, at);
            CDragState::End();
            EXPECT_EQ(Event(record).GetStart(), banner.GetDayDate(column)) << "column " << column;
            EXPECT_EQ(Event(record).GetDuration().GetTotalDays(), 1.0);
        }

        // A focused item of the last column, no cell chosen: its day is the last column's.
        const std::uint32_t focused = StoreEvent(QStringLiteral("focused"), last + Hours(14), Hours(1));
        ASSERT_EQ(multi.Reload(At(2024, 3, 13)), S_OK);
        const int index = grid.FindEntry(focused, last + Hours(14));
        ASSERT_GE(index, 0);
        grid.SetOccurrenceState(focused, last + Hours(14), CDisplayItem::StateFocusSelected,
                                CDisplayItem::StateFocusSelected, false);
        grid.SetFocusedEntry(index);
        grid.InvalidateRange(-1, grid.GetCurrentCell(), false);
        CDateTime day;
        EXPECT_EQ(multi.GetFocusedDay(day), columns - 1);
        EXPECT_EQ(day.DatePart(), last);
        for (const std::uint32_t id : {toFirst, toLast, focused})
            ASSERT_EQ(m_doc.DeleteEventAndNotify(id, CDateTime(), false, false), S_OK);
    }
    BuildLocaleFormats();
}

} // namespace

namespace {

// One occurrence of a daily series renamed in place in the grid, while another of its
// occurrences (made a whole day) shows in the banner: every occurrence shows once, in its view.
TEST_F(DayContainerTest, AnOccurrenceRenamedInPlaceLeavesTheSeriesShownOnce)
{
    CEventItem series = MakeSeries(At(2024, 3, 4, 9), Hours(1), Recur::Daily | Recur::ByDate, 1);
    series.SetSubject(QStringLiteral("Stand-up"));
    CRecurrenceException *allDay = series.GetException(At(2024, 3, 13, 9), true);
    ASSERT_TRUE(allDay);
    allDay->newStart = At(2024, 3, 13);
    allDay->duration = Days(1);
    ASSERT_EQ(m_doc.StoreEvent(series, true), S_OK);
    const std::uint32_t id = series.GetRecordId();
    CDayContainer &multi = MakeDay(ViewKind::MultiDay);
    multi.SetDayCount(5, false);
    ASSERT_EQ(multi.Reload(At(2024, 3, 11)), S_OK);
    const auto occurrences = [id](const CCalendarViewCtrl &view) {
        QStringList days;
        for (const auto &e : view.GetEntries())
            if (e->GetItemRef() == id)
                days << QString::number(e->GetOccurrenceDate().GetDay()) + QLatin1Char(' ') + e->GetSubject();
        days.sort();
        return days.join(QLatin1String(", ")).toStdString();
    };
    ASSERT_EQ(occurrences(multi.Banner()), "13 Stand-up");

    CDayViewCtrl &grid = multi.Grid();
    const int index = grid.FindEntry(id, At(2024, 3, 12, 9));
    ASSERT_GE(index, 0);
    grid.SetOccurrenceState(id, At(2024, 3, 12, 9), CDisplayItem::StateFocusSelected,
                            CDisplayItem::StateFocusSelected, false);
    grid.SetFocusedEntry(index);
    grid.EditFocusedItem();
    ASSERT_TRUE(grid.IsEditing());
    multi.GridWnd()->GetEdit()->setText(QStringLiteral("Review"));
    multi.GridWnd()->GetEdit()->setModified(true);
    grid.EndEdit(true, false);
    EXPECT_EQ(occurrences(multi.Banner()), "13 Stand-up");
    EXPECT_EQ(occurrences(grid), "11 Stand-up, 12 Review, 14 Stand-up, 15 Stand-up");
    EXPECT_EQ(multi.GetItemCount(), 5) << "one for each occurrence";
}

} // namespace
