/*
 * Gives a container a framed calendar view and the load steps its derived containers share.
 * AttachView, run once from a derived constructor, wraps the view's window in a border window,
 * links the view to the container and loads its options. A load then calls SyncSidePanes to point
 * the TaskPad and Date Navigator at the new period, RepaintSidePanes once items are in, and
 * FinishLoad to redraw and retitle. Page Up and Page Down step a period, and CWaitCursor shows the
 * wait cursor for as long as it lives.
 */
#include "containers/month/FramedViewContainer.h"

#include "containers/base/ViewKinds.h"
#include "core/document/CalendarDocument.h"
#include "views/base/CalendarViewWnd.h"

#include <QResizeEvent>

CFramedViewContainer::CFramedViewContainer(QWidget *parent) : CMainViewContainer(parent) {}

CFramedViewContainer::~CFramedViewContainer() = default;

CFramedViewContainer::CWaitCursor::CWaitCursor(IContainerPrompts *prompts) : m_prompts(prompts)
{
    if (m_prompts)
        m_prompts->SetWaitCursor(true);
}

CFramedViewContainer::CWaitCursor::~CWaitCursor()
{
    if (m_prompts)
        m_prompts->SetWaitCursor(false);
}

void CFramedViewContainer::AttachView(CCalendarViewCtrl &view, int kind, int frameId, int viewId,
                                      bool sidePaneDefault, bool detailsDefault)
{
    m_sidePaneShown = sidePaneDefault;
    m_detailsPaneShown = detailsDefault;
    m_view = &view;
    m_frame = new CBorderWnd(this);
    m_frame->setObjectName(QStringLiteral("frame%1").arg(frameId));
    m_viewWnd = new CCalendarViewWnd(view, m_frame);
    m_viewWnd->setObjectName(QStringLiteral("view%1").arg(viewId));
    m_frame->SetChild(m_viewWnd);
    view.SetContainer(this);
    // SetViewKind fills m_sectionIndex, which the next line hands to the view window.
    SetViewKind(kind, ViewKind::SectionIndexOf(kind));
    m_viewWnd->SetSectionIndex(m_sectionIndex);
    view.ReloadOptions();
    LoadPaneOptions(true);
    // The view window is the pane that holds focus at first.
    m_focusedPane = m_viewWnd;
}

void CFramedViewContainer::resizeEvent(QResizeEvent *event)
{
    CMainViewContainer::resizeEvent(event);
    // The frame fills the whole container on every resize; the view window sits inside it.
    if (m_frame)
        m_frame->setGeometry(rect());
}

QString CFramedViewContainer::GetCaptionText() const
{
    return m_view ? m_view->GetCaption() : QString();
}

int CFramedViewContainer::OnNotify(const CNotifyRecord &record)
{
    if (record.code != kNotifyKeyDown)
        return CMainViewContainer::OnNotify(record);
    if (record.key == Qt::Key_PageUp || record.key == Qt::Key_PageDown) {
        // Flags equal to kSingleStepFlags mark a single step, but StepByKey here ignores that flag
        // and moves a whole period either way; returning 1 marks the key as handled.
        StepByKey(record.key == Qt::Key_PageDown, record.flags == kSingleStepFlags);
        return 1;
    }
    return CMainViewContainer::OnNotify(record);
}

void CFramedViewContainer::StepByKey(bool forward, bool)
{
    if (forward)
        GoNextPeriod();
    else
        GoPrevPeriod();
}

void CFramedViewContainer::CheckReload(HRESULT hr)
{
    // Only failing reload results reach the session error handler.
    if (!IsReloadSuccess(hr))
        HandleSessionError(hr);
}

void CFramedViewContainer::SyncSidePanes(const CDateTime &date, const CDateTime &selectionStart, int unit,
                                         int days)
{
    if (ITaskPadPort *taskPad = Context().taskPad) {
        taskPad->SetDate(date);
        taskPad->ScrollFullyLeft();
    }
    if (IDateNavigatorPort *navigator = Context().navigator) {
        navigator->Repaint();
        // The selection covers every weekday, whatever the container's day filter.
        navigator->SetSelection(selectionStart, unit, days, IDateNavigatorPort::kAllWeekdays);
    }
}

void CFramedViewContainer::RepaintSidePanes()
{
    // With the side pane hidden, neither the navigator nor the TaskPad is repainted.
    if (!m_sidePaneShown)
        return;
    if (IDateNavigatorPort *navigator = Context().navigator)
        navigator->Repaint();
    // The TaskPad is refreshed only while it is shown.
    if (ITaskPadPort *taskPad = Context().taskPad; taskPad && taskPad->IsShown())
        taskPad->Refresh(false);
}

void CFramedViewContainer::FinishLoad(bool keepStatus)
{
    if (m_view) {
        m_view->Refresh(true);
        m_view->InvalidateAll();
    }
    if (IContainerMainWindow *main = Context().mainWindow)
        main->SetInfoBarTitle(GetCaptionText());
    // With keepStatus the count pane is left as it is.
    if (!keepStatus)
        UpdateCountPane();
}
