// Every box and question that a reminder window, an editor opened from the tray, the TaskPad and
// the Zoom Day list raise, on a desktop with a window manager: each comes up answerable, takes
// the answer a person gives through its enabled buttons or keys, and the program does what was
// answered.
#include "DesktopProgramFixture.h"

#include "containers/base/ViewContainer.h"
#include "containers/tasks/TaskListWnd.h"
#include "containers/tasks/TaskPad.h"
#include "core/items/ItemTestUtil.h"
#include "core/system/StringTable.h"
#include "editing/base/EditingStrings.h"
#include "shell/mainwnd/MainBaseArea.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/reminders/ReminderCaption.h"
#include "toolkit/controls/DurationComboBox.h"
#include "toolkit/controls/FlatButton.h"
#include "toolkit/controls/LinkButton.h"
#include "views/base/CalendarViewCtrl.h"
#include "views/zoom/DayZoomList.h"

#include <QListWidget>

namespace {

class EveryBoxDesktopTest : public DesktopProgramFixture
{
  protected:
    // The subjects of the tasks in the file.
    QStringList TaskSubjects()
    {
        QStringList subjects;
        Doc().EnumAllTasks([&](std::uint32_t id) {
            CTaskItem task(id);
            if (Doc().LoadTask(task) == S_OK && !task.HasFlag(CCalendarItem::FlagDeleted))
                subjects << task.GetSubject();
            return S_OK;
        });
        return subjects;
    }
    // The subjects of the tasks in the file, then those of its events.
    QStringList Subjects()
    {
        QStringList subjects = TaskSubjects();
        Doc().EnumAllEvents([&](std::uint32_t id) {
            CEventItem event(id);
            if (Doc().LoadEvent(event) == S_OK && !event.HasFlag(CCalendarItem::FlagDeleted))
                subjects << event.GetSubject();
            return S_OK;
        });
        return subjects;
    }
    bool EventExists(std::uint32_t id)
    {
        CEventItem event(id);
        return Doc().LoadEvent(event) == S_OK && !event.HasFlag(CCalendarItem::FlagDeleted);
    }
    bool TaskExists(std::uint32_t id)
    {
        CTaskItem task(id);
        return Doc().LoadTask(task) == S_OK && !task.HasFlag(CCalendarItem::FlagDeleted);
    }
    // Shows the view on 12 March 2024 with its items as the file has them.
    void ShowView(int command) { DesktopProgramFixture::ShowView(command, At(2024, 3, 12)); }
    CDayZoomList *OpenZoom() { return DesktopProgramFixture::OpenZoom(ShellCmd::ViewMonth, At(2024, 3, 12)); }
    bool OccurrenceDeleted(std::uint32_t id, const CDateTime &occurrence)
    {
        CEventItem event(id);
        if (Doc().LoadEvent(event) != S_OK)
            return false;
        const CRecurrenceException *exception = event.GetException(occurrence, false);
        return exception && exception->IsDeleted();
    }
};

using Step = DesktopProgramFixture::Step;

// What a person answers in a reminder window, with the main window up and with the program in
// the tray alone: the occurrence-or-series question of Delete, Convert's question and the
// editor it opens, every snooze warning, Properties, Open's editor and the question of its
// Cancel, and Print's dialog. None of them may come up grey or dead.
TEST_F(EveryBoxDesktopTest, AReminderWindowsBoxesTakeTheirAnswers)
{
    const QString deleteCaption = EditingText(EditText::ConfirmDeleteCaption);
    const QString saveChanges = EditingText(EditText::SaveChangesQuestion);
    struct Row
    {
        const char *name;
        std::uint32_t recurrence;
        std::function<void(CReminderDlg *)> act;
        std::vector<Step> steps;
        bool stays; // the reminder window is still up afterwards
        std::function<void(std::uint32_t id, const CDateTime &occurrence)> check;
    };
    const std::uint32_t daily = Recur::Daily | Recur::ByDate;
    auto click = [](auto pick) { return [pick](CReminderDlg *w) { DesktopPerson::Click(pick(w)); }; };
    auto snooze = [](const QString &span, bool beforeStart = false) {
        return [span, beforeStart](CReminderDlg *w) {
            if (beforeStart)
                DesktopPerson::Click(w->BeforeStartBox());
            TypeSnooze(w, span);
            DesktopPerson::Click(w->SnoozeButton());
        };
    };
    auto menu = [](int command) { return [command](CReminderDlg *w) { CaptionCommand(w, command); }; };
    const std::vector<Row> rows = {
        {"Delete, Cancel",
         daily,
         click([](CReminderDlg *w) { return w->DeleteButton(); }),
         {{deleteCaption, {}, {}, QStringLiteral("Cancel")}},
         true,
         [this](std::uint32_t id, const CDateTime &) { EXPECT_TRUE(EventExists(id)); }},
        {"Delete this occurrence",
         daily,
         click([](CReminderDlg *w) { return w->DeleteButton(); }),
         {{deleteCaption, EditingText(EditText::DeleteThisOccurrence), {}, QStringLiteral("OK")}},
         false,
         [this](std::uint32_t id, const CDateTime &occurrence) {
             EXPECT_TRUE(EventExists(id));
             EXPECT_TRUE(OccurrenceDeleted(id, occurrence));
         }},
        {"Delete the series",
         daily,
         click([](CReminderDlg *w) { return w->DeleteButton(); }),
         {{deleteCaption, EditingText(EditText::DeleteAll), {}, QStringLiteral("key:Return")}},
         false,
         [this](std::uint32_t id, const CDateTime &) { EXPECT_FALSE(EventExists(id)); }},
        {"Convert, No",
         0,
         menu(ReminderCmd::Convert),
         {{QStringLiteral("Are you sure"), {}, {}, QStringLiteral("No")}},
         true,
         [this](std::uint32_t id, const CDateTime &) { EXPECT_TRUE(EventExists(id)); }},
        {"Convert a series, Yes",
         daily,
         menu(ReminderCmd::Convert),
         {{QStringLiteral("is a recurring event"), {}, {}, QStringLiteral("Yes")},
          {QStringLiteral("CEditTaskDlg"), {}, {}, QStringLiteral("OK")}},
         false,
         [this](std::uint32_t id, const CDateTime &) {
             EXPECT_FALSE(EventExists(id));
             EXPECT_TRUE(TaskSubjects().contains(QStringLiteral("Convert a series, Yes")));
         }},
        {"Snooze past the next occurrence",
         daily,
         snooze(QStringLiteral("2 days")),
         {{QStringLiteral("after the next occurrence"), {}, {}, QStringLiteral("OK")}},
         true,
         {}},
        {"Snooze zzz",
         0,
         snooze(QStringLiteral("zzz")),
         {{QStringLiteral("is not valid"), {}, {}, QStringLiteral("key:Return")}},
         true,
         {}},
        {"Snooze 0",
         0,
         snooze(QStringLiteral("0")),
         {{QStringLiteral("is not valid"), {}, {}, QStringLiteral("key:Escape")}},
         true,
         {}},
        {"Snooze too long",
         0,
         snooze(QStringLiteral("400 days")),
         {{QStringLiteral("shorter duration"), {}, {}, QStringLiteral("key:space")}},
         true,
         {}},
        {"Snooze before start",
         0,
         snooze(QStringLiteral("30 minutes"), true),
         {{QStringLiteral("appear before start"), {}, {}, QStringLiteral("OK")}},
         true,
         {}},
        {"Properties",
         daily,
         menu(ReminderCmd::Properties),
         {{QStringLiteral("CPropertiesDlg"), {}, {}, QStringLiteral("Close")}},
         true,
         {}},
        {"Open, Cancel",
         daily,
         click([](CReminderDlg *w) { return w->OpenButton(); }),
         {{QStringLiteral("CEditEventDlg"), {}, {}, QStringLiteral("Cancel")}},
         true,
         {}},
        {"Open, changed, Cancel, No",
         0,
         click([](CReminderDlg *w) { return w->OpenButton(); }),
         {{QStringLiteral("CEditEventDlg"), {}, QStringLiteral(" again"), QStringLiteral("Cancel")},
          {saveChanges, {}, {}, QStringLiteral("No")}},
         true,
         [this](std::uint32_t id, const CDateTime &) {
             CEventItem event(id);
             ASSERT_EQ(Doc().LoadEvent(event), S_OK);
             EXPECT_EQ(event.GetSubject(), QStringLiteral("Open, changed, Cancel, No"));
         }},
        {"Print",
         0,
         menu(ReminderCmd::Print),
         {{QStringLiteral("CPrintDialogQV"), {}, {}, QStringLiteral("Cancel")}},
         true,
         {}},
    };

    for (const bool mainWindow : {false, true}) {
        SetClock(At(2024, 3, 12, 8, 0));
        StartProgram(mainWindow);
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(row.name) + (mainWindow ? ", main window up" : ", in the tray"));
            const QString subject = QString::fromLatin1(row.name);
            SetClock(At(2024, 3, 12, 8, 0));
            const std::uint32_t id = AddEvent(subject, At(2024, 3, 12, 9, 0), row.recurrence);
            SetClock(At(2024, 3, 12, 8, 50));
            Due();
            QPointer<CReminderDlg> window = Reminder(subject);
            ASSERT_TRUE(window);
            const CDateTime occurrence = window->Content().occurrenceDate;
            DesktopPerson::Activate(window);
            Answer([&] { row.act(window); }, row.steps);
            if (row.stays) {
                ASSERT_TRUE(window && window->isVisible()) << "the reminder went";
                // It answers again once what it opened has gone: Accept dismisses it (the window
                // that took the focus back may cover it: a click brings it up first).
                EXPECT_TRUE(WaitUntil([&] { return window && window->AcceptButton()->isEnabled(); }));
                DesktopPerson::Activate(window);
                DesktopPerson::Click(window->AcceptButton());
            }
            EXPECT_TRUE(Gone(window)) << "the reminder stayed";
            if (row.check)
                row.check(id, occurrence);
        }
        Stop();
    }
}

// What a person answers in an editor opened from the tray while the program has no main window:
// the question of its Cancel with each answer, and the dialogs of its buttons, in the event's
// editor and the task's.
TEST_F(EveryBoxDesktopTest, AnEditorFromTheTraysBoxesTakeTheirAnswers)
{
    const QString saveChanges = EditingText(EditText::SaveChangesQuestion);
    struct Row
    {
        const char *name;
        QStringList trayEntries;
        std::vector<Step> steps;
        // The subject that is in the file afterwards, or empty when nothing was stored.
        const char *stored;
    };
    const QStringList newTask{QStringLiteral("New &Task")};
    const QStringList newEvent{QStringLiteral("&New Event"), QStringLiteral("Appointment")};
    const QString task = QStringLiteral("CEditTaskDlg");
    const QString event = QStringLiteral("CEditEventDlg");
    const std::vector<Row> rows = {
        {"task typed, Cancel, No",
         newTask,
         {{task, {}, QStringLiteral("Buy milk"), QStringLiteral("Cancel"), true},
          {saveChanges, {}, {}, QStringLiteral("No")}},
         nullptr},
        {"task typed, Cancel, Cancel, then Yes",
         newTask,
         {{task, {}, QStringLiteral("Call Ann"), QStringLiteral("Cancel"), true},
          {saveChanges, {}, {}, QStringLiteral("Cancel")},
          {task, {}, {}, QStringLiteral("Cancel"), true},
          {saveChanges, {}, {}, QStringLiteral("Yes")}},
         "Call Ann"},
        {"task, Setup",
         newTask,
         {{task, {}, {}, QStringLiteral("Set&up..."), true},
          {QStringLiteral("CReminderOptionsDlg"), {}, {}, QStringLiteral("Cancel")},
          {task, {}, {}, QStringLiteral("Cancel")}},
         nullptr},
        {"task, Recurrence",
         newTask,
         {{task, {}, {}, QStringLiteral("&Recurrence..."), true},
          {QStringLiteral("CTaskRecurrenceDlg"), {}, {}, QStringLiteral("Cancel")},
          {task, {}, {}, QStringLiteral("Cancel")}},
         nullptr},
        {"task, Categories",
         newTask,
         {{task, {}, {}, QStringLiteral("Cate&gories..."), true},
          {QStringLiteral("CCategoriesDlg"), {}, {}, QStringLiteral("Cancel")},
          {task, {}, {}, QStringLiteral("Cancel")}},
         nullptr},
        {"event typed, Cancel, Yes",
         newEvent,
         {{event, {}, QStringLiteral("Dentist"), QStringLiteral("Cancel"), true},
          {saveChanges, {}, {}, QStringLiteral("key:Return")}},
         "Dentist"},
        // What the options' OK took in is a change of the event: Escape asks before it is lost.
        {"event, Setup, OK, Escape, No",
         newEvent,
         {{event, {}, {}, QStringLiteral("Set&up..."), true},
          {QStringLiteral("CReminderOptionsDlg"), {}, {}, QStringLiteral("OK")},
          {event, {}, {}, QStringLiteral("key:Escape"), true},
          {saveChanges, {}, {}, QStringLiteral("No")}},
         nullptr},
        {"event, Recurrence",
         newEvent,
         {{event, {}, {}, QStringLiteral("&Recurrence..."), true},
          {QStringLiteral("CEventRecurrenceDlg"), {}, {}, QStringLiteral("Cancel")},
          {event, {}, {}, QStringLiteral("Cancel")}},
         nullptr},
    };
    StartProgram(false);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QStringList before = Subjects();
        Answer([&] { TrayCommand(row.trayEntries); }, row.steps);
        // No box and no editor is left up.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        for (QWidget *w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible() && (w->inherits("CEditTaskDlg") || w->inherits("CEditEventDlg")))
                << "left up: " << DesktopPerson::TextOf(*w).toStdString();
        QStringList expected = before;
        if (row.stored)
            expected << QString::fromLatin1(row.stored);
        QStringList after = Subjects();
        expected.sort();
        after.sort();
        EXPECT_EQ(after.join(QLatin1Char('|')).toStdString(), expected.join(QLatin1Char('|')).toStdString());
    }
}

// What a person answers in the TaskPad beside the Day view: Delete's question with each answer,
// a locked task's refusal, a recurring task's occurrence-or-series question, Convert's question,
// Open's editor, Properties and Print.
TEST_F(EveryBoxDesktopTest, TheTaskPadsBoxesTakeTheirAnswers)
{
    struct Row
    {
        const char *name;
        std::uint32_t flags;
        bool recurring;
        QString entry; // the context menu's entry, or empty for a double click on the row
        std::vector<Step> steps;
        bool stays; // the task is still in the file afterwards
    };
    const QString yes = QStringLiteral("Yes"), no = QStringLiteral("No");
    const std::vector<Row> rows = {
        {"delete, No", 0, false, LoadResString(20712), {{QStringLiteral("Are you sure"), {}, {}, no}}, true},
        {"delete, Yes",
         0,
         false,
         LoadResString(20712),
         {{QStringLiteral("Are you sure"), {}, {}, yes}},
         false},
        {"delete locked",
         CCalendarItem::FlagLocked,
         false,
         LoadResString(20712),
         {{QStringLiteral("cannot be deleted"), {}, {}, QStringLiteral("OK")}},
         true},
        {"delete recurring, Cancel",
         0,
         true,
         LoadResString(20712),
         {{EditingText(EditText::ConfirmDeleteCaption), {}, {}, QStringLiteral("Cancel")}},
         true},
        {"convert, No",
         0,
         false,
         LoadResString(20714),
         {{QStringLiteral("convert this task"), {}, {}, no}},
         true},
        {"convert, Yes",
         0,
         false,
         LoadResString(20714),
         {{QStringLiteral("convert this task"), {}, {}, yes},
          {QStringLiteral("CEditEventDlg"), {}, {}, QStringLiteral("Cancel")}},
         false},
        {"open, Cancel",
         0,
         false,
         QString(),
         {{QStringLiteral("CEditTaskDlg"), {}, {}, QStringLiteral("Cancel")}},
         true},
        {"properties",
         0,
         false,
         LoadResString(20717),
         {{QStringLiteral("CPropertiesDlg"), {}, {}, QStringLiteral("Close")}},
         true},
        {"print",
         0,
         false,
         LoadResString(20709),
         {{QStringLiteral("CPrintDialogQV"), {}, {}, QStringLiteral("Cancel")}},
         true},
    };
    StartProgram(true);
    ShowView(ShellCmd::ViewDay);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        CTaskItem task;
        task.SetSubject(QString::fromLatin1(row.name));
        task.SetDueDate(At(2024, 3, 12));
        if (row.recurring)
            task.SetRecurrence(Recur::Daily | Recur::ByDate, 1, 0, At(2024, 3, 12), CDateTime());
        task.SetFlags(task.GetFlags() | row.flags);
        ASSERT_EQ(Doc().StoreTask(task, true), S_OK);
        Window()->RefreshViews(true, true);
        const QPoint at = PadRow(task.GetSubject());
        ASSERT_GE(at.x(), 0) << "not in the TaskPad";
        QWidget *pad = Area()->TaskPad()->Window();
        Answer(
            [&] {
                DesktopPerson::Click(pad, at);
                if (row.entry.isEmpty())
                    DesktopPerson::Click(pad, at, 1, true);
                else
                    DesktopPerson::ContextMenu(pad, at, {row.entry});
            },
            row.steps);
        EXPECT_EQ(TaskExists(task.GetRecordId()), row.stays);
        // The pad shows a few rows only: the next row's task takes this one's place.
        if (TaskExists(task.GetRecordId()))
            Doc().DeleteTask(task.GetRecordId(), false, true);
    }
}

// What a person answers in the Zoom Day list of a Month view day: Delete's question, a locked
// item's refusal, a series' occurrence-or-series question, both Convert questions, Open's
// editor, Properties and Print.
TEST_F(EveryBoxDesktopTest, TheZoomDayListsBoxesTakeTheirAnswers)
{
    struct Row
    {
        const char *name;
        bool task;
        std::uint32_t flags;
        std::uint32_t recurrence;
        const char *entry;
        std::vector<Step> steps;
        bool stays; // the item is still in the file afterwards
    };
    const QString yes = QStringLiteral("Yes"), no = QStringLiteral("No");
    const std::uint32_t daily = Recur::Daily | Recur::ByDate;
    const std::vector<Row> rows = {
        {"delete, No", false, 0, 0, "&Delete", {{QStringLiteral("Are you sure"), {}, {}, no}}, true},
        {"delete, Yes", false, 0, 0, "&Delete", {{QStringLiteral("Are you sure"), {}, {}, yes}}, false},
        {"delete locked",
         false,
         CCalendarItem::FlagLocked,
         0,
         "&Delete",
         {{QStringLiteral("cannot be deleted"), {}, {}, QStringLiteral("OK")}},
         true},
        {"delete an occurrence, Cancel",
         false,
         0,
         daily,
         "&Delete",
         {{EditingText(EditText::ConfirmDeleteCaption), {}, {}, QStringLiteral("Cancel")}},
         true},
        {"event to task, No",
         false,
         0,
         0,
         "Convert &Event to Task",
         {{QStringLiteral("convert"), {}, {}, no}},
         true},
        // The event it became opens in its editor.
        {"task to event, Yes",
         true,
         0,
         0,
         "Con&vert Task to Event",
         {{QStringLiteral("convert"), {}, {}, yes},
          {QStringLiteral("CEditEventDlg"), {}, {}, QStringLiteral("Cancel")}},
         false},
        {"open, Cancel",
         false,
         0,
         0,
         "&Open",
         {{QStringLiteral("CEditEventDlg"), {}, {}, QStringLiteral("Cancel")}},
         true},
        {"properties",
         false,
         0,
         0,
         "P&roperties",
         {{QStringLiteral("CPropertiesDlg"), {}, {}, QStringLiteral("Close")}},
         true},
        {"print",
         false,
         0,
         0,
         "&Print",
         {{QStringLiteral("CPrintDialogQV"), {}, {}, QStringLiteral("Cancel")}},
         true},
    };
    StartProgram(true);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::uint32_t id = 0;
        if (row.task) {
            CTaskItem task;
            task.SetSubject(QString::fromLatin1(row.name));
            task.SetDueDate(At(2024, 3, 12));
            task.SetFlags(task.GetFlags() | row.flags);
            ASSERT_EQ(Doc().StoreTask(task, true), S_OK);
            id = task.GetRecordId();
        } else {
            CEventItem event;
            event.SetSubject(QString::fromLatin1(row.name));
            event.SetStart(At(2024, 3, 12, 14, 0));
            event.SetDuration(CDateSpan(0, 0, 30, 0));
            if (row.recurrence != 0)
                event.SetRecurrence(row.recurrence, 1, 0, event.GetStart(), CDateTime());
            event.SetFlags(event.GetFlags() | row.flags);
            ASSERT_EQ(Doc().StoreEvent(event, true), S_OK);
            id = event.GetRecordId();
        }
        CDayZoomList *zoom = OpenZoom();
        ASSERT_NE(zoom, nullptr) << "the Zoom Day list did not open";
        Answer([&] { ZoomRowCommand(zoom, QString::fromLatin1(row.name), QString::fromLatin1(row.entry)); },
               row.steps);
        EXPECT_EQ(row.task ? TaskExists(id) : EventExists(id), row.stays);
        if (CDayZoomList *open = CDayZoomList::Current())
            open->close();
        DesktopPerson::Settle(100);
    }
}

} // namespace
