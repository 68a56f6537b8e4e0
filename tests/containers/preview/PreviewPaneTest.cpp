// The preview pane: its field texts, which item it shows, and the links in its notes.
#include "common/TempProfile.h"
#include "containers/mainbase/WidgetRenders.h"
#include "containers/preview/EventPreviewBar.h"
#include "containers/preview/PreviewFields.h"
#include "containers/preview/PreviewKey.h"
#include "containers/preview/PreviewPane.h"
#include "editing/types/ItemTypeEdit.h"
#include "containers/preview/TaskPreviewBar.h"
#include "core/dates/DateFormats.h"
#include "core/dates/DurationText.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/RecurrenceException.h"
#include "core/items/TaskItem.h"
#include "editing/base/NotesEdit.h"
#include "toolkit/controls/LinkOpener.h"
#include "views/base/CalendarViewCtrl.h"
#include "views/base/NotifyTarget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {
// Checks what the preview pane shows for events and tasks. CPreviewFields turns an item and an
// occurrence date into display texts, and an exception's overrides win over the series.
// CPreviewPane picks the event bar or the task bar, keeps a key of kind, record and occurrence,
// and forwards Ctrl+Tab to a key target. It also stores its own height and opens links in the
// notes through CLinkOpener. The helpers build a weekly series with one moved occurrence, wrap
// items in CItemRef holders, record opened links and click at a character of a notes editor.
CDateTime At(int y, int m, int d, int h = 0, int min = 0) { return CDateTime(y, m, d, h, min, 0); }
// CDateSpan counts in days, so hours are divided by 24: Hours(2) is 2/24, about 0.083 of a day.
CDateSpan Hours(double h) { return CDateSpan(h / 24.0); }

// A weekly series on Mondays at 9:00 for an hour, with its 10 June occurrence moved to 14:00
// and given its own subject and notes (the location is not overridden).
std::unique_ptr<CEventItem> MakeSeries()
{
    // The constructor argument is the same 7 that the tests later pass to Hold as the holder's
    // record id.
    auto e = std::make_unique<CEventItem>(7);
    e->SetSubject(QStringLiteral("Team meeting"));
    e->SetLocation(QStringLiteral("Room 4"));
    e->SetNotes(QStringLiteral("Weekly round."));
    e->SetStart(At(2024, 6, 3, 9, 0));
    e->SetDuration(Hours(1));
    // The recurrence word is passed as raw bits, with interval 1, a pattern start of 3 June 9:00
    // and an empty end date.
    e->SetRecurrence(0x200 | 0x1000 | 0x04, 1, 0, At(2024, 6, 3, 9, 0), CDateTime());
    // Only the subject and notes are marked as overridden, so the preview must fall back to the
    // series' location "Room 4".
    CRecurrenceException ex;
    ex.SetSubject(true, QStringLiteral("Team meeting with guests"));
    ex.SetNotes(true, QStringLiteral("Bring the plan."));
    // The exception is keyed by the occurrence's original time, 10 June 9:00, and the returned
    // index is used to move it.
    const int i = e->InsertException(At(2024, 6, 10, 9, 0), ex);
    // Moved to 14:00 and given two hours, this occurrence ends at 16:00, as the first test
    // expects.
    e->GetExceptionAt(i)->newStart = At(2024, 6, 10, 14, 0);
    e->GetExceptionAt(i)->duration = Hours(2);
    // 15 minutes is 15/1440 of a day; the exception sets no reminder of its own.
    e->SetReminder(true, CDateSpan(15.0 / 1440));
    return e;
}

// An empty occurrence date leaves the holder on the whole series; the first test shows that an
// empty date gives the Series icon.
CItemRef Hold(std::unique_ptr<CCalendarItem> item, std::uint32_t id, const CDateTime &occurrence = CDateTime())
{
    CItemRef ref;
    ref.SetItem(std::move(item));
    ref.SetRecordId(id);
    ref.SetOccurrenceDate(occurrence);
    return ref;
}

// Records the links handed to the desktop.
struct FakeOpener
{
    // The handler returns true so each recorded link counts as opened.
    FakeOpener()
    {
        CLinkOpener::SetHandler([this](const QUrl &url) {
            opened.push_back(url);
            return true;
        });
    }
    // The lambda captures this, so the handler is cleared before the vector it writes to is
    // destroyed.
    ~FakeOpener() { CLinkOpener::SetHandler({}); }
    std::vector<QUrl> opened;
};

// The cursor rectangle of the position is moved 3 pixels right so the point falls inside that
// character and not on its left edge.
void ClickAt(CNotesEdit *edit, int position)
{
    QTextCursor cursor(edit->document());
    cursor.setPosition(position);
    const QPoint at = edit->cursorRect(cursor).center() + QPoint(3, 0);
    QMouseEvent press(QEvent::MouseButtonPress, at, edit->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, edit->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // The events go to the viewport, where the editor takes its mouse input, and a press followed
    // by a release makes one whole click.
    QApplication::sendEvent(edit->viewport(), &press);
    QApplication::sendEvent(edit->viewport(), &release);
}
} // namespace

TEST(PreviewFields, OccurrenceTakesTheExceptionsOverridesAndTimes)
{
    auto series = MakeSeries();
    // 10 June 9:00 is the original time of the moved occurrence, so the exception's fields and
    // times apply.
    const EventPreviewFields moved = CPreviewFields::ForEvent(*series, At(2024, 6, 10, 9, 0));
    EXPECT_EQ(moved.icon, PreviewIcon::Occurrence);
    EXPECT_EQ(moved.subject, QStringLiteral("Team meeting with guests"));
    EXPECT_EQ(moved.notes, QStringLiteral("Bring the plan."));
    EXPECT_EQ(moved.location, QStringLiteral("Room 4")); // not overridden
    EXPECT_EQ(moved.start, At(2024, 6, 10, 14, 0));
    // Start 14:00 plus the exception's two hours gives 16:00.
    EXPECT_EQ(moved.end.ToIsoString(), At(2024, 6, 10, 16, 0).ToIsoString());
    EXPECT_EQ(moved.duration, FormatDuration(Hours(2)));
    // The exception has no reminder of its own.
    EXPECT_EQ(moved.reminder, CPreviewFields::NoneText());

    // 17 June has no exception, so the series' subject, its 9:00 time and its 15-minute reminder
    // show.
    const EventPreviewFields plain = CPreviewFields::ForEvent(*series, At(2024, 6, 17, 9, 0));
    EXPECT_EQ(plain.icon, PreviewIcon::Occurrence);
    EXPECT_EQ(plain.subject, QStringLiteral("Team meeting"));
    EXPECT_EQ(plain.start, At(2024, 6, 17, 9, 0));
    EXPECT_EQ(plain.startTime, FormatTime(At(2024, 6, 17, 9, 0)));
    EXPECT_EQ(plain.reminder, FormatDuration(CDateSpan(15.0 / 1440)));

    // An empty occurrence date previews the series itself.
    const EventPreviewFields whole = CPreviewFields::ForEvent(*series, CDateTime());
    EXPECT_EQ(whole.icon, PreviewIcon::Series);
}

TEST(PreviewFields, AllDayRangeShowsItsLastDayAndNoTimes)
{
    CEventItem e(3);
    // A start at midnight with a span of whole days gives an all-day range, shown with dates only.
    e.SetStart(At(2024, 5, 3));
    e.SetDuration(CDateSpan(2.0));
    const EventPreviewFields f = CPreviewFields::ForEvent(e, CDateTime());
    EXPECT_TRUE(f.allDay);
    EXPECT_EQ(f.icon, PreviewIcon::None);
    EXPECT_EQ(f.startDate, FormatWeekdayDate(At(2024, 5, 3)));
    // Three May plus two days ends at midnight on 5 May, so the last day shown is 4 May.
    EXPECT_EQ(f.endDate, FormatWeekdayDate(At(2024, 5, 4)));
    EXPECT_TRUE(f.startTime.isEmpty());
    EXPECT_TRUE(f.endTime.isEmpty());

    // 23 hours from midnight is not all-day.
    e.SetDuration(Hours(23));
    const EventPreviewFields g = CPreviewFields::ForEvent(e, CDateTime());
    EXPECT_FALSE(g.allDay);
    EXPECT_FALSE(g.startTime.isEmpty());
    // 23 hours from midnight on 3 May ends at 23:00 the same day, so the end date stays 3 May.
    EXPECT_EQ(g.endDate, FormatWeekdayDate(At(2024, 5, 3)));
}

TEST(PreviewFields, TaskDueTexts)
{
    CTaskItem task(4);
    // With neither date set, the due text is "None"; a due date alone gives "Due on ..."; a start
    // date as well gives the combined text.
    EXPECT_EQ(CPreviewFields::ForTask(task).dueDate, QStringLiteral("None"));
    task.SetDueDate(At(2024, 6, 14));
    EXPECT_EQ(CPreviewFields::ForTask(task).dueDate, QStringLiteral("Due on ") + FormatShortDate(At(2024, 6, 14)));
    task.SetStartDate(At(2024, 6, 10));
    EXPECT_EQ(CPreviewFields::ForTask(task).dueDate,
              QStringLiteral("Starts on %1, due on %2").arg(FormatShortDate(At(2024, 6, 10)), FormatShortDate(At(2024, 6, 14))));
    task.SetPercentComplete(40);
    const TaskPreviewFields f = CPreviewFields::ForTask(task);
    EXPECT_EQ(f.percent, QStringLiteral("40%"));
    // Completion and reminder read "None" until the task is marked completed.
    EXPECT_EQ(f.completed, QStringLiteral("None"));
    EXPECT_EQ(f.reminder, QStringLiteral("None"));
    task.MarkCompleted(At(2024, 6, 12));
    EXPECT_EQ(CPreviewFields::ForTask(task).completed, FormatWeekdayDate(At(2024, 6, 12)));
}

namespace {
struct PreviewPaneFixture : testing::Test
{
    // The pane is shown and events are processed so that its layout and bar visibility are settled
    // before any test reads them.
    PreviewPaneFixture()
    {
        pane.resize(900, 220);
        pane.show();
        QApplication::processEvents();
    }
    // Declared before the pane, the profile is built first and destroyed last, so the pane reads
    // and writes its settings in the temporary profile.
    TempProfile profile;
    CPreviewPane pane;
};
} // namespace

TEST_F(PreviewPaneFixture, ShowsEventsAndTasksInTheirBars)
{
    EXPECT_FALSE(pane.IsShowingItem());
    CItemRef occurrence = Hold(MakeSeries(), 7, At(2024, 6, 10, 9, 0));
    pane.ShowItem(&occurrence);
    EXPECT_TRUE(pane.EventBar()->isVisible());
    EXPECT_FALSE(pane.TaskBar()->isVisible());
    EXPECT_EQ(pane.EventBar()->Subject()->toPlainText(), QStringLiteral("Team meeting with guests"));
    EXPECT_EQ(pane.EventBar()->Field(CEventPreviewBar::kLocationId)->text(), QStringLiteral("Room 4"));
    // The item type control in the event bar is disabled in the preview.
    EXPECT_FALSE(pane.EventBar()->ItemType()->isEnabled());
    // The key the containers compare with before they fill the pane again: kind, record and
    // the occurrence (another occurrence of the same series is another item).
    EXPECT_EQ(pane.GetShownKey().GetKind(), int(CDisplayItem::KindEvent));
    EXPECT_EQ(pane.GetShownKey().GetRecordId(), 7u);
    EXPECT_EQ(pane.GetShownKey().GetOccurrenceDate(), occurrence.GetOccurrenceDate());

    auto task = std::make_unique<CTaskItem>(9);
    task->SetSubject(QStringLiteral("File the report"));
    CItemRef taskRef = Hold(std::move(task), 9);
    pane.ShowItem(&taskRef);
    EXPECT_FALSE(pane.EventBar()->isVisible());
    EXPECT_TRUE(pane.TaskBar()->isVisible());
    EXPECT_EQ(pane.GetShownKey().GetKind(), int(CDisplayItem::KindTask));
    EXPECT_EQ(pane.GetShownKey().GetRecordId(), 9u);

    CItemRef empty;
    pane.ShowItem(&empty); // a holder without an item changes nothing
    EXPECT_TRUE(pane.TaskBar()->isVisible());
    // A null pointer clears the pane, and its shown key becomes empty.
    pane.ShowItem(nullptr);
    EXPECT_FALSE(pane.IsShowingItem());
    EXPECT_TRUE(pane.GetShownKey().IsEmpty());
}

TEST_F(PreviewPaneFixture, OnlyWebAndMailLinksOpenAndLongOnesWhole)
{
    FakeOpener opener;
    // The prefix has 20 characters, so the URL is 3,020 characters long.
    const QString longUrl = QStringLiteral("https://example.org/") + QString(3000, QLatin1Char('a'));
    auto e = std::make_unique<CEventItem>(5);
    e->SetStart(At(2024, 6, 3, 9, 0));
    e->SetDuration(Hours(1));
    const QString notes = QStringLiteral("run file:///bin/sh now\njs javascript:alert(1) here\nsee https://example.org/x\n") + longUrl;
    e->SetNotes(notes);
    CItemRef ref = Hold(std::move(e), 5);
    // The pane is made taller so that all four lines of the notes have a position to click.
    pane.resize(900, 600);
    pane.ShowItem(&ref);
    // Events are processed so that the text layout exists before cursorRect is asked for
    // positions.
    QApplication::processEvents();
    CNotesEdit *edit = pane.EventBar()->Notes();

    // An offset of 3 lands inside the scheme of each link.
    ClickAt(edit, int(notes.indexOf(QStringLiteral("file:"))) + 3);
    ClickAt(edit, int(notes.indexOf(QStringLiteral("javascript:"))) + 3);
    EXPECT_TRUE(opener.opened.empty());
    // Open refuses these schemes itself and returns false without calling the handler.
    EXPECT_FALSE(CLinkOpener::Open(QUrl(QStringLiteral("file:///bin/sh"))));
    EXPECT_FALSE(CLinkOpener::Open(QUrl(QStringLiteral("javascript:alert(1)"))));
    EXPECT_TRUE(opener.opened.empty());

    ClickAt(edit, int(notes.indexOf(QStringLiteral("https://example.org/x"))) + 3);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], QUrl(QStringLiteral("https://example.org/x")));

    // A link over 2,047 characters opens whole, never cut.
    ClickAt(edit, int(notes.indexOf(longUrl)) + 3);
    ASSERT_EQ(opener.opened.size(), 2u);
    // The handed URL keeps all 3,020 characters.
    EXPECT_EQ(opener.opened[1].toString().size(), longUrl.size());
}

TEST_F(PreviewPaneFixture, CtrlTabGoesToTheActiveContainer)
{
    struct Target : INotifyTarget
    {
        int OnNotify(const CNotifyRecord &r) override
        {
            last = r;
            // Returning 1 reports the notification as handled.
            return 1;
        }
        CNotifyRecord last;
    } target;
    // The target comes from a callback, so the pane asks for it when the key arrives.
    pane.SetKeyTarget([&target] { return &target; });
    CItemRef ref = Hold(MakeSeries(), 7);
    pane.ShowItem(&ref);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    // The key is sent to the notes editor, so it must reach the target even when a child of the
    // pane has focus.
    QApplication::sendEvent(pane.EventBar()->Notes(), &key);
    EXPECT_EQ(target.last.code, kNotifyKeyDown);
    EXPECT_EQ(target.last.controlId, CPreviewPane::kControlId);
    EXPECT_EQ(target.last.key, Qt::Key_Tab);
    EXPECT_EQ(target.last.flags, kModCtrl);
}

TEST_F(PreviewPaneFixture, HeightIsKeptInDetails)
{
    // 201 is the height stored in a fresh profile.
    EXPECT_EQ(CPreviewPane::GetStoredHeight(), 201);
    pane.resize(900, 260);
    pane.SaveHeight();
    EXPECT_EQ(CPreviewPane::GetStoredHeight(), 260);
    // A new pane takes the height that was saved before it was built.
    CPreviewPane again;
    EXPECT_EQ(again.height(), 260);
}

TEST_F(PreviewPaneFixture, Renders)
{
    CItemRef occurrence = Hold(MakeSeries(), 7, At(2024, 6, 10, 9, 0));
    // The type name and categories are set on the item after it is wrapped, so the pane sees them
    // through the holder.
    occurrence.GetItem()->SetItemTypeName(QStringLiteral("Meeting"));
    occurrence.GetItem()->SetCategories(QStringLiteral("Work; Planning"));
    pane.resize(1000, 201);
    pane.ShowItem(&occurrence);
    // Each render is saved under the name given, for comparison against reference images.
    RenderWidget(pane, "preview_event_occurrence");

    auto task = std::make_unique<CTaskItem>(9);
    task->SetSubject(QStringLiteral("File the quarterly report"));
    task->SetNotes(QStringLiteral("Forms at https://example.org/forms"));
    task->SetDueDate(At(2024, 6, 14));
    task->SetStartDate(At(2024, 6, 10));
    task->SetPercentComplete(40);
    task->SetItemTypeName(QStringLiteral("Task"));
    CItemRef taskRef = Hold(std::move(task), 9);
    pane.ShowItem(&taskRef);
    RenderWidget(pane, "preview_task");
}
