// The occurrence-or-series prompt: a word-wrapped question beside the warning icon, two choices.
#include "editing/base/RecurrencePromptDlg.h"

#include "core/system/Messages.h"
#include "editing/base/DialogSupport.h"
#include "editing/base/RecurrencePromptText.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

CRecurrencePromptDlg::CRecurrencePromptDlg(int kind, int mode, const QString &subject, QWidget *parent)
    : QDialog(parent)
{
    // The caption, the question and both choices come from the same kind and mode.
    const CRecurrencePromptText text = CRecurrencePromptText::Make(kind, mode, subject);
    setWindowTitle(text.caption);
    setObjectName(QStringLiteral("RecurrencePromptDlg"));

    auto *icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(iconSize));
    icon->setAlignment(Qt::AlignTop);

    auto *question = new QLabel(text.question, this);
    question->setObjectName(QStringLiteral("question"));
    question->setWordWrap(true);
    // Plain text makes a subject that looks like markup show as it was typed.
    question->setTextFormat(Qt::PlainText);
    // The minimum width keeps the word-wrapped question from shrinking into a narrow, tall column.
    question->setMinimumWidth(300);

    m_occurrence = new QRadioButton(text.occurrenceChoice, this);
    m_occurrence->setObjectName(QStringLiteral("occurrence"));
    m_series = new QRadioButton(text.seriesChoice, this);
    m_series->setObjectName(QStringLiteral("series"));
    // The occurrence choice is checked at the start, so OK with no change gives choice 0.
    m_occurrence->setChecked(true);

    auto *choices = new QVBoxLayout;
    choices->addWidget(question);
    choices->addSpacing(6);
    choices->addWidget(m_occurrence);
    choices->addWidget(m_series);

    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(choices, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(MakeOkCancel(this));
    // With a fixed size the dialog takes the height of the wrapped question and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ApplyReadingOrder(this);
    QApplication::beep();
}

void CRecurrencePromptDlg::accept()
{
    // The choice is stored only on OK; after Cancel GetChoice keeps 0, so callers must check what
    // exec returns.
    m_choice = m_series->isChecked() ? 1 : 0;
    QDialog::accept();
}

int CRecurrencePromptDlg::exec()
{
    // The exit call comes after QDialog::exec returns, so the message-box count is raised for
    // exactly as long as the dialog is modal.
    EnterMessageBox();
    const int result = QDialog::exec();
    LeaveMessageBox();
    return result;
}
