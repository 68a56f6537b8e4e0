#include "containers/base/MainViewContainer.h"

#include "containers/base/DocumentItemPort.h"
#include "containers/base/ViewKinds.h"
#include "core/document/CalendarDocument.h"
#include "core/items/DisplayItemPool.h"
#include "views/base/CalendarViewCtrl.h"

CMainViewContainer::CMainViewContainer(QWidget *parent) : CViewContainer(parent) {}

// The views hold pointers into the port; they let go of the document before it goes.
CMainViewContainer::~CMainViewContainer()
{
    SetDataSource(nullptr, nullptr);
}

void CMainViewContainer::SetDocument(CCalendarDocument *document)
{
    if (!document) {
        ClearEntries();
        SetDataSource(nullptr, nullptr);
        m_port.reset();
        m_filterFile.clear();
        return;
    }
    auto port = std::make_unique<CDocumentItemPort>(*document);
    SetDataSource(port.get(), port.get());
    m_port = std::move(port);
    // A calendar opened anew has its own item types and categories: the filter starts again from
    // what the view remembers for it. The same calendar bound again (its item types or options
    // changed) keeps the filter the person chose, found again by its name.
    const QString path = document->GetDataFile().GetPath();
    if (path != m_filterFile) {
        m_filter.Reset();
        m_filterFile = path;
    }
    LoadPaneOptions(true);
}

CDateTime CMainViewContainer::GetFocusedDate() const
{
    const CDateTime first = GetFirstShownDate();
    const CCalendarViewCtrl *view = GetViewCtrl();
    const CDateTime focused = view ? view->GetFocusDate() : CDateTime();
    if (!focused.IsValid() || focused.Value() == 0.0 || !first.IsValid())
        return first;
    const CDateTime day = focused.DatePart();
    // A focus left on a grey cell of the month before or after still names a shown day; one
    // outside the shown days (a view not yet loaded) does not.
    if (day < first.DatePart() || day >= GetLastShownDate().DatePart())
        return first;
    return day;
}

void CMainViewContainer::FinishPendingWork()
{
    EndInPlaceEdit(true, false);
    if (CCalendarViewCtrl *view = GetViewCtrl())
        view->CancelDrag();
}

HRESULT CMainViewContainer::ResolveFilter()
{
    UpdateFilter(m_filter.GetKind() != CActiveFilter::KindUnresolved);
    return S_OK;
}

HRESULT CMainViewContainer::Reload(const CDateTime &date)
{
    const HRESULT hr = ReloadItems(true, true, date);
    if (IsReloadSuccess(hr))
        UpdateCountPane();
    return hr;
}

void CMainViewContainer::DropTransientState()
{
    FinishPendingWork();
}

void CMainViewContainer::ReleaseItems()
{
    FinishPendingWork();
    ClearEntries();
    CDisplayItemPool::ReleaseKept();
}

void CMainViewContainer::TakeFocus()
{
    if (m_focusedPane && isAncestorOf(m_focusedPane)) {
        m_focusedPane->setFocus();
        return;
    }
    FocusView();
}

void CMainViewContainer::FocusView()
{
    CCalendarViewCtrl *view = GetViewCtrl();
    if (view && view->GetHost())
        view->GetHost()->TakeFocus();
    else
        setFocus();
}
