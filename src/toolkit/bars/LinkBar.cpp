// The link bar.
#include "toolkit/bars/LinkBar.h"

#include "toolkit/bars/CaptionBarLayout.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/controls/TransparentStatic.h"
#include "toolkit/drawing/DrawHelpers.h"

#include <QPainter>

CLinkBar::CLinkBar(CCommandRouter *router, QWidget *parent) : QWidget(parent), m_router(router)
{
    m_web = new TransparentStatic(QStringLiteral("www.zemblar-software.example"), this);
    m_comment = new TransparentStatic(QStringLiteral("Send a comment"), this);
    // A link runs its command only when the button is let go over it.
    for (TransparentStatic *link : {m_web, m_comment}) {
        // Each link captures its own command id, so the shared lambda knows which command to run.
        const int command = link == m_web ? kCmdWebAddress : kCmdSendComment;
        connect(link, &TransparentStatic::clicked, this, [this, command] {
            // The signal goes out before the command runs; with a null router the signal is all
            // that happens.
            emit linkActivated(command);
            if (m_router)
                m_router->Execute(command);
        });
    }
    InitLinks(true);
    // The bar is two rows high, each row the link font's line height plus 2 pixels.
    setFixedHeight(2 * (m_web->fontMetrics().height() + 2));
}

void CLinkBar::InitLinks(bool withFont)
{
    for (QLabel *label : {static_cast<QLabel *>(m_web), static_cast<QLabel *>(m_comment)}) {
        // With withFont false the fonts and cursors are left as they are, and the links are only
        // laid out again.
        if (withFont) {
            QFont f = font();
            f.setPointSize(8);
            f.setUnderline(true);
            label->setFont(f);
            label->setCursor(Qt::PointingHandCursor);
        }
    }
    Relayout();
}

QLabel *CLinkBar::Link(int command) const
{
    // Any other command id gives null.
    return command == kCmdWebAddress ? m_web : command == kCmdSendComment ? m_comment : nullptr;
}

void CLinkBar::Relayout()
{
    // Each link gets half the bar's height, the web address in the top row and the comment link
    // below it; LayoutLink places each one from its row rectangle, its text width and the bar's
    // width.
    const int rowHeight = height() / 2;
    int row = 0;
    for (QLabel *label : {static_cast<QLabel *>(m_web), static_cast<QLabel *>(m_comment)}) {
        label->setGeometry(LayoutLink(QRect(0, row * rowHeight, label->width(), rowHeight),
                                      label->fontMetrics().horizontalAdvance(label->text()), width()));
        ++row;
    }
}

void CLinkBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void CLinkBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The brush origin is shifted by the bar's position in its window, so the background brush
    // lines up with the window's top left rather than the bar's.
    painter.setBrushOrigin(-mapTo(window(), QPoint(0, 0)));
    painter.fillRect(rect(), GetBarBackgroundBrush());
}
