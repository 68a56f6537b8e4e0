// The Event List container on a data file with a few hundred items: what it lists, its past-items
// switch, its settings across a restart, its updates and the columns its table print takes.
#include "containers/lists/ListContainerFixture.h"
#include "containers/lists/TablePrintColumns.h"

#include "common/LargeCalendar.h"

#include "core/items/DatedDisplayItem.h"
#include "core/system/Profile.h"
#include "containers/mainbase/WidgetRenders.h"
#include "views/list/ItemListWnd.h"
#include "views/list/ListEntryRules.h"

#include <gtest/gtest.h>

#include <functional>

using namespace list_test;

namespace {

class EventListContainerTest : public ListContainerFixture
{
  public:
    // The events the core enumerates that pass the filter: one entry each.
    std::multiset<std::uint32_t> ExpectedEvents(const CActiveFilter &filter, bool includePast)
    {
        std::multiset<std::uint32_t> ids;
        for (std::uint32_t id : EventIds()) {
            const CEventItem e = Event(id);
            if (e.HasFlag(CCalendarItem::FlagDeleted) || !filter.MatchesItem(e))
                continue;
            if (!includePast) {
                // Over when its last occurrence ended before today.
                const CDateTime today = At(2024, 3, 12);
                if (!e.IsRecurring() && e.GetStart() + e.GetDuration() < today)
                    continue;
                if (e.IsRecurring() && e.GetPattern().HasEndDate() &&
                    e.GetPattern().GetEnd() + e.GetDuration() < today)
                    continue;
            }
            ids.insert(id);
        }
        return ids;
    }
};

} // namespace

TEST_F(EventListContainerTest, ListsExactlyTheEventsOfItsFilter)
{
    BuildCalendar();
    CEventListContainer &c = Make<CEventListContainer>();
    EXPECT_EQ(c.GetViewKind(), ViewKind::EventList);
    EXPECT_EQ(c.GetSection(), "List");
    EXPECT_FALSE(c.GetShowNavigator());
    EXPECT_FALSE(c.GetShowDetails());
    ASSERT_EQ(c.Reload(CDateTime::Null()), S_OK);
    EXPECT_EQ(m_prompts.waitDepth, 0); // the wait cursor came and went

    // Every event once, hidden ones included; never a task.
    EXPECT_GE(c.GetItemCount(), 240);
    EXPECT_EQ(RecordsOf(c.GetList()), ExpectedEvents(c.GetActiveFilter(), true));
    for (const auto &e : c.GetList().GetEntries())
        EXPECT_EQ(e->GetKind(), CDisplayItem::KindEvent);
    EXPECT_EQ(m_main.viewCount, c.GetItemCount());

    // A category filter narrows the list to the category's events.
    ASSERT_FALSE(FilterCategory().isEmpty());
    CActiveFilter filter;
    filter.SetByName(&m_doc.GetItemTypes(), &m_doc.GetMasterList(), CActiveFilter::KindCategory, FilterCategory(),
                     CDateTime::Null(), QString());
    ASSERT_EQ(filter.GetKind(), CActiveFilter::KindCategory);
    ASSERT_EQ(c.ApplyFilter(filter, false), S_OK);
    const auto expected = ExpectedEvents(c.GetActiveFilter(), true);
    EXPECT_GE(expected.size(), 50u);
    EXPECT_LT(expected.size(), EventIds().size());
    EXPECT_EQ(RecordsOf(c.GetList()), expected);

    // Past items left out, with the filter kept.
    c.OnCommand(CEventListContainer::kCmdIncludePastItems);
    EXPECT_FALSE(c.GetIncludePastItems());
    EXPECT_EQ(RecordsOf(c.GetList()), ExpectedEvents(c.GetActiveFilter(), false));
    EXPECT_EQ(c.GetActiveFilter().GetKind(), CActiveFilter::KindCategory);
}

// A calendar of years, series with changed and deleted occurrences among them. The list is filled
// from the events' summaries; it must hold, in the same order, the entries the whole events make
// as the list made them before, and read a whole event only for what the summary lacks.
TEST_F(EventListContainerTest, ListsEveryEventOfAGeneratedCalendarAsTheWholeEventsMakeIt)
{
    LargeCalendarShape shape;
    shape.first = At(2022, 1, 1);
    shape.years = 3;
    shape.events = 1500;
    shape.exceptions = 200;
    shape.tasks = 20;
    ASSERT_EQ(FillLargeCalendar(m_doc.GetDataFile(), shape), S_OK);
    CEventListContainer &c = Make<CEventListContainer>();
    m_port.ResetCounts();
    ASSERT_EQ(c.Reload(CDateTime::Null()), S_OK);
    const std::vector<std::uint32_t> ids = EventIds();
    ASSERT_EQ(ids.size(), 1500u);
    const CEventListWnd &list = c.GetList();
    EXPECT_EQ(RecordsOf(list), std::multiset<std::uint32_t>(ids.begin(), ids.end()));
    // Nothing is read whole yet: not the entries whose start ties with another's (the subject
    // breaks the tie), nor the series with changed occurrences, which the summary lacks.
    int summaryOnly = 0;
    std::set<std::uint32_t> withExceptions;
    for (const auto &e : list.GetEntries())
        summaryOnly += e->HasFlag(CDisplayItem::FlagSummaryOnly) ? 1 : 0;
    for (std::uint32_t id : ids)
        if (Event(id).GetExceptionCount() > 0)
            withExceptions.insert(id);
    EXPECT_GT(withExceptions.size(), 20u);
    EXPECT_EQ(summaryOnly, int(ids.size()));

    // The list as it was made before: every event read whole and offered, sorted the same way.
    CEventListWnd before;
    before.LoadDefaultLayout();
    before.SetRange(CDateTime::Null(), CDateTime::Null());
    for (std::uint32_t id : ids) {
        CItemRef holder;
        holder.SetRecordId(id);
        holder.SetItem(std::make_unique<CEventItem>(Event(id)));
        before.OfferItem(holder, nullptr);
    }
    before.SortDisplayItems();
    bool ascending = true, ascendingBefore = true;
    ASSERT_EQ(list.GetSortColumnId(ascending), before.GetSortColumnId(ascendingBefore));
    ASSERT_EQ(ascending, ascendingBefore);
    ASSERT_EQ(list.GetEntryCount(), before.GetEntryCount());

    // What a summary entry shows before it is read whole is what the whole one shows, but for
    // the next occurrence and reminder of a series with changed occurrences. Unread,
    // the rows are in their places but for ties on the start, whose entries only move among
    // themselves: each row already holds an entry of the start the whole list has there.
    constexpr std::uint32_t kSummaryFlags = CDisplayItem::FlagRecurring | CDisplayItem::FlagReminder |
                                            CDisplayItem::FlagAllDay | CDisplayItem::FlagCrossesMidnight |
                                            CDisplayItem::FlagReminderTime | CDisplayItem::FlagKeepMark;
    const auto dated = [](const CDisplayItem &e) -> const CDisplayItem & { return e; };
    std::map<std::uint32_t, const CDisplayItem *> madeBefore;
    for (int i = 0; i < before.GetEntryCount(); ++i)
        madeBefore[before.GetEntry(i)->GetItemRef()] = before.GetEntry(i);
    ASSERT_FALSE(list.GetUnsettledRuns().empty());
    // (GetEntries reads an entry as it is; GetEntry completes the one it gives.)
    for (int i = 0; i < list.GetEntryCount(); ++i) {
        const CDisplayItem &a = *list.GetEntries()[std::size_t(i)];
        SCOPED_TRACE(testing::Message() << "row " << i << " record " << a.GetItemRef());
        ASSERT_EQ(madeBefore.count(a.GetItemRef()), 1u);
        const CDisplayItem &b = *madeBefore[a.GetItemRef()];
        EXPECT_EQ(a.GetStart(), before.GetEntry(i)->GetStart());
        EXPECT_EQ(a.GetStart(), b.GetStart());
        EXPECT_EQ(a.GetEnd(), b.GetEnd());
        if (withExceptions.count(a.GetItemRef())) {
            EXPECT_EQ(a.GetFlags() & kSummaryFlags & ~CDisplayItem::FlagReminderTime,
                      b.GetFlags() & kSummaryFlags & ~CDisplayItem::FlagReminderTime);
            continue;
        }
        EXPECT_EQ(a.GetFlags() & kSummaryFlags, b.GetFlags() & kSummaryFlags);
        EXPECT_EQ(dated(a).GetNextDate(), dated(b).GetNextDate());
        if (b.HasFlag(CDisplayItem::FlagReminderTime)) {
            EXPECT_EQ(dated(a).GetReminderTime(), dated(b).GetReminderTime());
        }
    }
    // Reached row by row as painting, clicks and keys reach them, from the bottom up so that a
    // run is first reached by its last row: every entry is the one made before, in its row.
    for (int i = list.GetEntryCount() - 1; i >= 0; --i) {
        const CDisplayItem &a = *list.GetEntry(i), &b = *before.GetEntry(i);
        SCOPED_TRACE(testing::Message() << "row " << i << " record " << b.GetItemRef());
        ASSERT_EQ(a.GetItemRef(), b.GetItemRef());
        EXPECT_EQ(a.GetFlags(), b.GetFlags());
        EXPECT_EQ(a.GetSubject(), b.GetSubject());
        EXPECT_EQ(a.GetLocation(), b.GetLocation());
        EXPECT_EQ(a.GetCategories(), b.GetCategories());
        EXPECT_EQ(a.GetItemTypeIndex(), b.GetItemTypeIndex());
        EXPECT_EQ(a.GetItemTypeName(), b.GetItemTypeName());
        EXPECT_EQ(a.GetCreated(), b.GetCreated());
        EXPECT_EQ(a.GetStamp(), b.GetStamp());
        EXPECT_EQ(a.GetAge(), b.GetAge());
        EXPECT_EQ(a.GetOccurrenceDate(), b.GetOccurrenceDate());
        EXPECT_EQ(dated(a).GetNextDate(), dated(b).GetNextDate());
        if (b.HasFlag(CDisplayItem::FlagReminderTime)) {
            EXPECT_EQ(dated(a).GetReminderTime(), dated(b).GetReminderTime());
        }
    }
    EXPECT_TRUE(list.GetUnsettledRuns().empty());

    // Sorted by the next occurrence, which a changed or deleted occurrence moves, fresh from
    // the summaries: the same rows as the whole events give.
    ASSERT_EQ(c.Reload(CDateTime::Null()), S_OK);
    CEventListWnd &again = c.GetList();
    const int next = again.Columns().VisualIndexOf(18);
    ASSERT_GE(next, 0);
    again.SortByColumn(next, CItemListCtrl::SortRequest::Ascending);
    before.SortByColumn(before.Columns().VisualIndexOf(18), CItemListCtrl::SortRequest::Ascending);
    for (int i = 0; i < again.GetEntryCount(); ++i)
        ASSERT_EQ(again.GetEntry(i)->GetItemRef(), before.GetEntry(i)->GetItemRef()) << "row " << i;
}

// Painting reads whole only the rows it shows, and shows them with their texts.
TEST_F(EventListContainerTest, PaintingCompletesOnlyTheShownRows)
{
    LargeCalendarShape shape;
    shape.first = At(2022, 1, 1);
    shape.years = 2;
    shape.events = 600;
    shape.exceptions = 0;
    shape.recurringPercent = 0;
    shape.tasks = 0;
    ASSERT_EQ(FillLargeCalendar(m_doc.GetDataFile(), shape), S_OK);
    CEventListContainer &c = Make<CEventListContainer>();
    ASSERT_EQ(c.Reload(CDateTime::Null()), S_OK);
    CEventListWnd &list = c.GetList();
    list.ScrollVertically(CItemListCtrl::Scroll::Track, 300);
    const auto summaryOnly = [&list] {
        return std::count_if(list.GetEntries().begin(), list.GetEntries().end(),
                             [](const auto &e) { return e->HasFlag(CDisplayItem::FlagSummaryOnly); });
    };
    const auto before = summaryOnly();
    const QImage image = RenderWidget(c, "event_list_from_summaries");
    ASSERT_FALSE(image.isNull());
    const int first = list.GetFirstVisibleRow(), rows = list.RowsPerPage();
    ASSERT_GT(rows, 5);
    EXPECT_LE(before - summaryOnly(), rows + 1);
    const auto &entries = list.GetEntries();
    for (int i = first; i < first + rows && i < list.GetEntryCount(); ++i) {
        const CDisplayItem &e = *entries[std::size_t(i)];
        EXPECT_FALSE(e.HasFlag(CDisplayItem::FlagSummaryOnly)) << i;
        EXPECT_EQ(e.GetSubject(), Event(e.GetItemRef()).GetSubject()) << i;
    }
    EXPECT_TRUE(entries[std::size_t(first + rows + 40)]->HasFlag(CDisplayItem::FlagSummaryOnly));
    // Whoever takes one entry by its index gets it whole.
    const auto painted = summaryOnly();
    const CDisplayItem *far = list.GetEntry(first + rows + 40);
    EXPECT_FALSE(far->HasFlag(CDisplayItem::FlagSummaryOnly));
    EXPECT_EQ(far->GetSubject(), Event(far->GetItemRef()).GetSubject());
    EXPECT_EQ(summaryOnly(), painted - 1);
}

namespace {

// Groups of events that share a start, stored so that their record order is not their subject
// order (and two subjects differ only in case), with a single event between the groups.
class EventListTiesTest : public EventListContainerTest
{
  public:
    void SetUp() override
    {
        EventListContainerTest::SetUp();
        // Stored last to first, so that no run starts in its final order.
        const QStringList subjects = {"Zebra talk", "Yoga", "lunch", "budget", "Anniversary"};
        for (int g = 0; g < 8; ++g) {
            const CDateTime start = At(2024, 4, 1 + g, 9);
            for (int k = 0; k < 2 + g % 4; ++k)
                Single(subjects[k], start, Hours(1));
            if (g == 7) {
                Single(QStringLiteral("budget"), start, Hours(1));
                Single(QStringLiteral("Budget"), start, Hours(1));
            }
            m_between.push_back(Single(QStringLiteral("Between %1").arg(g), At(2024, 4, 1 + g, 12), Hours(1)));
        }
    }

    // The order of the list made from whole events, as it always was.
    std::vector<std::uint32_t> WholeOrder(int sortId, bool ascending)
    {
        CDisplayItemList made;
        for (std::uint32_t id : EventIds()) {
            CEventItem event = Event(id);
            std::unique_ptr<CDisplayItem> entry;
            EXPECT_TRUE(event.SelectOccurrence(CDateTime(0.0), 0, entry, true));
            made.push_back(std::move(entry));
        }
        SortListEntries(made, sortId, ascending);
        std::vector<std::uint32_t> ids;
        for (const auto &e : made)
            ids.push_back(e->GetItemRef());
        return ids;
    }
    // The rows as a reader reaches them, one index at a time.
    static std::vector<std::uint32_t> Rows(const CEventListWnd &list)
    {
        std::vector<std::uint32_t> ids;
        for (int i = 0; i < list.GetEntryCount(); ++i)
            ids.push_back(list.GetEntry(i)->GetItemRef());
        return ids;
    }
    static std::uint32_t Focused(const CEventListWnd &list)
    {
        const CDisplayItem *e = list.GetEntry(list.GetFocusedEntry());
        return e ? e->GetItemRef() : 0;
    }
    // The selected records in row order, as a copy lists them.
    static std::vector<std::uint32_t> Selected(const CEventListWnd &list)
    {
        std::vector<std::uint32_t> ids;
        CCalendarViewCtrl::EntryList taken;
        list.GetSelectedItems(taken);
        for (const auto &e : taken)
            ids.push_back(e->GetItemRef());
        return ids;
    }
    void Save(CEventListContainer &c, CEventItem &event)
    {
        const std::uint32_t id = Store(event);
        CItemRef holder;
        holder.SetRecordId(id);
        holder.SetItem(std::make_unique<CEventItem>(Event(id)));
        c.OnItemUpdated(holder, false);
    }
    static void Select(CEventListWnd &list, std::uint32_t id)
    {
        list.SetAllItemStates(0, CDisplayItem::StateSelected | CDisplayItem::StateFocus, false);
        list.SetItemState(id, CDisplayItem::StateSelected | CDisplayItem::StateFocus,
                          CDisplayItem::StateSelected | CDisplayItem::StateFocus, false);
        for (int i = 0; i < list.GetEntryCount(); ++i)
            if (list.GetEntries()[std::size_t(i)]->GetItemRef() == id)
                list.SetFocusedEntry(i);
        list.SetAnchorRow(list.GetFocusedEntry());
    }

    std::vector<std::uint32_t> m_between;
};

} // namespace

// However a row of a tie is reached (drawn, selected, moved to by keys, taken, copied) and
// whatever happened to the list before, the rows hold the entries in the order the list made
// from whole events has, and the selection and focus stay on their items.
TEST_F(EventListTiesTest, TiesOnTheStartComeInTheWholeEventsOrderHoweverTheirRowsAreReached)
{
    struct Case
    {
        const char *name;
        // What the person does; returns the records it expects selected in row order (empty:
        // nothing to check) and sets the focus it expects.
        std::function<std::vector<std::uint32_t>(EventListTiesTest &, CEventListContainer &, CEventListWnd &,
                                                 std::uint32_t &focus)>
            act;
        int sortId = 16;
        bool ascending = true;
    };
    const auto visual = [](const CEventListWnd &list, int id) { return list.Columns().VisualIndexOf(id); };
    const std::vector<Case> cases = {
        {"each run first reached by its last row",
         [](EventListTiesTest &, CEventListContainer &, CEventListWnd &list, std::uint32_t &) {
             const std::vector<ListEntryRun> runs = list.GetUnsettledRuns();
             for (auto it = runs.rbegin(); it != runs.rend(); ++it)
                 list.GetEntry(it->last - 1);
             return std::vector<std::uint32_t>{};
         }},
        {"descending by a click on the start's header",
         [&](EventListTiesTest &, CEventListContainer &, CEventListWnd &list, std::uint32_t &) {
             list.SortByColumn(visual(list, 16), CItemListCtrl::SortRequest::Toggle);
             return std::vector<std::uint32_t>{};
         },
         16, false},
        {"sorted again after some runs were read",
         [&](EventListTiesTest &, CEventListContainer &, CEventListWnd &list, std::uint32_t &) {
             for (int i = 0; i < list.GetEntryCount() / 2; ++i)
                 list.GetEntry(i);
             list.SortByColumn(visual(list, 16), CItemListCtrl::SortRequest::Descending);
             list.GetEntry(list.GetEntryCount() - 1);
             list.SortByColumn(visual(list, 16), CItemListCtrl::SortRequest::Ascending);
             return std::vector<std::uint32_t>{};
         }},
        {"by subject and back to the start",
         [&](EventListTiesTest &, CEventListContainer &, CEventListWnd &list, std::uint32_t &) {
             list.SortByColumn(visual(list, 4), CItemListCtrl::SortRequest::Toggle);
             list.SortByColumn(visual(list, 16), CItemListCtrl::SortRequest::Toggle);
             return std::vector<std::uint32_t>{};
         }},
        {"an event saved into an unread run, another one selected",
         [](EventListTiesTest &t, CEventListContainer &c, CEventListWnd &list, std::uint32_t &focus) {
             focus = t.m_between[5];
             Select(list, focus);
             CEventItem added;
             added.SetSubject("Middle");
             added.SetStart(At(2024, 4, 4, 9));
             added.SetDuration(Hours(1));
             t.Save(c, added);
             return std::vector<std::uint32_t>{focus};
         }},
        {"a selected event of a run renamed to the run's front",
         [](EventListTiesTest &t, CEventListContainer &c, CEventListWnd &list, std::uint32_t &focus) {
             const ListEntryRun run = list.GetUnsettledRuns().at(3);
             focus = list.GetEntries()[std::size_t(run.last - 1)]->GetItemRef();
             Select(list, focus);
             CEventItem renamed = t.Event(focus);
             renamed.SetSubject("Aardvark");
             t.Save(c, renamed);
             return std::vector<std::uint32_t>{focus};
         }},
        {"shift+Down from the row before a run into it",
         [](EventListTiesTest &t, CEventListContainer &, CEventListWnd &list, std::uint32_t &focus) {
             const int row = list.GetUnsettledRuns().at(2).first - 1;
             Select(list, list.GetEntries()[std::size_t(row)]->GetItemRef());
             list.MoveFocusByKey(Qt::Key_Down, kModShift);
             list.MoveFocusByKey(Qt::Key_Down, kModShift);
             const std::vector<std::uint32_t> whole = t.WholeOrder(16, true);
             focus = whole[std::size_t(row + 2)];
             return std::vector<std::uint32_t>(whole.begin() + row, whole.begin() + row + 3);
         }},
        {"Tab from the row before a run into it",
         [](EventListTiesTest &t, CEventListContainer &, CEventListWnd &list, std::uint32_t &focus) {
             const int row = list.GetUnsettledRuns().at(1).first - 1;
             Select(list, list.GetEntries()[std::size_t(row)]->GetItemRef());
             list.OnKeyDown(Qt::Key_Tab, 0);
             focus = t.WholeOrder(16, true)[std::size_t(row + 1)];
             return std::vector<std::uint32_t>{focus};
         }},
        {"every row selected and taken",
         [](EventListTiesTest &t, CEventListContainer &, CEventListWnd &list, std::uint32_t &) {
             list.SetAllItemStates(CDisplayItem::StateSelected, CDisplayItem::StateSelected, false);
             return t.WholeOrder(16, true);
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        CEventListContainer &c = Make<CEventListContainer>();
        ASSERT_EQ(c.Reload(CDateTime::Null()), S_OK);
        CEventListWnd &list = c.GetList();
        ASSERT_GE(list.GetUnsettledRuns().size(), 4u);
        std::uint32_t focus = 0;
        const std::vector<std::uint32_t> selected = k.act(*this, c, list, focus);
        // Read by state before any row is reached by index.
        if (!selected.empty()) {
            EXPECT_EQ(Selected(list), selected);
        }
        if (focus != 0) {
            EXPECT_EQ(Focused(list), focus);
        }
        EXPECT_EQ(Rows(list), WholeOrder(k.sortId, k.ascending));
        Drop(c);
    }
}

// A copy of the selected rows lists them in their rows' order, ties included.
TEST_F(EventListTiesTest, CopiesTheSelectedRowsInTheirOrder)
{
    CEventListContainer &c = Make<CEventListContainer>();
    ASSERT_EQ(c.Reload(CDateTime::Null()), S_OK);
    CEventListWnd &list = c.GetList();
    ASSERT_FALSE(list.GetUnsettledRuns().empty());
    list.SetAllItemStates(CDisplayItem::StateSelected, CDisplayItem::StateSelected, false);
    const QStringList lines = QString::fromUtf8(list.RenderSelectionText()).split(QLatin1Char('\n'));
    const std::vector<std::uint32_t> whole = WholeOrder(16, true);
    ASSERT_GE(lines.size(), int(whole.size()) + 1);
    // The subject is the first text column.
    for (std::size_t i = 0; i < whole.size(); ++i)
        EXPECT_EQ(lines[int(i) + 1].section(QLatin1Char('\t'), 0, 0), Event(whole[i]).GetSubject()) << i;
    // As drawn: the ties by subject, the focus on its row.
    list.SetAllItemStates(0, CDisplayItem::StateSelected, false);
    Select(list, whole[3]);
    EXPECT_FALSE(RenderWidget(c, "event_list_ties").isNull());
}

TEST_F(EventListContainerTest, PastItemsAreLeftOutOnlyWhenOver)
{
    const CDateTime today = At(2024, 3, 12);
    const std::uint32_t yesterday = Single("ended yesterday", At(2024, 3, 11, 9), Hours(1));
    const std::uint32_t endsToday = Single("ends today", At(2024, 3, 11, 22), Hours(3));
    const std::uint32_t tomorrow = Single("tomorrow", At(2024, 3, 13, 9), Hours(1));
    CEventItem lastMonth = Series("weekly, ended last month", At(2024, 1, 1, 9), 7, 6);
    const std::uint32_t ended = Store(lastMonth);
    CEventItem open = Series("weekly, open", At(2023, 1, 2, 9), 7);
    const std::uint32_t openId = Store(open);
    (void)today;

    CEventListContainer &c = Make<CEventListContainer>();
    ASSERT_EQ(c.Reload(CDateTime::Null()), S_OK);
    EXPECT_EQ(RecordsOf(c.GetList()), (std::multiset<std::uint32_t>{yesterday, endsToday, tomorrow, ended, openId}));
    CCmdUI ui;
    ASSERT_TRUE(c.OnUpdateCommand(CEventListContainer::kCmdIncludePastItems, ui));
    EXPECT_TRUE(ui.enabled);
    EXPECT_TRUE(ui.checked);
    EXPECT_FALSE(c.GetFilterCaption().endsWith('*'));

    c.OnCommand(CEventListContainer::kCmdIncludePastItems);
    EXPECT_EQ(RecordsOf(c.GetList()), (std::multiset<std::uint32_t>{endsToday, tomorrow, openId}));
    EXPECT_TRUE(c.GetFilterCaption().endsWith('*'));
    EXPECT_EQ(m_main.infoText, c.GetFilterCaption());
    EXPECT_EQ(GetProfileInt("List", "IPI", 1), 0);
    ui = CCmdUI();
    c.OnUpdateCommand(CEventListContainer::kCmdIncludePastItems, ui);
    EXPECT_FALSE(ui.checked);

    c.OnCommand(CEventListContainer::kCmdIncludePastItems);
    EXPECT_EQ(c.GetItemCount(), 5);
    EXPECT_FALSE(c.GetFilterCaption().endsWith('*'));
    EXPECT_EQ(GetProfileInt("List", "IPI", 0), 1);
}

// Columns, sort order and the past-items switch come back at the next start.
TEST_F(EventListContainerTest, KeepsItsSettingsAcrossARestart)
{
    BuildKnownItems();
    Single("Alpha", At(2024, 3, 14, 9), Hours(1));
    Single("Zulu", At(2024, 3, 15, 9), Hours(1));
    std::vector<std::uint32_t> columns;
    {
        CEventListContainer &c = Make<CEventListContainer>();
        ASSERT_EQ(c.Reload(CDateTime::Null()), S_OK);
        CEventListWnd &list = c.GetList();
        list.SortByColumn(list.Columns().VisualIndexOf(4), CItemListCtrl::SortRequest::Descending);
        list.HideColumn(list.Columns().VisualIndexOf(20)); // Location
        list.MoveColumn(list.Columns().VisualIndexOf(16), 0);
        columns = list.Columns().FieldValues();
        c.OnCommand(CEventListContainer::kCmdIncludePastItems);
        Drop(c);
    }
    RestartSettings();
    CEventListContainer &again = Make<CEventListContainer>();
    ASSERT_EQ(again.Reload(CDateTime::Null()), S_OK);
    const CEventListWnd &list = again.GetList();
    EXPECT_EQ(list.Columns().FieldValues(), columns);
    EXPECT_EQ(list.Columns().IdAt(0), 16);
    EXPECT_EQ(list.Columns().VisualIndexOf(20), -1);
    EXPECT_EQ(list.Columns().SortId(), 4);
    EXPECT_FALSE(list.Columns().Ascending());
    EXPECT_FALSE(again.GetIncludePastItems());
    // Sorted by subject, descending: Zulu first; Lunch (over) is left out.
    ASSERT_GT(list.GetEntryCount(), 0);
    EXPECT_EQ(list.GetEntry(0)->GetSubject(), "Zulu");
    for (const auto &e : list.GetEntries())
        EXPECT_NE(e->GetItemRef(), lunch);
}

TEST_F(EventListContainerTest, FollowsItemsStoredAndDeletedThroughTheDocument)
{
    BuildCalendar();
    CEventListContainer &c = Make<CEventListContainer>();
    ASSERT_EQ(c.Reload(CDateTime::Null()), S_OK);
    const int before = c.GetItemCount();
    CEventListWnd &list = c.GetList();
    const std::uint32_t task0 = TaskIds().front(); // never listed

    // A new event.
    CEventItem added;
    added.SetSubject("Added later");
    added.SetStart(At(2024, 3, 21, 9));
    added.SetDuration(Hours(1));
    const std::uint32_t id = Store(added);
    CItemRef holder;
    holder.SetRecordId(id);
    holder.SetItem(std::make_unique<CEventItem>(Event(id)));
    c.OnItemUpdated(holder, false);
    EXPECT_EQ(c.GetItemCount(), before + 1);

    // Changed: still one entry, with the new subject, still selected and focused.
    int row = -1;
    for (int i = 0; i < list.GetEntryCount(); ++i)
        if (list.GetEntry(i)->GetItemRef() == id)
            row = i;
    ASSERT_GE(row, 0);
    list.SetAllItemStates(0, CDisplayItem::StateSelected, false);
    list.GetEntry(row)->SetState(list.GetEntry(row)->GetState() | CDisplayItem::StateSelected);
    list.SetFocusedEntry(row);
    CEventItem changed = Event(id);
    changed.SetSubject("Added later, renamed");
    changed.SetStart(At(2024, 3, 22, 9));
    Store(changed);
    CItemRef again;
    again.SetRecordId(id);
    again.SetItem(std::make_unique<CEventItem>(Event(id)));
    c.OnItemUpdated(again, false);
    EXPECT_EQ(c.GetItemCount(), before + 1);
    EXPECT_EQ(RecordsOf(list).count(id), 1u);
    const CDisplayItem *focused = list.GetEntry(list.GetFocusedEntry());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->GetItemRef(), id);
    EXPECT_EQ(focused->GetSubject(), "Added later, renamed");
    EXPECT_TRUE(focused->GetState() & CDisplayItem::StateSelected);

    // A reminder rescheduled it: the entry is made afresh from the stored event, keeping its
    // selection.
    CEventItem moved = Event(id);
    moved.SetStart(At(2024, 3, 23, 9));
    Store(moved);
    EXPECT_TRUE(c.OnItemRescheduled(id, At(2024, 3, 22, 9), At(2024, 3, 23, 9)));
    focused = list.GetEntry(list.GetFocusedEntry());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->GetItemRef(), id);
    EXPECT_EQ(focused->GetStart(), At(2024, 3, 23, 9));
    EXPECT_TRUE(focused->GetState() & CDisplayItem::StateSelected);
    EXPECT_EQ(c.GetItemCount(), before + 1);
    EXPECT_FALSE(c.OnItemRescheduled(task0, CDateTime::Null(), CDateTime::Null()));

    // A task stored meanwhile changes nothing.
    CTaskItem task;
    task.SetSubject("A task");
    ASSERT_EQ(m_doc.StoreTask(task, true), S_OK);
    CItemRef taskHolder;
    taskHolder.SetRecordId(task.GetRecordId());
    taskHolder.SetItem(std::make_unique<CTaskItem>(task));
    c.OnItemUpdated(taskHolder, false);
    EXPECT_EQ(c.GetItemCount(), before + 1);

    // Deleted: the document tells the container, which drops its entry.
    ASSERT_EQ(m_doc.DeleteEvent(id, false, true), S_OK);
    c.RemoveItemFromViews(id, nullptr, true);
    EXPECT_EQ(c.GetItemCount(), before);
    EXPECT_EQ(RecordsOf(list).count(id), 0u);
    ASSERT_EQ(c.Reload(CDateTime::Null()), S_OK);
    EXPECT_EQ(c.GetItemCount(), before);
}

TEST_F(EventListContainerTest, PrintsAsATable)
{
    CEventListContainer &c = Make<CEventListContainer>();
    ASSERT_EQ(c.Reload(CDateTime::Null()), S_OK);
    int style = 0;
    CDateTime start, end;
    c.GetDefaultPrintRange(style, start, end);
    EXPECT_EQ(style, 262);
    EXPECT_EQ(start, At(2024, 3, 12));
    EXPECT_EQ(end, At(2024, 3, 12));

    // The printed columns are the list's, as the print run takes them.
    const auto columns = CTablePrintColumns::Select(ViewKind::EventList, &c.GetList().Columns(), nullptr, false);
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(columns.front().fieldId, 4); // the icon columns stay off paper without the option
}

TEST_F(EventListContainerTest, RenderGallery)
{
    BuildCalendar();
    CEventListContainer &c = Make<CEventListContainer>();
    ASSERT_EQ(c.Reload(CDateTime::Null()), S_OK);
    c.GetList().SortByColumn(c.GetList().Columns().VisualIndexOf(16), CItemListCtrl::SortRequest::Ascending);
    c.GetList().SetFocusedEntry(3);
    c.GetList().GetEntry(3)->SetState(CDisplayItem::StateSelected | CDisplayItem::StateFocus);
    const QImage image = RenderWidget(c, "event_list_container");
    EXPECT_EQ(image.size(), QSize(900, 600));
    EXPECT_EQ(c.GetFrame()->geometry(), QRect(0, 0, 900, 600));
}
