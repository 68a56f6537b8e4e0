// The coloured check box's painting and input.
#include "toolkit/controls/LinkButton.h"

#include "toolkit/controls/ControlPainting.h"
#include "toolkit/drawing/DrawHelpers.h"

#include <QKeyEvent>
#include <QPainter>

// Starts with the window-text system colours, the same set that ResetColors restores.
CLinkButton::CLinkButton(const QString &text, QWidget *parent)
    : QCheckBox(text, parent), m_colors(CControlColors::System(CControlColors::SystemText::Window))
{
}

void CLinkButton::SetColors(COLORREF face, COLORREF text)
{
    m_colors = CControlColors::FromFace(face, text);
    update();
}

void CLinkButton::ResetColors()
{
    m_colors = CControlColors::System(CControlColors::SystemText::Window);
    update();
}

void CLinkButton::SetSystemLook(bool on)
{
    m_systemLook = on;
    update();
}

void CLinkButton::SetFlat(bool on)
{
    m_flat = on;
    update();
}

QRect CLinkButton::BoxRect() const
{
    // The box is centred vertically by integer division, with any odd pixel below. For example,
    // height 20 gives top 3, so the box covers rows 3 to 15 and leaves 4 rows under it.
    const int top = (height() - kBoxSize) / 2;
    return QRect(0, top, kBoxSize, kBoxSize);
}

QSize CLinkButton::sizeHint() const
{
    if (m_systemLook)
        return QCheckBox::sizeHint();
    const QFontMetrics fm(font());
    const QSize text = fm.size(Qt::TextShowMnemonic, QCheckBox::text());
    // The width is the 18-pixel indent plus the text plus 4. The height is the taller of box and
    // text, plus 4. For example, text 60 x 16 gives 82 x 20.
    return QSize(kLabelIndent + text.width() + 4, std::max(kBoxSize, text.height()) + 4);
}

bool CLinkButton::hitButton(const QPoint &pos) const
{
    // The whole control counts: releasing outside it leaves the check state as it was.
    return m_systemLook ? QCheckBox::hitButton(pos) : rect().contains(pos);
}

void CLinkButton::keyPressEvent(QKeyEvent *event)
{
    // Arrow keys do not move the focus out of the box, as the system's check box would in a group.
    if (!m_systemLook && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
                          event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        event->accept();
        return;
    }
    QCheckBox::keyPressEvent(event);
}

void CLinkButton::paintEvent(QPaintEvent *event)
{
    if (m_systemLook) {
        QCheckBox::paintEvent(event);
        return;
    }
    QPainter p(this);
    const CMenuLook::Colors &look = CMenuLook::Instance().GetColors();
    const QRect box = BoxRect();

    // The label area first, then the box.
    const QRect label(kLabelIndent, 1, width() - kLabelIndent, height());
    p.fillRect(rect(), ToQColor(m_colors.face));
    QRect inside = box;
    // Unflat, two rings shrink the inside by 2 pixels a side, so 13 x 13 becomes 9 x 9. Flat, the
    // whole 13 x 13 is the inside.
    if (!m_flat) {
        Draw3dRect(p, inside, m_colors.shadow, m_colors.highlight);
        inside.adjust(1, 1, -1, -1);
        Draw3dRect(p, inside, look.windowFrame, m_colors.face);
        inside.adjust(1, 1, -1, -1);
    }
    const bool pressed = isDown();
    // A pressed or disabled box takes the face colour inside; otherwise it takes the window
    // colour.
    p.fillRect(inside, ToQColor(!isEnabled() || pressed ? m_colors.face : look.window));
    if (isChecked()) {
        const QColor mark = ToQColor(isEnabled() ? look.windowText : m_colors.shadow);
        // Each mark pixel is one 1 x 1 fill at offsets from the inside's top-left. The mark is
        // drawn in the window-text colour, or in the shadow colour when disabled.
        for (const QPoint &pt : CheckMarkPixels(inside.left(), inside.top()))
            p.fillRect(QRect(pt, QSize(1, 1)), mark);
    }

    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    p.setFont(font());
    if (isEnabled()) {
        p.setPen(ToQColor(m_colors.text));
        DrawMnemonicText(p, label, flags, text());
    } else {
        DrawEmbossedText(p, label, flags, text(), m_colors.highlight, m_colors.shadow);
    }
    if (hasFocus()) {
        // The focus rectangle hugs the drawn text, padded 2 pixels left and right and 1 above and
        // below, and is cut back to the control.
        const QRect used = p.boundingRect(label, flags, text());
        DrawFocusRect(p, used.adjusted(-2, -1, 2, 1).intersected(rect()));
    }
}
