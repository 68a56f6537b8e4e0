// CExchangeProgressDlg: the small window shown while an import or export works through a large
// file: the file and how many items so far. It appears once the work has taken a moment and is
// repainted as the count goes on; the other windows take no input meanwhile. Work that can take
// back what it did gets a Cancel button (and Esc), which the work asks after as it goes.
#pragma once

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QPushButton;

class CExchangeProgressDlg : public QDialog
{
  public:
    // Short work shows no window at all.
    static constexpr int kShowAfterMs = 400;
    static constexpr int kRepaintMs = 100;

    CExchangeProgressDlg(bool importing, const QString &path, QWidget *parent = nullptr);

    // The items done so far: shows the window once the work has taken kShowAfterMs and repaints
    // it (and whatever else waits to be painted) at most every kRepaintMs.
    void SetCount(long long items);
    // The number the count goes up to, when the work knows it beforehand ("n of total"); its
    // unit names what is counted.
    void SetTotal(long long total, const QString &unit);
    // Hides the window; the work is done.
    void Finish();
    // Offers Cancel: for work that can stop half-way and leave everything as it was.
    void SetCancellable(bool on);
    // Whether the person asked the work to stop.
    bool IsCancelled() const { return m_cancelled; }

    // How long work runs before the window shows, for windows made from now on (tests).
    static void SetShowAfter(int ms) { s_showAfter = ms; }
    QString CountText() const;

  protected:
    // Work that cannot stop half-way keeps the window up on Esc and the close button; other
    // work is asked to stop.
    void reject() override;

  private:
    QLabel *m_count = nullptr;
    QLabel *m_unit = nullptr;
    long long m_total = -1;
    QPushButton *m_cancel = nullptr;
    bool m_cancelled = false;
    QElapsedTimer m_clock;
    qint64 m_lastPaint = -1;
    int m_showAfter;
    static inline int s_showAfter = kShowAfterMs;
};
