// The program's side of the reminder windows' commands.
#include "shell/reminders/ProgramReminderShell.h"

#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/TaskItem.h"
#include "core/lists/ItemType.h"
#include "core/system/AppSettings.h"
#include "editing/base/EditorWidgets.h"
#include "editing/base/PrintPort.h"
#include "editing/base/ItemKey.h"
#include "editing/base/RecurrencePromptDlg.h"
#include "shell/mainwnd/MainWnd.h"
#include "editing/base/ReminderWindowsGate.h"
#include "editing/event/DocumentEventStore.h"
#include "editing/event/EditEventDlg.h"
#include "editing/properties/PropertiesDlg.h"
#include "editing/task/DocumentTaskStore.h"
#include "editing/task/EditTaskDlg.h"
#include "shell/reminders/ReminderOptionsDlg.h"
#include "shell/reminders/ReminderWindows.h"

#include <QAction>
#include <QPointer>
#include <QSignalBlocker>

namespace {

// The task editor installed through SetTaskEditorOpener, shared by every shell; while it is empty,
// OpenItemEditor builds the program's own CEditTaskDlg for a task.
CProgramReminderShell::TaskEditorOpener g_taskEditor;

// Runs an editor made by `make` (given its parent) modal under a live parent, else as a window
// of its own; an editor with nothing to edit does not open.
template <class Editor, class Make>
void RunEditorFor(QWidget *parent, bool topmost, Make make)
{
    // With a parent the editor runs modal (RunEditor's second argument true), and this function
    // deletes it once RunEditor returns. The QPointer is null by then if the parent was destroyed
    // and took the editor with it, and deleting a null pointer does nothing.
    if (parent) {
        // Guarded: the parent may go (the main window closing to the tray) and take it along.
        QPointer<Editor> editor = make(parent).release();
        if (editor->IsLoaded())
            EditorWidgets::RunEditor(*editor, true, topmost, false);
        delete editor.data();
        return;
    }
    // Without a parent the editor is modeless. An editor that failed to load is destroyed by the
    // unique_ptr on return; a loaded one is released to the window, which owns itself from then
    // on.
    std::unique_ptr<Editor> editor = make(nullptr);
    if (!editor->IsLoaded())
        return;
    // The window deletes itself once closed.
    EditorWidgets::RunEditor(*editor.release(), false, topmost, false);
}

} // namespace

// Both stores work on the reminder windows' document, so an item saved from an editor opened here
// lands in the same data file the reminders are read from.
CProgramReminderShell::CProgramReminderShell(CReminderWindows &windows)
    : m_windows(windows), m_eventStore(std::make_unique<CDocumentEventStore>(windows.Document())),
      m_taskStore(std::make_unique<CDocumentTaskStore>(windows.Document()))
{
    // An item opened from its reminder and saved shows in the main window's view too.
    m_eventStore->SetWindowSource(MainWindowSink);
    m_taskStore->SetWindowSource(MainWindowSink);
}

CProgramReminderShell::~CProgramReminderShell() = default;

// Static and shared by all shells: the opener set last serves every later task, and an empty
// function brings back the program's own editor.
void CProgramReminderShell::SetTaskEditorOpener(TaskEditorOpener opener)
{
    g_taskEditor = std::move(opener);
}

void CProgramReminderShell::OpenItemEditor(std::unique_ptr<CItemRef> holder, bool newException, bool topmost,
                                           bool readOnly)
{
    // A null holder opens nothing. A holder that is neither an event nor a task also falls through
    // both branches and opens nothing.
    if (!holder)
        return;
    // The main window may be null, for example while the program sits in the tray; RunEditorFor
    // then opens the editor modeless.
    QWidget *parent = m_windows.MainWindow();
    CCalendarDocument &document = m_windows.Document();
    if (holder->GetEvent()) {
        EventEditorContext context;
        context.store = m_eventStore.get();
        context.masterList = &document.GetMasterList();
        context.file = &document.GetDataFile();
        context.reminderWindows = &m_windows;
        // The lambda captures the holder by reference and moves it into the dialog, so the holder
        // is consumed only when the editor is actually made. Only the event editor receives
        // newException.
        RunEditorFor<CEditEventDlg>(parent, topmost, [&](QWidget *p) {
            return std::make_unique<CEditEventDlg>(std::move(holder), context, readOnly, newException, p);
        });
    } else if (holder->GetTask()) {
        // An installed opener takes over completely: the holder moves to it, and no context or
        // store of this shell is used.
        if (g_taskEditor) {
            g_taskEditor(std::move(holder), parent, topmost, readOnly);
            return;
        }
        TaskEditorContext context;
        context.store = m_taskStore.get();
        context.masterList = &document.GetMasterList();
        context.file = &document.GetDataFile();
        context.reminderWindows = &m_windows;
        RunEditorFor<CEditTaskDlg>(parent, topmost, [&](QWidget *p) {
            return std::make_unique<CEditTaskDlg>(std::move(holder), context, readOnly, p);
        });
    }
}

void CProgramReminderShell::ShowProperties(std::unique_ptr<CItemRef> holder, QWidget *parent)
{
    // A holder without an item has nothing whose window could be held or whose properties could be
    // shown.
    if (!holder || !holder->GetItem())
        return;
    // The item's reminder window stays disabled while its Properties window is up.
    CItemKey key;
    key.kind = holder->GetItem()->GetKind();
    key.itemId = holder->GetRecordId();
    // The window is held only when this item's reminder window exists and a parent was given. The
    // hold and its release bracket the ShowPropertiesDialog call, so the window comes back as soon
    // as that call returns.
    const bool hold = m_windows.IsReminderWindowOpen(key) && parent;
    if (hold)
        m_windows.HoldReminderWindow(key, true);
    ShowPropertiesDialog(std::move(holder), parent);
    if (hold)
        m_windows.HoldReminderWindow(key, false);
}

bool CProgramReminderShell::RunReminderOptions(CCalendarDocument &document, CCalendarItem &item, bool readOnly,
                                               QWidget *editor)
{
    // The type stays null when no file is open or when the item's type index lies outside
    // 0..GetTypeCount()-1, for example a negative index for an unknown type. The dialog then gets
    // no type sound.
    const CItemType *type = nullptr;
    if (document.IsOpen()) {
        const CItemTypeList &types = document.GetItemTypes();
        const int index = item.GetItemTypeIndex();
        if (index >= 0 && index < types.GetTypeCount())
            type = types.GetType(index);
    }
    // The heading is the editor's font made bold, or the application default font made bold when
    // there is no editor.
    QFont heading = editor ? editor->font() : QFont();
    heading.setBold(true);
    CReminderOptionsDlg dialog(item, type ? &type->GetSound() : nullptr, ProgramSettings().remindersTopmost != 0,
                               readOnly, heading, editor);
    // Only a RunModal result of 1 counts as OK; any other result returns false.
    return dialog.RunModal(true) == 1;
}

int CProgramReminderShell::AskDeleteScope(int kind, const QString &subject, QWidget *parent)
{
    // The Hold is constructed after the prompt and destroyed on return, so the reminder windows
    // are held exactly while the question is up. Cancelling returns -1. Otherwise the prompt's
    // choice is returned, and DoDelete reads 0 as "this occurrence only".
    CRecurrencePromptDlg prompt(kind, 1, subject, parent);
    CReminderWindowsGate::Hold gate;
    if (prompt.exec() != QDialog::Accepted)
        return -1;
    return prompt.GetChoice();
}

// Printing is offered only while a print-job port exists; DoPrint and UpdateMenu both ask this
// first.
bool CProgramReminderShell::CanPrint() const
{
    return HasPrintJobPort();
}

// The keys come straight from the reminder window, which adds one key: the item's kind, record id
// and occurrence date.
void CProgramReminderShell::PrintItems(const CItemKeyArray &keys)
{
    RequestPrintJob(true, keys);
}
