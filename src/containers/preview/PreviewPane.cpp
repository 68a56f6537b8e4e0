// The preview pane.
#include "containers/preview/PreviewPane.h"

#include "containers/preview/EventPreviewBar.h"
#include "containers/preview/PreviewFields.h"
#include "containers/preview/TaskPreviewBar.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/TaskItem.h"
#include "core/system/Profile.h"
#include "editing/base/NotesEdit.h"
#include "toolkit/style/MenuLook.h"
#include "views/base/CalendarViewCtrl.h"
#include "views/base/NotifyTarget.h"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

namespace {

// COLORREF keeps red in the low byte, green in the next and blue in the third, so 0x00336699 gives
// red 0x99, green 0x66 and blue 0x33.
QColor FromColorRef(COLORREF c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
} // namespace

CPreviewPane::CPreviewPane(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PreviewPane"));
    // StrongFocus lets the pane take focus, so focusInEvent can hand it on to the shown bar's
    // subject field.
    setFocusPolicy(Qt::StrongFocus);
    m_eventBar = new CEventPreviewBar(this);
    m_taskBar = new CTaskPreviewBar(this);
    // Each bar's focus fields get this pane as their event filter, so eventFilter sees their
    // focus-ins and Ctrl+Tab presses.
    Watch(m_eventBar, m_eventBar->FocusFields());
    Watch(m_taskBar, m_taskBar->FocusFields());
    // Both bars start hidden, so IsShowingItem is false until ShowItem fills one.
    m_eventBar->hide();
    m_taskBar->hide();
    // The profile gives the height, or kDefaultHeight (201) when none is stored; the width is
    // kept.
    resize(width(), GetStoredHeight());
}

CPreviewPane::~CPreviewPane() = default;

void CPreviewPane::Watch(QWidget *, const QList<QWidget *> &fields)
{
    for (QWidget *field : fields)
        field->installEventFilter(this);
}

int CPreviewPane::GetStoredHeight()
{
    return GetProfileInt(QStringLiteral("Details"), QStringLiteral("CY"), kDefaultHeight);
}

void CPreviewPane::SaveHeight() const
{
    WriteProfileInt(QStringLiteral("Details"), QStringLiteral("CY"), height());
}

void CPreviewPane::ShowItem(const CItemRef *ref)
{
    if (!ref) {
        // The key is reset and the bars hidden only when something is shown or the key is set, so
        // repeated null calls change nothing.
        if (IsShowingItem() || !m_key.IsEmpty()) {
            m_key = CPreviewKey();
            m_eventBar->hide();
            m_taskBar->hide();
        }
        return;
    }
    // Events are tried before tasks; a holder with neither leaves the key and both bars as they
    // were.
    if (const CEventItem *event = ref->GetEvent()) {
        m_key = CPreviewKey::From(*ref);
        // The holder's occurrence date goes into the event fields, so one occurrence of a series
        // shows its own day; task fields get no date.
        m_eventBar->Fill(CPreviewFields::ForEvent(*event, ref->GetOccurrenceDate()));
        // Both bars share one geometry, so the other bar is hidden before this one is shown,
        // leaving only one visible.
        m_taskBar->hide();
        m_eventBar->show();
    } else if (const CTaskItem *task = ref->GetTask()) {
        m_key = CPreviewKey::From(*ref);
        m_taskBar->Fill(CPreviewFields::ForTask(*task));
        m_eventBar->hide();
        m_taskBar->show();
    }
}

bool CPreviewPane::IsShowingItem() const { return !m_eventBar->isHidden() || !m_taskBar->isHidden(); }

void CPreviewPane::PlaceBars()
{
    // The frame takes kFrame pixels off each side: a 300x200 pane gives an inner rect at (4,4) of
    // 292x192.
    const QRect inner = rect().adjusted(kFrame, kFrame, -kFrame, -kFrame);
    if (inner.width() <= 0 || inner.height() <= 0)
        return;
    // A pane smaller than what a bar needs keeps the bar at its least size, clipped, rather than
    // squeezing its fields over each other.
    for (QWidget *bar : {static_cast<QWidget *>(m_eventBar), static_cast<QWidget *>(m_taskBar)}) {
        const QSize least = bar->minimumSizeHint();
        // Both bars are placed whether shown or not, so ShowItem can switch bars without a new
        // layout.
        bar->setGeometry(inner.x(), inner.y(), std::max(inner.width(), least.width()),
                         std::max(inner.height(), least.height()));
    }
}

void CPreviewPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (width() > 0 && height() > 0)
        PlaceBars();
}

void CPreviewPane::paintEvent(QPaintEvent *)
{
    // Two rings in the window-frame colour outside two in the window colour.
    QPainter painter(this);
    const CMenuLook &look = CMenuLook::Instance();
    const QColor frame = FromColorRef(look.GetColor(34));
    const QColor window = FromColorRef(look.GetColor(33));
    QRect r = rect();
    // Each ring draws a one-pixel outline and then shrinks the rect by one on every side; with
    // kFrame 4, rings 0 and 1 take the frame colour and rings 2 and 3 the window colour, and the
    // rest is filled with the button colour.
    for (int ring = 0; ring < kFrame; ++ring) {
        painter.setPen(ring < 2 ? frame : window);
        // The -1 on width and height keeps the outline inside r, because a one-pixel pen draws a
        // rect one pixel wider and taller.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    painter.fillRect(r, palette().color(QPalette::Button));
}

void CPreviewPane::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The event bar's subject takes focus if that bar is visible, otherwise the task bar's; with
    // neither visible the pane keeps focus.
    if (!m_eventBar->isHidden())
        m_eventBar->Subject()->setFocus();
    else if (!m_taskBar->isHidden())
        m_taskBar->Subject()->setFocus();
}

bool CPreviewPane::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QWidget *>(watched);
    // Focus-ins are reported only while the pane is visible and a handler is set.
    if (field && event->type() == QEvent::FocusIn && isVisible() && m_onFocusChild) {
        m_onFocusChild(field);
    } else if (field && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Qt reports Ctrl+Shift+Tab as Backtab, so both keys count as Ctrl+Tab.
        const bool ctrlTab = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                             (key->modifiers() & Qt::ControlModifier);
        if (ctrlTab && m_keyTarget) {
            if (INotifyTarget *target = m_keyTarget()) {
                CNotifyRecord record;
                record.sender = this;
                record.controlId = kControlId;
                record.code = kNotifyKeyDown;
                record.key = key->key();
                // Ctrl is always set, because only Ctrl+Tab gets this far; Shift is added when
                // held.
                record.flags = kModCtrl | ((key->modifiers() & Qt::ShiftModifier) ? kModShift : 0);
                // A nonzero answer consumes the key; otherwise the base filter runs and the field
                // gets the key.
                if (target->OnNotify(record) != 0)
                    return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
