// TransparentStatic: a link on the program's bars: blue text over the bar's own background,
// continuous with it, and a hand cursor. A click (pressed and let go over it) is reported; the
// bar runs the link's command.
#pragma once

#include <QLabel>

class TransparentStatic : public QLabel
{
    Q_OBJECT
  public:
    explicit TransparentStatic(const QString &text = {}, QWidget *parent = nullptr);

    // The distance from the bar's frame (the top-level window) to this control, by which the bar
    // brush is shifted so that the background continues the bar's, painted from the same origin.
    QPoint BrushOffset() const;

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

  private:
    bool m_pressed = false;
};
