// Collecting Details and Memo entries: occurrences over the range, tasks at their span or due
// date, each cut to the range and split at midnights.
#include "output/renderers/DetailsPrintCtrl.h"

#include "core/dates/DateFormats.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/TaskItem.h"
#include "core/lists/LogFont.h"
#include "core/system/AppSettings.h"
#include "core/system/Profile.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Date values count days, so this is a quarter second as a fraction of a day.
constexpr double kEpsilon = 1.0 / 86400.0 / 4.0; // a quarter second
constexpr int kDetailsHeadingPoints = 14;

double DayOf(double t)
{
    // A time within a quarter second before midnight counts as the next day: 10.9999999 gives day
    // 11.
    return std::floor(t + kEpsilon);
}
} // namespace

void CDetailsPrintCtrl::LoadPrintOptions(const CPrintSession &session)
{
    // The base options load first; only the Details style then reads its "FontB" heading font,
    // defaulting to 14 points.
    CCalendarViewCtrl::LoadPrintOptions(session);
    // Memo offers no Heading font; its rows keep the text font.
    m_hasHeadingFont = session.styleId == CPrintSession::StyleDetails;
    if (m_hasHeadingFont) {
        const LogFont heading = LoadFontSettingPoints(GetPrintingSection(session.styleId),
                                                      QStringLiteral("FontB"), kDetailsHeadingPoints);
        m_headingFont = QFont(heading.FaceName());
        // The stored height may be negative, so its magnitude is used, and never below 6 points.
        m_headingFont.setPointSize(std::max(6, std::abs(heading.height)));
        m_headingFont.setWeight(heading.weight >= 700 ? QFont::Bold : QFont::Normal);
        m_headingFont.setItalic(heading.italic != 0);
    }
}

int CDetailsPrintCtrl::DrawPrintDayHeader(QPainter &painter, const CPrintUnits &units, const PrintRect &rect,
                                          const QFont &font, const CDateTime &date, bool continued)
{
    if (!m_hasHeadingFont)
        return CCalendarViewCtrl::DrawPrintDayHeader(painter, units, rect, font, date, continued);
    // A heading wider than the page comes down in size rather than lose its end.
    const QString text = FormatLongDate(date) + (continued ? QStringLiteral(" Continued") : QString());
    QFont heading = m_headingFont;
    // Shrinks one point at a time, stopping at 6 points even if the heading is still too wide.
    while (heading.pointSizeF() > 6 &&
           units.WidthToUnits(QFontMetricsF(heading, painter.device()).horizontalAdvance(text)) >
               rect.Width())
        heading.setPointSizeF(std::max(6.0, heading.pointSizeF() - 1));
    return CCalendarViewCtrl::DrawPrintDayHeader(painter, units, rect, heading, date, continued);
}

void CDetailsPrintCtrl::SetRange(const CDateTime &first, const CDateTime &last)
{
    m_rangeStart = CDateTime(DayOf(first.Value()));
    m_rangeEnd = CDateTime(DayOf(last.Value()));
    SetFirstDate(m_rangeStart);
    // Both ends are truncated to whole days and counted inclusively, so first equal to last gives
    // one day.
    SetDayCount(int(m_rangeEnd.Value() - m_rangeStart.Value()) + 1);
}

std::vector<std::pair<double, double>> CDetailsPrintCtrl::DayPieces(double start, double end,
                                                                    double rangeStart, double rangeEnd)
{
    std::vector<std::pair<double, double>> pieces;
    start = std::max(start, rangeStart);
    end = std::min(end, rangeEnd);
    // An entry wholly outside the range, including a task due before it, yields no pieces.
    if (end < start)
        return pieces;
    const double startDay = DayOf(start);
    const bool sameDay = DayOf(end) == startDay || std::abs(end - start) < kEpsilon;
    const bool wholeDay = std::abs(start - startDay) < kEpsilon && std::abs(end - (startDay + 1)) < kEpsilon;
    // Entries within one day, of zero length, or spanning exactly midnight to midnight stay whole.
    if (sameDay || wholeDay) {
        pieces.emplace_back(start, end);
        return pieces;
    }
    double from = start;
    // Splits at each midnight: 22:00 on day 10 to 02:00 on day 11 gives 22:00–24:00 and
    // 00:00–02:00; stopping a quarter second short of the end avoids a sliver piece.
    while (from < end - kEpsilon) {
        const double midnight = DayOf(from) + 1;
        const double to = std::min(midnight, end);
        pieces.emplace_back(from, to);
        from = to;
    }
    return pieces;
}

void CDetailsPrintCtrl::TakeWholeNotes(CDisplayItem &entry, const CCalendarItem &item)
{
    // A changed event occurrence keeps its own notes; every other entry takes the item's notes and
    // sets the notes flag to match them.
    if (entry.HasFlag(CDisplayItem::FlagChanged) && entry.GetKind() == CDisplayItem::KindEvent)
        return;
    entry.SetNotes(item.GetNotes());
    entry.SetFlag(CDisplayItem::FlagNotes, !item.GetNotes().isEmpty());
}

bool CDetailsPrintCtrl::SelectPrintOccurrence(CEventItem &event, const CDateTime &occurrence,
                                              std::unique_ptr<CDisplayItem> &entry)
{
    const bool found = event.SelectOccurrence(occurrence, kPrintNotesMode, entry, false, true);
    if (entry)
        TakeWholeNotes(*entry, event);
    // True only when the occurrence was found and an entry was made for it.
    return found && entry;
}

void CDetailsPrintCtrl::SortByDay()
{
    SortDisplayItems();
    EntryList sorted;
    sorted.reserve(std::size_t(GetEntryCount()));
    for (const auto &e : GetEntries())
        sorted.push_back(e->Clone());
    // The stable sort groups entries by start day while keeping SortDisplayItems' order within
    // each day; clones are sorted because the list is then emptied and refilled.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        return DayOf(a->GetStart().Value()) < DayOf(b->GetStart().Value());
    });
    RemoveAllEntries();
    for (auto &e : sorted)
        AddEntry(std::move(e));
}

bool CDetailsPrintCtrl::AddPieces(std::unique_ptr<CDisplayItem> entry, double start, double end)
{
    if (!entry)
        return false;
    entry->SetStateBits(0, CDisplayItem::StateRemoved | CDisplayItem::StateHidden);
    // The range end passed is exclusive, the day after m_rangeEnd, so the last day's pieces reach
    // its midnight.
    const auto pieces = DayPieces(start, end, m_rangeStart.Value(), m_rangeEnd.Value() + 1);
    bool added = false;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // Every piece but the last is a clone; the last takes the original entry, so no extra copy
        // is made.
        std::unique_ptr<CDisplayItem> piece = i + 1 < pieces.size() ? entry->Clone() : std::move(entry);
        piece->SetStart(CDateTime(pieces[i].first));
        piece->SetEnd(CDateTime(pieces[i].second));
        added = AddEntry(std::move(piece)) || added;
    }
    return added;
}

bool CDetailsPrintCtrl::AddItem(CItemRef &ref)
{
    bool added = false;
    // Exclusive end of the range: the midnight after the last printed day.
    const CDateTime rangeEnd(m_rangeEnd.Value() + 1);
    std::unique_ptr<CDisplayItem> entry;
    if (CEventItem *event = ref.GetEvent()) {
        bool more = event->FindFirstOccurrenceBetween(m_rangeStart, rangeEnd, kPrintNotesMode, entry);
        while (more) {
            if (entry) {
                TakeWholeNotes(*entry, *event);
                const double start = entry->GetStart().Value();
                const double end = entry->GetEnd().Value();
                added = AddPieces(std::move(entry), start, end) || added;
            }
            entry.reset();
            more = event->FindNextOccurrenceInRange(kPrintNotesMode, entry);
        }
    } else if (CTaskItem *task = ref.GetTask()) {
        const int days = GetDayCount();
        if (!task->MakeDisplayItemInRange(&entry, kPrintNotesMode, m_rangeStart, days) || !entry)
            return false;
        TakeWholeNotes(*entry, *task);
        double start = entry->GetStart().Value();
        double end = entry->GetEnd().Value();
        // With start-to-due spans off, a task becomes a point on its due date; one due on or after
        // the exclusive end prints nothing.
        if (ProgramSettings().tasksOverStartToDue == 0) {
            // Without spans a task stands on its due date alone.
            if (task->GetDueDate().Value() >= rangeEnd.Value())
                return false;
            start = end = task->GetDueDate().Value();
        }
        added = AddPieces(std::move(entry), start, end);
    }
    return added;
}
