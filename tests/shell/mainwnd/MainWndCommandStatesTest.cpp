// The main window's commands, enabled and checked as the open file and the shown view allow: with
// the calendar read-write, read-only and with none, in each view.
#include "MainWndFixture.h"

#include "shell/mainwnd/ShellCommands.h"
#include "views/base/ViewPorts.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"

#include <QAction>

namespace {

enum class FileState
{
    ReadWrite,
    ReadOnly,
    None
};

struct Situation
{
    FileState file;
    int kind; // the view shown; 0 without a file
};

struct Rule
{
    int id;
    bool (*enabled)(const Situation &);
};

bool Always(const Situation &)
{
    return true;
}
bool Open(const Situation &s)
{
    return s.file != FileState::None;
}
bool Writable(const Situation &s)
{
    return s.file == FileState::ReadWrite;
}
bool NotReadOnly(const Situation &s)
{
    return s.file != FileState::ReadOnly;
}
bool CalendarKind(const Situation &s)
{
    return Open(s) && s.kind >= 1 && s.kind <= 5;
}
bool NavigatorKind(const Situation &s)
{
    return Open(s) && s.kind >= 1 && s.kind <= 4;
}
bool NotYear(const Situation &s)
{
    return Open(s) && s.kind != 5;
}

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
    static const int commands[] = {0,
                                   ShellCmd::ViewDay,
                                   ShellCmd::ViewMultiDay,
                                   ShellCmd::ViewWeek,
                                   ShellCmd::ViewMonth,
                                   ShellCmd::ViewYear,
                                   ShellCmd::ViewEventList,
                                   ShellCmd::ViewTasks,
                                   ShellCmd::Find};
    return commands[kind];
}

class MainWndCommandStatesTest : public MainWndFixture
{
  protected:
    // The window in front with the focus in the shown view, as a person opens its menus.
    void FocusView()
    {
        QApplication::setActiveWindow(Window());
        if (Active() && Active()->GetViewCtrl())
            Active()->GetViewCtrl()->GetHost()->TakeFocus();
        QApplication::processEvents();
    }
    // What the menus show, asked along the route from the focus.
    QStringList Mismatches(const Situation &s)
    {
        QStringList wrong;
        const QString where = s.file == FileState::ReadWrite  ? QStringLiteral("read-write")
                              : s.file == FileState::ReadOnly ? QStringLiteral("read-only")
                                                              : QStringLiteral("no file");
        for (const Rule &rule : kRules) {
            const CCmdUI ui = CCommandTable::Instance().Router().Update(rule.id);
            if (ui.enabled != rule.enabled(s))
                wrong << QStringLiteral("%1 kind %2: %3 %4")
                             .arg(where)
                             .arg(s.kind)
                             .arg(rule.id)
                             .arg(ui.enabled ? QStringLiteral("enabled") : QStringLiteral("grey"));
        }
        // The shown view's command is checked, and Find in the Search view; none without a file.
        for (int kind = 1; kind <= 8; ++kind) {
            const bool checked = CCommandTable::Instance().Router().Update(ViewCommandOf(kind)).checked;
            if (checked != (Open(s) && kind == s.kind))
                wrong << QStringLiteral("%1 kind %2: command of kind %3 %4")
                             .arg(where)
                             .arg(s.kind)
                             .arg(kind)
                             .arg(checked ? QStringLiteral("checked") : QStringLiteral("unchecked"));
        }
        return wrong;
    }
};

TEST_F(MainWndCommandStatesTest, EnabledAndCheckedByTheFileAndTheView)
{
    QStringList wrong;
    for (const FileState file : {FileState::ReadWrite, FileState::ReadOnly}) {
        if (file == FileState::ReadOnly) {
            m_doc.CloseCalendarFile();
            ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false, true), S_OK);
            ASSERT_TRUE(m_doc.IsReadOnly());
        }
        OpenWindow();
        for (int kind = 1; kind <= 8; ++kind) {
            ASSERT_TRUE(Window()->RunCommand(ViewCommandOf(kind))) << kind;
            QApplication::processEvents();
            ASSERT_EQ(Window()->CentralArea().ActiveViewKind(), kind);
            FocusView();
            wrong << Mismatches({file, kind});
        }
        // The Multi-day view checks the entry of its day count, the work week its own entry.
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::MultiDayFirst + 1)); // 3 days
        EXPECT_TRUE(Window()->CommandState(ShellCmd::MultiDayFirst + 1).checked);
        EXPECT_FALSE(Window()->CommandState(ShellCmd::MultiDayFirst).checked);
        EXPECT_FALSE(Window()->CommandState(ShellCmd::ViewWorkWeek).checked);
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWorkWeek));
        EXPECT_TRUE(Window()->CommandState(ShellCmd::ViewWorkWeek).checked);
        EXPECT_FALSE(Window()->CommandState(ShellCmd::MultiDayFirst + 1).checked);
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
        EXPECT_FALSE(Window()->CommandState(ShellCmd::MultiDayFirst + 1).checked);
        m_doc.SetTimerPort(nullptr); // the frame that owns the timers goes first
        delete Window();
        m_frame.reset();
    }

    // File, Close: no file at all.
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::FileClose));
    ASSERT_FALSE(m_doc.IsOpen());
    FocusView();
    wrong << Mismatches({FileState::None, 0});
    EXPECT_TRUE(wrong.isEmpty()) << qPrintable(wrong.join(QLatin1Char('\n')));
}

} // namespace
