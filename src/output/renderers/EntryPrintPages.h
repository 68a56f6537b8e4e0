// CEntryPrintPages: the Details and Memo bodies, a view's list of display entries printed page
// after page through the view's print hooks. Counting records where each page starts and ends
// as an entry index and a position inside the entry, kept apart, so any number of entries
// pages without wrapping.
#pragma once

#include "output/print/PrintPages.h"
#include "views/print/PrintSession.h"

#include <vector>

class CCalendarViewCtrl;

class CEntryPrintPages : public IPrintPages
{
  public:
    // The view must outlive the pages; the session carries style, flags and fonts.
    CEntryPrintPages(CCalendarViewCtrl &view, const CPrintSession &session);

    int CountPages(QPainter &painter, const CPrintUnits &units, const PrintRect &body) override;
    void PrintPage(QPainter &painter, const CPrintUnits &units, const PrintRect &body, int page) override;

    // Where a page starts: the entry index and the position inside the entry, kept apart.
    struct Position
    {
        int index = 0;
        int offset = CPrintSession::HeadOffset;
    };
    const std::vector<Position> &PageStarts() const { return m_starts; }

  private:
    CCalendarViewCtrl &m_view;
    CPrintSession m_session;
    std::vector<Position> m_starts;
};
