// Reminder windows end to end: a temporary data file, a clock the test sets, the document's
// timers fired by hand; the windows open, answer and close as the document's rules say, and
// the file holds the answers after it is opened again. Renders go to the gallery.
#include "shell/reminders/ReminderDlg.h"

#include "common/DialogChecks.h"
#include "common/FakeMessagePort.h"
#include "common/TempProfile.h"
#include "core/dates/DateFormats.h"
#include "core/document/CalendarDocument.h"
#include "core/document/TimerPort.h"
#include "core/items/ItemRef.h"
#include "core/items/ItemTestUtil.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/TaskItem.h"
#include "core/lists/ItemType.h"
#include "core/system/AppSettings.h"
#include "core/system/Messages.h"
#include "editing/base/ItemKey.h"
#include "editing/base/ReminderWindowsGate.h"
#include "editing/event/EditEventDlg.h"
#include "editing/properties/PropertiesDlg.h"
#include "editing/task/EditTaskDlg.h"
#include "shell/reminders/ReminderOptionsDlg.h"
#include "shell/reminders/ReminderPlacement.h"
#include "shell/reminders/ReminderShell.h"
#include "shell/reminders/ReminderTextField.h"
#include "shell/reminders/ReminderWindows.h"
#include "shell/reminders/SetupSoundDlg.h"
#include "shell/sound/FakeSoundOutput.h"
#include "shell/sound/SoundChoicePanel.h"
#include "shell/sound/SoundPlayer.h"
#include "toolkit/controls/CaptionStatic.h"
#include "toolkit/controls/DurationComboBox.h"
#include "toolkit/controls/FlatButton.h"
#include "toolkit/controls/LinkButton.h"
#include "toolkit/controls/LinkOpener.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

class Timers : public ITimerPort
{
  public:
    int SetTimer(int timerId, int ms) override
    {
        armed[timerId] = ms;
        return timerId;
    }
    void KillTimer(int id) override { armed.erase(id); }
    std::map<int, int> armed;
};

class ScriptedShell : public IReminderShell
{
  public:
    bool CanOpenItem(int) const override { return true; }
    void OpenItemEditor(std::unique_ptr<CItemRef> holder, bool newException, bool, bool) override
    {
        opened.push_back(holder->GetRecordId());
        openedNewException = newException;
        openedEventId = holder->GetEvent() ? holder->GetEvent()->GetRecordId() : 0;
    }
    bool CanShowProperties() const override { return false; }
    void ShowProperties(std::unique_ptr<CItemRef>, QWidget *) override {}
    bool CanPrint() const override { return false; }
    void PrintItems(const CItemKeyArray &) override {}
    int AskDeleteScope(int, const QString &, QWidget *) override
    {
        ++deleteQuestions;
        return deleteScope;
    }
    std::vector<std::uint32_t> opened;
    bool openedNewException = false;
    std::uint32_t openedEventId = 99;
    int deleteQuestions = 0;
    int deleteScope = 0;
};

void SaveRender(QWidget &widget, const char *name)
{
    QCoreApplication::processEvents();
    QDir dir(QCoreApplication::applicationDirPath());
    dir.mkpath(QStringLiteral("renders"));
    widget.grab().save(dir.filePath(QStringLiteral("renders/%1.png").arg(QString::fromLatin1(name))));
}

class ReminderWindowTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        BuildLocaleFormats();
        m_saved = ProgramSettings();
        CReminderPlacement::Shared().Reset();
        CSoundPlayer::SetDefaultOutput(&m_sound);
        CLinkOpener::SetHandler([this](const QUrl &url) {
            m_openedLinks << url.toString();
            return true;
        });
        m_path = m_dir.filePath(QStringLiteral("calendar.qvd"));
        SetClock(At(2024, 3, 12, 8, 0));
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_path, QStringLiteral("Home"), QString()), S_OK);
        m_doc.RegisterAsApplicationDocument();
        m_doc.SetTimerPort(&m_timers);
        m_doc.SetReminderWindowHost(&m_windows);
        m_windows.SetShell(&m_shell);
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
        ASSERT_NE(m_doc.ArmReminderTimer(), 0);
        m_doc.OnTimer(CCalendarDocument::kScanTimer, true); // the first minute is over
    }
    void TearDown() override
    {
        while (CReminderDlg *w = m_windows.WindowAt(0))
            w->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_doc.SetReminderWindowHost(nullptr);
        m_doc.CloseCalendarFile();
        CSoundPlayer::SetDefaultOutput(nullptr);
        CLinkOpener::SetHandler({});
        ProgramSettings() = m_saved;
        SetNowProvider({});
        ResetToday();
    }

    void SetClock(const CDateTime &now)
    {
        m_now = now;
        SetNowProvider([this] { return m_now; });
        UpdateToday();
    }
    // The document's 20-second timer.
    void Tick()
    {
        m_doc.OnTimer(CCalendarDocument::kDueTimer, true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::uint32_t AddEvent(const QString &subject, const CDateTime &start, int leadMinutes,
                           std::uint32_t flags = 0)
    {
        CEventItem event;
        event.SetSubject(subject);
        event.SetStart(start);
        event.SetDuration(Hours(1));
        event.SetReminder(true, Minutes(leadMinutes));
        event.SetFlags(event.GetFlags() | flags);
        event.SetNotes(QStringLiteral("Agenda at https://example.org/agenda and file:///bin/sh"));
        EXPECT_EQ(m_doc.StoreEvent(event, true), S_OK);
        return event.GetRecordId();
    }
    std::uint32_t AddTask(const QString &subject, const CDateTime &due, const CDateTime &remind)
    {
        CTaskItem task;
        task.SetSubject(subject);
        task.SetDueDate(due);
        task.SetReminder(true, CDateSpan());
        task.SetReminderTime(remind);
        EXPECT_EQ(m_doc.StoreTask(task, true), S_OK);
        return task.GetRecordId();
    }
    // Closes and opens the file again, so that what is checked is what the file holds.
    void Reopen()
    {
        m_doc.CloseCalendarFile();
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
        if (m_doc.GetDueTimerId() == 0) {
            ASSERT_NE(m_doc.ArmReminderTimer(), 0);
            m_doc.OnTimer(CCalendarDocument::kScanTimer, true);
        }
    }
    // Types into the snooze field as a person would.
    static void TypeSnooze(CReminderDlg *window, const QString &text)
    {
        window->SnoozeCombo()->setEditText(text);
        emit window->SnoozeCombo()->lineEdit()->textEdited(text);
    }
    CReminderDlg *Window(std::uint32_t id) const { return m_windows.FindWindow(0, id); }
    // Stores the event with a reminder half an hour before its start at 9:00 and lets the clock
    // reach 8:45, when its reminder window is up.
    CReminderDlg *ComeDue(CEventItem &event)
    {
        event.SetStart(At(2024, 3, 12, 9, 0));
        event.SetDuration(Hours(1));
        event.SetReminder(true, Minutes(30));
        EXPECT_EQ(m_doc.StoreEvent(event, true), S_OK);
        SetClock(At(2024, 3, 12, 8, 45));
        Tick();
        return Window(event.GetRecordId());
    }

    TempProfile m_profile;
    FakeMessagePort m_messages;
    FakeSoundOutput m_sound;
    QTemporaryDir m_dir;
    QString m_path;
    CDateTime m_now;
    AppSettings m_saved;
    QStringList m_openedLinks;
    Timers m_timers;
    CCalendarDocument m_doc;
    CReminderWindows m_windows{m_doc};
    ScriptedShell m_shell;
};

TEST_F(ReminderWindowTest, EventAndTaskOpenOnceEach)
{
    const std::uint32_t event = AddEvent(QStringLiteral("Budget meeting"), At(2024, 3, 12, 9, 0), 15);
    const std::uint32_t task =
        AddTask(QStringLiteral("Send report"), At(2024, 3, 11), At(2024, 3, 12, 8, 40));
    SetClock(At(2024, 3, 12, 8, 46));
    Tick();
    ASSERT_EQ(m_windows.Count(), 2);
    Tick();
    Tick();
    EXPECT_EQ(m_windows.Count(), 2); // once each
    CReminderDlg *eventWindow = Window(event);
    CReminderDlg *taskWindow = Window(task);
    ASSERT_TRUE(eventWindow && taskWindow);
    EXPECT_EQ(eventWindow->SubjectField()->GetStoredText(), QStringLiteral("Budget meeting"));
    EXPECT_TRUE(eventWindow->isVisible());
    EXPECT_EQ(taskWindow->AcceptButton()->text(), QStringLiteral("Com&plete"));
    EXPECT_TRUE(taskWindow->BandText().endsWith(QStringLiteral(" [ overdue ]")));
    // Cascaded from the work area's corner, in the order they opened.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QList<QPoint> corners{eventWindow->pos() - area.topLeft(), taskWindow->pos() - area.topLeft()};
    std::sort(corners.begin(), corners.end(), [](const QPoint &a, const QPoint &b) { return a.x() < b.x(); });
    EXPECT_EQ(corners, (QList<QPoint>{QPoint(38, 19), QPoint(76, 38)}));
    // Escape and the window system's Close leave a reminder alone.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(eventWindow, &escape);
    eventWindow->close();
    Flush();
    EXPECT_TRUE(eventWindow->isVisible());

    SaveRender(*eventWindow, "reminder_event");
    SaveRender(*taskWindow, "reminder_task_overdue");
}

TEST_F(ReminderWindowTest, AcceptAndCompleteReachTheFile)
{
    const std::uint32_t event = AddEvent(QStringLiteral("Dentist"), At(2024, 3, 12, 9, 0), 15);
    const std::uint32_t task = AddTask(QStringLiteral("Pay rent"), At(2024, 3, 12), At(2024, 3, 12, 8, 30));
    SetClock(At(2024, 3, 12, 8, 50));
    Tick();
    ASSERT_EQ(m_windows.Count(), 2);
    Window(event)->resize(Window(event)->InitialSize() + QSize(40, 30));
    Window(event)->AcceptButton()->click();
    Window(task)->AcceptButton()->click();
    Flush();
    EXPECT_EQ(m_windows.Count(), 0);
    EXPECT_TRUE(m_messages.shown.isEmpty());

    Reopen();
    CEventItem storedEvent(event);
    ASSERT_EQ(m_doc.LoadEvent(storedEvent), S_OK);
    EXPECT_FALSE(storedEvent.HasFlag(CCalendarItem::FlagReminder));
    EXPECT_TRUE(storedEvent.HasFlag(CCalendarItem::FlagReminderWindowSize)); // the size was changed
    CTaskItem storedTask(task);
    ASSERT_EQ(m_doc.LoadTask(storedTask), S_OK);
    EXPECT_TRUE(storedTask.IsCompleted());
    Tick();
    EXPECT_EQ(m_windows.Count(), 0);
}

TEST_F(ReminderWindowTest, SnoozedReminderComesBackAtItsTime)
{
    const std::uint32_t event = AddEvent(QStringLiteral("Call Bob"), At(2024, 3, 12, 10, 0), 60);
    SetClock(At(2024, 3, 12, 9, 5));
    Tick();
    CReminderDlg *window = Window(event);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->BeforeStartBox()->isVisible() || !window->isVisible());
    TypeSnooze(window, QStringLiteral("10 minutes"));
    window->SnoozeButton()->click();
    Flush();
    ASSERT_EQ(m_windows.Count(), 0) << m_messages.LastText().toStdString();

    Reopen();
    CEventItem stored(event);
    ASSERT_EQ(m_doc.LoadEvent(stored), S_OK);
    EXPECT_TRUE(stored.HasFlag(CCalendarItem::FlagSnoozed));
    SetClock(At(2024, 3, 12, 9, 10));
    Tick();
    Tick();
    EXPECT_EQ(m_windows.Count(), 0);
    SetClock(At(2024, 3, 12, 9, 15, 5));
    Tick();
    Tick();
    EXPECT_NE(Window(event), nullptr);
}

// A click on the snooze list's arrow opens the list and leaves it open once the button is
// released, in the window's own colours and in the system look alike.
TEST_F(ReminderWindowTest, AClickOpensTheSnoozeListAndLeavesItOpen)
{
    const std::uint32_t event = AddEvent(QStringLiteral("Call Bob"), At(2024, 3, 12, 10, 0), 60);
    SetClock(At(2024, 3, 12, 9, 5));
    Tick();
    CReminderDlg *window = Window(event);
    ASSERT_TRUE(window);
    window->show();
    window->activateWindow();
    QCoreApplication::processEvents();
    CDurationComboBox *combo = window->SnoozeCombo();
    for (const bool systemLook : {false, true}) {
        SCOPED_TRACE(systemLook);
        // The window's own colours (the skin) and the system look.
        combo->SetColors(systemLook ? 0 : 0x00E0FFFF, 0);
        combo->SetSystemLook(systemLook);
        ASSERT_EQ(combo->OwnPainting(), !systemLook);
        const QPoint arrow = systemLook ? QPoint(combo->width() - 6, combo->height() / 2)
                                        : combo->ArrowButtonRect().center();
        QTest::mousePress(combo, Qt::LeftButton, Qt::NoModifier, arrow);
        QWidget *popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(combo->view()->isVisible());
        // While a list is open the window system hands every mouse event to it: the release over
        // the arrow reaches the list's frame, outside its rows.
        QTest::mouseRelease(popup, Qt::LeftButton, Qt::NoModifier, popup->mapFromGlobal(combo->mapToGlobal(arrow)));
        QCoreApplication::processEvents();
        EXPECT_TRUE(combo->view()->isVisible());
        EXPECT_EQ(QApplication::activePopupWidget(), popup);
        // The next click outside the list closes it, as any list.
        QTest::mousePress(popup, Qt::LeftButton, Qt::NoModifier, popup->mapFromGlobal(combo->mapToGlobal(arrow)));
        QTest::mouseRelease(popup, Qt::LeftButton, Qt::NoModifier, popup->mapFromGlobal(combo->mapToGlobal(arrow)));
        QCoreApplication::processEvents();
        EXPECT_FALSE(combo->view()->isVisible());
        combo->hidePopup();
    }
}

TEST_F(ReminderWindowTest, SnoozeRefusalsKeepTheWindow)
{
    const std::uint32_t event = AddEvent(QStringLiteral("Standup"), At(2024, 3, 12, 9, 0), 30);
    SetClock(At(2024, 3, 12, 8, 40));
    Tick();
    CReminderDlg *window = Window(event);
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->Content().beforeStartAllowed);
    // Before start, 30 minutes ahead of a start 20 minutes away: refused with the warning.
    window->BeforeStartBox()->setChecked(true);
    TypeSnooze(window, QStringLiteral("30 minutes"));
    window->SnoozeButton()->click();
    EXPECT_TRUE(m_messages.LastText().contains(QLatin1String("before start")));
    EXPECT_EQ(Window(event), window);
    // Nonsense is not a duration.
    TypeSnooze(window, QStringLiteral("soon-ish"));
    window->SnoozeButton()->click();
    EXPECT_TRUE(m_messages.LastText().startsWith(QLatin1String("The duration you entered is not valid.")));
    // Ten minutes before the start is fine.
    TypeSnooze(window, QStringLiteral("10 minutes"));
    window->SnoozeButton()->click();
    Flush();
    EXPECT_EQ(m_windows.Count(), 0);
    CEventItem stored(event);
    ASSERT_EQ(m_doc.LoadEvent(stored), S_OK);
    EXPECT_EQ(stored.GetSnoozedUntil(), At(2024, 3, 12, 8, 50));
}

TEST_F(ReminderWindowTest, DeleteAndOpen)
{
    const std::uint32_t single = AddEvent(QStringLiteral("Lunch"), At(2024, 3, 12, 9, 0), 30);
    CEventItem daily = MakeSeries(At(2024, 3, 1, 9, 30), Hours(1), Recur::Daily | Recur::ByDate, 1);
    daily.SetSubject(QStringLiteral("Walk"));
    daily.SetReminder(true, Minutes(30));
    ASSERT_EQ(m_doc.StoreEvent(daily, true), S_OK);
    const std::uint32_t series = daily.GetRecordId();
    SetClock(At(2024, 3, 12, 9, 5));
    Tick();
    ASSERT_NE(Window(single), nullptr);
    ASSERT_NE(Window(series), nullptr);

    // Open: the editor gets the item; the window stays. A series' occurrence gets an exception.
    Window(series)->OpenButton()->click();
    ASSERT_EQ(m_shell.opened, std::vector<std::uint32_t>{series});
    EXPECT_TRUE(m_shell.openedNewException);
    EXPECT_EQ(m_shell.openedEventId, 0u); // marked as one occurrence for the editor
    EXPECT_NE(Window(series), nullptr);

    // A recurring item asks first; cancelled, nothing happens.
    m_shell.deleteScope = -1;
    Window(series)->DeleteButton()->click();
    Flush();
    EXPECT_EQ(m_shell.deleteQuestions, 1);
    EXPECT_NE(Window(series), nullptr);
    // Only this occurrence.
    m_shell.deleteScope = 0;
    Window(series)->DeleteButton()->click();
    Flush();
    EXPECT_EQ(Window(series), nullptr);
    Window(single)->DeleteButton()->click();
    Flush();
    EXPECT_EQ(m_windows.Count(), 0);

    Reopen();
    CEventItem gone(single);
    EXPECT_NE(m_doc.LoadEvent(gone), S_OK);
    CEventItem still(series);
    ASSERT_EQ(m_doc.LoadEvent(still), S_OK);
    const int index = still.FindExceptionIndex(At(2024, 3, 12, 9, 30));
    ASSERT_GE(index, 0);
    EXPECT_TRUE(still.GetExceptionAt(index)->IsDeleted());
}

TEST_F(ReminderWindowTest, ConvertAsksThenClosesOnlyAfterTheConversion)
{
    const std::uint32_t task =
        AddTask(QStringLiteral("Book flights"), At(2024, 3, 13), At(2024, 3, 12, 8, 30));
    SetClock(At(2024, 3, 12, 8, 45));
    Tick();
    CReminderDlg *window = Window(task);
    ASSERT_TRUE(window);
    // No: nothing changes.
    m_messages.answer = MessageResult::No;
    window->RunCommand(ReminderCmd::Convert);
    EXPECT_EQ(
        m_messages.LastText(),
        QStringLiteral("You are about to convert this task to an event. Are you sure you want to do this?"));
    Flush();
    ASSERT_EQ(Window(task), window);
    // Yes: the task becomes an event, and then the window goes.
    m_messages.answer = MessageResult::Yes;
    window->RunCommand(ReminderCmd::Convert);
    Flush();
    EXPECT_EQ(Window(task), nullptr);
    Reopen();
    int events = 0, tasks = 0;
    m_doc.EnumAllEvents([&](std::uint32_t) { return ++events, S_OK; });
    m_doc.EnumAllTasks([&](std::uint32_t) { return ++tasks, S_OK; });
    EXPECT_EQ(events, 1);
    EXPECT_EQ(tasks, 0);
}

// A series' reminder reminds of one occurrence, but converting takes the series whole: the
// question says so and names it, and the task is due when that occurrence was.
TEST_F(ReminderWindowTest, ConvertingASeriesNamesItFirst)
{
    CEventItem daily = MakeSeries(At(2024, 3, 1, 9, 30), Hours(1), Recur::Daily | Recur::ByDate, 1);
    daily.SetSubject(QStringLiteral("Walk"));
    daily.SetReminder(true, Minutes(30));
    ASSERT_EQ(m_doc.StoreEvent(daily, true), S_OK);
    const std::uint32_t series = daily.GetRecordId();
    SetClock(At(2024, 3, 12, 9, 5));
    Tick();
    CReminderDlg *window = Window(series);
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->CaptionMenu());
    QAction *convert = window->MenuAction(ReminderCmd::Convert);
    ASSERT_TRUE(convert && convert->isEnabled());

    m_messages.answer = MessageResult::No;
    convert->trigger();
    Flush();
    const QString question = m_messages.LastText();
    EXPECT_TRUE(question.contains(QStringLiteral("\"Walk\" is a recurring event"))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("deletes the whole series"))) << question.toStdString();
    ASSERT_EQ(Window(series), window);
    CEventItem kept(series);
    EXPECT_EQ(m_doc.LoadEvent(kept), S_OK);

    m_messages.answer = MessageResult::Yes;
    convert->trigger();
    Flush();
    EXPECT_EQ(Window(series), nullptr);
    Reopen();
    std::vector<std::uint32_t> events, tasks;
    m_doc.EnumAllEvents([&](std::uint32_t id) { return events.push_back(id), S_OK; });
    m_doc.EnumAllTasks([&](std::uint32_t id) { return tasks.push_back(id), S_OK; });
    EXPECT_TRUE(events.empty());
    ASSERT_EQ(tasks.size(), 1u);
    CTaskItem task(tasks.front());
    ASSERT_EQ(m_doc.LoadTask(task), S_OK);
    EXPECT_EQ(task.GetSubject(), QStringLiteral("Walk"));
    EXPECT_EQ(task.GetDueDate(), At(2024, 3, 12));
}

TEST_F(ReminderWindowTest, ExpiredReminderDismissesItself)
{
    const std::uint32_t event =
        AddEvent(QStringLiteral("Train"), At(2024, 3, 12, 9, 0), 30, CCalendarItem::FlagNoWindowAfterTime);
    const std::uint32_t other = AddEvent(QStringLiteral("Coffee"), At(2024, 3, 12, 9, 0), 30);
    SetClock(At(2024, 3, 12, 8, 45));
    Tick();
    ASSERT_EQ(m_windows.Count(), 2);
    SetClock(At(2024, 3, 12, 10, 1));
    Tick();
    EXPECT_EQ(Window(event), nullptr);
    EXPECT_NE(Window(other), nullptr); // it may stay
    Reopen();
    CEventItem stored(event);
    ASSERT_EQ(m_doc.LoadEvent(stored), S_OK);
    EXPECT_FALSE(stored.HasFlag(CCalendarItem::FlagReminder));
}

// The disk is full when the event's time has passed: the window that would dismiss itself says
// once that the file did not take it and stays, for the person to answer once there is room; the
// reminder is not lost. The calendar stays open.
TEST_F(ReminderWindowTest, AnExpiredReminderTheFileDoesNotTakeStays)
{
    const std::uint32_t event =
        AddEvent(QStringLiteral("Train"), At(2024, 3, 12, 9, 0), 30, CCalendarItem::FlagNoWindowAfterTime);
    SetClock(At(2024, 3, 12, 8, 45));
    Tick();
    ASSERT_NE(Window(event), nullptr);
    m_messages.shown.clear();
    {
        DiskFull full(m_doc.GetDataFile());
        SetClock(At(2024, 3, 12, 10, 1));
        Tick();
        Tick();
        SetClock(At(2024, 3, 12, 10, 2));
        Tick();
    }
    ASSERT_EQ(m_messages.shown.size(), 1) << m_messages.LastText().toStdString();
    EXPECT_TRUE(m_messages.LastText().contains(QStringLiteral("space"))) << m_messages.LastText().toStdString();
    EXPECT_TRUE(m_doc.IsOpen());
    CReminderDlg *window = Window(event);
    ASSERT_NE(window, nullptr) << "the reminder is gone while the file still holds it";
    CEventItem stored(event);
    ASSERT_EQ(m_doc.LoadEvent(stored), S_OK);
    EXPECT_TRUE(stored.HasFlag(CCalendarItem::FlagReminder));
    // With room again, the person's answer reaches the file.
    Tick();
    ASSERT_EQ(Window(event), window);
    window->DoAccept();
    Flush();
    EXPECT_EQ(Window(event), nullptr);
    EXPECT_EQ(m_messages.shown.size(), 1);
    Reopen();
    CEventItem answered(event);
    ASSERT_EQ(m_doc.LoadEvent(answered), S_OK);
    EXPECT_FALSE(answered.HasFlag(CCalendarItem::FlagReminder));
}

// The program comes back after the event's time (the computer slept, or the clock was set on):
// the reminder that would be dismissed without a window while the disk is full is shown instead
// and told once, and the calendar stays open.
TEST_F(ReminderWindowTest, AReminderDismissedWithoutAWindowThatTheFileDoesNotTakeIsShown)
{
    const struct
    {
        const char *way;
        std::function<void()> comeBack;
    } ways[] = {
        {"the next tick", [&] { Tick(); }},
        {"a change of the clock",
         [&] {
             m_doc.OnTimeChange();
             Tick();
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.way);
        SetClock(At(2024, 3, 12, 8, 0));
        const std::uint32_t event =
            AddEvent(QStringLiteral("Train"), At(2024, 3, 12, 9, 0), 30, CCalendarItem::FlagNoWindowAfterTime);
        m_doc.RescanReminders();
        Tick();
        ASSERT_EQ(Window(event), nullptr);
        m_messages.shown.clear();
        {
            DiskFull full(m_doc.GetDataFile());
            SetClock(At(2024, 3, 12, 10, 1));
            way.comeBack();
            Tick();
        }
        ASSERT_EQ(m_messages.shown.size(), 1) << m_messages.LastText().toStdString();
        EXPECT_TRUE(m_messages.LastText().contains(QStringLiteral("space"))) << m_messages.LastText().toStdString();
        ASSERT_TRUE(m_doc.IsOpen());
        EXPECT_NE(Window(event), nullptr);
        CEventItem stored(event);
        ASSERT_EQ(m_doc.LoadEvent(stored), S_OK);
        EXPECT_TRUE(stored.HasFlag(CCalendarItem::FlagReminder));
        ASSERT_EQ(m_doc.DeleteEvent(event, false, true), S_OK);
        Flush();
    }
}

TEST_F(ReminderWindowTest, ModalDialogsDisableTheWindows)
{
    const std::uint32_t edited = AddEvent(QStringLiteral("Edited"), At(2024, 3, 12, 9, 0), 30);
    const std::uint32_t other = AddEvent(QStringLiteral("Other"), At(2024, 3, 12, 9, 0), 30);
    SetClock(At(2024, 3, 12, 8, 45));
    Tick();
    CReminderDlg *a = Window(edited);
    CReminderDlg *b = Window(other);
    ASSERT_TRUE(a && b);

    // A plain modal dialog: Open goes grey everywhere, the answers stay.
    CReminderWindowsGate::Enter();
    EXPECT_FALSE(a->OpenButton()->isEnabled());
    EXPECT_TRUE(a->AcceptButton()->isEnabled());
    CReminderWindowsGate::Leave();
    EXPECT_TRUE(a->OpenButton()->isEnabled());

    // The editor of one item: that window goes grey whole while the editor runs.
    CItemKey key;
    key.kind = 1;
    key.itemId = edited;
    ASSERT_TRUE(m_windows.IsReminderWindowOpen(key));
    m_windows.HoldReminderWindow(key, true);
    CReminderWindowsGate::Enter();
    EXPECT_FALSE(a->AcceptButton()->isEnabled());
    EXPECT_FALSE(a->SnoozeButton()->isEnabled());
    EXPECT_TRUE(b->AcceptButton()->isEnabled());
    // While held, its time running out does not dismiss it.
    SetClock(At(2024, 3, 12, 10, 30));
    EXPECT_EQ(a->CheckExpired(m_now), S_OK);
    m_windows.HoldReminderWindow(key, false);
    CReminderWindowsGate::Leave();
    EXPECT_TRUE(a->AcceptButton()->isEnabled());
    EXPECT_TRUE(a->OpenButton()->isEnabled());
    EXPECT_TRUE(b->OpenButton()->isEnabled());

    // The menu follows too.
    CReminderWindowsGate::Enter();
    EXPECT_FALSE(b->CaptionMenu()->isEnabled() && b->MenuAction(ReminderCmd::Convert)->isEnabled());
    CReminderWindowsGate::Leave();
    EXPECT_TRUE(b->CaptionMenu() && b->MenuAction(ReminderCmd::Convert)->isEnabled());
}

TEST_F(ReminderWindowTest, CaptionMenuCollapseTopmostAndSound)
{
    CItemTypeList &types = m_doc.GetItemTypes();
    ASSERT_GT(types.GetTypeCount(), 0);
    CItemType *type = types.GetType(0);
    CReminderSound repeating;
    repeating.SetMode(CReminderSound::DefaultBeep);
    repeating.SetRepeat(true);
    repeating.SetRepeatDelay(0, 20);
    type->SetSound(repeating);
    type->SetFlags(type->GetFlags() | CItemType::kFlagOwnColors);
    type->SetFillColor(MakeColor(255, 236, 160));
    type->SetTextColor(MakeColor(60, 40, 0));

    CEventItem event;
    event.SetSubject(QStringLiteral("Pick up the kids"));
    event.SetItemTypeName(type->GetName());
    CReminderDlg *window = ComeDue(event);
    ASSERT_TRUE(window);
    EXPECT_EQ(m_sound.calls.count(QStringLiteral("beep")), 1);
    EXPECT_EQ(window->Player().GetArmedDelayMs(), 20000);
    EXPECT_TRUE(window->Caption().IsStopPresent());
    ASSERT_NE(window->MenuAction(ReminderCmd::StopSound), nullptr);

    SaveRender(*window, "reminder_event_colours");

    // Stop Sound: the player stops and the caption button goes grey.
    window->RunCommand(ReminderCmd::StopSound);
    EXPECT_EQ(window->Player().GetMode(), CSoundPlayer::None);
    EXPECT_FALSE(window->IsSoundPlaying());
    EXPECT_FALSE(window->CaptionMenu() && window->MenuAction(ReminderCmd::StopSound)->isEnabled());

    // Collapse: only the band, the subject in it; expand restores the height.
    const int height = window->height();
    const QString caption = window->BandText();
    window->RunCommand(ReminderCmd::Collapse);
    EXPECT_TRUE(window->IsCollapsed());
    EXPECT_EQ(window->height(), window->Caption().CollapsedHeight());
    EXPECT_EQ(window->BandText(), QStringLiteral("Pick up the kids"));
    window->CaptionMenu();
    EXPECT_TRUE(window->MenuAction(ReminderCmd::Collapse)->isChecked());
    SaveRender(*window, "reminder_collapsed");
    window->RunCommand(ReminderCmd::Collapse);
    EXPECT_EQ(window->height(), height);
    EXPECT_EQ(window->BandText(), caption);

    // Always on top toggles the window and the glyph.
    const bool topmost = window->IsTopmost();
    window->RunCommand(ReminderCmd::AlwaysOnTop);
    EXPECT_EQ(window->IsTopmost(), !topmost);
    EXPECT_EQ(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint), !topmost);
    EXPECT_EQ(window->Caption().GlyphOf(HitAlwaysOnTop), topmost ? 0 : 1);
}

// The subject and the notes read in the item type's text colour, as the rest of the window does,
// and the link in the notes stays a link on it.
TEST_F(ReminderWindowTest, SubjectAndNotesTakeTheTypesTextColour)
{
    CItemType *type = m_doc.GetItemTypes().GetType(0);
    ASSERT_NE(type, nullptr);
    type->SetFlags(type->GetFlags() | CItemType::kFlagOwnColors);
    type->SetFillColor(MakeColor(255, 236, 160));
    type->SetTextColor(MakeColor(200, 0, 0));
    CEventItem event;
    event.SetSubject(QStringLiteral("Pick up the kids"));
    event.SetNotes(QStringLiteral("Bring the forms from https://example.org/forms"));
    event.SetItemTypeName(type->GetName());
    CReminderDlg *window = ComeDue(event);
    ASSERT_TRUE(window);
    SaveRender(*window, "reminder_event_text_colour");
    for (CReminderTextField *field : {window->SubjectField(), window->NotesField()}) {
        SCOPED_TRACE(field->objectName().toStdString());
        const QImage image = field->viewport()->grab().toImage();
        int red = 0, dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 150 && c.green() < 60 && c.blue() < 60)
                    ++red;
                if (c.red() < 60 && c.green() < 60 && c.blue() < 60)
                    ++dark;
            }
        EXPECT_GT(red, 0) << "no text in the type's colour";
        EXPECT_EQ(dark, 0) << "text in the system's colour";
    }
    CReminderTextField *notes = window->NotesField();
    QTextCursor cursor(notes->document());
    cursor.setPosition(30);
    EXPECT_EQ(notes->LinkAt(notes->cursorRect(cursor).center() + QPoint(2, 0)).toString(),
              QStringLiteral("https://example.org/forms"));
}

// A type whose own font names no size (the box ticked alone, as an earlier editor stored it)
// shows the subject in the standard size; one with a size in that size.
TEST_F(ReminderWindowTest, ATypesOwnFontWithoutASizeKeepsTheSubjectReadable)
{
    CItemType *type = m_doc.GetItemTypes().GetType(0);
    ASSERT_NE(type, nullptr);
    type->SetFlags(type->GetFlags() | CItemType::kFlagOwnFont);
    for (const int height : {0, -19}) {
        SCOPED_TRACE(height);
        LogFont font;
        font.height = height;
        type->SetFont(font);
        CEventItem event;
        event.SetSubject(QStringLiteral("Read the letter %1").arg(height));
        event.SetItemTypeName(type->GetName());
        CReminderDlg *window = ComeDue(event);
        ASSERT_TRUE(window);
        const int points = window->SubjectField()->font().pointSize();
        EXPECT_EQ(points, height == 0 ? window->font().pointSize() : 14);
        if (height == 0)
            SaveRender(*window, "reminder_type_font_without_size");
    }
}

// Under a window manager a move asked for at the press takes the pointer from that press on, so
// the second click of a double click never reaches the window: the caption hands a drag to the
// window system only once the pointer moved, and a double click collapses the window.
TEST_F(ReminderWindowTest, CaptionDoubleClickCollapsesAndOnlyADragMovesTheWindow)
{
    CEventItem event;
    event.SetSubject(QStringLiteral("Water the plants"));
    CReminderDlg *window = ComeDue(event);
    ASSERT_TRUE(window);
    int moves = 0;
    CReminderDlg::SetSystemMoveForTesting([&moves](QWindow *) { ++moves; });
    QPoint band;
    for (int y = 0; y < window->height() && band.isNull(); ++y)
        if (window->Caption().HitTest(QPoint(window->width() / 3, y), window->size()) == HitCaption)
            band = QPoint(window->width() / 3, y);
    ASSERT_FALSE(band.isNull());

    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, band);
    EXPECT_EQ(moves, 0) << "a press alone is no move";
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, band);
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, band);
    EXPECT_TRUE(window->IsCollapsed());
    EXPECT_EQ(moves, 0);
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, band);
    EXPECT_FALSE(window->IsCollapsed());

    // Pressed and moved past the drag distance: the window system moves it, once.
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, band);
    QMouseEvent small(QEvent::MouseMove, band + QPoint(1, 0), window->mapToGlobal(band + QPoint(1, 0)),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &small);
    EXPECT_EQ(moves, 0);
    const QPoint far = band + QPoint(QApplication::startDragDistance() + 2, 0);
    QMouseEvent drag(QEvent::MouseMove, far, window->mapToGlobal(far), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(window, &drag);
    QApplication::sendEvent(window, &drag);
    EXPECT_EQ(moves, 1);
    CReminderDlg::SetSystemMoveForTesting({});
}

TEST_F(ReminderWindowTest, OnlyWebAndMailLinksOpen)
{
    const std::uint32_t event = AddEvent(QStringLiteral("Review"), At(2024, 3, 12, 9, 0), 30);
    SetClock(At(2024, 3, 12, 8, 45));
    Tick();
    CReminderDlg *window = Window(event);
    ASSERT_TRUE(window);
    CReminderTextField *notes = window->NotesField();
    notes->resize(600, 200);
    QCoreApplication::processEvents();
    // Click every character: only the web address opens.
    const QString text = notes->toPlainText();
    for (int i = 0; i < text.size(); ++i) {
        QTextCursor cursor(notes->document());
        cursor.setPosition(i);
        notes->OpenLinkAt(notes->cursorRect(cursor).center() + QPoint(2, 0));
    }
    ASSERT_FALSE(m_openedLinks.isEmpty());
    for (const QString &link : m_openedLinks)
        EXPECT_EQ(link, QStringLiteral("https://example.org/agenda"));
}

TEST_F(ReminderWindowTest, OptionDialogsRender)
{
    CEventItem event;
    event.SetFlags(CCalendarItem::FlagNoWindowAfterTime);
    CReminderSound sound;
    sound.SetMode(CReminderSound::SoundFile);
    sound.SetRepeat(true);
    sound.SetRepeatDelay(1, 30);
    QFont heading = QApplication::font();
    heading.setBold(true);
    CReminderOptionsDlg options(event, &sound, false, false, heading);
    options.CustomBox()->setChecked(true);
    SaveRender(options, "reminder_options");
    EXPECT_TRUE(options.NoWindowBox()->isChecked());
    EXPECT_TRUE(options.SoundPanel()->RepeatBox()->isChecked());
    options.reject();

    CReminderSound typeSound;
    typeSound.SetMode(CReminderSound::DefaultBeep);
    CSetupSoundDlg setup(typeSound);
    SaveRender(setup, "setup_sound");
    EXPECT_TRUE(setup.SoundPanel()->ModeButton(1)->isChecked());
    EXPECT_FALSE(setup.SoundPanel()->PlayButton()->isEnabled());
    // A sound file, but none listed yet: Play has nothing to play.
    setup.SoundPanel()->ModeButton(2)->click();
    ASSERT_EQ(setup.SoundPanel()->FileList()->count(), 0);
    EXPECT_TRUE(setup.SoundPanel()->FileList()->isEnabled());
    EXPECT_FALSE(setup.SoundPanel()->PlayButton()->isEnabled());
    setup.reject();
}

TEST_F(ReminderWindowTest, OptionsOkWithoutASoundFileStays)
{
    CEventItem event;
    CReminderOptionsDlg options(event, nullptr, true, false, QApplication::font());
    EXPECT_TRUE(options.TopmostBox()->isChecked());
    EXPECT_FALSE(options.TopmostBox()->isEnabled()); // "AOT" makes every window topmost
    options.CustomBox()->setChecked(true);
    options.SoundPanel()->ModeButton(2)->click();
    options.SoundPanel()->FileList()->clear();
    options.Model().Sound().Recent().SetSelectedRow(-1);
    options.accept();
    EXPECT_EQ(m_messages.LastText(), QStringLiteral("Please specify a sound file name."));
    EXPECT_EQ(options.GetResult(), 0);
    EXPECT_FALSE(event.HasFlag(CCalendarItem::FlagOwnSound));
    // Unchecking the custom sound clears the item's own sound.
    event.SetFlag(CCalendarItem::FlagOwnSound, true);
    options.CustomBox()->setChecked(false);
    options.accept();
    EXPECT_EQ(options.GetResult(), 1);
    EXPECT_FALSE(event.HasFlag(CCalendarItem::FlagOwnSound));
    EXPECT_TRUE(event.HasFlag(0x1000));

    CEventItem readOnlyItem;
    CReminderOptionsDlg readOnly(readOnlyItem, nullptr, false, true, QApplication::font());
    EXPECT_FALSE(readOnly.OkButton()->isEnabled());
}

// The program's own answers: Open on a task reminder opens the task editor, which holds the
// window and opens Reminder Options from Setup...; Properties shows the item's Properties window.
TEST_F(ReminderWindowTest, ProgramShellOpensTheTaskEditorAndProperties)
{
    m_windows.SetShell(nullptr);
    const std::uint32_t task = AddTask(QStringLiteral("Send report"), At(2024, 3, 12), At(2024, 3, 12, 8, 30));
    SetClock(At(2024, 3, 12, 8, 45));
    Tick();
    CReminderDlg *window = Window(task);
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->OpenButton()->isEnabled());

    // Open: without a main window the editor is a window of its own, on the task.
    window->OpenButton()->click();
    CEditTaskDlg *editor = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *e = qobject_cast<CEditTaskDlg *>(w); e && e->isVisible())
            editor = e;
    }
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->GetModel().GetHolder().GetRecordId(), task);
    EXPECT_EQ(editor->GetModel().GetTask().GetSubject(), QStringLiteral("Send report"));
    EXPECT_FALSE(window->IsWholeEnabled()) << "held while its editor is open";
    EXPECT_FALSE(window->AcceptButton()->isEnabled());
    EXPECT_EQ(Window(task), window) << "the window stays";

    // Setup...: Reminder Options over the editor; its OK reaches the editor's task and buttons.
    bool sawOptions = false;
    QTimer::singleShot(0, editor, [&sawOptions] {
        if (auto *options = qobject_cast<CReminderOptionsDlg *>(QApplication::activeModalWidget())) {
            sawOptions = true;
            options->TopmostBox()->setChecked(true);
            options->accept();
        }
    });
    editor->findChild<QPushButton *>(QStringLiteral("reminderSetup"))->click();
    EXPECT_TRUE(sawOptions);
    EXPECT_TRUE(editor->GetModel().GetTask().HasFlag(0x1000));
    EXPECT_TRUE(editor->findChild<QAction *>(QStringLiteral("topmost"))->isChecked());
    EXPECT_TRUE(editor->GetModel().IsModifiedFlag());

    // Cancel without saving gives the window back whole; the file keeps the task as it was.
    m_messages.answer = MessageResult::No;
    editor->reject();
    Flush();
    EXPECT_TRUE(window->IsWholeEnabled());
    EXPECT_TRUE(window->AcceptButton()->isEnabled());
    CTaskItem stored(task);
    ASSERT_EQ(m_doc.LoadTask(stored), S_OK);
    EXPECT_FALSE(stored.HasFlag(0x1000));

    // Properties: the item's Properties window, modal over the reminder window, which is held
    // meanwhile.
    bool sawProperties = false, heldMeanwhile = false;
    QString shownSubject;
    QTimer::singleShot(0, window, [&] {
        if (auto *properties = qobject_cast<CPropertiesDlg *>(QApplication::activeModalWidget())) {
            sawProperties = true;
            heldMeanwhile = !window->IsWholeEnabled();
            if (auto *subject = properties->findChild<QLabel *>(QStringLiteral("subject")))
                shownSubject = subject->text();
            SaveRender(*properties, "reminder_task_properties");
            properties->reject();
        }
    });
    ASSERT_TRUE(window->CaptionMenu() && window->MenuAction(ReminderCmd::Properties)->isEnabled());
    window->RunCommand(ReminderCmd::Properties);
    EXPECT_TRUE(sawProperties);
    EXPECT_TRUE(heldMeanwhile);
    EXPECT_EQ(shownSubject, QStringLiteral("Send report"));
    EXPECT_TRUE(window->IsWholeEnabled());
    EXPECT_EQ(Window(task), window);

    // No print job exists: Print is there, greyed.
    ASSERT_TRUE(window->MenuAction(ReminderCmd::Print));
    EXPECT_FALSE(window->MenuAction(ReminderCmd::Print)->isEnabled());
}

// Open on an event reminder goes to the event editor the same way, and its Setup... too.
TEST_F(ReminderWindowTest, ProgramShellOpensTheEventEditorWithReminderOptions)
{
    m_windows.SetShell(nullptr);
    const std::uint32_t event = AddEvent(QStringLiteral("Review"), At(2024, 3, 12, 9, 0), 30);
    SetClock(At(2024, 3, 12, 8, 45));
    Tick();
    CReminderDlg *window = Window(event);
    ASSERT_TRUE(window);
    window->OpenButton()->click();
    CEditEventDlg *editor = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *e = qobject_cast<CEditEventDlg *>(w); e && e->isVisible())
            editor = e;
    }
    ASSERT_TRUE(editor);
    EXPECT_FALSE(window->IsWholeEnabled());
    QTimer::singleShot(0, editor, [] {
        if (auto *options = qobject_cast<CReminderOptionsDlg *>(QApplication::activeModalWidget())) {
            options->NoWindowBox()->setChecked(true);
            options->accept();
        }
    });
    editor->findChild<QPushButton *>(QStringLiteral("reminderSetup"))->click();
    EXPECT_TRUE(editor->GetModel().GetEvent().HasFlag(CCalendarItem::FlagNoWindowAfterTime));
    EXPECT_TRUE(editor->findChild<QAction *>(QStringLiteral("noWindowAfter"))->isChecked());
    m_messages.answer = MessageResult::No;
    editor->reject();
    Flush();
    EXPECT_TRUE(window->IsWholeEnabled());
}

// The window's own question runs an event loop: the document's timer goes on meanwhile. An
// occurrence that ends while the delete question is up must not take the window (and the
// question over it) away; the answer then deletes the occurrence as asked.
TEST_F(ReminderWindowTest, ATimerTickDuringTheDeleteQuestionLeavesTheWindowToTheAnswer)
{
    m_windows.SetShell(nullptr);
    CEventItem daily = MakeSeries(At(2024, 3, 1, 9, 0), Hours(1), Recur::Daily | Recur::ByDate, 1);
    daily.SetSubject(QStringLiteral("Walk"));
    daily.SetReminder(true, Minutes(30));
    daily.SetFlags(daily.GetFlags() | CCalendarItem::FlagNoWindowAfterTime);
    ASSERT_EQ(m_doc.StoreEvent(daily, true), S_OK);
    const std::uint32_t series = daily.GetRecordId();
    SetClock(At(2024, 3, 12, 8, 45));
    Tick();
    CReminderDlg *window = Window(series);
    ASSERT_TRUE(window);

    bool asked = false, answered = false;
    QTimer::singleShot(0, window, [&] {
        asked = qobject_cast<QDialog *>(QApplication::activeModalWidget()) != nullptr;
        // The occurrence is over; the 20-second timer fires while the question waits.
        SetClock(At(2024, 3, 12, 10, 5));
        m_doc.OnTimer(CCalendarDocument::kDueTimer, true);
        QTimer::singleShot(0, [&] {
            if (auto *prompt = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                answered = true;
                prompt->accept(); // only this occurrence
            }
        });
    });
    window->DeleteButton()->click();
    Flush();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(answered);
    EXPECT_EQ(Window(series), nullptr);

    Reopen();
    CEventItem stored(series);
    ASSERT_EQ(m_doc.LoadEvent(stored), S_OK);
    const int index = stored.FindExceptionIndex(At(2024, 3, 12, 9, 0));
    ASSERT_GE(index, 0);
    EXPECT_TRUE(stored.GetExceptionAt(index)->IsDeleted());
}

// A daily series whose reminder window stands open into the next day: the next day's reminder
// has no window of its own meanwhile (one window an item), and a snooze past it is refused.
// Accepting the old one lets the new one come next rather than handling it unseen.
TEST_F(ReminderWindowTest, ASeriesReminderLeftOpenOverNightLetsTheNextOneCome)
{
    CEventItem daily = MakeSeries(At(2024, 3, 11, 9, 0), Hours(1), Recur::Daily | Recur::ByDate, 1);
    daily.SetSubject(QStringLiteral("Pills"));
    daily.SetReminder(true, Minutes(15));
    ASSERT_EQ(m_doc.StoreEvent(daily, true), S_OK);
    const std::uint32_t series = daily.GetRecordId();
    SetClock(At(2024, 3, 12, 8, 50));
    Tick();
    ASSERT_NE(Window(series), nullptr);
    EXPECT_EQ(Window(series)->Content().occurrenceDate, At(2024, 3, 12, 9, 0));

    // The next morning, past the next reminder's time: still the one window, of yesterday.
    SetClock(At(2024, 3, 13, 8, 50));
    Tick();
    Tick();
    ASSERT_EQ(m_windows.Count(), 1);
    CReminderDlg *old = Window(series);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->Content().occurrenceDate, At(2024, 3, 12, 9, 0));
    EXPECT_TRUE(old->BandText().endsWith(QStringLiteral(" [ overdue ]")));
    // Snoozed past the next occurrence: refused, the window stays.
    TypeSnooze(old, QStringLiteral("2 days"));
    old->SnoozeButton()->click();
    Flush();
    EXPECT_TRUE(m_messages.LastText().contains(QStringLiteral("after the next occurrence")))
        << m_messages.LastText().toStdString();
    ASSERT_EQ(Window(series), old);

    SetClock(At(2024, 3, 13, 9, 10));
    old->AcceptButton()->click();
    Flush();
    Tick();
    CReminderDlg *next = Window(series);
    ASSERT_NE(next, nullptr) << "today's reminder comes once yesterday's is answered";
    EXPECT_EQ(next->Content().occurrenceDate, At(2024, 3, 13, 9, 0));
    next->AcceptButton()->click();
    Flush();
    Tick();
    Tick();
    EXPECT_EQ(m_windows.Count(), 0) << "answered, today's stays answered";
    SetClock(At(2024, 3, 14, 8, 46));
    Tick();
    Tick();
    ASSERT_NE(Window(series), nullptr);
    EXPECT_EQ(Window(series)->Content().occurrenceDate, At(2024, 3, 14, 9, 0));
}

// The item of an open reminder left the data file meanwhile (another user of a shared file
// deleted it): whatever the person answers, the window says so and goes, rather than report an
// unknown error and stay for good.
TEST_F(ReminderWindowTest, AnAnswerToAReminderOfAnItemDeletedMeanwhileSaysSoAndCloses)
{
    m_windows.SetShell(nullptr);
    struct Answer
    {
        const char *name;
        std::function<void(CReminderDlg &)> give;
    };
    const std::vector<Answer> answers = {
        {"accept", [](CReminderDlg &w) { w.AcceptButton()->click(); }},
        {"snooze",
         [](CReminderDlg &w) {
             TypeSnooze(&w, QStringLiteral("5 minutes"));
             w.SnoozeButton()->click();
         }},
        {"open", [](CReminderDlg &w) { w.OpenButton()->click(); }},
        {"properties", [](CReminderDlg &w) { w.RunCommand(ReminderCmd::Properties); }},
        {"convert", [](CReminderDlg &w) { w.RunCommand(ReminderCmd::Convert); }},
    };
    std::vector<std::uint32_t> events;
    for (const Answer &answer : answers)
        events.push_back(AddEvent(QString::fromLatin1(answer.name), At(2024, 3, 12, 9, 0), 15));
    const std::uint32_t task = AddTask(QStringLiteral("complete"), At(2024, 3, 13), At(2024, 3, 12, 8, 40));
    SetClock(At(2024, 3, 12, 8, 50));
    Tick();
    ASSERT_EQ(m_windows.Count(), int(answers.size()) + 1);
    for (std::uint32_t id : events)
        ASSERT_EQ(m_doc.GetDataFile().DeleteEvent(id), S_OK);
    ASSERT_EQ(m_doc.GetDataFile().DeleteTask(task), S_OK);

    const auto check = [this](const char *name, std::uint32_t id,
                              const std::function<void(CReminderDlg &)> &give) {
        SCOPED_TRACE(name);
        CReminderDlg *window = Window(id);
        ASSERT_NE(window, nullptr);
        m_messages.shown.clear();
        m_messages.answer = MessageResult::Yes;
        give(*window);
        Flush();
        ASSERT_EQ(m_messages.shown.size(), 1u);
        EXPECT_TRUE(m_messages.LastText().contains(QStringLiteral("no longer in the data file")))
            << m_messages.LastText().toStdString();
        EXPECT_EQ(Window(id), nullptr);
    };
    for (std::size_t i = 0; i < answers.size(); ++i)
        check(answers[i].name, events[i], answers[i].give);
    check("complete", task, [](CReminderDlg &w) { w.AcceptButton()->click(); });
    Tick();
    Tick();
    EXPECT_EQ(m_windows.Count(), 0);
}

// Reminder Options as a person goes through it, row by row: each control set, then the others
// in turn, OK; the event stored in the data file and read back; the dialog opened again on it
// shows what was set; Cancel after changing everything changes nothing.
TEST_F(ReminderWindowTest, ReminderOptionsInSequenceKeepWhatWasSet)
{
    // Two sound files to choose with Browse (the file chooser stands in for the person).
    QStringList files;
    for (const char *name : {"Chime.wav", "Gong.wav"}) {
        files << m_dir.filePath(QString::fromLatin1(name));
        QFile f(files.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
    }
    CEventItem stored;
    stored.SetSubject(QStringLiteral("Concert"));
    stored.SetStart(At(2024, 3, 20, 19, 0));
    stored.SetDuration(Hours(2));
    stored.SetReminder(true, Minutes(30));
    ASSERT_EQ(m_doc.StoreEvent(stored, true), S_OK);
    const std::uint32_t id = stored.GetRecordId();
    CReminderSound typeSound;
    typeSound.SetMode(CReminderSound::DefaultBeep);

    struct Shown
    {
        bool noWindow, topmost, custom;
        int mode;
        bool repeat;
        int minutes, seconds;
        QString file; // the chosen list entry's name, "" for none
    };
    struct Row
    {
        const char *name;
        std::function<void(CReminderOptionsDlg &)> set;
        Shown shown;
    };
    const auto file = [&files](int i) { return QFileInfo(files[i]).fileName(); };
    const std::vector<Row> rows = {
        {"the two switches",
         [](CReminderOptionsDlg &d) {
             d.NoWindowBox()->setChecked(true);
             d.TopmostBox()->setChecked(true);
         },
         {true, true, false, CReminderSound::DefaultBeep, false, 0, 30, {}}},
        {"a beep of its own, repeated every 2:15",
         [](CReminderOptionsDlg &d) {
             d.NoWindowBox()->setChecked(false);
             d.CustomBox()->setChecked(true);
             d.SoundPanel()->ModeButton(1)->click();
             d.SoundPanel()->RepeatBox()->click();
             d.SoundPanel()->MinutesBox()->setValue(2);
             d.SoundPanel()->SecondsBox()->setValue(15);
         },
         {false, true, true, CReminderSound::DefaultBeep, true, 2, 15, {}}},
        {"a file chosen with Browse, no repeat",
         [&files](CReminderOptionsDlg &d) {
             d.SoundPanel()->ModeButton(2)->click();
             d.SoundPanel()->SetFileChooser([&files](QWidget *) { return files[0]; });
             d.SoundPanel()->BrowseButton()->click();
             d.SoundPanel()->RepeatBox()->click();
         },
         {false, true, true, CReminderSound::SoundFile, false, 0, 30, file(0)}},
        {"another file, repeated without a pause",
         [&files](CReminderOptionsDlg &d) {
             d.SoundPanel()->SetFileChooser([&files](QWidget *) { return files[1]; });
             d.SoundPanel()->BrowseButton()->click();
             d.SoundPanel()->RepeatBox()->click();
             d.SoundPanel()->MinutesBox()->setValue(0);
             d.SoundPanel()->SecondsBox()->setValue(0);
         },
         {false, true, true, CReminderSound::SoundFile, true, 0, 1, file(1)}},
        {"no sound takes the repeat away",
         [](CReminderOptionsDlg &d) {
             d.SoundPanel()->ModeButton(0)->click();
             EXPECT_FALSE(d.SoundPanel()->RepeatBox()->isChecked());
             EXPECT_FALSE(d.SoundPanel()->RepeatBox()->isEnabled());
             d.TopmostBox()->setChecked(false);
         },
         {false, false, true, CReminderSound::NoSound, false, 0, 30, file(1)}},
        {"the type's sound again",
         [](CReminderOptionsDlg &d) { d.CustomBox()->setChecked(false); },
         {false, false, false, CReminderSound::DefaultBeep, false, 0, 30, {}}},
    };
    const auto open = [&](CEventItem &event, const std::function<void(CReminderOptionsDlg &)> &act) {
        ASSERT_EQ(m_doc.LoadEvent(event), S_OK);
        CReminderOptionsDlg dialog(event, &typeSound, false, false, QApplication::font());
        act(dialog);
    };
    const auto expectShown = [](CReminderOptionsDlg &d, const Shown &s) {
        EXPECT_EQ(d.NoWindowBox()->isChecked(), s.noWindow);
        EXPECT_EQ(d.TopmostBox()->isChecked(), s.topmost);
        EXPECT_EQ(d.CustomBox()->isChecked(), s.custom);
        EXPECT_TRUE(d.SoundPanel()->ModeButton(s.mode)->isChecked());
        EXPECT_EQ(d.SoundPanel()->ModeButton(0)->isEnabled(), s.custom);
        EXPECT_EQ(d.SoundPanel()->RepeatBox()->isChecked(), s.repeat);
        if (s.repeat) {
            EXPECT_EQ(d.SoundPanel()->MinutesBox()->value(), s.minutes);
            EXPECT_EQ(d.SoundPanel()->SecondsBox()->value(), s.seconds);
        }
        if (s.mode == CReminderSound::SoundFile)
            EXPECT_EQ(d.SoundPanel()->FileList()->currentText(), s.file);
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        CEventItem event(id);
        open(event, [&](CReminderOptionsDlg &d) {
            row.set(d);
            d.accept();
            EXPECT_EQ(d.GetResult(), 1) << m_messages.LastText().toStdString();
        });
        ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
        Reopen();
        CEventItem back(id);
        open(back, [&](CReminderOptionsDlg &d) {
            expectShown(d, row.shown);
            // Cancel after changing every control: the item stays as it was.
            d.NoWindowBox()->setChecked(!row.shown.noWindow);
            d.TopmostBox()->setChecked(!row.shown.topmost);
            d.CustomBox()->setChecked(true);
            d.SoundPanel()->ModeButton(1)->click();
            d.SoundPanel()->RepeatBox()->setChecked(true);
            d.SoundPanel()->MinutesBox()->setValue(42);
            d.reject();
        });
        EXPECT_EQ(back.HasFlag(CCalendarItem::FlagNoWindowAfterTime), row.shown.noWindow);
        EXPECT_EQ(back.HasFlag(0x1000), row.shown.topmost);
        EXPECT_EQ(back.HasFlag(CCalendarItem::FlagOwnSound), row.shown.custom);
        if (row.shown.custom) {
            const CReminderSound &sound = back.GetReminderSound();
            EXPECT_EQ(sound.GetMode(), row.shown.mode);
            EXPECT_EQ(sound.GetRepeat(), row.shown.repeat);
            if (row.shown.repeat) {
                EXPECT_EQ(sound.GetRepeatMinutes(), row.shown.minutes);
                EXPECT_EQ(sound.GetRepeatSeconds(), row.shown.seconds);
            }
            if (row.shown.mode == CReminderSound::SoundFile)
                EXPECT_EQ(QFileInfo(sound.GetPath()).fileName(), row.shown.file);
        }
    }
    // The files chosen are offered first the next time, newest first.
    CEventItem last(id);
    open(last, [&](CReminderOptionsDlg &d) {
        ASSERT_GE(d.SoundPanel()->FileList()->count(), 2);
        EXPECT_EQ(d.SoundPanel()->FileList()->itemText(0), file(1));
        EXPECT_EQ(d.SoundPanel()->FileList()->itemText(1), file(0));
        d.reject();
    });
}

// Setup Sound on an item type's sound, in sequence: every choice, OK, the types stored and read
// back, reopened as set; Cancel changes nothing; without Repeat the pause set before stays.
TEST_F(ReminderWindowTest, SetupSoundInSequenceKeepsWhatWasSet)
{
    const QString chime = m_dir.filePath(QStringLiteral("Chime.wav"));
    {
        QFile f(chime);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
    }
    CItemTypeList &types = m_doc.GetItemTypes();
    ASSERT_GT(types.GetTypeCount(), 0);
    const QString name = types.GetType(0)->GetName();
    const auto edit = [&](const std::function<void(CSetupSoundDlg &)> &act) {
        CItemType *type = m_doc.GetItemTypes().GetType(m_doc.GetItemTypes().FindType(name));
        ASSERT_NE(type, nullptr);
        CReminderSound sound = type->GetSound();
        CSetupSoundDlg dialog(sound);
        act(dialog);
        if (dialog.GetResult() == 1) {
            type->SetSound(sound);
            ASSERT_EQ(m_doc.SaveItemTypes(), S_OK);
        }
        Reopen();
    };
    const auto stored = [&] {
        return m_doc.GetItemTypes().GetType(m_doc.GetItemTypes().FindType(name))->GetSound();
    };
    // A repeated beep every 1:05.
    edit([](CSetupSoundDlg &d) {
        d.SoundPanel()->ModeButton(1)->click();
        d.SoundPanel()->RepeatBox()->setChecked(true);
        d.SoundPanel()->MinutesBox()->setValue(1);
        d.SoundPanel()->SecondsBox()->setValue(5);
        d.accept();
    });
    EXPECT_EQ(stored().GetMode(), CReminderSound::DefaultBeep);
    EXPECT_TRUE(stored().GetRepeat());
    EXPECT_EQ(stored().GetRepeatMinutes(), 1);
    EXPECT_EQ(stored().GetRepeatSeconds(), 5);
    // A file, without the repeat: the pause stays in the record for the next time.
    edit([&chime](CSetupSoundDlg &d) {
        EXPECT_TRUE(d.SoundPanel()->ModeButton(1)->isChecked());
        EXPECT_TRUE(d.SoundPanel()->RepeatBox()->isChecked());
        EXPECT_EQ(d.SoundPanel()->SecondsBox()->value(), 5);
        d.SoundPanel()->ModeButton(2)->click();
        d.SoundPanel()->SetFileChooser([&chime](QWidget *) { return chime; });
        d.SoundPanel()->BrowseButton()->click();
        EXPECT_TRUE(d.SoundPanel()->PlayButton()->isEnabled());
        d.SoundPanel()->RepeatBox()->setChecked(false);
        EXPECT_FALSE(d.SoundPanel()->MinutesBox()->isEnabled());
        d.accept();
    });
    EXPECT_EQ(stored().GetMode(), CReminderSound::SoundFile);
    EXPECT_EQ(stored().GetPath(), chime);
    EXPECT_FALSE(stored().GetRepeat());
    EXPECT_EQ(stored().GetRepeatMinutes(), 1);
    EXPECT_EQ(stored().GetRepeatSeconds(), 5);
    // Cancel after changing everything.
    edit([](CSetupSoundDlg &d) {
        EXPECT_TRUE(d.SoundPanel()->ModeButton(2)->isChecked());
        EXPECT_EQ(d.SoundPanel()->FileList()->currentText(), QStringLiteral("Chime.wav"));
        d.SoundPanel()->ModeButton(0)->click();
        d.reject();
    });
    EXPECT_EQ(stored().GetMode(), CReminderSound::SoundFile);
    // Sound file chosen with no file in the list: refused with its message, the dialog stays.
    QFile::remove(chime);
    edit([this](CSetupSoundDlg &d) {
        EXPECT_EQ(d.SoundPanel()->FileList()->findText(QStringLiteral("Chime.wav")), -1)
            << "a deleted file leaves the list";
        // Nothing chosen in the list (none left to choose).
        d.SoundPanel()->FileList()->clear();
        d.Choice().Recent().SetSelectedRow(-1);
        d.SoundPanel()->ModeButton(2)->click();
        m_messages.shown.clear();
        d.accept();
        EXPECT_EQ(m_messages.LastText(), QStringLiteral("Please specify a sound file name."));
        EXPECT_EQ(d.GetResult(), 0);
        d.SoundPanel()->ModeButton(0)->click();
        d.accept();
        EXPECT_EQ(d.GetResult(), 1);
    });
    EXPECT_EQ(stored().GetMode(), CReminderSound::NoSound);
}

// The program's modal dialogs take every other window's input, the reminder windows' too: a
// reminder under one shows its answers grey, not as buttons that do nothing, and has them back
// as they were once the dialog closes; one that comes due meanwhile opens grey.
TEST_F(ReminderWindowTest, AModalDialogGreysTheRemindersItBlocks)
{
    const std::uint32_t first = AddEvent(QStringLiteral("Budget meeting"), At(2024, 3, 12, 9, 0), 15);
    const std::uint32_t later = AddEvent(QStringLiteral("Call Bob"), At(2024, 3, 12, 9, 10), 15);
    SetClock(At(2024, 3, 12, 8, 50));
    Tick();
    CReminderDlg *window = Window(first);
    ASSERT_TRUE(window);
    ASSERT_EQ(Window(later), nullptr);
    window->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->AcceptButton()->isEnabled());

    bool ran = false, answersGrey = false, newGrey = false;
    CReminderSound sound;
    CSetupSoundDlg dialog(sound);
    QTimer::singleShot(0, &dialog, [&] {
        ran = true;
        answersGrey = !window->AcceptButton()->isEnabled() && !window->SnoozeButton()->isEnabled() &&
                      !window->DeleteButton()->isEnabled() && !window->SnoozeCombo()->isEnabled();
        SaveRender(*window, "reminder_under_a_modal_dialog");
        // The next reminder comes due while the dialog is up.
        SetClock(At(2024, 3, 12, 8, 56));
        Tick();
        CReminderDlg *next = Window(later);
        newGrey = next && next->isVisible() && !next->AcceptButton()->isEnabled();
        dialog.reject();
    });
    dialog.RunModal(true);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(answersGrey) << "the answers of a blocked reminder";
    EXPECT_TRUE(newGrey) << "a reminder that opens under the dialog";
    QCoreApplication::processEvents();
    for (std::uint32_t id : {first, later}) {
        CReminderDlg *w = Window(id);
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->AcceptButton()->isEnabled()) << id;
        EXPECT_TRUE(w->SnoozeButton()->isEnabled()) << id;
        EXPECT_TRUE(w->OpenButton()->isEnabled()) << id;
    }
    // Grey, the window's own colours keep the label's text as it reads enabled: its "&" marks
    // the key, it is not written out.
    CReminderDlg *shown = Window(first);
    auto *label = shown->findChild<CCaptionStatic *>(QStringLiteral("snoozeLabel"));
    ASSERT_NE(label, nullptr);
    label->SetColors(MakeColor(255, 236, 160), MakeColor(60, 40, 0)); // an item type's colours
    const auto inkRight = [label] {
        const QImage image = label->grab().toImage();
        const QRgb ground = image.pixel(image.width() - 1, image.height() / 2);
        int right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (std::abs(qGray(image.pixel(x, y)) - qGray(ground)) > 25)
                    right = std::max(right, x);
        return right;
    };
    const int enabledRight = inkRight();
    label->setEnabled(false);
    const int greyRight = inkRight();
    label->setEnabled(true);
    ASSERT_GT(enabledRight, 0);
    EXPECT_NEAR(greyRight, enabledRight, 2) << "a written-out \"&\" widens the text";

    // Answering works again.
    Window(first)->AcceptButton()->click();
    Flush();
    EXPECT_EQ(Window(first), nullptr);
}

} // namespace
