// The program's menus.
#include "toolkit/menus/MenuEx.h"

#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"
#include "toolkit/menus/MenuLookStyle.h"

#include <QKeyEvent>

CMenuEx::CMenuEx(CCommandTable &table, QWidget *parent) : QMenu(parent), m_table(table)
{
    // Each menu, including every sub-menu made by AddSubMenu (which goes through this constructor
    // by delegation), is handed to the command router's WatchMenu as soon as it exists.
    table.Router().WatchMenu(this);
}

CMenuEx::CMenuEx(CCommandTable &table, const QString &title, QWidget *parent) : CMenuEx(table, parent)
{
    setTitle(title);
}

QAction *CMenuEx::AddCommand(int id)
{
    return InsertCommandAt(-1, id);
}

CMenuEx *CMenuEx::AddSubMenu(const QString &title)
{
    auto *menu = new CMenuEx(m_table, title, this);
    addMenu(menu);
    return menu;
}

// A position of -1 or any position outside the current item list leaves `before` null, so the item
// is appended. Id 0 makes a new separator owned by this menu; an id the table does not know
// returns null and inserts nothing.
QAction *CMenuEx::InsertCommandAt(int position, int id)
{
    const QList<QAction *> items = actions();
    QAction *before = position >= 0 && position < items.size() ? items[position] : nullptr;
    if (id == 0) {
        auto *separator = new QAction(this);
        separator->setSeparator(true);
        insertAction(before, separator);
        return separator;
    }
    QAction *action = m_table.Action(id);
    if (!action)
        return nullptr;
    insertAction(before, action);
    return action;
}

QAction *CMenuEx::InsertCommandBefore(int before, int id)
{
    CMenuEx *holder = FindMenuOf(before);
    if (!holder)
        return nullptr;
    // FindMenuOf only returns a menu whose FindAction matched, so the index found here is that
    // item's position within `holder`, not within this menu.
    const int position = int(holder->actions().indexOf(holder->FindAction(before)));
    return holder->InsertCommandAt(position, id);
}

QAction *CMenuEx::FindAction(int command) const
{
    for (QAction *action : actions()) {
        // Entries that open a sub-menu are skipped, so a command id matches only a plain item.
        if (!action->menu() && CommandIdOf(action) == command)
            return action;
    }
    return nullptr;
}

CMenuEx *CMenuEx::FindMenuOf(int command)
{
    // The search is depth-first: this menu's own items first, then each CMenuEx sub-menu in item
    // order; sub-menus of any other class are not searched.
    if (FindAction(command))
        return this;
    for (QAction *action : actions()) {
        if (auto *sub = qobject_cast<CMenuEx *>(action->menu())) {
            if (CMenuEx *found = sub->FindMenuOf(command))
                return found;
        }
    }
    return nullptr;
}

bool CMenuEx::DeleteItem(int command)
{
    CMenuEx *holder = FindMenuOf(command);
    if (!holder)
        return false;
    // The action is removed from the holding menu only; it is not deleted here.
    holder->removeAction(holder->FindAction(command));
    return true;
}

void CMenuEx::keyPressEvent(QKeyEvent *event)
{
    // Any key marks the selection as keyboard-driven, so the style keeps a greyed item highlighted
    // while the keyboard rests on it.
    setProperty(CMenuLookStyle::kKeyboardSelect, true);
    if (event->key() == Qt::Key_Escape)
        m_escapePressed = true;
    QMenu::keyPressEvent(event);
}

void CMenuEx::mouseMoveEvent(QMouseEvent *event)
{
    setProperty(CMenuLookStyle::kKeyboardSelect, false);
    QMenu::mouseMoveEvent(event);
}

void CMenuEx::showEvent(QShowEvent *event)
{
    // Each showing starts clean; the keyboard-select look begins as whatever the menu bar set
    // through SetKeyboardOpened before opening.
    m_escapePressed = false;
    m_closedByKeyboard = false;
    setProperty(CMenuLookStyle::kKeyboardSelect, m_keyboardOpened);
    QMenu::showEvent(event);
}

void CMenuEx::hideEvent(QHideEvent *event)
{
    QMenu::hideEvent(event);
    // Escape seen during this showing counts as a keyboard close. The keyboard-opened flag is
    // cleared so that a later mouse opening is not taken for a keyboard one, and the signal
    // carries the result.
    m_closedByKeyboard = m_escapePressed;
    m_keyboardOpened = false;
    emit popupClosed(m_closedByKeyboard);
}
