// CTrayIconReach: keeps the tray icon taking its clicks while a modal window of the program is
// up, so that a click on it, its menu and a double click bring the main window and its dialog
// back from the tray or from minimised. Qt hands the clicks of the program's windows to a modal
// window's own windows only (its children and transients) and drops the others', the icon's
// among them: the icon's window is made the modal window's own for Qt, which the window manager
// never learns of (it does not manage a window embedded in the tray). A window never shown
// hears, as every window does, when a modal window comes up.
#pragma once

#include <QPointer>
#include <QWindow>

class CTrayIconReach : public QWindow
{
    Q_OBJECT

  public:
    CTrayIconReach();

    // The icon's window follows the modal window that is up now; called once the icon shows.
    void Follow();

  protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QPointer<QWindow> m_icon;
};
