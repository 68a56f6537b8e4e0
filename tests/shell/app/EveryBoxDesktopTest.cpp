// Every box and question that a reminder window, an editor opened from the tray, the TaskPad and
// the Zoom Day list raise, on a desktop with a window manager: each comes up answerable, takes
// the answer a person gives through its enabled buttons or keys, and the program does what was
// answered.
#include "DesktopProgramFixture.h"

#include "core/items/ItemTestUtil.h"
#include "editing/base/EditingStrings.h"
#include "shell/reminders/ReminderCaption.h"
#include "toolkit/controls/DurationComboBox.h"
#include "toolkit/controls/FlatButton.h"
#include "toolkit/controls/LinkButton.h"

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
            if (Doc().LoadTask(task) == S_OK)
                subjects << task.GetSubject();
            return S_OK;
        });
        return subjects;
    }
    bool EventExists(std::uint32_t id)
    {
        CEventItem event(id);
        return Doc().LoadEvent(event) == S_OK && !event.HasFlag(CCalendarItem::FlagDeleted);
    }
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

} // namespace
