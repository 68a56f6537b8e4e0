// The Week container over a real data file: the week's items against the core's occurrence
// search, stepping, going to dates, its "WE" setting across a restart, updates through the
// document, print ranges and a render.
#include "containers/week/WeekContainer.h"
#include "containers/mainbase/WidgetRenders.h"
#include "containers/month/CalendarFixture.h"
#include "core/system/Profile.h"

namespace container_test {
namespace {

// Keeps the first ten characters of the ISO text, the "YYYY-MM-DD" date, so checks ignore the time
// of day.
QString Iso(const CDateTime &d)
{
    return d.ToIsoString().left(10);
}

class WeekContainerTest : public CalendarFixture
{
  public:
    // Opens the container and reloads it on Tuesday 12 March 2024; with the default settings the
    // grid then starts on Sunday 10 March.
    CWeekContainer &OpenWeek()
    {
        CWeekContainer &c = Open<CWeekContainer>();
        EXPECT_EQ(c.ReloadItems(false, true, CDateTime(2024, 3, 12)), S_OK);
        return c;
    }
    // Compares what the grid shows with the core's occurrences for the seven days from the grid's
    // first date; the non-empty check keeps an empty calendar from passing by matching nothing.
    void ExpectPeriodItems(CWeekContainer &c)
    {
        const CWeekGridCtrl &view = c.GetWeekGrid();
        const OccurrenceSet want = Expected(view.GetFirstDate(), 7, true, c.GetShownRange());
        EXPECT_FALSE(want.empty());
        EXPECT_EQ(Shown(view), want) << Iso(view.GetFirstDate()).toStdString();
    }
};

TEST_F(WeekContainerTest, ShowsExactlyTheItemsOfEachWeekItStepsTo)
{
    FillCalendar();
    CWeekContainer &c = OpenWeek();
    EXPECT_EQ(c.GetViewKind(), ViewKind::Week);
    EXPECT_EQ(c.GetSection(), QStringLiteral("Week"));
    EXPECT_EQ(Iso(c.GetWeekGrid().GetFirstDate()), "2024-03-10");
    EXPECT_EQ(Iso(c.GetCurrentDate()), "2024-03-12");
    ExpectPeriodItems(c);
    // Six steps forward from 10 March move 42 days, to Sunday 21 April, and every week on the way
    // is checked.
    for (int i = 0; i < 6; ++i) {
        c.GoNextPeriod();
        ExpectPeriodItems(c);
    }
    EXPECT_EQ(Iso(c.GetWeekGrid().GetFirstDate()), "2024-04-21");
    // The step keeps the focused weekday.
    EXPECT_EQ(Iso(c.GetCurrentDate()), "2024-04-23");
    // A PageUp key notification steps back one week, 21 April to 14 April, and OnNotify returns 1
    // for it.
    CNotifyRecord key;
    key.code = kNotifyKeyDown;
    key.key = Qt::Key_PageUp;
    EXPECT_EQ(c.OnNotify(key), 1);
    EXPECT_EQ(Iso(c.GetWeekGrid().GetFirstDate()), "2024-04-14");
    ExpectPeriodItems(c);
    // After the step the Date Navigator selects seven days in its week unit, starting on the
    // week's first day.
    EXPECT_EQ(m_periodNavigator.selectionUnit, 7);
    EXPECT_EQ(Iso(m_periodNavigator.selectionStart), "2024-04-14");
    EXPECT_EQ(m_periodNavigator.selectionCount, 7);
}

TEST_F(WeekContainerTest, GoToDateInsideTheWeekOnlyMovesTheFocus)
{
    FillCalendar();
    CWeekContainer &c = OpenWeek();
    // Resets the counts so that summaryLoads reflects only the GoToDate calls below.
    m_port.ResetCounts();
    // 15 March lies inside the shown week of 10 to 16 March, so nothing reloads and the focus
    // moves to cell 5, counting Sunday 10 March as cell 0.
    c.GoToDate(2, CDateTime(2024, 3, 15, 14, 0, 0));
    EXPECT_EQ(m_port.summaryLoads, 0);
    EXPECT_EQ(c.GetWeekGrid().GetCurrentCell(), 5);
    // 18 March is outside the shown week, so the items reload onto the week starting Sunday 17
    // March.
    c.GoToDate(1, CDateTime(2024, 3, 18));
    EXPECT_GT(m_port.summaryLoads, 0);
    EXPECT_EQ(Iso(c.GetWeekGrid().GetFirstDate()), "2024-03-17");
    EXPECT_EQ(Iso(c.GetCurrentDate()), "2024-03-18");
}

TEST_F(WeekContainerTest, MondayStartAndPaneSettingsOutliveARestart)
{
    {
        CWeekContainer &c = OpenWeek();
        EXPECT_TRUE(c.IsSidePaneShown()); // the Week view's Date Navigator bar is on by default
        // Closes the first container before the settings are written, so the second one reads them
        // when it opens.
        Close();
    }
    // "WE" set to 1 starts the week on Monday, giving 11 March for 12 March; "SSP" set to 0 hides
    // the side pane.
    WriteProfileInt(QStringLiteral("Week"), QStringLiteral("WE"), 1);
    WriteProfileInt(QStringLiteral("Week"), QStringLiteral("SSP"), 0);
    CWeekContainer &again = OpenWeek();
    EXPECT_EQ(Iso(again.GetWeekGrid().GetFirstDate()), "2024-03-11");
    EXPECT_FALSE(again.IsSidePaneShown());
}

// The Date Navigator marks the seven days the week shows, under each first day of the week with
// and without "Start week from Monday": the navigator's own week (unit 7) only where the two
// weeks begin on the same day.
TEST_F(WeekContainerTest, TheNavigatorMarksTheDaysTheWeekShows)
{
    // Sunday first with WE set gives Monday 11 March and unit 1, because the navigator's own week
    // still begins on Sunday; Wednesday first gives the week of 6 to 12 March.
    const struct
    {
        int firstDay; // 0 Monday .. 6 Sunday
        // The value written to "WE"; 1 starts the week on Monday.
        int mondayStart;
        // Expected first date of both the grid and the navigator's selection.
        const char *first;
        // Expected navigator selection unit.
        int unit;
    } cases[] = {
        {6, 0, "2024-03-10", 7}, {6, 1, "2024-03-11", 1}, {0, 0, "2024-03-11", 7},
        {0, 1, "2024-03-11", 7}, {2, 0, "2024-03-06", 7}, {2, 1, "2024-03-11", 1},
    };
    CWeekContainer &c = OpenWeek();
    // One container serves every case; each case changes the settings and then reloads onto 12
    // March.
    for (const auto &k : cases) {
        SCOPED_TRACE(testing::Message() << "first day " << k.firstDay << ", WE " << k.mondayStart);
        SetFirstDayOfWeek(k.firstDay);
        WriteProfileInt(QStringLiteral("Week"), QStringLiteral("WE"), k.mondayStart);
        ASSERT_EQ(c.ReloadItems(false, true, CDateTime(2024, 3, 12)), S_OK);
        EXPECT_EQ(Iso(c.GetWeekGrid().GetFirstDate()), k.first);
        EXPECT_EQ(Iso(m_periodNavigator.selectionStart), k.first);
        EXPECT_EQ(m_periodNavigator.selectionUnit, k.unit);
        EXPECT_EQ(m_periodNavigator.selectionCount, 7);
    }
}

TEST_F(WeekContainerTest, FollowsStoresAndDeletionsThroughTheDocument)
{
    FillCalendar();
    CWeekContainer &c = OpenWeek();
    // The task falls due on 14 March, inside the shown week; RefreshItemInView passes it to the
    // container.
    const std::uint32_t task = StoreTask(QStringLiteral("Due this week"), CDateTime(2024, 3, 14));
    m_sink.RefreshItemInView(Task(task));
    EXPECT_TRUE(HasRecord(c.GetWeekGrid(), task));
    ExpectPeriodItems(c);
    // The deletion reaches the container only through the document's notification, with no refresh
    // call here.
    ASSERT_EQ(m_doc.DeleteTaskAndNotify(task, CDateTime(0.0), false, false), S_OK);
    EXPECT_FALSE(HasRecord(c.GetWeekGrid(), task));
    ExpectPeriodItems(c);
}

TEST_F(WeekContainerTest, PrintRangesAreWholeWeeks)
{
    CWeekContainer &c = OpenWeek();
    int style = 0;
    CDateTime start, end;
    // The default range is the shown week, Sunday 10 to Saturday 16 March.
    c.GetDefaultPrintRange(style, start, end);
    EXPECT_EQ(style, 259);
    EXPECT_EQ(Iso(start), "2024-03-10");
    EXPECT_EQ(Iso(end), "2024-03-16");
}

TEST_F(WeekContainerTest, RenderGallery)
{
    FillCalendar();
    CWeekContainer &c = OpenWeek();
    // Renders the filled week under the name "container-week" and checks the image is 900 by 600.
    const QImage image = RenderWidget(c, "container-week");
    EXPECT_EQ(image.size(), QSize(900, 600));
}

} // namespace
} // namespace container_test
