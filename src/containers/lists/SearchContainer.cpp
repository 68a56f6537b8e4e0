/*
 * The Search Results container: an event list under a find bar, whose typed text and date range,
 * joined to the container's own filter, decide which events and tasks the list shows. The bar's
 * commands and signals come back to the container. Find Now checks the criteria, builds a filter
 * with the search text and reloads through ApplyFilter. LoadPeriodItems fills the list only while
 * a search text is set, reading events and then tasks. Items stored later are added under the same
 * rule, together with each changed occurrence that matches and touches the searched days. Tab
 * moves focus between the bar and the list.
 */
#include "containers/lists/SearchContainer.h"
#include "containers/base/AddedSelection.h"

#include "containers/base/ContainerDocument.h"
#include "containers/base/ContainerStrings.h"
#include "containers/base/ViewKinds.h"
#include "containers/lists/SearchCriteria.h"
#include "containers/loading/ItemLoadingVisitors.h"
#include "core/dates/DateFormats.h"
#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/system/Messages.h"
#include "toolkit/bars/FindBar.h"
#include "views/base/CustomWnd.h"
#include "views/list/EventListWnd.h"
#include "views/list/ItemListWnd.h"

#include <QApplication>
#include <QComboBox>

namespace {
// The bar stands a little taller than its controls need.
constexpr int kBarExtraHeight = 8;
} // namespace

// Passes ViewKind::Search to the base constructor. The bar is at least as wide as its size hint
// and kBarExtraHeight taller than it.
CSearchContainer::CSearchContainer(QWidget *parent) : CEventListContainer(ViewKind::Search, parent)
{
    m_detailsPaneShown = true; // the only container whose details pane shows by default
    m_findBar = new CFindBar(this);
    m_findBar->setObjectName(QStringLiteral("findBar"));
    m_findBar->InitControls();
    m_findBar->setGeometry(0, 0, std::max(width(), m_findBar->sizeHint().width()),
                           m_findBar->sizeHint().height() + kBarExtraHeight);
    connect(m_findBar, &CFindBar::commandRequested, this, [this](int id) { OnCommand(id); });
    connect(m_findBar, &CFindBar::focusTaken, this, [this] { SetFocusedPane(m_findBar->SearchCombo()); });
    // The direction of the tab is ignored: leaving the bar either way lands on the list.
    connect(m_findBar, &CFindBar::tabbedOut, this, [this](bool) {
        if (m_listWnd)
            m_listWnd->setFocus(Qt::TabFocusReason);
    });
    // The frame is placed only after the bar has its height, since FrameRect measures from it.
    if (m_frame)
        m_frame->setGeometry(FrameRect());
}

// The bar goes while the container can still hear its last signals.
CSearchContainer::~CSearchContainer()
{
    delete m_findBar;
    m_findBar = nullptr;
}

// With the bar shown, the frame starts kBarGap below it. When the bar's height plus the gap
// exceeds the container's height, the frame's height is clamped to 0 rather than going negative.
QRect CSearchContainer::FrameRect() const
{
    if (!m_findBar || m_findBar->isHidden())
        return rect();
    const int top = m_findBar->height() + kBarGap;
    return QRect(0, top, width(), std::max(0, height() - top));
}

void CSearchContainer::resizeEvent(QResizeEvent *event)
{
    // The bar keeps the height it has and only follows the width.
    if (m_findBar)
        m_findBar->setGeometry(0, 0, width(), m_findBar->height());
    CEventListContainer::resizeEvent(event);
}

void CSearchContainer::FocusFindBar()
{
    if (m_findBar && !m_findBar->isHidden())
        m_findBar->FocusSearchText();
}

// True when the focused widget is the list or lies inside it. With no focused widget at all, it
// falls back to the pane the container last recorded as focused.
bool CSearchContainer::ListHasFocus() const
{
    if (!m_listWnd)
        return false;
    const QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == m_listWnd || m_listWnd->isAncestorOf(focus)))
        return true;
    return !focus && m_focusedPane == m_listWnd;
}

// ---------------------------------------------------------------------------------------------
// Searching

HRESULT CSearchContainer::StartEmptySearch()
{
    // The filter has no kind, name, date or search text, and the range is null. With an empty
    // search text, LoadPeriodItems and AddItemToView add nothing, so the list comes up empty.
    const CItemTypeList *types = m_document ? m_document->GetItemTypes() : nullptr;
    const CCategoryListBase *categories = m_document ? m_document->GetCategories() : nullptr;
    CActiveFilter filter;
    filter.SetByName(types, categories, CActiveFilter::KindNone, QString(), CDateTime::Null(), QString());
    m_fromDate = CDateTime::Null();
    m_toDate = CDateTime::Null();
    const HRESULT hr = ApplyFilter(filter, false);
    // A new search starts at an empty text, with nothing of the last one left in the bar or
    // the details pane: the bar never names a search the list does not show.
    if (m_findBar)
        m_findBar->ClearCriteria();
    ShowInDetailsPane(nullptr, true);
    if (m_findBar && !m_findBar->isHidden())
        SetFocusedPane(m_findBar->SearchCombo());
    return hr;
}

// Refusals return S_OK after a warning, so callers see no failure. The criteria are checked first,
// then the date fields, and only a search that passes both goes into the history.
HRESULT CSearchContainer::RunSearch()
{
    CDateTime start, end;
    const QString typed = m_findBar->GetSearchCriteria(start, end);
    const CSearchCriteria criteria(typed, start, end);
    const CSearchCriteria::Check check = criteria.Validate();
    if (check != CSearchCriteria::Check::Ok) {
        ContainerText::Warn(CSearchCriteria::WarningText(check), this);
        m_findBar->FocusSearchText();
        return S_OK;
    }
    // A date typed that is no date is refused on its field, not searched without.
    if (QWidget *field = m_findBar->UnreadDateField()) {
        ContainerText::Warn(QStringLiteral("Please specify a valid date."), this);
        field->setFocus(Qt::OtherFocusReason);
        return S_OK;
    }
    m_findBar->AddToHistory(criteria.GetText());
    const CItemTypeList *types = m_document ? m_document->GetItemTypes() : nullptr;
    const CCategoryListBase *categories = m_document ? m_document->GetCategories() : nullptr;
    // Keeps the current filter's kind, name and date, and replaces only its search text.
    CActiveFilter filter;
    filter.SetByName(types, categories, m_filter.GetKind(), m_filter.GetName(), m_filter.GetDate(),
                     criteria.GetSearchText());
    m_findBar->SetLabelFonts();
    // The range is stored before ApplyFilter, because LoadPeriodItems hands m_fromDate and
    // m_toDate to the list and tests them for inversion.
    m_fromDate = criteria.GetStart();
    m_toDate = criteria.GetEnd();
    const HRESULT hr = ApplyFilter(filter, false);
    if (IsReloadSuccess(hr)) {
        // Focus moves to the list only when something was found; otherwise it stays where it was.
        if (GetItemCount() > 0 && m_listWnd)
            m_listWnd->setFocus(Qt::OtherFocusReason);
        update();
    } else {
        HandleSessionError(hr);
    }
    return hr;
}

// The dateGiven flag is ignored. Nothing is read without a search text. An inverted range, with
// the start after the end, beeps and reads nothing, so the refreshed list is empty.
HRESULT CSearchContainer::LoadPeriodItems(bool keepStatus, bool, const CDateTime &date)
{
    WaitCursor(true);
    m_list->SetDate(date);
    m_list->SetRange(m_fromDate, m_toDate);
    m_list->ScrollHorizontally(CItemListCtrl::Scroll::Top);
    HRESULT hr = S_OK;
    if (!m_filter.GetSearchText().isEmpty()) {
        if (!CSearchCriteria::IsInverted(m_fromDate, m_toDate)) {
            hr = CItemLoadingVisitors::LoadScreenEvents(*this);
            // Tasks are read only when the events came back exactly S_OK; any other code, success
            // or not, skips them.
            if (hr == S_OK) {
                CItemLoadingVisitors::TaskLoad how;
                // alreadyLoaded makes ScreenTask read each task whole and offer it to the view
                // without the shown-range test.
                how.alreadyLoaded = true;
                hr = CItemLoadingVisitors::LoadScreenTasks(*this, how);
            }
        } else {
            Beep();
        }
    }
    RefreshViews(true);
    if (m_listWnd)
        m_listWnd->UpdateScrollBars();
    if (IContainerMainWindow *main = Context().mainWindow)
        main->SetInfoBarTitle(FormatLongDate(GetNow()));
    // With keepStatus set, the count pane keeps its old figure.
    if (!keepStatus)
        UpdateCountPane();
    WaitCursor(false);
    return hr;
}

bool CSearchContainer::AddItemToView(CItemRef &holder, int select)
{
    CCalendarItem *item = holder.GetItem();
    if (!m_list || !item || item->HasFlag(CCalendarItem::FlagDeleted))
        return false;
    // Hidden items are found like any other.
    // Without a search text nothing was found, and an item stored meanwhile is no exception.
    if (m_filter.GetSearchText().isEmpty())
        return false;
    CEventItem *event = holder.GetEvent();
    bool added = false;
    if (!event) {
        // Any item other than an event is added when the filter matches it as a whole.
        added = m_filter.MatchesItem(*item) && m_list->AddItem(holder);
    } else {
        if (m_filter.MatchesItem(*event)) {
            // A failed add of the stored event ends here, and its changed occurrences are not
            // tried.
            if (!m_list->AddItem(holder))
                return false;
            added = true;
        }
        // The occurrences are called first in the expression, so they are always tried, even when
        // the series already matched. A series that does not match may still show a changed
        // occurrence that does.
        added = AddMatchingOccurrences(*event) || added;
    }
    if (added && select)
        SelectAddedEntries(*m_list, holder);
    return added;
}

// Deleted occurrences are skipped, and each changed one is matched by its exception index. It must
// also touch the searched days by its new start and end. Its entry is keyed by keyDate. The first
// failed add stops the loop, and the entries added before it stay.
bool CSearchContainer::AddMatchingOccurrences(CEventItem &event)
{
    bool added = false;
    for (int i = 0; i < event.GetExceptionCount(); ++i) {
        const CRecurrenceException &x = event.GetExceptions()[std::size_t(i)];
        if (x.IsDeleted() || !m_filter.MatchesItem(event, i))
            continue;
        // A changed occurrence outside the searched days is not a result.
        if (!CSearchCriteria::Touches(x.newStart, x.GetEnd(), m_fromDate, m_toDate))
            continue;
        const CDateTime key = x.keyDate;
        if (!m_list->AddEventEntry(event, key))
            break;
        added = true;
    }
    return added;
}

// ---------------------------------------------------------------------------------------------
// Commands and keys

bool CSearchContainer::OnContainerCommand(int id)
{
    // Both find-bar commands count as handled even when no main command callback is set. The
    // result of RunSearch is ignored here.
    switch (id) {
    case CFindBar::kCmdFindNow:
        RunSearch();
        return true;
    case CFindBar::kCmdClose:
        if (m_mainCommand)
            m_mainCommand(kCmdLeaveSearch);
        return true;
    default:
        return CEventListContainer::OnContainerCommand(id);
    }
}

bool CSearchContainer::OnUpdateContainerCommand(int id, CCmdUI &ui)
{
    // The find bar's two commands are always enabled.
    if (id == CFindBar::kCmdFindNow || id == CFindBar::kCmdClose) {
        ui.Enable(true);
        return true;
    }
    return CEventListContainer::OnUpdateContainerCommand(id, ui);
}

int CSearchContainer::OnNotify(const CNotifyRecord &record)
{
    if (record.code == kNotifyFocusGained) {
        // The list tells of its focus without naming itself.
        SetFocusedPane(record.sender ? record.sender : m_listWnd);
        return 0;
    }
    if (record.code != kNotifyKeyDown)
        return CEventListContainer::OnNotify(record);
    const bool backTab = record.key == Qt::Key_Backtab;
    const bool tab = record.key == Qt::Key_Tab || backTab;
    const bool ctrl = (record.flags & kModCtrl) != 0;
    // Tab and Backtab behave alike: they toggle between the list and the bar. Ctrl+Tab and a
    // hidden bar go to the base class.
    if (tab && !ctrl && m_findBar && !m_findBar->isHidden()) {
        if (ListHasFocus())
            FocusFindBar();
        else if (m_listWnd)
            m_listWnd->setFocus(Qt::TabFocusReason);
        return 1;
    }
    // Ctrl+F is reported as handled even when the bar is hidden and FocusFindBar does nothing.
    if (record.key == Qt::Key_F && ctrl) {
        FocusFindBar();
        return 1;
    }
    return CEventListContainer::OnNotify(record);
}
