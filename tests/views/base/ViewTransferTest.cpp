// Copy and paste between two views over a faked document, pasted text, new events and the wheel.
#include "views/support/ViewFakes.h"
#include "common/FakeMessagePort.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/system/StringTable.h"
#include "core/items/TaskItem.h"
#include "core/document/TransferFormat.h"
#include "views/base/CalendarViewCtrl.h"
#include "views/base/CalendarViewWnd.h"
#include "views/base/CustomWnd.h"
#include "views/base/WheelScroll.h"

#include <QApplication>
#include <QMimeData>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <map>

namespace {

// Written back into the target document after the lowered-version check, so the damaged-data and
// text-only checks later in that test run against this version rather than the refused one.
constexpr std::uint32_t kVersion = 0x00020005;

// Seven day cells 40 pixels wide. Like the real grids it answers the nearest cell for any
// point, even one outside the cells.
class DaysView : public CCalendarViewCtrl
{
  public:
    // The kind decides how the base class treats the view; the wheel test expects kind 1 to scroll
    // line by line and kind 4 to page a period per notch.
    explicit DaysView(const CDateTime &first, int kind)
    {
        SetDayCount(7);
        SetFirstDate(first);
        SetViewKind(kind);
    }
    // Integer division then clamping: x = 130 gives cell 3, x = 300 gives 7 and is clamped to 6,
    // and x = -1 truncates to 0.
    int CellFromPoint(const QPoint &p) const override { return std::clamp(p.x() / 40, 0, 6); }
    // Read by the wheel handling; once a test sets it false, OnMouseWheel(120) reports the wheel
    // as not handled.
    bool CanScrollVertically() const override { return scrollable; }
    // Records each scroll code instead of moving anything, so a test can count the lines a wheel
    // delta turned into.
    bool OnScroll(std::uint16_t code) override
    {
        scrolls.push_back(code);
        return true;
    }
    // A fixed clock of 10:10, from which the pasted-text case expects a new event starting at
    // 10:30 on the selected day.
    CDateTime CurrentTime() const override { return now; }

    bool scrollable = true;
    std::vector<std::uint16_t> scrolls;
    CDateTime now = CDateTime(2024, 4, 1, 10, 10, 0);
};

// Members are constructed in declaration order, so host and container already exist when the view
// is built and the constructor body wires the view to them.
struct ViewSide
{
    ViewSide(const CDateTime &first, int kind) : view(first, kind)
    {
        host.screenOffset = QPoint();
        container.moveAnswer = false;
        view.SetHost(&host);
        view.SetContainer(&container);
    }
    FakeHost host;
    FakeContainer container;
    DaysView view;
};

// The duration is in days, so 1.0 / 24 is one hour and 0.1 is 144 minutes.
CEventItem StoredEvent(const CDateTime &start, double days, const QString &subject)
{
    CEventItem e;
    e.SetStart(start);
    e.SetDuration(CDateSpan(days));
    e.SetSubject(subject);
    return e;
}

// Stores the event in the side's document and shows it, selected, as an entry.
void AddSelectedEvent(ViewSide &side, std::uint32_t id, const CEventItem &event)
{
    // The entry below refers to the stored event only by id; serializing looks that id up in the
    // document, which is why clearing the events afterwards leaves an empty record.
    side.container.doc.events.emplace(id, event);
    auto entry = std::make_unique<CDisplayItem>(CDisplayItem::KindEvent, 0, "Appointment", event.GetStart(),
                                                event.GetDuration());
    entry->SetItemRef(id);
    entry->SetOccurrenceDate(event.GetStart());
    entry->SetSubject(event.GetSubject());
    // Marked selected so that SerializeSelection and the text renderings include it.
    entry->SetState(CDisplayItem::StateSelected);
    side.view.AddEntry(std::move(entry));
}

// Offers the selection under the transfer MIME type only, the one format PasteItems accepts; data
// with only text is refused.
std::unique_ptr<QMimeData> Copy(const CCalendarViewCtrl &view)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(TransferFormatMimeType(), view.SerializeSelection());
    return data;
}

// Walks savedOrder so events come back in the order the paste stored them; ids without a matching
// event are skipped.
std::vector<CEventItem> SavedEvents(const FakeDocument &doc)
{
    std::vector<CEventItem> out;
    for (std::uint32_t id : doc.savedOrder)
        if (auto it = doc.events.find(id); it != doc.events.end())
            out.push_back(it->second);
    return out;
}

class ViewTransferTest : public ::testing::Test
{
  protected:
    FakeMessagePort port;
    ViewSide source{CDateTime(2024, 3, 4), 1};
    // The paste target starts on April 1, so cell n stands for April 1 plus n days.
    ViewSide target{CDateTime(2024, 4, 1), 4};
};

} // namespace

// The first copied start (March 4) lands on cell 2, April 3, and the others keep their distance:
// March 5 is one day later and becomes April 4, March 7 at 14:00 is three days later and becomes
// April 6 at 14:00.
TEST_F(ViewTransferTest, EventsCopiedFromOneViewPasteIntoAnotherKeepingTheirSpacing)
{
    AddSelectedEvent(source, 1, StoredEvent(CDateTime(2024, 3, 4, 9, 0, 0), 1.0 / 24, "a"));
    AddSelectedEvent(source, 2, StoredEvent(CDateTime(2024, 3, 5, 9, 0, 0), 1.0 / 24, "b"));
    AddSelectedEvent(source, 3, StoredEvent(CDateTime(2024, 3, 7, 14, 0, 0), 1.0 / 24, "c"));
    target.view.SetCurrentCell(2);
    target.view.SetAnchorCell(2);

    auto data = Copy(source.view);
    // A point of (-1, -1) means no drop point, so the current and anchor cells set above choose
    // the day.
    ASSERT_EQ(target.view.PasteItems(*data, QPoint(-1, -1)), S_OK);

    const std::vector<CEventItem> saved = SavedEvents(target.container.doc);
    ASSERT_EQ(saved.size(), 3u);
    const CDateTime expected[] = {CDateTime(2024, 4, 3, 9, 0, 0), CDateTime(2024, 4, 4, 9, 0, 0),
                                  CDateTime(2024, 4, 6, 14, 0, 0)};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(saved[i].GetStart(), expected[i]) << i;
        EXPECT_NEAR(saved[i].GetDuration().GetTotalDays(), 1.0 / 24, 1e-9) << i;
    }
    EXPECT_EQ(saved[0].GetSubject(), "a");
    // Every stored item is shown, with one refresh and one selection-changed notification for the
    // whole paste.
    EXPECT_EQ(target.container.shown, target.container.doc.savedOrder);
    EXPECT_EQ(target.container.refreshes, 1);
    EXPECT_EQ(target.container.notifications, std::vector<int>{kNotifySelectionChanged});
    // The source document is untouched.
    EXPECT_TRUE(source.container.doc.savedOrder.empty());
}

// The navigator's May 20 replaces the day the target's cells would give, while the 9:30 time of
// day is kept.
TEST_F(ViewTransferTest, NavigatorDayPlacesThePasteWhenOnePicked)
{
    struct NavigatorFake : FakeContainer
    {
        CDateTime GetNavigatorDay() const override { return CDateTime(2024, 5, 20); }
    };
    NavigatorFake container;
    target.view.SetContainer(&container);
    AddSelectedEvent(source, 1, StoredEvent(CDateTime(2024, 3, 4, 9, 30, 0), 0.5, "a"));

    auto data = Copy(source.view);
    ASSERT_EQ(target.view.PasteItems(*data, QPoint(-1, -1)), S_OK);
    const std::vector<CEventItem> saved = SavedEvents(container.doc);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].GetStart(), CDateTime(2024, 5, 20, 9, 30, 0));
}

TEST_F(ViewTransferTest, SelectionsThatCannotTravelPasteNothing)
{
    // An item deleted after it was shown: the header, count 1 and one empty record.
    AddSelectedEvent(source, 7, StoredEvent(CDateTime(2024, 3, 4, 9, 0, 0), 0.1, "gone"));
    // Removing the event after the entry is shown leaves a selection whose id no longer resolves.
    source.container.doc.events.clear();
    auto data = Copy(source.view);
    std::uint32_t count = 0;
    const QByteArray bytes = data->data(TransferFormatMimeType());
    // Twelve bytes: a four-byte header, the count at offset 4, and four bytes for the single empty
    // record.
    ASSERT_EQ(bytes.size(), 12);
    // Copied out with memcpy in host byte order rather than read through a cast pointer into the
    // array.
    std::memcpy(&count, bytes.constData() + 4, 4);
    EXPECT_EQ(count, 1u);
    // Pasting a record with no item succeeds but stores nothing.
    EXPECT_EQ(target.view.PasteItems(*data, QPoint()), S_OK);
    EXPECT_TRUE(target.container.doc.savedOrder.empty());

    // Nothing selected: nothing to offer.
    DaysView empty(CDateTime(2024, 3, 4), 1);
    // With no entries selected, all three renderings are null rather than empty.
    EXPECT_TRUE(empty.SerializeSelection().isNull());
    EXPECT_TRUE(empty.RenderSelectionText().isNull());
    EXPECT_TRUE(empty.RenderInternalFormat().isNull());
}

TEST_F(ViewTransferTest, PasteRefusesOtherVersionsDamageAndMissingFormat)
{
    AddSelectedEvent(source, 1, StoredEvent(CDateTime(2024, 3, 4, 9, 0, 0), 0.1, "a"));
    auto data = Copy(source.view);

    // A document whose version differs from the copy's takes nothing and reports S_OK without
    // showing any message.
    target.container.doc.version = 0x00020004;
    EXPECT_EQ(target.view.PasteItems(*data, QPoint()), S_OK);
    EXPECT_TRUE(target.container.doc.savedOrder.empty());
    EXPECT_TRUE(port.shown.isEmpty());
    target.container.doc.version = kVersion;

    QMimeData damaged;
    QByteArray cut = data->data(TransferFormatMimeType());
    // Dropping the last nine bytes cuts into the record, which PasteItems answers with S_FALSE and
    // a single damaged-paste message.
    cut.chop(9);
    damaged.setData(TransferFormatMimeType(), cut);
    EXPECT_EQ(target.view.PasteItems(damaged, QPoint()), S_FALSE);
    EXPECT_TRUE(target.container.doc.savedOrder.empty());
    ASSERT_EQ(port.shown.size(), 1);
    EXPECT_EQ(port.LastText(), LoadResString(IDS_PASTE_DAMAGED));

    QMimeData textOnly;
    textOnly.setText("x");
    EXPECT_EQ(target.view.PasteItems(textOnly, QPoint()), QV_E_REFUSED);
}

TEST_F(ViewTransferTest, StoreErrorEndsThePasteKeepingWhatWasStored)
{
    AddSelectedEvent(source, 1, StoredEvent(CDateTime(2024, 3, 4, 9, 0, 0), 0.1, "a"));
    AddSelectedEvent(source, 2, StoredEvent(CDateTime(2024, 3, 5, 9, 0, 0), 0.1, "b"));
    AddSelectedEvent(source, 3, StoredEvent(CDateTime(2024, 3, 6, 9, 0, 0), 0.1, "c"));
    // The fake document fails every store after the first, so the paste ends with QV_E_ITEM_LOAD
    // and the one event already stored stays saved and shown.
    target.container.doc.failAfter = 1;
    auto data = Copy(source.view);
    EXPECT_EQ(target.view.PasteItems(*data, QPoint()), QV_E_ITEM_LOAD);
    EXPECT_EQ(target.container.doc.savedOrder.size(), 1u);
    EXPECT_EQ(target.container.shown.size(), 1u);
}

TEST_F(ViewTransferTest, TaskPastedIntoCalendarViewIsDueOnTheTargetDayAndOfferedToTaskPad)
{
    CTaskItem task;
    task.SetSubject("report");
    task.SetDueDate(CDateTime(2024, 3, 6));
    source.container.doc.tasks.emplace(5, task);
    auto entry = std::make_unique<CDisplayItem>(CDisplayItem::KindTask, 0, "Task", CDateTime(2024, 3, 5),
                                                CDateSpan(1.0));
    entry->SetItemRef(5);
    entry->SetOccurrenceDate(CDateTime(2024, 3, 5));
    entry->SetState(CDisplayItem::StateSelected);
    source.view.AddEntry(std::move(entry));
    // The due date ends up on April 5, April 1 plus four, so cell 4 picks the day and not the
    // anchor's cell 6.
    target.view.SetCurrentCell(4);
    target.view.SetAnchorCell(6);

    auto data = Copy(source.view);
    ASSERT_EQ(target.view.PasteItems(*data, QPoint()), S_OK);
    ASSERT_EQ(target.container.doc.tasks.size(), 1u);
    const CTaskItem &pasted = target.container.doc.tasks.begin()->second;
    EXPECT_EQ(pasted.GetDueDate(), CDateTime(2024, 4, 5));
    EXPECT_EQ(pasted.GetSubject(), "report");
    // A pasted task is offered to the task pad once and the task pad is refreshed once.
    EXPECT_EQ(target.container.offered, 1);
    EXPECT_EQ(target.container.taskPadRefreshes, 1);
}

TEST_F(ViewTransferTest, SelectionTextAndMarker)
{
    AddSelectedEvent(source, 1, StoredEvent(CDateTime(2024, 3, 4, 9, 0, 0), 0.1, "one"));
    AddSelectedEvent(source, 2, StoredEvent(CDateTime(2024, 3, 5, 9, 0, 0), 0.1, "two"));
    // Plain text as other programs take it: no carriage return, no NUL, no line end after the last.
    EXPECT_EQ(source.view.RenderSelectionText(), QByteArray("one\ntwo"));
    std::uint32_t count = 0;
    // ReadMarker pulls the item count, 2 here, out of the internal format.
    ASSERT_TRUE(ReadMarker(source.view.RenderInternalFormat(), count));
    EXPECT_EQ(count, 2u);
}

TEST_F(ViewTransferTest, PastedTextOpensTheEditorOnANewEvent)
{
    struct Case
    {
        QString text;
        QPoint drop;
        bool readOnly;
        QString subject, notes;
        CDateTime start;
    };
    // The case list holds one dropped line and one pasted multi-line text.
    const Case cases[] = {
        // One line: the subject; dropped on cell 3 of the month view at 10:10 -> 10:30.
        {"Lunch", QPoint(130, 10), false, "Lunch", "", CDateTime(2024, 4, 4, 10, 30, 0)},
        // Several lines: the notes; no drop point (a paste), so the selected cell gives the date.
        {"a\nb", QPoint(-1, -1), true, "", "a\nb", CDateTime(2024, 4, 2, 10, 30, 0)},
    };
    for (const Case &c : cases) {
        target.container.readOnly = c.readOnly;
        target.view.SetCurrentCell(1);
        target.view.SetAnchorCell(1);
        QMimeData data;
        data.setText(c.text);
        ASSERT_EQ(target.view.PasteText(data, c.drop), S_OK);
        ASSERT_TRUE(target.container.edited);
        EXPECT_EQ(target.container.edited->GetSubject(), c.subject);
        EXPECT_EQ(target.container.edited->GetNotes(), c.notes);
        EXPECT_EQ(target.container.editedReadOnly, c.readOnly);
        // The fake document has no item types, so the new event has none.
        EXPECT_TRUE(target.container.edited->GetItemTypeName().isEmpty());
        // A drop gives the cell's date at midnight with a 30-minute length (30 / 1440 days);
        // without one, the start is the selected cell's day, April 2, at 10:30 from the fixed
        // 10:10 clock.
        if (c.drop.x() >= 0) {
            // A drop gives a start, which takes the default duration.
            EXPECT_EQ(target.container.edited->GetStart(), CDateTime(2024, 4, 4));
            EXPECT_EQ(target.container.edited->GetDuration().GetTotalDays(), 30.0 / 1440);
        } else {
            EXPECT_EQ(target.container.edited->GetStart(), c.start);
        }
        // The text only opens the editor on an unsaved event; nothing is stored in the document.
        EXPECT_TRUE(target.container.doc.savedOrder.empty());
    }
    QMimeData items;
    // Eight zero bytes in the item format and no text, so PasteText has nothing it takes.
    items.setData(TransferFormatMimeType(), QByteArray(8, 0));
    EXPECT_EQ(target.view.PasteText(items, QPoint()), QV_E_REFUSED);
}

TEST_F(ViewTransferTest, WheelDeltasActOnceEachWholeLine)
{
    // The time grid scrolls line by line; small deltas wait until they make a line.
    DaysView &grid = source.view;
    // Deltas add up, and 40 units make one line: the first -20 does nothing, the second reaches
    // -40 and scrolls one line down.
    EXPECT_FALSE(grid.OnMouseWheel(-20));
    EXPECT_TRUE(grid.scrolls.empty());
    EXPECT_TRUE(grid.OnMouseWheel(-20)); // 40 of 120 make one line
    EXPECT_EQ(grid.scrolls, std::vector<std::uint16_t>{ScrollCode::LineDown});
    grid.scrolls.clear();
    // A full notch of 120 makes three lines up.
    EXPECT_TRUE(grid.OnMouseWheel(120)); // a notch up: three lines
    EXPECT_EQ(grid.scrolls, std::vector<std::uint16_t>(3, ScrollCode::LineUp));
    // Two updates for the two calls that scrolled, not one per line.
    EXPECT_EQ(source.host.updates, 2);

    grid.scrollable = false;
    EXPECT_FALSE(grid.OnMouseWheel(120));

    // The month view pages once a notch.
    EXPECT_TRUE(target.view.OnMouseWheel(-120));
    EXPECT_TRUE(target.view.OnMouseWheel(120));
    EXPECT_EQ(target.container.commands,
              (std::vector<int>{WheelCommand::NextPeriod, WheelCommand::PreviousPeriod}));
    // A -10 alone is below a line, so the view reports it unhandled and sends no command.
    EXPECT_FALSE(target.view.OnMouseWheel(-10));
    EXPECT_EQ(target.container.commands.size(), 2u);
}

// A view's warnings and errors come through the program's message port like every other box,
// never as a box of their own that nothing can answer.
TEST_F(ViewTransferTest, TheViewWindowsBoxesGoThroughTheMessagePort)
{
    // The window is built over the target view, and each of its three boxes lands in the fake port
    // in order; the error's text is only checked to be non-empty.
    CCalendarViewWnd wnd(target.view);
    wnd.ShowWarning(kIdsHiddenByFilter);
    wnd.ReportError(E_OUT_OF_MEMORY);
    wnd.ShowInfoText(QStringLiteral("At least one column must stay."));
    ASSERT_EQ(port.shown.size(), 3);
    EXPECT_EQ(port.shown[0].text, LoadResString(kIdsHiddenByFilter));
    EXPECT_FALSE(port.shown[1].text.isEmpty());
    EXPECT_EQ(port.shown[2].text, QStringLiteral("At least one column must stay."));
    // Hands the view back its fake host before wnd goes out of scope.
    target.view.SetHost(&target.host);
}

TEST_F(ViewTransferTest, WheelEventsOfTheWindowReachTheView)
{
    CCalendarViewWnd wnd(target.view);
    auto wheel = [&](int dy) {
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, dy), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // isAccepted reports whether the view acted on the delta.
        QApplication::sendEvent(&wnd, &event);
        return event.isAccepted();
    };
    // -30 then -10 make 40, one line, so the second event sends one next-period command; the
    // following -39 stays short of a line and sends nothing.
    EXPECT_FALSE(wheel(-30)); // under a line: waits
    EXPECT_TRUE(wheel(-10));  // 40 of 120 make a line: one "Next"
    EXPECT_FALSE(wheel(-39));
    EXPECT_EQ(target.container.commands, std::vector<int>{WheelCommand::NextPeriod});
    target.view.SetHost(&target.host);
}
