// The Year view's control: panels, busy days, tooltips, keys and fonts.
#include "views/year/YearGridCtrl.h"

#include "core/dates/DateFormats.h"
#include "core/dates/WeekRules.h"
#include "core/items/DisplayNotes.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/RecurrenceException.h"
#include "core/lists/ItemTypeList.h"
#include "core/lists/LogFont.h"
#include "core/system/ConstStrings.h"
#include "core/system/Profile.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "toolkit/style/MenuLook.h"
#include "views/base/ViewContextMenus.h"
#include "views/drawing/ViewFonts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <algorithm>

namespace {

// The first character of a name, both halves of a surrogate pair kept together.
QString FirstCharacter(const QString &name)
{
    // An empty name gives a null string, so no initial is drawn for that weekday.
    if (name.isEmpty())
        return {};
    // Two UTF-16 units are taken only when the first is a high surrogate and a second unit
    // follows; a lone high surrogate at the end is returned by itself.
    return name.left(name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1);
}

} // namespace

CYearGridCtrl::CYearGridCtrl()
{
    m_viewKind = kViewKind;
    m_sectionIndex = kSectionIndex;
    m_firstDate = TodayForDisplay();
    m_busyColour = CMenuLook::Instance().GetColors().highlight;
    const LocaleDateData &names = GetLocaleDateData();
    for (int i = 0; i < 7; ++i)
        m_weekdayInitials[std::size_t(i)] = FirstCharacter(names.shortDayNames[(i + 1) % 7]);
    // The base font is set before the probe is installed, because ProbeFonts copies m_baseFont for
    // every size it measures.
    m_baseFont = QApplication::font();
    m_baseFont.setPointSize(m_settingPoints);
    // The probe and the record reader capture this, so the model must not call them after the
    // control is gone. Both are handed over before SetFontPoints on the next lines.
    m_model.SetFontProbe([this](int points, YearFontSizes &out) { return ProbeFonts(points, out); });
    m_model.SetRecordReader(MakeRecordReader());
    m_model.SetFontPoints(m_settingPoints);
}

// ---- Fonts ----

bool CYearGridCtrl::ProbeFonts(int points, YearFontSizes &out) const
{
    // Zero or negative points fail without writing to `out`.
    if (points <= 0)
        return false;
    QFont normal = m_baseFont;
    normal.setPointSize(points);
    QFont bold = normal;
    bold.setWeight(QFont::Bold);
    const QFontMetrics nm(normal), bm(bold);
    out.height = nm.height();
    out.averageWidth = nm.averageCharWidth();
    out.boldHeight = bm.height();
    // Only sizes with a positive height and average width count as usable; the bold height is
    // reported but not checked.
    return out.height > 0 && out.averageWidth > 0;
}

void CYearGridCtrl::MakeFonts() const
{
    // The fonts are cached by point size: they are rebuilt only when the model's points differ
    // from m_fontsMadeAt. A model size of 0 or less is clamped to 1.
    const int points = std::max(1, m_model.GetFontPoints());
    if (m_fontsMadeAt == points)
        return;
    m_normalFont = m_baseFont;
    m_normalFont.setPointSize(points);
    m_boldFont = m_normalFont;
    m_boldFont.setWeight(QFont::Bold);
    m_fontsMadeAt = points;
}

const QFont &CYearGridCtrl::GetNormalFont() const
{
    MakeFonts();
    return m_normalFont;
}

const QFont &CYearGridCtrl::GetBoldFont() const
{
    MakeFonts();
    return m_boldFont;
}

bool CYearGridCtrl::LoadFonts(bool reload)
{
    const LogFont setting = LoadFontSettingPoints(GetConstString(m_sectionIndex), QStringLiteral("Font"), 8);
    m_baseFont = PointFontFromSetting(setting);
    // The stored height may be negative, so its absolute value is used: -9 gives 9, and 0 gives 1.
    m_settingPoints = std::max(1, std::abs(setting.height));
    // Reset to -1 so the next MakeFonts rebuilds from the new base font even when the point size
    // is unchanged.
    m_fontsMadeAt = -1;
    const bool made = m_model.SetFontPoints(m_settingPoints);
    // The normal font is passed for both of the first two slots; the bold font is used for busy
    // days and captions.
    SetFonts(GetNormalFont(), GetNormalFont(), GetBoldFont());
    if (reload)
        InvalidateAll();
    return made;
}

void CYearGridCtrl::LoadViewOptions()
{
    CCalendarViewCtrl::LoadViewOptions();
    const QString section = GetConstString(m_sectionIndex);
    // Each of these options defaults to on (1) when the profile has no value.
    m_showWeekNumbers = GetProfileInt(section, "SWN", 1);
    m_autoSize = GetProfileInt(section, "AS", 1);
    // A busy colour missing from the profile falls back to the current highlight colour.
    m_busyColour = COLORREF(GetProfileInt(section, "CY", int(CMenuLook::Instance().GetColors().highlight)));
    m_typeColours = GetProfileInt(section, "ITC", 1);
    m_model.SetWeekNumbers(m_showWeekNumbers != 0);
    m_model.SetAutoSize(m_autoSize != 0);
    // The metrics depend on the week-number column.
    m_model.SetFontPoints(std::max(1, m_model.GetFontPoints()));
}

void CYearGridCtrl::ReloadOptions()
{
    CCalendarViewCtrl::ReloadOptions();
    // The layout is rebuilt after the base class reloads its options, so it picks up whatever
    // those options changed.
    RecalcLayout();
}

// ---- Geometry ----

int CYearGridCtrl::CellFromDate(const CDateTime &date, int *flags) const
{
    return m_model.CellFromDate(date, flags);
}

int CYearGridCtrl::CellFromPoint(const QPoint &point) const
{
    return m_model.CellFromPoint(point);
}

// The second argument is ignored; the model alone decides the rectangle.
QRect CYearGridCtrl::GetCellRect(int cell, int) const
{
    return m_model.GetCellRect(cell);
}

CDateTime CYearGridCtrl::GetDayDate(int n) const
{
    return m_model.GetDayDate(n);
}

void CYearGridCtrl::SetCurrentCell(int cell)
{
    // Indexes outside 0..kCells-1 are ignored and leave the current cell as it was.
    if (cell >= 0 && cell < CYearGridModel::kCells)
        m_currentCell = cell;
}

void CYearGridCtrl::RecalcLayout()
{
    // The model is given the font size from the settings, not the size it may have settled on
    // after auto-sizing.
    m_model.Relayout(GetViewRect(), m_settingPoints);
    InvalidateAll();
}

int CYearGridCtrl::HitTest(const QPoint &point, int *index) const
{
    const int cell = CellFromPoint(point);
    // A point outside every day cell is a miss; `index` is written only on a hit.
    if (cell < 0)
        return HitNothing;
    if (index)
        *index = cell;
    return HitCell;
}

QString CYearGridCtrl::GetCaption() const
{
    // The caption shows only the four-digit year of the model's first date.
    return FormatDateTime(m_model.GetFirstDate(), QStringLiteral("%Y"));
}

// ---- Entries ----

bool CYearGridCtrl::AddEntry(CDisplayItem &&entry)
{
    // The entry is copied into the days it covers; the display item itself is not kept.
    return m_model.AddEntry(entry);
}

bool CYearGridCtrl::AddItem(CItemRef &ref)
{
    CEventItem *event = ref.GetEvent();
    // Without panels there are no day cells to fill, so nothing is added.
    if (!event || !m_model.HasPanels())
        return false;
    return AddOccurrenceEntries(*event, false);
}

bool CYearGridCtrl::AddSummaryItem(CEventItem &event)
{
    if (!m_model.HasPanels())
        return false;
    return AddOccurrenceEntries(event, true);
}

bool CYearGridCtrl::AddOccurrenceEntries(CEventItem &event, bool unread)
{
    // The occurrences are searched over the shown year only, starting at the model's first date.
    std::vector<CYearLoadQueue::Found> found;
    CYearLoadQueue::FindOccurrences(event, m_model.GetFirstDate(), m_model.GetDaysInYear(), found);
    return AddFoundEntries(event, unread, found.data(), found.size());
}

bool CYearGridCtrl::AddFoundEntries(const CEventItem &event, bool unread, const CYearLoadQueue::Found *found,
                                    std::size_t count)
{
    // The grid keeps a day entry per occurrence, not a display item: making one for each
    // occurrence of a crowded year, with its notes text and every other field, cost more than
    // the rest of the load. The entries of the record's own subject share it through the model.
    CYearDayEntry entry;
    // One entry is reused for every occurrence. Kind, record and type are the same for all of
    // them, and only subject and occurrence change per iteration.
    entry.kind = CDisplayItem::KindEvent;
    entry.recordId = event.GetRecordId();
    // Entries from summaries take the model's unread type instead of the event's item type.
    entry.itemTypeIndex = std::int16_t(unread ? CYearGridModel::kTypeUnread : event.GetItemTypeIndex());
    bool added = false;
    for (std::size_t i = 0; i < count; ++i) {
        const CYearLoadQueue::Found &f = found[i];
        // The exception at an occurrence's index may be null, which means the occurrence is not an
        // exception.
        const CRecurrenceException *exception = event.GetExceptionAt(f.exceptionIndex);
        // Most occurrences show the record's subject (a null text): no assignment for those.
        if (exception && (exception->overrideFlags & CRecurrenceException::OverrideSubject)) {
            // A subject overridden to a null display text is stored as an empty non-null string. A
            // null subject stands for "use the record's subject", so the override would otherwise
            // be lost.
            entry.subject = DisplaySubjectText(exception->subject);
            if (entry.subject.isNull())
                entry.subject = QStringLiteral("");
        } else if (!entry.subject.isNull()) {
            entry.subject = QString();
        }
        entry.occurrence = f.key;
        // AddEntry is called before `added` is tested. Swapping the operands would stop adding
        // occurrences after the first success.
        added = m_model.AddEntry(entry, f.start, f.end) || added;
    }
    // Record-level data is written once per event, and only when at least one occurrence went in.
    // For example, an event whose occurrences all fall outside the cells leaves the model
    // untouched.
    if (added) {
        if (unread)
            m_model.MarkUnread(entry.recordId);
        else
            m_model.SetRecordSubject(entry.recordId, DisplaySubjectText(event.GetSubject()));
    }
    return added;
}

void CYearGridCtrl::BeginQueuedLoad()
{
    // Panels are checked on every callback rather than once at Begin, since Reset can destroy them
    // while the callback is installed.
    m_loadQueue.Begin(m_model.GetFirstDate(), m_model.GetDaysInYear(),
                      [this](const CEventItem &event, bool unread, const CYearLoadQueue::Found *found,
                             std::size_t count) {
                          if (m_model.HasPanels())
                              AddFoundEntries(event, unread, found, count);
                      });
}

void CYearGridCtrl::QueueEvent(CEventItem &&event, bool unread)
{
    m_loadQueue.Add(std::move(event), unread);
}

void CYearGridCtrl::FinishQueuedLoad()
{
    m_loadQueue.Finish();
}

CYearGridModel::RecordReader CYearGridCtrl::MakeRecordReader() const
{
    return [this](std::uint32_t recordId, int &typeIndex, QString &subject) {
        // A missing container or document is reported as QV_E_ITEM_LOAD.
        IViewDocument *doc = m_container ? m_container->GetDocument() : nullptr;
        CItemRef ref;
        const HRESULT hr = doc ? doc->LoadEvent(recordId, ref) : QV_E_ITEM_LOAD;
        // S_FALSE counts as a successful load. A successful result without an event is still a
        // failure.
        if ((hr != S_OK && hr != S_FALSE) || !ref.GetEvent()) {
            // Only the first failure since SettleEntryTypes cleared it is kept, together with its
            // record. Later failures return false without overwriting it.
            if (m_readFailure == S_OK) {
                // A success code with no event is recorded as QV_E_ITEM_LOAD, so the stored value
                // is never a success code.
                m_readFailure = hr != S_OK && hr != S_FALSE ? hr : QV_E_ITEM_LOAD;
                m_readFailureRecord = recordId;
            }
            return false;
        }
        typeIndex = ref.GetEvent()->GetItemTypeIndex();
        subject = DisplaySubjectText(ref.GetEvent()->GetSubject());
        return true;
    };
}

HRESULT CYearGridCtrl::SettleEntryTypes()
{
    // Cleared first, so the result reports only failures of the reads made by this call.
    m_readFailure = S_OK;
    // Without the item types' colours a busy day shows only that it is busy: the types its
    // colour would need are read once the setting is on and the days are painted.
    if (m_typeColours && m_model.NeedsSettling())
        m_model.SettleTypes();
    return m_readFailure;
}

void CYearGridCtrl::ReadAllEntries()
{
    m_model.ReadAll();
}

void CYearGridCtrl::RemoveOccurrenceEntries(std::uint32_t recordId, const CDateTime &occurrence)
{
    // The view is repainted only when the model actually removed something.
    if (m_model.RemoveOccurrenceEntries(recordId, occurrence))
        InvalidateAll();
}

void CYearGridCtrl::RemoveEntriesOfRecord(std::uint32_t recordId)
{
    if (m_model.RemoveEntriesOfRecord(recordId))
        InvalidateAll();
}

void CYearGridCtrl::SetEntryTypeForItem(std::uint32_t recordId, int typeIndex, const QString &,
                                        const CDateTime *)
{
    // The subject and date arguments are ignored; the whole view is repainted even if no entry of
    // the record exists.
    m_model.SetEntryTypeForItem(recordId, typeIndex);
    InvalidateAll();
}

bool CYearGridCtrl::SetItemState(std::uint32_t recordId, std::uint32_t value, std::uint32_t mask, bool)
{
    // Only removal is acted on: the bit must be set in both value and mask. For example, value
    // StateRemoved with mask 0 returns false and changes nothing. Any other state change is not
    // kept by this view.
    if (!(value & mask & CDisplayItem::StateRemoved))
        return false;
    const bool removed = m_model.RemoveEntriesOfRecord(recordId);
    if (removed)
        InvalidateAll();
    return removed;
}

bool CYearGridCtrl::SetOccurrenceState(std::uint32_t recordId, const CDateTime &occurrence,
                                       std::uint32_t value, std::uint32_t mask, bool)
{
    // Same rule as SetItemState, but limited to the one occurrence.
    if (!(value & mask & CDisplayItem::StateRemoved))
        return false;
    const bool removed = m_model.RemoveOccurrenceEntries(recordId, occurrence);
    if (removed)
        InvalidateAll();
    return removed;
}

int CYearGridCtrl::CopyEntriesForCell(EntryList &out, int cell) const
{
    const CYearDayCell *c = m_model.GetCell(cell);
    IViewDocument *doc = m_container ? m_container->GetDocument() : nullptr;
    // The wait cursor is set only after these early returns, so every path that sets it also
    // reaches the restore below.
    if (!c || !doc)
        return 0;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    int added = 0;
    for (const CYearDayEntry &e : c->entries) {
        CItemRef ref;
        const HRESULT hr = doc->LoadEvent(e.recordId, ref);
        CEventItem *event = ref.GetEvent();
        // Records that fail to load, or occurrences that cannot be selected, are skipped and not
        // counted.
        if ((hr != S_OK && hr != S_FALSE) || !event)
            continue;
        std::unique_ptr<CDisplayItem> item;
        // The level passed to SelectOccurrence is 2 when notes are shown and 1 otherwise.
        if (!event->SelectOccurrence(e.occurrence, m_showNotes ? 2 : 1, item) || !item)
            continue;
        item->SetItemRef(e.recordId);
        // The copies get cell 0, so they carry no position from this grid.
        item->SetCells(0, 0);
        out.push_back(std::move(item));
        ++added;
    }
    QGuiApplication::restoreOverrideCursor();
    return added;
}

bool CYearGridCtrl::GetEntryTipText(int cell, QString &text) const
{
    // The subjects of entries made from summaries are read when a tip first shows them.
    const_cast<CYearGridModel &>(m_model).ReadCell(cell);
    text = m_model.GetEntryTipText(cell);
    // A cell with no entries, or only empty subjects, gives an empty text and therefore no tip.
    return !text.isEmpty();
}

int CYearGridCtrl::ToolHitTest(const QPoint &point, QRect &rect) const
{
    // While the container's zoom list is open, no tip is offered.
    if (m_container && m_container->IsZoomListOpen())
        return 0;
    int cell = -1;
    if (HitTest(point, &cell) != HitCell)
        return 0;
    const CYearDayCell *c = m_model.GetCell(cell);
    if (!c || c->entries.empty())
        return 0;
    rect = m_model.GetCellRect(cell);
    // The tool id encodes the cell and is never 0 for a hit, because 0 means "no tool": cell 3
    // gives 3 × 1024 + 1 = 3073.
    return cell * 1024 + 1;
}

// ---- Requests ----

void CYearGridCtrl::SetDate(const CDateTime &date)
{
    CCalendarViewCtrl::SetDate(date);
    // Panels are made on the first date set and laid out at once, so Fill below has cells to fill.
    if (!m_model.HasPanels()) {
        m_model.CreatePanels();
        m_model.Relayout(GetViewRect(), m_settingPoints);
    }
    SetDayCount(CYearGridModel::kCells);
    // The load that follows fills the days again in the storage they had.
    m_model.ClearEntries(true);
    // The current cell is cleared before filling. If the model reports no focus cell, none stays
    // current.
    m_currentCell = -1;
    m_model.Fill(date, GetFirstDayOfWeek(), GetWeekOfYearRule(), TodayForDisplay());
    // The base class takes the first date the model derived, which may differ from `date`.
    SetFirstDate(m_model.GetFirstDate());
    const int focus = m_model.GetFocusCell();
    if (focus >= 0) {
        m_currentCell = m_anchorCell = focus;
        // Sets the low mark bit of the focus cell, which also becomes the anchor of any
        // shift-extended range.
        m_cellMarks[std::size_t(focus)] |= 0x01;
    }
    InvalidateAll();
}

void CYearGridCtrl::Reset()
{
    CCalendarViewCtrl::Reset();
    ClearSelectedCells();
    // Selections are cleared before the panels they index are destroyed.
    m_model.DestroyPanels();
}

void CYearGridCtrl::UpdateToday()
{
    const CDateTime today = TodayForDisplay();
    const int old = m_model.GetTodayCell();
    int now = -1;
    // Today outside the shown year (or with no panels) gives -1, which removes the old highlight.
    if (m_model.HasPanels() && today.GetYear() == m_model.GetYear())
        now = m_model.CellFromDate(today);
    if (now == old)
        return;
    // Only the two affected cells are repainted, the old one before the new one; when today has
    // not moved, nothing is.
    if (old >= 0)
        Invalidate(m_model.GetCellRect(old));
    if (now >= 0)
        Invalidate(m_model.GetCellRect(now));
    m_model.SetTodayCell(now);
}

CDateTime CYearGridCtrl::GetFocusDate() const
{
    const CYearDayCell *c = m_model.GetCell(m_currentCell);
    // With no current cell, or a cell that shows no day, the year's first date is used instead.
    if (!c || !c->ShowsDay())
        return m_model.GetFirstDate();
    return m_model.GetDayDate(m_currentCell);
}

int CYearGridCtrl::GetContextMenuIndex(const QPoint &point, bool fromKeyboard) const
{
    // From the keyboard the selection decides the menu; from the mouse, whether the point lies on
    // a day cell.
    if (fromKeyboard)
        return GetSelectedCount() > 0 ? MenuYear : MenuCells;
    return CellFromPoint(point) < 0 ? MenuYear : MenuCells;
}

void CYearGridCtrl::MoveFocusByKey(int key, int modifiers)
{
    int days = 0;
    switch (key) {
    case Qt::Key_Left:
        days = -1;
        break;
    case Qt::Key_Right:
        days = 1;
        break;
    case Qt::Key_Up:
        days = -7;
        break;
    case Qt::Key_Down:
        days = 7;
        break;
    default:
        return;
    }
    // Arrows move one day sideways or one week vertically, and the time of day is dropped. For
    // example, Right on the year's last day targets the next year's first day, which takes the
    // branch below.
    const CDateTime target = (GetFocusDate() + CDateSpan(double(days))).DatePart();
    if (target.GetYear() == m_model.GetYear()) {
        // Item focus is cleared before moving within the year.
        SetAllItemStates(0, CDisplayItem::StateFocusSelected, true);
        m_focusedEntry = -1;
        GoToDate(target, (modifiers & kModShift) != 0);
        return;
    }
    // Targets in another year are handed to the container, which changes the year and then goes to
    // the date.
    NotifyContainer(days < 0 ? kNotifyYearBack : kNotifyYearForward);
    if (m_container)
        m_container->GoToDate(target, kGoToDateMode);
}

void CYearGridCtrl::GoToDate(const CDateTime &date, bool extend)
{
    const int cell = m_model.CellFromDate(date);
    // Dates outside the model's cells are ignored.
    if (cell >= 0)
        FocusCell(cell, extend);
}

void CYearGridCtrl::FocusCell(int cell, bool extend)
{
    m_currentCell = cell;
    // With `extend`, the anchor stays put, so the selection runs from the old anchor to the new
    // cell.
    if (!extend)
        m_anchorCell = cell;
    DrawCellRange();
}

// ---- Drawing ----

void CYearGridCtrl::Draw(QPainter &painter, const QRect &)
{
    const QRect view = GetViewRect();
    // Before the first SetDate there are no panels, and only the background is painted.
    if (!m_model.HasPanels()) {
        painter.fillRect(view, ToQColor(m_backgroundColour));
        return;
    }
    MakeFonts();
    // Types left unread while the item types' colours were off, which they now show.
    if (m_typeColours && m_model.NeedsSettling())
        SettleEntryTypes();
    // Each panel paints itself clipped to its own rectangle. The area left outside all panels is
    // filled last through a region clip, so the background never covers a panel.
    QRegion rest(view);
    for (int p = 0; p < CYearGridModel::kPanels; ++p) {
        painter.save();
        painter.setClipRect(m_model.GetPanel(p).rect);
        DrawMonthPanel(painter, p);
        painter.restore();
        rest -= m_model.GetPanel(p).rect;
    }
    painter.save();
    painter.setClipRegion(rest);
    painter.fillRect(view, ToQColor(m_backgroundColour));
    painter.restore();
}

void CYearGridCtrl::DrawMonthPanel(QPainter &painter, int panel) const
{
    const CMenuLook::Colors &colors = CMenuLook::Instance().GetColors();
    const YearGridMetrics &m = m_model.GetMetrics();
    const CNavigatorMonth &month = m_model.GetPanel(panel);
    painter.fillRect(month.rect, ToQColor(m_backgroundColour));
    const QRect content = m_model.ContentRect(panel);
    const QRect area = m_model.CellArea(panel);

    // The caption strip starts right of the week-number column and spans the caption height.
    const QRect strip(content.left() + m.weekNumberWidth, content.top(), content.width() - m.weekNumberWidth,
                      m.captionHeight);
    DrawMonthCaption(painter, panel, strip);

    // Weekday initials over a line, narrowed by the side margins.
    const int rowTop = content.top() + m.captionHeight;
    const QColor shadow = ToQColor(colors.buttonShadow);
    painter.setPen(shadow);
    // The separator under the initials starts one pixel left of the day cells and stops at the
    // right side margin.
    painter.drawLine(area.left() - 1, rowTop + m.weekdayRowHeight - 2, content.right() - m.sideMargin,
                     rowTop + m.weekdayRowHeight - 2);
    painter.setFont(m_normalFont);
    painter.setPen(ToQColor(colors.windowText));
    const int firstDay = GetFirstDayOfWeek();
    for (int c = 0; c < CNavigatorMonth::kColumns; ++c) {
        const QRect box(area.left() + c * m.cellWidth + 1, rowTop + 1, m.cellWidth, m.weekdayRowHeight - 1);
        // Column c shows the initial at slot (first day + c) % 7. Given the constructor's shift,
        // first day 0 and column 0 show shortDayNames[1].
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                         m_weekdayInitials[std::size_t((firstDay + c) % 7)]);
    }

    if (m_showWeekNumbers) {
        const QFontMetrics fm(m_normalFont);
        // Week numbers are right-aligned in a box as wide as two digits, centred in the
        // week-number column.
        const int boxWidth = fm.horizontalAdvance(QStringLiteral("33"));
        const int columnLeft = content.left() + m.sideMargin;
        const int boxLeft = columnLeft + (m.weekNumberWidth - boxWidth) / 2;
        painter.setPen(shadow);
        for (int row = 0; row < CNavigatorMonth::kRows; ++row) {
            const int week = month.weekNumbers[std::size_t(row)];
            // Rows whose week number is negative show none.
            if (week < 0)
                continue;
            const QRect box(boxLeft, area.top() + row * m.cellHeight, boxWidth, m.cellHeight - 1);
            painter.drawText(box, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine,
                             QString::number(week));
        }
        // A vertical rule two pixels left of the day cells separates the week numbers.
        painter.drawLine(area.left() - 2, area.top() - 2, area.left() - 2,
                         month.rect.bottom() - m.bottomMargin);
    }

    for (int i = 0; i < CNavigatorMonth::kCells; ++i) {
        // Cells are numbered panel by panel: panel 2, index 5 is cell 2 × kCells + 5.
        const int cell = panel * CNavigatorMonth::kCells + i;
        DrawDayCell(painter, cell, IsCellSelected(cell), cell == m_model.GetTodayCell());
    }
}

void CYearGridCtrl::DrawMonthCaption(QPainter &painter, int panel, const QRect &strip) const
{
    painter.fillRect(strip, ToQColor(m_backgroundColour));
    const LocaleDateData &names = GetLocaleDateData();
    // The stand-alone month name is preferred, with the format name as fallback. If both are
    // empty, the strip is left blank.
    QString month = names.standaloneMonthNames[panel];
    if (month.isEmpty())
        month = names.monthNames[panel];
    if (month.isEmpty())
        return;
    painter.setFont(m_boldFont);
    painter.setPen(ToQColor(CMenuLook::Instance().GetColors().windowText));
    painter.drawText(strip, Qt::AlignCenter | Qt::TextSingleLine,
                     QStringLiteral("%1 %2").arg(month).arg(m_model.GetYear()));
}

void CYearGridCtrl::DrawDayCell(QPainter &painter, int cell, bool selected, bool today) const
{
    const CYearDayCell *c = m_model.GetCell(cell);
    // Cells with no day (padding before or after the month) are not drawn at all.
    if (!c || !c->ShowsDay())
        return;
    const CMenuLook::Colors &colors = CMenuLook::Instance().GetColors();
    const QRect r = m_model.GetCellRect(cell);
    const bool busy = !c->entries.empty();
    const bool typed = busy && m_typeColours;
    COLORREF text = colors.windowText, fill = m_backgroundColour;
    ColorPair gradient{fill, fill};
    bool ownGradient = false;
    // An idle selected cell is inverted: window colour on the button shadow.
    if (!busy) {
        if (selected) {
            text = colors.window;
            fill = colors.buttonShadow;
        }
    } else if (m_typeColours) {
        const CItemType *type =
            m_itemTypes && c->commonType >= 0 ? m_itemTypes->GetType(c->commonType) : nullptr;
        // Busy days whose entries share no type (negative commonType) show only the busy text
        // colour. A type without its own colours, or one that is not found, keeps the default
        // colours.
        if (c->commonType < 0) {
            text = m_busyColour;
        } else if (type && type->HasFlag(CItemType::kFlagOwnColors)) {
            text = type->GetTextColor();
            fill = type->GetFillColor();
            const GradientPair shades = type->GetGradientColors();
            gradient = {shades.light, shades.dark};
            ownGradient = true;
        }
    } else {
        // Without type colours, a busy day shows in the busy colour and bold; selection darkens
        // its fill.
        text = m_busyColour;
        if (selected)
            fill = colors.buttonShadow;
    }
    if (!ownGradient)
        gradient = {fill, fill};

    const QRect inner = r.adjusted(1, 1, -1, -1);
    // Typed cells are filled two pixels in, which leaves a one-pixel ring for the inner frame
    // drawn below.
    const QRect filled = typed ? r.adjusted(2, 2, -2, -2) : inner;
    // A gradient is used only when it is switched on and the type supplies one; otherwise the fill
    // is solid.
    if (m_gradient && ownGradient)
        FillGradientRect(painter, filled, gradient.first, gradient.second, true);
    else
        painter.fillRect(filled, ToQColor(fill));

    painter.setFont(busy && !m_typeColours ? m_boldFont : m_normalFont);
    painter.setPen(ToQColor(text));
    const int boxWidth = QFontMetrics(painter.font()).horizontalAdvance(QStringLiteral("33"));
    // The day number is right-aligned in a two-digit-wide box centred in the cell, so one- and
    // two-digit days line up. It is clipped to the cell.
    const QRect box(r.left() + (r.width() - boxWidth) / 2, r.top(), boxWidth, r.height() - 1);
    painter.save();
    painter.setClipRect(r, Qt::IntersectClip);
    painter.drawText(box, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine, QString::number(c->day));
    painter.restore();

    painter.setBrush(Qt::NoBrush);
    if (typed) {
        painter.setPen(ToQColor(text));
        // With the type colours on, selection is shown by the outer frame, not the fill. The -1
        // keeps Qt's outline inside the rectangle.
        painter.drawRect(inner.adjusted(0, 0, -1, -1));
        if (selected) {
            painter.setPen(ToQColor(colors.buttonShadow));
            painter.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    // The today frame is drawn last, over any selection frame, on the cell's outer edge.
    if (today) {
        painter.setPen(ToQColor(colors.today));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
}
