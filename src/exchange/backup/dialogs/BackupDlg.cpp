// The Back Up dialog.
#include "exchange/backup/dialogs/BackupDlg.h"

#include "core/dates/DateRules.h"
#include "core/storage/DataFile.h"
#include "core/system/Messages.h"
#include "core/system/Profile.h"
#include "editing/base/DialogSupport.h"
#include "exchange/backup/BackupPaths.h"
#include "exchange/backup/dialogs/BackupFileChooser.h"
#include "exchange/backup/dialogs/TargetFile.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cerrno>
#include <unistd.h>

// The probe is the file when it exists, else its folder. A missing probe gives PathNotFound, a
// folder standing at the path gives AccessDenied, and otherwise access() with W_OK decides, its
// errno becoming the code. For example, '/b/x.qbf' with no '/b' gives PathNotFound before access
// is tried.
HRESULT CheckWritableTarget(const QString &path)
{
    const QFileInfo info(path);
    // The check never opens the file for writing: that would empty an earlier backup.
    const QString probe = info.exists() ? path : info.absolutePath();
    if (!QFileInfo(probe).exists())
        return HresultFromSystem(SystemError::PathNotFound);
    // Without this check a directory at the path would pass, because access() only asks whether it
    // may be written to.
    if (info.exists() && info.isDir())
        return HresultFromSystem(SystemError::AccessDenied);
    // encodeName gives the path in the local file-system encoding that access() takes.
    if (::access(QFile::encodeName(probe).constData(), W_OK) != 0)
        return HresultFromErrno(errno);
    return S_OK;
}

// There are three texts. A missing folder names the folder. Otherwise the code's own text follows
// 'cannot be written' for an existing file, or 'cannot be made' plus a hint to choose another
// folder for a new file.
QString UnwritableTargetText(const QString &path, HRESULT code)
{
    const QFileInfo info(path);
    const QString file = QDir::toNativeSeparators(info.absoluteFilePath());
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    if (code == HresultFromSystem(SystemError::PathNotFound))
        return QStringLiteral("'%1' cannot be made: the folder '%2' does not exist.").arg(file, folder);
    const QString reason = ErrorCodeToText(code);
    if (info.exists())
        return QStringLiteral("'%1' cannot be written.\n\n%2").arg(file, reason);
    return QStringLiteral(
               "'%1' cannot be made in the folder '%2'.\n\n%3\n\nChoose a folder you may write to.")
        .arg(file, folder, reason);
}

// The proposal is built from two things: the last backup path stored for this data file under its
// creation-time key plus 'p', and today's date.
CBackupDlg::CBackupDlg(CDataFile &file, const CBackupOperation::Lists &lists, QWidget *parent)
    : QDialog(parent), m_file(file), m_lists(lists)
{
    setWindowTitle(QStringLiteral("Back Up"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Tessivo will now back up your data file to:"), this));
    auto *row = new QHBoxLayout;
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("path"));
    m_edit->setMinimumWidth(380);
    m_browse = new QPushButton(QStringLiteral("Bro&wse..."), this);
    row->addWidget(m_edit, 1);
    row->addWidget(m_browse);
    layout->addLayout(row);
    layout->addWidget(MakeOkCancel(this));
    connect(m_browse, &QPushButton::clicked, this, &CBackupDlg::OnBrowse);

    const QString key = CBackupPaths::FileKey(file.GetCreationTime());
    const QString last = GetProfileString(QLatin1String(CBackupPaths::BackupSection), key + QLatin1Char('p'));
    const QString proposal = CBackupPaths::ProposeBackupName(file.GetPath(), last, GetNow());
    m_edit->setText(proposal);
    // A name typed later without a folder goes into the proposal's folder, with the data file's
    // folder passed as the fallback.
    m_folder = CBackupPaths::FolderOf(proposal, QFileInfo(file.GetPath()).absolutePath());
    ApplyReadingOrder(this);
}

void CBackupDlg::OnBrowse()
{
    CBackupFileChooser::Request request;
    request.title = QStringLiteral("Backup");
    request.filter = QStringLiteral("Tessivo Backup (*.qbf);;All Files (*)");
    request.defaultSuffix = QLatin1String(CBackupPaths::BackupExtension);
    request.confirmOverwrite = false; // OK asks, saying what the file is
    CBackupFileChooser::StartFrom(CBackupPaths::InFolder(m_edit->text(), m_folder), QString(),
                                  request.startFolder, request.startName);
    QString path;
    if (CBackupFileChooser::Choose(this, request, path))
        m_edit->setText(path);
}

// Checks run as form, then writability, then any existing file. The path is kept only when every
// step passes, and each refusal focuses the edit and keeps the dialog open.
void CBackupDlg::accept()
{
    QString path;
    const CBackupPaths::Check check = CBackupPaths::CheckTarget(
        m_edit->text(), QLatin1String(CBackupPaths::BackupExtension), m_file.GetPath(), path, m_folder);
    if (check != CBackupPaths::Check::Ok) {
        m_edit->setFocus();
        ShowWarningText(CBackupPaths::CheckText(check, path), this);
        return;
    }
    if (const HRESULT hr = CheckWritableTarget(path); hr != S_OK) {
        m_edit->setFocus();
        ShowErrorTextModal(UnwritableTargetText(path, hr), this);
        return;
    }
    // Any file that is not missing gets a question before it is overwritten, with the text built
    // from what Inspect found.
    if (const CTargetFile::Finding existing = CTargetFile::Inspect(path);
        existing.kind != CTargetFile::Kind::Missing &&
        ShowMessageBox(this, true, CTargetFile::BackupQuestion(path, existing), MessageIcon::Warning,
                       MessageButtons::YesNo, 1) != MessageResult::Yes) {
        m_edit->setFocus();
        return;
    }
    m_path = path;
    QDialog::accept();
}

HRESULT CBackupDlg::DoBackup()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Clearing first stops a second run's list from holding items left out by an earlier run.
    m_leftOut.Clear();
    const HRESULT hr = CBackupOperation::BackupDataFile(m_path, m_file, m_lists, GetNow(), &m_leftOut);
    QGuiApplication::restoreOverrideCursor();
    return hr;
}

void CBackupDlg::ReportFailure(HRESULT code, const QString &backupPath, QWidget *owner)
{
    // Unlike the archive report, no closing line follows the reason.
    ReportFailureWithLead(
        code, QStringLiteral("Back Up to '%1' did not finish.").arg(QDir::toNativeSeparators(backupPath)),
        QString(), owner);
}
