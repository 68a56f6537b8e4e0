// The window bases of the views and containers.
#include "views/base/CustomWnd.h"

#include "core/document/TransferFormat.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "toolkit/style/MenuLook.h"
#include "views/base/ViewDropTarget.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <new>

QString TransferFormatMimeType()
{
    return QString::fromLatin1(Transfer::ItemsMimeType);
}

QString InternalFormatMimeType()
{
    return QString::fromLatin1(Transfer::MarkerMimeType);
}

CCustomWnd::CCustomWnd(QWidget *parent) : QWidget(parent) {}

CCustomWnd::~CCustomWnd() = default;

// Each default drop callback answers kDropEffectNone, so a window that overrides none of them
// refuses every drag.
int CCustomWnd::OnDragEnter(const QMimeData *, int, const QPoint &)
{
    return kDropEffectNone;
}

int CCustomWnd::OnDragOver(const QMimeData *, int, const QPoint &)
{
    return kDropEffectNone;
}

int CCustomWnd::OnDrop(const QMimeData *, int, const QPoint &)
{
    return kDropEffectNone;
}

int CCustomWnd::OnDropEx(const QMimeData *, int, int, const QPoint &)
{
    return kDropEffectNone;
}

void CCustomWnd::OnDragLeave() {}

int CCustomWnd::OnDragScroll(int, const QPoint &)
{
    return 0;
}

bool CCustomWnd::OnScrollBy(std::uint16_t, bool)
{
    return false;
}

QByteArray CCustomWnd::RenderSelectionText()
{
    return {};
}

QByteArray CCustomWnd::SerializeSelection()
{
    return {};
}

QByteArray CCustomWnd::RenderInternalFormat()
{
    return {};
}

// QV_E_REFUSED, not a failure code, is what lets PasteFromDataObject fall through to the next
// handler.
HRESULT CCustomWnd::PasteText(const QMimeData &, const QPoint &)
{
    return QV_E_REFUSED;
}

HRESULT CCustomWnd::PasteItems(const QMimeData &, const QPoint &)
{
    return QV_E_REFUSED;
}

// A null array means nothing to offer; an empty but non-null one still adds its format. For
// example, null text with non-null items gives a source carrying the private format alone. Null
// text and null items give a null source.
std::unique_ptr<QMimeData> CCustomWnd::CreateDataSource(bool internalOnly)
{
    auto data = std::make_unique<QMimeData>();
    if (internalOnly) {
        // Only the marker is offered in the internal case, even when text or items exist.
        QByteArray marker = RenderInternalFormat();
        if (marker.isNull())
            return nullptr;
        data->setData(InternalFormatMimeType(), marker);
        return data;
    }
    QByteArray text = RenderSelectionText();
    QByteArray items = SerializeSelection();
    if (text.isNull() && items.isNull())
        return nullptr;
    if (!text.isNull())
        data->setData(QString::fromLatin1(kTextMimeType), text);
    if (!items.isNull())
        data->setData(TransferFormatMimeType(), items);
    return data;
}

// Returns QV_E_REFUSED when there is no data object, no clipboard data or no known format. Because
// hr starts as QV_E_REFUSED, text is tried when the private format is missing or when PasteItems
// refuses it. For example, clipboard data with both formats whose PasteItems returns S_OK never
// reaches PasteText. The wait cursor is set before the try block and restored after it, so a
// std::exception thrown by a handler does not leave it showing.
HRESULT CCustomWnd::PasteFromDataObject(const QMimeData *data, const QPoint &dropPoint)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    HRESULT hr = QV_E_REFUSED;
    try {
        if (!data)
            data = QGuiApplication::clipboard()->mimeData();
        if (data) {
            if (data->hasFormat(TransferFormatMimeType()))
                hr = PasteItems(*data, dropPoint);
            if (hr == QV_E_REFUSED && data->hasFormat(QString::fromLatin1(kTextMimeType)))
                hr = PasteText(*data, dropPoint);
        }
    } catch (const std::exception &) {
        // A std::exception thrown from either paste handler, such as std::bad_alloc, is reported
        // as QV_E_NO_RESOURCES rather than propagated.
        hr = QV_E_NO_RESOURCES;
    }
    QGuiApplication::restoreOverrideCursor();
    return hr;
}

// The record carries the sender's id and the key with its flags; the target's OnNotify result is
// returned unchanged.
int CCustomWnd::NotifyKeyDown(QWidget *sender, int senderId, INotifyTarget *target, int key, int flags)
{
    if (!target)
        return 0;
    CNotifyRecord record;
    record.sender = sender;
    record.controlId = senderId;
    record.code = kNotifyKeyDown;
    record.key = key;
    record.flags = flags;
    return target->OnNotify(record);
}

// Counts nested drags, so deferred work waits until the outermost drag loop has returned.
int CCustomWnd::s_dragsUnderWay = 0;
std::vector<std::function<void()>> CCustomWnd::s_afterDrag;

// Always drags the internal marker alone, never the text or the private format.
int CCustomWnd::StartOleDrag(int allowedEffects, const QRect &screenStartRect)
{
    std::unique_ptr<QMimeData> data = CreateDataSource(true);
    if (!data)
        return kDropEffectNone;
    ++s_dragsUnderWay;
    const int effect = RunDragLoop(std::move(data), allowedEffects, screenStartRect);
    // Only the return of the last running drag releases the callbacks queued by CallOffDrag.
    if (--s_dragsUnderWay == 0 && !s_afterDrag.empty()) {
        // What waited for the drag runs once the event the drag ran in is done, with nothing of
        // the window left on the way.
        std::vector<std::function<void()>> after;
        // Swapping empties the shared list first, so callbacks queued while these run go into a
        // fresh list and are not lost or run twice.
        after.swap(s_afterDrag);
        // The application, not this window, is the timer's context, so the callbacks still run
        // when the window is destroyed meanwhile. A zero delay defers them until the current event
        // has returned.
        QTimer::singleShot(0, QCoreApplication::instance(), [after] {
            for (const std::function<void()> &then : after)
                then();
        });
    }
    return effect;
}

// Outside a drag, `then` runs synchronously before returning. Inside one, it is queued and the
// drag is cancelled; StartOleDrag runs it later.
void CCustomWnd::CallOffDrag(std::function<void()> then)
{
    if (!IsDragUnderWay()) {
        then();
        return;
    }
    s_afterDrag.push_back(std::move(then));
    QDrag::cancel();
}

// The QDrag is parented to this window and takes the mime data over through release(). exec() runs
// a nested event loop in which the poll timer keeps firing, so the drop source can cancel the drag
// from there.
int CCustomWnd::RunDragLoop(std::unique_ptr<QMimeData> data, int allowedEffects, const QRect &)
{
    CViewDropSource source;
    source.SetOwnerView(GetDragOwnerView());
    auto *drag = new QDrag(this);
    drag->setMimeData(data.release());
    // The drop source is asked while the drag runs; it may call the drag off.
    bool cancelled = false;
    QTimer poll;
    poll.setInterval(CViewDropSource::kPollIntervalMs);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const CViewDropSource::Answer answer =
            source.Poll(QGuiApplication::mouseButtons(), QGuiApplication::queryKeyboardModifiers());
        // The flag stops QDrag::cancel being called again on later polls, and it forces
        // kDropEffectNone whatever action Qt reports.
        if (answer == CViewDropSource::Answer::Cancel && !cancelled) {
            cancelled = true;
            QDrag::cancel();
        }
    });
    poll.start();
    // Move is the default action when the user holds no modifier.
    const Qt::DropAction action = drag->exec(DropActionsFromEffects(allowedEffects), Qt::MoveAction);
    poll.stop();
    return cancelled ? kDropEffectNone : DropEffectFromAction(action);
}

void CCustomWnd::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Only the damaged rectangle is filled, with the menu face colour.
    painter.fillRect(event->rect(), ToQColor(CMenuLook::Instance().GetColors().face));
}

CBorderWnd::CBorderWnd(QWidget *parent) : CCustomWnd(parent)
{
    // Margins equal to the border make contentsRect() the area inside the rings, which resizeEvent
    // gives to the child.
    setContentsMargins(kBorder, kBorder, kBorder, kBorder);
}

void CBorderWnd::paintEvent(QPaintEvent *event)
{
    CCustomWnd::paintEvent(event);
    const CMenuLook::Colors &colors = CMenuLook::Instance().GetColors();
    QPainter painter(this);
    QRect r = rect();
    // Rings are drawn outermost first: two in the frame colour, then two in the view background.
    const COLORREF rings[kBorder] = {colors.frame, colors.frame, colors.viewBackground,
                                     colors.viewBackground};
    for (COLORREF ring : rings) {
        // Each ring shrinks the rectangle by 2 in each dimension, so a 5-pixel-wide window gets
        // three rings: widths 5, 3 and 1, then -1 stops the loop.
        if (r.width() <= 0 || r.height() <= 0)
            break;
        painter.setPen(ToQColor(ring));
        painter.setBrush(Qt::NoBrush);
        // Shrinking the rectangle by one keeps the 1-pixel outline inside r.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
}

void CBorderWnd::resizeEvent(QResizeEvent *event)
{
    CCustomWnd::resizeEvent(event);
    const QSize size = event->size();
    // The child keeps its geometry while the window has a zero dimension or no child is set.
    if (size.width() == 0 || size.height() == 0 || !m_child)
        return;
    // For example, a 100×50 window gives the child 92×42 at (4,4).
    m_child->setGeometry(contentsRect());
    m_child->update();
}
