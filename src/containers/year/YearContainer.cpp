#include "containers/year/YearContainer.h"

#include "containers/base/ContainerDocument.h"
#include "containers/base/ViewKinds.h"
#include "containers/customize/CustomizeYearViewDlg.h"
#include "containers/loading/ItemLoadingVisitors.h"
#include "containers/month/CalendarPeriodRules.h"
#include "core/dates/DateRules.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/ItemSummary.h"
#include "core/system/Messages.h"

CYearContainer::CYearContainer(QWidget *parent) : CFramedViewContainer(parent)
{
    AttachView(m_view, ViewKind::Year, kFrameId, kViewId, false, false);
}

CYearContainer::~CYearContainer()
{
    // The view's window goes before the view it shows.
    delete GetFrame();
}

CDateTime CYearContainer::GetLastShownDate() const
{
    CDateTime last = m_view.GetFirstDate();
    AddDays(last, m_view.Model().GetDaysInYear());
    return last;
}

CShownRange CYearContainer::GetShownRange() const
{
    CShownRange range = CFramedViewContainer::GetShownRange();
    // The grid has a cell for every place of its twelve month panels; the year has fewer days.
    range.dayCount = m_view.Model().HasPanels() ? m_view.Model().GetDaysInYear() : 0;
    return range;
}

void CYearContainer::GetDefaultPrintRange(int &styleId, CDateTime &start, CDateTime &end) const
{
    styleId = kPrintStyle;
    start = m_view.GetFirstDate();
    end = start;
    AddMonths(end, 1, 12);
    AddDays(end, -1);
}

HRESULT CYearContainer::LoadPeriodItems(bool keepStatus, bool dateGiven, const CDateTime &date)
{
    CWaitCursor wait(Context().prompts);
    CDateTime day = dateGiven && IsUsable(date) ? date : m_view.GetFocusDate();
    if (!IsUsable(day))
        day = GetToday();
    m_view.SetItemTypes(m_document ? m_document->GetItemTypes() : nullptr);
    m_view.SetDate(day);
    const HRESULT hr =
        CanLoadFromSummaries() ? LoadFromSummaries() : CItemLoadingVisitors::LoadScreenEvents(*this);
    FinishLoad(keepStatus);
    return hr;
}

bool CYearContainer::CanLoadFromSummaries() const
{
    // A filter tests what only the whole record holds, and the Date Navigator marks its busy
    // days from whole events in the same pass.
    if (!GetDataSource() || !const_cast<CYearContainer *>(this)->GetDocument())
        return false;
    if (m_filter.GetKind() > CActiveFilter::KindNone || !m_filter.GetSearchText().isEmpty())
        return false;
    return !(IsSidePaneShown() && Context().navigator);
}

HRESULT CYearContainer::LoadFromSummaries()
{
    IContainerDocument *doc = GetDataSource();
    // The grid shows no more of an event than its days, type and subject: an event whose
    // summary holds all its occurrences marks its days from the summary, and its record is read
    // whole only when a day's colour or tip needs it. A series with changed or deleted
    // occurrences is read whole at once. The occurrences are found on helper threads while the
    // walk reads on.
    CDateTime first, end;
    const bool dated = GetShownDates(first, end);
    m_view.BeginQueuedLoad();
    const auto take = [&](const CItemSummary &summary) -> HRESULT {
        if (summary.HasFlag(CCalendarItem::FlagDeleted))
            return S_OK;
        if (summary.HasFlag(CCalendarItem::FlagHidden) && !IsShowingHiddenItems())
            return S_OK;
        CEventItem event = summary.ToEvent();
        if (!IsItemInShownRange(event))
            return S_OK;
        if (summary.GetExceptionCount() == 0) {
            m_view.QueueEvent(std::move(event), true);
            return S_OK;
        }
        // Read from the same record as its summary: its flags pass as the summary's did, and
        // no filter is on (CanLoadFromSummaries).
        CEventItem whole(summary.GetRecordId());
        const HRESULT loaded = doc->LoadEvent(whole);
        if (loaded != S_OK)
            return loaded;
        m_view.QueueEvent(std::move(whole), false);
        return S_OK;
    };
    HRESULT hr = dated ? doc->EnumEventSummariesNear(first, end, take) : doc->EnumEventSummaries(take);
    m_view.FinishQueuedLoad();
    // A record that a day's colour needed and that could not be read is passed over as one
    // read in the enumeration is: its days show busy, without the type's colour.
    const HRESULT settled = doc->PassOverUnreadable(m_view.GetReadFailureRecord(), m_view.SettleEntryTypes());
    return hr != S_OK ? hr : settled;
}

void CYearContainer::GoToDate(int mode, const CDateTime &date)
{
    if (!IsUsable(date))
        return;
    const CDateTime focused = m_view.GetFocusDate();
    CheckReload(ReloadItems(false, true, date));
    if ((mode == 3 || mode == 4) && IsUsable(focused))
        m_view.GoToDate(CCalendarPeriodRules::AddYearsKeepingDay(focused, date.GetYear() - focused.GetYear()),
                        false);
    update();
}

void CYearContainer::ClearEntries()
{
    CFramedViewContainer::ClearEntries();
    m_view.Model().ClearEntries();
    m_view.InvalidateAll();
}

bool CYearContainer::RunCustomizeDialog()
{
    EnableReminderWindows(false);
    CCustomizeYearViewDlg dialog(this);
    const bool ok = dialog.exec() == QDialog::Accepted;
    EnableReminderWindows(true);
    return ok;
}

bool CYearContainer::OnContainerCommand(int id)
{
    if (id == ContainerCmd::CustomizeView) {
        if (RunCustomizeDialog())
            ReloadOptions();
        return true;
    }
    return CFramedViewContainer::OnContainerCommand(id);
}
