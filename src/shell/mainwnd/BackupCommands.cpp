// CBackupCommands: Back Up, Restore Backup and Archive from the main window.
#include "shell/mainwnd/BackupCommands.h"

#include "core/document/CalendarDocument.h"
#include "core/document/MessagePort.h"
#include "core/storage/Cipher.h"
#include "core/storage/SameFile.h"
#include "core/system/Messages.h"
#include "editing/base/DialogSupport.h"
#include "editing/datafile/PasswordPromptPort.h"
#include "exchange/backup/FileSafety.h"
#include "exchange/backup/dialogs/ArchiveDlg.h"
#include "exchange/backup/dialogs/BackupDlg.h"
#include "exchange/backup/dialogs/RestoreSheet.h"
#include "shell/datafile/DataFileCommands.h"
#include "shell/mainwnd/ShellCommands.h"

#include <QCoreApplication>

namespace {

const QString kRestoreShared =
    QStringLiteral("You cannot restore backup. Someone else is connected to this data file.");

} // namespace

CBackupCommands::CBackupCommands(CCalendarDocument &document, CDataFileCommands &fileCommands,
                                 std::function<void()> changed, QWidget *parent)
    : m_document(document), m_fileCommands(fileCommands), m_changed(std::move(changed)), m_parent(parent)
{
}

bool CBackupCommands::IsEnabled(int id, bool open, bool readOnly)
{
    if (id == ShellCmd::RestoreBackup)
        return !(open && readOnly);
    return open;
}

int CBackupCommands::Run(QDialog &dialog)
{
    return m_runDialog ? m_runDialog(dialog) : RunModalDialog(dialog);
}

void CBackupCommands::OnBackUp()
{
    if (!m_document.IsOpen())
        return;
    if (m_document.IsReadOnly()) {
        CCalendarDocument::ShowReadOnlyMessage();
        return;
    }
    BackUp(m_parent);
}

HRESULT CBackupCommands::BackUp(QWidget *parent)
{
    CBackupOperation::Lists lists{&m_document.GetItemTypes(), &m_document.GetMasterList(),
                                  &m_document.GetLocationList()};
    CBackupDlg dialog(m_document.GetDataFile(), lists, parent);
    if (Run(dialog) != QDialog::Accepted)
        return QV_E_CANCELLED;
    const HRESULT hr = dialog.DoBackup();
    CBackupDlg::ReportFailure(hr, dialog.GetPath(), parent);
    // A damaged calendar is backed up with all it still holds; what could not be read is named.
    if (hr == S_OK && !dialog.GetLeftOut().IsEmpty())
        ShowMessageBox(
            parent, true,
            dialog.GetLeftOut().Report(QStringLiteral("The backup"), dialog.GetPath()) +
                QStringLiteral("\n\nKeep your earlier backups: they may still hold what was left out."),
            MessageIcon::Warning);
    return hr;
}

void CBackupCommands::OnRestoreBackup()
{
    CRestoreSheet sheet(m_parent);
    if (Run(sheet) != QDialog::Accepted)
        return;
    QCoreApplication::processEvents(); // the wizard leaves the screen before the copy
    while (m_document.IsOpen() && m_document.IsStoreShared()) {
        if (ShowMessageBox(m_parent, true, kRestoreShared, MessageIcon::Warning,
                           MessageButtons::RetryCancel) != MessageResult::Retry)
            return;
    }
    // Someone else writing the destination: say so before closing the person's own file.
    const QString destination = sheet.GetDestinationPath();
    const bool destinationIsOpen =
        m_document.IsOpen() && IsSameFile(destination, m_document.GetDataFile().GetPath());
    if (!destinationIsOpen && CFileSafety::IsWriterConnected(destination)) {
        ShowWarningText(kRestoreShared, m_parent);
        return;
    }
    // The open calendar's key unlocks a backup made from it; it is taken before the file closes.
    const std::unique_ptr<CCipher> key = m_document.IsOpen() ? m_document.GetDataFile().GetKey() : nullptr;
    // A backup the open calendar's key does not unlock asks for its own password.
    CPasswordPromptPort prompt(m_parent);
    const HRESULT hr = sheet.RestoreBackupFile(
        [this] {
            if (m_document.IsOpen())
                m_document.HandleSessionError(1);
        },
        key.get(), &prompt);
    if (hr != S_OK) {
        // A destination another program holds open for writing is not replaced under it.
        if (hr == HresultFromSystem(SystemError::LockViolation))
            ShowWarningText(kRestoreShared, m_parent);
        else
            CRestoreSheet::ReportFailure(hr, sheet.GetSourcePath(), m_parent);
        m_changed();
        return;
    }
    m_fileCommands.OpenDataFile(destination, false, false);
}

void CBackupCommands::OnArchive()
{
    if (!m_document.IsOpen())
        return;
    if (m_document.IsReadOnly()) {
        CCalendarDocument::ShowReadOnlyMessage();
        return;
    }
    CArchiveDlg dialog(m_document, m_parent);
    if (Run(dialog) != QDialog::Accepted)
        return;
    const HRESULT hr = dialog.DoArchive();
    CArchiveDlg::ReportFailure(hr, dialog.GetPath(), m_parent);
    // Even a run that stopped part-way may have moved items.
    m_document.RescanReminders();
    m_changed();
}
