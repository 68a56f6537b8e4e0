// Editing in the views as a person does it on the real main window over a temporary data file:
// a subject typed over an item (F2, the text, Enter), Tab through the items, plain text pasted
// from another program and the text a copy leaves for other programs.
#include "MainWndFixture.h"

#include "core/items/DisplayItem.h"
#include "core/items/EventItem.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/TaskItem.h"
#include "editing/event/EditEventDlg.h"
#include "shell/mainwnd/ShellCommands.h"
#include "views/base/CalendarViewCtrl.h"
#include "views/base/CalendarViewWnd.h"
#include "views/base/ViewContextMenus.h"
#include "views/zoom/DayZoomList.h"

#include <QClipboard>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QToolTip>

namespace {

class ViewEditingScenarioTest : public MainWndFixture
{
  protected:
    CCalendarViewCtrl *View() const { return Active()->GetViewCtrl(); }
    static CCalendarViewWnd *WindowOf(CCalendarViewCtrl &view)
    {
        return dynamic_cast<CCalendarViewWnd *>(view.GetHost());
    }
    // The keyboard focus in the view's window, as after a click on it.
    void FocusView(CCalendarViewCtrl &view)
    {
        QApplication::setActiveWindow(Window());
        view.GetHost()->TakeFocus();
        QApplication::processEvents();
    }
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key(key), modifiers);
        QApplication::processEvents();
    }
    // F2 on the selected item, the new text over the old one, Enter.
    void RenameInPlace(CCalendarViewCtrl &view, const QString &text)
    {
        FocusView(view);
        Press(Qt::Key_F2);
        CCalendarViewWnd *wnd = WindowOf(view);
        ASSERT_NE(wnd, nullptr);
        ASSERT_TRUE(wnd->GetEdit()->isVisible());
        ASSERT_EQ(QApplication::focusWidget(), wnd->GetEdit());
        wnd->GetEdit()->selectAll();
        QTest::keyClicks(wnd->GetEdit(), text);
        QTest::keyClick(wnd->GetEdit(), Qt::Key_Return);
        QApplication::processEvents();
    }
    static int EntriesOf(const CCalendarViewCtrl &view, std::uint32_t record, const QString &subject = QString())
    {
        int n = 0;
        for (int i = 0; i < view.GetEntryCount(); ++i)
            if (view.GetEntry(i)->GetItemRef() == record &&
                (subject.isEmpty() || view.GetEntry(i)->GetSubject() == subject))
                ++n;
        return n;
    }
    static bool Select(CCalendarViewCtrl &view, const QString &subject)
    {
        return ClickEntry(view, [&subject](const QString &s) { return s == subject; });
    }
    // Clicks an empty part of the day's cell at 14:00 (the time grid's row; the other views'
    // day), as a person picks where the next item goes.
    static bool PickDay(CCalendarViewCtrl &view, const CDateTime &day)
    {
        const int cell = view.CellFromDate(CDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 14, 0));
        const QRect r = view.GetCellRect(cell, 0);
        if (cell < 0 || r.isEmpty())
            return false;
        const QPoint p(r.right() - 2, r.bottom() - 2);
        view.OnLeftDown(p, 0);
        view.OnLeftButtonUp(p);
        QApplication::processEvents();
        return view.GetFirstSelectedEntry() < 0 && view.GetDayDate(view.GetFirstSelectedCell()).DatePart() == day;
    }
    std::vector<CTaskItem> StoredTasks()
    {
        std::vector<CTaskItem> all;
        m_doc.EnumAllTasks([&](std::uint32_t id) {
            CTaskItem t(id);
            if (m_doc.LoadTask(t) == S_OK)
                all.push_back(t);
            return S_OK;
        });
        return all;
    }
};

// Renamed at one occurrence, a series shows each of its other occurrences once, as before,
// and the renamed one under its new subject.
TEST_F(ViewEditingScenarioTest, RenamingOneOccurrenceInPlaceShowsEveryOtherOnce)
{
    struct Case
    {
        const char *what;
        int view;
        std::uint32_t pattern;
    };
    const Case cases[] = {
        {"daily in seven days", ShellCmd::MultiDayFirst + 5, Recur::Daily | Recur::ByDate},
        {"weekly in the month", ShellCmd::ViewMonth, Recur::Weekly | Recur::ByDate | Recur::Monday},
    };
    OpenWindow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CEventItem series;
        series.SetSubject(QStringLiteral("Team meeting"));
        series.SetStart(CDateTime(2026, 12, 7, 9, 30));
        series.SetDuration(CDateSpan::FromMinutes(60));
        series.SetRecurrence(c.pattern, 1, 0, CDateTime(2026, 12, 7), CDateTime());
        ASSERT_EQ(m_doc.StoreEvent(series, true), S_OK);
        ASSERT_TRUE(Window()->RunCommand(c.view));
        Active()->GoToDate(1, CDateTime(2026, 12, 7));
        Window()->RefreshViews(true, true);
        QApplication::processEvents();
        CCalendarViewCtrl &view = *View();
        const int shown = EntriesOf(view, series.GetRecordId());
        ASSERT_GE(shown, 3);

        ASSERT_TRUE(Select(view, QStringLiteral("Team meeting")));
        RenameInPlace(view, QStringLiteral("Team meeting moved"));

        EXPECT_EQ(EntriesOf(view, series.GetRecordId()), shown);
        EXPECT_EQ(EntriesOf(view, series.GetRecordId(), QStringLiteral("Team meeting moved")), 1);
        const CDisplayItem *focused = view.GetEntry(view.GetFocusedEntry());
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->GetSubject(), QStringLiteral("Team meeting moved"));
        CEventItem stored(series.GetRecordId());
        ASSERT_EQ(m_doc.LoadEvent(stored), S_OK);
        EXPECT_EQ(stored.GetSubject(), QStringLiteral("Team meeting"));
        EXPECT_EQ(stored.GetExceptionCount(), 1);
        EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
        m_doc.DeleteEvent(series.GetRecordId(), false, false);
    }
}

// A subject typed in place for a new item outlives a reload of the views that the person did not
// ask for (an item saved elsewhere, as an editor opened from the tray saves): nothing is stored,
// the box stays under the edit, typing goes on into it, and Enter stores it once.
TEST_F(ViewEditingScenarioTest, ASubjectTypedInPlaceOutlivesAReloadOfTheSameDays)
{
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    Active()->GoToDate(1, m_today);
    const auto stored = [this](const QString &subject) {
        int n = 0;
        m_doc.EnumAllEvents([&](std::uint32_t id) {
            CEventItem e(id);
            n += m_doc.LoadEvent(e) == S_OK && e.GetSubject() == subject;
            return S_OK;
        });
        return n;
    };
    ASSERT_TRUE(PickDay(*View(), m_today));
    FocusView(*View());
    View()->OnChar(QLatin1Char('H'));
    ASSERT_TRUE(View()->IsEditing());
    QLineEdit *edit = WindowOf(*View())->GetEdit();
    QTest::keyClicks(edit, QStringLiteral("alf"));
    QApplication::processEvents();

    CEventItem other;
    other.SetSubject(QStringLiteral("Saved elsewhere"));
    other.SetStart(CDateTime(m_today.GetYear(), m_today.GetMonth(), m_today.GetDay(), 9, 0));
    other.SetDuration(CDateSpan::FromMinutes(30));
    ASSERT_EQ(m_doc.StoreEvent(other, true), S_OK);
    Window()->RefreshViews(false, true);
    QApplication::processEvents();

    EXPECT_EQ(EntriesOf(*View(), other.GetRecordId()), 1) << "the reload did not run";
    EXPECT_EQ(stored(QStringLiteral("Half")), 0) << "the reload stored what was typed";
    ASSERT_TRUE(View()->IsEditing());
    EXPECT_EQ(View()->GetHost()->EditText(), QStringLiteral("Half"));
    EXPECT_EQ(EntriesOf(*View(), 0), 1) << "the new item's box went";
    QTest::keyClicks(edit, QStringLiteral("way"));
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(View()->IsEditing());
    EXPECT_EQ(stored(QStringLiteral("Halfway")), 1);
    EXPECT_EQ(stored(QStringLiteral("Half")), 0);
    EXPECT_EQ(EntriesOf(*View(), 0), 0);
}

// Renamed at its current instance, a recurring task splits: the instance stays in the view under
// the new subject, focused, and the series goes on at its next due date.
TEST_F(ViewEditingScenarioTest, RenamingARecurringTasksInstanceInPlaceKeepsItInTheView)
{
    CTaskItem task;
    task.SetSubject(QStringLiteral("Water plants"));
    task.SetDueDate(m_today);
    task.SetRecurrence(Recur::Weekly | Recur::ByDate | Recur::Saturday, 1, 0, m_today, CDateTime());
    ASSERT_EQ(m_doc.StoreTask(task, true), S_OK);
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    Active()->GoToDate(1, m_today);
    CCalendarViewCtrl &view = *View();
    ASSERT_TRUE(Select(view, QStringLiteral("Water plants")));

    RenameInPlace(view, QStringLiteral("Water the fern"));

    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    const CDisplayItem *focused = view.GetEntry(view.GetFocusedEntry());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->GetSubject(), QStringLiteral("Water the fern"));
    EXPECT_TRUE(focused->HasState(CDisplayItem::StateSelected));
    const std::vector<CTaskItem> stored = StoredTasks();
    ASSERT_EQ(stored.size(), 2u);
    for (const CTaskItem &t : stored) {
        if (t.GetSubject() == QStringLiteral("Water the fern")) {
            EXPECT_EQ(t.GetDueDate().DatePart(), m_today);
            EXPECT_EQ(t.GetRecordId(), focused->GetItemRef());
        } else {
            EXPECT_EQ(t.GetSubject(), QStringLiteral("Water plants"));
            EXPECT_EQ(t.GetDueDate().DatePart(), CDateTime(2026, 12, 19));
        }
    }
}

// Tab and Shift+Tab pressed in a view step through its items; the keyboard focus stays there.
TEST_F(ViewEditingScenarioTest, TabAndShiftTabStepThroughTheItemsOfTheView)
{
    for (const auto &[subject, hour] : {std::pair{"Breakfast", 8}, std::pair{"Dentist", 11}}) {
        CEventItem event;
        event.SetSubject(QString::fromLatin1(subject));
        event.SetStart(CDateTime(2026, 12, 12, hour, 0));
        event.SetDuration(CDateSpan::FromMinutes(30));
        ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    }
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    Active()->GoToDate(1, m_today);
    CCalendarViewCtrl &view = *View();
    ASSERT_TRUE(PickDay(view, m_today));
    FocusView(view);
    QWidget *viewWindow = QApplication::focusWidget();
    ASSERT_EQ(viewWindow, WindowOf(view));
    auto focusedSubject = [&view] {
        const CDisplayItem *e = view.GetEntry(view.GetFocusedEntry());
        return e ? e->GetSubject() : QString();
    };
    // From the 14:00 cell the next item is none: Tab goes round to the first one's cell first.
    view.SetCurrentCell(0);
    view.SetAnchorCell(0);
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), viewWindow);
    EXPECT_EQ(focusedSubject(), QStringLiteral("Breakfast"));
    Press(Qt::Key_Tab);
    EXPECT_EQ(focusedSubject(), QStringLiteral("Dentist"));
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), viewWindow);
    EXPECT_EQ(focusedSubject(), QStringLiteral("Breakfast"));
}

// Text pasted with no drop point opens the editor on the day (and in the time grid the time) the
// person picked, never on the first cell of the view.
TEST_F(ViewEditingScenarioTest, PastedTextOpensTheEditorWhereThePersonPicked)
{
    struct Case
    {
        const char *what;
        int view;
        CDateTime picked;
        bool timed; // the time grid: the picked row's time too
    };
    const Case cases[] = {
        {"month", ShellCmd::ViewMonth, CDateTime(2026, 12, 23), false},
        {"week", ShellCmd::ViewWeek, CDateTime(2026, 12, 10), false},
        {"day", ShellCmd::ViewDay, CDateTime(2026, 12, 12), true},
    };
    OpenWindow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Window()->RunCommand(c.view));
        Active()->GoToDate(1, m_today);
        ASSERT_TRUE(PickDay(*View(), c.picked));
        QGuiApplication::clipboard()->setText(QStringLiteral("Lunch with Ann"));
        CDateTime start;
        QString subject;
        ASSERT_TRUE(WithDialog<CEditEventDlg>([&] { Window()->RunCommand(ShellCmd::Paste); },
                                              [&](CEditEventDlg &d) {
                                                  start = d.GetModel().GetEvent().GetStart();
                                                  subject = d.GetModel().GetEvent().GetSubject();
                                              }));
        EXPECT_EQ(subject, QStringLiteral("Lunch with Ann"));
        EXPECT_EQ(start.DatePart(), c.picked);
        if (c.timed)
            EXPECT_EQ(start, CDateTime(2026, 12, 12, 14, 0));
    }
}

// Copied items leave their subjects as plain text that other programs take as it stands: one to
// a line, no carriage return and no NUL.
TEST_F(ViewEditingScenarioTest, CopyLeavesTheSubjectsAsPlainText)
{
    for (const auto &[subject, hour] : {std::pair{"Breakfast", 8}, std::pair{"Dentist", 11}}) {
        CEventItem event;
        event.SetSubject(QString::fromLatin1(subject));
        event.SetStart(CDateTime(2026, 12, 12, hour, 0));
        event.SetDuration(CDateSpan::FromMinutes(30));
        ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    }
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    Active()->GoToDate(1, m_today);
    CCalendarViewCtrl &view = *View();
    ASSERT_TRUE(Select(view, QStringLiteral("Dentist")));
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Copy));
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")), QByteArray("Dentist"));

    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewEventList));
    CCalendarViewCtrl &list = *View();
    ASSERT_TRUE(Select(list, QStringLiteral("Dentist")));
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Copy));
    const QByteArray table = QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain"));
    EXPECT_FALSE(table.contains('\r'));
    EXPECT_FALSE(table.contains('\0'));
    EXPECT_TRUE(table.contains("Dentist")) << table.toStdString();
}

// A completed task's subject reads struck out in the in-place edit as in its box.
TEST_F(ViewEditingScenarioTest, ACompletedTasksSubjectIsStruckOutInTheInPlaceEdit)
{
    for (const bool completed : {false, true}) {
        SCOPED_TRACE(completed);
        CTaskItem task;
        task.SetSubject(QStringLiteral("Buy stamps"));
        task.SetDueDate(m_today);
        if (completed)
            task.MarkCompleted(m_today);
        ASSERT_EQ(m_doc.StoreTask(task, true), S_OK);
        OpenWindow();
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
        Active()->GoToDate(1, m_today);
        CCalendarViewCtrl &view = *View();
        ASSERT_TRUE(Select(view, QStringLiteral("Buy stamps")));
        FocusView(view);
        Press(Qt::Key_F2);
        QLineEdit *edit = WindowOf(view)->GetEdit();
        ASSERT_TRUE(edit->isVisible());
        EXPECT_EQ(edit->font().strikeOut(), completed);
        QTest::keyClick(edit, Qt::Key_Escape);
        delete Window();
        m_frame.reset();
        m_doc.DeleteTask(task.GetRecordId(), false, false);
    }
}

// While the Zoom Day list of a day stands over the view, the view under it shows no item tips.
TEST_F(ViewEditingScenarioTest, TheViewShowsNoTipsUnderAnOpenZoomDayList)
{
    CEventItem event;
    event.SetSubject(QStringLiteral("Dentist"));
    event.SetStart(CDateTime(2026, 12, 12, 11, 0));
    event.SetDuration(CDateSpan::FromMinutes(30));
    ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    Active()->GoToDate(1, m_today);
    CCalendarViewCtrl &view = *View();
    QPoint at;
    for (int i = 0; i < view.GetEntryCount(); ++i)
        if (view.GetEntry(i)->GetSubject() == QStringLiteral("Dentist"))
            at = view.GetEntryRect(i).center();
    ASSERT_FALSE(at.isNull());
    CCalendarViewWnd *wnd = WindowOf(view);
    // The tip the point shows now: a tip still fading out from the last ask is not it.
    auto tipAt = [&] {
        QToolTip::hideText();
        for (int i = 0; i < 100 && QToolTip::isVisible(); ++i)
            QTest::qWait(10);
        QHelpEvent help(QEvent::ToolTip, at, wnd->mapToGlobal(at));
        QApplication::sendEvent(wnd, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_TRUE(tipAt().contains(QStringLiteral("Dentist")));
    ASSERT_TRUE(PickDay(view, m_today));
    ASSERT_TRUE(Active()->OnCommand(kCmdZoomDay));
    QApplication::processEvents();
    ASSERT_NE(CDayZoomList::Current(), nullptr);
    EXPECT_TRUE(tipAt().isEmpty()) << tipAt().toStdString();
    CDayZoomList::Current()->close();
    QToolTip::hideText();
}

} // namespace

namespace {
// Ctrl+C, Ctrl+V on a row of the Event List: the copy joins the list and the row chosen before
// is still the chosen one, alone; Down goes on from it to the next row.
TEST_F(ViewEditingScenarioTest, APasteInTheEventListKeepsTheChosenRow)
{
    for (const auto &[subject, day] :
         {std::pair{"Alpha", 14}, std::pair{"Bravo", 15}, std::pair{"Charlie", 16}}) {
        CEventItem event;
        event.SetSubject(QString::fromLatin1(subject));
        event.SetStart(CDateTime(2026, 12, day, 9, 0));
        event.SetDuration(CDateSpan::FromMinutes(30));
        ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    }
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewEventList));
    CCalendarViewCtrl &list = *View();
    ASSERT_TRUE(Select(list, QStringLiteral("Bravo")));
    const std::uint32_t original = list.GetEntry(list.GetFocusedEntry())->GetItemRef();
    FocusView(list);
    Press(Qt::Key_C, Qt::ControlModifier);
    Press(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(list.GetEntryCount(), 4);
    const int focused = list.GetFocusedEntry();
    ASSERT_GE(focused, 0) << "no row chosen after the paste";
    EXPECT_EQ(list.GetEntry(focused)->GetItemRef(), original);
    EXPECT_EQ(list.GetSelectedCount(), 1);
    EXPECT_TRUE(list.GetEntry(focused)->HasState(CDisplayItem::StateSelected));
    Press(Qt::Key_Down);
    ASSERT_EQ(list.GetFocusedEntry(), focused + 1);
    EXPECT_EQ(list.GetSelectedCount(), 1);
}
} // namespace
