// The print preview's tool bar and its small pictures.
#include "output/print/PrintPreviewBar.h"

#include <QAction>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
// Colours shared by the pictures below. The grey rule lines, the printer's body and the Close
// cross use colours of their own.
const QColor kInk(0x30, 0x30, 0x30);
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kBlue(0x2A, 0x5D, 0xB0);

// Draws a sheet in r, in the 16-unit space Picture sets up. The sheet is an outlined white
// rectangle ruled with grey lines every 2 units, from 3 below its top to before 1 above its
// bottom, inset 2 at each side. For r = (2.5, 1.5, 9, 12) the bottom is 13.5, so lines fall at y =
// 4.5, 6.5, 8.5 and 10.5.
void Page(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 1));
    for (double y = r.top() + 3; y < r.bottom() - 1; y += 2)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

// A lens centred at (6.5, 6.5) with a thick round-capped handle running to the lower right. The
// lens holds a blue horizontal stroke, and plus adds the vertical one that turns it into a plus.
void Magnifier(QPainter &p, bool plus)
{
    p.setPen(QPen(kInk, 1.4));
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
    p.setPen(QPen(kInk, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    p.setPen(QPen(kBlue, 1.4));
    p.drawLine(QPointF(4.5, 6.5), QPointF(8.5, 6.5));
    if (plus)
        p.drawLine(QPointF(6.5, 4.5), QPointF(6.5, 8.5));
}

// A closed triangle with an ink outline and a blue fill, its point at x 12 for right or x 4 for
// left. Both directions stay within x 4..12 and y 3..13.
void Arrow(QPainter &p, bool right)
{
    QPainterPath path;
    if (right) {
        path.moveTo(4, 3);
        path.lineTo(12, 8);
        path.lineTo(4, 13);
    } else {
        path.moveTo(12, 3);
        path.lineTo(4, 8);
        path.lineTo(12, 13);
    }
    path.closeSubpath();
    p.setPen(QPen(kInk, 1));
    p.setBrush(kBlue);
    p.drawPath(path);
}

// Draws a command's picture into a 32×32 transparent pixmap. An id with no case below gives a
// blank transparent icon.
QIcon Picture(int id)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling by 2 lets every picture be drawn in 16 units, matching the bar's 16×16 icon size,
    // while the pixmap keeps twice the detail.
    p.scale(2, 2);
    switch (id) {
    case CPrintPreviewBar::CmdPrint:
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPaper);
        // Three rectangles drawn in this order, each over the one before: a white sheet at the
        // top, a grey body across the middle, and a white sheet overlapping its lower edge.
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(0xC8, 0xC8, 0xC8));
        p.drawRect(QRectF(1.5, 6.5, 13, 6));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        break;
    case CPrintPreviewBar::CmdSetup:
        Page(p, QRectF(2.5, 1.5, 9, 12));
        p.setPen(QPen(kBlue, 1.5));
        p.drawLine(QPointF(9, 14), QPointF(14, 9));
        break;
    case CPrintPreviewBar::CmdPrevPage:
        Arrow(p, false);
        break;
    case CPrintPreviewBar::CmdNextPage:
        Arrow(p, true);
        break;
    case CPrintPreviewBar::CmdOneTwo:
        Page(p, QRectF(0.5, 2.5, 7, 10));
        Page(p, QRectF(8.5, 2.5, 7, 10));
        break;
    case CPrintPreviewBar::CmdZoomIn:
    case CPrintPreviewBar::CmdZoomOut:
        // Both zoom commands share the magnifier; only Zoom In gets the vertical stroke.
        Magnifier(p, id == CPrintPreviewBar::CmdZoomIn);
        break;
    case CPrintPreviewBar::CmdClose:
        p.setPen(QPen(QColor(0xB0, 0x20, 0x20), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    default:
        break;
    }
    // The painter is ended before the pixmap's ratio changes and the pixmap becomes an icon, so
    // the drawing is complete in it.
    p.end();
    // With a ratio of 2 the 32-pixel pixmap counts as 16×16 logical pixels, the size given by
    // setIconSize, and stays sharp on high-density screens.
    pixmap.setDevicePixelRatio(2);
    return QIcon(pixmap);
}
} // namespace

// Builds one action per command from the table below, in table order, with separators where the
// table puts 0.
CPrintPreviewBar::CPrintPreviewBar(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("printPreviewBar"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The buttons in their order; 0 stands for a separator.
    const std::pair<int, const char *> buttons[] = {
        {CmdPrint, "&Print..."},      {0, nullptr},  {CmdSetup, "&Setup..."},  {0, nullptr},
        {CmdPrevPage, "Pre&v. Page"}, {CmdNextPage, "Ne&xt Page"},            {0, nullptr},
        {CmdOneTwo, "&Two Page"},     {0, nullptr},  {CmdZoomIn, "Zoom &In"}, {CmdZoomOut, "Zoom &Out"},
        {0, nullptr},                 {CmdClose, "&Close"}};
    for (const auto &[id, text] : buttons) {
        if (id == 0) {
            addSeparator();
            continue;
        }
        // Each action gets the command's picture and text, and is kept in m_actions under its id
        // for Action to find.
        QAction *action = addAction(Picture(id), QString::fromUtf8(text));
        SetButtonText(action, QString::fromUtf8(text));
        // The id as the action's data lets code that holds only the action tell which command it
        // is.
        action->setData(id);
        // A copy: clang before 16 cannot capture a structured binding.
        connect(action, &QAction::triggered, this, [this, command = id] { emit commandTriggered(command); });
        m_actions[id] = action;
    }
}

// Null for any id the bar does not hold, including the separators' 0.
QAction *CPrintPreviewBar::Action(int id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

// The button is labelled with the mode it switches to: "Two Page" while one page shows, "One Page"
// while two do. Nothing happens if the button is missing.
void CPrintPreviewBar::SetTwoPages(bool two)
{
    if (QAction *action = Action(CmdOneTwo))
        // "O&ne": the O is Zoom Out's.
        SetButtonText(action, two ? QStringLiteral("O&ne Page") : QStringLiteral("&Two Page"));
}

void CPrintPreviewBar::SetButtonText(QAction *action, const QString &text)
{
    // A tool button shows the action's icon text, which drops the "&" of the text: given the
    // text whole, the button underlines its letter and takes Alt with that letter.
    action->setText(text);
    action->setIconText(text);
}
