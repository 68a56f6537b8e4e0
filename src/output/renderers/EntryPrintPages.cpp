// Paging the Details and Memo styles: every page moves the job on by at least one entry or one
// piece of an entry, so the count always ends.
#include "output/renderers/EntryPrintPages.h"

#include "views/base/CalendarViewCtrl.h"

CEntryPrintPages::CEntryPrintPages(CCalendarViewCtrl &view, const CPrintSession &session)
    : m_view(view), m_session(session)
{
}

int CEntryPrintPages::CountPages(QPainter &painter, const CPrintUnits &units, const PrintRect &body)
{
    m_starts.clear();
    // Every page prints until it is full, from the start this count records for it.
    m_session.resumeIndex = 0;
    m_session.resumeOffset = CPrintSession::HeadOffset;
    m_view.MeasurePrintTimeColumn(painter, units, m_session);
    const int count = m_view.GetEntryCount();
    int pages = 0;
    while (m_session.resumeIndex < count && !Stopped()) {
        const Position start{m_session.resumeIndex, m_session.resumeOffset};
        m_starts.push_back(start);
        m_session.pageNumber = pages;
        m_view.PrintPage(painter, units, body, m_session);
        if (m_session.resumeIndex == start.index && m_session.resumeOffset == start.offset) {
            // Nothing moved: leave the entry rather than ask for the same page again.
            ++m_session.resumeIndex;
            m_session.resumeOffset = CPrintSession::HeadOffset;
        }
        ++pages;
    }
    // No entry, no page: a sheet with its header and footer alone tells nothing, and the job
    // says there is nothing to print instead.
    return pages;
}

void CEntryPrintPages::PrintPage(QPainter &painter, const CPrintUnits &units, const PrintRect &body, int page)
{
    if (page < 1 || std::size_t(page) > m_starts.size())
        return;
    const Position &start = m_starts[std::size_t(page - 1)];
    m_session.resumeIndex = start.index;
    m_session.resumeOffset = start.offset;
    m_session.pageNumber = page - 1;
    if (start.index < m_view.GetEntryCount())
        m_view.PrintPage(painter, units, body, m_session);
}
