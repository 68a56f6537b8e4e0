// The shared view logic driven by synthetic events over a small strip of day cells.
#include "views/base/CalendarViewCtrl.h"
#include "views/support/ViewFakes.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "views/base/CustomWnd.h"
#include "views/base/DragState.h"

#include <QMimeData>
#include <algorithm>
#include <random>
#include <gtest/gtest.h>

namespace {

// Cell width sets the hit geometry: a point's cell is x / 40, so x = 130 falls in cell 3 and the
// seven cells span x = 0 to 279.
constexpr int kCellWidth = 40;
constexpr int kHeight = 100;

// Seven day cells side by side; entries sit in rows of 16 pixels under a 20-pixel header.
class StripView : public CCalendarViewCtrl
{
  public:
    // Cell 0 is 4 March 2024 and cell 6 is 10 March, so MakeEntry's day offset equals its cell.
    StripView()
    {
        SetDayCount(7);
        SetFirstDate(CDateTime(2024, 3, 4));
        m_vertical = 0;
    }
    // Negative coordinates and points right of the last cell give -1; for example x = 300 gives
    // 300 / 40 = 7, which is not below the day count of 7.
    int CellFromPoint(const QPoint &p) const override
    {
        if (p.x() < 0 || p.y() < 0)
            return -1;
        const int cell = p.x() / std::max(1, kCellWidth);
        return cell < GetDayCount() ? cell : -1;
    }
    // Whole days since the first date, clamped into 0..6, so dates before or after the strip land
    // on its edge cells; 6 March gives cell 2.
    int CellFromDate(const CDateTime &d, int * = nullptr) const override
    {
        const int cell = int((d.DatePart() - GetFirstDate()).GetTotalDays());
        return std::clamp(cell, 0, GetDayCount() - 1);
    }
    // Every cell is a full-height column; the second argument is ignored.
    QRect GetCellRect(int cell, int) const override
    {
        return QRect(cell * kCellWidth, 0, kCellWidth, kHeight);
    }
    // Entries are tested before cells, so an entry hides the cell under it. The 3-pixel edges use
    // QRect::right(), which is left + width - 1: entry 0 spans x 0..39, so x = 1 is its start
    // edge, x = 38 is past 36 and is its end edge, and x = 20 is its body.
    int HitTest(const QPoint &p, int *index) const override
    {
        const int entry = EntryFromPoint(p);
        if (entry >= 0) {
            *index = entry;
            const QRect r = GetEntryRect(entry);
            if (p.x() < r.left() + 3)
                return HitEntryStart;
            if (p.x() > r.right() - 3)
                return HitEntryEnd;
            return HitEntryBody;
        }
        *index = CellFromPoint(p);
        // Off the entries the index is the cell; the top 20 pixels of a cell are its day header.
        if (*index < 0)
            return HitNothing;
        return p.y() < 20 ? HitDayHeader : HitCell;
    }
    // Each entry gets a row of its own in list order. The last cell comes from the end minus one
    // second, so an entry ending at midnight does not reach the next day. For example, entry 1
    // starts on 6 March and ends on 8 March at 00:00; one second earlier is 7 March, giving cells
    // 2-3 and the rect (80, 36, 80, 16).
    void LayoutEntries() override
    {
        int row = 0;
        for (const auto &e : GetEntries()) {
            const int first = CellFromDate(e->GetStart());
            const int last = CellFromDate(e->GetEnd() - CDateSpan(1.0 / 86400));
            e->SetCells(first, last);
            e->SetRect(QRect(first * kCellWidth, 20 + 16 * row++, (last - first + 1) * kCellWidth, 16));
        }
    }
};

// The entry starts at midnight on 4 March plus `day` and lasts `days` whole days; its occurrence
// date is its start, which is what FindEntry matches along with the record.
std::unique_ptr<CDisplayItem> MakeEntry(std::uint32_t record, int day, int days, const QString &subject = "x")
{
    const CDateTime start(2024, 3, 4 + day);
    auto e = std::make_unique<CDisplayItem>(CDisplayItem::KindEvent, 0, "Appointment", start,
                                            CDateSpan(double(days)));
    e->SetItemRef(record);
    e->SetOccurrenceDate(start);
    e->SetSubject(subject);
    return e;
}

class ViewTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        view.SetHost(&host);
        view.SetContainer(&container);
        view.AddEntry(MakeEntry(1, 0, 1)); // row 0: cell 0
        view.AddEntry(MakeEntry(2, 2, 2)); // row 1: cells 2-3
        view.AddEntry(MakeEntry(3, 5, 1)); // row 2: cell 5
        view.LayoutEntries();
    }
    // The drag state is reached through static calls, so it is ended here to keep a drag left open
    // by one test out of the next.
    void TearDown() override { CDragState::End(); }
    // Only the low three state bits are compared; the tests read 3 for a selected, focused entry
    // and 0 for a cleared one.
    std::uint32_t State(int i) const { return view.GetEntry(i)->GetState() & 0x07; }
    // Press and release at one point with no move in between, so no drag can begin.
    void Click(QPoint p, int mods = 0)
    {
        view.OnLeftDown(p, mods);
        view.OnLeftButtonUp(p);
    }

    FakeHost host;
    FakeContainer container;
    StripView view;
};

} // namespace

TEST_F(ViewTest, HitTestingAndLayoutOfEntries)
{
    struct Case
    {
        QPoint point;
        int code, index;
    };
    const Case cases[] = {
        {{20, 25}, HitEntryBody, 0},  {{1, 25}, HitEntryStart, 0}, {{38, 25}, HitEntryEnd, 0},
        {{100, 40}, HitEntryBody, 1}, {{159, 40}, HitEntryEnd, 1}, {{20, 5}, HitDayHeader, 0},
        {{130, 90}, HitCell, 3},      {{300, 90}, HitNothing, -1},
    };
    for (const Case &c : cases) {
        int index = -1;
        EXPECT_EQ(view.HitTest(c.point, &index), c.code) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(index, c.index);
    }
    // Row 1 puts the bar at y = 20 + 16; the text rect is inset 4 pixels left and right and 1
    // pixel top and bottom. An index past the entries gives an empty rect.
    EXPECT_EQ(view.GetEntryRect(1), QRect(80, 36, 80, 16));
    EXPECT_EQ(view.GetEntryTextRect(1), QRect(84, 37, 72, 14));
    EXPECT_EQ(view.GetEntryRect(9), QRect());
}

TEST_F(ViewTest, ClickSelectionWithShiftAndCtrl)
{
    Click({20, 25});
    EXPECT_EQ(State(0), 3u);
    EXPECT_EQ(view.GetFocusedEntry(), 0);

    Click({100, 40}, kModCtrl);
    EXPECT_EQ(State(0), 3u);
    EXPECT_EQ(State(1), 3u);
    EXPECT_EQ(view.GetFocusedEntry(), 1);

    // Ctrl on a selected entry deselects it only at button-up over an entry.
    view.OnLeftDown({20, 25}, kModCtrl);
    EXPECT_EQ(State(0), 3u);
    view.OnLeftButtonUp({20, 25});
    EXPECT_EQ(State(0), 0u);
    EXPECT_EQ(view.GetFocusedEntry(), 1);

    // Release over a cell rather than an entry, so the Ctrl deselect does not happen.
    view.OnLeftDown({100, 40}, kModCtrl);
    view.OnLeftButtonUp({130, 90}); // over a cell, not an entry
    EXPECT_EQ(State(1), 3u);

    // (220, 52) is the body of entry 2 (row 2, y 52..67); Shift extends from focused entry 1
    // through entry 2.
    Click({220, 52}, kModShift);
    EXPECT_EQ(State(1), 3u);
    EXPECT_EQ(State(2), 3u);

    // A plain press on a selected entry shrinks the selection to it at button-up.
    Click({100, 40});
    EXPECT_EQ(State(1), 3u);
    EXPECT_EQ(State(2), 0u);

    // A click on a cell clears the entries and selects the cell range.
    Click({130, 90});
    EXPECT_EQ(view.GetSelectedCount(), 0);
    EXPECT_EQ(view.GetCurrentCell(), 3);
    EXPECT_TRUE(view.IsCellSelected(3));
    // Shift on x = 210 (cell 5) extends from cell 3, giving cells 3, 4 and 5.
    Click({210, 90}, kModShift);
    EXPECT_EQ(view.GetSelectedCellCount(), 3);
}

TEST_F(ViewTest, DayHeaderPostsZoomWithoutCapture)
{
    view.OnLeftDown({20, 5}, 0);
    EXPECT_EQ(container.commands, std::vector<int>{kCmdZoomDay});
    EXPECT_FALSE(host.capture);
}

TEST_F(ViewTest, SmallMovesNeverStartADrag)
{
    host.dragEffect = kDropEffectMove;
    view.OnLeftDown({100, 40}, 0);
    // A move of exactly the threshold on both axes keeps the drag pending; one more pixel on x
    // starts it, and the fake host's drag loop runs to its end at once.
    const int t = CCalendarViewCtrl::DragThreshold();
    view.OnMouseMove({100 + t, 40 - t});
    EXPECT_TRUE(view.m_dragPending);
    EXPECT_EQ(CDragState::Current(), nullptr);
    view.OnMouseMove({100 + t + 1, 40});
    EXPECT_FALSE(view.m_dragPending);
    // The drag loop ran and ended; the drag state is gone.
    EXPECT_EQ(CDragState::Current(), nullptr);
    EXPECT_EQ(container.notifications.back(), kNotifySelectionChanged);
}

// x = 158 is past entry 1's right edge (159) minus 3, so the press grabs its end edge.
TEST_F(ViewTest, ResizingTheEndEdgeAsksTheContainerWithTheNewDuration)
{
    // Entry 1 covers cells 2-3; drag its end edge into cell 5.
    view.OnLeftDown({158, 40}, 0);
    view.OnMouseMove({230, 40});
    ASSERT_NE(CDragState::Current(), nullptr);
    EXPECT_EQ(view.GetEntry(view.FindEntry(2, CDateTime(2024, 3, 6)))->GetState() & 0x04, 0x04u);
    EXPECT_GE(view.FindEntry(0, CDateTime(2024, 3, 6)), 0) << "a preview stands in the view";
    view.OnLeftButtonUp({230, 40});
    ASSERT_EQ(container.moved.size(), 1u);
    EXPECT_EQ(container.movedEffect, kDropEffectMove);
    EXPECT_EQ(container.moved[0].movedStart, CDateTime(2024, 3, 6));
    // The new end is the end of cell 5, 10 March at 00:00; from the start on 6 March that is 4
    // days.
    EXPECT_DOUBLE_EQ(container.moved[0].duration.GetTotalDays(), 4.0); // through the end of cell 5
    EXPECT_EQ(view.FindEntry(2, CDateTime(2024, 3, 6)), -1) << "the ghost goes when the container agrees";
    EXPECT_EQ(view.FindEntry(0, CDateTime(2024, 3, 6)), -1);
    EXPECT_EQ(CDragState::Current(), nullptr);
}

TEST_F(ViewTest, ResizingTheStartEdgePastTheEndLeavesNoDurationExceptInTheBanner)
{
    // The same gesture is run for view kinds 3 and 2. RemoveAllEntries empties the view so that
    // SetUp's three entries are added again in the next round.
    for (int kind : {3, 2}) {
        SetUp();
        view.SetViewKind(kind);
        container.moved.clear();
        // x = 81 is less than entry 1's left edge (80) plus 3: its start edge.
        view.OnLeftDown({81, 40}, 0); // start edge of cells 2-3
        view.OnMouseMove({270, 40});  // cell 6, after the end
        view.OnLeftButtonUp({270, 40});
        ASSERT_EQ(container.moved.size(), 1u);
        // Kind 2 keeps the 2-day duration when the start passes the end; kind 3 leaves 0.
        EXPECT_DOUBLE_EQ(container.moved[0].duration.GetTotalDays(), kind == 2 ? 2.0 : 0.0) << kind;
        view.RemoveAllEntries();
    }
}

TEST_F(ViewTest, RefusedResizeAndEscapeRestoreTheEntries)
{
    // The container refuses the move, so the entry must stay on 6 March, still selected.
    container.moveAnswer = false;
    view.OnLeftDown({158, 40}, 0);
    view.OnMouseMove({230, 40});
    view.OnLeftButtonUp({230, 40});
    const int index = view.FindEntry(2, CDateTime(2024, 3, 6));
    ASSERT_GE(index, 0);
    EXPECT_EQ(view.GetEntry(index)->GetState() & 0x07, 3u);

    view.OnLeftDown({158, 40}, 0);
    view.OnMouseMove({230, 40});
    // Escape during a captured resize ends the drag state, removes the preview and restores the
    // original entry.
    EXPECT_TRUE(view.OnEscapeWhileCaptured());
    EXPECT_EQ(CDragState::Current(), nullptr);
    EXPECT_EQ(view.FindEntry(0, CDateTime(2024, 3, 6)), -1);
    EXPECT_EQ(view.GetEntry(view.FindEntry(2, CDateTime(2024, 3, 6)))->GetState() & 0x07, 3u);
}

TEST_F(ViewTest, TabAndShiftTabWrapToTheCellCursor)
{
    // Tab walks entries 0, 1 and 2; one more Tab leaves the entries for the cell cursor on cell 0
    // with no entry selected.
    view.OnKeyDown(Qt::Key_Tab, 0);
    EXPECT_EQ(view.GetFocusedEntry(), 0);
    view.OnKeyDown(Qt::Key_Tab, 0);
    view.OnKeyDown(Qt::Key_Tab, 0);
    EXPECT_EQ(view.GetFocusedEntry(), 2);
    view.OnKeyDown(Qt::Key_Tab, 0);
    EXPECT_EQ(view.GetFocusedEntry(), -1);
    EXPECT_EQ(view.GetCurrentCell(), 0);
    EXPECT_EQ(view.GetSelectedCount(), 0);

    view.OnKeyDown(Qt::Key_Tab, 0);
    EXPECT_EQ(view.GetFocusedEntry(), 0);
    // Shift-Tab from entry 0 wraps back to the cell cursor, which lands on cell 5.
    view.OnKeyDown(Qt::Key_Backtab, kModShift);
    EXPECT_EQ(view.GetFocusedEntry(), -1);
    EXPECT_EQ(view.GetCurrentCell(), 5);
}

TEST_F(ViewTest, DoubleClickOpensOneOccurrenceAndBeepsOtherwise)
{
    Click({20, 25});
    view.OnDoubleClick({20, 25});
    EXPECT_EQ(container.commands, std::vector<int>{kCmdOpenItem});
    // With entries 0 and 1 both selected, a double click is not on one occurrence and beeps.
    Click({100, 40}, kModCtrl);
    view.OnDoubleClick({20, 25});
    EXPECT_EQ(host.beeps, 1);
    view.OnDoubleClick({130, 90});
    EXPECT_EQ(container.commands.back(), kCmdNewItem);
    // On a cell, a double click asks for a new item, but only while the container is writable.
    container.readOnly = true;
    view.OnDoubleClick({130, 90});
    EXPECT_EQ(host.beeps, 2);
}

TEST_F(ViewTest, RemovingEntriesKeepsTheFocusOnTheSameEntry)
{
    struct Case
    {
        int focus, removed, expected;
    };
    // Focus on entry 1: removing entry 0 shifts the focus down to 0, removing entry 1 clears it,
    // and removing entry 2 leaves it at 1.
    for (const Case c : {Case{1, 0, 0}, Case{1, 1, -1}, Case{1, 2, 1}}) {
        SetUp();
        view.SetFocusedEntry(c.focus);
        view.RemoveEntryAt(c.removed);
        EXPECT_EQ(view.GetFocusedEntry(), c.expected);
        view.RemoveAllEntries();
    }
    SetUp();
    // Entry 2 (record 3) is focused; removing record 2's entry moves it to index 1.
    view.SetFocusedEntry(2);
    view.RemoveEntriesOfRecord(2);
    EXPECT_EQ(view.GetFocusedEntry(), 1);
}

TEST_F(ViewTest, CountDistinctItemsCountsEachOccurrenceOnceHoweverManyEntries)
{
    // A piece of item 2 on the next row: the same occurrence.
    view.AddEntry(MakeEntry(2, 2, 2));
    EXPECT_EQ(view.CountDistinctItems(), 3);
    while (view.GetEntryCount() < 40)
        view.AddEntry(MakeEntry(1, 0, 1));
    EXPECT_EQ(view.CountDistinctItems(), 3);
    // Other occurrences of a series count on their own.
    for (int day = 1; day <= 25; ++day)
        view.AddEntry(MakeEntry(4, day, 1));
    EXPECT_EQ(view.CountDistinctItems(), 3 + 25);
}

TEST_F(ViewTest, ContextMenuIndexes)
{
    view.OnContextMenu(QPoint(1130, 1090)); // on a cell
    EXPECT_EQ(host.menu, 3);
    view.OnContextMenuKey(); // keyboard, nothing selected
    EXPECT_EQ(host.menu, 3);
    Click({20, 25});
    view.OnContextMenuKey();
    EXPECT_EQ(host.menu, 4);
}

TEST_F(ViewTest, InPlaceEditCommitStoresTheSubjectAndCancelDropsANewEntry)
{
    CEventItem stored;
    stored.SetSubject("old");
    stored.SetRecordId(2);
    container.doc.events.emplace(2, stored);

    // Committing with Return while the text is marked modified stores the new subject into the
    // document's record 2.
    view.OpenEditFor(view.GetEntry(1)->Clone(), QRect(80, 36, 80, 16), "old");
    EXPECT_TRUE(view.IsEditing());
    host.editText = "new";
    host.editModified = true;
    view.OnEditKey(Qt::Key_Return);
    EXPECT_FALSE(view.IsEditing());
    ASSERT_EQ(container.doc.saved.size(), 1u);
    EXPECT_EQ(container.doc.saved[0].GetSubject(), "new");

    // Escape does not store.
    view.OpenEditFor(view.GetEntry(0)->Clone(), QRect(), "x");
    host.editText = "changed";
    host.editModified = true;
    view.OnEditKey(Qt::Key_Escape);
    EXPECT_EQ(container.doc.saved.size(), 1u);

    // A new unsaved entry is removed when its edit is cancelled.
    view.AddEntry(MakeEntry(0, 4, 1));
    view.OpenEditFor(MakeEntry(0, 4, 1), QRect(), "");
    view.OnEditKey(Qt::Key_Escape);
    EXPECT_EQ(view.FindEntry(0, CDateTime(2024, 3, 8)), -1);

    // A failed save is reported.
    container.doc.saveResult = QV_E_ITEM_LOAD;
    view.OpenEditFor(view.GetEntry(0)->Clone(), QRect(), "x");
    host.editText = "y";
    host.editModified = true;
    // The commit needs record 1 in the document to reach the save, which then fails with the given
    // code and reaches the host's error list.
    container.doc.events.emplace(1, stored);
    view.OnEditFocusLost();
    EXPECT_EQ(host.errors, std::vector<HRESULT>{QV_E_ITEM_LOAD});
}

TEST(CalendarViewOrder, SortingCellByCellGivesOneStableSortOfTheEntries)
{
    // Entries with many ties (same cell, times and subjects), dragged ghosts, and entries
    // without a cell or with a cell far out, which the sort takes in one piece.
    std::mt19937 rng(77);
    for (int round = 0; round < 6; ++round) {
        StripView view;
        std::vector<const CDisplayItem *> expected;
        for (int i = 0; i < 300; ++i) {
            // Round 4 gives one entry no cell (-1) and round 5 gives one a cell far past the
            // strip.
            const int cell = round == 4 && i == 17 ? -1 : round == 5 && i == 3 ? 9000 : int(rng() % 40);
            const CDateTime start(2024, 3, 4, int(rng() % 3) + 8, int(rng() % 2) * 30, 0);
            auto e = std::make_unique<CDisplayItem>(CDisplayItem::KindEvent, int(rng() % 2), "Appointment", start,
                                                    CDateSpan(rng() % 5 == 0 ? 1.0 : 1.0 / 24));
            e->SetSubject(QStringLiteral("Same %1").arg(rng() % 3));
            e->SetItemRef(std::uint32_t(rng() % 4));
            e->SetFlag(CDisplayItem::FlagRecurring, rng() % 2 == 0);
            e->SetCells(cell, cell);
            // About one entry in 25 is marked as dragged.
            if (rng() % 25 == 0)
                e->SetState(CDisplayItem::StateDragged);
            view.AddEntry(std::move(e));
        }
        // The view keeps its own copies: the order is checked on those.
        for (int i = 0; i < view.GetEntryCount(); ++i)
            expected.push_back(view.GetEntry(i));
        // The expected order is a stable sort by Precedes over the view's own pointers. Pointers
        // are compared by identity, so swapping two tied entries fails the test.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const CDisplayItem *a, const CDisplayItem *b) { return a->Precedes(*b); });
        view.SortDisplayItems();
        ASSERT_EQ(view.GetEntryCount(), int(expected.size()));
        for (int i = 0; i < view.GetEntryCount(); ++i)
            ASSERT_EQ(view.GetEntry(i), expected[std::size_t(i)]) << "round " << round << " entry " << i;
    }
}
