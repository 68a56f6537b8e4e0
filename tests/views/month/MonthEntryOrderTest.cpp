// A crowded month orders each day only as far as the day cell shows its items and copies a
// series' item for its other occurrences. Set against a month view that makes every item from
// the event and sorts them all, on a generated calendar full of ties, it must show the same
// items in the same places, with the same overflow marks and hidden items, whatever the size.
#include "common/TempProfile.h"
#include "core/items/RecurrenceException.h"
#include "views/month/MonthTestSupport.h"
#include "views/month/MonthViewCtrl.h"
#include "views/support/ViewFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The month view as it was: every occurrence made from the event, all entries sorted in full.
class FullOrderMonthView : public CMonthViewCtrl
{
  public:
    FullOrderMonthView() { m_orderShownOnly = false; }
    bool AddItem(CItemRef &ref) override
    {
        return AddOccurrences(ref, GetModel().GetGridStart(), GetModel().DayCount());
    }
};

// Three subjects, three start times and two lengths for everything: most entries of a day tie
// on their times, many on their subjects too, and some series are alike in all but record id.
std::vector<CEventItem> MakeCrowdedCalendar(unsigned seed)
{
    std::mt19937 rng(seed);
    const QString subjects[] = {QStringLiteral("Stand-up"), QStringLiteral("Gym"), QStringLiteral("Lunch")};
    const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    std::vector<CEventItem> events;
    for (int i = 0; i < 30; ++i) {
        CEventItem e = DailyEvent(subjects[pick(3)], CDateTime(2024, 8, 1, 8 + pick(2), pick(2) * 30, 0),
                                  pick(2) ? CDateSpan(0, 0, 30, 0) : CDateSpan(0, 1, 0, 0));
        e.SetItemTypeIndex(pick(2));
        if (i % 5 == 0)
            e.SetNotes(QStringLiteral("Notes of %1").arg(i));
        if (i % 7 == 0)
            e.SetLocation(QStringLiteral("Room %1").arg(i));
        if (i % 6 == 0) {
            // A changed occurrence: its own subject, moved to the evening.
            CRecurrenceException changed;
            changed.SetSubject(true, QStringLiteral("Moved"));
            const CDateTime key(2024, 9, 4 + pick(10), e.GetStart().GetHour(), e.GetStart().GetMinute(), 0);
            const int index = e.InsertException(key, changed);
            if (index >= 0) {
                e.GetExceptionAt(index)->newStart =
                    CDateTime(key.GetYear(), key.GetMonth(), key.GetDay(), 19, 0, 0);
                e.GetExceptionAt(index)->duration = CDateSpan(0, 1, 0, 0);
            }
        }
        events.push_back(e);
    }
    for (int i = 0; i < 400; ++i) {
        CEventItem e;
        e.SetSubject(subjects[pick(3)]);
        CDateTime day(2024, 8, 24); // some begin before the grid
        AddDays(day, pick(46));
        switch (pick(4)) {
        case 0: // all day, up to nine days: across week rows and the grid's ends
            e.SetStart(day);
            e.SetDuration(CDateSpan(double(1 + pick(9))));
            break;
        case 1: // across midnight
            e.SetStart(CDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 22, 0, 0));
            e.SetDuration(CDateSpan(0, 4 + pick(30), 0, 0));
            break;
        default:
            e.SetStart(CDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 8 + pick(2), pick(2) * 30, 0));
            e.SetDuration(pick(2) ? CDateSpan(0, 0, 30, 0) : CDateSpan(0, 1, 0, 0));
            break;
        }
        events.push_back(e);
    }
    return events;
}

// Everything an entry shows or is found by.
using Description = std::tuple<int, int, std::uint32_t, double, double, double, std::uint32_t, std::string,
                               std::string, std::string, std::string, int, std::string, int, double, double>;

// Left, top, width and height.
using Box = std::tuple<int, int, int, int>;

Description Describe(const CDisplayItem &e)
{
    return {e.GetFirstCell(),
            e.GetLastCell(),
            e.GetItemRef(),
            e.GetOccurrenceDate().Value(),
            e.GetStart().Value(),
            e.GetEnd().Value(),
            e.GetFlags(),
            e.GetSubject().toStdString(),
            e.GetLocation().toStdString(),
            e.GetNotes().toStdString(),
            e.GetCategories().toStdString(),
            e.GetItemTypeIndex(),
            e.GetItemTypeName().toStdString(),
            e.GetAge(),
            e.GetCreated().Value(),
            e.GetStamp().Value()};
}

class MonthEntryOrderTest : public ::testing::Test
{
  protected:
    void Show(CMonthViewCtrl &view, FakeHost &host, bool stacked, bool realFont)
    {
        view.SetHost(&host);
        view.SetContainer(&container);
        view.ReloadOptions();
        if (realFont) {
            QFont font;
            font.setPixelSize(12);
            view.ApplyFont(font);
        } else {
            view.GetModel().SetMetrics(10, 10);
            view.SetTextMeasurer(&measurer);
        }
        view.m_optionOS = stacked ? 0 : 1;
        view.SetDate(CDateTime(2024, 9, 12));
        std::uint32_t id = 1;
        for (CEventItem e : events) {
            e.SetRecordId(id); // as the data file loads it
            CItemRef ref = StoredRef(e, id++);
            view.AddItem(ref);
        }
        view.Refresh(true);
    }

    // The shown entries in order with their places, the marks, the hidden entries per day and
    // what a click finds.
    void ExpectSameMonth(const CMonthViewCtrl &fast, const CMonthViewCtrl &full, const char *step)
    {
        SCOPED_TRACE(step);
        ASSERT_EQ(fast.GetEntryCount(), full.GetEntryCount());
        std::vector<std::pair<Description, Box>> shownFast, shownFull;
        std::vector<Description> allFast, allFull;
        std::vector<int> hiddenFast(std::size_t(full.GetDayCount()), 0), hiddenFull = hiddenFast;
        const auto collect = [](const CMonthViewCtrl &view, auto &shown, auto &all,
                                std::vector<int> &hidden) {
            for (const auto &e : view.GetEntries()) {
                all.push_back(Describe(*e));
                if (e->GetRect().height() > 0)
                    shown.emplace_back(Describe(*e), Box{e->GetRect().left(), e->GetRect().top(),
                                                         e->GetRect().width(), e->GetRect().height()});
                else if (e->GetFirstCell() >= 0 && e->GetFirstCell() < int(hidden.size()))
                    ++hidden[std::size_t(e->GetFirstCell())];
            }
            std::sort(all.begin(), all.end());
        };
        collect(fast, shownFast, allFast, hiddenFast);
        collect(full, shownFull, allFull, hiddenFull);
        EXPECT_EQ(shownFast, shownFull);
        EXPECT_EQ(hiddenFast, hiddenFull);
        EXPECT_EQ(allFast, allFull);
        int overflowing = 0;
        for (int cell = 0; cell < full.GetDayCount(); ++cell) {
            EXPECT_EQ(fast.GetCellMark(cell), full.GetCellMark(cell)) << "cell " << cell;
            overflowing += (full.GetCellMark(cell) & CMonthGridModel::CellOverflow) ? 1 : 0;
        }
        EXPECT_GT(overflowing, 20) << "the calendar should crowd most days";
        // A click in the middle and at the ends of every shown entry, on each overflow mark and low
        // in each cell finds the same thing.
        std::vector<QPoint> points;
        for (const auto &[description, box] : shownFull) {
            const QRect rect(std::get<0>(box), std::get<1>(box), std::get<2>(box), std::get<3>(box));
            points.push_back(rect.center());
            points.push_back(QPoint(rect.left() + 1, rect.center().y()));
            points.push_back(QPoint(rect.right() - 1, rect.center().y()));
        }
        for (int cell = 0; cell < full.GetDayCount(); ++cell) {
            points.push_back(full.GetModel().OverflowGlyphRect(full.GetViewRect(), cell).center());
            const QRect body = full.GetCellRect(cell, CMonthGridModel::PartBody);
            points.push_back(QPoint(body.left() + 2, body.bottom() - 2));
        }
        for (const QPoint &p : points) {
            int a = -1, b = -1;
            ASSERT_EQ(fast.HitTest(p, &a), full.HitTest(p, &b)) << p.x() << "," << p.y();
            ASSERT_EQ(a, b) << p.x() << "," << p.y();
        }
    }

    TempProfile profile;
    MonthWeekScope week;
    FakeContainer container;
    FixedMeasurer measurer{10};
    std::vector<CEventItem> events;
};

TEST_F(MonthEntryOrderTest, CrowdedMonthShowsWhatAFullSortShows)
{
    const struct
    {
        const char *name;
        bool stacked, realFont;
        unsigned seed;
    } cases[] = {
        {"lanes only", false, false, 1},
        {"stacked single days", true, false, 2},
        {"stacked, view font", true, true, 3},
        {"lanes, view font", false, true, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        events = MakeCrowdedCalendar(c.seed);
        FakeHost fastHost, fullHost;
        fastHost.client = fullHost.client = QRect(0, 0, 700, 376);
        CMonthViewCtrl fast;
        FullOrderMonthView full;
        Show(fast, fastHost, c.stacked, c.realFont);
        Show(full, fullHost, c.stacked, c.realFont);
        ExpectSameMonth(fast, full, "as loaded");

        // A larger window shows more of each day without sorting again; a smaller one less.
        for (const QRect size : {QRect(0, 0, 1400, 1100), QRect(0, 0, 500, 200), QRect(0, 0, 900, 2400)}) {
            fastHost.client = fullHost.client = size;
            fast.Refresh(false);
            full.Refresh(false);
            ExpectSameMonth(fast, full, "resized");
        }
    }
}

TEST_F(MonthEntryOrderTest, ChangesAfterLoadingMeetTheFullOrder)
{
    events = MakeCrowdedCalendar(5);
    FakeHost fastHost, fullHost;
    fastHost.client = fullHost.client = QRect(0, 0, 700, 376);
    CMonthViewCtrl fast;
    FullOrderMonthView full;
    Show(fast, fastHost, true, false);
    Show(full, fullHost, true, false);

    // Tab walks the shown entries in the same order.
    for (int i = 0; i < 12; ++i) {
        fast.FocusNextEntry();
        full.FocusNextEntry();
        ASSERT_EQ(fast.GetFocusedEntry(), full.GetFocusedEntry()) << i;
    }
    // Removed series, single events and one occurrence, most of them hidden in crowded days,
    // then a new entry, laid out without sorting again and then sorted.
    std::uint32_t hidden = 0; // a single event behind an overflow mark goes first
    for (int i = full.GetEntryCount() - 1; i >= 0 && hidden == 0; --i) {
        const CDisplayItem &e = *full.GetEntry(i);
        if (e.GetRect().height() == 0 && e.GetItemRef() > 30)
            hidden = e.GetItemRef();
    }
    ASSERT_NE(hidden, 0u);
    for (CMonthViewCtrl *view :
         {static_cast<CMonthViewCtrl *>(&fast), static_cast<CMonthViewCtrl *>(&full)}) {
        for (const std::uint32_t record : {hidden, 3u, 11u, 17u, 29u, 40u, 41u, 77u, 250u, 399u})
            view->RemoveEntriesOfRecord(record);
        view->RemoveOccurrenceEntries(5, CDateTime(2024, 9, 18, 8, 0, 0));
        view->RemoveOccurrenceEntries(6, CDateTime(2024, 9, 18, 8, 0, 0));
        view->RemoveOccurrenceEntries(6, CDateTime(2024, 9, 18, 8, 30, 0));
        view->RemoveOccurrenceEntries(6, CDateTime(2024, 9, 18, 9, 0, 0));
        view->RemoveOccurrenceEntries(6, CDateTime(2024, 9, 18, 9, 30, 0));
    }
    EXPECT_EQ(fast.GetFocusedEntry(), full.GetFocusedEntry());
    fast.Refresh(false);
    full.Refresh(false);
    ExpectSameMonth(fast, full, "series removed");
    for (CMonthViewCtrl *view : {static_cast<CMonthViewCtrl *>(&fast), static_cast<CMonthViewCtrl *>(&full)})
        view->AddEntry(MakeEntry(CDateTime(2024, 9, 10), CDateTime(2024, 9, 17), QStringLiteral("Gym")));
    fast.Refresh(false);
    full.Refresh(false);
    ExpectSameMonth(fast, full, "bar added unsorted");
    fast.Refresh(true);
    full.Refresh(true);
    ExpectSameMonth(fast, full, "sorted again");
}

} // namespace
