// The Restore Backup wizard.
#include "exchange/backup/dialogs/RestoreSheet.h"

#include "core/system/Messages.h"
#include "core/system/Profile.h"
#include "core/system/ProgramPaths.h"
#include "editing/base/DialogSupport.h"
#include "exchange/backup/BackupPaths.h"
#include "exchange/backup/RestoreOperation.h"
#include "exchange/backup/dialogs/BackupFileChooser.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// Fills a page with a wrapping label whose buddy is the edit, then the edit and a browse button on
// one row. The button comes back through `browse` for the caller to connect, and the stretch keeps
// the rows at the top.
QLineEdit *AddPathRow(QWizardPage *page, const QString &text, QPushButton *&browse)
{
    auto *layout = new QVBoxLayout(page);
    auto *label = new QLabel(text, page);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *row = new QHBoxLayout;
    auto *edit = new QLineEdit(page);
    edit->setObjectName(QStringLiteral("path"));
    edit->setMinimumWidth(380);
    label->setBuddy(edit);
    browse = new QPushButton(QStringLiteral("Bro&wse"), page);
    row->addWidget(edit, 1);
    row->addWidget(browse);
    layout->addLayout(row);
    layout->addStretch(1);
    return edit;
}

} // namespace

CRestoreSourcePage::CRestoreSourcePage(CRestoreSheet &sheet) : QWizardPage(&sheet), m_sheet(sheet)
{
    QPushButton *browse = nullptr;
    m_edit = AddPathRow(this, QStringLiteral("&Choose a backup file from Tessivo to restore:"), browse);
    connect(browse, &QPushButton::clicked, this, &CRestoreSourcePage::OnBrowse);
    ApplyReadingOrder(this);
}

// Shows the sheet's current source path, which is the last backup named in the profile until this
// page validates another. m_folder falls back to the documents folder.
void CRestoreSourcePage::initializePage()
{
    m_edit->setText(m_sheet.m_sourcePath);
    m_folder = CBackupPaths::FolderOf(m_sheet.m_sourcePath,
                                      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

void CRestoreSourcePage::OnBrowse()
{
    CBackupFileChooser::Request request;
    request.title = QStringLiteral("Restore Backup");
    request.filter = QStringLiteral("Tessivo Backup (*.qbf);;All Files (*)");
    // An open chooser for an existing file, with no default suffix.
    request.save = false;
    CBackupFileChooser::StartFrom(CBackupPaths::InFolder(m_edit->text(), m_folder), QString(),
                                  request.startFolder, request.startName);
    QString path;
    if (CBackupFileChooser::Choose(this, request, path))
        m_edit->setText(path);
}

// Refuses an empty name, a name ending in a separator, or anything that is not an existing file,
// then asks CheckBackupSource. Only a source that passes is stored on the sheet, together with the
// creation time the next page uses.
bool CRestoreSourcePage::validatePage()
{
    const QString path = CBackupPaths::InFolder(m_edit->text(), m_folder);
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || !QFileInfo(path).isFile()) {
        m_edit->setFocus();
        ShowWarningText(QStringLiteral("Please enter a file name."), this);
        return false;
    }
    CDateTime created;
    // The code goes through CRestoreSheet::ReportFailure, which names the backup when the fault is
    // in the file itself.
    if (const HRESULT hr = CRestoreOperation::CheckBackupSource(path, created); hr != S_OK) {
        m_edit->setFocus();
        CRestoreSheet::ReportFailure(hr, path, this);
        return false;
    }
    m_sheet.m_sourcePath = path;
    m_sheet.m_created = created;
    return true;
}

CRestoreDestPage::CRestoreDestPage(CRestoreSheet &sheet) : QWizardPage(&sheet), m_sheet(sheet)
{
    QPushButton *browse = nullptr;
    m_edit =
        AddPathRow(this,
                   QStringLiteral("&Tessivo has selected a default location to which it will restore your\n"
                                  "backup file. You can select a different location by choosing Browse."),
                   browse);
    connect(browse, &QPushButton::clicked, this, &CRestoreDestPage::OnBrowse);
    ApplyReadingOrder(this);
}

void CRestoreDestPage::initializePage()
{
    // Where the backup command remembered this calendar was backed up from.
    if (m_sheet.m_created.Value() != 0.0)
        m_edit->setText(GetProfileString(QLatin1String(CBackupPaths::BackupSection),
                                         CBackupPaths::FileKey(m_sheet.m_created)));
    else
        m_edit->clear();
    // GetDataFolder is the fallback for this folder and, when the edit is empty, for where Browse
    // starts.
    m_folder = CBackupPaths::FolderOf(m_edit->text(), GetDataFolder());
}

void CRestoreDestPage::OnBrowse()
{
    CBackupFileChooser::Request request;
    request.title = QStringLiteral("Restore Backup");
    request.filter = QStringLiteral("Tessivo Data File (*.qv0);;All Files (*)");
    request.defaultSuffix = QLatin1String(CBackupPaths::DataFileExtension);
    CBackupFileChooser::StartFrom(CBackupPaths::InFolder(m_edit->text(), m_folder), GetDataFolder(),
                                  request.startFolder, request.startName);
    QString path;
    if (CBackupFileChooser::Choose(this, request, path))
        m_edit->setText(path);
}

bool CRestoreDestPage::validatePage()
{
    // CheckRestoreDestination is given the chosen source as well as the typed text; the sheet's
    // destination is set only when the check passes.
    QString path;
    const CBackupPaths::Check check =
        CBackupPaths::CheckRestoreDestination(m_edit->text(), m_sheet.m_sourcePath, path, m_folder);
    if (check != CBackupPaths::Check::Ok) {
        m_edit->setFocus();
        ShowWarningText(CBackupPaths::CheckText(check), this);
        return false;
    }
    m_sheet.m_destPath = path;
    return true;
}

CRestoreSheet::CRestoreSheet(QWidget *parent) : QWizard(parent)
{
    setWindowTitle(QStringLiteral("Restore Backup"));
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage, true);
    setOption(QWizard::HaveHelpButton, false);
    // The source page starts from the last backup path stored in the profile.
    m_sourcePath = GetProfileString(QLatin1String(CBackupPaths::BackupSection),
                                    QLatin1String(CBackupPaths::LastBackupName));
    m_source = new CRestoreSourcePage(*this);
    m_dest = new CRestoreDestPage(*this);
    addPage(m_source);
    addPage(m_dest);
}

// Forwards the two paths the pages stored, so it is meant to run after both pages have validated.
HRESULT CRestoreSheet::RestoreBackupFile(const std::function<void()> &closeOpenFile, const CCipher *key,
                                         IPasswordPrompt *prompt)
{
    return CRestoreOperation::RestoreBackupFile(m_sourcePath, m_destPath, closeOpenFile, key, prompt);
}

void CRestoreSheet::ReportFailure(HRESULT code, const QString &backupPath, QWidget *owner)
{
    // An empty text means the code is not about the backup itself, so the generic message for the
    // code is shown instead.
    const QString text = CRestoreOperation::FailureText(code, backupPath);
    if (text.isEmpty())
        ReportError(code, owner);
    else
        ShowErrorTextModal(text, owner);
}
