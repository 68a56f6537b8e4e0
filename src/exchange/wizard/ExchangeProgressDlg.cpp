// The progress window of an import or export.
#include "exchange/wizard/ExchangeProgressDlg.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

// m_showAfter is copied from the static value here, so SetShowAfter only affects windows made
// after the call.
CExchangeProgressDlg::CExchangeProgressDlg(bool importing, const QString &path, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_showAfter(s_showAfter)
{
    setWindowTitle(importing ? QStringLiteral("Importing") : QStringLiteral("Exporting"));
    // Nothing else may act on the calendar while the work goes on, yet everything repaints.
    setWindowModality(Qt::ApplicationModal);
    auto *form = new QFormLayout(this);
    auto *file = new QLabel(QFileInfo(path).fileName(), this);
    file->setToolTip(QDir::toNativeSeparators(path));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("count"));
    m_count->setText(QStringLiteral("0"));
    form->addRow(importing ? QStringLiteral("Importing") : QStringLiteral("Exporting"), file);
    m_unit = new QLabel(QStringLiteral("Items"), this);
    form->addRow(m_unit, m_count);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_cancel->setVisible(false);
    connect(m_cancel, &QPushButton::clicked, this, &CExchangeProgressDlg::reject);
    form->addRow(m_cancel);
    form->setAlignment(m_cancel, Qt::AlignRight);
    form->setHorizontalSpacing(16);
    form->setContentsMargins(20, 16, 20, 16);
    // The width is at least 48 average characters, so a longer count text or "Cancelling..." does
    // not resize the window.
    setMinimumWidth(fontMetrics().averageCharWidth() * 48);
    adjustSize();
    // The clock starts when the window is made, so both the show delay and the repaint spacing
    // count from construction.
    m_clock.start();
}

QString CExchangeProgressDlg::CountText() const
{
    return m_count->text();
}

void CExchangeProgressDlg::SetCount(long long items)
{
    const qint64 now = m_clock.elapsed();
    // A call within kRepaintMs of the last paint returns at once, so a loop may call this for
    // every item. The first call is never throttled, because m_lastPaint starts at -1.
    if (m_lastPaint >= 0 && now - m_lastPaint < kRepaintMs)
        return;
    // Until the window is shown, calls return before m_showAfter ms have passed. With 400 ms, work
    // finished in 300 ms never shows it.
    if (!isVisible() && now < m_showAfter)
        return;
    // After Cancel, the label keeps "Cancelling..." rather than the count.
    if (!m_cancelled)
        m_count->setText(
            m_total < 0
                ? QLocale().toString(items)
                : QStringLiteral("%1 of %2").arg(QLocale().toString(items), QLocale().toString(m_total)));
    if (!isVisible())
        show();
    m_lastPaint = now;
    // Processing events paints the window and delivers Cancel or Esc to reject during the caller's
    // loop. Without it, IsCancelled could not become true before the work ends.
    QApplication::processEvents();
}

void CExchangeProgressDlg::SetTotal(long long total, const QString &unit)
{
    m_total = total;
    m_unit->setText(unit);
}

void CExchangeProgressDlg::Finish()
{
    hide();
}

void CExchangeProgressDlg::SetCancellable(bool on)
{
    m_cancel->setVisible(on);
    adjustSize();
}

void CExchangeProgressDlg::reject()
{
    // Without a visible Cancel, Esc and reject do nothing and the window stays. A second request
    // after cancelling is ignored too. The window never closes here; it stays until Finish.
    if (!m_cancel->isVisible() || m_cancelled)
        return;
    m_cancelled = true;
    m_cancel->setEnabled(false);
    m_count->setText(QStringLiteral("Cancelling..."));
}
