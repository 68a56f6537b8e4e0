// Buttons and commands of the windows reached from the main window lead where they say: the
// real main window, data file, views, editors and settings, with fakes only for message boxes.
#include "MainWndFixture.h"

#include "containers/customize/CustomizeCalendarViewDlg.h"
#include "containers/customize/CustomizeListViewDlg.h"
#include "containers/mainbase/MainBasePointers.h"
#include "containers/preview/EventPreviewBar.h"
#include "containers/preview/PreviewPane.h"
#include "core/items/DisplayItem.h"
#include "core/items/EventItem.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/TaskItem.h"
#include "core/system/AppSettings.h"
#include "core/system/ConstStrings.h"
#include "editing/base/NotesEdit.h"
#include "editing/event/EditEventDlg.h"
#include "editing/task/EditTaskDlg.h"
#include "editing/task/TaskRecurrenceDlg.h"
#include "editing/types/EditItemTypeDlg.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/options/OptionsCommand.h"
#include "shell/options/OptionsDlg.h"
#include "shell/options/OptionsItemTypesPage.h"
#include "toolkit/controls/FlatButton.h"
#include "toolkit/sheets/PropertySheetBase.h"
#include "shell/reminders/ReminderOptionsDlg.h"
#include "shell/reminders/SetupSoundDlg.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"
#include "views/base/CalendarViewCtrl.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>

namespace {

// Fixture over the real main window that snapshots the program settings at the start of each test
// and puts them back at the end, so a test that changes Options does not leak into the next one.
class ControlPathsTest : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        MainWndFixture::SetUp();
        // Taken after the base SetUp, so the snapshot holds whatever settings the fixture itself
        // established; TearDown restores exactly that state.
        m_settingsBefore = ProgramSettings();
    }
    void TearDown() override
    {
        // Settings are restored and reapplied through ApplyCalendarRules before the base TearDown
        // runs, while the window and document still exist.
        ProgramSettings() = m_settingsBefore;
        ApplyCalendarRules(m_settingsBefore);
        MainWndFixture::TearDown();
    }

    // Builds an event from subject, start and length in minutes, and lets the optional callback
    // add reminders, notes or recurrence before storing. The result is an EXPECT rather than an
    // ASSERT because gtest's ASSERT cannot return from a function that yields a value. The id is
    // read after the store call, so it is whatever the document gave the event.
    std::uint32_t StoreEvent(const QString &subject, const CDateTime &start, int minutes,
                             const std::function<void(CEventItem &)> &more = {})
    {
        CEventItem event;
        event.SetSubject(subject);
        event.SetStart(start);
        event.SetDuration(CDateSpan::FromMinutes(minutes));
        if (more)
            more(event);
        EXPECT_EQ(m_doc.StoreEvent(event, true), S_OK);
        return event.GetRecordId();
    }
    const CDisplayItem *Entry(const QString &subject) const
    {
        // Searches the active view's entries linearly and returns the first entry whose subject
        // matches. It returns null when there is no view or no match. Callers look an entry up
        // again after an editor closes rather than keeping the pointer.
        CCalendarViewCtrl *view = Active()->GetViewCtrl();
        for (int i = 0; view && i < view->GetEntryCount(); ++i)
            if (view->GetEntry(i)->GetSubject() == subject)
                return view->GetEntry(i);
        return nullptr;
    }
    static QPushButton *OkOf(QDialog &dialog)
    {
        // Takes the first button box found in the dialog; this is null when the dialog has no
        // button box or the box has no OK button.
        auto *box = dialog.findChild<QDialogButtonBox *>();
        return box ? box->button(QDialogButtonBox::Ok) : nullptr;
    }
    // Shows a pane (Date Navigator bar, TaskPad, details pane) unless it is shown.
    void ShowPane(int command)
    {
        // Command states are refreshed first so that enabled and checked describe the panes as
        // they are now.
        CCommandTable::Instance().Router().UpdateBars();
        const CCmdUI state = Window()->CommandState(command);
        ASSERT_TRUE(state.enabled) << command;
        // The command is run only when it is unchecked, so a pane that is already showing is left
        // as it is.
        if (!state.checked) {
            ASSERT_TRUE(Window()->RunCommand(command));
        }
        // Lets the newly shown pane finish its pending work before the caller reads from it.
        QApplication::processEvents();
    }

    AppSettings m_settingsBefore;
};

// Options stores the work-day start packed as hour and minute; the editor's all-day switch reads
// it as such after Options was closed with OK.
TEST_F(ControlPathsTest, AfterOptionsAllDayOffStartsTheEventAtTheWorkDayStart)
{
    OpenWindow();
    // The value is set before Options opens, so Options' OK writes this packed 9:30 to the profile
    // value that the next line reads back.
    ProgramSettings().workStart = AppSettings::PackTime(9, 30);
    ASSERT_TRUE(WithDialog<COptionsDlg>([&] { RunOptionsCommand(m_doc, *m_frame); },
                                        [](COptionsDlg &d) { d.accept(); }));
    ASSERT_EQ(GetProfileInt(QStringLiteral("Common"), QStringLiteral("WTS"), 0), AppSettings::PackTime(9, 30));

    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
    CDateTime start;
    ASSERT_TRUE(WithDialog<CEditEventDlg>([&] { Window()->RunCommand(ShellCmd::NewEventDefault); },
                                          [&](CEditEventDlg &d) {
                                              // Turning all-day on and then off makes the editor
                                              // choose a start time again. The start is read from
                                              // the form model while the dialog is still open, and
                                              // must come out as 9:30.
                                              auto *allDay = d.findChild<QCheckBox *>(QStringLiteral("allDay"));
                                              allDay->setChecked(true);
                                              allDay->setChecked(false);
                                              start = d.GetModel().GetForm().startTime;
                                          }));
    EXPECT_EQ(start.GetHour(), 9);
    EXPECT_EQ(start.GetMinute(), 30);
}

// Setup... of an editor opened from a view, from the toolbar's New Task or from an open event
// brings up Reminder Options, whose OK reaches the item being edited.
TEST_F(ControlPathsTest, SetupInEveryEditorOpensReminderOptions)
{
    // The stored reminder means the editor opened from the view already has a reminder, so its
    // Setup button can be used.
    StoreEvent(QStringLiteral("Dentist"), CDateTime(2026, 12, 15, 9, 0), 60,
               [](CEventItem &e) { e.SetReminder(true, CDateSpan::FromMinutes(15)); });
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    Active()->GoToDate(1, CDateTime(2026, 12, 15));

    // An ASSERT failing inside this lambda returns only from the lambda. sawOptions then stays
    // false, and the EXPECTs at the end report which editor failed.
    auto runSetup = [](QDialog &editor, bool &sawOptions) {
        auto *setup = editor.findChild<QPushButton *>(QStringLiteral("reminderSetup"));
        ASSERT_NE(setup, nullptr);
        ASSERT_TRUE(setup->isEnabled());
        sawOptions = WithDialog<CReminderOptionsDlg>([&] { setup->click(); }, [](CReminderOptionsDlg &o) {
            o.TopmostBox()->setChecked(true);
            o.accept();
        });
    };
    bool sawFromNew = false, sawFromView = false, sawFromTask = false;
    bool topmostNew = false, topmostView = false, topmostTask = false;
    ASSERT_TRUE(WithDialog<CEditEventDlg>([&] { Window()->RunCommand(ShellCmd::NewEventDefault); },
                                          [&](CEditEventDlg &d) {
                                              runSetup(d, sawFromNew);
                                              // The flag is read from the editor's model right
                                              // after Reminder Options closed with its topmost box
                                              // checked; the same bit is checked for all three
                                              // editors.
                                              topmostNew = d.GetModel().GetEvent().HasFlag(0x1000);
                                          }));
    const CDisplayItem *dentist = Entry(QStringLiteral("Dentist"));
    ASSERT_NE(dentist, nullptr);
    ASSERT_TRUE(WithDialog<CEditEventDlg>([&] { Active()->OpenItem(*dentist); },
                                          [&](CEditEventDlg &d) {
                                              runSetup(d, sawFromView);
                                              topmostView = d.GetModel().GetEvent().HasFlag(0x1000);
                                              // An editor opened on a stored item must count as
                                              // modified once Reminder Options' OK has changed
                                              // that item.
                                              EXPECT_TRUE(d.GetModel().IsModifiedFlag());
                                          }));
    ASSERT_TRUE(WithDialog<CEditTaskDlg>([&] { Window()->RunCommand(ShellCmd::NewTask); },
                                         [&](CEditTaskDlg &d) {
                                             // A new task has notify off by default here, and
                                             // runSetup asserts that Setup is enabled, so notify
                                             // is switched on first.
                                             d.findChild<QCheckBox *>(QStringLiteral("notify"))->setChecked(true);
                                             runSetup(d, sawFromTask);
                                             topmostTask = d.GetModel().GetTask().HasFlag(0x1000);
                                         }));
    EXPECT_TRUE(sawFromNew);
    EXPECT_TRUE(sawFromView);
    EXPECT_TRUE(sawFromTask);
    EXPECT_TRUE(topmostNew);
    EXPECT_TRUE(topmostView);
    EXPECT_TRUE(topmostTask);
}

// Options, Item Types, Edit..., Sound...: the Setup Sound dialog on the type's sound, whose
// choice shows in the editor's sound field.
TEST_F(ControlPathsTest, SoundOfAnItemTypeOpensSetupSound)
{
    OpenWindow();
    bool sawSetup = false;
    QString soundText;
    ASSERT_TRUE(WithDialog<COptionsDlg>(
        [&] { RunOptionsCommand(m_doc, *m_frame); },
        [&](COptionsDlg &options) {
            // SetActivePage is asserted because the Item Types page and its list are used
            // immediately after it.
            ASSERT_TRUE(options.Sheet()->SetActivePage(1));
            COptionsItemTypesPage &page = *options.ItemTypesPage();
            // The first row is selected so that Edit... has an item type to open.
            page.List()->setCurrentRow(0);
            WithDialog<CEditItemTypeDlg>([&] { page.EditButton()->click(); },
                                         [&](CEditItemTypeDlg &editor) {
                                             auto *sound = editor.findChild<QPushButton *>(QStringLiteral("soundButton"));
                                             ASSERT_NE(sound, nullptr);
                                             sawSetup = WithDialog<CSetupSoundDlg>([&] { sound->click(); },
                                                                                   [](CSetupSoundDlg &setup) {
                                                                                       // A mode is chosen before OK so that the Setup Sound
                                                                                       // dialog returns a choice; the editor's sound field
                                                                                       // must then be non-empty.
                                                                                       setup.Choice().SetMode(1);
                                                                                       setup.accept();
                                                                                   });
                                             soundText = editor.findChild<QLineEdit *>(QStringLiteral("sound"))->text();
                                         });
        }));
    EXPECT_TRUE(sawSetup);
    EXPECT_FALSE(soundText.isEmpty());
}

// Customize TaskPad opens the list dialog of the TaskPad's own section, beside a calendar view,
// and its Fields... leads to the Field Chooser; the Day section stays as it was.
TEST_F(ControlPathsTest, CustomizeTaskPadEditsTheTaskPadSection)
{
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    ShowPane(ShellCmd::NavigatorBar);
    ShowPane(ShellCmd::TaskPad);
    // A known value is written to the Day section so that the final check can show that the
    // TaskPad dialog did not touch it.
    WriteProfileInt(QStringLiteral("Day"), QStringLiteral("C"), 7);
    QString title;
    bool fieldsEnabled = false, dayDialog = false;
    // Two nested watchers run here. The outer one expects the list dialog; the inner one would set
    // dayDialog if the calendar view's customize dialog appeared instead. The raw command id is
    // sent to the window while the Day view is active.
    const bool listDialog = WithModal<CCustomizeListViewDlg>(
        [&] {
            // The TaskPad's command goes to the TaskPad beside any view.
            WithModal<CCustomizeCalendarViewDlg>([&] { Window()->RunCommand(34750); },
                                                  [&](CCustomizeCalendarViewDlg &) { dayDialog = true; });
        },
        [&](CCustomizeListViewDlg &d) {
            title = d.windowTitle();
            fieldsEnabled = d.FieldsButton()->isEnabled();
            // Unchecking item-type colours and pressing OK must store 0 under the TaskPad section.
            // The read below defaults to 1, so a 0 there can only come from the dialog writing the
            // value.
            d.ItemTypeColors()->setChecked(false);
            d.accept();
        });
    EXPECT_FALSE(dayDialog);
    ASSERT_TRUE(listDialog);
    EXPECT_EQ(title, QStringLiteral("Customize TaskPad View"));
    EXPECT_TRUE(fieldsEnabled);
    EXPECT_EQ(GetProfileInt(QStringLiteral("TaskPad"), QStringLiteral("C"), 1), 0);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Day"), QStringLiteral("C"), 1), 7);
}

// Moving from one occurrence of a series to the next shows the next one's date in the details
// pane, and its own exception texts.
TEST_F(ControlPathsTest, TheDetailsPaneFollowsFromOneOccurrenceToTheNext)
{
    StoreEvent(QStringLiteral("Standup"), CDateTime(2026, 12, 14, 9, 0), 15, [](CEventItem &e) {
        // The daily series runs from the 14th to the 18th. The exception on the 15th keeps that
        // day's start and length, and its override flag marks only the notes as its own.
        e.SetRecurrence(Recur::Daily | Recur::ByDate, 1, 0, CDateTime(2026, 12, 14), CDateTime(2026, 12, 18));
        CRecurrenceException *x = e.GetException(CDateTime(2026, 12, 15, 9, 0), true);
        ASSERT_NE(x, nullptr);
        x->newStart = CDateTime(2026, 12, 15, 9, 0);
        x->duration = CDateSpan::FromMinutes(15);
        x->notes = QStringLiteral("Only on Tuesday");
        x->overrideFlags |= CRecurrenceException::OverrideNotes;
    });
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    Active()->GoToDate(1, CDateTime(2026, 12, 14));
    ShowPane(ShellCmd::DetailsPane);
    CCalendarViewCtrl *view = Active()->GetViewCtrl();
    ASSERT_NE(view, nullptr);
    CPreviewPane *preview = CMainBasePointers::PreviewPane();
    ASSERT_NE(preview, nullptr);
    QStringList dates, notes;
    // Each Tab moves the selection to the next Standup occurrence, the 14th, then the 15th, then
    // the 16th. The pane therefore shows three different dates, and only the middle one carries
    // the exception's notes.
    for (int step = 0; step < 3; ++step) {
        view->OnKeyDown(Qt::Key_Tab, 0);
        QApplication::processEvents();
        // Every step asserts that the focus stayed on the series, so a Tab that jumped to another
        // entry fails here instead of giving wrong pane texts.
        const CDisplayItem *focused = view->GetEntry(view->GetFirstSelectedEntry());
        ASSERT_NE(focused, nullptr);
        ASSERT_EQ(focused->GetSubject(), QStringLiteral("Standup"));
        dates << preview->EventBar()->Field(CEventPreviewBar::kStartDateId)->text();
        notes << preview->EventBar()->Notes()->toPlainText();
    }
    EXPECT_EQ(dates.size(), 3);
    EXPECT_NE(dates[0], dates[1]);
    EXPECT_NE(dates[1], dates[2]);
    EXPECT_EQ(notes, QStringList({QString(), QStringLiteral("Only on Tuesday"), QString()}));
}

// Texts with no-break spaces and Unicode line and paragraph separators: opening and cancelling
// asks nothing, and OK keeps them as they were.
TEST_F(ControlPathsTest, UntouchedTextsLeaveTheEditorAsTheyCame)
{
    // The subject holds a no-break space between its two words.
    const QString subject = QStringLiteral("Caf\u00e9\u00a0Noir");
    // The notes hold a line separator, a paragraph separator, a no-break space, a bare LF and a
    // trailing CRLF. All of these must survive an open, OK and reload cycle unchanged.
    const QString notes = QStringLiteral("one\u2028two\u2029three\u00a0four\nfive\r\n");
    const std::uint32_t id = StoreEvent(subject, CDateTime(2026, 12, 15, 9, 0), 30,
                                        [&](CEventItem &e) { e.SetNotes(notes); });
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    Active()->GoToDate(1, CDateTime(2026, 12, 15));
    const CDisplayItem *entry = Entry(subject);
    ASSERT_NE(entry, nullptr);

    // The message count is taken before the editor opens, so any prompt raised by cancelling would
    // show up as a difference.
    const int asked = int(m_messages.shown.size());
    ASSERT_TRUE(WithDialog<CEditEventDlg>([&] { Active()->OpenItem(*entry); }, [](CEditEventDlg &d) { d.reject(); }));
    EXPECT_EQ(int(m_messages.shown.size()), asked) << m_messages.LastText().toStdString();

    // The entry is looked up again after the first editor closed instead of reusing the earlier
    // pointer.
    entry = Entry(subject);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(WithDialog<CEditEventDlg>([&] { Active()->OpenItem(*entry); },
                                          [](CEditEventDlg &d) { OkOf(d)->click(); }));
    // The event is reloaded from the document by its id, so the comparison checks stored text and
    // not the editor's copy.
    CEventItem stored(id);
    ASSERT_EQ(m_doc.LoadEvent(stored), S_OK);
    EXPECT_EQ(stored.GetSubject(), subject);
    EXPECT_EQ(stored.GetNotes(), notes);
}

// The weekday boxes of the task recurrence dialog start at the program's first day of the week.
TEST_F(ControlPathsTest, TaskRecurrenceWeekdaysStartOnTheProgramsFirstDay)
{
    OpenWindow();
    SetFirstDayOfWeek(6); // Sunday
    QString first;
    ASSERT_TRUE(WithDialog<CEditTaskDlg>([&] { Window()->RunCommand(ShellCmd::NewTask); },
                                         [&](CEditTaskDlg &d) {
                                             WithDialog<CTaskRecurrenceDlg>([&] { d.OnRecurrence(); },
                                                                            [&](CTaskRecurrenceDlg &r) {
                                                                                // The first weekday box is looked up by name. If it
                                                                                // is missing, first stays empty and the expectation
                                                                                // below fails.
                                                                                if (auto *box = r.findChild<QCheckBox *>(
                                                                                        QStringLiteral("weekday0")))
                                                                                    first = box->text();
                                                                            });
                                         }));
    // Qt's dayName numbers Monday as 1 and Sunday as 7, so this is the long name of the day set as
    // the first day of the week above.
    EXPECT_EQ(first, QLocale().dayName(7, QLocale::LongFormat));
}

} // namespace
