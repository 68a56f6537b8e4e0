// What the main window needs of its client area: show a view kind, attach the open data file,
// and tell the active view about changed items. The main base window with its containers fills
// it.
#pragma once

#include "core/dates/DateTime.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

class CCalendarDocument;
class CCalendarItem;
class CCaptionBar;
class CItemsStatusBar;
class CViewContainer;
class ICommandTarget;
class IReminderWindowPort;

// The main window's parts the client area writes to; each may be null.
struct CentralAreaParts
{
    CCaptionBar *infoBar = nullptr;
    CItemsStatusBar *statusBar = nullptr;
    IReminderWindowPort *reminders = nullptr;
    // Actions, Print of a view: its selected items in the Memo style.
    std::function<void()> printSelected;
};

class ICentralArea
{
  public:
    virtual ~ICentralArea() = default;
    virtual QWidget *Widget() = 0;
    // The open data file changed (opened, closed, reopened). True when a view was shown and
    // has been reloaded; false when none is shown yet (ShowView then loads the one wanted).
    virtual bool AttachDataFile() = 0;
    virtual void ShowView(int kind, int days, bool workWeek) = 0;
    virtual int ActiveViewKind() const = 0;
    // The hour or the date moved on (midnight, a sleep or a clock change across one): on a new
    // date the shown view, its lists, the TaskPad and the Date Navigator follow it.
    virtual void TimeChanged() = 0;
    // The panes' sizes (the details pane's height, the Date Navigator bar's months) are kept in
    // the settings as the window closes and taken again as it is made.
    virtual void SavePaneSizes() {}
    virtual void RestorePaneSizes() {}
    // The document stored, removed or rescheduled an item; the active view follows.
    virtual void ItemStored(const CCalendarItem &) {}
    virtual void ItemRemoved(std::uint32_t /*recordId*/, const CDateTime & /*occurrence*/, bool /*oneOccurrence*/) {}
    virtual void ItemRescheduled(const CCalendarItem &, const CDateTime & /*occurrence*/) {}
    // Loads the active view's items again.
    virtual void Reload() {}
    // The active view reads what it shows as its drawing would (CCalendarViewCtrl::ReadShownEntries).
    virtual void ReadShownItems() {}
    // After a save from an editor: the saved item's entry becomes the active view's selection.
    virtual void SelectSavedItem(std::uint32_t /*recordId*/, const CDateTime & /*day*/) {}
    // The desktop's colours or the locale's formats changed: the views redraw in them.
    virtual void SettingsChanged() {}
    // The program's options changed (working hours, task colours): every view reads its own again.
    virtual void ReloadViewOptions() {}
    // The pane switches (Date Navigator bar 32814, TaskPad 34789, details pane 34855): whether one
    // is on and may be switched, and switching it.
    virtual bool PaneState(int /*commandId*/, bool &checked) const
    {
        checked = false;
        return false;
    }
    virtual void TogglePane(int /*commandId*/) {}
    // The period the active view shows, as its info bar names it; empty when the view names no
    // period of its own (the lists).
    virtual QString PeriodCaption() const { return {}; }
    // The days the Multi-day view is set to show (its work-week flag, else its day count);
    // false when there is no such view.
    virtual bool MultiDayState(int & /*days*/, bool & /*workWeek*/) const { return false; }
    // The active view container as a command target, for the commands the main window passes
    // on when the focus stands outside every view (a pane, a bar); null when none is shown.
    virtual ICommandTarget *ActiveCommandTarget() const { return nullptr; }
    // Filters of the active view: kind 0 shows every item, 1 a saved filter, 2 an item type and 3
    // a category, at the index in its list. Define Filters runs the saved-filter dialog.
    virtual void ApplyFilter(int /*kind*/, int /*index*/) {}
    virtual void DefineFilters() {}
    // The active view's filter kind and name, for the check marks of the filter menus.
    virtual bool ActiveFilter(int & /*kind*/, QString & /*name*/) const { return false; }
    // Shows the focused entry of a list view in the Day view; false when there is none.
    virtual bool CanShowInDayView() const { return false; }
    virtual void ShowInDayView() {}
    // Shows the active view's item counts; false when no view counts them.
    virtual bool UpdateCountPane() { return false; }
    // Find while the Search view shows: the search text takes the focus, the results stay.
    virtual void FocusSearchText() {}
    // The container of the shown view, which a print job prints from; null without one.
    virtual CViewContainer *PrintContainer() const { return nullptr; }
};

// The one place the main window gets its client area from.
ICentralArea *MakeCentralArea(CCalendarDocument &document, const CentralAreaParts &parts, QWidget *parent);
