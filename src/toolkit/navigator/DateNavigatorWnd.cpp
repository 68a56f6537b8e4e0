/*
 * Wraps the busy-days engine in a widget. m_host forwards the engine's invalidations, timers and
 * notifications, with an offset of kFrame so engine coordinates start inside the frame. Mouse
 * events pass through m_host.ToEngine to the engine, and painting draws the frame and then the
 * engine, clipped to the inside. Drags of the program's items run through DragOverAt, which
 * hit-tests a day and keeps m_dropCell for the drop frame; DropAt turns a drop into notification 4
 * carrying the cell's date. The context menu's commands and their checked and enabled state come
 * from handlers the owner sets.
 */
#include "toolkit/navigator/DateNavigatorWnd.h"

#include "core/document/TransferFormat.h"
#include "core/system/Profile.h"
#include "toolkit/drawing/DrawHelpers.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

// The host's offset maps widget points to engine points and back.
CDateNavigatorWnd::CDateNavigatorWnd(QWidget *parent) : QWidget(parent), m_host(this, QPoint(kFrame, kFrame))
{
    setAcceptDrops(true);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The engine's month-repeat timers run on the host and come back here.
    m_host.SetTimerHandler([this](int id) { m_engine.OnTimer(id); });
    // The grid comes from "Calendar"/"CL" and "RS", which the bar's SaveSizes writes; each is at
    // least 1, default 1 across and 10 down.
    const int across = std::max(1, GetProfileInt(QStringLiteral("Calendar"), QStringLiteral("CL"), 1));
    const int down = std::max(1, GetProfileInt(QStringLiteral("Calendar"), QStringLiteral("RS"), 10));
    m_engine.LoadSettings(&m_host, kControlId, false);
    m_engine.SetGridSize(across, down);
    resize(GetPreferredWidth(), GetPreferredHeight());
    // The engine is told it is hidden until showEvent.
    m_engine.SetShown(false);
}

void CDateNavigatorWnd::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_engine.SetShown(true);
}

void CDateNavigatorWnd::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_engine.SetShown(false);
}

CDateNavigatorWnd::~CDateNavigatorWnd() = default;

QSize CDateNavigatorWnd::sizeHint() const { return QSize(GetPreferredWidth(), GetPreferredHeight()); }

void CDateNavigatorWnd::ReloadOptions()
{
    m_engine.LoadSettings(&m_host, kControlId, true);
    // The engine gets the client area minus the frame on both sides.
    m_engine.SetSize(width() - 2 * kFrame, height() - 2 * kFrame);
    update();
}

void CDateNavigatorWnd::RebuildBusyDays()
{
    // The override cursor is restored once the rebuild returns.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_engine.RebuildBusyDays();
    QApplication::restoreOverrideCursor();
}

bool CDateNavigatorWnd::GetSplitLimits(int height, int &lower, int &upper) const
{
    // The lower limit is one month plus 8; false when the rounded room is less than that.
    lower = m_engine.GetMetrics().monthHeight + 8;
    upper = RoundHeight(height);
    return upper >= lower;
}

void CDateNavigatorWnd::RedrawCell(int index, bool on)
{
    const int old = m_dropCell;
    m_dropCell = on ? index : -1;
    // Engine rects are in engine coordinates; moving them by the frame gives widget rects. The old
    // cell and the new one are both repainted.
    if (old >= 0)
        update(m_engine.GetCellRect(old).translated(kFrame, kFrame));
    if (m_dropCell >= 0)
        update(m_engine.GetCellRect(m_dropCell).translated(kFrame, kFrame));
}

void CDateNavigatorWnd::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const NavigatorColors &c = m_engine.GetColors();
    // An opaque paint event must cover every pixel, so the whole rect is filled before anything
    // else.
    painter.fillRect(rect(), ToQColor(c.window));
    // The frame: two rings in the border colour, then two in the window colour.
    painter.setPen(ToQColor(c.border));
    QRect ring = rect().adjusted(0, 0, -1, -1);
    painter.drawRect(ring);
    painter.drawRect(ring.adjusted(1, 1, -1, -1));
    // After the frame the painter works in engine coordinates and is clipped so the engine cannot
    // paint over the frame.
    painter.translate(kFrame, kFrame);
    painter.setClipRect(QRect(0, 0, width() - 2 * kFrame, height() - 2 * kFrame));
    m_engine.Paint(painter);
    PaintDropFrame(painter);
}

void CDateNavigatorWnd::PaintDropFrame(QPainter &painter)
{
    if (m_dropCell < 0)
        return;
    const CNavigatorDay *cell = m_engine.GetCell(m_dropCell);
    if (!cell)
        return;
    const NavigatorColors &c = m_engine.GetColors();
    // A highlighted or focused cell gets its frame in the text colour, other cells in the drop
    // colour.
    const bool marked = (cell->flags & CNavigatorDay::FlagHighlighted) || m_dropCell == m_engine.GetFocusCell();
    painter.setPen(ToQColor(marked ? c.windowText : c.dropFrame));
    painter.setBrush(Qt::NoBrush);
    const QRect r = m_engine.GetCellRect(m_dropCell);
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.drawRect(r.adjusted(1, 1, -2, -2));
}

void CDateNavigatorWnd::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    TakeSize();
}

void CDateNavigatorWnd::TakeSize()
{
    // A repaint follows only when the engine reports a changed layout.
    if (m_engine.SetSize(width() - 2 * kFrame, height() - 2 * kFrame))
        update();
}

void CDateNavigatorWnd::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = m_host.ToEngine(event->position().toPoint());
    // The right button's day menu comes with the context-menu event that follows the press.
    if (event->button() == Qt::LeftButton)
        m_engine.OnLButtonDown(p);
}

// A double click reaches the engine as a second press, so a fast second click still counts.
void CDateNavigatorWnd::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_engine.OnLButtonDown(m_host.ToEngine(event->position().toPoint()));
}

void CDateNavigatorWnd::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_engine.OnLButtonUp(m_host.ToEngine(event->position().toPoint()));
}

void CDateNavigatorWnd::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = m_host.ToEngine(event->position().toPoint());
    // The cursor follows every move; the engine sees moves only while the left button is down.
    m_engine.OnSetCursor(p);
    if (event->buttons() & Qt::LeftButton)
        m_engine.OnMouseMove(p);
}

void CDateNavigatorWnd::contextMenuEvent(QContextMenuEvent *event)
{
    // A day clicked with the right button has its own menu, which the owner shows; the window's
    // menu is for the rest of it and the menu key.
    if (event->reason() == QContextMenuEvent::Mouse &&
        m_engine.OnRButtonDown(m_host.ToEngine(event->pos())) != 0)
        return;
    QMenu menu(this);
    menu.addAction(QStringLiteral("&Show TaskPad"))->setData(kCmdShowTaskPad);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Customize Date &Navigator..."))->setData(kCmdCustomize);
    if (m_commandState) {
        for (QAction *action : menu.actions()) {
            if (action->isSeparator())
                continue;
            const CCmdUI ui = m_commandState(action->data().toInt());
            action->setEnabled(ui.enabled);
            // Only items that are checked become checkable.
            action->setCheckable(ui.checked);
            action->setChecked(ui.checked);
        }
    }
    // Nothing runs when the menu closes without a choice.
    if (QAction *chosen = menu.exec(event->globalPos()); chosen && m_onCommand)
        m_onCommand(chosen->data().toInt());
}

// ---- Drops ----

Qt::DropAction CDateNavigatorWnd::DragOverAt(const QPoint &widgetPoint, bool ctrl, bool hasItems)
{
    // Without the program's items, or off a day, the drop frame goes away and the drop is refused;
    // on a day Ctrl means copy, else move.
    int cell = -1;
    if (!hasItems || m_engine.HitTest(m_host.ToEngine(widgetPoint), &cell) != CDateNavigator::HitDay) {
        RedrawCell(-1, false);
        return Qt::IgnoreAction;
    }
    // The frame is repainted only when the drop moves to another cell.
    if (cell != m_dropCell)
        RedrawCell(cell, true);
    return ctrl ? Qt::CopyAction : Qt::MoveAction;
}

bool CDateNavigatorWnd::DropAt(const QPoint &widgetPoint, bool ctrl, bool hasItems)
{
    // The hit test runs again at the drop point, so the cell sent is the one under the pointer.
    const Qt::DropAction action = DragOverAt(widgetPoint, ctrl, hasItems);
    const int cell = m_dropCell;
    // The frame is cleared before the owner is told, whatever the outcome.
    RedrawCell(-1, false);
    if (action == Qt::IgnoreAction || cell < 0)
        return false;
    NavigatorNotification n;
    n.controlId = kControlId;
    n.code = CDateNavigator::NotifyItemsDropped;
    n.reason = ctrl ? kDropCopy : kDropMove;
    n.index = cell;
    // A grey or hidden cell stands for that day of the month before or after.
    n.date = m_engine.CellDate(cell);
    // True only when the owner answers nonzero.
    return m_host.Notify(n) != 0;
}

namespace {
// A drag of the program's own items: the views' drags carry the marker alone, the items
// themselves travel in the program's drag state, which the owner moves or copies on the drop.
bool CarriesItems(const QMimeData *data)
{
    // A drag without data, or without the marker format, carries no items.
    return data && data->hasFormat(QString::fromLatin1(Transfer::MarkerMimeType));
}
} // namespace

void CDateNavigatorWnd::dragEnterEvent(QDragEnterEvent *event)
{
    if (!CarriesItems(event->mimeData())) {
        event->ignore();
        return;
    }
    // The drag comes in over the frame or a month's title, where nothing may be dropped: the
    // enter is taken all the same, or the moves over the days that follow never come.
    const Qt::DropAction action =
        DragOverAt(event->position().toPoint(), event->modifiers() & Qt::ControlModifier, true);
    event->setDropAction(action == Qt::IgnoreAction ? event->proposedAction() : action);
    event->accept();
}

void CDateNavigatorWnd::dragMoveEvent(QDragMoveEvent *event)
{
    const bool hasItems = CarriesItems(event->mimeData());
    const Qt::DropAction action =
        DragOverAt(event->position().toPoint(), event->modifiers() & Qt::ControlModifier, hasItems);
    // A move off the days, or without items, is refused.
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void CDateNavigatorWnd::dragLeaveEvent(QDragLeaveEvent *)
{
    DragLeft();
}

void CDateNavigatorWnd::dropEvent(QDropEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool hasItems = CarriesItems(event->mimeData());
    // The drop is accepted, with copy or move, only when the owner took the items.
    if (DropAt(event->position().toPoint(), ctrl, hasItems)) {
        event->setDropAction(ctrl ? Qt::CopyAction : Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}
