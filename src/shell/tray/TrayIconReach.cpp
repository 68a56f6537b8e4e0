// The tray icon's clicks while a modal window is up.
#include "shell/tray/TrayIconReach.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

namespace {

// The icon's window: Qt's window for the icon in the tray, made anew when the tray comes back.
QWindow *TrayIconWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->inherits("QSystemTrayIconSys"))
            return widget->windowHandle();
    return nullptr;
}

} // namespace

CTrayIconReach::CTrayIconReach()
{
    setObjectName(QStringLiteral("trayIconReach"));
}

void CTrayIconReach::Follow()
{
    QWindow *icon = TrayIconWindow();
    if (!icon)
        return;
    if (icon != m_icon) {
        if (m_icon)
            m_icon->removeEventFilter(this);
        icon->installEventFilter(this);
        m_icon = icon;
    }
    // The newest modal window decides: a box over a dialog first, the dialog again once the box
    // has gone.
    QWindow *modal = QGuiApplication::modalWindow();
    if (modal && modal != icon && icon->transientParent() != modal)
        icon->setTransientParent(modal);
}

bool CTrayIconReach::event(QEvent *event)
{
    if (event->type() == QEvent::WindowBlocked)
        Follow();
    return QWindow::event(event);
}

bool CTrayIconReach::eventFilter(QObject *watched, QEvent *event)
{
    // A click reaches the icon's window before Qt asks whether a modal window takes it: the icon
    // follows the modal window that is up by then.
    switch (event->type()) {
    case QEvent::WindowBlocked:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        Follow();
        break;
    default:
        break;
    }
    return QWindow::eventFilter(watched, event);
}
