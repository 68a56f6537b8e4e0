// The Day, Multi-day, Week and Year containers on a crowded generated calendar (series with
// changed and deleted occurrences, events of several item types): each holds exactly the
// occurrences, with the times, subjects and item types, that the core gives when every event is
// read whole and expanded over the view's period.
#include "containers/month/CalendarFixture.h"

#include "common/LargeCalendar.h"

#include "containers/day/DayContainer.h"
#include "containers/day/DayContainerSupport.h"
#include "containers/week/WeekContainer.h"
#include "containers/year/YearContainer.h"
#include "core/lists/ItemType.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/lists/ItemTypeList.h"
#include "views/timegrid/DayBannerWnd.h"
#include "views/timegrid/DayViewWnd.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace container_test {
namespace {

// What a view shows of one occurrence.
struct Seen
{
    std::uint32_t recordId = 0;
    double occurrence = 0.0;
    double start = 0.0;
    double end = 0.0;
    QString subject;
    int itemType = -1;

    auto Key() const { return std::tie(recordId, occurrence, start, end, subject, itemType); }
    bool operator<(const Seen &o) const { return Key() < o.Key(); }
    bool operator==(const Seen &o) const { return Key() == o.Key(); }
};

std::ostream &operator<<(std::ostream &out, const Seen &s)
{
    return out << "{record " << s.recordId << " occurrence " << s.occurrence << " " << s.start << ".." << s.end
               << " \"" << s.subject.toStdString() << "\" type " << s.itemType << "}";
}

Seen FromDisplayItem(const CDisplayItem &e)
{
    return {e.GetItemRef(), e.GetOccurrenceDate().Value(), e.GetStart().Value(), e.GetEnd().Value(),
            e.GetSubject(),  e.GetItemTypeIndex()};
}

// A day of the year grid: its entries without their times (a day keeps only whose occurrence it
// is) and the type that colours it.
struct YearDay
{
    std::multiset<std::tuple<std::uint32_t, double, QString, int>> entries;
    int commonType = -1;
    bool operator==(const YearDay &o) const { return entries == o.entries && commonType == o.commonType; }
};

std::ostream &operator<<(std::ostream &out, const YearDay &d)
{
    out << d.entries.size() << " entries, type " << d.commonType << ":";
    for (const auto &[id, occurrence, subject, type] : d.entries)
        out << " (" << id << " " << occurrence << " \"" << subject.toStdString() << "\" " << type << ")";
    return out;
}

class GeneratedCalendarViewsTest : public CalendarFixture
{
  public:
    // Two crowded years from 2023, series running into 2025, and a quarter of the events given
    // one of two item types.
    void SetUp() override
    {
        CalendarFixture::SetUp();
        // Loads look an item's type up by name in the program's catalogue.
        SetItemTypeCatalog(&m_doc.GetItemTypes());
        SetFirstDayOfWeek(0);
        LargeCalendarShape shape;
        shape.first = CDateTime(2023, 1, 1, 0, 0);
        shape.years = 2;
        shape.events = 2500;
        shape.exceptions = 400;
        shape.tasks = 20;
        ASSERT_EQ(FillLargeCalendar(m_doc.GetDataFile(), shape), S_OK);
        const CItemTypeList &types = m_doc.GetItemTypes();
        ASSERT_GE(types.GetTypeCount(), 3);
        for (std::uint32_t id : EventIds()) {
            if (id % 4 != 0)
                continue;
            CEventItem e = Event(id);
            e.SetItemTypeName(types.GetType(1 + int(id / 4 % 2))->GetName());
            ASSERT_EQ(m_doc.StoreEvent(e, true), S_OK);
        }
        // A quiet year whose days hold one type, two types, a type and none, or the same type
        // twice, and a typed weekly series over a few of them.
        const auto typed = [&](const CDateTime &start, int type) {
            const std::uint32_t id = StoreEvent(QStringLiteral("Quiet %1").arg(type), start, CDateSpan(0, 1, 0, 0));
            if (type < 0)
                return;
            CEventItem e = Event(id);
            e.SetItemTypeName(types.GetType(type)->GetName());
            ASSERT_EQ(m_doc.StoreEvent(e, true), S_OK);
        };
        for (int i = 0; i < 40; ++i) {
            const CDateTime day(2028, 1 + i % 12, 1 + i % 28, 9, 0, 0);
            typed(day, 1 + i % 3);
            if (i % 4 == 1)
                typed(day + CDateSpan(0, 2, 0, 0), 1 + (i + 1) % 3);
            if (i % 4 == 2)
                typed(day + CDateSpan(0, 2, 0, 0), -1);
            if (i % 4 == 3)
                typed(day + CDateSpan(0, 2, 0, 0), 1 + i % 3);
        }
        CEventItem series = MakeSeries(CDateTime(2028, 3, 6, 18, 0, 0), CDateSpan(0, 1, 0, 0),
                                       Recur::Weekly | Recur::ByDate | Recur::WeekdayBit(2) | Recur::HasEndDate, 1,
                                       0, CDateTime(2028, 5, 1));
        series.SetSubject(QStringLiteral("Quiet series"));
        series.SetItemTypeName(types.GetType(2)->GetName());
        ASSERT_EQ(m_doc.StoreEvent(series, true), S_OK);
        for (std::uint32_t id : EventIds())
            m_events.emplace(id, Event(id));
    }

    void TearDown() override
    {
        m_days.clear();
        SetItemTypeCatalog(nullptr);
        CalendarFixture::TearDown();
    }

    // Every occurrence of the shown events in [first, first + days) as the whole event makes it.
    std::set<Seen> Expected(const CDateTime &first, int days, bool skipEndingAtFirst) const
    {
        CDateTime end = first;
        AddDays(end, days);
        std::set<Seen> out;
        for (const auto &[id, e] : m_events) {
            if (e.HasFlag(CCalendarItem::FlagHidden))
                continue;
            for (const COccurrence &o : e.OccurrencesInWindow(first, end)) {
                if (skipEndingAtFirst && o.duration.GetTotalDays() > 0.0 && o.End() <= first)
                    continue;
                out.insert(FromDisplayItem(*e.MakeDisplayItem(o, 0, false, false)));
            }
        }
        return out;
    }

    static std::set<Seen> EventsShown(const CCalendarViewCtrl &view)
    {
        std::set<Seen> out;
        for (const auto &e : view.GetEntries()) {
            view.CompleteIfSummary(*e);
            if (e->GetKind() == CDisplayItem::KindEvent)
                out.insert(FromDisplayItem(*e));
        }
        return out;
    }

    CDayContainer &MakeDay(int kind)
    {
        return ShowDayContainer(m_days, kind, m_context, m_doc);
    }

    void ExpectDayPeriod(CDayContainer &c, const char *where)
    {
        std::set<Seen> shown = EventsShown(c.Banner());
        const std::set<Seen> grid = EventsShown(c.Grid());
        shown.insert(grid.begin(), grid.end());
        const std::set<Seen> want = Expected(c.GetFirstShownDate(), c.GetDayCount(), true);
        EXPECT_GT(want.size(), std::size_t(c.GetDayCount()) * 3) << where << ": too quiet a period proves little";
        ExpectSame(shown, want, where);
    }

    // A few days, then two weeks, around leap day and the turn of the year.
    void ExpectDaysAndTwoWeeks()
    {
        CDayContainer &day = MakeDay(ViewKind::Day);
        for (const CDateTime &d : {CDateTime(2023, 3, 14), CDateTime(2024, 2, 29), CDateTime(2024, 12, 31)}) {
            ASSERT_EQ(day.Reload(d), S_OK);
            ExpectDayPeriod(day, qPrintable(d.ToIsoString()));
        }
        CDayContainer &multi = MakeDay(ViewKind::MultiDay);
        multi.SetDayCount(14, false);
        for (const CDateTime &d : {CDateTime(2023, 6, 5), CDateTime(2024, 12, 23)}) {
            ASSERT_EQ(multi.Reload(d), S_OK);
            ExpectDayPeriod(multi, qPrintable(d.ToIsoString()));
        }
    }

    static void ExpectSame(const std::set<Seen> &shown, const std::set<Seen> &want, const char *where)
    {
        std::vector<Seen> extra, missing;
        std::set_difference(shown.begin(), shown.end(), want.begin(), want.end(), std::back_inserter(extra));
        std::set_difference(want.begin(), want.end(), shown.begin(), shown.end(), std::back_inserter(missing));
        EXPECT_TRUE(extra.empty()) << where << ": first of " << extra.size() << " extra " << extra.front();
        EXPECT_TRUE(missing.empty()) << where << ": first of " << missing.size() << " missing " << missing.front();
    }

    // Each day of the grid's year as the grid holds it.
    static std::map<int, YearDay> YearDays(const CYearGridModel &model)
    {
        std::map<int, YearDay> out;
        for (CDateTime d = model.GetFirstDate(); d <= model.GetLastDate(); AddDays(d, 1)) {
            const CYearDayCell *cell = model.GetCell(model.CellFromDate(d));
            YearDay &day = out[d.GetDayOfYear()];
            if (!cell)
                continue;
            for (const CYearDayEntry &e : cell->entries)
                day.entries.insert({e.recordId, e.occurrence.Value(), model.GetEntrySubject(e), e.itemTypeIndex});
            day.commonType = cell->commonType;
        }
        return out;
    }

    // The days of the year as a grid marks them from the display items of every whole event's
    // occurrences in it.
    std::map<int, YearDay> ExpectedYear(int year) const
    {
        CYearGridModel model;
        model.Fill(CDateTime(year, 6, 1), 0, 0, CDateTime(2000, 1, 1));
        const CDateTime first(year, 1, 1);
        for (const auto &[id, e] : m_events) {
            if (e.HasFlag(CCalendarItem::FlagHidden))
                continue;
            CDateTime end = first;
            AddDays(end, model.GetDaysInYear());
            for (const COccurrence &o : e.OccurrencesInWindow(first, end))
                model.AddEntry(*e.MakeDisplayItem(o, 0, false, false));
        }
        return YearDays(model);
    }

    std::map<std::uint32_t, CEventItem> m_events;
    std::vector<std::unique_ptr<CDayContainer>> m_days;
};

TEST_F(GeneratedCalendarViewsTest, DayAndMultiDayHoldTheOccurrencesOfTheWholeEvents)
{
    ExpectDaysAndTwoWeeks();
}

TEST_F(GeneratedCalendarViewsTest, WeekHoldsTheOccurrencesOfTheWholeEvents)
{
    CWeekContainer &c = Open<CWeekContainer>();
    for (const CDateTime &d : {CDateTime(2023, 1, 2), CDateTime(2024, 7, 10), CDateTime(2024, 12, 30)}) {
        ASSERT_EQ(c.ReloadItems(false, true, d), S_OK);
        const CWeekGridCtrl &view = c.GetWeekGrid();
        const std::set<Seen> want = Expected(view.GetFirstDate(), 7, false);
        EXPECT_GT(want.size(), 10u);
        ExpectSame(EventsShown(view), want, qPrintable(d.ToIsoString()));
    }
}

// The grid keeps per day whose occurrences fall on it, their subjects for the tips and their
// types for the day's colour: a crowded year, and a quiet one where days have one type, two,
// or a type and none.
TEST_F(GeneratedCalendarViewsTest, YearMarksTheDaysTheWholeEventsCover)
{
    CYearContainer &c = Open<CYearContainer>();
    for (int year : {2024, 2028}) {
        ASSERT_EQ(c.ReloadItems(false, true, CDateTime(year, 5, 20)), S_OK);
        CYearGridCtrl &grid = c.GetYearGrid();
        const CYearGridModel &model = grid.Model();
        ASSERT_EQ(model.GetYear(), year);
        const std::map<int, YearDay> want = ExpectedYear(year);
        // The colours as the load leaves them to be painted, and a few tips as they first show.
        std::map<int, int> colours;
        for (CDateTime d = model.GetFirstDate(); d <= model.GetLastDate(); AddDays(d, 1))
            colours[d.GetDayOfYear()] = model.GetCell(model.CellFromDate(d))->commonType;
        for (int day : {1, 45, 100, 230, 365}) {
            const int cell = model.CellFromDate(model.GetFirstDate() + CDateSpan(double(day - 1)));
            QString tip;
            grid.GetEntryTipText(cell, tip);
            QStringList lines = tip.split(QLatin1Char('\n'), Qt::SkipEmptyParts), wanted;
            for (const auto &e : want.at(day).entries)
                wanted << std::get<2>(e);
            lines.sort();
            wanted.sort();
            EXPECT_EQ(lines, wanted) << year << " day " << day;
        }
        grid.ReadAllEntries();
        const std::map<int, YearDay> shown = YearDays(model);
        ASSERT_EQ(shown.size(), want.size());
        int typed = 0, busy = 0, typedEntries = 0;
        for (const auto &[day, expected] : want) {
            busy += expected.entries.empty() ? 0 : 1;
            for (const auto &e : expected.entries)
                typedEntries += std::get<3>(e) >= 0 ? 1 : 0;
            EXPECT_EQ(shown.at(day), expected) << year << " day " << day;
            EXPECT_EQ(colours.at(day), expected.commonType) << year << " day " << day;
            typed += expected.commonType >= 0 ? 1 : 0;
        }
        if (year == 2024) {
            EXPECT_GT(busy, 300) << "a crowded year";
        }
        if (year == 2028) {
            EXPECT_GT(typed, 10) << "days of one type";
        }
        EXPECT_GT(typedEntries, busy / 4) << year;
    }
}

// A record that the colour of a day needs and that cannot be read is passed over, as one read in
// the enumeration is: the load goes on, and its day is shown busy without a type.
TEST_F(GeneratedCalendarViewsTest, AYearRecordThatCannotBeReadIsPassedOver)
{
    class UnreadablePort : public FaultyDocument
    {
      public:
        using FaultyDocument::FaultyDocument;
        using FaultyDocument::LoadEvent;
        HRESULT LoadEvent(std::uint32_t recordId, CItemRef &out) override
        {
            return recordId == unreadable ? QV_E_BAD_DATA_TYPE : FaultyDocument::LoadEvent(recordId, out);
        }
        std::uint32_t unreadable = 0;
    } port(m_doc);
    std::uint32_t lone = 0;
    for (const auto &[id, e] : m_events)
        if (e.GetSubject() == QStringLiteral("Quiet 1") && e.GetStart().GetMonth() == 1)
            lone = id;
    ASSERT_NE(lone, 0u);
    port.unreadable = lone;
    CYearContainer &c = Open<CYearContainer>();
    c.SetDataSource(&port);
    EXPECT_EQ(c.ReloadItems(false, true, CDateTime(2028, 5, 20)), S_OK);
    const CYearGridModel &model = c.GetYearGrid().Model();
    const CYearDayCell *day = model.GetCell(model.CellFromDate(m_events.at(lone).GetStart()));
    ASSERT_EQ(day->entries.size(), 1u);
    EXPECT_EQ(day->commonType, -1);
    port.unreadable = 0;
    EXPECT_EQ(c.ReloadItems(false, true, CDateTime(2028, 5, 20)), S_OK);
    EXPECT_EQ(model.GetCell(model.CellFromDate(m_events.at(lone).GetStart()))->commonType, 1);
}

// Opened again, the file's walk keeps the days each event reaches and the time-grid views read
// only the events that may touch their period: they still hold every occurrence, also of an event
// moved into the period and of one added after the walk; the Year view reads only the summaries
// that may reach its year.
TEST_F(GeneratedCalendarViewsTest, AfterTheOpenWalkTheViewsReadOnlyWhatReachesThemAndMissNothing)
{
    m_doc.CloseCalendarFile();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    const CEventReachIndex *reach = m_doc.GetDataFile().GetEventReach();
    ASSERT_NE(reach, nullptr);
    EXPECT_EQ(reach->Count(), m_events.size());

    // A single event of 2023 moved into a week of 2024, and a new one in that week.
    const CDateTime week(2024, 7, 10);
    std::uint32_t moved = 0;
    for (const auto &[id, e] : m_events) {
        if (!e.IsRecurring() && e.GetStart() < CDateTime(2023, 3, 1) && !e.HasFlag(CCalendarItem::FlagHidden)) {
            moved = id;
            break;
        }
    }
    ASSERT_NE(moved, 0u);
    CEventItem e = Event(moved);
    e.SetStart(CDateTime(2024, 7, 11, 10, 0, 0));
    ASSERT_EQ(m_doc.StoreEvent(e, true), S_OK);
    const std::uint32_t added = StoreEvent(QStringLiteral("Added later"), CDateTime(2024, 7, 12, 9, 0, 0),
                                           CDateSpan(0, 1, 0, 0));
    m_events.clear();
    for (std::uint32_t id : EventIds())
        m_events.emplace(id, Event(id));

    CWeekContainer &c = Open<CWeekContainer>();
    ASSERT_EQ(c.ReloadItems(false, true, week), S_OK);
    const std::set<Seen> shown = EventsShown(c.GetWeekGrid());
    ExpectSame(shown, Expected(c.GetWeekGrid().GetFirstDate(), 7, false), "week of the moved event");
    const auto holds = [&](std::uint32_t id) {
        return std::any_of(shown.begin(), shown.end(), [id](const Seen &s) { return s.recordId == id; });
    };
    EXPECT_TRUE(holds(moved));
    EXPECT_TRUE(holds(added));

    ExpectDaysAndTwoWeeks();

    CYearContainer &year = Open<CYearContainer>();
    for (int y : {2023, 2024}) {
        ASSERT_EQ(year.ReloadItems(false, true, CDateTime(y, 5, 20)), S_OK);
        year.GetYearGrid().ReadAllEntries();
        const std::map<int, YearDay> shown = YearDays(year.GetYearGrid().Model()), want = ExpectedYear(y);
        EXPECT_EQ(shown, want) << y;
    }
}

} // namespace
} // namespace container_test
