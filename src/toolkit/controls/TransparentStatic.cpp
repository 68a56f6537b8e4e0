// The bar link's painting and clicks.
#include "toolkit/controls/TransparentStatic.h"

#include "toolkit/drawing/DrawHelpers.h"

#include <QMouseEvent>
#include <QPainter>

TransparentStatic::TransparentStatic(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    // The text is never read as rich text. The hand cursor marks the control as clickable.
    setCursor(Qt::PointingHandCursor);
}

QPoint TransparentStatic::BrushOffset() const
{
    // This is the control's origin in its top-level window's coordinates; the negated value
    // becomes the brush origin in paintEvent.
    return mapTo(window(), QPoint(0, 0));
}

void TransparentStatic::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QBrush bar = GetBarBackgroundBrush();
    // When the bar has no brush, the control falls back to the menu look's button face.
    if (bar.style() != Qt::NoBrush) {
        // Shifted to the frame, so that a gradient runs on behind the text without a seam.
        p.setBrushOrigin(-BrushOffset());
        // Only the area being repainted is filled. The brush origin keeps any part of it aligned
        // with the bar.
        p.fillRect(event->rect(), bar);
    } else {
        p.fillRect(event->rect(), ToQColor(CMenuLook::Instance().GetColors().buttonFace));
    }
    // The text is always blue, whether or not the control is enabled.
    p.setPen(QColor(0, 0, 255));
    p.setFont(font());
    p.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, text());
}

void TransparentStatic::mousePressEvent(QMouseEvent *event)
{
    // A left press only arms the click. Other buttons go to QLabel.
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void TransparentStatic::mouseReleaseEvent(QMouseEvent *event)
{
    // The click is reported only when the press began here and the release lands inside the
    // control. A release outside drops the press without a signal.
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        if (rect().contains(event->position().toPoint())) {
            emit clicked();
        }
        event->accept();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}
