/*
 * Shows a one-month navigator engine as a frameless popup under a date picker, turning Qt mouse
 * and key events into engine calls through m_host, which also carries the engine's notifications
 * to the owner. Create lays out the engine and fixes the popup to one month with kInset on each
 * side; SetDate sets the selection and the date handed back on cancel; ShowAt and Hide open and
 * close it. A choice (Enter, or a click the engine turns into a chosen date) and a cancel (Escape,
 * Tab, Alt+Up, Alt+F4, focus leaving, or a close) each reach the owner as a notification.
 * g_dropDownOpen lets IsAnyOpen tell whether one is showing.
 */
#include "toolkit/navigator/DateDropDown.h"

#include "core/dates/DateRules.h"
#include "toolkit/drawing/DrawHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// One flag for every drop-down: set on show, cleared on hide, on close, and on destruction while
// visible.
bool g_dropDownOpen = false;
}

CDateDropDown::CDateDropDown(QWidget *picker)
    : QWidget(picker, Qt::Popup | Qt::FramelessWindowHint), m_host(this, QPoint(kInset, kInset))
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The engine's repeat timers for the month arrows fire through the host back into the engine.
    m_host.SetTimerHandler([this](int id) { m_engine.OnTimer(id); });
}

CDateDropDown::~CDateDropDown()
{
    if (isVisible())
        g_dropDownOpen = false;
}

bool CDateDropDown::Create(int controlId, bool weekNumbers, CNavigatorWidgetHost::Owner owner)
{
    m_host.SetOwner(std::move(owner));
    // The last argument is true, so the drop-down's month has a today bar.
    if (!m_engine.LoadLayout(&m_host, controlId, weekNumbers, true))
        return false;
    const NavigatorMetrics &m = m_engine.GetMetrics();
    // One month with kInset around it; the engine is then sized to exactly one month, so SetSize
    // makes a one-by-one grid.
    setFixedSize(m.monthWidth + 2 * kInset, m.monthHeight + 2 * kInset);
    m_engine.SetGridSize(1, 1);
    m_engine.SetSize(m.monthWidth, m.monthHeight);
    m_created = true;
    return true;
}

bool CDateDropDown::SetDate(const CDateTime &date)
{
    if (!date.IsValid())
        return false;
    // Kept for Cancel, which sends it back as the date to return to.
    m_kept = date;
    // Selected as a single day; an invalid date changes nothing and returns false.
    return m_engine.SetSelection(date, CDateNavigator::UnitDay, 1, true);
}

void CDateDropDown::ShowAt(const QPoint &screenTopLeft)
{
    // A new showing starts with no choice made.
    m_closing = false;
    g_dropDownOpen = true;
    // The picker keeps its drop-down for as long as its window lives, over midnight too.
    m_engine.UpdateToday();
    move(screenTopLeft);
    show();
    setFocus(Qt::PopupFocusReason);
}

void CDateDropDown::Hide()
{
    g_dropDownOpen = false;
    // While m_hiding is set, Cancel and closeEvent report no cancel, so a hide by code is not
    // taken as one.
    m_hiding = true;
    hide();
    m_hiding = false;
}

CDateTime CDateDropDown::GetCurrentDate() const
{
    // Before Create the engine has no layout, and today's date is returned.
    return m_created ? m_engine.GetCurDate() : GetToday();
}

bool CDateDropDown::IsAnyOpen() { return g_dropDownOpen; }

void CDateDropDown::Cancel()
{
    // Only a visible drop-down cancels, and not during Hide; the owner gets the date last given to
    // SetDate.
    if (!isVisible() || m_hiding)
        return;
    NavigatorNotification n;
    n.controlId = m_engine.GetControlId();
    n.code = CDateNavigator::NotifyCancelled;
    n.date = m_kept;
    m_host.Notify(n);
}

void CDateDropDown::MoveBy(int days, int months, int reason)
{
    CDateTime date = m_engine.GetCurDate();
    if (months != 0) {
        // Month steps keep the day of the month through AddMonths; when it fails the date stays
        // put.
        if (!AddMonths(date, date.GetDay(), months))
            return;
    } else {
        AddDays(date, days);
    }
    // The engine scrolls when the new date leaves the shown month and tells the owner, with the
    // reason.
    m_engine.SetCurDate(date, reason, true);
}

void CDateDropDown::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const NavigatorColors &c = m_engine.GetColors();
    painter.fillRect(rect(), ToQColor(c.window));
    // The frame, then two rings in the border colour and two in the window colour.
    QRect ring = rect();
    painter.setPen(ToQColor(c.border));
    painter.drawRect(ring.adjusted(0, 0, -1, -1));
    // The frame is at the edge and the rings 3 and 4 pixels in, with window colour showing between
    // them.
    ring.adjust(3, 3, -3, -3);
    for (int i = 0; i < 2; ++i, ring.adjust(1, 1, -1, -1))
        painter.drawRect(ring.adjusted(0, 0, -1, -1));
    // The engine paints in its own coordinates, offset by the inset.
    painter.translate(m_host.Origin());
    m_engine.Paint(painter);
}

void CDateDropDown::mousePressEvent(QMouseEvent *event)
{
    if (!rect().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event); // outside: Qt closes the pop-up
        return;
    }
    if (event->button() == Qt::LeftButton)
        m_engine.OnLButtonDown(m_host.ToEngine(event->position().toPoint()));
}

void CDateDropDown::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click counts as another press, so quick clicks on an arrow step twice.
    if (event->button() == Qt::LeftButton)
        m_engine.OnLButtonDown(m_host.ToEngine(event->position().toPoint()));
}

void CDateDropDown::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_engine.OnLButtonUp(m_host.ToEngine(event->position().toPoint()));
}

void CDateDropDown::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = m_host.ToEngine(event->position().toPoint());
    // The cursor follows the hit under the pointer; the highlight only moves while the left button
    // is held.
    m_engine.OnSetCursor(p);
    if (event->buttons() & Qt::LeftButton)
        m_engine.OnMouseMove(p);
}

void CDateDropDown::keyPressEvent(QKeyEvent *event)
{
    const bool alt = event->modifiers() & Qt::AltModifier;
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    // Every key is accepted, so none goes on to the picker or the window behind.
    event->accept();
    if (alt) {
        if (event->key() == Qt::Key_F4 || event->key() == Qt::Key_Up)
            Cancel();
        // Alt+Down and the other system keys stay here too: the pop-up holds the keyboard.
        return;
    }
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        Cancel();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Set before notifying, so the focus loss and close that follow report no cancel.
        m_closing = true;
        NavigatorNotification n;
        n.controlId = m_engine.GetControlId();
        n.code = CDateNavigator::NotifyDateChosen;
        n.reason = CDateNavigator::ReasonKeyboard;
        n.date = m_engine.GetCurDate();
        m_host.Notify(n);
        break;
    }
    case Qt::Key_Left:
        MoveBy(-1, 0, CDateNavigator::ReasonKeyboard);
        break;
    case Qt::Key_Right:
        MoveBy(1, 0, CDateNavigator::ReasonKeyboard);
        break;
    case Qt::Key_Up:
        // Up and Down move a week, one row of the grid.
        MoveBy(-7, 0, CDateNavigator::ReasonKeyboard);
        break;
    case Qt::Key_Down:
        MoveBy(7, 0, CDateNavigator::ReasonKeyboard);
        break;
    case Qt::Key_PageUp:
        MoveBy(0, -1, CDateNavigator::ReasonPrevMonth);
        break;
    case Qt::Key_PageDown:
        MoveBy(0, 1, CDateNavigator::ReasonNextMonth);
        break;
    case Qt::Key_Minus:
        // Only the keypad's minus and plus step months; the main keyboard's are used up.
        if (keypad)
            MoveBy(0, -1, CDateNavigator::ReasonPrevMonth);
        break;
    case Qt::Key_Plus:
        if (keypad)
            MoveBy(0, 1, CDateNavigator::ReasonNextMonth);
        break;
    default:
        break; // every other key is used up without effect
    }
}

void CDateDropDown::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // Focus going to a child, staying here, or taken by another popup as it opens is no cancel.
    if (!m_closing && isVisible() && !isAncestorOf(QApplication::focusWidget()) &&
        QApplication::focusWidget() != this && event->reason() != Qt::PopupFocusReason)
        Cancel();
}

// Qt closes a pop-up on a click outside it: that is a cancel unless a choice was made.
void CDateDropDown::closeEvent(QCloseEvent *event)
{
    if (!m_closing && !m_hiding)
        Cancel();
    g_dropDownOpen = false;
    event->accept();
}
