// The coloured push button's painting.
#include "toolkit/controls/FlatButton.h"

#include "toolkit/controls/ControlPainting.h"
#include "toolkit/drawing/DrawHelpers.h"

#include <QPainter>

// Starts with the button's system colours, the same set that ResetColors restores.
CFlatButton::CFlatButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent), m_colors(CControlColors::System(CControlColors::SystemText::Button))
{
    // A double click reaches QAbstractButton as a second press, so quick clicks are not lost.
}

void CFlatButton::SetColors(COLORREF face, COLORREF text)
{
    // The highlight and shadow that paintEvent uses for the edges come from this set along with
    // the face and text, so one call recolours the whole button.
    m_colors = CControlColors::FromFace(face, text);
    update();
}

void CFlatButton::ResetColors()
{
    m_colors = CControlColors::System(CControlColors::SystemText::Button);
    update();
}

void CFlatButton::SetSystemLook(bool on)
{
    m_systemLook = on;
    update();
}

// With the system look on, Qt paints the button. Otherwise the order is face fill, focus frame,
// bevel, text, then the dotted focus rectangle, each over the last.
void CFlatButton::paintEvent(QPaintEvent *event)
{
    if (m_systemLook) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter p(this);
    QRect r = rect();
    p.fillRect(r, ToQColor(m_colors.face));
    const bool focused = hasFocus();
    const bool pressed = isDown() || isChecked();
    const CMenuLook::Colors &look = CMenuLook::Instance().GetColors();
    if (focused) {
        Draw3dRect(p, r, look.windowFrame, look.windowFrame);
        // The bevel moves one pixel inward so the focus frame drawn around it stays whole.
        r.adjust(1, 1, -1, -1);
    }
    // A checked button is drawn pressed as well: one sunken ring. The raised look uses two rings,
    // an outer highlight with darkened face and an inner face with shadow.
    if (pressed) {
        Draw3dRect(p, r, m_colors.shadow, m_colors.highlight);
    } else {
        Draw3dRect(p, r, m_colors.highlight, DarkenHlsThird(m_colors.face));
        Draw3dRect(p, r.adjusted(1, 1, -1, -1), m_colors.face, m_colors.shadow);
    }

    // One line, centred, a pixel above the middle; pressed content moves right and down.
    QRect textRect = rect().adjusted(0, 0, 0, -2);
    if (pressed)
        textRect.translate(1, 1);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    p.setFont(font());
    // A disabled button has no pen colour of its own, so its text is the embossed
    // highlight-and-shadow pair.
    if (isEnabled()) {
        p.setPen(ToQColor(m_colors.text));
        DrawMnemonicText(p, textRect, flags, text());
    } else {
        DrawEmbossedText(p, textRect, flags, text(), m_colors.highlight, m_colors.shadow);
    }
    // The inset is taken from the full widget rect, not from the moved text rect, so the focus
    // rectangle stays put when the button is pressed.
    if (focused)
        DrawFocusRect(p, rect().adjusted(4, 4, -4, -4));
}
