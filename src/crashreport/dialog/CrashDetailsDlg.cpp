// The crash report's details dialog.
#include "crashreport/dialog/CrashDetailsDlg.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CCrashDetailsDlg::CCrashDetailsDlg(const QString &productName, const QString &reportText, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(productName + QStringLiteral(" - Error Report"));
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("report"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(ReportFont(font().pointSizeF()));
    // The report is written with "\r\n" line ends; the editor wants bare line feeds.
    QString text = reportText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_text->setPlainText(text);

    auto *copy = new QPushButton(QStringLiteral("Copy to Clipboard"), this);
    copy->setObjectName(QStringLiteral("copy"));
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("close"));
    close->setDefault(true);
    connect(copy, &QPushButton::clicked, this, &CCrashDetailsDlg::CopyToClipboard);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(copy);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);
    resize(680, 480);
}

QFont CCrashDetailsDlg::ReportFont(qreal pointSize)
{
    QFont wanted(QStringLiteral("Courier New"));
    wanted.setStyleHint(QFont::TypeWriter);
    wanted.setFixedPitch(true);
    wanted.setPointSizeF(pointSize);
    // A face is matched by name and hint, and the match may be a proportional face that only
    // calls itself monospaced: what counts is what the font the system resolves reports.
    QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    system.setPointSizeF(pointSize);
    for (const QFont &font : {wanted, system})
        if (QFontInfo(font).fixedPitch())
            return font;
    for (const QString &family : QFontDatabase::families()) {
        if (!QFontDatabase::isFixedPitch(family))
            continue;
        QFont font(family);
        font.setPointSizeF(pointSize);
        if (QFontInfo(font).fixedPitch())
            return font;
    }
    return wanted;
}

QString CCrashDetailsDlg::ReportText() const
{
    return m_text->toPlainText();
}

void CCrashDetailsDlg::CopyToClipboard()
{
    m_text->selectAll();
    m_text->copy();
}
