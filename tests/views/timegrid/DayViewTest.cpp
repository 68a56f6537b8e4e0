// The day time grid driven like a window would drive it: typing, the in-place edit, focus keys,
// moving and resizing entries (also in a work week with gaps), and offscreen renders.
#include "views/support/ViewFakes.h"
#include "common/TempProfile.h"
#include "core/system/AppSettings.h"
#include "core/dates/DateFormats.h"
#include "core/lists/ItemType.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/lists/ItemTypeList.h"
#include "core/dates/WeekRules.h"
#include "views/base/CustomWnd.h"
#include "views/timegrid/DayViewCtrl.h"
#include "views/timegrid/DayViewWnd.h"
#include "views/base/DragScrollRule.h"
#include "toolkit/drawing/DrawHelpers.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextLayout>
#include <QRandomGenerator>
#include <QRegion>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <set>
#include <tuple>

namespace {

// Monday 4 March 2024, the day every grid in these tests opens on.
const CDateTime kMonday(2024, 3, 4);
// Bits 1, 3 and 5 of the work week mask; the tests expect Monday, Wednesday and Friday columns
// from it.
constexpr int kMonWedFri = (1 << 1) | (1 << 3) | (1 << 5);
// 0x3E sets bits 1 to 5, the whole Monday-to-Friday week in the same numbering.
constexpr int kMonToFri = 0x3E;

// Pins the view's clock by overriding CurrentTime, so the today column and the current-hour
// shading do not depend on when the tests run.
class ClockedDayView : public CDayViewCtrl
{
  public:
    // Wednesday 6 March at 10:20: the third column of a grid opened on kMonday, inside the 10:00
    // hour.
    CDateTime now = CDateTime(2024, 3, 6, 10, 20, 0);
    CDateTime CurrentTime() const override { return now; }
};

class DayViewTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Settings and week rules are process-wide, so each test saves them here and TearDown puts
        // them back; every test starts from a Monday-to-Friday mask with first day 0.
        m_savedSettings = ProgramSettings();
        m_savedMask = GetWorkWeekMask();
        m_savedFirstDay = GetFirstDayOfWeek();
        SetWorkWeekMask(kMonToFri);
        SetFirstDayOfWeek(0);
    }
    void TearDown() override
    {
        // A drag left open is ended before the view goes, because CDragState::Current is shared
        // and later tests expect it to be null.
        CDragState::End();
        view.reset();
        ProgramSettings() = m_savedSettings;
        SetWorkWeekMask(m_savedMask);
        SetFirstDayOfWeek(m_savedFirstDay);
    }

    // Builds a fresh view on the fake host and container, showing the given days from kMonday;
    // calling it again drops the old view, which is how looped cases pick up a changed mask or
    // profile option.
    void Open(int days, bool workWeek, const QRect &client = QRect(0, 0, 420, 480))
    {
        host.client = client;
        view = std::make_unique<ClockedDayView>();
        view->SetHost(&host);
        view->SetContainer(&container);
        view->Create();
        view->SetGridDays(days, workWeek);
        view->SetDate(false, true, kMonday);
        view->RecalcLayout();
        view->Refresh(true);
    }

    // Stores an event and shows it.
    void AddStored(std::uint32_t id, const CDateTime &start, const CDateTime &end, const QString &subject,
                   int typeIndex = 0)
    {
        // The event goes into the fake document first and is loaded back as a reference, so the
        // view shows the same record later moves and edits write to. A failed ASSERT ends only
        // this helper, not the calling test.
        CEventItem event(id);
        event.SetStart(start);
        event.SetDuration(end - start);
        event.SetSubject(subject);
        event.SetItemTypeIndex(typeIndex);
        container.doc.events.insert_or_assign(id, event);
        CItemRef ref;
        ASSERT_EQ(container.doc.LoadEvent(id, ref), S_OK);
        view->AddItem(ref);
        view->Refresh(true);
    }

    // Cells are numbered column by column, each column holding RowsPerDay rows. With 30-minute
    // rows, Cell(1, 9, 30) is 1 * 48 + 570 / 30 = 67; a time between row boundaries falls into the
    // row containing it.
    int Cell(int column, int hour, int minute) const
    {
        const CTimeGridLayout &g = view->Grid();
        return column * g.RowsPerDay() + (hour * 60 + minute) / g.MinutesPerRow();
    }
    // A point inside a cell, scrolled into view first.
    QPoint PointOf(int cell, int dy = 3)
    {
        // GetCellRect is in client coordinates, so a row scrolled away would give a point outside
        // the client; scrolling it into view first avoids that.
        view->EnsureCellVisible(cell);
        const QRect r = view->GetCellRect(cell, 0);
        return QPoint(r.x() + r.width() / 2, r.y() + dy);
    }
    // Looks an entry up by the stored record's item ref; -1 means the view holds no entry for it,
    // as for an event on a day without a column.
    int EntryOf(std::uint32_t id) const
    {
        for (int i = 0; i < view->GetEntryCount(); ++i) {
            if (view->GetEntry(i)->GetItemRef() == id)
                return i;
        }
        return -1;
    }
    CEventItem &Stored(std::uint32_t id) { return container.doc.events.at(id); }
    // The container stores moved and resized events with their new times.
    void StoreMoves()
    {
        // Stands in for the application: each dragged item that loads as an event gets its moved
        // start and duration and is saved, so Stored() sees the outcome. Items that fail to load
        // or are not events are skipped.
        container.onMove = [this](CDragState &drag, int) {
            for (const CDragItem &item : drag.dragItems) {
                CItemRef ref;
                if (container.doc.LoadEvent(item.recordId, ref) != S_OK || !ref.GetEvent())
                    continue;
                ref.GetEvent()->SetStart(item.movedStart);
                ref.GetEvent()->SetDuration(item.duration);
                container.doc.Save(ref);
            }
            return true;
        };
    }

    TempProfile profile;
    FakeHost host;
    FakeContainer container;
    std::unique_ptr<ClockedDayView> view;

  private:
    AppSettings m_savedSettings;
    int m_savedMask = 0, m_savedFirstDay = 0;
};

// Times rebuilt from their parts, so that a start plus a duration compares with a written date.
CDateTime Canonical(const CDateTime &t)
{
    CDateTime::Parts p;
    t.GetParts(p);
    return CDateTime(p.year, p.month, p.day, p.hour, p.minute, p.second);
}

CDateTime EndOf(const CEventItem &e)
{
    // Events keep a start and a duration, not an end, so the end is summed and passed through
    // Canonical before it is compared.
    return Canonical(e.GetStart() + e.GetDuration());
}

QMimeData *InternalData()
{
    // The caller owns the returned object; the move test holds it in a unique_ptr for the whole
    // drag.
    auto *data = new QMimeData;
    data->setData(InternalFormatMimeType(), QByteArray("x"));
    return data;
}

} // namespace

// ---- Typing and editing ----

TEST_F(DayViewTest, TypingOverSelectedCellsStoresANewEvent)
{
    // Each case selects from the anchor cell to the focus cell, types one character and presses
    // Return; start and end are what the stored event must span.
    struct Case
    {
        const char *name;
        int mask;
        bool workWeek;
        int anchorColumn, anchorHour, anchorMinute, focusColumn, focusHour, focusMinute;
        CDateTime start, end;
    };
    // In the first case the focus row 15:30 runs to 16:00, so the event covers 14:00 to 16:00. In
    // the others only Monday, Wednesday and Friday have columns, column 2 is Friday, and a
    // selection ending in a day's last row ends at the next midnight even when that next day has
    // no column.
    const Case cases[] = {
        {"the focus cell counts", kMonToFri, false, 0, 14, 0, 0, 15, 30, CDateTime(2024, 3, 4, 14, 0, 0),
         CDateTime(2024, 3, 4, 16, 0, 0)},
        {"the last row of a work week ends at midnight", kMonWedFri, true, 2, 23, 0, 2, 23, 30,
         CDateTime(2024, 3, 8, 23, 0, 0), CDateTime(2024, 3, 9)},
        {"the last row before a free day ends at midnight", kMonWedFri, true, 0, 23, 30, 0, 23, 30,
         CDateTime(2024, 3, 4, 23, 30, 0), CDateTime(2024, 3, 5)},
    };
    for (const Case &c : cases) {
        SetWorkWeekMask(c.mask);
        // The container outlives each case's view, so earlier saves are cleared first.
        container.doc.saved.clear();
        // A work week opens with 5 days, which the mask cuts to 3 columns; the other case shows 3
        // plain days.
        Open(c.workWeek ? 5 : 3, c.workWeek);
        view->SetAnchorCell(Cell(c.anchorColumn, c.anchorHour, c.anchorMinute));
        view->SetCurrentCell(Cell(c.focusColumn, c.focusHour, c.focusMinute));
        // A printable key over selected cells opens the in-place edit seeded with that character,
        // and Return then stores it as a new event.
        view->OnChar(QChar('M'));
        ASSERT_TRUE(host.editVisible) << c.name;
        EXPECT_EQ(host.editText, "M") << c.name;
        view->OnEditKey(Qt::Key_Return);
        ASSERT_EQ(container.doc.saved.size(), 1u) << c.name;
        const CEventItem &saved = container.doc.saved.back();
        EXPECT_EQ(saved.GetSubject(), "M") << c.name;
        EXPECT_EQ(saved.GetStart(), c.start) << c.name;
        EXPECT_EQ(EndOf(saved), c.end) << c.name;
    }
}

TEST_F(DayViewTest, ReadOnlyDataRefusesTypingAndEditing)
{
    Open(3, false);
    AddStored(7, CDateTime(2024, 3, 5, 9, 0, 0), CDateTime(2024, 3, 5, 10, 0, 0), "Review");
    // Read-only is set after the event was added, so the entry exists but may not be changed.
    container.readOnly = true;
    view->OnChar(QChar('x'));
    // Refused typing beeps once and opens no edit; a refused edit of the focused entry then
    // returns 0 and beeps a second time.
    EXPECT_EQ(host.beeps, 1);
    EXPECT_FALSE(host.editVisible);
    EXPECT_EQ(view->GetEntryCount(), 1);
    view->SetFocusedEntry(0);
    EXPECT_EQ(view->BeginInPlaceEdit(), 0);
    EXPECT_EQ(host.beeps, 2);
}

TEST_F(DayViewTest, InPlaceEditRenamesTheStoredEvent)
{
    Open(3, false);
    AddStored(7, CDateTime(2024, 3, 5, 9, 0, 0), CDateTime(2024, 3, 5, 10, 0, 0), "Review");
    AddStored(8, CDateTime(2024, 3, 6, 13, 0, 0), CDateTime(2024, 3, 6, 14, 30, 0), "Long");
    // Tuesday 09:30 is the second of the Review box's two rows; a click there focuses that entry.
    const QPoint onBox = PointOf(Cell(1, 9, 30));
    view->OnLeftDown(onBox, 0);
    view->OnLeftButtonUp(onBox);
    ASSERT_EQ(view->GetFocusedEntry(), EntryOf(7));
    view->OnKeyDown(Qt::Key_F2, 0);
    ASSERT_TRUE(host.editVisible);
    EXPECT_EQ(host.editText, "Review");
    EXPECT_FALSE(host.editMultiLine) << "two rows edit on one line";
    // The edit must lie within the box less a one-pixel border.
    EXPECT_TRUE(view->GetEntryRect(EntryOf(7)).adjusted(1, 1, -1, -1).contains(host.editRect));
    host.editText = "Budget";
    // Marks the fake edit as changed, as typing would, before Return commits the new subject to
    // stored record 7.
    host.editModified = true;
    view->OnEditKey(Qt::Key_Return);
    EXPECT_EQ(Stored(7).GetSubject(), "Budget");

    // Wednesday 13:00 to 14:30 spans three 30-minute rows.
    const QPoint onLong = PointOf(Cell(2, 13, 30));
    view->OnLeftDown(onLong, 0);
    view->OnLeftButtonUp(onLong);
    view->OnKeyDown(Qt::Key_F2, 0);
    EXPECT_TRUE(host.editMultiLine) << "three rows edit on several lines";
    // Escape leaves this edit without storing anything.
    view->OnEditKey(Qt::Key_Escape);
}

// ---- Keys ----

TEST_F(DayViewTest, FocusKeysMoveTheCellSelection)
{
    // Work starts at 08:30, so Home goes to that row, while Ctrl+Home goes to midnight and scrolls
    // to the top.
    ProgramSettings().workStart = AppSettings::PackTime(8, 30);
    Open(3, false);
    view->SetCurrentCell(Cell(1, 12, 0));
    view->SetAnchorCell(Cell(1, 12, 0));

    view->OnKeyDown(Qt::Key_Home, 0);
    EXPECT_EQ(view->GetCurrentCell(), Cell(1, 8, 30));
    view->OnKeyDown(Qt::Key_Home, kModCtrl);
    EXPECT_EQ(view->GetCurrentCell(), Cell(1, 0, 0));
    EXPECT_EQ(view->Grid().TopRow(), 0);
    // With the work hours in effect End stops at 16:30, and Ctrl+End goes to the day's last row,
    // scrolled so that row is the last one fully visible.
    view->OnKeyDown(Qt::Key_End, 0);
    EXPECT_EQ(view->GetCurrentCell(), Cell(1, 16, 30));
    view->OnKeyDown(Qt::Key_End, kModCtrl);
    EXPECT_EQ(view->GetCurrentCell(), Cell(1, 23, 30));
    EXPECT_EQ(view->Grid().TopRow() + view->Grid().FullRowsVisible(), view->Grid().EndRow());

    // Up to 23:00 and then Shift+Down: the anchor stays on 23:00 and the focus extends to 23:30,
    // two cells in all.
    view->OnKeyDown(Qt::Key_Up, 0);
    view->OnKeyDown(Qt::Key_Down, kModShift);
    EXPECT_EQ(view->GetAnchorCell(), Cell(1, 23, 0));
    EXPECT_EQ(view->GetCurrentCell(), Cell(1, 23, 30));
    EXPECT_EQ(view->GetSelectedCellCount(), 2) << "Shift+Down extends by one row";
    view->OnKeyDown(Qt::Key_Down, 0);
    EXPECT_EQ(view->GetCurrentCell(), Cell(1, 23, 30)) << "no row below the last";

    // Left in the first column keeps the focus and asks the container for the previous period; the
    // third Right, from the last column, asks for the next. Those two requests are the only
    // commands the keys send here.
    view->OnKeyDown(Qt::Key_Left, 0);
    EXPECT_EQ(view->GetCurrentCell(), Cell(0, 23, 30));
    view->OnKeyDown(Qt::Key_Left, 0);
    EXPECT_EQ(view->GetCurrentCell(), Cell(0, 23, 30)) << "the first column stays";
    view->OnKeyDown(Qt::Key_Right, 0);
    view->OnKeyDown(Qt::Key_Right, 0);
    view->OnKeyDown(Qt::Key_Right, 0);
    EXPECT_EQ(view->GetCurrentCell(), Cell(2, 23, 30));
    EXPECT_EQ(container.commands, (std::vector<int>{kCmdPrevPeriod, kCmdNextPeriod}));
    EXPECT_EQ(container.notifications.back(), kNotifySelectionChanged);

    // PageUp moves the focus up by the number of fully visible rows and scrolls so that the new
    // focus row, taken within its day by % 48, is not above the top row.
    view->OnKeyDown(Qt::Key_PageUp, 0);
    const int page = view->Grid().FullRowsVisible();
    EXPECT_EQ(view->GetCurrentCell(), Cell(2, 23, 30) - page);
    EXPECT_GE(view->GetCurrentCell() % 48, view->Grid().TopRow()) << "the new focus is in view";
}

TEST_F(DayViewTest, KeysAndTypingInAWorkWeekWithGaps)
{
    // With only Monday, Wednesday and Friday shown, Right from Monday lands on Wednesday and
    // Shift+Down adds the 10:30 row, so the typed event runs 10:00 to 11:00 on 6 March.
    SetWorkWeekMask(kMonWedFri);
    Open(5, true);
    ASSERT_EQ(view->GetColumnCount(), 3);
    view->SetCurrentCell(Cell(0, 10, 0));
    view->SetAnchorCell(Cell(0, 10, 0));
    view->OnKeyDown(Qt::Key_Right, 0);
    view->OnKeyDown(Qt::Key_Down, kModShift);
    EXPECT_EQ(view->GetFocusDate(), CDateTime(2024, 3, 6)) << "Wednesday, not Tuesday";
    view->OnChar(QChar('W'));
    view->OnEditKey(Qt::Key_Return);
    ASSERT_EQ(container.doc.saved.size(), 1u);
    EXPECT_EQ(container.doc.saved[0].GetStart(), CDateTime(2024, 3, 6, 10, 0, 0));
    EXPECT_EQ(EndOf(container.doc.saved[0]), CDateTime(2024, 3, 6, 11, 0, 0));
}

// ---- Hit codes ----

TEST_F(DayViewTest, HitCodesOfBoxesAndCells)
{
    // One day, with an event from 09:00 to 10:00 and one from Sunday 22:00 to Monday 03:00, whose
    // box starts at the top of Monday's column.
    Open(1, false);
    AddStored(1, CDateTime(2024, 3, 4, 9, 0, 0), CDateTime(2024, 3, 4, 10, 0, 0), "Event");
    AddStored(2, CDateTime(2024, 3, 3, 22, 0, 0), CDateTime(2024, 3, 4, 3, 0, 0), "Night");
    view->EnsureCellVisible(Cell(0, 9, 0));
    const QRect box = view->GetEntryRect(EntryOf(1));
    int index = -1;
    // Within a few pixels of a box's top or bottom the hit is its start or end edge; 12 pixels
    // down and 30 in it is the body, while 5 pixels in from the left is the strip that moves it.
    // Just left of the box, or in the label column, the cell under the point is hit and index
    // holds that cell's number.
    EXPECT_EQ(view->HitTest({box.x() + 30, box.y() + 3}, &index), HitEntryStart);
    EXPECT_EQ(index, EntryOf(1));
    EXPECT_EQ(view->HitTest({box.x() + 30, RectBottom(box) - 3}, &index), HitEntryEnd);
    EXPECT_EQ(view->HitTest({box.x() + 30, box.y() + 12}, &index), HitEntryBody);
    EXPECT_EQ(view->HitTest({box.x() + 5, box.y() + 12}, &index), HitEntryMove);
    EXPECT_EQ(view->HitTest({box.x() - 3, box.y() + 12}, &index), HitCell);
    EXPECT_EQ(index, Cell(0, 9, 0));
    EXPECT_EQ(view->HitTest({5, box.y() + 2}, &index), HitCell) << "the label column";
    EXPECT_EQ(view->HitTest({box.x() + 30, -1}, &index), HitNothing);

    // Scrolled to the top, the night box's top reports body rather than a start edge, so no start
    // can be dragged there.
    view->EnsureCellVisible(0);
    const QRect night = view->GetEntryRect(EntryOf(2));
    EXPECT_EQ(view->HitTest({night.x() + 30, night.y() + 3}, &index), HitEntryBody) << "began the day before";
}

// ---- Dragging ----

TEST_F(DayViewTest, ResizingEdgesStoresTheNewTimes)
{
    // Each case grabs the end edge 2 pixels above the box's bottom or the start edge 2 below its
    // top, drags to a target row and releases; newStart and newEnd are what the stored event must
    // then hold.
    struct Case
    {
        const char *name;
        int mask;
        bool workWeek;
        int column;
        CDateTime start, end;
        bool endEdge;
        int toHour, toMinute;
        CDateTime newStart, newEnd;
    };
    // An end dropped on a row takes that row's end, so the 11:30 row gives 12:00. An edge dragged
    // past the other collapses the event instead of swapping: 09:00 to 09:00, or 10:00 to 10:00.
    // In the work week cases column 2 is Friday, whose last row ends at the next midnight, and
    // column 1 is Wednesday.
    const Case cases[] = {
        {"end to the 11:30 row", kMonToFri, false, 1, CDateTime(2024, 3, 5, 9, 0, 0),
         CDateTime(2024, 3, 5, 10, 0, 0), true, 11, 30, CDateTime(2024, 3, 5, 9, 0, 0),
         CDateTime(2024, 3, 5, 12, 0, 0)},
        {"end above the start", kMonToFri, false, 1, CDateTime(2024, 3, 5, 9, 0, 0),
         CDateTime(2024, 3, 5, 10, 0, 0), true, 7, 0, CDateTime(2024, 3, 5, 9, 0, 0),
         CDateTime(2024, 3, 5, 9, 0, 0)},
        {"start up to 07:30", kMonToFri, false, 1, CDateTime(2024, 3, 5, 9, 0, 0),
         CDateTime(2024, 3, 5, 10, 0, 0), false, 7, 30, CDateTime(2024, 3, 5, 7, 30, 0),
         CDateTime(2024, 3, 5, 10, 0, 0)},
        {"start below the end", kMonToFri, false, 1, CDateTime(2024, 3, 5, 9, 0, 0),
         CDateTime(2024, 3, 5, 10, 0, 0), false, 12, 0, CDateTime(2024, 3, 5, 10, 0, 0),
         CDateTime(2024, 3, 5, 10, 0, 0)},
        {"end to the last row of a work week", kMonWedFri, true, 2, CDateTime(2024, 3, 8, 21, 0, 0),
         CDateTime(2024, 3, 8, 22, 0, 0), true, 23, 30, CDateTime(2024, 3, 8, 21, 0, 0),
         CDateTime(2024, 3, 9)},
        {"Wednesday's end in a work week", kMonWedFri, true, 1, CDateTime(2024, 3, 6, 9, 0, 0),
         CDateTime(2024, 3, 6, 10, 0, 0), true, 13, 0, CDateTime(2024, 3, 6, 9, 0, 0),
         CDateTime(2024, 3, 6, 13, 30, 0)},
    };
    for (const Case &c : cases) {
        SetWorkWeekMask(c.mask);
        // A new container drops the previous case's moves and events, so StoreMoves must install
        // its callback again after it.
        container = FakeContainer();
        StoreMoves();
        // The 900-pixel client keeps both the grabbed edge and the target row on screen.
        Open(c.workWeek ? 5 : 3, c.workWeek, QRect(0, 0, 420, 900));
        AddStored(5, c.start, c.end, "Resize me");
        view->EnsureEntryVisible(EntryOf(5));
        const QRect box = view->GetEntryRect(EntryOf(5));
        const QPoint press(box.x() + 30, c.endEdge ? RectBottom(box) - 2 : box.y() + 2);
        int index = -1;
        ASSERT_EQ(view->HitTest(press, &index), c.endEdge ? HitEntryEnd : HitEntryStart) << c.name;
        view->OnLeftDown(press, 0);
        const QRect target = view->GetCellRect(Cell(c.column, c.toHour, c.toMinute), 0);
        ASSERT_GE(target.y(), 0) << c.name << ": the target row is on screen";
        const QPoint to(press.x(), target.y() + 3);
        // The first move starts the drag state and the second, one pixel further, moves it again
        // before release; after release no drag is left.
        view->OnMouseMove(to);
        ASSERT_NE(CDragState::Current(), nullptr) << c.name;
        view->OnMouseMove(to + QPoint(0, 1));
        view->OnLeftButtonUp(to);
        ASSERT_EQ(container.moved.size(), 1u) << c.name;
        EXPECT_EQ(Stored(5).GetStart(), c.newStart) << c.name;
        EXPECT_EQ(EndOf(Stored(5)), c.newEnd) << c.name;
        EXPECT_EQ(CDragState::Current(), nullptr);
    }
}

TEST_F(DayViewTest, MovingAnEventAcrossAWorkWeekGap)
{
    // The Monday 09:00 event is dragged to the 11:00 row of the next column, which is Wednesday
    // because Tuesday has no column.
    SetWorkWeekMask(kMonWedFri);
    StoreMoves();
    Open(5, true, QRect(0, 0, 420, 900));
    AddStored(9, CDateTime(2024, 3, 4, 9, 0, 0), CDateTime(2024, 3, 4, 10, 0, 0), "Move me");
    view->EnsureEntryVisible(EntryOf(9));
    const QRect box = view->GetEntryRect(EntryOf(9));
    // Half a row plus 6 pixels down keeps the press off the start edge, on the body, within the
    // 09:00 cell.
    const QPoint press(box.x() + 30, box.y() + view->Grid().RowHeight() / 2 + 6);
    ASSERT_EQ(view->HitTest(press, nullptr), HitEntryBody);
    const int sourceCell = view->CellFromPoint(press);
    ASSERT_EQ(sourceCell, Cell(0, 9, 0));

    const QRect target = view->GetCellRect(Cell(1, 11, 0), 0);
    const QPoint drop(target.x() + 10, target.y() + 3);
    std::unique_ptr<QMimeData> data(InternalData());
    // The host calls this when the drag begins, in place of a platform drag loop: it enters at the
    // press point, passes over the drop point and drops with a move.
    host.duringDrag = [&] {
        view->OnDragEnter(data.get(), 0, press);
        view->OnDragOver(data.get(), 0, drop);
        // While over Wednesday the preview stands there.
        const int preview = EntryOf(0);
        EXPECT_GE(preview, 0);
        if (preview >= 0) {
            EXPECT_EQ(view->GetEntry(preview)->GetFirstCell(), Cell(1, 11, 0));
        }
        return view->OnDropEx(data.get(), kDropEffectMove, drop);
    };
    view->OnLeftDown(press, 0);
    // One pixel past the drag threshold turns the press into a drag, and the whole drag above runs
    // before this call returns.
    view->OnMouseMove(press + QPoint(CCalendarViewCtrl::DragThreshold() + 1, 0));
    ASSERT_EQ(container.moved.size(), 1u);
    EXPECT_EQ(Stored(9).GetStart(), CDateTime(2024, 3, 6, 11, 0, 0)) << "Wednesday, two days on";
    EXPECT_EQ(EndOf(Stored(9)), CDateTime(2024, 3, 6, 12, 0, 0));
}

TEST_F(DayViewTest, SelectionDragScrollsOneRowPerMove)
{
    // A 200-pixel client leaves most rows scrolled away; starting at row 20, 10:00, puts the 11:00
    // row on screen.
    Open(3, false, QRect(0, 0, 420, 200));
    view->ScrollToRow(20);
    const int top = view->Grid().TopRow();
    const QPoint start = PointOf(Cell(0, 11, 0));
    view->OnLeftDown(start, 0);
    const QPoint under(start.x(), 400);
    // A point below the client scrolls down one row per move however far below it is, and a point
    // above scrolls one row back up.
    view->OnMouseMove(under);
    EXPECT_EQ(view->Grid().TopRow(), top + 1);
    view->OnMouseMove(under);
    EXPECT_EQ(view->Grid().TopRow(), top + 2) << "each move scrolls one row";
    view->OnMouseMove({start.x(), -5});
    EXPECT_EQ(view->Grid().TopRow(), top + 1);
    view->OnLeftButtonUp({start.x(), -5});
    // The anchor stays on the pressed cell while the focus followed the pointer up to a lower cell
    // number.
    EXPECT_EQ(view->GetAnchorCell(), Cell(0, 11, 0));
    EXPECT_LT(view->GetCurrentCell(), view->GetAnchorCell());
}

// ---- Model ----

TEST_F(DayViewTest, CellMarksAndFocusFollowTheColumnCount)
{
    // Seven columns of 48 rows; shrinking to two days clamps focus and anchor into the last
    // remaining column but keeps their rows.
    Open(7, false);
    view->SetCurrentCell(Cell(6, 12, 0));
    view->SetAnchorCell(Cell(6, 11, 0));
    EXPECT_EQ(view->GetDayCount(), 7 * 48);
    view->SetGridDays(2, false);
    EXPECT_EQ(view->GetDayCount(), 2 * 48);
    EXPECT_EQ(view->GetCurrentCell(), Cell(1, 12, 0)) << "clamped to the last column";
    EXPECT_EQ(view->GetAnchorCell(), Cell(1, 11, 0));
    view->SetGridDays(14, false);
    EXPECT_EQ(view->GetDayCount(), 14 * 48);
    // After growing to 14 days the date is set again and the whole cell range invalidated; every
    // one of the 14 * 48 cells is then expected to count as selected.
    view->SetDate(false, true, kMonday);
    view->InvalidateRange(0, view->GetDayCount() - 1, false);
    EXPECT_EQ(view->GetSelectedCellCount(), 14 * 48);
}

TEST_F(DayViewTest, TimeScaleKeepsTheSelectedTimes)
{
    Open(3, false);
    // Anchor on Tuesday 09:00, focus on the 10:30 row, which ends at 11:00.
    view->SetAnchorCell(Cell(1, 9, 0));
    view->SetCurrentCell(Cell(1, 10, 30));
    // At each scale the selection must still run from 09:00 to 11:00; with 60-minute rows the
    // focus falls in the 10:00 row, which also ends at 11:00.
    for (int minutes : {15, 60, 30}) {
        view->SetTimeScale(minutes, false);
        EXPECT_EQ(view->GetDayDate(view->GetAnchorCell()), CDateTime(2024, 3, 5, 9, 0, 0)) << minutes;
        const CDateTime end = view->Grid().CellEnd(view->GetCurrentCell());
        EXPECT_EQ(end, CDateTime(2024, 3, 5, 11, 0, 0)) << minutes;
    }
}

TEST_F(DayViewTest, TodayColumnAndCaption)
{
    // The captions depend on the locale formats, so defaults are built here and reset at the end.
    BuildLocaleFormats(LocaleDateData());
    Open(3, false);
    EXPECT_EQ(view->GetTodayColumn(), 2) << "Wednesday 6 March is the third day";
    EXPECT_EQ(view->GetCaption(), "March 4 - March 6, 2024");
    view->SetGridDays(7, false);
    // 29 December 2008 is a Monday; its week runs into 2009 and does not contain the pinned today,
    // so there is no today column.
    view->SetDate(false, true, CDateTime(2008, 12, 29));
    EXPECT_EQ(view->GetTodayColumn(), -1);
    EXPECT_EQ(view->GetCaption(), "Monday, December 29, 2008 - Sunday, January 4, 2009");
    view->SetGridDays(1, false);
    EXPECT_EQ(view->GetCaption(), FormatLongDate(CDateTime(2008, 12, 29)));
    BuildLocaleFormats();
}

// ---- Renders ----

namespace {

struct RenderCase
{
    const char *name;
    int days;
    bool workWeek;
};

} // namespace

TEST_F(DayViewTest, RendersPlaceBoxesInTheirTypeColours)
{
    CItemTypeList types;
    ASSERT_EQ(types.CreatePredefinedTypes(), S_OK);
    // Puts the previous catalog back from a destructor, so it returns even if an ASSERT ends the
    // test early.
    struct CatalogSwap
    {
        const IItemTypeCatalog *before = GetItemTypeCatalog();
        ~CatalogSwap() { SetItemTypeCatalog(before); }
    } restoreCatalog;
    SetItemTypeCatalog(&types);
    SetWorkWeekMask(kMonWedFri);
    // The work week case uses the Monday, Wednesday, Friday mask set just above.
    const RenderCase cases[] = {{"day", 1, false}, {"three-days", 3, false}, {"work-week", 5, true}};
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath("renders");
    QDir().mkpath(folder);
    const CMenuLook::Colors &look = CMenuLook::Instance().GetColors();
    for (const RenderCase &c : cases) {
        container = FakeContainer();
        Open(c.days, c.workWeek, QRect(0, 0, 520, 600));
        // A small week: overlapping meetings on Monday, a night shift into Tuesday, and
        // Wednesday and Friday items (Tuesday's is hidden in the work week).
        AddStored(1, CDateTime(2024, 3, 4, 9, 0, 0), CDateTime(2024, 3, 4, 12, 0, 0), "Planning", 0);
        AddStored(2, CDateTime(2024, 3, 4, 9, 30, 0), CDateTime(2024, 3, 4, 10, 30, 0), "Call", 1);
        AddStored(3, CDateTime(2024, 3, 4, 11, 0, 0), CDateTime(2024, 3, 4, 12, 0, 0), "Lunch", 2);
        AddStored(4, CDateTime(2024, 3, 4, 22, 0, 0), CDateTime(2024, 3, 5, 2, 0, 0), "Night", 3);
        AddStored(5, CDateTime(2024, 3, 5, 13, 0, 0), CDateTime(2024, 3, 5, 14, 0, 0), "Tuesday", 4);
        AddStored(6, CDateTime(2024, 3, 6, 10, 0, 0), CDateTime(2024, 3, 6, 11, 30, 0), "Review", 5);
        AddStored(7, CDateTime(2024, 3, 8, 15, 0, 0), CDateTime(2024, 3, 8, 16, 0, 0), "Friday", 6);
        // Row 16 is 08:00 at 30-minute rows, which puts the boxes from 09:00 on screen.
        view->ScrollToRow(16);

        QImage image(host.client.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            view->Draw(painter, host.client);
        }
        EXPECT_TRUE(image.save(QDir(folder).filePath(QStringLiteral("dayview-%1.png").arg(c.name))));

        int checked = 0;
        for (int i = 0; i < view->GetEntryCount(); ++i) {
            const CDisplayItem &e = *view->GetEntry(i);
            const QRect box = view->GetEntryRect(i);
            // Hidden boxes, boxes wholly above the view and boxes starting at its very bottom are
            // skipped; a box cut off at the bottom is sampled 4 pixels above the image's edge
            // instead of its own.
            if (e.HasState(CDisplayItem::StateHidden) || box.bottom() < 0 || box.y() > image.height() - 2)
                continue;
            // Each event was given its own type index, so the pixel near the box's bottom right
            // must show that type's fill colour.
            const COLORREF fill = types.GetType(e.GetItemTypeIndex())->GetFillColor();
            // Inside the frames, at the bottom right where no text goes.
            const int y = std::min(RectBottom(box), image.height()) - 4;
            EXPECT_EQ(QColor(image.pixel(RectRight(box) - 4, y)), ToQColor(fill))
                << c.name << " " << e.GetSubject().toStdString();
            // The frame is sampled only when the box's top is on screen.
            if (box.y() >= 0) {
                EXPECT_EQ(QColor(image.pixel(box.x(), box.y() + 4)), ToQColor(look.windowFrame)) << c.name;
            }
            ++checked;
        }
        // One day shows at least Monday's three daytime boxes; wider grids are expected to show at
        // least five.
        EXPECT_GE(checked, c.days == 1 ? 3 : 5) << c.name;
        if (c.workWeek) {
            EXPECT_EQ(EntryOf(5), -1) << "Tuesday has no column";
        }

        // A working cell and a free one in their shades: Monday 08:00 and 06:00 rows.
        view->ScrollToRow(10);
        // The grid now starts at row 10, 05:00, so the 06:00 and 08:00 rows are both on screen.
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            view->Draw(painter, host.client);
        }
        // The last column is Monday in one day, Wednesday in three days and Friday in the work
        // week.
        const int last = view->GetColumnCount() - 1;
        const QRect working = view->GetCellRect(Cell(last, 8, 0), 0);
        const QRect early = view->GetCellRect(Cell(last, 6, 0), 0);
        EXPECT_EQ(QColor(image.pixel(working.center())), ToQColor(view->m_workingColour)) << c.name;
        EXPECT_EQ(QColor(image.pixel(early.center())), ToQColor(view->m_nonWorkingColour)) << c.name;
    }
}

// A busy week as the benchmark paints it: every box over the cells, the cells around the boxes in
// their shades, in each combination of scale, hour marks, alternate rows and a cell selection.
TEST_F(DayViewTest, BusyWeekPaintsBoxesOverTheirCells)
{
    // Each case sets the row length, the alternate-row option, the hour-mark option and whether
    // the grid has focus with a focus cell.
    struct Case
    {
        const char *name;
        int minutes;
        int alternate;
        int markHours;
        bool focus;
    } cases[] = {
        {"busy-week", 30, 0, 1, false},
        {"busy-week-quarters", 15, 0, 1, true},
        {"busy-week-alternate", 30, 1, 0, true},
    };
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath("renders");
    QDir().mkpath(folder);
    const CMenuLook::Colors &look = CMenuLook::Instance().GetColors();
    for (const Case &c : cases) {
        Open(7, false, QRect(0, 0, 1400, 1000));
        view->m_alternateRows = c.alternate;
        view->m_markHours = c.markHours;
        view->SetTimeScale(c.minutes, false);
        // A fixed seed yields the same 2000 events on every run, so saved renders can be compared
        // from run to run.
        QRandomGenerator random(20240304);
        for (int i = 0; i < 2000; ++i) {
            const int day = int(random.bounded(7));
            // Start rows 0 to 43 are half hours from 00:00 to 21:30 and lengths are one to six
            // half hours, so an event ends no later than 00:30 the next day.
            const int startRow = int(random.bounded(44));
            const int rows = 1 + int(random.bounded(6));
            const CDateTime start(2024, 3, 4 + day, startRow / 2, (startRow % 2) * 30, 0);
            // Type indexes cycle through 0 to 10.
            auto e = std::make_unique<CDisplayItem>(CDisplayItem::KindEvent, i % 11, QStringLiteral("Type"), start,
                                                    CDateSpan(0, 0, rows * 30, 0));
            e->SetItemRef(std::uint32_t(i + 1));
            e->SetOccurrenceDate(start);
            e->SetSubject(QStringLiteral("Meeting %1").arg(i));
            view->AddEntry(std::move(e));
        }
        view->Refresh(true);
        // 16 * 30 / minutes is the row of 08:00 at any scale: 16 at 30-minute rows, 32 at 15.
        view->ScrollToRow(16 * 30 / c.minutes);
        // With focus the grid has a cell selection to paint as well; the focus cell is Sunday
        // 20:00 in column 6.
        if (c.focus) {
            view->OnFocusGained();
            view->SetCurrentCell(Cell(6, 20, 0));
        }

        QImage image(host.client.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            view->Draw(painter, host.client);
        }
        EXPECT_TRUE(image.save(QDir(folder).filePath(QStringLiteral("dayview-%1.png").arg(c.name))));

        // Each box shows its frame at its left edge; where boxes overlap, a later one covers.
        QRegion boxes;
        int framed = 0;
        // The bottom 2 pixels are left out of the area counted as visible.
        const QRect visible = host.client.adjusted(0, 0, 0, -2);
        for (int i = 0; i < view->GetEntryCount(); ++i) {
            const QRect box = view->GetEntryRect(i);
            if (view->GetEntry(i)->HasState(CDisplayItem::StateHidden) || box.width() <= 0)
                continue;
            boxes += box;
            // Every box joins the covered region, but only boxes wholly visible are checked for
            // their frame.
            if (!visible.contains(box))
                continue;
            // Entries later in the list paint over earlier ones, so a box any later box touches
            // may have its left edge covered and is not checked.
            bool covered = false;
            for (int j = i + 1; j < view->GetEntryCount() && !covered; ++j)
                covered = view->GetEntryRect(j).intersects(box);
            if (covered)
                continue;
            EXPECT_EQ(QColor(image.pixel(box.x(), box.center().y())), ToQColor(look.windowFrame)) << c.name << " " << i;
            ++framed;
        }
        EXPECT_GT(framed, 100) << c.name;
        // Between the boxes the cells show a shade: the first point of each cell's middle row
        // that no box covers (the today column aside, for its bars).
        const std::set<QRgb> shades = {ToQColor(view->m_workingColour).rgb(), ToQColor(view->m_nonWorkingColour).rgb(),
                                       ToQColor(view->m_workingAltColour).rgb(),
                                       ToQColor(view->m_nonWorkingAltColour).rgb(),
                                       ToQColor(view->m_selectionColour).rgb()};
        // In each cell outside today's column the middle row is scanned from 2 pixels in; the
        // first pixel with no box on it or beside it must be one of the five shades, and the scan
        // stops there, so each cell is checked once at most.
        int free = 0;
        const CTimeGridLayout &grid = view->Grid();
        for (int column = 0; column < grid.ColumnCount(); ++column) {
            if (column == view->GetTodayColumn())
                continue;
            // Rows stop at the bottom of the view and at the day's last row, whichever comes
            // first.
            for (int row = grid.TopRow(); row < grid.TopRow() + grid.RowsShown() && row < grid.RowsPerDay(); ++row) {
                const QRect cell = view->GetCellRect(column * grid.RowsPerDay() + row, 0);
                if (!visible.contains(cell))
                    continue;
                const int y = cell.y() + cell.height() / 2 + 1;
                for (int x = cell.x() + 2; x < cell.x() + cell.width() - 2; ++x) {
                    if (boxes.contains(QPoint(x, y)) || boxes.contains(QPoint(x - 1, y)) ||
                        boxes.contains(QPoint(x + 1, y)))
                        continue;
                    EXPECT_TRUE(shades.count(image.pixel(x, y))) << c.name << " column " << column << " row " << row;
                    ++free;
                    break;
                }
            }
        }
        EXPECT_GT(free, 0) << c.name;
    }
}

// ---- Scrolling ----

TEST_F(DayViewTest, ScrollCodesWheelAndScrollBar)
{
    // One column in a 200-pixel client; page is the number of rows that fit whole.
    Open(1, false, QRect(0, 0, 300, 200));
    const CTimeGridLayout &g = view->Grid();
    const int page = g.FullRowsVisible();
    view->ScrollToRow(10);
    struct Step
    {
        std::uint16_t code;
        int top;
    };
    // bottom is the highest top row, where the last page of rows ends at EndRow.
    const int bottom = g.EndRow() - page;
    const Step steps[] = {
        {0x01FF, 11},     {0x00FF, 10},     {0x03FF, 10 + page}, {0x02FF, 10},
        {0x07FF, bottom}, {0x01FF, bottom}, {0x06FF, 0},         {0x00FF, 0},
    };
    // Each code is applied to the top row the previous step left, and the scroll bar's position
    // must follow the grid's top row after every step.
    for (const Step &s : steps) {
        view->OnScroll(s.code);
        EXPECT_EQ(g.TopRow(), s.top) << std::hex << s.code;
        EXPECT_EQ(view->GetScrollBar().position, s.top);
    }
    // 48 rows give positions 0 to 47.
    EXPECT_EQ(view->GetScrollBar().maximum, 47);
    EXPECT_EQ(view->GetScrollBar().page, page);
    EXPECT_FALSE(view->GetScrollBar().disableWhenUnneeded) << "one column hides the bar";

    // A wheel notch away from the user scrolls three rows down, a notch back three up.
    EXPECT_TRUE(view->OnMouseWheel(-120));
    // The last step left the top at 0, so one notch brings it to 3 and the next back to 0; a notch
    // with nowhere to go returns false.
    EXPECT_EQ(g.TopRow(), 3);
    EXPECT_TRUE(view->OnMouseWheel(120));
    EXPECT_EQ(g.TopRow(), 0);
    EXPECT_FALSE(view->OnMouseWheel(120)) << "already at the top";

    // Border scrolling during a drag is left to the drop target except where nothing can move.
    EXPECT_EQ(std::uint32_t(view->OnDragScroll({g.ColumnLeft(0) + 3, 2})), 0u) << "the first cell";
    // At the first cell with the top row already 0 nothing can scroll, so 0 comes back; 40 pixels
    // down a scroll is reported.
    EXPECT_EQ(std::uint32_t(view->OnDragScroll({g.ColumnLeft(0) + 3, 40})), DropEffect::Scroll);
    // The step table expects this code to bring the top row to bottom; from there a point below
    // the last row has nothing further to scroll to.
    view->OnScroll(0x07FF);
    EXPECT_EQ(std::uint32_t(view->OnDragScroll({g.ColumnLeft(0) + 3, 5000})), 0u) << "below the last row";
}

TEST_F(DayViewTest, MarksTellOfBoxesAboveAndBelow)
{
    Open(1, false, QRect(0, 0, 300, 200));
    // Draws the whole client into a new image; used before and after adding the event so the two
    // can be compared.
    const auto render = [&] {
        QImage image(host.client.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        view->Draw(painter, host.client);
        return image;
    };
    // The corners of the label column with and without the box out of view.
    const auto corners = [&](const QImage &with, const QImage &without) {
        // An 11 by 7 pixel patch at the top and bottom right corners of the label column; a mark
        // shows as a difference there.
        const int x = view->Grid().LabelWidth() - 11;
        const QRect top(x, 0, 11, 7), bottom(x, with.height() - 7, 11, 7);
        return std::pair{with.copy(top) != without.copy(top), with.copy(bottom) != without.copy(bottom)};
    };
    // When early, the grid is scrolled to row 20, 10:00, with a 01:00 event above; otherwise it
    // stays at the top with a 22:00 event below the 200-pixel view.
    for (const bool early : {true, false}) {
        // Clearing the entries first leaves the added event as the only difference between the two
        // renders.
        view->RemoveAllEntries();
        view->ScrollToRow(early ? 20 : 0);
        const QImage without = render();
        const CDateTime start(2024, 3, 4, early ? 1 : 22, 0, 0);
        AddStored(1, start, start + CDateSpan(0, 1, 0, 0), "Out of view");
        const auto [upMark, downMark] = corners(render(), without);
        EXPECT_EQ(upMark, early);
        EXPECT_EQ(downMark, !early);
    }
}

// ---- Options and shading ----

TEST_F(DayViewTest, StoredOptionsChooseScaleAndColours)
{
    // Stored TimeScale codes and the rows per day each gives: 288 of five minutes, 96 of a quarter
    // hour, 48 of half an hour, 24 of an hour; code 9 gives 48 like code 4.
    for (auto [code, rows] : {std::pair{0, 288}, {3, 96}, {4, 48}, {5, 24}, {9, 48}}) {
        profile.Profile().WriteInt("MDay", "TimeScale", code);
        Open(3, false);
        EXPECT_EQ(view->Grid().RowsPerDay(), rows) << code;
        EXPECT_EQ(view->GetDayCount(), 3 * rows) << code;
    }
    profile.Profile().WriteInt("MDay", "TimeScale", 4);
    // CB3 holds the base colour from which the checks below expect every shade and line colour to
    // be derived.
    profile.Profile().WriteInt("MDay", "CB3", int(MakeColor(40, 120, 200)));
    Open(3, false);
    const COLORREF base = MakeColor(40, 120, 200);
    EXPECT_EQ(view->m_workingColour, LightenColor(40, base));
    EXPECT_EQ(view->m_nonWorkingColour, GetSoftShade(base));
    EXPECT_EQ(view->m_workingLine, DarkenColor(40, view->m_workingColour));
    EXPECT_EQ(view->m_selectionColour, DarkenColor(100, base));
    EXPECT_EQ(view->m_workingAltColour, LightenColor(60, view->m_workingColour));

    // Working-time-only from the options, and back through a reload.
    profile.Profile().WriteInt("MDay", "WTO", 1);
    // ReloadOptions applies the changed profile to the open view without reopening it.
    view->ReloadOptions();
    EXPECT_TRUE(view->Grid().WorkingTimeOnly());
    // Working time only starts the grid at row 16, 08:00, and the focus must land in rows 16 to
    // 33, 08:00 to 16:30.
    EXPECT_EQ(view->Grid().FirstRow(), 16);
    EXPECT_GE(view->GetCurrentCell() % 48, 16);
    EXPECT_LT(view->GetCurrentCell() % 48, 34);
}

TEST_F(DayViewTest, WorkingAndCurrentHourRows)
{
    struct Case
    {
        int startHour, startMinute, endHour, endMinute, minutes;
        int workStartRow, workEndRow;
    };
    // In the third case rows are 30 minutes long, so 08:30 is row 17 and 17:00 row 34, the first
    // row after work.
    const Case cases[] = {
        {9, 0, 17, 5, 60, 9, 17},  // the 17:00 row is not working time
        {8, 0, 23, 58, 60, 8, 24}, // ending in the day's last minutes takes the last row
        {8, 30, 17, 0, 30, 17, 34},
    };
    for (const Case &c : cases) {
        ProgramSettings().workStart = AppSettings::PackTime(c.startHour, c.startMinute);
        ProgramSettings().workEnd = AppSettings::PackTime(c.endHour, c.endMinute);
        // Code 5 gives hourly rows and code 4 half-hour rows.
        profile.Profile().WriteInt("MDay", "TimeScale", c.minutes == 60 ? 5 : 4);
        Open(3, false);
        EXPECT_EQ(view->WorkStartRow(), c.workStartRow) << c.endMinute;
        EXPECT_EQ(view->WorkEndRow(), c.workEndRow) << c.endMinute;
    }

    // With CH on and AC off the 10:00 rows of every column use the alternate shade; with AC
    // on the odd rows do instead.
    profile.Profile().WriteInt("MDay", "TimeScale", 4);
    ProgramSettings().workStart = AppSettings::PackTime(8, 0);
    ProgramSettings().workEnd = AppSettings::PackTime(17, 0);
    for (const bool alternate : {false, true}) {
        profile.Profile().WriteInt("MDay", "AC", alternate ? 1 : 0);
        Open(3, false, QRect(0, 0, 420, 400));
        // Row 16 is 08:00, so the 10:00 to 11:30 rows are on screen in all three columns.
        view->ScrollToRow(16);
        QImage image(host.client.size(), QImage::Format_ARGB32);
        QPainter painter(&image);
        view->Draw(painter, host.client);
        painter.end();
        for (int column = 0; column < 3; ++column) {
            const auto shade = [&](int hour, int minute) {
                return QColor(image.pixel(view->GetCellRect(Cell(column, hour, minute), 0).center()));
            };
            const QColor plain = ToQColor(view->m_workingColour), alt = ToQColor(view->m_workingAltColour);
            EXPECT_EQ(shade(10, 0), alternate ? plain : alt) << column;
            EXPECT_EQ(shade(10, 30), alt) << column;
            EXPECT_EQ(shade(11, 0), plain) << column;
            EXPECT_EQ(shade(11, 30), alternate ? alt : plain) << column;
        }
    }
}

TEST_F(DayViewTest, GoToDateAndContextMenus)
{
    SetWorkWeekMask(kMonWedFri);
    Open(5, true);
    view->SetAnchorCell(Cell(0, 9, 0));
    view->SetCurrentCell(Cell(0, 10, 0));
    // Going to Friday moves anchor and focus to its column and keeps their times of day.
    view->GoToDate(CDateTime(2024, 3, 8));
    EXPECT_EQ(view->GetAnchorCell(), Cell(2, 9, 0)) << "Friday is the third column";
    EXPECT_EQ(view->GetCurrentCell(), Cell(2, 10, 0));

    AddStored(3, CDateTime(2024, 3, 6, 9, 0, 0), CDateTime(2024, 3, 6, 10, 0, 0), "Menu");
    view->EnsureEntryVisible(EntryOf(3));
    const QRect box = view->GetEntryRect(EntryOf(3));
    // The index depends on what the point is on: the label column, a box or an empty cell; with
    // (-1, -1) and the keyboard flag it depends on how many days the grid shows.
    EXPECT_EQ(view->GetContextMenuIndex({2, box.y() + 2}, false), 0) << "the time labels";
    EXPECT_EQ(view->GetContextMenuIndex({box.x() + 20, box.y() + 8}, false), 4);
    EXPECT_EQ(view->GetContextMenuIndex({box.x() + 20, box.y() - 20}, false), 2);
    EXPECT_EQ(view->GetContextMenuIndex({-1, -1}, true), 2);
    view->SetGridDays(1, false);
    EXPECT_EQ(view->GetContextMenuIndex({-1, -1}, true), 1);
}

// ---- The window ----

TEST_F(DayViewTest, WindowScrollBarFollowsTheRowsAndCarriesTheEdit)
{
    // The grid runs inside the real window class here, which supplies the scroll bar and the
    // in-place edit the checks below use.
    ClockedDayView grid;
    grid.SetContainer(&container);
    CDayViewWnd wnd(grid);
    wnd.resize(500, 300);
    grid.SetGridDays(3, false);
    grid.SetDate(false, true, kMonday);
    wnd.show();
    grid.RecalcLayout();
    grid.Refresh(true);
    QScrollBar *bar = wnd.GetScrollBar();
    EXPECT_TRUE(bar->isVisible());
    // The bar's page step is the number of fully visible rows, and its maximum the highest top
    // row, 48 minus that page.
    EXPECT_EQ(bar->pageStep(), grid.Grid().FullRowsVisible());
    EXPECT_EQ(bar->maximum(), 48 - grid.Grid().FullRowsVisible());
    EXPECT_LE(grid.Grid().ColumnRight(2), wnd.width() - bar->width()) << "the grid leaves room for the bar";

    // Scrolling the grid moves the bar, and the bar's actions scroll the grid.
    grid.ScrollToRow(16);
    EXPECT_EQ(bar->value(), 16);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(grid.Grid().TopRow(), 17);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(grid.Grid().TopRow(), 0);

    // A Tuesday 03:00 event, on screen once the grid is back at the top, so its in-place edit can
    // open.
    CEventItem event(4);
    event.SetStart(CDateTime(2024, 3, 5, 3, 0, 0));
    event.SetDuration(CDateSpan(0, 1, 0, 0));
    event.SetSubject("Early");
    container.doc.events.insert_or_assign(4, event);
    CItemRef ref;
    container.doc.LoadEvent(4, ref);
    grid.AddItem(ref);
    grid.Refresh(true);
    grid.SetFocusedEntry(0);
    ASSERT_EQ(grid.BeginInPlaceEdit(), 1);
    const QPoint editAt = wnd.GetEdit()->pos();
    // Scrolling one row with the edit open moves the edit up by one row's height.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(wnd.GetEdit()->pos(), editAt - QPoint(0, grid.Grid().RowHeight()))
        << "the edit moves with the rows";
    grid.EndEdit(false, false);

    const QImage image = wnd.grab().toImage();
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath("renders");
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(QDir(folder).filePath("dayview-window.png")));
    const QRect box = grid.GetEntryRect(0);
    // The box's bottom right must show the background colour the grid picks for the entry.
    EXPECT_EQ(QColor(image.pixel(RectRight(box) - 4, RectBottom(box) - 4)),
              ToQColor(grid.GetItemColors(*grid.GetEntry(0)).background));
}

// The edit over a box a subject is typed into looks like an edit of that box: over a box of one
// or two rows one line, over a taller box the subject wraps at the box's width, its lines inside
// the box. Enter ends it without a line break of its own, and pasted line breaks become spaces.
TEST_F(DayViewTest, TheInPlaceEditOfATallBoxWrapsItsSubjectInTheBox)
{
    ClockedDayView grid;
    grid.SetContainer(&container);
    CDayViewWnd wnd(grid);
    wnd.resize(420, 480);
    grid.SetGridDays(3, false);
    grid.SetDate(false, true, kMonday);
    wnd.show();
    grid.RecalcLayout();
    grid.Refresh(true);
    grid.ScrollToRow(16);
    // Event 7 runs 150 minutes, five 30-minute rows, and event 8 runs 30 minutes, one row.
    for (const auto &[id, start, minutes] :
         {std::tuple{7u, CDateTime(2024, 3, 5, 9, 0, 0), 150}, std::tuple{8u, CDateTime(2024, 3, 6, 9, 0, 0), 30}}) {
        CEventItem event(id);
        event.SetStart(start);
        event.SetDuration(CDateSpan(0, minutes / 60, minutes % 60, 0));
        event.SetSubject(id == 7 ? "Review" : "Call");
        container.doc.events.insert_or_assign(id, event);
        CItemRef ref;
        container.doc.LoadEvent(id, ref);
        grid.AddItem(ref);
    }
    grid.Refresh(true);
    const auto entryOf = [&](std::uint32_t id) {
        for (int i = 0; i < grid.GetEntryCount(); ++i)
            if (grid.GetEntry(i)->GetItemRef() == id)
                return i;
        return -1;
    };
    // Sends a key press with its text straight to a widget, as a keyboard would.
    const auto press = [](QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                          const QString &text = QString()) {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(w, &e);
    };
    // The edit the box shows, whatever its kind.
    const auto shownEdit = [&]() -> QWidget * {
        // Either a one-line or a wrapping edit may be in use; whichever is visible is the one over
        // the box.
        for (QWidget *w : wnd.findChildren<QWidget *>())
            if ((qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)) && w->isVisible())
                return w;
        return nullptr;
    };

    // One row: one line.
    grid.SetFocusedEntry(entryOf(8));
    ASSERT_EQ(grid.BeginInPlaceEdit(), 1);
    EXPECT_NE(qobject_cast<QLineEdit *>(shownEdit()), nullptr);
    grid.EndEdit(false, false);

    // Five rows: the subject wraps over the box's lines.
    grid.SetFocusedEntry(entryOf(7));
    ASSERT_EQ(grid.BeginInPlaceEdit(), 1);
    const QRect box = grid.GetEntryRect(entryOf(7));
    QWidget *shown = shownEdit();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(box.contains(shown->geometry()));
    EXPECT_GE(shown->height(), box.height() - 4) << "the edit covers its box";
    auto *wrapping = qobject_cast<QPlainTextEdit *>(shown);
    ASSERT_NE(wrapping, nullptr) << "a box of five rows edits its subject on one line";
    wrapping->selectAll();
    // Spaces are sent as Key_Space and letters as their upper-case key codes, each with the
    // character itself as text.
    const QString subject = QStringLiteral("Quarterly budget review with the whole planning team");
    for (const QChar c : subject)
        press(wrapping, c == QLatin1Char(' ') ? int(Qt::Key_Space) : int(c.toUpper().unicode()), Qt::NoModifier, c);
    // Wrapped lines are counted over every text block, and together they must fit the edit's
    // height.
    int lines = 0;
    for (QTextBlock b = wrapping->document()->begin(); b.isValid(); b = b.next())
        lines += b.layout()->lineCount();
    EXPECT_GE(lines, 2) << "the subject does not wrap";
    EXPECT_LE(lines * QFontMetrics(wrapping->font()).lineSpacing(), shown->height())
        << "the wrapped lines run out of the box";
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath("renders");
    QDir().mkpath(folder);
    EXPECT_TRUE(wnd.grab().toImage().save(QDir(folder).filePath("dayview-wrapping-edit.png")));
    // Pasted lines join the subject's one line.
    QGuiApplication::clipboard()->setText(QStringLiteral(" and\nthe\r\nboard"));
    // The clipboard holds a newline and a CR LF pair; after the paste and Return the stored
    // subject has each break as one space, " and the board", and the edit is hidden.
    press(wrapping, Qt::Key_V, Qt::ControlModifier);
    press(wrapping, Qt::Key_Return);
    EXPECT_FALSE(wrapping->isVisible());
    EXPECT_EQ(Stored(7).GetSubject(), subject + QStringLiteral(" and the board"));

}

TEST_F(DayViewTest, HourLabelTextsByLocaleAndScale)
{
    struct Case
    {
        // clock24 and leadingZero build the locale formats, timeScale is the stored TimeScale
        // code, topRow is where the grid is scrolled, and text and number are the two label parts
        // expected for the hour.
        bool clock24, leadingZero;
        int timeScale, topRow, hour;
        const char *text, *number;
    };
    // At half-hour rows (code 4) each label splits into an hour number and a small text: 00 in
    // 24-hour clocks, AM or PM otherwise, with hour 0 as 12. At hourly rows (code 5) the number is
    // empty and the text whole: 12 AM and 12 PM at midnight and noon, 7 AM at the top row 7, and
    // times like 9:00 elsewhere.
    const Case cases[] = {
        {true, true, 4, 0, 14, "00", "14"},    {true, true, 4, 0, 9, "00", "09"},
        {true, false, 4, 0, 9, "00", "9"},     {false, false, 4, 0, 14, "PM", "2"},
        {false, false, 4, 0, 0, "AM", "12"},   {false, false, 5, 7, 0, "12 AM", ""},
        {false, false, 5, 7, 12, "12 PM", ""}, {false, false, 5, 7, 7, "7 AM", ""},
        {false, false, 5, 7, 9, "9:00", ""},   {true, true, 5, 7, 9, "09:00", ""},
    };
    for (const Case &c : cases) {
        LocaleDateData data;
        data.clock24 = c.clock24;
        data.hourLeadingZero = c.leadingZero;
        BuildLocaleFormats(data);
        profile.Profile().WriteInt("MDay", "TimeScale", c.timeScale);
        Open(1, false, QRect(0, 0, 300, 200));
        view->ScrollToRow(c.topRow);
        const CDayViewCtrl::HourLabel label = view->GetHourLabel(c.hour);
        EXPECT_EQ(label.text, c.text) << c.hour << " " << c.timeScale;
        EXPECT_EQ(label.number, c.number) << c.hour << " " << c.timeScale;
    }
    // Resets the locale formats for the tests that follow.
    BuildLocaleFormats();
}

// A box that goes on from the day before, or into the next, says so: a shadow line inside its
// top, an open bottom edge. Against the boxes of two events that fill the same cells and end and
// begin at midnight, the marks are what differs, with and without icons.
TEST_F(DayViewTest, BoxesGoingOnPastMidnightShowTheirMarks)
{
    profile.Profile().WriteInt("MDay", "TimeScale", 5); // hours: both days' boxes fit the window
    // One event from Monday 22:00 to Tuesday 02:00, set against two events meeting at midnight
    // that fill the same cells.
    const CDateTime night(2024, 3, 4, 22, 0, 0), midnight(2024, 3, 5, 0, 0, 0), morning(2024, 3, 5, 2, 0, 0);
    struct Render
    {
        QImage image;
        QRect evening, early; // Monday's box and Tuesday's
    };
    // Opens two days afresh, adds either the overnight event or the pair, and renders from row 0.
    const auto render = [&](bool overnight) {
        container = FakeContainer();
        Open(2, false, QRect(0, 0, 420, 900));
        if (overnight) {
            AddStored(1, night, morning, "Night");
        } else {
            AddStored(1, night, midnight, "Night");
            AddStored(2, midnight, morning, "Night");
        }
        view->ScrollToRow(0);
        Render r;
        r.image = QImage(host.client.size(), QImage::Format_ARGB32);
        r.image.fill(Qt::white);
        {
            QPainter painter(&r.image);
            view->Draw(painter, host.client);
        }
        // A box whose first cell lies in Monday's rows is the evening box; any other is the early
        // one.
        for (int i = 0; i < view->GetEntryCount(); ++i) {
            const QRect box = view->GetEntryRect(i);
            (view->GetEntry(i)->GetFirstCell() < view->Grid().RowsPerDay() ? r.evening : r.early) = box;
        }
        return r;
    };
    // Pixels of row y from x0 to x1 (end excluded) that differ between the two images.
    const auto differing = [](const QImage &a, const QImage &b, int y, int x0, int x1) {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    };
    for (bool icons : {false, true}) {
        SCOPED_TRACE(icons ? "icons" : "plain");
        // render reopens the grid, so the SI value written here applies to both of this pass's
        // renders.
        profile.Profile().WriteInt("MDay", "SI", icons ? 1 : 0);
        const Render marked = render(true), plain = render(false);
        ASSERT_FALSE(marked.evening.isEmpty());
        ASSERT_FALSE(marked.early.isEmpty());
        // The boxes must sit in the same places, so any pixel difference is down to the marks.
        ASSERT_EQ(marked.evening, plain.evening);
        ASSERT_EQ(marked.early, plain.early);
        const QRect &early = marked.early, &evening = marked.evening;
        // The row just inside the top of Tuesday's box, starting 3 pixels in from the left, and
        // the row just inside the bottom of Monday's box must differ between the two renders.
        EXPECT_GT(differing(marked.image, plain.image, early.y() + 1, early.x() + 3, RectRight(early) - 1), 0)
            << "the top of Tuesday's box";
        EXPECT_GT(differing(marked.image, plain.image, RectBottom(evening) - 1, evening.x() + 1,
                            RectRight(evening) - 1),
                  0)
            << "the bottom of Monday's box";
        if (!icons) {
            QDir().mkpath(QDir(QCoreApplication::applicationDirPath()).filePath("renders"));
            // Crops around Monday's box, 10 pixels above and below, and the top of the grid down
            // to Tuesday's box, saved to the renders folder.
            marked.image.copy(0, evening.y() - 10, 420, RectBottom(evening) + 10 - evening.y() + 10)
                .save(QDir(QCoreApplication::applicationDirPath()).filePath("renders/dayview-overnight-evening.png"));
            marked.image.copy(0, 0, 420, RectBottom(early) + 10)
                .save(QDir(QCoreApplication::applicationDirPath()).filePath("renders/dayview-overnight-morning.png"));
        }
    }
}
