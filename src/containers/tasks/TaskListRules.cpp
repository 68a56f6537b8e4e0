/*
 * Pure functions over fixed tables: the column id lists, the menu choice from the place and the
 * hit code, the overdue marking pass and the split of pasted text. The column sets are
 * function-local statics built on first call and returned by reference, so every caller shares the
 * same vectors. TaskPadMenu maps the result of ChooseContextMenu again for the TaskPad.
 */
#include "containers/tasks/TaskListRules.h"

#include "core/dates/DateTime.h"
#include "core/items/DisplayItem.h"
#include "views/base/CalendarViewCtrl.h"

const std::vector<int> &CTaskListRules::Columns(bool full)
{
    // The short set is the full set without 1, 10, 36, 8 and 9, in the same order.
    static const std::vector<int> shortSet = {0, 32, 2, 3, 33, 4, 34, 35, 5, 37, 38, 6, 7};
    static const std::vector<int> fullSet = {0, 1, 32, 2, 10, 3, 33, 4, 34, 35, 36, 5, 37, 38, 6, 7, 8, 9};
    return full ? fullSet : shortSet;
}

const std::vector<int> &CTaskListRules::TaskPadColumns(bool full)
{
    static const std::vector<int> shortSet = {0, 32, 33, 4, 35};
    // The TaskPad's full set is the very vector that Columns(true) returns.
    return full ? Columns(true) : shortSet;
}

int CTaskListRules::ChooseContextMenu(MenuPlace place, bool rowFocused, int hitCode)
{
    switch (place) {
    case MenuPlace::Keyboard:
        // From the keyboard the hit code is ignored.
        return rowFocused ? MenuTaskSelected : MenuNoSelection;
    case MenuPlace::Header:
        return MenuListHeader;
    case MenuPlace::Rows:
        break;
    }
    // Only MenuPlace::Rows reaches this point.
    switch (hitCode) {
    case HitEntryBody:
    case HitEntryMove:
    case HitEntryStart:
    case HitEntryEnd:
        return MenuTaskSelected;
    case HitNothing:
    case HitCell:
    case HitCellArea:
        return MenuNoSelection;
    default:
        // The scroll bars and the header edge show no menu.
        return MenuNone;
    }
}

int CTaskListRules::TaskPadMenu(int taskListMenu)
{
    if (taskListMenu == MenuListHeader)
        return MenuTaskPadHeader;
    if (taskListMenu == MenuNoSelection)
        return MenuTaskPadNoSelection;
    // Other menus, MenuTaskSelected and MenuNone among them, pass through unchanged.
    return taskListMenu;
}

bool CTaskListRules::MarkOverdueRows(const CDisplayItemList &rows, const CDateTime &today)
{
    bool changed = false;
    for (const auto &row : rows) {
        // Rows already overdue are skipped, so changed reports only new marks; this pass never
        // clears a mark.
        if (row->GetKind() != CDisplayItem::KindTask || row->HasFlag(CDisplayItem::FlagCompleted) ||
            !row->HasFlag(CDisplayItem::FlagHasDue) || row->HasFlag(CDisplayItem::FlagOverdue))
            continue;
        // A task's row carries its due date as the occurrence date.
        if (row->GetOccurrenceDate().DatePart() < today) {
            // With today the 10th, a row due on the 9th at 23:00 is marked, and one due on the
            // 10th at 08:00 is not.
            row->SetFlag(CDisplayItem::FlagOverdue, true);
            changed = true;
        }
    }
    return changed;
}

void CTaskListRules::SplitPastedText(const QString &text, QString &subject, QString &notes)
{
    QString body = text;
    // Clipboard text from other programs often ends in a NUL.
    while (body.endsWith(QChar(0)))
        body.chop(1);
    // Only the first line feed splits the text: "Buy milk\r\nat 5\r\nok" gives the subject "Buy
    // milk" and the notes "at 5\r\nok".
    const qsizetype feed = body.indexOf(QLatin1Char('\n'));
    if (feed < 0) {
        subject = body;
        notes.clear();
        return;
    }
    subject = body.left(feed);
    if (subject.endsWith(QLatin1Char('\r')))
        subject.chop(1);
    // Text that ends in its first line feed leaves the notes empty.
    notes = body.mid(feed + 1);
}
