// The small frame a torn-off bar floats in: a tool window over its main frame whose height
// follows the rows the bar needs at its width. It is never closed away: its Close asks for the
// bar to be docked back, and a maximised frame goes back to its own size.
#pragma once

#include <QPointer>
#include <QWidget>

class CMiniDockFrameWndEx : public QWidget
{
    Q_OBJECT
  public:
    explicit CMiniDockFrameWndEx(QWidget *owner);

    // Takes the bar in; the frame takes the size the bar asks for.
    void SetBar(QWidget *bar);
    QWidget *Bar() const { return m_bar; }

  signals:
    // The window manager's Close was used: the bar goes back where it was docked.
    void dockRequested();

  protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

  private:
    QPointer<QWidget> m_bar;
};
