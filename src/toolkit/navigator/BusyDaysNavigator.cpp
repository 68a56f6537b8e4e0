/*
 * Marks the navigator's days on which events of busy-day item types fall, and keeps each finished
 * month's marks so that a later refill showing the same months can restore them without reading
 * the file. Marks come from three sources: a walk of the data file, a view's load that calls
 * MarkItem while IsMarking, or single events as the document stores and deletes them. m_complete
 * says the marks hold every busy day of the shown months; ClearBusyDays drops it, and a finished
 * walk, a finished load or a restore sets it. A walk waits in m_walkOwed while the navigator is
 * hidden or walks are deferred, and PayOwedWalk runs it later. Kept months are dropped when the
 * file, item types, hidden switch or filtered items change, and after each stored or deleted item.
 */
#include "toolkit/navigator/BusyDaysNavigator.h"

#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/RecurrenceBits.h"
#include "core/lists/ItemTypeList.h"
#include "core/storage/DataFile.h"
#include "core/system/Profile.h"

namespace {
const QString kBusyDaysSection = QStringLiteral("Calendar");
constexpr std::uint32_t kPatternHasEnd = 0x2000000;
// Once the map holds more than this many months, the next keep empties it before adding the shown
// ones, so it stays near this size plus the shown count.
constexpr std::size_t kMostKeptMonths = 48;

// The filter's date takes no part in which items pass.
bool SameItems(const CActiveFilter &a, const CActiveFilter &b)
{
    return a.GetKind() == b.GetKind() && a.GetFilter().Equals(b.GetFilter()) &&
           a.GetTypeIncluded() == b.GetTypeIncluded() && a.GetCategoryPatterns() == b.GetCategoryPatterns() &&
           a.GetSearchText() == b.GetSearchText();
}

// A month count from year 0, so consecutive months have consecutive keys: March 2024 gives
// 2024*12+3-1 = 24290.
int MonthKey(const CDateTime &firstOfMonth) { return firstOfMonth.GetYear() * 12 + firstOfMonth.GetMonth() - 1; }
} // namespace

bool CBusyDaysNavigator::LoadSettings(INavigatorHost *host, int controlId, bool rebuild)
{
    // The old switches are compared after reading, to decide whether a rebuild is needed.
    const bool oldBusy = m_busyDays, oldFilter = m_useFilter;
    const bool weekNumbers = GetProfileInt(kBusyDaysSection, QStringLiteral("SWN"), 1) != 0;
    m_busyDays = GetProfileInt(kBusyDaysSection, QStringLiteral("BD"), 1) != 0;
    // Filter use and item-type colours both hang on busy days: with "BD" off, both read false
    // whatever their own setting.
    m_useFilter = m_busyDays && GetProfileInt(kBusyDaysSection, QStringLiteral("UF"), 1) != 0;
    m_itemTypeColors = m_busyDays && GetProfileInt(kBusyDaysSection, QStringLiteral("ITC"), 1) != 0;
    const NavigatorColors colors = NavigatorColors::FromLook();
    // "CY" is read as an int and stored unsigned; without busy days the text colour is the look's
    // window text.
    m_busyTextColor = m_busyDays ? std::uint32_t(GetProfileInt(kBusyDaysSection, QStringLiteral("CY"), int(colors.windowText)))
                                 : colors.windowText;
    // Kept months were made under the old settings and go before the new layout.
    DropKept();
    // The last argument is false, so this navigator lays out without a today bar.
    const bool laidOut = LoadLayout(host, controlId, weekNumbers, false);
    // Only a change of busy days or of filter use rebuilds, and only when the caller asks for it.
    if (rebuild && (oldBusy != m_busyDays || oldFilter != m_useFilter))
        RebuildBusyDays();
    return laidOut;
}

void CBusyDaysNavigator::SetDataFile(CDataFile *file)
{
    m_file = file;
    DropKept();
    ClearBusyDays();
}

void CBusyDaysNavigator::SetItemTypes(const CItemTypeList *types)
{
    m_types = types;
    DropKept();
    ClearBusyDays();
}

void CBusyDaysNavigator::SetShowHidden(bool on)
{
    if (on == m_showHidden)
        return;
    m_showHidden = on;
    DropKept();
    ClearBusyDays();
}

bool CBusyDaysNavigator::SetFilter(const CActiveFilter &filter)
{
    // SameItems is taken before the copy, while the old filter is still at hand; the filter's date
    // takes no part in it.
    const bool same = SameItems(filter, m_filter);
    m_filter.Copy(filter);
    if (!same) {
        ClearBusyDays();
        DropKept();
        return true;
    }
    // An item type's busy-days switch changes the marks without a store of any item.
    const bool typesKept = BusyTypes() == m_keptBusyTypes;
    // Whole marks under the same busy flags still hold: nothing to do.
    if (m_complete && typesKept)
        return false;
    // Kept months only go when the busy flags moved; under the same flags they still match, and
    // the emptied marks can be restored from them.
    if (!typesKept)
        DropKept();
    ClearBusyDays();
    return false;
}

bool CBusyDaysNavigator::BeginMarking()
{
    // Cleared first, so that a refused begin leaves EndMarking doing nothing.
    m_marking = false;
    // No marking is wanted while busy days are off, nothing is shown, or the marks are already
    // whole.
    if (!m_busyDays || GetMonthCount() == 0 || m_complete)
        return false;
    ClearBusyDays();
    m_marking = true;
    return true;
}

void CBusyDaysNavigator::EndMarking(bool finished)
{
    if (!m_marking)
        return;
    m_marking = false;
    // A load cut short left partial marks; they are emptied, so m_complete stays false and a later
    // walk or load makes them again.
    if (!finished) {
        ClearBusyDays();
        return;
    }
    m_complete = true;
    // The now whole marks are kept for a later refill of the same months.
    KeepShownMonths();
}

std::vector<bool> CBusyDaysNavigator::BusyTypes() const
{
    std::vector<bool> busy;
    if (const CItemTypeList *types = ItemTypes()) {
        for (int i = 0; i < types->GetTypeCount(); ++i) {
            const CItemType *type = types->GetType(i);
            // A missing type counts as not busy, which keeps the vector as long as the type count,
            // so an added or removed type also compares unequal.
            busy.push_back(type && type->HasFlag(CItemType::kFlagBusyDays));
        }
    }
    return busy;
}

void CBusyDaysNavigator::DropKept()
{
    m_kept.clear();
    m_keptBusyTypes.clear();
}

void CBusyDaysNavigator::KeepShownMonths()
{
    if (!m_complete || !m_busyDays)
        return;
    const std::vector<bool> busy = BusyTypes();
    // Marks kept under other busy flags no longer match; and an overfull map is emptied before the
    // shown months go in.
    if (busy != m_keptBusyTypes || m_kept.size() > kMostKeptMonths)
        m_kept.clear();
    m_keptBusyTypes = busy;
    for (int i = 0; i < GetMonthCount(); ++i) {
        const CNavigatorMonth &month = GetMonth(i);
        KeptMonth kept;
        // The first month's marks differ from the same month shown in another place: dates before
        // the range are pulled onto its first day. So a month is restored only into the same
        // position.
        kept.first = i == 0;
        const int days = CDateTime::DaysInMonth(month.firstOfMonth.GetYear(), month.firstOfMonth.GetMonth());
        for (int d = 0; d < days; ++d)
            kept.days[std::size_t(d)] = month.cells[std::size_t(month.leadingBlanks + d)].entries;
        // A month kept again replaces its older entry.
        m_kept[MonthKey(month.firstOfMonth)] = std::move(kept);
    }
}

bool CBusyDaysNavigator::RestoreShownMonths()
{
    if (m_kept.empty() || GetMonthCount() == 0)
        return false;
    // Kept marks count only the busy types of their time; after a change of flags, nothing kept is
    // usable.
    if (BusyTypes() != m_keptBusyTypes) {
        DropKept();
        return false;
    }
    // All shown months must be kept, each with the same first flag, or nothing is restored:
    // m_complete is set for the whole grid at once.
    for (int i = 0; i < GetMonthCount(); ++i) {
        const auto it = m_kept.find(MonthKey(GetMonth(i).firstOfMonth));
        if (it == m_kept.end() || it->second.first != (i == 0))
            return false;
    }
    const int perMonth = CNavigatorMonth::kCells;
    for (int i = 0; i < GetMonthCount(); ++i) {
        const CNavigatorMonth &month = GetMonth(i);
        const KeptMonth &kept = m_kept.find(MonthKey(month.firstOfMonth))->second;
        const int days = CDateTime::DaysInMonth(month.firstOfMonth.GetYear(), month.firstOfMonth.GetMonth());
        for (int d = 0; d < days; ++d) {
            // The cell of day index d: month i's block of kCells cells, past its leading blanks;
            // for month 1 with 3 blanks, day index 4 is cell kCells + 3 + 4.
            CNavigatorDay *cell = CellAt(i * perMonth + month.leadingBlanks + d);
            cell->entries = kept.days[std::size_t(d)];
            // commonType is not kept; it is worked out again from the restored entries.
            cell->RecomputeCommonType();
        }
    }
    m_complete = true;
    if (Host())
        Host()->InvalidateAll();
    return true;
}

const CItemTypeList *CBusyDaysNavigator::ItemTypes() const
{
    if (m_types)
        return m_types;
    CCalendarDocument *doc = CCalendarDocument::GetApplicationDocument();
    // With no document either, there are no item types, so no day is marked and BusyTypes is
    // empty.
    return doc ? &doc->GetItemTypes() : nullptr;
}

bool CBusyDaysNavigator::ItemInRange(const CEventItem &event) const
{
    if (!m_busyDays || GetMonthCount() == 0)
        return false;
    // Hidden items (unless hidden items are shown), items with IsFlag28Set and any kind other than
    // events are left out.
    if ((event.HasFlag(CCalendarItem::FlagHidden) && !m_showHidden) || event.IsFlag28Set() ||
        event.GetKind() != CCalendarItem::KindEvent)
        return false;
    const CDateTime rangeStart = GetFirstShownDate();
    const CDateTime rangeEnd = GetEndDate();
    // An event that starts after the shown end cannot touch the range.
    if (rangeEnd < event.GetStart())
        return false;
    // The bit tested here is kPatternHasEnd; when it is clear the series has no end, and only its
    // start is checked.
    if (event.IsRecurring()) {
        // A series without an end, or one that ends after the range starts, may touch it.
        return (event.GetRecurrenceFlags() & kPatternHasEnd) == 0 || event.GetPatternEnd() > rangeStart;
    }
    // A single event is in range when it ends after the first shown date.
    if (event.GetStart() + event.GetDuration() > rangeStart)
        return true;
    const CDateTime &s = event.GetStart();
    // Reached only when the event ends at or before the range start: a zero-length event at
    // exactly midnight still passes, and MarkItem's occurrence window decides.
    return s.GetHour() == 0 && s.GetMinute() == 0 && s.GetSecond() == 0 && event.GetDuration().Value() == 0.0;
}

void CBusyDaysNavigator::MarkItem(const CEventItem &event, bool repaint)
{
    if (!m_busyDays || GetMonthCount() == 0)
        return;
    // A record kept with its deleted mark is stored again as it goes: it marks no day.
    if (event.HasFlag(CCalendarItem::FlagDeleted))
        return;
    if (event.HasFlag(CCalendarItem::FlagHidden) && !m_showHidden)
        return;
    // The filter applies only while "UF" is on.
    if (m_useFilter && !m_filter.MatchesItem(event))
        return;
    const CItemTypeList *types = ItemTypes();
    const CItemType *type = types ? types->GetType(event.GetItemTypeIndex()) : nullptr;
    if (!type || !type->HasFlag(CItemType::kFlagBusyDays))
        return;
    // One past the last cell of the shown months; no mark is made at or beyond it.
    const int cells = GetMonthCount() * CNavigatorMonth::kCells;
    for (const COccurrence &o : event.OccurrencesInWindow(GetFirstShownDate(), GetEndDate())) {
        // DateToCell pulls dates outside the shown range onto its first or last day and reports
        // that through clamped.
        const int startCell = DateToCell(o.start);
        bool midnight = false, clamped = false;
        int endCell = DateToCell(o.End(), &midnight, &clamped);
        if (startCell < 0 || endCell < 0)
            continue;
        // An occurrence that ends at midnight does not take the day it ends on.
        if (!clamped && midnight) {
            // Example: 10:00 Monday to 00:00 Tuesday marks Monday only. A zero-length occurrence
            // at midnight would end before its start, so it keeps its start day.
            --endCell;
            if (endCell == startCell - 1)
                endCell = startCell;
        }
        // An occurrence whose end falls before its start marks nothing.
        if (endCell < startCell)
            continue;
        for (int c = startCell; c <= endCell && c < cells; ++c) {
            CNavigatorDay *cell = CellAt(c);
            // Only a null cell or one with a negative day is passed over.
            if (!cell || cell->day < 0)
                continue;
            const int oldCommon = cell->commonType;
            const bool first = cell->entries.empty();
            CNavigatorDayEntry entry;
            entry.kind = CCalendarItem::KindEvent;
            entry.recordId = event.GetRecordId();
            entry.occurrence = o.keyDate;
            entry.itemTypeIndex = std::int16_t(event.GetItemTypeIndex());
            cell->entries.push_back(entry);
            // The shared type follows from the one entry added: a walk over the day's entries
            // for each one made a crowded calendar's busy days quadratic.
            if (first)
                cell->commonType = entry.itemTypeIndex;
            else if (entry.itemTypeIndex != cell->commonType)
                cell->commonType = -1;
            // A repaint is due only when the look can change: a first mark, or a change of shared
            // type.
            if (repaint && (first || oldCommon != cell->commonType))
                InvalidateCell(c);
        }
    }
}

void CBusyDaysNavigator::UpdateItemDays(const CEventItem &event, bool repaint)
{
    // Old marks go first, so an event moved to other days leaves its former ones.
    RemoveMarks(event.GetRecordId(), repaint);
    MarkItem(event, repaint);
    // Other months kept hold the item as it was.
    DropKept();
    // KeepShownMonths does nothing unless the marks are whole, so partial marks are not kept.
    KeepShownMonths();
}

bool CBusyDaysNavigator::RemoveItemDays(std::uint32_t recordId, bool repaint)
{
    const bool any = RemoveMarks(recordId, repaint);
    // A deleted item leaves months not shown as well.
    DropKept();
    KeepShownMonths();
    return any;
}

bool CBusyDaysNavigator::RemoveMarks(std::uint32_t recordId, bool repaint)
{
    bool any = false;
    const int cells = GetMonthCount() * CNavigatorMonth::kCells;
    for (int c = 0; c < cells; ++c) {
        CNavigatorDay *cell = CellAt(c);
        const std::size_t before = cell->entries.size();
        cell->entries.EraseIf([recordId](const CNavigatorDayEntry &e) { return e.recordId == recordId; });
        if (cell->entries.size() == before)
            continue;
        any = true;
        const int oldCommon = cell->commonType;
        cell->RecomputeCommonType();
        // An emptied cell loses its busy look; a changed shared type changes its colours.
        if (repaint && (cell->entries.empty() || oldCommon != cell->commonType))
            InvalidateCell(c);
    }
    return any;
}

int CBusyDaysNavigator::ClearBusyDays()
{
    const int cells = GetMonthCount() * CNavigatorMonth::kCells;
    for (int c = 0; c < cells; ++c) {
        CNavigatorDay *cell = CellAt(c);
        cell->entries.clear();
        cell->commonType = -1;
    }
    m_complete = false;
    if (Host())
        Host()->InvalidateAll();
    return 0;
}

int CBusyDaysNavigator::RebuildBusyDays()
{
    // Kept months go too, so no later refill brings back marks made before the rebuild.
    DropKept();
    return WalkFile();
}

int CBusyDaysNavigator::WalkFile()
{
    // The marks are emptied even when no walk follows, so a hidden navigator holds no stale days.
    ClearBusyDays();
    if (!m_shown) {
        // PayOwedWalk walks once the navigator is shown.
        m_walkOwed = true;
        return 0;
    }
    if (!m_busyDays || !m_file || GetMonthCount() == 0)
        return 0;
    // Each record is tried on its summary first, so only events that may touch the range are
    // loaded in full.
    const HRESULT hr = m_file->EnumEvents([this](std::uint32_t recordId) -> HRESULT {
        CEventItem summary(recordId);
        if (m_file->LoadEventSummary(summary) != S_OK || !ItemInRange(summary))
            return S_OK;
        CEventItem event(recordId);
        // An event that cannot be loaded is passed over.
        if (m_file->LoadEvent(event) == S_OK)
            MarkItem(event, false);
        return S_OK;
    });
    // Only an enumeration that ends in S_OK makes the marks whole and keeps them; a failed one
    // leaves partial marks with m_complete false.
    if (hr == S_OK) {
        m_complete = true;
        KeepShownMonths();
    }
    if (Host())
        Host()->InvalidateAll();
    // 1 tells the caller a walk ran, whether or not it finished.
    return 1;
}

// Every refill moves the days under the cells: the marks come back from the months kept, or
// are made again for the new months.
void CBusyDaysNavigator::MonthsRefilled()
{
    // SetFirstMonth emptied every cell, so the marks are incomplete and any marking load under way
    // is abandoned.
    m_complete = false;
    m_marking = false;
    // A restore from kept months is tried first; only when it fails is a walk made now, or owed to
    // the deferred load.
    if (m_file && m_busyDays && !RestoreShownMonths()) {
        if (m_deferWalks)
            m_walkOwed = true;
        else
            WalkFile();
    }
}

void CBusyDaysNavigator::DeferWalks(bool on)
{
    m_deferWalks = on;
    // Ending a deferral walks only if one is owed, the navigator shows and the load did not make
    // the marks whole.
    if (!on)
        PayOwedWalk();
}

void CBusyDaysNavigator::SetShown(bool shown)
{
    m_shown = shown;
    // While walks are deferred, a navigator shown again leaves the owed walk to DeferWalks(false).
    if (shown && !m_deferWalks)
        PayOwedWalk();
}

void CBusyDaysNavigator::PayOwedWalk()
{
    if (!m_walkOwed || !m_shown)
        return;
    m_walkOwed = false;
    // The owed walk is skipped when a restore or a view load has made the marks whole meanwhile.
    if (!m_complete && m_file && m_busyDays && GetMonthCount() > 0)
        WalkFile();
}

bool CBusyDaysNavigator::BusyCellLook(const CNavigatorDay &cell, bool highlighted, CellLook &look) const
{
    const NavigatorColors &c = GetColors();
    // Without item-type colours a busy day is bold in the "CY" colour, on the highlight or the
    // window colour.
    if (!m_itemTypeColors) {
        look.bold = true;
        look.text = m_busyTextColor;
        look.back = look.backTo = highlighted ? c.highlight : c.window;
        return true;
    }
    look.typed = true;
    look.bold = false;
    // Mixed types (-1) get the busy text colour on plain window, not bold.
    if (cell.commonType < 0) {
        look.text = m_busyTextColor;
        look.back = look.backTo = c.window;
        return true;
    }
    const CItemTypeList *types = ItemTypes();
    const CItemType *type = types ? types->GetType(cell.commonType) : nullptr;
    // Only a type with its own colours draws a gradient from its fill to the dark shade; other
    // types look like plain days, though PaintCell still frames them because typed is set.
    if (type && type->HasFlag(CItemType::kFlagOwnColors)) {
        look.text = type->GetTextColor();
        const GradientPair shades = type->GetGradientColors();
        look.back = type->GetFillColor();
        look.backTo = shades.dark;
        look.gradient = true;
    } else {
        look.text = c.windowText;
        look.back = look.backTo = c.window;
    }
    return true;
}
