// The crash dialog.
#include "crashreport/dialog/CrashDlg.h"

#include "crashreport/dialog/CrashDetailsDlg.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// A sunken horizontal rule. It sits between the band and the body, and again above the buttons.
QFrame *EtchedLine(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Word wrap lets long sentences fit the dialog's width. The bold form copies the label's own font
// and changes only its weight.
QLabel *TextLabel(const QString &text, QWidget *parent, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (bold) {
        QFont font = label->font();
        font.setWeight(QFont::Bold);
        label->setFont(font);
    }
    return label;
}

} // namespace

// The product name and the report text are kept so ShowDetails can pass them to the details dialog
// later.
CCrashDlg::CCrashDlg(const QString &productName, const QString &reportText, QWidget *parent)
    : QDialog(parent), m_productName(productName), m_reportText(reportText)
{
    setWindowTitle(productName + QStringLiteral(" - Application Error"));
    // Keeps the dialog above other windows so it is not lost behind them.
    setWindowFlag(Qt::WindowStaysOnTopHint);

    // The band at the top, on the window colour, with the program's icon.
    auto *band = new QWidget(this);
    band->setObjectName(QStringLiteral("band"));
    // Without auto-fill, the band would not paint its own Window colour. That colour is set to the
    // palette's Base colour, so the band takes the background of a text field.
    band->setAutoFillBackground(true);
    QPalette bandPalette = band->palette();
    bandPalette.setColor(QPalette::Window, bandPalette.color(QPalette::Base));
    band->setPalette(bandPalette);
    auto *headline =
        TextLabel(QStringLiteral("The program has encountered a problem and needs to close. We are "
                                 "sorry for the inconvenience."),
                  band, true);
    auto *icon = new QLabel(band);
    QIcon programIcon = QApplication::windowIcon();
    // When the application has no icon set, the style's critical-message icon is shown instead.
    if (programIcon.isNull())
        programIcon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    icon->setPixmap(programIcon.pixmap(48, 48));
    auto *bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(14, 12, 14, 12);
    bandLayout->addWidget(headline, 1);
    bandLayout->addWidget(icon, 0, Qt::AlignTop);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(14, 8, 14, 0);
    body->addWidget(
        TextLabel(QStringLiteral("We have created an error report that you can send to us.  We will "
                                 "treat this report as confidential and anonymous."),
                  this));
    body->addSpacing(6);
    body->addWidget(TextLabel(QStringLiteral("Please tell us about this problem."), this, true));
    body->addWidget(TextLabel(QStringLiteral("To help us diagnose the cause of this error and improve this "
                                             "software, please describe what you were doing when this error "
                                             "occurred, and send this report to us."),
                              this));
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("description"));
    // Tab moves focus to the next control instead of typing a tab into the description.
    m_edit->setTabChangesFocus(true);
    m_edit->setMinimumHeight(90);
    body->addWidget(m_edit, 1);

    auto *seeLine = new QHBoxLayout;
    seeLine->setSpacing(4);
    seeLine->addWidget(new QLabel(QStringLiteral("To see what this report contains,"), this));
    auto *link =
        new QLabel(QStringLiteral("<a href=\"details\" style=\"color:#0000ff\">click here.</a>"), this);
    link->setObjectName(QStringLiteral("details"));
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setCursor(Qt::PointingHandCursor);
    // Any activated link opens the details; the href is not checked.
    connect(link, &QLabel::linkActivated, this, [this] { ShowDetails(); });
    seeLine->addWidget(link);
    seeLine->addStretch(1);
    body->addLayout(seeLine);

    auto *send = new QPushButton(QStringLiteral("&Send Report..."), this);
    send->setObjectName(QStringLiteral("send"));
    // As the default button, "Send Report..." is the one that Enter presses.
    send->setDefault(true);
    auto *dontSend = new QPushButton(QStringLiteral("&Don't Send"), this);
    dontSend->setObjectName(QStringLiteral("dontSend"));
    connect(send, &QPushButton::clicked, this, &QDialog::accept);
    connect(dontSend, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(14, 0, 14, 12);
    buttons->addStretch(1);
    buttons->addWidget(send);
    buttons->addWidget(dontSend);

    auto *layout = new QVBoxLayout(this);
    // With no outer margins the band spans the whole width; the body and button rows set their own
    // margins.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(band);
    layout->addWidget(EtchedLine(this));
    layout->addLayout(body, 1);
    layout->addWidget(EtchedLine(this));
    layout->addLayout(buttons);
    resize(480, 400);
}

void CCrashDlg::ShowDetails()
{
    // The details dialog is modal and lives on the stack, parented to this dialog.
    CCrashDetailsDlg details(m_productName, m_reportText, this);
    details.exec();
}

void CCrashDlg::accept()
{
    // The description is read before the dialog closes. "Don't Send" goes through reject, so
    // m_description stays empty.
    m_description = m_edit->toPlainText();
    QDialog::accept();
}
