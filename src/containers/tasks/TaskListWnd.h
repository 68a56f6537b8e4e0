// CTaskListWnd: the window of the task list and of the TaskPad: the list view's window with the
// task menus of the header and of the empty rows, whose commands go to the list's own commands,
// then to the window's command target (the TaskPad, or the container).
#pragma once

#include "views/list/ItemListWnd.h"

#include <QList>

class ICommandTarget;

class CTaskListWnd : public CItemListWnd
{
  public:
    explicit CTaskListWnd(CItemListCtrl &list, QWidget *parent = nullptr);

    // Asked before the list's container; null leaves every command to the container.
    void SetCommandTarget(ICommandTarget *target) { m_target = target; }

    void ShowContextMenu(int popupIndex, const QPoint &screenPoint) override;
    // Runs one command of the task menus: the list's column commands first, then the first
    // target that handles it (the window's own, then the container), when it is enabled.
    bool RunMenuCommand(int commandId);

  private:
    // Who is asked about the menu's commands, in order.
    QList<ICommandTarget *> MenuTargets() const;

    CItemListCtrl &m_list;
    ICommandTarget *m_target = nullptr;
};
