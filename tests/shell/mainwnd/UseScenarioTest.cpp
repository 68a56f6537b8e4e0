// A person's morning with the program, on the real main window over a temporary data file: items
// made, changed, copied and deleted from the views and the TaskPad, an option changed and seen, a
// view customised; then the file is closed and opened again
// and every item is as it was left.
#include "MainWndFixture.h"

#include "containers/customize/CustomizeCalendarViewDlg.h"
#include "core/items/DisplayItem.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/system/AppSettings.h"
#include "editing/base/NotesEdit.h"
#include "editing/event/EditEventDlg.h"
#include "editing/task/EditTaskDlg.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/options/OptionsAdvancedModel.h"
#include "shell/options/OptionsAdvancedPage.h"
#include "shell/options/OptionsCommand.h"
#include "shell/options/OptionsDlg.h"
#include "shell/reminders/ReminderDlg.h"
#include "shell/reminders/ReminderWindows.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"
#include "toolkit/controls/DurationComboBox.h"
#include "toolkit/controls/TreeOptionsCtrl.h"
#include "toolkit/controls/FlatButton.h"
#include "toolkit/sheets/PropertySheetBase.h"
#include "views/base/CalendarViewCtrl.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <map>

namespace {

struct Kept
{
    QString subject;
    double start = 0;
    double minutes = 0;
    std::uint32_t flags = 0;
    bool operator==(const Kept &) const = default;
};

class UseScenarioTest : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        MainWndFixture::SetUp();
        m_settingsBefore = ProgramSettings();
    }
    void TearDown() override
    {
        ProgramSettings() = m_settingsBefore;
        MainWndFixture::TearDown();
    }

    static void TypeSubjectAndSave(QDialog &dialog, const QString &subject)
    {
        auto *field = dialog.findChild<CNotesEdit *>(QStringLiteral("subject"));
        ASSERT_NE(field, nullptr);
        field->setPlainText(subject);
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    }
    // Clicks the entry in the view, as a person selects it.
    bool Select(const QString &subject)
    {
        CCalendarViewCtrl *view = Active()->GetViewCtrl();
        for (int i = 0; view && i < view->GetEntryCount(); ++i) {
            if (view->GetEntry(i)->GetSubject() != subject)
                continue;
            const QRect r = view->GetEntryRect(i);
            if (r.isEmpty())
                return false;
            view->OnLeftDown(r.center(), 0);
            view->OnLeftButtonUp(r.center());
            QApplication::processEvents();
            return view->GetFirstSelectedEntry() == i;
        }
        return false;
    }
    QStringList ViewSubjects() const
    {
        QStringList subjects;
        CCalendarViewCtrl *view = Active()->GetViewCtrl();
        for (int i = 0; view && i < view->GetEntryCount(); ++i)
            subjects << view->GetEntry(i)->GetSubject();
        subjects.sort();
        return subjects;
    }
    std::map<std::uint32_t, Kept> Events()
    {
        std::map<std::uint32_t, Kept> all;
        m_doc.EnumAllEvents([&](std::uint32_t id) {
            CEventItem e(id);
            if (m_doc.LoadEvent(e) == S_OK)
                all[id] = {e.GetSubject(), e.GetStart().Value(), e.GetDuration().Value() * 1440.0, e.GetFlags()};
            return S_OK;
        });
        return all;
    }
    std::map<std::uint32_t, Kept> Tasks()
    {
        std::map<std::uint32_t, Kept> all;
        m_doc.EnumAllTasks([&](std::uint32_t id) {
            CTaskItem t(id);
            if (m_doc.LoadTask(t) == S_OK)
                all[id] = {t.GetSubject(), t.GetDueDate().Value(), 0, t.GetFlags()};
            return S_OK;
        });
        return all;
    }

    static void SetNow(const CDateTime &now)
    {
        SetNowProvider([now] { return now; });
        UpdateToday();
    }
    // The document's timers run through the frame, as the application wires them; the first
    // minute's scan timer has passed and the due timer is armed.
    void StartReminderTimers()
    {
        m_doc.SetTimerPort(m_frame.get());
        ASSERT_NE(m_doc.ArmReminderTimer(), 0);
        m_frame->OnTimer(CCalendarDocument::kScanTimer);
    }
    // The program closed and started again on the same file, its timers running.
    void Reopen()
    {
        m_doc.SetTimerPort(nullptr);
        delete Window();
        m_frame.reset();
        m_doc.CloseCalendarFile();
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false), S_OK);
        OpenWindow();
        StartReminderTimers();
    }
    // The due timer's tick, as its QTimer would give it.
    void DueTick()
    {
        m_frame->OnTimer(CCalendarDocument::kDueTimer);
        QApplication::processEvents();
    }
    static QList<CReminderDlg *> ShownReminders()
    {
        QList<CReminderDlg *> shown;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *r = qobject_cast<CReminderDlg *>(w); r && r->isVisible())
                shown << r;
        return shown;
    }

    AppSettings m_settingsBefore;
};

TEST_F(UseScenarioTest, AMorningOfWorkIsThereAfterTheFileIsOpenedAgain)
{
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    Active()->GoToDate(1, m_today);

    // A new event, then changed from the view.
    ASSERT_TRUE(WithDialog<CEditEventDlg>([&] { Window()->RunCommand(ShellCmd::NewEventDefault); },
                                          [](CEditEventDlg &d) { TypeSubjectAndSave(d, QStringLiteral("Lunch")); }));
    ASSERT_TRUE(ViewSubjects().contains(QStringLiteral("Lunch"))) << ViewSubjects().join(", ").toStdString();
    ASSERT_TRUE(Select(QStringLiteral("Lunch")));
    ASSERT_TRUE(WithDialog<CEditEventDlg>([&] { Window()->RunCommand(ShellCmd::OpenItem); },
                                          [](CEditEventDlg &d) { TypeSubjectAndSave(d, QStringLiteral("Team lunch")); }));
    EXPECT_EQ(ViewSubjects(), QStringList({QStringLiteral("Team lunch")}));

    // Copied and pasted: two of them; one deleted after the question.
    ASSERT_TRUE(Select(QStringLiteral("Team lunch")));
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Copy));
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Paste));
    EXPECT_EQ(ViewSubjects(), QStringList({QStringLiteral("Team lunch"), QStringLiteral("Team lunch")}));
    ASSERT_TRUE(Select(QStringLiteral("Team lunch")));
    const int asked = int(m_messages.shown.size());
    m_messages.answer = MessageResult::Yes;
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Delete));
    EXPECT_EQ(int(m_messages.shown.size()), asked + 1) << "confirmed";
    EXPECT_EQ(ViewSubjects(), QStringList({QStringLiteral("Team lunch")}));

    // Options: deleting no longer asks.
    ASSERT_TRUE(WithDialog<COptionsDlg>([&] { RunOptionsCommand(m_doc, *m_frame); }, [](COptionsDlg &d) {
        ASSERT_TRUE(d.Sheet()->SetActivePage(4));
        QApplication::processEvents();
        CTreeOptionsCtrl *tree = d.AdvancedPage()->Tree();
        const auto found = tree->findItems(QStringLiteral("Whether to delete items"), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        tree->SetCheck(found.front(), false);
        d.accept();
    }));
    EXPECT_EQ(ProgramSettings().confirmDelete, 0);

    // A task from the toolbar, shown in the TaskPad beside the week.
    ASSERT_TRUE(WithDialog<CEditTaskDlg>([&] { Window()->RunCommand(ShellCmd::NewTask); },
                                         [](CEditTaskDlg &d) { TypeSubjectAndSave(d, QStringLiteral("Buy stamps")); }));
    ASSERT_TRUE(WithDialog<CEditTaskDlg>([&] { Window()->RunCommand(ShellCmd::NewTask); },
                                         [](CEditTaskDlg &d) { TypeSubjectAndSave(d, QStringLiteral("Old note")); }));
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewTasks));
    ASSERT_TRUE(Select(QStringLiteral("Old note")));
    const int before = int(m_messages.shown.size());
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Delete));
    EXPECT_EQ(int(m_messages.shown.size()), before) << m_messages.LastText().toStdString();
    EXPECT_EQ(ViewSubjects(), QStringList({QStringLiteral("Buy stamps")}));

    // The Week view customised: start times shown.
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    ASSERT_TRUE(WithModal<CCustomizeCalendarViewDlg>([&] { Window()->RunCommand(ShellCmd::CustomizeView); },
                                                      [](CCustomizeCalendarViewDlg &d) {
                                                          for (QCheckBox *box : d.findChildren<QCheckBox *>())
                                                              if (box->text() == QStringLiteral("Show start &time"))
                                                                  box->setChecked(true);
                                                          d.accept();
                                                      }));
    EXPECT_EQ(GetProfileInt(QStringLiteral("Week"), QStringLiteral("ST"), 0), 1);

    // Closed and opened again: every item as it was left.
    const auto events = Events();
    const auto tasks = Tasks();
    ASSERT_EQ(events.size(), 1u);
    ASSERT_EQ(tasks.size(), 1u);
    delete Window();
    m_frame.reset();
    m_doc.CloseCalendarFile();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false), S_OK);
    EXPECT_EQ(Events(), events);
    EXPECT_EQ(Tasks(), tasks);
}

// A reminder due a minute from now shows on the due timer, is snoozed for five minutes, shows
// again and is dismissed; the file opened again keeps the reminder on and does not show it again.
TEST_F(UseScenarioTest, AReminderShowsIsSnoozedShowsAgainAndStaysDismissedAfterReopening)
{
    CEventItem event;
    event.SetSubject(QStringLiteral("Call the bank"));
    event.SetStart(CDateTime(2026, 12, 12, 10, 16));
    event.SetDuration(CDateSpan::FromMinutes(30));
    event.SetReminder(true, CDateSpan::FromMinutes(15));
    ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    const std::uint32_t id = event.GetRecordId();
    auto stored = [&] {
        CEventItem e(id);
        EXPECT_EQ(m_doc.LoadEvent(e), S_OK);
        return e;
    };

    OpenWindow();
    StartReminderTimers();
    DueTick();
    EXPECT_TRUE(ShownReminders().isEmpty()) << "not due before 10:01";

    SetNow(CDateTime(2026, 12, 12, 10, 1, 20));
    DueTick();
    QList<CReminderDlg *> shown = ShownReminders();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.front()->GetRecordId(), id);

    shown.front()->SnoozeCombo()->SetDuration(CDateSpan::FromMinutes(5));
    shown.front()->SnoozeButton()->click();
    QApplication::processEvents();
    EXPECT_TRUE(ShownReminders().isEmpty()) << m_messages.LastText().toStdString();
    EXPECT_TRUE(stored().HasFlag(CCalendarItem::FlagSnoozed));

    // The program closed and started again while the reminder sleeps: the snooze holds.
    Reopen();
    SetNow(CDateTime(2026, 12, 12, 10, 5, 40));
    DueTick();
    DueTick();
    EXPECT_TRUE(ShownReminders().isEmpty()) << "snoozed until 10:06:20";
    SetNow(CDateTime(2026, 12, 12, 10, 6, 40));
    DueTick();
    shown = ShownReminders();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.front()->GetRecordId(), id);

    shown.front()->AcceptButton()->click();
    QApplication::processEvents();
    EXPECT_TRUE(ShownReminders().isEmpty());
    DueTick();
    EXPECT_TRUE(ShownReminders().isEmpty()) << "dismissed stays dismissed";

    // Opened again: a one-time event's dismissed reminder is off, the event itself unchanged.
    Reopen();
    const CEventItem again = stored();
    EXPECT_FALSE(again.HasFlag(CCalendarItem::FlagReminder));
    EXPECT_FALSE(again.HasFlag(CCalendarItem::FlagSnoozed));
    EXPECT_EQ(again.GetSubject(), QStringLiteral("Call the bank"));
    EXPECT_EQ(again.GetStart(), CDateTime(2026, 12, 12, 10, 16));
    SetNow(CDateTime(2026, 12, 12, 10, 8));
    DueTick();
    DueTick();
    EXPECT_TRUE(ShownReminders().isEmpty());
}

} // namespace
