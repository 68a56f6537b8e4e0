// The floating frame of a torn-off bar.
#include "toolkit/bars/MiniDockFrameWndEx.h"

#include "toolkit/drawing/DrawHelpers.h"

#include <QCloseEvent>
#include <QPainter>

CMiniDockFrameWndEx::CMiniDockFrameWndEx(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    // No close, minimise or maximise button where the window manager follows the hints; one that
    // shows them anyway gets the answers of closeEvent and changeEvent.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
}

void CMiniDockFrameWndEx::SetBar(QWidget *bar)
{
    m_bar = bar;
    if (!bar)
        return;
    bar->setParent(this);
    bar->move(0, 0);
    setWindowTitle(bar->windowTitle());
    setMinimumWidth(bar->minimumSizeHint().width());
    const QSize hint = bar->sizeHint();
    resize(hint.width(), bar->hasHeightForWidth() ? bar->heightForWidth(hint.width()) : hint.height());
    bar->resize(size());
    bar->show();
}

void CMiniDockFrameWndEx::closeEvent(QCloseEvent *event)
{
    event->ignore();
    emit dockRequested();
}

void CMiniDockFrameWndEx::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A bar's frame has no larger size to take: maximised, it stays as it was.
    if (event->type() == QEvent::WindowStateChange &&
        (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        QMetaObject::invokeMethod(
            this, [this] { setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen)); },
            Qt::QueuedConnection);
}

void CMiniDockFrameWndEx::resizeEvent(QResizeEvent *)
{
    if (!m_bar)
        return;
    m_bar->setGeometry(rect());
    // A width that asks for other rows gives the frame the height of those rows.
    if (m_bar->hasHeightForWidth()) {
        const int height = std::max(1, m_bar->heightForWidth(width()));
        if (height != this->height())
            resize(width(), height);
    }
}

void CMiniDockFrameWndEx::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), GetBarBackgroundBrush());
}
