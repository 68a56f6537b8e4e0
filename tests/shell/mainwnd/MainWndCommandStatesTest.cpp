// The main window's commands, enabled and checked as the open file and the shown view allow: with
// the calendar read-write, read-only and with none, in each view.
#include "MainWndFixture.h"

#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"

#include <QAction>

namespace {

using namespace ShellCmd;

enum class FileState { ReadWrite, ReadOnly, None };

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

bool Always(const Situation &) { return true; }
bool Open(const Situation &s) { return s.file != FileState::None; }
bool Writable(const Situation &s) { return s.file == FileState::ReadWrite; }
bool NotReadOnly(const Situation &s) { return s.file != FileState::ReadOnly; }
bool CalendarKind(const Situation &s) { return Open(s) && s.kind >= 1 && s.kind <= 5; }
bool NavigatorKind(const Situation &s) { return Open(s) && s.kind >= 1 && s.kind <= 4; }
bool NotYear(const Situation &s) { return Open(s) && s.kind != 5; }

const Rule kRules[] = {
    {FileNew, Always},           {FileOpen, Always},         {CloseWindow, Always},
    {FileClose, Open},           {Properties, Open},         {ImportExport, Open},
    {SaveAsWebPage, Open},       {Print, Open},              {PrintPreview, Open},
    {PageSetupDay, Open},        {PageSetupMultiDay, Open},  {PageSetupWeek, Open},
    {PageSetupMonth, Open},      {PageSetupYear, Open},      {PageSetupTable, Open},
    {PageSetupDetails, Open},    {PageSetupMemo, Open},      {PreviewTable, Open},
    {PreviewMemo, Open},         {CustomizeView, Open},      {FullScreen, Open},
    {Rename, Writable},          {ChangePassword, Writable}, {DefineFilters, Writable},
    // Back Up and Archive say why they cannot run on a read-only file.
    {BackUp, Open},              {Archive, Open},            {RestoreBackup, NotReadOnly},
    {Find, Open},                {HiddenItems, CalendarKind}, {NavigatorBar, NavigatorKind},
    {DetailsPane, NotYear},      {ViewDay, Open},            {ViewMultiDay, Open},
    {ViewWorkWeek, Open},        {ViewWeek, Open},           {ViewMonth, Open},
    {ViewYear, Open},            {ViewEventList, Open},      {ViewTasks, Open},
    {MultiDayFirst, Open},       {MultiDayLast, Open},       {ToggleToolbar, Always},
    {ToggleInfoBar, Always},     {ToggleStatusBar, Always},
};

// The command that shows each view kind, 1 Day to 8 Search.
int ViewCommandOf(int kind)
{
    static const int commands[] = {0, ViewDay, ViewMultiDay, ViewWeek, ViewMonth, ViewYear, ViewEventList, ViewTasks,
                                   Find};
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
            Active()->GetViewCtrl()->setFocus();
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
                wrong << QStringLiteral("%1 kind %2: %3 %4").arg(where).arg(s.kind).arg(rule.id).arg(
                             ui.enabled ? QStringLiteral("enabled") : QStringLiteral("grey"));
        }
        // The shown view's command is checked, and Find in the Search view; none without a file.
        for (int kind = 1; kind <= 8; ++kind) {
            const bool checked = CCommandTable::Instance().Router().Update(ViewCommandOf(kind)).checked;
            if (checked != (Open(s) && kind == s.kind))
                wrong << QStringLiteral("%1 kind %2: command of kind %3 %4").arg(where).arg(s.kind).arg(kind).arg(
                             checked ? QStringLiteral("checked") : QStringLiteral("unchecked"));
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
        ASSERT_TRUE(Window()->RunCommand(MultiDayFirst + 1)); // 3 days
        EXPECT_TRUE(Window()->CommandState(MultiDayFirst + 1).checked);
        EXPECT_FALSE(Window()->CommandState(MultiDayFirst).checked);
        EXPECT_FALSE(Window()->CommandState(ViewWorkWeek).checked);
        ASSERT_TRUE(Window()->RunCommand(ViewWorkWeek));
        EXPECT_TRUE(Window()->CommandState(ViewWorkWeek).checked);
        EXPECT_FALSE(Window()->CommandState(MultiDayFirst + 1).checked);
        ASSERT_TRUE(Window()->RunCommand(ViewWeek));
        EXPECT_FALSE(Window()->CommandState(MultiDayFirst + 1).checked);
        m_doc.SetTimerPort(nullptr); // the frame that owns the timers goes first
        delete Window();
        m_frame.reset();
    }

    // File, Close: no file at all.
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(FileClose));
    ASSERT_FALSE(m_doc.IsOpen());
    FocusView();
    wrong << Mismatches({FileState::None, 0});
    EXPECT_TRUE(wrong.isEmpty()) << qPrintable(wrong.join(QLatin1Char('\n')));
}

} // namespace
