// The password prompt.
#include "editing/datafile/PasswordPromptDlg.h"

#include "core/storage/DataFile.h"
#include "editing/datafile/DataFileDialogRules.h"
#include "editing/base/DialogSupport.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Caption and message are built from the calendar name. The file path is shown read-only. The
// tester is kept so that each OK can check the typed password.
CPasswordPromptDlg::CPasswordPromptDlg(const QString &filePath, const QString &calendarName,
                                       PasswordTester tryPassword, QWidget *parent)
    : QDialog(parent), m_tryPassword(std::move(tryPassword))
{
    setWindowTitle(PasswordPromptCaption(calendarName));
    auto *layout = new QVBoxLayout(this);
    auto *message = new QLabel(PasswordPromptMessage(calendarName));
    message->setObjectName(QStringLiteral("message"));
    layout->addWidget(message);
    auto *grid = new QGridLayout;
    QLineEdit *file =
        AddEditRow(grid, 0, QStringLiteral("File:"), QStringLiteral("filePath"), EditKind::ReadOnly);
    file->setText(filePath);
    m_passwordEdit =
        AddEditRow(grid, 1, QStringLiteral("&Password:"), QStringLiteral("password"), EditKind::Password);
    layout->addLayout(grid);
    layout->addWidget(MakeOkCancel(this));
    // The password field gets the focus, so typing can start at once.
    m_passwordEdit->setFocus(Qt::OtherFocusReason);
    // A dialog with no parent takes the application's icon and stays above other windows.
    if (!parent) {
        setWindowIcon(QApplication::windowIcon());
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    ApplyReadingOrder(this);
    KeepTitleWhole(this);
}

// Delegates to the general constructor with a tester that asks the data file. The lambda holds the
// file by reference, so the file must outlive the dialog.
CPasswordPromptDlg::CPasswordPromptDlg(CDataFile &dataFile, QWidget *parent)
    : CPasswordPromptDlg(
          dataFile.GetPath(), dataFile.GetTitle(),
          [&dataFile](const QString &password) { return dataFile.CheckPassword(password); }, parent)
{
}

void CPasswordPromptDlg::accept()
{
    const QString password = m_passwordEdit->text();
    // With no tester, every password is judged as QV_E_WRONG_PASSWORD.
    const HRESULT check = m_tryPassword ? m_tryPassword(password) : QV_E_WRONG_PASSWORD;
    const DialogVerdict verdict = DecidePasswordPrompt(check);
    if (verdict.outcome == DialogVerdict::Accept)
        m_password = password;
    VerdictFields fields;
    fields.newPassword = m_passwordEdit;
    ApplyVerdict(*this, verdict, fields);
}

// Returns nullopt when the dialog is cancelled; otherwise it returns the password the tester
// accepted.
std::optional<QString> CPasswordPromptDlg::PromptForPassword(QWidget *parent, const QString &filePath,
                                                             const QString &calendarName,
                                                             PasswordTester tryPassword)
{
    CPasswordPromptDlg dialog(filePath, calendarName, std::move(tryPassword), parent);
    if (RunModalDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.GetPassword();
}

// Gives S_OK only when the dialog is accepted. A cancel also comes back as QV_E_WRONG_PASSWORD, so
// the caller cannot tell it apart from a refused password.
HRESULT CPasswordPromptDlg::PromptForPassword(QWidget *parent, CDataFile &dataFile)
{
    CPasswordPromptDlg dialog(dataFile, parent);
    return RunModalDialog(dialog) == QDialog::Accepted ? S_OK : QV_E_WRONG_PASSWORD;
}
