// CDetailsPrintCtrl: the never-shown view the Details and Memo styles print from. It takes
// the occurrences of each item over the print range with their whole notes, cut to the range
// and split into one entry per calendar day, so a day's heading lists everything on that day.
#pragma once

#include "core/dates/DateTime.h"
#include "views/base/CalendarViewCtrl.h"

#include <memory>
#include <utility>
#include <vector>

class CCalendarItem;
class CDisplayItem;
class CEventItem;

class CDetailsPrintCtrl : public CCalendarViewCtrl
{
  public:
    // The notes mode of the print entries; TakeWholeNotes then gives them the whole notes.
    static constexpr int kPrintNotesMode = 2;
    // The print styles show the whole notes of an item, not the views' first part of them. A
    // changed occurrence keeps the notes of its own that the entry was made with.
    static void TakeWholeNotes(CDisplayItem &entry, const CCalendarItem &item);
    // The print entry of one occurrence (the event's start for a null date): whole notes, and
    // for a recurring event the pattern's text as the editor shows it. False when there is none.
    static bool SelectPrintOccurrence(CEventItem &event, const CDateTime &occurrence,
                                      std::unique_ptr<CDisplayItem> &entry);

    CDetailsPrintCtrl() = default;

    // The first and the last day printed (whole days).
    void SetRange(const CDateTime &first, const CDateTime &last);
    const CDateTime &GetRangeStart() const { return m_rangeStart; }
    const CDateTime &GetRangeEnd() const { return m_rangeEnd; }

    bool AddItem(CItemRef &ref) override;
    // The Details style's options, and its Heading font ("FontB") for the day headings.
    void LoadPrintOptions(const CPrintSession &session) override;
    int DrawPrintDayHeader(QPainter &painter, const CPrintUnits &units, const PrintRect &rect,
                           const QFont &font, const CDateTime &date, bool continued) override;
    // The views' order, then day by day: each day's heading is printed once, above all of it.
    void SortByDay();

    // The pieces of [start, end) inside [rangeStart, rangeEnd): cut to the range, then one
    // piece per calendar day, except that a piece on one day, or exactly one whole day from a
    // midnight, stays whole.
    static std::vector<std::pair<double, double>> DayPieces(double start, double end, double rangeStart,
                                                            double rangeEnd);

  private:
    bool AddPieces(std::unique_ptr<CDisplayItem> entry, double start, double end);

    CDateTime m_rangeStart;
    CDateTime m_rangeEnd;
    QFont m_headingFont;
    bool m_hasHeadingFont = false;
};
