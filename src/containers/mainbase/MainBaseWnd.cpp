// The main base window.
#include "containers/mainbase/MainBaseWnd.h"

#include "containers/base/ViewKinds.h"
#include "containers/mainbase/MainBaseLayout.h"
#include "containers/mainbase/MainBasePointers.h"
#include "containers/mainbase/MainBaseShell.h"
#include "containers/mainbase/MainBaseTaskPad.h"
#include "containers/mainbase/ViewSwitchRule.h"
#include "containers/preview/PreviewPane.h"
#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/system/Profile.h"
#include "toolkit/navigator/DateNavigatorBar.h"
#include "toolkit/navigator/DateNavigatorWnd.h"
#include "toolkit/style/MenuLook.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>

namespace {
// These numbers are the view kinds. They also give the creation order, so kind k is stored at
// m_containers[k - 1].
constexpr int kDay = 1, kMultiDay = 2, kWeek = 3, kMonth = 4, kYear = 5, kEventList = 6, kTasks = 7, kSearch = 8;

// Day through Year count as calendar views. Event List, Tasks and Search Results do not.
bool IsCalendarKind(int kind) { return kind >= 1 && kind <= 5; }

// The program's clock, so that a day change and a test's clock reach the views alike.
CDateTime Today() { return GetNow().DatePart(); }
} // namespace

// Mouse tracking lets mouseMoveEvent change the splitter cursor without a pressed button. Strong
// focus lets focusInEvent pass the focus on to the current view.
CMainBaseWnd::CMainBaseWnd(IMainBaseShell *shell, QWidget *parent) : QWidget(parent), m_shell(shell)
{
    setObjectName(QStringLiteral("MainBaseWnd"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

// Removes the application-wide filter installed by Create and clears the published Date Navigator
// pointer.
CMainBaseWnd::~CMainBaseWnd()
{
    qApp->removeEventFilter(this);
    CMainBasePointers::ClearDateNavigator();
    // The TaskPad belongs to its maker, not to the bar it was lent to.
    if (m_taskPad && m_taskPad->Widget())
        m_taskPad->Widget()->setParent(nullptr);
}

// Asks the factory for kinds 1 to 8 in order. A null container or widget returns false at once:
// containers already made stay stored, and no bar or preview is made. The preview's key target and
// focus-child handler read m_current at each call, so they follow view switches. The event filter
// is installed last.
bool CMainBaseWnd::Create(const ContainerFactory &factory, IMainBaseTaskPad *taskPad)
{
    for (int i = 0; i < 8; ++i) {
        IMainBaseContainer *container = factory ? factory(i + 1, this) : nullptr;
        if (!container || !container->Widget())
            return false;
        m_containers[std::size_t(i)] = container;
        QWidget *w = container->Widget();
        w->setParent(this);
        w->setProperty("controlId", kContainerIds[std::size_t(i)]);
        w->hide();
    }
    m_bar = new CDateNavigatorBar(this);
    m_bar->setProperty("controlId", kBarId);
    m_taskPad = taskPad;
    if (m_taskPad && m_taskPad->Widget())
        m_bar->SetTaskPad(m_taskPad->Widget());
    m_preview = new CPreviewPane(this);
    m_preview->setProperty("controlId", kPreviewId);
    m_preview->SetKeyTarget([this]() -> INotifyTarget * { return m_current ? m_current->GetNotifyTarget() : nullptr; });
    m_preview->SetFocusChildHandler([this](QWidget *child) {
        if (m_current)
            m_current->SetFocusChild(child);
    });
    m_bar->hide();
    m_preview->hide();
    CMainBasePointers::Publish(this, m_bar->Navigator(), m_taskPad ? m_taskPad->Widget() : nullptr, m_preview);
    qApp->installEventFilter(this);
    return true;
}

// The wish is kept in m_barWanted even when there is no room to place the bar; Layout shows it
// later once the window is wide enough.
void CMainBaseWnd::ShowBar(bool show)
{
    m_barWanted = show;
    // Placed before it shows: shown at its old size, the Date Navigator would fill and mark
    // months for that size first.
    if (show && m_bar->isHidden()) {
        const QRect bar = BarRect();
        // A null BarRect (layout skipped or bar too narrow) shows the bar without placing it
        // first.
        if (!bar.isNull()) {
            m_bar->setGeometry(bar);
            m_bar->PlaceNow();
        }
    }
    m_bar->setVisible(show);
}

QRect CMainBaseWnd::BarRect() const
{
    const MainBaseLayoutResult r = LayoutFor(width(), height(), true);
    return r.skip || r.barTooNarrow ? QRect() : r.bar;
}

// barVisible is passed separately from the bar's actual state, so Layout can plan for a bar that
// is wanted but still hidden.
MainBaseLayoutResult CMainBaseWnd::LayoutFor(int cx, int cy, bool barVisible) const
{
    MainBaseLayoutInput in;
    in.cx = cx;
    in.cy = cy;
    in.previewVisible = !m_preview->isHidden();
    in.previewHeight = m_preview->height();
    in.barVisible = barVisible;
    in.barWidth = m_bar->width();
    in.monthWidth = MonthWidth();
    return CMainBaseLayout::Layout(in);
}

// For example, kind 4 (Month) returns m_containers[3]. Any kind outside 1 to 8 gives null.
IMainBaseContainer *CMainBaseWnd::Container(int viewKind) const
{
    // Creation order: Day, Multi-day, Week, Month, Year, Event List, Tasks, Search Results.
    if (viewKind < 1 || viewKind > 8)
        return nullptr;
    return m_containers[std::size_t(viewKind - 1)];
}

// The width is 0 before Create has made the bar.
int CMainBaseWnd::MonthWidth() const { return m_bar ? m_bar->Navigator()->Engine().GetMetrics().monthWidth : 0; }

// A failing code goes to the shell once. The false result makes each caller stop the step it was
// taking.
bool CMainBaseWnd::Check(HRESULT code)
{
    if (CViewSwitchRule::IsSuccess(code))
        return true;
    if (m_shell)
        m_shell->HandleSessionError(code);
    return false;
}

void CMainBaseWnd::SetTaskPadOwner(IMainBaseContainer *owner)
{
    if (m_taskPad)
        m_taskPad->SetOwner(owner);
}

// ---- Layout ----

void CMainBaseWnd::Layout(int cx, int cy)
{
    // No layout happens before Create or while the shell suspends layout.
    if (!m_bar || (m_shell && m_shell->IsLayoutSuspended()))
        return;
    // A bar the view wants is laid out again once the window has room for it: a window laid
    // out small at first (before the window manager sizes it) keeps the view's choice.
    const MainBaseLayoutResult r = LayoutFor(cx, cy, m_barWanted);
    if (r.skip)
        return;
    if (!r.preview.isNull())
        m_preview->setGeometry(r.preview);
    // Hiding for lack of room leaves m_barWanted set, so the next branch shows the bar again at a
    // larger size.
    if (r.barTooNarrow) {
        m_bar->hide();
    } else if (m_barWanted && m_bar->isHidden() && !r.bar.isNull()) {
        m_bar->setGeometry(r.bar);
        m_bar->show();
        if (m_taskPad && m_bar->IsTaskPadShown())
            m_taskPad->RefreshRows();
        // The count pane adds the TaskPad's count only while the TaskPad shows.
        if (m_current)
            m_current->UpdateCountPane();
    }
    // The bar's geometry is set again whenever the layout has a rect for it, which covers a bar
    // that was already shown.
    if (!r.bar.isNull())
        m_bar->setGeometry(r.bar);
    if (m_current)
        m_current->Widget()->setGeometry(r.view);
    // The strips are recomputed after every geometry change, so splitter hit tests and cursors
    // match what is drawn.
    UpdateStrips();
    update();
}

void CMainBaseWnd::LayoutNow() { Layout(width(), height()); }

void CMainBaseWnd::UpdateStrips()
{
    // A hidden preview or bar is passed as a null rect, so it gets no strip. Without a current
    // view there is no container to split against.
    const bool has = m_current != nullptr;
    const QRect container = has ? m_current->Widget()->geometry() : QRect();
    m_horizontalStrip =
        CMainBaseLayout::HorizontalStrip(has, container, m_preview->isHidden() ? QRect() : m_preview->geometry());
    m_verticalStrip = CMainBaseLayout::VerticalStrip(has, container, m_bar->isHidden() ? QRect() : m_bar->geometry());
}

void CMainBaseWnd::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutNow();
}

void CMainBaseWnd::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (m_current)
        m_current->TakeFocus();
}

// ---- Splitters ----

void CMainBaseWnd::mousePressEvent(QMouseEvent *event)
{
    // A drag starts only on a left press that m_splitter.Begin accepts against the strips. Every
    // other press gets the default handling.
    if (event->button() != Qt::LeftButton ||
        !m_splitter.Begin(event->position().toPoint(), rect(), m_verticalStrip, m_horizontalStrip, MonthWidth())) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Grabbing the mouse keeps moves and the release coming while the pointer leaves the strip.
    // The tracker line is made once and reused.
    grabMouse();
    if (!m_tracker)
        m_tracker = new QRubberBand(QRubberBand::Line, this);
    m_tracker->setGeometry(m_splitter.GetTrackerShape());
    m_tracker->show();
    m_tracker->raise();
}

void CMainBaseWnd::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (!m_splitter.IsDragging()) {
        const CMenuLook &look = CMenuLook::Instance();
        // Where both strips contain the point, the row-splitter cursor wins because it is tested
        // first.
        if (m_horizontalStrip.contains(p))
            setCursor(look.GetCursor(CMenuLook::kCursorRowSplitter));
        else if (m_verticalStrip.contains(p))
            setCursor(look.GetCursor(CMenuLook::kCursorColumnSplitter));
        else
            unsetCursor();
        return;
    }
    // The tracker is moved only when Move reports a change.
    if (m_splitter.Move(p))
        m_tracker->setGeometry(m_splitter.GetTrackerShape());
}

void CMainBaseWnd::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_splitter.IsDragging()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    EndDrag(true);
}

bool CMainBaseWnd::eventFilter(QObject *watched, QEvent *event)
{
    // Any key, or the application losing the user's attention, ends a splitter drag (this
    // window's or the Date Navigator bar's) without applying it; the key goes on as usual.
    const bool key = event->type() == QEvent::KeyPress;
    // The filter sees every application event and returns the base result, so the key still
    // reaches its target.
    if (key || event->type() == QEvent::ApplicationDeactivate) {
        if (m_splitter.IsDragging())
            EndDrag(false);
        if (m_bar && m_bar->IsTracking())
            m_bar->CancelTracking();
    }
    return QWidget::eventFilter(watched, event);
}

void CMainBaseWnd::EndDrag(bool apply)
{
    // With apply false, only the grab, the tracker and the strips are dealt with, and no geometry
    // changes.
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    if (m_tracker)
        m_tracker->hide();
    const bool previewVisible = !m_preview->isHidden();
    const CMainBaseSplitter::Mode mode = m_splitter.GetMode();
    const CMainBaseSplitter::Applied a =
        m_splitter.End(apply, width(), height(), previewVisible, m_preview->height());
    if (apply && mode == CMainBaseSplitter::Vertical) {
        m_bar->setGeometry(a.bar);
        if (m_current)
            m_current->Widget()->setGeometry(a.container);
    } else if (apply && mode == CMainBaseSplitter::Horizontal && a.previewDelta != 0) {
        const int d = a.previewDelta;
        m_preview->setGeometry(m_preview->geometry().adjusted(0, d, 0, 0));
        if (m_current)
            m_current->Widget()->setGeometry(m_current->Widget()->geometry().adjusted(0, 0, 0, d));
        if (!m_bar->isHidden())
            m_bar->setGeometry(m_bar->geometry().adjusted(0, 0, 0, d));
    }
    UpdateStrips();
}

// ---- Attaching ----

void CMainBaseWnd::SetDataFile(CCalendarDocument *document, bool chooseFirstView)
{
    if (!m_bar)
        return;
    // A document that is not open is treated the same as no document.
    m_document = document && document->IsOpen() ? document : nullptr;
    CDateTime date = Today();
    // The navigator keeps its current date when it has one, and falls back to today.
    m_bar->Navigator()->SetSelection(m_bar->Navigator()->Engine().GetCurDate().IsValid()
                                         ? m_bar->Navigator()->Engine().GetCurDate()
                                         : date,
                                     1, 1);
    if (m_document) {
        for (IMainBaseContainer *c : m_containers)
            c->SetDocument(m_document);
        m_bar->Navigator()->SetDataFile(&m_document->GetDataFile());
        // A calendar view reloads on the day it had in focus, not on the first shown day.
        if (m_current && IsCalendarKind(m_current->GetViewKind()) && m_current->GetFocusedDate().IsValid())
            date = m_current->GetFocusedDate();
        // The Day view is chosen only when no view is current and the caller asks for it.
        if (!m_current && chooseFirstView) {
            m_current = Container(kDay);
            m_preview->setVisible(m_current->GetShowDetails());
            ShowBar(m_current->GetShowNavigator());
            m_current->Widget()->show();
            LayoutNow();
        }
    } else {
        for (IMainBaseContainer *c : m_containers)
            c->SetDocument(nullptr);
        m_bar->Navigator()->SetDataFile(nullptr);
    }
    // The filter is resolved even without a document, but the reload runs only with one. The info
    // bar is set only when both succeed.
    bool attached = true;
    if (m_current) {
        SetTaskPadOwner(m_current);
        date = date.DatePart();
        attached = Check(m_current->ResolveFilter());
        if (attached && m_document)
            attached = Check(m_current->Reload(date));
        if (attached && m_shell) {
            m_shell->SetInfoBarMode(m_current->GetViewKind());
            m_shell->ShowInfoBarText(m_current->GetFilterText());
        }
    }
    if (!m_document && m_shell) {
        m_shell->SetInfoBarTitle(QString());
        m_shell->ShowInfoBarText(QString());
    }
    // Without a document the window is disabled and hidden, its preview is cleared, and the focus
    // goes to the parent.
    setEnabled(m_document != nullptr);
    if (!m_document)
        m_preview->ShowItem(nullptr);
    setVisible(m_document != nullptr);
    if (m_document && m_current)
        m_current->TakeFocus();
    else if (parentWidget())
        parentWidget()->setFocus();
}

// ---- Switching ----

void CMainBaseWnd::SwitchTo(IMainBaseContainer *target, const CDateTime &given, int index, bool workWeek)
{
    if (!target)
        return;
    // Kind 0 stands for no current view. The day looked at is taken only from a calendar view.
    int currentKind = m_current ? m_current->GetViewKind() : 0;
    CDateTime looked = m_current && IsCalendarKind(currentKind) ? m_current->GetFocusedDate() : CDateTime::Null();
    // After a list the calendar views go on from the day last looked at in one of them.
    if (!IsCalendarKind(currentKind) && m_lastCalendarDay.IsValid()) {
        // After a list, the day last seen in a calendar view is used, and the switch is ruled as
        // if leaving the Day view.
        looked = m_lastCalendarDay;
        currentKind = kDay;
    }
    const CDateTime date = CViewSwitchRule::DateFor(given, currentKind, looked, target->GetFocusedDate());
    if (m_current)
        m_current->FinishPendingWork();
    const bool multiDay = target->GetViewKind() == kMultiDay;
    // Switching to the view already shown, on the same date and with the same multi-day setup,
    // only repaints it.
    if (CViewSwitchRule::IsNoOp(target == m_current, target->GetShownDate(), date, multiDay, index,
                                target->GetDayCount(), workWeek, target->IsWorkWeek())) {
        target->Widget()->update();
        return;
    }
    SetTaskPadOwner(target);
    // A remembered child outside the target's widget, such as one in the preview pane, is
    // forgotten so TakeFocus falls back to the view.
    if (QWidget *focus = target->GetFocusChild(); focus && !target->Widget()->isAncestorOf(focus))
        target->SetFocusChild(nullptr);
    // Index n means n + 1 days; for example, index 4 gives 5 days. Index 0 keeps the stored day
    // count. Both values are written to the view's section.
    if (multiDay && index != 0) {
        target->SetDayCount(index + 1, workWeek);
        const QString section = target->GetSection();
        WriteProfileInt(section, QStringLiteral("MDN"), index + 1);
        WriteProfileInt(section, QStringLiteral("WW"), workWeek ? 1 : 0);
    }
    // The filter is resolved only for a different view. A failure here stops before the bar or the
    // walks are touched.
    if (target != m_current && m_document && !Check(target->ResolveFilter()))
        return;
    // The Date Navigator shows its months before the load, which then marks their busy days
    // in its own pass over the file.
    const bool barWasWanted = m_barWanted;
    const bool barWasHidden = m_bar->isHidden();
    CBusyDaysNavigator &navigator = m_bar->Navigator()->Engine();
    // Every return after this point must call DeferWalks(false), as both exits below do.
    navigator.DeferWalks(true);
    if (target != m_current && m_document && target->GetShowNavigator() && barWasHidden) {
        m_preview->setVisible(target->GetShowDetails());
        ShowBar(true);
    }
    // A view not shown yet still has its first, tiny size: its load would lay its items out
    // for that and again once it is placed. It takes the place of the view it follows.
    if (m_current && target != m_current && target->Widget()->isHidden())
        target->Widget()->setGeometry(m_current->Widget()->geometry());
    // On failure the bar's wish is restored and the bar is hidden again. The preview goes back to
    // the current view's choice.
    if (!LoadInPlace(target, [&] { return target->Reload(date); })) {
        if (barWasHidden && !m_bar->isHidden()) {
            ShowBar(barWasWanted);
            m_bar->hide();
            if (m_current)
                m_preview->setVisible(m_current->GetShowDetails());
        }
        navigator.DeferWalks(false);
        return;
    }
    if (target != m_current)
        MakeCurrent(target, true, barWasHidden);
    navigator.DeferWalks(false);
}

// Nothing is released when the target is already current. On failure the left view reloads its own
// date, and the result of that reload is not checked.
bool CMainBaseWnd::LoadInPlace(IMainBaseContainer *target, const std::function<HRESULT()> &load)
{
    // Every view loads its items when it is shown, so the one left needs them no more; letting
    // go of them first means a large calendar never holds two views' items at once.
    IMainBaseContainer *left = target != m_current ? m_current : nullptr;
    if (left)
        left->ReleaseItems();
    if (Check(load()))
        return true;
    // The switch failed and the view stays: it shows its items again.
    if (left)
        left->Reload(CDateTime::Null());
    return false;
}

void CMainBaseWnd::MakeCurrent(IMainBaseContainer *target, bool navigatorAllowed, bool barWasHidden)
{
    if (m_current && m_current != target) {
        // The remembered day lets SwitchTo continue from it after a list, tasks or search view.
        if (IsCalendarKind(m_current->GetViewKind()) && m_current->GetFocusedDate().IsValid())
            m_lastCalendarDay = m_current->GetFocusedDate();
        m_current->DropTransientState();
        m_current->Widget()->hide();
    }
    m_current = target;
    if (m_shell) {
        m_shell->SetInfoBarMode(target->GetViewKind());
        m_shell->ShowInfoBarText(target->GetFilterText());
    }
    m_preview->setVisible(target->GetShowDetails());
    barWasHidden = barWasHidden || m_bar->isHidden();
    // Passing false for navigatorAllowed hides the bar for the list, tasks and search views.
    ShowBar(navigatorAllowed && target->GetShowNavigator());
    // The view loaded while the bar was hidden (after a list view), when the TaskPad takes no
    // rows: it fills now that it shows.
    if (barWasHidden && !m_bar->isHidden() && m_taskPad && m_bar->IsTaskPadShown())
        m_taskPad->RefreshRows();
    target->Widget()->show();
    target->UpdateCountPane();
    target->TakeFocus();
    LayoutNow();
}

void CMainBaseWnd::ShowDayView(const CDateTime &date) { SwitchTo(Container(kDay), date, 0, false); }

void CMainBaseWnd::ShowMultiDayView(int index, bool workWeek, const CDateTime &date)
{
    SwitchTo(Container(kMultiDay), date, index, workWeek);
}

void CMainBaseWnd::ShowWeekView(const CDateTime &date) { SwitchTo(Container(kWeek), date, 0, false); }
void CMainBaseWnd::ShowMonthView(const CDateTime &date) { SwitchTo(Container(kMonth), date, 0, false); }
void CMainBaseWnd::ShowYearView(const CDateTime &date) { SwitchTo(Container(kYear), date, 0, false); }

void CMainBaseWnd::ShowListView(bool search)
{
    if (!m_bar)
        return;
    if (search) {
        if (m_current)
            m_current->FinishPendingWork();
        IMainBaseContainer *target = Container(kSearch);
        if (!LoadInPlace(target, [target] { return target->StartEmptySearch(); }))
            return;
        if (target != m_current) {
            SetTaskPadOwner(nullptr);
            MakeCurrent(target, false);
        }
        return;
    }
    IMainBaseContainer *target = Container(kEventList);
    if (target == m_current)
        return;
    if (m_current)
        m_current->FinishPendingWork();
    if (m_document && !Check(target->ResolveFilter()))
        return;
    if (!LoadInPlace(target, [target] { return target->Reload(CDateTime::Null()); }))
        return;
    SetTaskPadOwner(nullptr);
    MakeCurrent(target, false);
}

void CMainBaseWnd::ShowTaskView()
{
    IMainBaseContainer *target = Container(kTasks);
    if (!target || target == m_current)
        return;
    if (m_current)
        m_current->FinishPendingWork();
    SetTaskPadOwner(nullptr);
    if (m_document && !Check(target->ResolveFilter()))
        return;
    if (!LoadInPlace(target, [target] { return target->Reload(CDateTime::Null()); }))
        return;
    MakeCurrent(target, false);
}

// Only kind 1 is handled. If the Day view did not become current (the switch failed), nothing is
// selected. A duration of one day or more focuses the all-day banner; 1.5 hours selects start to
// start plus 1.5 hours.
void CMainBaseWnd::ShowItemInDayView(int kind, const CDateTime &start, const CDateSpan &duration)
{
    if (kind != 1 || !start.IsValid())
        return;
    ShowDayView(start.DatePart());
    IMainBaseContainer *day = Container(kDay);
    if (m_current != day)
        return;
    if (duration.GetTotalDays() >= 1.0)
        day->FocusAllDayBanner();
    else
        day->SelectTimeRange(start, start + duration);
}

// Fixed commands are handled first. Any other id is tried as a multi-day command, which supplies
// the index and the work-week flag. The result is false when the id is not one of this window's
// commands.
bool CMainBaseWnd::OnCommand(int id)
{
    int index = 0;
    bool workWeek = false;
    switch (id) {
    case kCmdDay: ShowDayView(); return true;
    case kCmdWeek: ShowWeekView(); return true;
    case kCmdMonth: ShowMonthView(); return true;
    case kCmdYear: ShowYearView(); return true;
    case kCmdEventList: ShowListView(false); return true;
    case kCmdFind: ShowListView(true); return true;
    case kCmdTasks: ShowTaskView(); return true;
    case kCmdDetailsPane: ToggleDetailsPane(); return true;
    case kCmdDateNavigator: ToggleDateNavigator(); return true;
    case kCmdTaskPad: ToggleTaskPad(); return true;
    default: break;
    }
    if (CViewSwitchRule::MultiDayIndexForCommand(id, index, workWeek)) {
        ShowMultiDayView(index, workWeek);
        return true;
    }
    return false;
}

// ---- Toggles and options ----

bool CMainBaseWnd::PaneState(int commandId, bool &checked) const
{
    // The result tells whether the command is enabled, and checked tells whether it is ticked.
    // Both are false without an open document and a current view.
    checked = false;
    if (!m_document || !m_document->IsOpen() || !m_current)
        return false;
    const int kind = m_current->GetViewKind();
    const bool barShown = m_bar && m_bar->isVisible();
    switch (commandId) {
    case kCmdDateNavigator:
        checked = barShown;
        // The Date Navigator can be toggled in the Day through Month views. The TaskPad can be
        // toggled only while the bar shows. The preview pane can be toggled in every view except
        // Year.
        return kind >= ViewKind::Day && kind <= ViewKind::Month;
    case kCmdTaskPad:
        checked = m_bar && m_bar->IsTaskPadShown();
        return barShown;
    case kCmdDetailsPane:
        checked = m_preview && m_preview->isVisible();
        return kind != ViewKind::Year;
    default:
        return false;
    }
}

void CMainBaseWnd::ToggleDetailsPane()
{
    if (!m_preview)
        return;
    const bool show = m_preview->isHidden();
    m_preview->setVisible(show);
    if (m_current) {
        WriteProfileInt(m_current->GetSection(), QStringLiteral("SDP"), show ? 1 : 0);
        m_current->SetShowDetails(show);
    }
    // The layout runs before UpdateDetailsPane, so the pane already has its size. When the pane is
    // hidden, its remembered focus child is dropped and the view takes the focus.
    LayoutNow();
    if (m_current) {
        m_current->UpdateDetailsPane();
        if (!show) {
            m_current->SetFocusChild(nullptr);
            m_current->TakeFocus();
        }
    }
}

void CMainBaseWnd::ToggleDateNavigator()
{
    if (!m_bar)
        return;
    const bool show = m_bar->isHidden();
    // Showing is refused, with a warning, when the window cannot fit a month. The bar is then
    // widened to at least one month width plus 8.
    if (show && !CMainBaseLayout::HasRoomForBar(width(), MonthWidth())) {
        if (m_shell)
            m_shell->ShowWarningText(tr("There is not enough room to show the Date Navigator bar. Resize the main "
                                        "window or decrease the font size of Date Navigator."));
        return;
    }
    if (show && m_bar->width() < MonthWidth() + 8)
        m_bar->resize(MonthWidth() + 8, m_bar->height());
    ShowBar(show);
    if (show && m_taskPad && m_bar->IsTaskPadShown())
        m_taskPad->RefreshRows();
    if (m_current) {
        WriteProfileInt(m_current->GetSection(), QStringLiteral("SSP"), show ? 1 : 0);
        m_current->SetShowNavigator(show);
        if (!show)
            m_current->FocusView();
        // The count pane includes the TaskPad count only while the bar shows, so it is refreshed
        // on every toggle.
        m_current->UpdateCountPane();
    }
    LayoutNow();
}

void CMainBaseWnd::ToggleTaskPad()
{
    if (!m_bar)
        return;
    const bool wasShown = m_bar->IsTaskPadShown();
    m_bar->ToggleTaskPad();
    // Hiding the TaskPad moves the focus to the view. Showing it refreshes its rows.
    if (wasShown && m_current)
        m_current->FocusView();
    if (!wasShown && m_taskPad)
        m_taskPad->RefreshRows();
    if (m_current)
        m_current->UpdateCountPane();
}

void CMainBaseWnd::ApplyOptions()
{
    for (IMainBaseContainer *c : m_containers)
        if (c)
            c->ApplyOptions();
    if (m_taskPad)
        m_taskPad->ReloadOptions();
    if (m_bar)
        UpdateStrips();
}

void CMainBaseWnd::ResizeDateNavigatorBar()
{
    if (!m_bar)
        return;
    m_bar->ReloadOptions();
    const int u = MonthWidth();
    const int columns = std::max(1, m_bar->Navigator()->Engine().GetMonthsAcross());
    const QRect g = m_bar->geometry();
    // The width is month width times months across plus 8, with at least one column. For example,
    // 2 columns of 180 give 368.
    m_bar->setGeometry(g.x(), g.y(), u * columns + 8, g.height());
    LayoutNow();
    m_bar->repaint();
}

void CMainBaseWnd::OnSysColorChange()
{
    for (IMainBaseContainer *c : m_containers)
        if (c)
            c->ReloadColors();
}

void CMainBaseWnd::SavePaneSizes()
{
    if (!m_bar)
        return;
    m_preview->SaveHeight();
    m_bar->SaveSizes();
}

void CMainBaseWnd::RestorePaneSizes()
{
    if (!m_bar)
        return;
    const int height = CPreviewPane::GetStoredHeight();
    const QRect p = m_preview->geometry();
    // The preview keeps its bottom edge and takes the stored height. An unplaced preview ends kGap
    // above the window's bottom.
    const int bottom = p.isNull() ? this->height() - CMainBaseLayout::kGap : p.y() + p.height();
    m_preview->setGeometry(p.x(), bottom - height, p.width(), height);

    // Columns and rows come from the Calendar section, defaulting to 1 and 10. The bar keeps its
    // right edge.
    const int columns = GetProfileInt(QStringLiteral("Calendar"), QStringLiteral("CL"), 1);
    const int rows = GetProfileInt(QStringLiteral("Calendar"), QStringLiteral("RS"), 10);
    const int width = CMainBaseLayout::RestoredBarWidth(columns, MonthWidth());
    const QRect b = m_bar->geometry();
    const int right = b.isNull() ? this->width() - CMainBaseLayout::kGap : b.x() + b.width();
    m_bar->setGeometry(right - width, b.y(), width, b.height());
    m_bar->SetMonthsDown(rows);
    LayoutNow();
}
