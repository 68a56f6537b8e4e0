// CBusyDaysNavigator: the navigator engine with busy days: the days on which events of an item
// type with the busy-day flag fall are drawn bold, or in their item type's colours. The events
// come from the open data file; the document keeps the marks in step as items are stored and
// deleted.
#pragma once

#include "core/lists/ActiveFilter.h"
#include "toolkit/navigator/DateNavigator.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class CDataFile;
class CEventItem;
class CItemTypeList;

class CBusyDaysNavigator : public CDateNavigator
{
  public:
    // Reads "Calendar": "SWN", "BD", "UF", "ITC" and "CY", then lays out without the today bar.
    // With rebuild, a change of "BD" or "UF" rebuilds the marks.
    bool LoadSettings(INavigatorHost *host, int controlId, bool rebuild);
    // The open data file (null while none is open) and the item types that tell which items mark
    // days (null: the application document's).
    void SetDataFile(CDataFile *file);
    void SetItemTypes(const CItemTypeList *types);
    // The program-wide switch that shows hidden items.
    void SetShowHidden(bool on);
    // Keeps a copy of the filter. The marks stay when they are whole and the filter picks the
    // same items; otherwise they are emptied (to be made again by the next load, or at once by
    // the caller when the filter differs: true then).
    bool SetFilter(const CActiveFilter &filter);
    const CActiveFilter &GetFilter() const { return m_filter; }
    bool GetBusyDays() const { return m_busyDays; }
    bool GetUseFilter() const { return m_useFilter; }
    bool GetItemTypeColors() const { return m_itemTypeColors; }

    // The quick test on an event's summary before it is loaded in full.
    bool ItemInRange(const CEventItem &event) const;
    // Adds the days of the event's occurrences in the shown months.
    void MarkItem(const CEventItem &event, bool repaint);
    // Drops the event's old marks, then marks it again.
    void UpdateItemDays(const CEventItem &event, bool repaint);
    // Removes an item's marks from every day; true when there were any.
    bool RemoveItemDays(std::uint32_t recordId, bool repaint);

    // True while the marks hold every busy day of the shown months.
    bool MarksComplete() const { return m_complete; }
    // Around a view's load that marks the days as it reads (MarkItem while IsMarking): true when
    // the marks are wanted from it, emptied first. A finished load leaves them whole.
    bool BeginMarking();
    void EndMarking(bool finished);
    bool IsMarking() const { return m_marking; }
    // While deferred, months filled anew wait for the view's load that follows to mark them;
    // the end of it walks the file only when that load did not.
    void DeferWalks(bool on);
    // A hidden navigator walks nothing: the months it fills wait to be marked until it shows.
    void SetShown(bool shown);

    int ClearBusyDays() override;
    // Forgets every kept month and walks the file again.
    int RebuildBusyDays() override;

  protected:
    void MonthsRefilled() override;
    bool BusyCellLook(const CNavigatorDay &cell, bool highlighted, CellLook &look) const override;

  private:
    // The marks of one month's days as a walk left them; the first month of a walk also holds
    // the occurrences that end at the midnight it starts with.
    struct KeptMonth
    {
        std::array<CNavigatorDayEntryArray, 31> days;
        bool first = false;
    };

    const CItemTypeList *ItemTypes() const;
    std::vector<bool> BusyTypes() const;
    int WalkFile();
    void PayOwedWalk();
    void DropKept();
    // Takes the record's marks off the shown days; true when there were any.
    bool RemoveMarks(std::uint32_t recordId, bool repaint);
    void KeepShownMonths();
    bool RestoreShownMonths();

    CDataFile *m_file = nullptr;
    const CItemTypeList *m_types = nullptr;
    bool m_busyDays = true;
    bool m_useFilter = true;
    bool m_showHidden = false;
    CActiveFilter m_filter;
    bool m_complete = false;
    bool m_marking = false;
    bool m_deferWalks = false;
    bool m_walkOwed = false;
    bool m_shown = true;
    // Months shown before, kept until an item, the filter, the file or a setting changes, so
    // that a view switch that shows the same months again reads nothing.
    std::map<int, KeptMonth> m_kept;
    std::vector<bool> m_keptBusyTypes;
};
