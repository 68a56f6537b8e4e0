// IMainWindowSink: what the document tells the main window after it stores, deletes or
// reschedules items and after a session error. The shell implements it while the main
// window exists; tests fake it.
#pragma once

#include "core/dates/DateTime.h"

#include <cstdint>

class CCalendarItem;

class IMainWindowSink
{
  public:
    virtual ~IMainWindowSink() = default;
    // Redraw or re-place the stored item in the active view.
    virtual void RefreshItemInView(const CCalendarItem &item) = 0;
    // The item's schedule changed for that occurrence (a dismissed reminder).
    virtual void NotifyItemRescheduled(const CCalendarItem &item, const CDateTime &occurrence) = 0;
    // An item or one occurrence of it went away.
    virtual void NotifyItemChanged(std::uint32_t recordId, const CDateTime &occurrence, bool oneOccurrence,
                                   bool redraw) = 0;
    virtual void UpdateTitle() = 0;
    virtual void RefreshViews(bool rebind, bool keepDate) = 0;
    // An editor saved the item, and it has been shown: its entry in the active view (the one on
    // `day` when that is shown) becomes the selection.
    virtual void SelectSavedItem(std::uint32_t /*recordId*/, const CDateTime & /*day*/) {}
    // Empties the item count of the status bar.
    virtual void ClearItemCount() = 0;
    // Reads at once what the active view shows and would read only as it draws it (a list's
    // rows in sight), so that a record that does not read is passed over before the caller
    // goes on: the open tells it in its message rather than a paint under that message.
    virtual void ReadShownItems() {}
};
