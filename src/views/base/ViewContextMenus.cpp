// The context menus of the calendar views.
#include "views/base/ViewContextMenus.h"

#include "core/lists/ItemTypeCatalog.h"
#include "core/system/StringTable.h"
#include "views/base/CalendarViewCtrl.h"
#include "views/base/CustomWnd.h"
#include "views/drawing/ItemTypeMenus.h"

#include <QAction>
#include <QMenu>
#include <QMimeData>

#include <array>
#include <cstddef>

namespace {
using E = MenuEnable;

// Texts of the menu entries.
enum MenuText
{
    TextNewEvent = 20701,
    TextNewRecurringEvent = 20702,
    TextNewTask = 20703,
    TextPaste = 20704,
    TextZoomDay = 20705,
    TextGoToToday = 20706,
    TextGoToDate = 20707,
    TextOpen = 20708,
    TextPrint = 20709,
    TextCut = 20710,
    TextCopy = 20711,
    TextDelete = 20712,
    TextConvertToTask = 20713,
    TextConvertToEvent = 20714,
    TextLock = 20715,
    TextUnlock = 20716,
    TextProperties = 20717,
    TextMarkComplete = 20718,
    TextCustomizeView = 20719,
    TextDayView = 20720,
    TextShowTaskPad = 20721,
    TextCustomizeNavigator = 20722,
    TextUndefinedType = 59311,
};

// A command id of 0 marks a separator; BuildContextMenu tests for it before anything else.
constexpr ContextMenuEntry kSeparator{0, 0, E::Always};
// A placeholder that BuildContextMenu expands into one action per item type, all sharing its
// enable rule.
constexpr ContextMenuEntry kTypes{kCmdSetItemType, TextUndefinedType, E::EntrySelectedWritable};

// A menu's entries with the item types and a separator before them.
template <std::size_t N>
constexpr std::array<ContextMenuEntry, N + 2> WithTypesFirst(const ContextMenuEntry (&plain)[N])
{
    // The types entry and a separator fill the first two slots and the plain entries follow at
    // offset 2. For example, the 14 event entries give a 16-entry menu.
    std::array<ContextMenuEntry, N + 2> menu{kTypes, kSeparator};
    for (std::size_t i = 0; i < N; ++i)
        menu[i + 2] = plain[i];
    return menu;
}

constexpr ContextMenuEntry kCellsMenu[] = {
    {kCmdNewItem, TextNewEvent, E::Writable},
    {kCmdNewRecurringEvent, TextNewRecurringEvent, E::Writable},
    {kCmdNewTaskForDays, TextNewTask, E::Writable},
    kSeparator,
    {kCmdPaste, TextPaste, E::CanPaste},
    kSeparator,
    {kCmdZoomDay, TextZoomDay, E::ZoomDay},
    {kCmdGoToToday, TextGoToToday, E::Dated},
    {kCmdGoToDate, TextGoToDate, E::Dated},
};

// The Year view away from its days: what concerns the year as a whole.
constexpr ContextMenuEntry kYearMenu[] = {
    {kCmdNewItem, TextNewEvent, E::Writable},
    {kCmdNewRecurringEvent, TextNewRecurringEvent, E::Writable},
    kSeparator,
    {kCmdGoToToday, TextGoToToday, E::Dated},
    {kCmdGoToDate, TextGoToDate, E::Dated},
    kSeparator,
    {kCmdCustomizeView, TextCustomizeView, E::Always},
};

// A day of the Date Navigator, the program's current date while the menu is open; the
// navigator's own entries follow, as most of it is days.
constexpr ContextMenuEntry kNavigatorDayMenu[] = {
    {kCmdNewEventOfDay, TextNewEvent, E::Writable},
    {kCmdNewRecurringEvent, TextNewRecurringEvent, E::Writable},
    {kCmdNewTaskForDays, TextNewTask, E::Writable},
    kSeparator,
    {kCmdDayViewOfDay, TextDayView, E::Always},
    kSeparator,
    {kCmdShowTaskPad, TextShowTaskPad, E::Always},
    {kCmdCustomizeNavigator, TextCustomizeNavigator, E::Always},
};

constexpr ContextMenuEntry kEventMenu[] = {
    {kCmdOpenItem, TextOpen, E::SingleOccurrence},
    {kCmdPrintItems, TextPrint, E::EntrySelected},
    kSeparator,
    {kCmdCut, TextCut, E::EntrySelectedWritable},
    {kCmdCopy, TextCopy, E::EntrySelected},
    {kCmdPaste, TextPaste, E::CanPaste},
    kSeparator,
    {kCmdDeleteItems, TextDelete, E::EntrySelectedWritable},
    kSeparator,
    {kCmdConvertToTask, TextConvertToTask, E::EntrySelectedWritable},
    {kCmdLockItems, TextLock, E::Lockable},
    {kCmdUnlockItems, TextUnlock, E::Unlockable},
    kSeparator,
    {kCmdItemProperties, TextProperties, E::SingleOccurrence},
};
constexpr ContextMenuEntry kTaskMenu[] = {
    {kCmdOpenItem, TextOpen, E::SingleOccurrence},
    {kCmdPrintItems, TextPrint, E::EntrySelected},
    kSeparator,
    {kCmdCompleteTasks, TextMarkComplete, E::EntrySelectedWritable},
    kSeparator,
    {kCmdCut, TextCut, E::EntrySelectedWritable},
    {kCmdCopy, TextCopy, E::EntrySelected},
    {kCmdPaste, TextPaste, E::CanPaste},
    kSeparator,
    {kCmdDeleteItems, TextDelete, E::EntrySelectedWritable},
    kSeparator,
    {kCmdConvertToEvent, TextConvertToEvent, E::EntrySelectedWritable},
    {kCmdLockItems, TextLock, E::Lockable},
    {kCmdUnlockItems, TextUnlock, E::Unlockable},
    kSeparator,
    {kCmdItemProperties, TextProperties, E::SingleOccurrence},
};
constexpr auto kEventTypesMenu = WithTypesFirst(kEventMenu);
constexpr auto kTaskTypesMenu = WithTypesFirst(kTaskMenu);
} // namespace

// Four cell menu kinds share one list. Unknown kinds get an empty span and so an empty menu.
std::span<const ContextMenuEntry> ContextMenuEntries(int menuKind)
{
    switch (menuKind) {
    case MenuTimeGridCell:
    case MenuTimeGridCells:
    case MenuCells:
    case MenuMonthCells:
        return kCellsMenu;
    case MenuYear:
        return kYearMenu;
    case MenuNavigatorDay:
        return kNavigatorDayMenu;
    case MenuEvent:
        return kEventMenu;
    case MenuEventWithTypes:
        return kEventTypesMenu;
    case MenuTask:
        return kTaskMenu;
    case MenuTaskWithTypes:
        return kTaskTypesMenu;
    default:
        return {};
    }
}

bool IsMenuEntryEnabled(MenuEnable rule, const MenuState &s)
{
    // View kinds 6 to 8 count as lists, which have no dates to go to.
    const bool listView = s.viewKind >= 6 && s.viewKind <= 8;
    switch (rule) {
    case E::Always:
        return true;
    case E::Writable:
        return !s.readOnly;
    case E::EntrySelected:
        return s.selectedEntries > 0;
    case E::EntrySelectedWritable:
        return s.selectedEntries > 0 && !s.readOnly;
    case E::SingleOccurrence:
        return s.singleOccurrence;
    case E::CanPaste:
        return !s.readOnly && s.clipboardHasItems;
    // The time grid and banner always allow zooming; week, month and year views only with exactly
    // one selected cell.
    case E::ZoomDay:
        return s.viewKind == 1 || s.viewKind == 2 ||
               (s.viewKind >= 3 && s.viewKind <= 5 && s.selectedCells == 1);
    case E::Dated:
        return !listView;
    case E::Lockable:
        // At least one selected entry must be unlocked. For example, 3 selected with 2 locked
        // enables Lock, and also Unlock.
        return !s.readOnly && s.selectedEntries > s.selectedLocked;
    case E::Unlockable:
        return !s.readOnly && s.selectedLocked > 0;
    }
    // Reached only for a rule value outside the enumerators, which is then disabled.
    return false;
}

MenuState MenuStateOf(const CCalendarViewCtrl &view, const QMimeData *clipboard)
{
    MenuState s;
    s.readOnly = view.IsReadOnly();
    s.selectedEntries = view.GetSelectedCount();
    // Locked entries are counted from the view's entries, skipping removed ones, independently of
    // GetSelectedCount.
    for (int i = 0; i < view.GetEntryCount(); ++i) {
        const CDisplayItem *entry = view.GetEntry(i);
        if (entry && entry->HasState(CDisplayItem::StateSelected) &&
            !entry->HasState(CDisplayItem::StateRemoved) && entry->HasFlag(CDisplayItem::FlagLocked))
            ++s.selectedLocked;
    }
    s.singleOccurrence = view.IsSingleOccurrenceSelected();
    // Plain text alone is enough to enable Paste; a null clipboard disables it.
    s.clipboardHasItems = clipboard && (clipboard->hasFormat(TransferFormatMimeType()) ||
                                        clipboard->hasFormat(QString::fromLatin1(kTextMimeType)));
    s.selectedCells = view.GetSelectedCellCount();
    s.viewKind = view.GetViewKind();
    return s;
}

void BuildContextMenu(QMenu &menu, int menuKind, const MenuState &state, const IItemTypeCatalog *types)
{
    for (const ContextMenuEntry &entry : ContextMenuEntries(menuKind)) {
        if (entry.commandId == 0) {
            menu.addSeparator();
            continue;
        }
        // Evaluated once per entry, so every type action from the placeholder is enabled or
        // disabled together.
        const bool enabled = IsMenuEntryEnabled(entry.enable, state);
        if (entry.commandId == kCmdSetItemType) {
            // The count is capped to the reserved block of type command ids, so catalog types
            // beyond it get no action.
            const int count =
                types ? std::min(types->GetTypeCount(), kCmdSetItemTypeLast - kCmdSetItemType + 1) : 0;
            ItemTypeInfo info;
            for (int i = 0; i < count; ++i) {
                // A failed lookup skips its type but still uses up its index, so each action's
                // command id stays kCmdSetItemType plus the type's catalog index.
                if (!types->GetTypeInfo(i, info))
                    continue;
                // "&" in a type's name shows as itself, not as a mnemonic.
                QAction *action = menu.addAction(MenuIconOfType(i), MenuTextFromName(info.name));
                // The command id travels in the action's data, so the chosen action identifies its
                // command.
                action->setData(kCmdSetItemType + i);
                action->setEnabled(enabled);
            }
            // Without types, one disabled entry carrying the placeholder text stands in for the
            // list.
            if (count == 0) {
                QAction *action = menu.addAction(LoadResString(entry.textId));
                action->setData(kCmdSetItemType);
                action->setEnabled(false);
            }
            continue;
        }
        QAction *action = menu.addAction(LoadResString(entry.textId));
        action->setData(entry.commandId);
        action->setEnabled(enabled);
    }
}
