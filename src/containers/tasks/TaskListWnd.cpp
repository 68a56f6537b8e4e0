/*
 * Builds the task-list popups from the CTaskListMenus tables and routes their commands.
 * ShowContextMenu falls back to the base window's menu when the table is empty. Otherwise it
 * builds a QMenu in which the four column commands take their check state from the list, and every
 * other entry is disabled unless some target handles it. The chosen id goes to RunMenuCommand,
 * which tries the list first and then the targets in MenuTargets order.
 */
#include "containers/tasks/TaskListWnd.h"

#include "containers/tasks/TaskListMenus.h"
#include "toolkit/commands/CommandTarget.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

CTaskListWnd::CTaskListWnd(CItemListCtrl &list, QWidget *parent) : CItemListWnd(list, parent), m_list(list) {}

QList<ICommandTarget *> CTaskListWnd::MenuTargets() const
{
    // The window's own target first (the TaskPad); what it leaves, such as New Task, is the
    // container's.
    QList<ICommandTarget *> targets;
    if (m_target)
        targets.append(m_target);
    // The container is added only when it is not already the window's own target, so no target is
    // asked twice.
    if (auto *container = dynamic_cast<ICommandTarget *>(m_list.GetContainer()); container && container != m_target)
        targets.append(container);
    return targets;
}

bool CTaskListWnd::RunMenuCommand(int commandId)
{
    // A command the list runs repaints this window and goes to no target.
    if (m_list.OnCommand(commandId)) {
        update();
        return true;
    }
    for (ICommandTarget *target : MenuTargets()) {
        CCmdUI ui;
        // The first target that answers decides: if it reports the command disabled, nothing runs
        // and later targets are not asked.
        if (target->OnUpdateCommand(commandId, ui))
            return ui.enabled && target->OnCommand(commandId);
    }
    return false;
}

void CTaskListWnd::ShowContextMenu(int popupIndex, const QPoint &screenPoint)
{
    const auto entries = CTaskListMenus::Entries(popupIndex);
    if (entries.empty()) {
        CItemListWnd::ShowContextMenu(popupIndex, screenPoint);
        return;
    }
    QMenu menu(this);
    const QList<ICommandTarget *> targets = MenuTargets();
    for (const CTaskListMenus::Entry &entry : entries) {
        if (entry.commandId == 0) {
            menu.addSeparator();
            continue;
        }
        QAction *action = menu.addAction(QString::fromLatin1(entry.text));
        action->setData(entry.commandId);
        CCmdUI ui;
        // These are the header's sort, remove-column and field-chooser ids, which the list answers
        // itself.
        const bool listCommand = entry.commandId == 32917 || entry.commandId == 32918 ||
                                 entry.commandId == 34748 || entry.commandId == 34779;
        if (listCommand) {
            // For these the list gives only the check state; enabled stays as CCmdUI starts it.
            ui.checked = m_list.IsCommandChecked(entry.commandId);
        } else {
            const auto handles = [&](ICommandTarget *target) { return target->OnUpdateCommand(entry.commandId, ui); };
            // none_of stops at the first target that handles the id, and that target's update also
            // fills ui's enabled and checked state.
            if (std::none_of(targets.begin(), targets.end(), handles))
                ui.enabled = false;
        }
        action->setEnabled(ui.enabled);
        // Only checked entries are made checkable.
        if (ui.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
    const QAction *chosen = ExecMenu(menu, screenPoint);
    // Separators carry no data, so only entries with a command id run.
    if (chosen && chosen->data().isValid())
        RunMenuCommand(chosen->data().toInt());
}
