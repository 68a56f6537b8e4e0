// The shared logic of the calendar views: entries, cells, selection, options and input.
#include "views/base/CalendarViewCtrl.h"
#include "views/drawing/TextShapeCache.h"

#include "core/items/DragItem.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/Occurrence.h"
#include "core/items/TaskItem.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/system/AppSettings.h"
#include "core/system/ConstStrings.h"
#include "core/system/Profile.h"
#include "toolkit/style/MenuLook.h"
#include "views/base/CustomWnd.h"
#include "views/base/DragState.h"

#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QMimeData>
#include <QUuid>
#include <algorithm>
#include <cstdlib>

namespace {
} // namespace

// Each view owns its own text cache.
CCalendarViewCtrl::CCalendarViewCtrl() : m_textCache(std::make_unique<CTextShapeCache>()) {}

CCalendarViewCtrl::~CCalendarViewCtrl()
{
    CDragState *drag = CDragState::Current();
    // A drag that started from this view is ended here, so the drag state is not left pointing at
    // a destroyed view.
    if (drag && drag->sourceView == this)
        CDragState::End();
}

// ---- Geometry defaults ----

int CCalendarViewCtrl::CellFromDate(const CDateTime &, int *) const
{
    // The base view has no cells. -1 means no cell, and views with a grid override this.
    return -1;
}

int CCalendarViewCtrl::CellFromPoint(const QPoint &) const
{
    return -1;
}

QRect CCalendarViewCtrl::GetCellRect(int, int) const
{
    return {};
}

void CCalendarViewCtrl::EnsureCellVisible(int) {}

void CCalendarViewCtrl::SetCurrentCell(int cell)
{
    m_currentCell = cell;
}

void CCalendarViewCtrl::RecalcLayout() {}

CDateTime CCalendarViewCtrl::GetDayDate(int n) const
{
    // Day 0 is m_firstDate, and day n falls n whole days later.
    return m_firstDate + CDateSpan(double(n));
}

CDateSpan CCalendarViewCtrl::GetShownSpan() const
{
    return CDateSpan(1.0);
}

CDateSpan CCalendarViewCtrl::GetCellSpan(int) const
{
    return CDateSpan(1.0);
}

CDateSpan CCalendarViewCtrl::GetDaySpan(int a, int b) const
{
    // The count is b - a days, which is negative when b comes before a.
    return CDateSpan(double(b - a));
}

void CCalendarViewCtrl::InvalidateRange(int from, int to, bool redraw)
{
    // Bit 0x01 of a cell mark is its selection. A -1 at either end leaves lo = -1 and hi = -2, an
    // empty range, so every selected cell is cleared.
    int lo = -1, hi = -2;
    if (from != -1 && to != -1) {
        // The ends may come in either order: from 5 and to 2 select cells 2 to 5.
        lo = std::min(from, to);
        hi = std::max(from, to);
    }
    for (int cell = 0; cell < GetDayCount(); ++cell) {
        std::uint8_t &mark = m_cellMarks[std::size_t(cell)];
        const bool inside = cell >= lo && cell <= hi;
        // Only cells whose bit actually flips are rewritten and repainted, so growing a range by
        // one cell repaints one cell.
        if (inside == ((mark & 0x01) != 0))
            continue;
        mark = inside ? (mark | 0x01) : (mark & ~0x01);
        if (redraw)
            Invalidate(GetCellRect(cell, 2));
    }
}

int CCalendarViewCtrl::HitTest(const QPoint &, int *) const
{
    return HitNothing;
}

int CCalendarViewCtrl::EntryFromPoint(const QPoint &point) const
{
    for (int i = 0; i < GetEntryCount(); ++i) {
        // List order decides: where entries overlap, the earliest one in the list wins.
        if (m_entries[std::size_t(i)]->GetRect().contains(point))
            return i;
    }
    return -1;
}

QRect CCalendarViewCtrl::GetEntryRect(int index) const
{
    const CDisplayItem *e = GetEntry(index);
    return e ? e->GetRect() : QRect();
}

QRect CCalendarViewCtrl::GetEntryTextRect(int index) const
{
    // The text area is the entry's rectangle inset by 4 pixels at the sides and 1 pixel at the top
    // and bottom.
    return GetEntryRect(index).adjusted(4, 1, -4, -1);
}

void CCalendarViewCtrl::EnsureEntryVisible(int) {}

void CCalendarViewCtrl::InvalidateEntry(int index)
{
    const QRect r = GetEntryRect(index);
    // An out-of-range index gives an empty rectangle, which is skipped.
    if (!r.isEmpty())
        Invalidate(r);
}

void CCalendarViewCtrl::LayoutEntries() {}

void CCalendarViewCtrl::Draw(QPainter &, const QRect &) {}

QRect CCalendarViewCtrl::GetViewRect() const
{
    return m_host ? m_host->ClientRect() : QRect();
}

QString CCalendarViewCtrl::GetCaption() const
{
    return {};
}

// ---- Entries ----

CDisplayItem *CCalendarViewCtrl::GetEntry(int index) const
{
    // Any index out of range, including -1 for no focus, gives null. This lets callers pass
    // m_focusedEntry directly.
    if (index < 0 || index >= GetEntryCount())
        return nullptr;
    // Whoever asks for one entry may read any of it; walks over every entry that read only
    // record ids, dates and states go through GetEntries and leave summary entries as they are.
    SettleEntries(index, index);
    CDisplayItem *entry = m_entries[std::size_t(index)].get();
    CompleteIfSummary(*entry);
    return entry;
}

bool CCalendarViewCtrl::AddEntry(CDisplayItem &&entry)
{
    m_entries.push_back(std::move(entry));
    return true;
}

bool CCalendarViewCtrl::AddItem(CItemRef &ref)
{
    // Covers every day the view shows, starting at m_firstDate.
    return AddOccurrences(ref, m_firstDate, GetDayCount());
}

bool CCalendarViewCtrl::AddOccurrences(CItemRef &ref, const CDateTime &from, int days)
{
    // The display builders get notes mode 2 when notes are shown and 1 otherwise.
    const int notesMode = m_showNotes ? 2 : 1;
    bool added = false;
    std::unique_ptr<CDisplayItem> entry;
    if (CEventItem *event = ref.GetEvent()) {
        // Each occurrence's entry is made in place, with no heap item of its own.
        COccurrence o;
        CDisplayItem made;
        for (bool more = event->FindFirstOccurrenceInRange(from, days, &o); more;
             more = event->FindNextOccurrenceInRange(&o)) {
            // The first occurrence that fails to build ends the walk; entries already added stay.
            if (!event->MakeDisplayItem(o, notesMode, false, false, made))
                break;
            // AddEntry comes first in the expression so it runs even once added is already true.
            added = AddEntry(std::move(made)) || added;
        }
    } else if (CTaskItem *task = ref.GetTask()) {
        // A task in range always comes with its display item.
        if (task->MakeDisplayItemInRange(&entry, notesMode, from, days))
            added = AddEntry(std::move(entry));
    }
    return added;
}

void CCalendarViewCtrl::RemoveOccurrenceEntries(std::uint32_t recordId, const CDateTime &occurrence)
{
    // The walk runs backwards so erasing an entry does not shift the indices still to be visited.
    for (int i = GetEntryCount() - 1; i >= 0; --i) {
        const CDisplayItem *e = m_entries[std::size_t(i)].get();
        if (e->GetItemRef() == recordId && e->GetOccurrenceDate() == occurrence)
            RemoveEntryAt(i);
    }
}

void CCalendarViewCtrl::RemoveEntriesOfRecord(std::uint32_t recordId)
{
    for (int i = GetEntryCount() - 1; i >= 0; --i) {
        if (m_entries[std::size_t(i)]->GetItemRef() == recordId)
            RemoveEntryAt(i);
    }
}

void CCalendarViewCtrl::RemoveEntriesMatching(std::uint32_t bits)
{
    for (int i = GetEntryCount() - 1; i >= 0; --i) {
        // Every bit of `bits` must be set. With bits 0 every entry matches, so all entries are
        // removed.
        if ((m_entries[std::size_t(i)]->GetState() & bits) == bits)
            RemoveEntryAt(i);
    }
}

void CCalendarViewCtrl::RemoveEntryAt(int index)
{
    if (index < 0 || index >= GetEntryCount())
        return;
    m_entries.erase(m_entries.begin() + index);
    // The focus index keeps pointing at the same entry. Removing the focused entry clears focus,
    // and removing an earlier one moves the focus down by one.
    if (index == m_focusedEntry)
        m_focusedEntry = -1;
    else if (index < m_focusedEntry)
        --m_focusedEntry;
}

void CCalendarViewCtrl::RemoveAllEntries()
{
    m_entries.clear();
    m_focusedEntry = -1;
}

namespace {
// First cells up to this many are sorted a cell at a time.
constexpr int kMaxBucketCells = 4096;
} // namespace

void CCalendarViewCtrl::SortDisplayItems()
{
    if (GetEntryCount() < 2)
        return;
    // The focused entry is remembered by address, so its new index can be found after the sort.
    const CDisplayItem *focused = GetEntry(m_focusedEntry);
    if (m_sortByText) {
        std::stable_sort(m_entries.begin(), m_entries.end(), [](const auto &a, const auto &b) {
            const bool ga = a->HasState(CDisplayItem::StateDragged),
                       gb = b->HasState(CDisplayItem::StateDragged);
            // Dragged entries sort after all others. The remaining ties fall back in turn to the
            // locale-aware subject, the type index, recurring before single, and then the record
            // id.
            if (ga != gb)
                return gb;
            const int c = QString::localeAwareCompare(a->GetSubject(), b->GetSubject());
            if (c != 0)
                return c < 0;
            if (a->GetItemTypeIndex() != b->GetItemTypeIndex())
                return a->GetItemTypeIndex() < b->GetItemTypeIndex();
            const bool ra = a->HasFlag(CDisplayItem::FlagRecurring),
                       rb = b->HasFlag(CDisplayItem::FlagRecurring);
            if (ra != rb)
                return ra;
            return a->GetItemRef() < b->GetItemRef();
        });
    } else {
        // The display order, with what decides most comparisons (the drag mark, the first
        // cell, the all-day mark and the times) copied next to each entry so that the sort
        // seldom reaches into the entries.
        struct Key
        {
            double start, end;
            EntryList::Ref entry;
            int firstCell;
            std::int8_t startStatus, endStatus;
            bool allDay, dragged;
        };
        // As the entries compare their dates: status first, then time.
        const auto compare = [](int statusA, double a, int statusB, double b) {
            if (statusA != statusB)
                return statusA < statusB ? -1 : 1;
            if (a != b)
                return a < b ? -1 : 1;
            return 0;
        };
        std::vector<Key> keys;
        keys.reserve(m_entries.size());
        for (const EntryList::Ref &e : m_entries) {
            // Linear values and date statuses are copied so that most comparisons avoid calling
            // into the entries.
            keys.push_back({e->GetStart().Linear(), e->GetEnd().Linear(), e, e->GetFirstCell(),
                            std::int8_t(e->GetStart().GetStatus()), std::int8_t(e->GetEnd().GetStatus()),
                            e->HasFlag(CDisplayItem::FlagAllDay), e->HasState(CDisplayItem::StateDragged)});
        }
        // Entries of one cell that are not dragged: all-day first, then by start, the longer first.
        const auto withinCell = [&compare](const Key &a, const Key &b) {
            // All-day entries come first, then the earlier start. On equal starts the later end
            // comes first, so the longer entry leads; CompareTies decides the rest.
            if (a.allDay != b.allDay)
                return a.allDay;
            if (const int c = compare(a.startStatus, a.start, b.startStatus, b.start))
                return c < 0;
            if (const int c = compare(a.endStatus, a.end, b.endStatus, b.end))
                return c > 0;
            return a.entry->CompareTies(*b.entry) < 0;
        };
        const auto order = [&withinCell](const Key &a, const Key &b) {
            // Dragged entries compare equal among themselves, so a stable sort keeps their
            // existing order.
            if (a.dragged != b.dragged)
                return b.dragged;
            if (a.dragged)
                return false;
            if (a.firstCell != b.firstCell)
                return a.firstCell < b.firstCell;
            return withinCell(a, b);
        };
        // The order's first keys are the drag mark and the first cell: the entries are dealt
        // into one run per cell (the dragged ones last), keeping their order, and each run is
        // sorted on its own, which gives what one sort of them all gives.
        int cells = 0;
        // cells becomes one past the highest first cell of a non-dragged entry. A negative first
        // cell, or one of 4096 or more, makes cells -1 and selects one full stable sort instead.
        for (const Key &k : keys) {
            if (!k.dragged && (k.firstCell < 0 || k.firstCell >= kMaxBucketCells)) {
                cells = -1;
                break;
            }
            if (!k.dragged)
                cells = std::max(cells, k.firstCell + 1);
        }
        if (cells < 0) {
            std::stable_sort(keys.begin(), keys.end(), order);
            for (std::size_t i = 0; i < keys.size(); ++i)
                m_entries[i] = keys[i].entry;
        } else {
            // This is a counting sort. Slot r + 1 counts run r, and run `cells` holds the dragged
            // entries. With first cells {1, 0, 1} and one dragged entry, cells = 2, the counts are
            // [0,1,2,1] and the prefix sums are [0,1,3,4]: run 0 starts at 0, run 1 at 1, and the
            // dragged run at 3.
            std::vector<std::size_t> runStart(std::size_t(cells) + 2, 0);
            for (const Key &k : keys)
                ++runStart[std::size_t(k.dragged ? cells : k.firstCell) + 1];
            for (std::size_t r = 1; r < runStart.size(); ++r)
                runStart[r] += runStart[r - 1];
            std::vector<Key> dealt(keys.size());
            // Write positions start at each run's start; the last prefix sum is the total and is
            // not needed.
            std::vector<std::size_t> next(runStart.begin(), runStart.end() - 1);
            // Dealing in key order keeps the entries of each run in their earlier order.
            for (const Key &k : keys)
                dealt[next[std::size_t(k.dragged ? cells : k.firstCell)]++] = k;
            // The last run holds the dragged entries, which keep their order.
            for (std::size_t r = 0; r < std::size_t(cells); ++r)
                std::stable_sort(dealt.begin() + std::ptrdiff_t(runStart[r]),
                                 dealt.begin() + std::ptrdiff_t(runStart[r + 1]), withinCell);
            for (std::size_t i = 0; i < dealt.size(); ++i)
                m_entries[i] = dealt[i].entry;
        }
    }
    // With no focused entry, m_focusedEntry is left as it was.
    if (focused) {
        for (int i = 0; i < GetEntryCount(); ++i) {
            if (m_entries[std::size_t(i)].get() == focused)
                m_focusedEntry = i;
        }
    }
}

void CCalendarViewCtrl::SetEntryTypeForItem(std::uint32_t recordId, int typeIndex, const QString &typeName,
                                            const CDateTime *movedStart)
{
    // Every entry of the record is changed, so all of its occurrences and pieces follow.
    for (auto &e : m_entries) {
        if (e->GetItemRef() != recordId)
            continue;
        e->SetItemTypeIndex(typeIndex);
        e->SetItemTypeName(typeName);
        if (movedStart)
            e->SetNewStart(*movedStart);
    }
}

int CCalendarViewCtrl::FindEntry(std::uint32_t recordId, const CDateTime &occurrence) const
{
    for (int i = 0; i < GetEntryCount(); ++i) {
        const CDisplayItem *e = m_entries[std::size_t(i)].get();
        // Only the first matching entry is returned, even when an occurrence is shown in several
        // pieces.
        if (e->GetItemRef() == recordId && e->GetOccurrenceDate() == occurrence)
            return i;
    }
    return -1;
}

int CCalendarViewCtrl::CountDistinctItems() const
{
    // A bar cut at the ends of week rows, or an item shown on each of its days, is one item in
    // pieces: each occurrence counts once, however many entries the view holds.
    // Sorted in one vector rather than a set of nodes: a crowded month counts thousands. The
    // kind, the occurrence's status and the record share one number (each fits its bits).
    std::vector<std::pair<std::uint64_t, double>> seen;
    seen.reserve(m_entries.size());
    for (const auto &e : m_entries) {
        const CDateTime occurrence = e->GetOccurrenceDate();
        // The kind goes in bits 40 and up, the date status in bits 32 to 39, and the record id in
        // the low 32 bits. Paired with the occurrence value, one key stands for one occurrence. A
        // bar split over three week rows gives three equal pairs, which unique counts once.
        const std::uint64_t item = std::uint64_t(std::uint8_t(e->GetKind())) << 40 |
                                   std::uint64_t(std::uint8_t(occurrence.GetStatus())) << 32 |
                                   e->GetItemRef();
        seen.emplace_back(item, occurrence.Value());
    }
    std::sort(seen.begin(), seen.end());
    return int(std::unique(seen.begin(), seen.end()) - seen.begin());
}

int CCalendarViewCtrl::CopyEntriesForCell(EntryList &out, int cell) const
{
    for (const auto &e : m_entries) {
        // An entry is copied when its first-to-last cell span covers the cell. It is completed
        // first, so the copy is never a summary entry.
        if (cell >= e->GetFirstCell() && cell <= e->GetLastCell()) {
            CompleteIfSummary(*e);
            out.push_back(*e);
        }
    }
    // This returns the total number of entries, not how many were copied.
    return GetEntryCount();
}

bool CCalendarViewCtrl::GetEntryTipText(int index, QString &text) const
{
    CDisplayItem *e = GetEntry(index);
    if (!e)
        return false;
    CompleteIfSummary(*e);
    // The caption is the detailed one when the program setting detailedItems is non-zero.
    text = e->FormatCaption(ProgramSettings().detailedItems != 0);
    return true;
}

void CCalendarViewCtrl::Refresh(bool sort)
{
    // The optional sort comes before layout, and the OnEntriesChanged hook runs last.
    if (sort)
        SortDisplayItems();
    LayoutEntries();
    OnEntriesChanged();
}

void CCalendarViewCtrl::OnEntriesChanged() {}

// ---- State ----

namespace {
// Applies `apply` to each entry `match` accepts, redrawing those whose state changed; true
// when `apply` reported a change for any of them.
template <class Match, class Apply>
bool UpdateEntryStates(CCalendarViewCtrl &view, bool redraw, Match match, Apply apply)
{
    // `any` collects what apply reports, while `changed` tracks whether any state bits differ,
    // including focus. SettleMarkedEntries then runs once after the loop, not once per entry.
    bool any = false, changed = false;
    for (int i = 0; i < view.GetEntryCount(); ++i) {
        CDisplayItem *e = view.GetEntries()[std::size_t(i)].get();
        if (!match(*e))
            continue;
        const std::uint32_t before = e->GetState();
        // apply is called before the `|| any` so that it runs on every matched entry.
        any = apply(*e) || any;
        if (e->GetState() != before) {
            changed = true;
            if (redraw)
                view.InvalidateEntry(i);
        }
    }
    if (changed)
        view.SettleMarkedEntries();
    return any;
}

// Sets and clears state bits, and moves the entry when asked; a change of the focus bit alone
// does not count.
bool SetAndClearState(CDisplayItem &e, std::uint32_t set, std::uint32_t clear, const CDateTime *movedStart)
{
    const std::uint32_t before = e.GetState();
    e.SetState((before | set) & ~clear);
    if (movedStart)
        e.SetNewStart(*movedStart);
    // XOR picks out the changed bits, with focus masked off. A focus-only change returns false
    // here, but UpdateEntryStates still repaints the entry because its state differs.
    return ((before ^ e.GetState()) & ~CDisplayItem::StateFocus) != 0;
}
} // namespace

bool CCalendarViewCtrl::SetAllItemStates(std::uint32_t value, std::uint32_t mask, bool redraw)
{
    return UpdateEntryStates(
        *this, redraw, [](const CDisplayItem &) { return true; },
        [&](CDisplayItem &e) { return e.SetStateBits(value, mask); });
}

bool CCalendarViewCtrl::SetItemState(std::uint32_t recordId, std::uint32_t value, std::uint32_t mask,
                                     bool redraw)
{
    return UpdateEntryStates(
        *this, redraw, [&](const CDisplayItem &e) { return e.GetItemRef() == recordId; },
        [&](CDisplayItem &e) { return e.SetStateBits(value, mask); });
}

bool CCalendarViewCtrl::SetOccurrenceState(std::uint32_t recordId, const CDateTime &occurrence,
                                           std::uint32_t value, std::uint32_t mask, bool redraw)
{
    return UpdateEntryStates(
        *this, redraw,
        [&](const CDisplayItem &e) {
            return e.GetItemRef() == recordId && e.GetOccurrenceDate() == occurrence;
        },
        [&](CDisplayItem &e) { return e.SetStateBits(value, mask); });
}

bool CCalendarViewCtrl::SetItemStateEx(std::uint32_t recordId, std::uint32_t set, std::uint32_t clear,
                                       bool redraw, const CDateTime *movedStart)
{
    return UpdateEntryStates(
        *this, redraw, [&](const CDisplayItem &e) { return e.GetItemRef() == recordId; },
        [&](CDisplayItem &e) { return SetAndClearState(e, set, clear, movedStart); });
}

bool CCalendarViewCtrl::SetOccurrenceStateEx(std::uint32_t recordId, const CDateTime &occurrence,
                                             std::uint32_t set, std::uint32_t clear, bool redraw,
                                             const CDateTime *movedStart)
{
    return UpdateEntryStates(
        *this, redraw,
        [&](const CDisplayItem &e) {
            return e.GetItemRef() == recordId && e.GetOccurrenceDate() == occurrence;
        },
        [&](CDisplayItem &e) { return SetAndClearState(e, set, clear, movedStart); });
}

int CCalendarViewCtrl::GetSelectedCount() const
{
    // This counts every selected entry, dragged and hidden ones included, unlike
    // GetFirstSelectedEntry.
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [](const auto &e) { return e->HasState(CDisplayItem::StateSelected); }));
}

int CCalendarViewCtrl::GetFirstSelectedEntry() const
{
    SettleMarkedEntries();
    for (int i = 0; i < GetEntryCount(); ++i) {
        const std::uint32_t s = m_entries[std::size_t(i)]->GetState();
        // Selected entries that are dragged or hidden are skipped.
        if ((s & CDisplayItem::StateSelected) &&
            !(s & (CDisplayItem::StateDragged | CDisplayItem::StateHidden)))
            return i;
    }
    return -1;
}

bool CCalendarViewCtrl::IsSingleOccurrenceSelected() const
{
    // Returns true only when something is selected and every selected entry IsSame as the first
    // one, for example several pieces of one occurrence.
    const CDisplayItem *first = nullptr;
    for (const auto &e : m_entries) {
        if (!e->HasState(CDisplayItem::StateSelected))
            continue;
        if (!first)
            first = e.get();
        else if (!first->IsSame(*e))
            return false;
    }
    return first != nullptr;
}

void CCalendarViewCtrl::CompleteEntry(CDisplayItem &entry) const
{
    // A view that makes no summary entries has nothing to add; the mark must not stay, or every
    // reader would ask again.
    entry.SetFlag(CDisplayItem::FlagSummaryOnly, false);
}

void CCalendarViewCtrl::CompleteIfSummary(CDisplayItem &entry) const
{
    if (entry.HasFlag(CDisplayItem::FlagSummaryOnly))
        CompleteEntry(entry);
}

void CCalendarViewCtrl::SettleEntries(int, int) const {}

void CCalendarViewCtrl::SettleMarkedEntries() const {}

void CCalendarViewCtrl::CompleteAllEntries() const
{
    // All entries are settled in one range before each one is completed.
    SettleEntries(0, GetEntryCount() - 1);
    for (const auto &e : m_entries)
        CompleteIfSummary(*e);
}

int CCalendarViewCtrl::GetSelectedItems(EntryList &out) const
{
    SettleMarkedEntries();
    int n = 0;
    for (int i = 0; i < GetEntryCount(); ++i) {
        CDisplayItem &e = *m_entries[std::size_t(i)];
        if (!e.HasState(CDisplayItem::StateSelected))
            continue;
        CompleteIfSummary(e);
        bool earlier = false;
        // An entry is left out when an earlier selected entry IsSame as it, so each item appears
        // once. The check is quadratic in the entry count. `out` is appended to, not cleared.
        for (int j = 0; j < i && !earlier; ++j)
            earlier = m_entries[std::size_t(j)]->HasState(CDisplayItem::StateSelected) &&
                      m_entries[std::size_t(j)]->IsSame(e);
        if (!earlier) {
            out.push_back(e);
            ++n;
        }
    }
    return n;
}

int CCalendarViewCtrl::GetDistinctItems(EntryList &out) const
{
    SettleEntries(0, GetEntryCount() - 1);
    int n = 0;
    for (int i = 0; i < GetEntryCount(); ++i) {
        CDisplayItem &e = *m_entries[std::size_t(i)];
        bool earlier = false;
        // Same de-duplication as GetSelectedItems, but over all entries. An entry is completed
        // only when it is kept.
        for (int j = 0; j < i && !earlier; ++j)
            earlier = m_entries[std::size_t(j)]->IsSame(e);
        if (!earlier) {
            CompleteIfSummary(e);
            out.push_back(e);
            ++n;
        }
    }
    return n;
}

CCalendarViewCtrl::SavedSelection CCalendarViewCtrl::SaveSelection(std::uint32_t recordId) const
{
    SavedSelection saved;
    for (const auto &e : m_entries) {
        // A recordId of 0 saves every entry. Only the focus and selection bits are kept.
        if (recordId != 0 && e->GetItemRef() != recordId)
            continue;
        saved.entries.push_back(
            {e->GetItemRef(), e->GetOccurrenceDate(), e->GetState() & CDisplayItem::StateFocusSelected});
    }
    // Focus is saved by record and occurrence because indices change when the entries are rebuilt.
    if (const CDisplayItem *f = GetEntry(m_focusedEntry)) {
        saved.hasFocus = true;
        saved.focusRecord = f->GetItemRef();
        saved.focusOccurrence = f->GetOccurrenceDate();
    }
    return saved;
}

void CCalendarViewCtrl::RestoreSelection(const SavedSelection &saved)
{
    for (const SavedState &s : saved.entries)
        SetOccurrenceState(s.recordId, s.occurrence, s.state, CDisplayItem::StateFocusSelected, true);
    if (saved.hasFocus)
        m_focusedEntry = FindEntry(saved.focusRecord, saved.focusOccurrence);
}

// ---- Cells ----

void CCalendarViewCtrl::SetDayCount(int count)
{
    // Every mark is reset to 0, and a negative count gives no cells.
    m_cellMarks.assign(std::size_t(std::max(0, count)), 0);
}

bool CCalendarViewCtrl::IsCellSelected(int cell) const
{
    return cell >= 0 && cell < GetDayCount() && (m_cellMarks[std::size_t(cell)] & 0x01) != 0;
}

int CCalendarViewCtrl::GetSelectedCellCount() const
{
    return int(
        std::count_if(m_cellMarks.begin(), m_cellMarks.end(), [](std::uint8_t m) { return m & 0x01; }));
}

int CCalendarViewCtrl::GetFirstSelectedCell() const
{
    for (int i = 0; i < GetDayCount(); ++i) {
        if (m_cellMarks[std::size_t(i)] & 0x01)
            return i;
    }
    // With no selected cell, this falls back to the focused entry's first cell, and otherwise to
    // 0.
    if (const CDisplayItem *f = GetEntry(m_focusedEntry))
        return f->GetFirstCell();
    return 0;
}

void CCalendarViewCtrl::ClearSelectedCells()
{
    m_cellMarks.clear();
}

void CCalendarViewCtrl::DrawCellRange()
{
    // The cells from the anchor to the current cell are selected when the range is kept or no
    // entry has focus. Otherwise -1 clears every selected cell.
    InvalidateRange((m_keepCellRange || m_focusedEntry < 0) ? m_anchorCell : -1, m_currentCell, true);
}

// ---- Options ----

void CCalendarViewCtrl::LoadViewOptions()
{
    // The section name comes from the view's string index; each option falls back to the default
    // given here.
    const QString section = GetConstString(m_sectionIndex);
    m_optionSCS = GetProfileInt(section, "SCS", 1);
    m_optionOS = GetProfileInt(section, "OS", 1);
    m_optionC = GetProfileInt(section, "C", 1);
    m_showTypeIcon = GetProfileInt(section, "SI", 0);
    m_showStatusIcons = GetProfileInt(section, "SS", 1);
    m_showStartTime = GetProfileInt(section, "ST", 0);
    m_showEndTime = GetProfileInt(section, "ET", 0);
    m_showItemType = GetProfileInt(section, "IT", 0);
    m_showCategories = GetProfileInt(section, "CG", 0);
    m_showNotes = GetProfileInt(section, "SN", 0);
    m_optionSWD = GetProfileInt(section, "SWD", 0);
    // More than 256 colours is a given on every display this program runs on.
    m_gradient = GetProfileInt(GetConstString(33), "UG", 1) != 0 && GetProfileInt(section, "UG", 1) != 0;
    LoadViewColors();
}

void CCalendarViewCtrl::LoadViewColors()
{
    const CMenuLook::Colors &colors = CMenuLook::Instance().GetColors();
    const auto stored = std::uint32_t(GetProfileInt(GetConstString(m_sectionIndex), "CB3", int(0xFF000000u)));
    // The stored default 0xFF000000 and the value 0xFFFFFFFF both mean unset and give the look's
    // view background; any other value is used as the colour.
    m_backgroundColour = (stored == 0xFF000000u || stored == 0xFFFFFFFFu) ? colors.viewBackground : stored;
    m_secondColour = colors.secondary;
}

bool CCalendarViewCtrl::LoadFonts(bool)
{
    return true;
}

void CCalendarViewCtrl::ReloadOptions()
{
    LoadFonts(true);
    LoadViewOptions();
    LoadViewColors();
}

void CCalendarViewCtrl::SetFonts(const QFont &item, const QFont &completed, const QFont &third)
{
    m_fonts[0] = item;
    m_fonts[1] = completed;
    m_fonts[2] = third;
}

// ---- Requests ----

void CCalendarViewCtrl::SetDate(const CDateTime &)
{
    RemoveAllEntries();
}

void CCalendarViewCtrl::Reset()
{
    RemoveAllEntries();
}

void CCalendarViewCtrl::UpdateToday() {}

CDateTime CCalendarViewCtrl::GetFocusDate() const
{
    return CDateTime();
}

int CCalendarViewCtrl::GetContextMenuIndex(const QPoint &point, bool fromKeyboard) const
{
    const bool nothingSelected = GetSelectedCount() == 0;
    if (!fromKeyboard) {
        // By mouse: a point on no entry gives 3, and an entry with nothing selected gives 4. By
        // keyboard, nothing selected gives 3. Otherwise the first selected entry decides: 9 for a
        // task and 4 for anything else.
        if (EntryFromPoint(point) < 0)
            return 3;
        if (nothingSelected)
            return 4;
    } else if (nothingSelected) {
        return 3;
    }
    const CDisplayItem *first = GetEntry(GetFirstSelectedEntry());
    return first && first->GetKind() == CDisplayItem::KindTask ? 9 : 4;
}

void CCalendarViewCtrl::NotifyContainer(int code)
{
    if (!m_container)
        return;
    CNotifyRecord record;
    record.code = code;
    record.controlId = 0;
    m_container->OnNotify(record);
}

bool CCalendarViewCtrl::PreviewKey(int key, int modifiers)
{
    // The container sees the key first, and a non-zero answer means it handled the key.
    return CCustomWnd::NotifyKeyDown(nullptr, 0, m_container, key, modifiers) != 0;
}

void CCalendarViewCtrl::RequestNewItem()
{
    if (m_container)
        m_container->SendCommand(kCmdNewItem);
}

void CCalendarViewCtrl::RequestOpenItem()
{
    if (m_container)
        m_container->SendCommand(kCmdOpenItem);
}

void CCalendarViewCtrl::InvalidateAll()
{
    Invalidate(QRect());
}

bool CCalendarViewCtrl::IsReadOnly() const
{
    // A view with no container counts as read-only.
    return !m_container || m_container->IsDataReadOnly();
}

void CCalendarViewCtrl::Invalidate(const QRect &rect)
{
    if (m_host)
        m_host->Invalidate(rect);
}

void CCalendarViewCtrl::Beep()
{
    if (m_host)
        m_host->Beep();
}

bool CCalendarViewCtrl::HasCapture() const
{
    return m_host && m_host->HasCapture();
}

void CCalendarViewCtrl::SetCapture(bool on)
{
    if (m_host)
        m_host->SetCapture(on);
}

int CCalendarViewCtrl::DragThreshold()
{
    // The threshold is never below 3 pixels, even when the platform's drag distance is smaller.
    return std::max(3, QApplication::startDragDistance());
}
