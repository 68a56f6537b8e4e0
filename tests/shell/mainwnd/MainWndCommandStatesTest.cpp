// The main window's commands, enabled and checked as the open file and the shown view allow: with
// the calendar read-write, read-only and with none, in each view.
#include "MainWndFixture.h"

#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"
#include "views/base/ViewPorts.h"

#include <QAction>

namespace {

// The three ways the window can meet a data file; a Situation pairs one of them with the kind of
// view shown. ReadOnly is reached by closing the file and opening it again with the read-only
// argument set.
enum class FileState
{
    ReadWrite,
    ReadOnly,
    // No data file at all; it goes with kind 0, so Open() is false and every rule that needs a
    // file expects grey.
    None
};

// The input to every rule: Mismatches evaluates each rule's predicate on it and compares the
// result with what the command router reports.
struct Situation
{
    FileState file;
    int kind; // the view shown; 0 without a file
};

// One command and the predicate that says whether it should be enabled in a situation; whether it
// is checked is tested separately, and only for the view commands.
struct Rule
{
    int id;
    // A plain function pointer, so each entry names one of the predicates below; a new predicate
    // must take a const Situation & and return bool.
    bool (*enabled)(const Situation &);
};

// Commands that stay enabled whatever the file and view, even with none open.
bool Always(const Situation &)
{
    return true;
}
// True for read-write and read-only alike; the view kind is not consulted.
bool Open(const Situation &s)
{
    return s.file != FileState::None;
}
// Only the read-write file qualifies; read-only and no file both give false.
bool Writable(const Situation &s)
{
    return s.file == FileState::ReadWrite;
}
// True with no file as well as with a read-write one, so a rule using it stays enabled when
// nothing is open.
bool NotReadOnly(const Situation &s)
{
    return s.file != FileState::ReadOnly;
}
// Kinds 1 to 5 are, in ViewCommandOf's order, Day, Multi-day, Week, Month and Year; the Event List
// (6), Tasks (7) and Search (8) fail. Example: {ReadWrite, 5} gives true, {ReadOnly, 6} false,
// {None, 0} false through Open.
bool CalendarKind(const Situation &s)
{
    return Open(s) && s.kind >= 1 && s.kind <= 5;
}
// Like CalendarKind but stops at 4, so the Year view is left out too: {ReadWrite, 4} true,
// {ReadWrite, 5} false.
bool NavigatorKind(const Situation &s)
{
    return Open(s) && s.kind >= 1 && s.kind <= 4;
}
// Every view with a file except Year: {ReadOnly, 8} gives true, {ReadWrite, 5} false, and {None,
// 0} false because Open fails before the kind is looked at.
bool NotYear(const Situation &s)
{
    return Open(s) && s.kind != 5;
}

// Commands not listed here are not checked by this test. Each entry is evaluated in all 17
// situations the test builds: two file states times eight view kinds, plus the one with no file.
const Rule kRules[] = {
    {ShellCmd::FileNew, Always},
    {ShellCmd::FileOpen, Always},
    {ShellCmd::CloseWindow, Always},
    {ShellCmd::FileClose, Open},
    {ShellCmd::Properties, Open},
    {ShellCmd::ImportExport, Open},
    {ShellCmd::SaveAsWebPage, Open},
    {ShellCmd::Print, Open},
    {ShellCmd::PrintPreview, Open},
    {ShellCmd::PageSetupDay, Open},
    {ShellCmd::PageSetupMultiDay, Open},
    {ShellCmd::PageSetupWeek, Open},
    {ShellCmd::PageSetupMonth, Open},
    {ShellCmd::PageSetupYear, Open},
    {ShellCmd::PageSetupTable, Open},
    {ShellCmd::PageSetupDetails, Open},
    {ShellCmd::PageSetupMemo, Open},
    {ShellCmd::PreviewTable, Open},
    {ShellCmd::PreviewMemo, Open},
    {ShellCmd::CustomizeView, Open},
    {ShellCmd::FullScreen, Open},
    {ShellCmd::Rename, Writable},
    {ShellCmd::ChangePassword, Writable},
    {ShellCmd::DefineFilters, Writable},
    // Back Up and Archive say why they cannot run on a read-only file.
    {ShellCmd::BackUp, Open},
    {ShellCmd::Archive, Open},
    {ShellCmd::RestoreBackup, NotReadOnly},
    {ShellCmd::Find, Open},
    {ShellCmd::HiddenItems, CalendarKind},
    {ShellCmd::NavigatorBar, NavigatorKind},
    {ShellCmd::DetailsPane, NotYear},
    {ShellCmd::ViewDay, Open},
    {ShellCmd::ViewMultiDay, Open},
    {ShellCmd::ViewWorkWeek, Open},
    {ShellCmd::ViewWeek, Open},
    {ShellCmd::ViewMonth, Open},
    {ShellCmd::ViewYear, Open},
    {ShellCmd::ViewEventList, Open},
    {ShellCmd::ViewTasks, Open},
    {ShellCmd::MultiDayFirst, Open},
    {ShellCmd::MultiDayLast, Open},
    {ShellCmd::ToggleToolbar, Always},
    {ShellCmd::ToggleInfoBar, Always},
    {ShellCmd::ToggleStatusBar, Always},
};

// The command that shows each view kind, 1 Day to 8 Search.
int ViewCommandOf(int kind)
{
    // Index 0 holds no command so that a view kind can index the table directly; kind must lie
    // within 0 to 8, and the callers pass only 1 to 8.
    static const int commands[] = {0,
                                   ShellCmd::ViewDay,
                                   ShellCmd::ViewMultiDay,
                                   ShellCmd::ViewWeek,
                                   ShellCmd::ViewMonth,
                                   ShellCmd::ViewYear,
                                   ShellCmd::ViewEventList,
                                   ShellCmd::ViewTasks,
                                   ShellCmd::Find};
    // Example: kind 3 gives ShellCmd::ViewWeek, kind 8 gives ShellCmd::Find, since Find is what
    // shows the Search view.
    return commands[kind];
}

// The window comes from MainWndFixture; CommandStateTableTest below derives from this fixture to
// reuse FocusView's way of activating the window.
class MainWndCommandStatesTest : public MainWndFixture
{
  protected:
    // The window in front with the focus in the shown view, as a person opens its menus.
    void FocusView()
    {
        // The route the router follows starts at the focus, and the focus belongs to the active
        // window, so the window is made active before the view takes the focus.
        QApplication::setActiveWindow(Window());
        // With no file open there is no view control to focus; the window is only activated then.
        if (Active() && Active()->GetViewCtrl())
            Active()->GetViewCtrl()->GetHost()->TakeFocus();
        // Lets the focus change be delivered before the router is asked, so Update starts from the
        // view rather than from wherever the focus was.
        QApplication::processEvents();
    }
    // What the menus show, asked along the route from the focus.
    QStringList Mismatches(const Situation &s)
    {
        // Each mismatch becomes one line naming the file state, the view kind, the command and
        // what the router said, so a single failure lists them all.
        QStringList wrong;
        // The label put at the head of every mismatch line for this situation.
        const QString where = s.file == FileState::ReadWrite  ? QStringLiteral("read-write")
                              : s.file == FileState::ReadOnly ? QStringLiteral("read-only")
                                                              : QStringLiteral("no file");
        // Router().Update asks along the route from the focus, as the menus do when they open;
        // only the enabled flag is compared in this loop.
        for (const Rule &rule : kRules) {
            const CCmdUI ui = CCommandTable::Instance().Router().Update(rule.id);
            // Example of a line added: with the file read-only in the Year view, a command whose
            // rule is Writable but which the router reports enabled reads "read-only kind 5: <id>
            // enabled".
            if (ui.enabled != rule.enabled(s))
                wrong << QStringLiteral("%1 kind %2: %3 %4")
                             .arg(where)
                             .arg(s.kind)
                             .arg(rule.id)
                             .arg(ui.enabled ? QStringLiteral("enabled") : QStringLiteral("grey"));
        }
        // The shown view's command is checked, and Find in the Search view; none without a file.
        for (int kind = 1; kind <= 8; ++kind) {
            // The checked flag of the command that shows each kind, asked in every situation,
            // including the ones where that view is not shown.
            const bool checked = CCommandTable::Instance().Router().Update(ViewCommandOf(kind)).checked;
            // Exactly one view command is expected checked: the one of the shown kind. Example: in
            // the Search view (8) Find is checked and ViewWeek is not; with no file, kind 0
            // matches none of 1 to 8 and Open is false anyway.
            if (checked != (Open(s) && kind == s.kind))
                wrong << QStringLiteral("%1 kind %2: command of kind %3 %4")
                             .arg(where)
                             .arg(s.kind)
                             .arg(kind)
                             .arg(checked ? QStringLiteral("checked") : QStringLiteral("unchecked"));
        }
        // Empty when every command agreed with its rule; the caller gathers the lists of all
        // situations before judging.
        return wrong;
    }
};

// Walks every view in a read-write and a read-only file, then closes the file, comparing the
// router's enabled and checked flags with kRules and the view commands.
TEST_F(MainWndCommandStatesTest, EnabledAndCheckedByTheFileAndTheView)
{
    // Gathers the mismatches of all 17 situations so one failure reports every one of them.
    QStringList wrong;
    // Read-write comes first because the fixture opens the file read-write; only the read-only
    // pass has to open it again.
    for (const FileState file : {FileState::ReadWrite, FileState::ReadOnly}) {
        if (file == FileState::ReadOnly) {
            m_doc.CloseCalendarFile();
            // The trailing true opens the file read-only; IsReadOnly confirms the document took it
            // that way before any command is judged.
            ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false, true), S_OK);
            ASSERT_TRUE(m_doc.IsReadOnly());
        }
        // A new window each pass, built over the file as it is now open.
        OpenWindow();
        for (int kind = 1; kind <= 8; ++kind) {
            // Each kind is reached through its own command, and the assertion after it confirms
            // ViewCommandOf and the area's view kinds agree.
            ASSERT_TRUE(Window()->RunCommand(ViewCommandOf(kind))) << kind;
            QApplication::processEvents();
            ASSERT_EQ(Window()->CentralArea().ActiveViewKind(), kind);
            // The focus is put in the view before the router is asked, since the answers depend on
            // the route from the focus.
            FocusView();
            wrong << Mismatches({file, kind});
        }
        // The Multi-day view checks the entry of its day count, the work week its own entry.
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::MultiDayFirst + 1)); // 3 days
        // After the command one past MultiDayFirst, its entry is checked and MultiDayFirst's is
        // not: only the shown day count is checked.
        EXPECT_TRUE(Window()->CommandState(ShellCmd::MultiDayFirst + 1).checked);
        EXPECT_FALSE(Window()->CommandState(ShellCmd::MultiDayFirst).checked);
        // While a day count is shown the work week's entry stays unchecked.
        EXPECT_FALSE(Window()->CommandState(ShellCmd::ViewWorkWeek).checked);
        // Switching to the work week moves the check from the day-count entry to the work week's
        // own.
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWorkWeek));
        EXPECT_TRUE(Window()->CommandState(ShellCmd::ViewWorkWeek).checked);
        EXPECT_FALSE(Window()->CommandState(ShellCmd::MultiDayFirst + 1).checked);
        // Leaving for the Week view clears the day-count entry too, so no stale check remains.
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
        EXPECT_FALSE(Window()->CommandState(ShellCmd::MultiDayFirst + 1).checked);
        m_doc.SetTimerPort(nullptr); // the frame that owns the timers goes first
        // The window is deleted and the fixture's frame pointer reset, so the next pass's
        // OpenWindow builds a fresh one.
        delete Window();
        m_frame.reset();
    }

    // File, Close: no file at all.
    OpenWindow();
    // The file is closed through the window's own command, so the window goes on with no file as a
    // person would leave it.
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::FileClose));
    ASSERT_FALSE(m_doc.IsOpen());
    // With no view control left, FocusView only activates the window.
    FocusView();
    // Kind 0 stands for no view; every rule needing a file must report grey and no view command
    // checked.
    wrong << Mismatches({FileState::None, 0});
    // All mismatches, one per line, in the failure message.
    EXPECT_TRUE(wrong.isEmpty()) << qPrintable(wrong.join(QLatin1Char('\n')));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Every command of the program's command table, of the views' and lists' menus and of the TaskPad,
// in each state the window can be in, through the real window over a real data file: enabled
// and doing what it says (something a person sees changes, or its window or box opens), or grey.

#include "common/FakeMessagePort.h"
#include "containers/tasks/TaskListMenus.h"
#include "containers/tasks/TaskListWnd.h"
#include "containers/tasks/TaskPad.h"
#include "core/items/DisplayItem.h"
#include "core/items/EventItem.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/TaskItem.h"
#include "core/system/AppSettings.h"
#include "output/print/PrintJobRunner.h"
#include "output/print/PrintPreviewBar.h"
#include "output/print/PrintPreviewView.h"
#include "shell/mainwnd/PrintPreviewMode.h"
#include "toolkit/bars/ItemsStatusBar.h"
#include "toolkit/menus/MenuBarEx.h"
#include "toolkit/menus/MenuEx.h"
#include "views/base/ViewContextMenus.h"
#include "views/list/ItemListCtrl.h"
#include "views/zoom/DayZoomList.h"

#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <map>
#include <set>

namespace {

using namespace ShellCmd;

// The states a person can bring the window into.
struct State
{
    // Printed in failure lines and in Enter's assertion, so a failure says which state it came
    // from.
    const char *name;
    // The kStates entries are aggregates filled in declaration order, so each later field left out
    // keeps these defaults.
    FileState file = FileState::ReadWrite;
    // Print preview is opened after the choice is made, over the chosen items.
    bool preview = false;
    // Full screen is switched on after the choice is made.
    bool fullScreen = false;
    bool taskPad = false; // the keyboard in the TaskPad with its two tasks chosen
};

// Two occurrences of one series and a single event are chosen in the Week view, or two tasks in
// the TaskPad, and the clipboard holds a line of text.
const State kStates[] = {
    {"read-write, two occurrences of a series and an event chosen"},
    {"read-only, the same chosen", FileState::ReadOnly},
    {"no file", FileState::None},
    {"print preview over the chosen items", FileState::ReadWrite, true},
    {"full screen with the items chosen", FileState::ReadWrite, false, true},
    {"the TaskPad with two tasks chosen", FileState::ReadWrite, false, false, true},
    {"read-only, the TaskPad with two tasks chosen", FileState::ReadOnly, false, false, true},
};

// How a command answers in a state.
enum class Expect
{
    // The router must report the command disabled, and Execute must refuse to run it.
    Grey,
    // Judged by comparing what Look sees before and after, plus any window, box or print dialog
    // recorded meanwhile.
    Runs,    // enabled, and something a person sees changes or a window opens
    MayIdle, // enabled, and in this state it may change nothing (a switch already on, a reload)
    NotRun,  // enabled; not run here: it ends the window or the program (see the row's note)
};

// A range of command ids sharing one expectation; a single command has first equal to last.
struct Row
{
    int first, last; // the commands the row covers
    const char *what;
    // Evaluated on each state in turn to give the expectation of every id in the range.
    Expect (*expect)(const State &);
};

// The State counterparts of the Situation predicates above; overloads, chosen by the argument
// type.
bool Open(const State &s)
{
    return s.file != FileState::None;
}
bool Writable(const State &s)
{
    return s.file == FileState::ReadWrite;
}
// Turns a condition into the two usual answers: enabled and visibly acting, or grey.
Expect When(bool on)
{
    return on ? Expect::Runs : Expect::Grey;
}
// Nothing that acts on the view, its items or the file while the preview hides them.
bool Shown(const State &s)
{
    return !s.preview;
}
// A file is open and the preview is not hiding its view: the condition most view and item commands
// share.
bool InView(const State &s)
{
    return Open(s) && Shown(s);
}

// clang-format off
const Row kRows[] = {
    // File
    {FileNew, FileNew, "New data file: its dialog", [](const State &s) { return When(Shown(s)); }},
    {FileOpen, FileOpen, "Open: the file chooser", [](const State &s) { return When(Shown(s)); }},
    // Not on the full-screen bar, and closing the file there would leave an empty full screen.
    {FileClose, FileClose, "Close the data file", [](const State &s) { return When(InView(s) && !s.fullScreen); }},
    {Rename, Rename, "Rename Calendar", [](const State &s) { return When(Writable(s) && Shown(s)); }},
    {ChangePassword, ChangePassword, "Change Password", [](const State &s) { return When(Writable(s) && Shown(s)); }},
    {Properties, Properties, "data file Properties", [](const State &s) { return When(InView(s)); }},
    {ImportExport, ImportExport, "Import and Export wizard", [](const State &s) { return When(InView(s)); }},
    // Back Up and Archive say why they cannot run on a read-only file.
    {BackUp, BackUp, "Back Up", [](const State &s) { return When(InView(s)); }},
    {Archive, Archive, "Archive", [](const State &s) { return When(InView(s)); }},
    {RestoreBackup, RestoreBackup, "Restore Backup", [](const State &s) { return When(s.file != FileState::ReadOnly && Shown(s)); }},
    {SaveAsWebPage, SaveAsWebPage, "Save as Web Page", [](const State &s) { return When(InView(s)); }},
    {PageSetupDay, PageSetupDay, "Page Setup", [](const State &s) { return When(InView(s)); }},
    {PageSetupMultiDay, PageSetupMultiDay, "Page Setup", [](const State &s) { return When(InView(s)); }},
    {PageSetupWeek, PageSetupWeek, "Page Setup", [](const State &s) { return When(InView(s)); }},
    {PageSetupMonth, PageSetupMonth, "Page Setup", [](const State &s) { return When(InView(s)); }},
    {PageSetupYear, PageSetupYear, "Page Setup", [](const State &s) { return When(InView(s)); }},
    {PageSetupTable, PageSetupTable, "Page Setup", [](const State &s) { return When(InView(s)); }},
    {PageSetupDetails, PageSetupDetails, "Page Setup", [](const State &s) { return When(InView(s)); }},
    {PageSetupMemo, PageSetupMemo, "Page Setup", [](const State &s) { return When(InView(s)); }},
    {PrintPreview, PrintPreview, "Print Preview", [](const State &s) { return When(InView(s)); }},
    {PreviewDay, PreviewMemo, "Print Preview of a style", [](const State &s) { return When(InView(s)); }},
    {PreviewMultiDay, PreviewMultiDay, "Print Preview of a style", [](const State &s) { return When(InView(s)); }},
    {PreviewYear, PreviewYear, "Print Preview of a style", [](const State &s) { return When(InView(s)); }},
    // Print in the preview prints what it shows.
    {Print, Print, "Print: the print dialog", [](const State &s) { return When(Open(s)); }},
    {RecentFirst, RecentLast, "a recent file (the open one)", [](const State &s) { return Shown(s) ? Expect::MayIdle : Expect::Grey; }},
    // Closing the window ends the preview, or sends the window to the tray; PrintPreviewTest and
    // MainWndTest follow both.
    {CloseWindow, CloseWindow, "Close Window", [](const State &) { return Expect::NotRun; }},
    // Ends the program: the exit paths are followed by their own tests.
    {Exit, Exit, "Exit", [](const State &) { return Expect::NotRun; }},

    // Edit: the items the person chose, in the view or the TaskPad.
    {NewEventDefault, NewEventDefault, "New Event: its editor", [](const State &s) { return When(Writable(s) && Shown(s)); }},
    {NewEventFirst, NewEventFirst + ListRangeSize - 1, "New Event of a type", [](const State &s) { return When(Writable(s) && Shown(s)); }},
    {NewRecurringFirst, NewRecurringFirst + ListRangeSize - 1, "New Recurring Event of a type", [](const State &s) { return When(Writable(s) && Shown(s)); }},
    {NewTask, NewTask, "New Task: its editor", [](const State &s) { return When(Writable(s) && Shown(s)); }},
    // One single occurrence opens: three chosen items, or two tasks, open none.
    // The TaskPad opens its focused task.
    {OpenItem, OpenItem, "Open Item", [](const State &s) { return When(InView(s) && s.taskPad); }},
    {ItemProperties, ItemProperties, "item Properties", [](const State &s) { return When(InView(s) && s.taskPad); }},
    {Cut, Cut, "Cut", [](const State &s) { return When(Writable(s) && Shown(s)); }},
    {Copy, Copy, "Copy", [](const State &s) { return When(InView(s)); }},
    {Paste, Paste, "Paste the clipboard's text: the event editor", [](const State &s) { return When(Writable(s) && Shown(s)); }},
    // The TaskPad's Delete asks, and on a read-only file says why nothing goes.
    {Delete, Delete, "Delete, after its question", [](const State &s) { return When(Shown(s) && (Writable(s) || (Open(s) && s.taskPad))); }},
    {ChangeTypeFirst, ChangeTypeFirst + ListRangeSize - 1, "Change Item Type", [](const State &s) { return When(Writable(s) && Shown(s)); }},
    // Events convert to tasks; tasks to events.
    {ConvertToTask, ConvertToTask, "Convert to Task", [](const State &s) { return When(Writable(s) && Shown(s) && !s.taskPad); }},
    {ConvertToEvent, ConvertToEvent, "Convert to Event", [](const State &s) { return When(Writable(s) && Shown(s) && s.taskPad); }},
    // Nothing chosen is locked: Lock may be chosen, Unlock has nothing to do and is grey.
    {Lock, Lock, "Lock", [](const State &s) { return When(Writable(s) && Shown(s)); }},
    {Unlock, Unlock, "Unlock", [](const State &) { return Expect::Grey; }},
    {MarkComplete, MarkComplete, "Mark Complete", [](const State &s) { return When(Writable(s) && Shown(s) && s.taskPad); }},
    {Find, Find, "Find: the Search view", [](const State &s) { return When(InView(s)); }},

    // View
    {ViewDay, ViewDay, "the Day view", [](const State &s) { return When(InView(s)); }},
    {ViewMultiDay, ViewMultiDay, "the Multi-day view", [](const State &s) { return When(InView(s)); }},
    {ViewWorkWeek, ViewWorkWeek, "the work week", [](const State &s) { return When(InView(s)); }},
    {ViewWeek, ViewWeek, "the Week view, shown already", [](const State &s) { return InView(s) ? Expect::MayIdle : Expect::Grey; }},
    {ViewMonth, ViewMonth, "the Month view", [](const State &s) { return When(InView(s)); }},
    {ViewYear, ViewYear, "the Year view", [](const State &s) { return When(InView(s)); }},
    {ViewEventList, ViewEventList, "the Event List", [](const State &s) { return When(InView(s)); }},
    {ViewTasks, ViewTasks, "the Tasks view", [](const State &s) { return When(InView(s)); }},
    {MultiDayFirst, MultiDayLast, "Multi-day of so many days", [](const State &s) { return When(InView(s)); }},
    {HiddenItems, HiddenItems, "Hidden Items", [](const State &s) { return When(InView(s)); }},
    {NavigatorBar, NavigatorBar, "the Date Navigator bar", [](const State &s) { return When(InView(s)); }},
    {TaskPad, TaskPad, "the TaskPad", [](const State &s) { return When(InView(s)); }},
    {DetailsPane, DetailsPane, "the details pane", [](const State &s) { return When(InView(s)); }},
    // Shows a listed item in the Day view: the lists' alone.
    {ShowInDayView, ShowInDayView, "Show in Day View", [](const State &) { return Expect::Grey; }},
    {ToggleToolbar, ToggleToolbar, "the toolbar", [](const State &s) { return When(Shown(s) && !s.fullScreen); }},
    {ToggleInfoBar, ToggleInfoBar, "the information bar", [](const State &s) { return When(Shown(s) && !s.fullScreen); }},
    {ToggleStatusBar, ToggleStatusBar, "the status bar", [](const State &s) { return When(Shown(s) && !s.fullScreen); }},
    // Full screen goes on inside the preview too and keeps the bars as the person had them.
    {FullScreen, FullScreen, "Full Screen", [](const State &s) { return When(Open(s)); }},
    {CustomizeView, CustomizeView, "Customize View", [](const State &s) { return When(InView(s)); }},
    {LeaveSearch, LeaveSearch, "leaving the Search view", [](const State &) { return Expect::Grey; }},
    {ShowAll, ShowAll, "Show ALL (no filter applies)", [](const State &s) { return InView(s) ? Expect::MayIdle : Expect::Grey; }},
    {IncludePast, IncludePast, "Include Past Items: the Event List's", [](const State &) { return Expect::Grey; }},
    {DefineFilters, DefineFilters, "Define Filters", [](const State &s) { return When(Writable(s) && Shown(s)); }},
    {FilterTypeFirst, FilterTypeFirst + ListRangeSize - 1, "a filter by item type", [](const State &s) { return When(InView(s)); }},
    {FilterCategoryFirst, FilterCategoryFirst + ListRangeSize - 1, "a filter by category", [](const State &s) { return When(InView(s)); }},
    {SavedFilterFirst, SavedFilterFirst + ListRangeSize - 1, "a saved filter", [](const State &s) { return When(InView(s)); }},
    // The other views' own entries under "Current View".
    {34862, 34864, "Show All / Work / Weekend days: the Month view's", [](const State &) { return Expect::Grey; }},
    {32794, 32799, "the day views' time scale", [](const State &) { return Expect::Grey; }},
    {34867, 34867, "Work Time Only: the day views'", [](const State &) { return Expect::Grey; }},
    {32891, 32891, "Whole Month: the Month view's", [](const State &) { return Expect::Grey; }},

    // Go
    {GoToToday, GoToToday, "Go to Today", [](const State &s) { return When(InView(s)); }},
    {GoToDate, GoToDate, "Go to Date: its dialog", [](const State &s) { return When(InView(s)); }},
    {Previous, Previous, "the previous week", [](const State &s) { return When(InView(s)); }},
    {Next, Next, "the next week", [](const State &s) { return When(InView(s)); }},
    {Refresh, Refresh, "Refresh", [](const State &s) { return InView(s) ? Expect::MayIdle : Expect::Grey; }},
    {ViewKeyZoomDay, ViewKeyZoomDay, "Zoom Day (Alt+Z): one day cell", [](const State &s) { return When(InView(s)); }},
    {ViewKeyBack, ViewKeyForward, "Alt+Up, Alt+Down", [](const State &s) { return When(InView(s)); }},
    {ViewKeyDetails, ViewKeyDetails, "Alt+N: into the details pane", [](const State &s) { return When(InView(s)); }},
    {ViewKeyNextPane, ViewKeyPrevPane, "F6, Shift+F6", [](const State &s) { return When(InView(s)); }},

    // The application's own: this window runs without the application object, which answers
    // them (AppCommandsTest); the main window's route hands them on and greys them meanwhile.
    {SoundDisable, SoundEnable, "Sound", [](const State &) { return Expect::Grey; }},
    {EnableReminders, EnableReminders, "Enable Reminders", [](const State &) { return Expect::Grey; }},
    {MinimiseAllReminders, MinimiseAllReminders, "Minimize All Reminders", [](const State &) { return Expect::Grey; }},
    {RestoreAllReminders, RestoreAllReminders, "Restore All Reminders", [](const State &) { return Expect::Grey; }},
    {Options, Options, "Options", [](const State &) { return Expect::Grey; }},
    {HelpTopics, HelpTopics, "Help Topics", [](const State &) { return Expect::Grey; }},
    {KeyboardShortcuts, KeyboardShortcuts, "Keyboard Shortcuts", [](const State &) { return Expect::Grey; }},
    {Web, Web, "the web site", [](const State &) { return Expect::Grey; }},
    {Support, Support, "Technical Support", [](const State &) { return Expect::Grey; }},
    {Newsletter, Newsletter, "Newsletter", [](const State &) { return Expect::Grey; }},
    {About, About, "About", [](const State &) { return Expect::Grey; }},
    // Handheld modules: none is installed here.
    {SyncPocketPc, SmartphoneAbout, "handheld synchronisation", [](const State &) { return Expect::Grey; }},
    {PalmSettings, PalmSettings, "handheld synchronisation", [](const State &) { return Expect::Grey; }},

    // The views' and lists' menus and the TaskPad's, through the same route.
    {ContainerCmd::PrintMemo, ContainerCmd::PrintMemo, "Print the chosen items as a Memo", [](const State &s) { return When(InView(s)); }},
    {ContainerCmd::DayView, ContainerCmd::DayView, "the Day view of the view's chosen day", [](const State &s) { return When(InView(s)); }},
    {ContainerCmd::NewTaskForDays, ContainerCmd::NewTaskForDays, "New Task for the chosen days", [](const State &s) { return When(Writable(s) && Shown(s)); }},
    {ContainerCmd::CustomizeNavigator, ContainerCmd::CustomizeNavigator, "Customize Date Navigator", [](const State &s) { return When(InView(s)); }},
    // A list header's menu: they act on the column clicked, which only that menu knows.
    {kCmdSortAscending, kCmdSortAscending + 1, "a list header's sort", [](const State &) { return Expect::Grey; }},
    {kCmdHideColumn, kCmdHideColumn, "a list header's Remove This Column", [](const State &) { return Expect::Grey; }},
    {kCmdFieldChooser, kCmdFieldChooser, "a list header's Field Chooser", [](const State &) { return Expect::Grey; }},
    {CTaskPad::CmdCustomize, CTaskPad::CmdCustomize, "Customize TaskPad", [](const State &s) { return When(InView(s)); }},
    {CTaskPad::CmdToday, CTaskPad::CmdToday, "the TaskPad's tasks of today", [](const State &s) { return When(InView(s)); }},
    {CTaskPad::CmdSelectedDays, CTaskPad::CmdSelectedDays, "the TaskPad's tasks of the chosen days", [](const State &s) { return When(InView(s)); }},
    {CTaskPad::CmdOverdue, CTaskPad::CmdCompletedOnDays, "the TaskPad's overdue or completed tasks", [](const State &s) { return When(InView(s)); }},
    {CTaskPad::CmdAll, CTaskPad::CmdAll, "all tasks in the TaskPad, shown already", [](const State &s) { return InView(s) ? Expect::MayIdle : Expect::Grey; }},
    {CTaskPad::CmdIncludeCompleted, CTaskPad::CmdIncludeNoDue, "the TaskPad's Include switches", [](const State &s) { return When(InView(s)); }},
};
// clang-format on

const Row *RowOf(int id)
{
    // The first row whose inclusive range holds the id wins; where ranges overlap, the earlier row
    // is the one used.
    for (const Row &row : kRows)
        if (id >= row.first && id <= row.last)
            return &row;
    // An id no row covers: the test reports it as having no row and does not run it.
    return nullptr;
}

// What a person sees of the program, to tell whether a command did anything.
struct Seen
{
    // The items in the file as sorted text lines from Items(), so any change to a subject, time,
    // flags, type or exception count shows as a difference.
    QStringList items;
    // Every format's name followed by its bytes, run together, so a copy that changes any format
    // is seen.
    QByteArray clipboard;
    int kind = 0;
    // The first day the view shows; Previous, Next and Go to Today change it.
    CDateTime firstDay;
    // How many entries the view has chosen; the TaskPad's choice and row count are kept apart
    // below.
    int chosen = 0;
    int padChosen = 0;
    int padRows = 0;
    // Menu bar, rebar, information bar and status bar, in that order; Restore relies on the
    // indices 1 to 3 for the three toggles.
    QList<bool> bars;
    bool fullScreen = false;
    bool preview = false;
    // Page, zoom and the two-page switch of the preview, left at their defaults while no preview
    // view exists.
    int previewPage = 0;
    double previewZoom = 0;
    bool twoPages = false;
    // Whether the Date Navigator, the TaskPad and the details pane are checked, in the order Look
    // asks them.
    QList<bool> panes;
    bool hidden = false;
    // The active filter's name followed by its kind as a number; Restore reads the last character
    // to tell whether a filter applies.
    QString filter;
    // The focus widget's class name joined to its object name, empty when nothing has the focus.
    QString focus;
    // Sorted class names of every other visible top-level window, leaving out menus and tooltips,
    // so a window that opened shows here.
    QStringList windows;
    // Defaulted, so it compares every field; Differences says which groups of fields differ.
    bool operator==(const Seen &) const = default;
};

// Builds a line naming each group of fields that differs, each word prefixed by a space; focus and
// windows also show their old and new values.
QString Differences(const Seen &a, const Seen &b)
{
    QString d;
    // Appends the group's name only when it differs, so an unchanged state gives an empty string.
    const auto note = [&d](const char *what, bool differs) {
        if (differs)
            d += QLatin1Char(' ') + QString::fromLatin1(what);
    };
    note("items", a.items != b.items);
    note("clipboard", a.clipboard != b.clipboard);
    // A different view kind or a different first day both count as the view changing.
    note("view", a.kind != b.kind || a.firstDay != b.firstDay);
    note("chosen", a.chosen != b.chosen);
    note("TaskPad", a.padChosen != b.padChosen || a.padRows != b.padRows);
    note("bars", a.bars != b.bars);
    note("full screen", a.fullScreen != b.fullScreen);
    // The preview counts as changed when it opened or closed, or when its page, zoom or page
    // layout moved.
    note("preview", a.preview != b.preview || a.previewPage != b.previewPage ||
                        a.previewZoom != b.previewZoom || a.twoPages != b.twoPages);
    note("panes", a.panes != b.panes);
    note("hidden items", a.hidden != b.hidden);
    note("filter", a.filter != b.filter);
    // Example: the focus moving from the view to the TaskPad appends " focus <class+name> ->
    // <class+name>", with both values shown.
    if (a.focus != b.focus)
        d += QStringLiteral(" focus %1 -> %2").arg(a.focus, b.focus);
    if (a.windows != b.windows)
        d += QStringLiteral(" windows %1 -> %2")
                 .arg(a.windows.join(QLatin1Char(',')), b.windows.join(QLatin1Char(',')));
    return d;
}

// Runs every command the window can reach in each of the states in kStates and judges it against
// its row in kRows.
class CommandStateTableTest : public MainWndCommandStatesTest
{
  protected:
    // Every answer and dialog is arranged to end by itself, so running a command never waits on a
    // person.
    void SetUp() override
    {
        MainWndCommandStatesTest::SetUp();
        // The program settings are kept to be put back in TearDown, since the lines below change
        // them.
        m_settingsBefore = ProgramSettings();
        // Turns on the question before Delete, which the fake message port answers Yes, so Delete
        // both asks and acts.
        ProgramSettings().confirmDelete = 1;
        // Boxes answer Yes: a question goes on to its effect.
        m_messages.answer = MessageResult::Yes;
        // Each box shown is recorded, so a command whose only effect is a box still counts as
        // doing something a person sees.
        m_messages.onShow = [this](const MessageBoxRequest &) { m_opened << QStringLiteral("box"); };
        // The print dialog is recorded and then declined, so Print counts as opening its dialog
        // without ever printing.
        CPrintJobRunner::SetDialogRunner([this](CPrintDialogQV &) {
            m_opened << QStringLiteral("print dialog");
            return false;
        });
        // The fixed items are stored in the file the fixture opened; m_stored is snapshot from
        // them.
        StoreItems();
        // Every 5 ms the closer shuts any popup menu and rejects or closes any modal window,
        // recording the modal's class name; the nested loops of modal dialogs keep this timer
        // running, so a command that opens one returns.
        m_closer.setInterval(5);
        QObject::connect(&m_closer, &QTimer::timeout, [this] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
                menu->close();
            if (QWidget *modal = QApplication::activeModalWidget()) {
                // The class name becomes evidence that the command opened its window.
                m_opened << QString::fromLatin1(modal->metaObject()->className());
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        m_closer.start();
    }
    // The closer is stopped first so it cannot act while the window is torn down; then the print
    // runner, the box hook and the settings are put back.
    void TearDown() override
    {
        m_closer.stop();
        CPrintJobRunner::SetDialogRunner({});
        m_messages.onShow = nullptr;
        ProgramSettings() = m_settingsBefore;
        MainWndCommandStatesTest::TearDown();
    }

    // Deletes every event and task and stores the same four items afresh; all ids are gathered
    // before any deletion, so the enumerations finish before the file changes.
    void StoreItems()
    {
        std::vector<std::uint32_t> events, tasks;
        m_doc.EnumAllEvents([&](std::uint32_t id) {
            events.push_back(id);
            return S_OK;
        });
        m_doc.EnumAllTasks([&](std::uint32_t id) {
            tasks.push_back(id);
            return S_OK;
        });
        for (std::uint32_t id : events)
            m_doc.DeleteEvent(id, false, false);
        for (std::uint32_t id : tasks)
            m_doc.DeleteTask(id, false, false);
        // A daily series starting Monday 14 December 2026, so the Week view shown from that date
        // holds occurrences on the 14th and the 15th.
        CEventItem series;
        series.SetSubject(QStringLiteral("Stand-up"));
        series.SetStart(CDateTime(2026, 12, 14, 9, 0));
        series.SetDuration(CDateSpan::FromMinutes(30));
        series.SetRecurrence(Recur::Daily | Recur::ByDate, 1, 0, CDateTime(2026, 12, 14), CDateTime());
        ASSERT_EQ(m_doc.StoreEvent(series, true), S_OK);
        // A single event on the 15th, inside the same week, making the third chosen item.
        CEventItem dentist;
        dentist.SetSubject(QStringLiteral("Dentist"));
        dentist.SetStart(CDateTime(2026, 12, 15, 11, 0));
        dentist.SetDuration(CDateSpan::FromMinutes(30));
        ASSERT_EQ(m_doc.StoreEvent(dentist, true), S_OK);
        // Two tasks due on the 15th and the 16th: the ones the TaskPad states choose.
        for (const auto &[subject, day] :
             {std::pair{"Post the letters", 15}, std::pair{"Call the bank", 16}}) {
            CTaskItem task;
            task.SetSubject(QString::fromLatin1(subject));
            task.SetDueDate(CDateTime(2026, 12, day));
            ASSERT_EQ(m_doc.StoreTask(task, true), S_OK);
        }
        // The snapshot Enter and Restore compare with to tell whether an earlier command changed
        // the items.
        m_stored = Items();
    }
    // One line per item: subject, start or due date, flags, type name and, for events, the
    // exception count; sorted so the order of enumeration plays no part. Empty without an open
    // file.
    QStringList Items()
    {
        QStringList all;
        if (!m_doc.IsOpen())
            return all;
        m_doc.EnumAllEvents([&](std::uint32_t id) {
            CEventItem e(id);
            if (m_doc.LoadEvent(e) == S_OK)
                all << QStringLiteral("E %1 %2 %3 %4 %5")
                           .arg(e.GetSubject(), e.GetStart().ToIsoString())
                           .arg(e.GetFlags())
                           .arg(e.GetItemTypeName())
                           .arg(e.GetExceptionCount());
            return S_OK;
        });
        m_doc.EnumAllTasks([&](std::uint32_t id) {
            CTaskItem t(id);
            if (m_doc.LoadTask(t) == S_OK)
                all << QStringLiteral("T %1 %2 %3 %4")
                           .arg(t.GetSubject(), t.GetDueDate().ToIsoString())
                           .arg(t.GetFlags())
                           .arg(t.GetItemTypeName());
            return S_OK;
        });
        all.sort();
        return all;
    }

    // Null when there is no central area or it has no TaskPad, as with no file open.
    CTaskPad *Pad() const { return Area() ? Area()->TaskPad() : nullptr; }
    // Gathers everything in Seen from the window, the document and the application.
    Seen Look()
    {
        Seen s;
        s.items = Items();
        // The clipboard may hold no mime data; the field stays empty then.
        if (const QMimeData *data = QGuiApplication::clipboard()->mimeData())
            for (const QString &format : data->formats())
                s.clipboard += format.toUtf8() + data->data(format);
        CMainWnd *w = Window();
        s.kind = w->CentralArea().ActiveViewKind();
        // View fields are read only with a file open and a view control present; they stay at
        // their defaults otherwise.
        if (Active() && m_doc.IsOpen())
            if (CCalendarViewCtrl *view = Active()->GetViewCtrl()) {
                s.firstDay = view->GetDayDate(0);
                s.chosen = view->GetSelectedCount();
            }
        if (CTaskPad *pad = Pad()) {
            s.padRows = pad->Ctrl().GetEntryCount();
            s.padChosen = pad->Ctrl().GetSelectedCount();
        }
        // isVisibleTo(w) judges each bar against the window, so the bars' state counts even while
        // the window itself is not shown.
        s.bars = {w->MenuBar()->isVisibleTo(w),
                  w->findChild<QWidget *>(QStringLiteral("reBar"))->isVisibleTo(w),
                  w->InfoBar()->isVisibleTo(w), w->StatusBar()->isVisibleTo(w)};
        s.fullScreen = w->IsFullScreenOn();
        s.preview = w->PreviewMode().IsActive();
        if (CPrintPreviewView *view = w->PreviewMode().View()) {
            s.previewPage = view->CurrentPage();
            s.previewZoom = view->ZoomFactor();
            s.twoPages = view->ShowsTwoPages();
        }
        // Under using namespace ShellCmd these are the pane commands; PaneState reports whether
        // each is checked.
        for (int pane : {NavigatorBar, TaskPad, DetailsPane}) {
            bool checked = false;
            w->CentralArea().PaneState(pane, checked);
            s.panes << checked;
        }
        // A static switch of the view container, so it is read from the class, not from the
        // window.
        s.hidden = CViewContainer::IsShowingHiddenItems();
        int kind = 0;
        // The filter kind is appended to the name, so a filter with no name still shows as a
        // change.
        w->CentralArea().ActiveFilter(kind, s.filter);
        s.filter += QString::number(kind);
        if (QWidget *focus = QApplication::focusWidget())
            s.focus = QString::fromLatin1(focus->metaObject()->className()) + focus->objectName();
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != w && !qobject_cast<QMenu *>(top) &&
                top->windowType() != Qt::ToolTip)
                s.windows << QString::fromLatin1(top->metaObject()->className());
        s.windows.sort();
        return s;
    }

    // Brings a fresh window into the state.
    void Enter(const State &state)
    {
        // The timer port is cleared before the window is deleted, as in the test above, and the
        // frame pointer reset.
        if (Window()) {
            m_doc.SetTimerPort(nullptr);
            delete Window();
            m_frame.reset();
        }
        if (m_doc.IsOpen())
            m_doc.CloseCalendarFile();
        // The file is opened read-write first so StoreItems can put the items back if a command
        // changed them; only then is it opened again read-only for that state.
        if (state.file != FileState::None) {
            ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false, false), S_OK);
            if (Items() != m_stored)
                StoreItems();
            if (state.file == FileState::ReadOnly) {
                m_doc.CloseCalendarFile();
                ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false, true), S_OK);
            }
        }
        // The three bars are written as on in the profile, so every fresh window starts with them
        // shown.
        WriteProfileInt(QStringLiteral("Common"), QStringLiteral("LView"), 3);
        for (const char *bar : {"Toolbar", "Infobar", "Statusbar"})
            WriteProfileInt(QStringLiteral("Common"), QString::fromLatin1(bar), 1);
        // Hidden items are switched off, so a switch left on by an earlier command does not carry
        // into the new window.
        CViewContainer::SetShowingHiddenItems(false);
        OpenWindow();
        // An assertion here ends only Enter; callers check HasFatalFailure after it.
        ASSERT_TRUE(Arrange(state)) << state.name;
    }
    // The window that stands brought back into the state, as the person would: the preview
    // closed, full screen left, bars and panes as they were, the view and the choice made again.
    // False when that does not give the state back (a fresh window is made then).
    bool Restore(const State &state, const Seen &wanted)
    {
        // The file state cannot be brought back in place: the file is missing or open in the wrong
        // mode. False makes the caller build a fresh window.
        if (!Window() || !m_doc.IsOpen() != (state.file == FileState::None) ||
            (m_doc.IsOpen() && m_doc.IsReadOnly() != (state.file == FileState::ReadOnly)))
            return false;
        // Changed items can only be put back in a read-write file; in a read-only one, or with
        // none, the caller starts again.
        if (Items() != m_stored) {
            if (state.file != FileState::ReadWrite)
                return false;
            StoreItems();
            // Views are refreshed so they show the items just stored again rather than the ones a
            // command left.
            Window()->RefreshViews(false, true);
        }
        // Every other visible top-level window is closed; the full-screen bar is left to
        // SetFullScreen(false) below.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != Window() && !qobject_cast<QMenu *>(top) &&
                top->windowType() != Qt::ToolTip && top->objectName() != QStringLiteral("fullScreenBar"))
                top->close();
        Window()->PreviewMode().End();
        Window()->SetFullScreen(false);
        QApplication::processEvents();
        const Seen now = Look();
        // Index 0 is left empty: the menu bar has no toggle here, and the indices follow
        // Seen::bars.
        const int bars[] = {0, ToggleToolbar, ToggleInfoBar, ToggleStatusBar};
        // Bars are toggled back only for states without full screen or preview, since in those
        // states the wanted bars reflect that layout rather than the person's choice.
        for (int i = 1; i < 4; ++i)
            if (now.bars[i] != wanted.bars[i] && !state.fullScreen && !state.preview)
                Window()->RunCommand(bars[i]);
        // Hidden Items toggles, so it is run only when the switch is on, turning it off.
        if (CViewContainer::IsShowingHiddenItems())
            Window()->RunCommand(HiddenItems);
        // A filter kind of 0 means none applies; anything else is cleared through Show All.
        if (!now.filter.endsWith(QLatin1Char('0')))
            Window()->RunCommand(ShowAll);
        // Arranged again, and accepted only when everything Look sees matches the state as first
        // entered.
        return Arrange(state) && Look() == wanted;
    }
    // The view, panes, choice, preview and full screen of the state, in a window that shows.
    bool Arrange(const State &state)
    {
        // The clipboard text is set on every arrange, so Paste always has text and the clipboard
        // matches the snapshot.
        QApplication::setActiveWindow(Window());
        QGuiApplication::clipboard()->setText(QStringLiteral("Lunch with Ann"));
        // With no file nothing else can be arranged; the window stands as opened.
        if (state.file == FileState::None)
            return true;
        // Week view at 14 December, so the series' first two occurrences, the dentist and both
        // tasks fall in what is shown.
        if (!Window()->RunCommand(ViewWeek))
            return false;
        Active()->GoToDate(1, CDateTime(2026, 12, 14));
        // Each pane command toggles, so it is run only for a pane that is hidden; a pane already
        // shown is left alone.
        for (const int pane : {NavigatorBar, TaskPad, DetailsPane}) {
            bool shown = false;
            Window()->CentralArea().PaneState(pane, shown);
            if (!shown && !Window()->RunCommand(pane))
                return false;
        }
        CTaskPad *taskPad = Pad();
        if (!taskPad)
            return false;
        // The TaskPad is set to all tasks, so both tasks are listed whatever it showed before.
        if (!taskPad->OnCommand(CTaskPad::CmdAll))
            return false;
        QApplication::processEvents();
        // A choice made before is let go first: Ctrl on a chosen row would let it go.
        taskPad->Ctrl().SetAllItemStates(0, CDisplayItem::StateFocusSelected, true);
        Active()->GetViewCtrl()->SetAllItemStates(0, CDisplayItem::StateFocusSelected, true);
        if (state.taskPad) {
            // The person came from the view, whose day stays chosen.
            if (!Choose(*Active()->GetViewCtrl(), QStringLiteral("Stand-up"), CDateTime(2026, 12, 14), false))
                return false;
            // The first task without Ctrl starts the choice, the second with Ctrl adds to it: two
            // tasks chosen.
            if (!Choose(taskPad->Ctrl(), QStringLiteral("Post the letters"), {}, false))
                return false;
            if (!Choose(taskPad->Ctrl(), QStringLiteral("Call the bank"), {}, true))
                return false;
            // The focus goes to the TaskPad, so commands are routed through it rather than through
            // the view.
            taskPad->TakeFocus();
            QApplication::processEvents();
            if (taskPad->Ctrl().GetSelectedCount() != 2)
                return false;
        } else {
            CCalendarViewCtrl &view = *Active()->GetViewCtrl();
            // Occurrences on the 14th and 15th, then the dentist, each added with Ctrl: three
            // entries chosen.
            if (!Choose(view, QStringLiteral("Stand-up"), CDateTime(2026, 12, 14), false))
                return false;
            if (!Choose(view, QStringLiteral("Stand-up"), CDateTime(2026, 12, 15), true))
                return false;
            if (!Choose(view, QStringLiteral("Dentist"), {}, true))
                return false;
            // The focus goes back to the view's host, where the route for these states starts.
            view.GetHost()->TakeFocus();
            QApplication::processEvents();
            if (view.GetSelectedCount() != 3)
                return false;
        }
        // Preview comes after the choice, so it shows the chosen items; a preview that did not
        // start fails the arrange.
        if (state.preview) {
            if (!Window()->RunCommand(PrintPreview))
                return false;
            QApplication::processEvents();
            if (!Window()->PreviewMode().IsActive())
                return false;
        }
        if (state.fullScreen) {
            if (!Window()->RunCommand(FullScreen))
                return false;
            QApplication::processEvents();
            if (!Window()->IsFullScreenOn())
                return false;
            // The window is made active again after the switch, so the route starts from it.
            QApplication::setActiveWindow(Window());
        }
        QApplication::processEvents();
        return true;
    }
    // Clicks the entry (of that occurrence, when one is given), with Ctrl to add it.
    static bool Choose(CCalendarViewCtrl &view, const QString &subject, const CDateTime &day, bool add)
    {
        // The first entry with the subject wins; a date that is not valid, or whose value is zero,
        // leaves the occurrence unchecked, which the callers passing {} rely on.
        for (int i = 0; i < view.GetEntryCount(); ++i) {
            const CDisplayItem *e = view.GetEntry(i);
            if (e->GetSubject() != subject || (day.GetStatus() == CDateTime::valid && day.Value() != 0.0 &&
                                               e->GetOccurrenceDate().DatePart() != day))
                continue;
            const QRect r = view.GetEntryRect(i);
            // An entry with no rectangle cannot be clicked; the search goes on to the next match.
            if (r.isEmpty())
                continue;
            // Press and release at the entry's centre, with Ctrl when adding to the choice; true
            // once one entry has been clicked.
            view.OnLeftDown(r.center(), add ? kModCtrl : 0);
            view.OnLeftButtonUp(r.center());
            QApplication::processEvents();
            return true;
        }
        return false;
    }
    // Every command: the command table's (its lists filled as their menus fill them), the views'
    // and lists' menus and the TaskPad's.
    std::set<int> Commands()
    {
        // Menus TopMenu does not find are passed over; the others are prepared before the table is
        // read.
        for (const char *title : {"&File", "&Edit", "&View", "&Go", "&Tools", "&Help"})
            if (CMenuEx *menu = Window()->TopMenu(QString::fromLatin1(title)))
                Window()->PrepareMenu(menu);
        std::set<int> ids;
        for (const CommandInfo &c : CCommandTable::Instance().Commands())
            ids.insert(c.id);
        // Every kind from 0 to 31 is asked for its context menu and TaskPad menu entries; ids of 0
        // are passed over and the set drops duplicates.
        for (int kind = 0; kind < 32; ++kind) {
            for (const ContextMenuEntry &e : ContextMenuEntries(kind))
                if (e.commandId)
                    ids.insert(e.commandId);
            for (const CTaskListMenus::Entry &e : CTaskListMenus::Entries(kind))
                if (e.commandId)
                    ids.insert(e.commandId);
        }
        return ids;
    }

    // Empty when the file cannot be opened; compared before and after each command to catch a
    // write to a read-only file.
    QByteArray FileBytes() const
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    AppSettings m_settingsBefore;
    // The file's bytes as the current state was entered.
    QByteArray m_bytes;
    QTimer m_closer;
    // What the box hook, the print runner and the closer recorded since it was last cleared.
    QStringList m_opened;
    // The sorted item lines StoreItems leaves, the standard Enter and Restore hold the file to.
    QStringList m_stored;
};

TEST_F(CommandStateTableTest, EveryCommandInEveryStateDoesWhatItSaysOrIsGrey)
{
    // Entered with a read-write file first, so the menus fill their lists before the commands are
    // gathered.
    Enter(kStates[0]);
    const std::set<int> ids = Commands();
    QStringList wrong;
    // A command with no row is reported with its text from the table and never run.
    for (int id : ids)
        if (!RowOf(id))
            wrong << QStringLiteral("command %1 \"%2\" has no row: say what it does in each state")
                         .arg(id)
                         .arg(CCommandTable::Instance().Find(id) ? CCommandTable::Instance().Find(id)->text
                                                                 : QString());
    CCommandRouter &router = CCommandTable::Instance().Router();
    for (const State &state : kStates) {
        Enter(state);
        // An assertion inside Enter ends only Enter; the test stops here instead of judging a
        // half-made state.
        if (HasFatalFailure())
            return;
        // The snapshot every command is judged against, and the file's bytes for the read-only
        // check.
        const Seen before = Look();
        m_bytes = FileBytes();
        for (int id : ids) {
            const Row *row = RowOf(id);
            if (!row)
                continue;
            const Expect expect = row->expect(state);
            const CCmdUI ui = router.Update(id);
            const QString where = QStringLiteral("%1: %2 (%3)")
                                      .arg(QString::fromLatin1(state.name))
                                      .arg(id)
                                      .arg(QString::fromLatin1(row->what));
            // A wrong enabled state is reported and the command is not run.
            if (ui.enabled != (expect != Expect::Grey)) {
                wrong << where + (ui.enabled ? QStringLiteral(" is enabled") : QStringLiteral(" is grey"));
                continue;
            }
            // A grey command is also sent through the router, which must refuse it.
            if (expect == Expect::Grey) {
                // Grey holds at the route too: nothing runs.
                if (router.Execute(id))
                    wrong << where + QStringLiteral(" ran while grey");
                continue;
            }
            // One entry of a list of item types stands for the others.
            if (expect == Expect::NotRun || (id != row->first && row->last - row->first + 1 == ListRangeSize))
                continue;
            // Boxes are counted before the run, so any box the command shows makes a difference.
            m_opened.clear();
            const int boxes = int(m_messages.shown.size());
            const bool ran = router.Execute(id);
            // Five passes let events posted in turn by the command be delivered before Look.
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
            const Seen after = Look();
            // Any difference Look sees, any window or print dialog recorded, or any new box counts
            // as a change.
            const bool changed =
                !(after == before) || !m_opened.isEmpty() || int(m_messages.shown.size()) != boxes;
            if (!ran)
                wrong << where + QStringLiteral(" did not run");
            else if (expect == Expect::Runs && !changed)
                wrong << where + QStringLiteral(" did nothing a person sees");
            // What the state promises, whatever the command.
            if (state.file == FileState::ReadOnly && FileBytes() != m_bytes)
                wrong << where + QStringLiteral(" changed a read-only file");
            // Checked only while the preview is still up after the command, so one that ended the
            // preview is not judged here.
            if (state.preview && after.preview &&
                (after.items != before.items || after.chosen != before.chosen || after.kind != before.kind ||
                 after.firstDay != before.firstDay))
                wrong << where + QStringLiteral(" acted on the view behind the preview");
            // The cheap way back is tried first; only when it fails is a fresh window made, and a
            // fresh window that still differs is reported with the differing fields.
            if (!(after == before) && !Restore(state, before)) {
                Enter(state);
                if (HasFatalFailure())
                    return;
                if (const Seen again = Look(); !(again == before))
                    wrong << where + QStringLiteral(": the state could not be made again:") +
                                 Differences(before, again);
            }
        }
    }
    // The count and every wrong line, one per line.
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " wrong:\n" << qPrintable(wrong.join(QLatin1Char('\n')));
}

} // namespace

namespace {
// A modal box up: the window behind it takes no command. Every accelerator of the command table
// pressed inside the Go to Date box runs nothing; and while an error box is up, the tray's and the
// hot keys' New Event and New Task are grey.
TEST_F(CommandStateTableTest, WhileABoxIsUpNothingReachesTheWindowBehindIt)
{
    // A read-write file with three items chosen in the Week view, the same starting state the
    // table test uses.
    Enter(kStates[0]);
    // An assertion inside Enter ends only Enter; the test stops here when it failed.
    ASSERT_FALSE(HasFatalFailure());
    m_closer.stop(); // the box stays up while the keys are pressed
    CCommandRouter &router = CCommandTable::Instance().Router();
    QList<int> ran;
    // Every command that runs through the router is recorded while the box is up.
    const QMetaObject::Connection watch =
        QObject::connect(&router, &CCommandRouter::commandExecuted, [&ran](int id) { ran << id; });
    const Seen before = Look();
    QStringList pressed;
    // Each accelerator is pressed into the box's focus widget, or the box when none has the focus.
    ASSERT_TRUE(WithDialog<QDialog>([&] { Window()->RunCommand(GoToDate); },
                                    [&](QDialog &box) {
                                        for (QAction *action : CCommandTable::Instance().Actions()) {
                                            if (action->shortcut().isEmpty())
                                                continue;
                                            // Only the first key combination of each shortcut is
                                            // pressed.
                                            const QKeyCombination key = action->shortcut()[0];
                                            QWidget *target = box.focusWidget() ? box.focusWidget() : &box;
                                            QTest::keyClick(target, key.key(), key.keyboardModifiers());
                                            QApplication::processEvents();
                                            pressed << action->shortcut().toString();
                                            // A key that closes the box ends the presses, since
                                            // keys after it would reach the window.
                                            if (!box.isVisible())
                                                break;
                                        }
                                    }));
    // Disconnected before the error box part, so only the presses are recorded.
    QObject::disconnect(watch);
    // More than 20 presses shows the loop was not ended early by the box closing.
    EXPECT_GT(pressed.size(), 20) << qPrintable(pressed.join(QLatin1Char(' ')));
    EXPECT_TRUE(ran.isEmpty()) << "ran behind the box: " << ran.size() << " commands, the first "
                               << ran.value(0);
    const Seen after = Look();
    // The items, the view and the choice stay as they were before the box.
    EXPECT_EQ(after.items, before.items);
    EXPECT_EQ(after.kind, before.kind);
    EXPECT_EQ(after.chosen, before.chosen);

    // An error box up (a store that failed, reported): the tray's and the hot keys' new items wait
    // until it is closed.
    bool shown = false;
    // Checked while the fake box is being shown: the nesting count is above zero and both new-item
    // commands are grey.
    m_messages.onShow = [&](const MessageBoxRequest &) {
        shown = true;
        EXPECT_GT(GetMessageBoxNesting(), 0);
        EXPECT_FALSE(m_frame->CommandState(NewEventDefault).enabled);
        EXPECT_FALSE(m_frame->CommandState(NewTask).enabled);
    };
    // Reports an error code through the window, which shows an error box through the fake message
    // port.
    ReportError(0x80070005, Window());
    EXPECT_TRUE(shown);
    // Once the box has returned, both commands are enabled again.
    EXPECT_TRUE(m_frame->CommandState(NewEventDefault).enabled);
    EXPECT_TRUE(m_frame->CommandState(NewTask).enabled);
}
} // namespace
