/*
 * Passes the containers' Date Navigator requests on to the navigator window published in
 * CMainBasePointers, which each method looks up anew. With no navigator published, the bool
 * queries return false and the other calls do nothing. Marking goes through the navigator's
 * engine: BeginMarking starts a pass, WantsEvent keeps only events in the navigator's range while
 * the pass runs, MarkBusyDays marks each one, and EndMarking closes the pass.
 */
#include "containers/mainbase/NavigatorPort.h"

#include "containers/mainbase/MainBasePointers.h"
#include "toolkit/navigator/DateNavigatorWnd.h"

void CNavigatorPort::SetFilter(const CActiveFilter &filter)
{
    if (CDateNavigatorWnd *navigator = CMainBasePointers::DateNavigator()) {
        // A changed filter emptied the marks: they are built again for it.
        if (navigator->SetFilter(filter))
            navigator->RebuildBusyDays();
    }
}

void CNavigatorPort::Repaint()
{
    if (CDateNavigatorWnd *navigator = CMainBasePointers::DateNavigator())
        navigator->update();
}

void CNavigatorPort::UpdateToday()
{
    if (CDateNavigatorWnd *navigator = CMainBasePointers::DateNavigator()) {
        navigator->UpdateToday();
        navigator->update();
    }
}

bool CNavigatorPort::WantsEvent(const CEventItem &summary) const
{
    const CDateNavigatorWnd *navigator = CMainBasePointers::DateNavigator();
    // An event is wanted only while a marking pass runs and only when it falls in the navigator's
    // range, so callers can skip the rest.
    return navigator && navigator->Engine().IsMarking() && navigator->ItemInRange(summary);
}

bool CNavigatorPort::GetMarkedDates(CDateTime &first, CDateTime &end) const
{
    const CDateNavigatorWnd *navigator = CMainBasePointers::DateNavigator();
    if (!navigator)
        return false;
    first = navigator->Engine().GetFirstShownDate();
    end = navigator->Engine().GetEndDate();
    // Both dates are written even when one is invalid, so the caller must check the result before
    // using them; with no navigator they are left untouched.
    return first.GetStatus() == CDateTime::valid && end.GetStatus() == CDateTime::valid;
}

bool CNavigatorPort::BeginMarking()
{
    CDateNavigatorWnd *navigator = CMainBasePointers::DateNavigator();
    return navigator && navigator->Engine().BeginMarking();
}

void CNavigatorPort::EndMarking(bool finished)
{
    if (CDateNavigatorWnd *navigator = CMainBasePointers::DateNavigator())
        navigator->Engine().EndMarking(finished);
}

void CNavigatorPort::MarkBusyDays(const CEventItem &event)
{
    if (CDateNavigatorWnd *navigator = CMainBasePointers::DateNavigator())
        navigator->MarkItem(event, false);
}

void CNavigatorPort::SetSelection(const CDateTime &start, int unit, int count, int weekdays)
{
    if (CDateNavigatorWnd *navigator = CMainBasePointers::DateNavigator())
        navigator->SetSelection(start, unit, count, weekdays);
}
