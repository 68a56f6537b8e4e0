// The coloured combo box's painting.
#include "toolkit/controls/BitmapComboBox.h"

#include "toolkit/controls/ControlPainting.h"
#include "toolkit/controls/RecoloredBitmap.h"
#include "toolkit/drawing/DrawHelpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

// Starts in the system window colours. The arrow images are loaded only by SetColors, so until
// then both arrow pixmaps stay null.
CBitmapComboBox::CBitmapComboBox(QWidget *parent)
    : QComboBox(parent), m_colors(CControlColors::System(CControlColors::SystemText::Window))
{
}

void CBitmapComboBox::SetColors(COLORREF face, COLORREF text)
{
    // The colours come first because LoadArrows recolours the images to them, and PlaceEdit moves
    // the edit field only when OwnPainting holds, which depends on the new colours.
    m_colors = CControlColors::FromFace(face, text);
    LoadArrows();
    PlaceEdit();
    update();
}

void CBitmapComboBox::ResetColors()
{
    m_colors = CControlColors::System(CControlColors::SystemText::Window);
    // Drops the recoloured arrows; only the next SetColors loads them again.
    m_arrow = m_disabledArrow = QPixmap();
    // Let Qt place the edit field again.
    QResizeEvent again(size(), size());
    // This calls the base handler directly, not the override, so PlaceEdit is skipped and Qt's own
    // layout positions the edit field.
    QComboBox::resizeEvent(&again);
    update();
}

void CBitmapComboBox::SetSystemLook(bool on)
{
    m_systemLook = on;
    QResizeEvent again(size(), size());
    // This goes through the override, so PlaceEdit puts the edit field back in EditRect when own
    // painting resumes, while with the system look on only Qt's layout acts.
    resizeEvent(&again);
    update();
}

void CBitmapComboBox::LoadArrows()
{
    // A missing image leaves the arrow undrawn; the button still works.
    if (!LoadRecoloredBitmap(m_arrow, QString::fromLatin1(kArrowPath), m_colors))
        m_arrow = QPixmap();
    if (!LoadRecoloredBitmap(m_disabledArrow, QString::fromLatin1(kDisabledArrowPath), m_colors))
        m_disabledArrow = QPixmap();
}

QRect CBitmapComboBox::ArrowButtonRect() const
{
    // Example: a 100 x 22 box gives inner (2,2) 96 x 18 and w = 16, so the button covers x 82..97,
    // y 2..19. In a box too narrow for that, the button takes what is left, down to 0 wide.
    const QRect inner = rect().adjusted(2, 2, -2, -2);
    const int w = std::min(kButtonWidth, std::max(0, inner.width()));
    return QRect(inner.right() - w + 1, inner.top(), w, inner.height());
}

QRect CBitmapComboBox::EditRect() const
{
    const QRect inner = rect().adjusted(2, 2, -2, -2);
    // This is the part left of the button: in the same example x 2..81, 80 pixels wide, and 0 wide
    // when the box is narrower than the button plus its frame.
    return QRect(inner.left(), inner.top(), std::max(0, inner.width() - kButtonWidth), inner.height());
}

void CBitmapComboBox::PlaceEdit()
{
    // Only with own painting; otherwise Qt's layout places the edit field and is left alone.
    if (OwnPainting() && lineEdit())
        lineEdit()->setGeometry(EditRect().adjusted(2, 1, -1, -1));
}

void CBitmapComboBox::resizeEvent(QResizeEvent *event)
{
    // The base runs first because Qt lays out the edit field there, so PlaceEdit must come after
    // it to take effect.
    QComboBox::resizeEvent(event);
    PlaceEdit();
}

void CBitmapComboBox::showEvent(QShowEvent *event)
{
    // Same order as on resize: Qt's layout first, then PlaceEdit.
    QComboBox::showEvent(event);
    PlaceEdit();
}

void CBitmapComboBox::mousePressEvent(QMouseEvent *event)
{
    if (OwnPainting() && event->button() == Qt::LeftButton && isEnabled() &&
        ArrowButtonRect().contains(event->position().toPoint())) {
        // Set so that paintEvent draws the button sunken until a release, a swallowed release or
        // hidePopup clears it.
        m_arrowDown = true;
        update();
        showPopup();
        // Opened here rather than by Qt's own press handling, the list would take the release
        // of this very click, outside its rows, as a click away and close at once: it is kept
        // from seeing that release.
        if (QWidget *popup = view()->window(); popup != window() && popup->isVisible()) {
            // Both the pop-up window and the list's viewport get the filter, since the release may
            // reach either; m_openedAt times how long the list has been open.
            popup->installEventFilter(this);
            view()->viewport()->installEventFilter(this);
            m_releasePending = true;
            m_openedAt.start();
        }
        // Accepted and returned, so Qt's own press handling does not also act on this press.
        event->accept();
        return;
    }
    QComboBox::mousePressEvent(event);
}

void CBitmapComboBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_arrowDown) {
        m_arrowDown = false;
        update();
    }
    QComboBox::mouseReleaseEvent(event);
}

bool CBitmapComboBox::eventFilter(QObject *watched, QEvent *event)
{
    // The filters stay installed, but they act only on the list's window or viewport and only
    // while the opening release is still awaited.
    const bool inList = watched == view()->window() || watched == view()->viewport();
    if (inList && m_releasePending) {
        if (event->type() == QEvent::MouseButtonPress) {
            // A new press ends the wait, and from then on the list handles clicks as usual.
            m_releasePending = false;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_releasePending = false;
            // A press dragged onto a row and released there after a while picks that row.
            const auto *mouse = static_cast<QMouseEvent *>(event);
            QWidget *rows = view()->viewport();
            // The global position is mapped into the viewport because the event may come through
            // the pop-up window, in that window's coordinates.
            const bool overRows = rows->rect().contains(rows->mapFromGlobal(mouse->globalPosition().toPoint()));
            // Example: with a 400 ms interval, a release 150 ms after opening is swallowed and the
            // list stays open, while one after 600 ms over a row passes to Qt and picks it. A
            // release outside the rows is always swallowed.
            if (!overRows || m_openedAt.elapsed() < QApplication::doubleClickInterval()) {
                if (m_arrowDown) {
                    m_arrowDown = false;
                    update();
                }
                return true;
            }
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void CBitmapComboBox::hidePopup()
{
    // Cleared first, so a list closed any way leaves no release awaited for the next opening.
    m_releasePending = false;
    QComboBox::hidePopup();
    if (m_arrowDown) {
        m_arrowDown = false;
        update();
    }
}

void CBitmapComboBox::paintEvent(QPaintEvent *event)
{
    if (!OwnPainting()) {
        QComboBox::paintEvent(event);
        return;
    }
    QPainter p(this);
    const CMenuLook::Colors &look = CMenuLook::Instance().GetColors();
    QRect r = rect();
    // The outer ring is drawn sunken in shadow and highlight, then r shrinks by one pixel so the
    // inner ring of window frame and face colours nests inside it.
    p.fillRect(r, ToQColor(m_colors.face));
    Draw3dRect(p, r, m_colors.shadow, m_colors.highlight);
    r.adjust(1, 1, -1, -1);
    Draw3dRect(p, r, look.windowFrame, m_colors.face);

    // The edit part: the window colour inside a one-pixel frame, the face colour when disabled.
    const QRect edit = EditRect();
    p.fillRect(edit, ToQColor(isEnabled() ? look.window : m_colors.face));
    // An editable box has its line edit draw the text, so only a non-editable one paints
    // currentText here, in the shadow colour when disabled.
    if (!isEditable()) {
        p.setPen(ToQColor(isEnabled() ? m_colors.text : m_colors.shadow));
        p.drawText(edit.adjusted(3, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   currentText());
    }

    QRect button = ArrowButtonRect();
    // A disabled box is drawn raised even if m_arrowDown is still set.
    const bool pressed = isEnabled() && m_arrowDown;
    if (pressed) {
        Draw3dRect(p, button, m_colors.shadow, m_colors.shadow);
    } else {
        // Raised means two nested rings, face and window frame outside, highlight and shadow
        // inside.
        Draw3dRect(p, button, m_colors.face, look.windowFrame);
        Draw3dRect(p, button.adjusted(1, 1, -1, -1), m_colors.highlight, m_colors.shadow);
    }
    // Refilled two pixels in, so both rings stay visible.
    p.fillRect(button.adjusted(2, 2, -2, -2), ToQColor(m_colors.face));
    const QPixmap &arrow = isEnabled() ? m_arrow : m_disabledArrow;
    // A null arrow, from a failed load or colours never set, leaves the button empty.
    if (!arrow.isNull()) {
        // Example: an 11 x 8 arrow in a 16 x 18 button starts 2 pixels right of and 5 below the
        // button's corner, shifted one more pixel each way while pressed.
        int x = button.left() + (button.width() - arrow.width()) / 2;
        int y = button.top() + (button.height() - arrow.height()) / 2;
        if (pressed) {
            x += 1;
            y += 1;
        }
        p.drawPixmap(x, y, arrow);
    }
}
