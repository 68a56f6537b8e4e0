// CRestoreOperation: backup check and the durable copy over the destination.
#include "exchange/backup/RestoreOperation.h"

#include "core/document/PasswordPrompt.h"
#include "core/storage/DataFile.h"
#include "core/storage/FileReplace.h"
#include "core/storage/SameFile.h"
#include "core/system/Messages.h"
#include "exchange/backup/FileSafety.h"
#include "exchange/datafile/DataFileCheck.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

HRESULT CRestoreOperation::CheckBackupSource(const QString &path, CDateTime &creationTime)
{
    CDataFile file;
    HRESULT hr = file.Open(path, true);
    if (hr != S_OK)
        return hr;
    if (!file.IsBackupCopy())
        return QV_E_SELECT_BACKUP;
    creationTime = file.GetCreationTime();
    // What needs no key is checked here, where the person can still choose another file.
    hr = CDataFileCheck::Validate(file);
    if (hr == S_OK)
        hr = CDataFileCheck::CheckLength(file);
    return hr;
}

namespace {

// The key that opens a protected backup: the open calendar's when it fits, else the one the
// person types. Asked before anything is closed, so that Cancel leaves all as it was.
HRESULT UnlockBackup(const QString &backupPath, const CCipher *key, IPasswordPrompt *prompt,
                     std::unique_ptr<CCipher> &unlocked)
{
    CDataFile backup;
    HRESULT hr = backup.Open(backupPath, true);
    if (hr != S_OK || !backup.GetStorageFile().NeedsKey())
        return hr;
    if (key && backup.CheckPassword(*key) == S_OK) {
        unlocked = backup.GetKey();
        return S_OK;
    }
    if (!prompt || prompt->PromptPassword(backup, backupPath, backup.GetTitle()) != MessageResult::Ok)
        return QV_E_WRONG_PASSWORD;
    unlocked = backup.GetKey();
    return unlocked ? S_OK : QV_E_WRONG_PASSWORD;
}

// The copy that is to become the calendar, read whole as the calendar will read it.
HRESULT CheckCopy(const QString &path, const CCipher *key)
{
    CDataFile copy;
    HRESULT hr = CDataFileCheck::OpenForReading(copy, path);
    if (hr != S_OK)
        return hr;
    if (!copy.IsBackupCopy())
        return QV_E_SELECT_BACKUP; // changed since the check
    if (copy.GetPasswordState() == CDataFile::PasswordRequired)
        hr = key ? copy.CheckPassword(*key) : QV_E_WRONG_PASSWORD;
    if (hr != S_OK)
        return hr;
    const CDataFileCheck::Finding finding = CDataFileCheck::ReadEverything(copy);
    switch (finding.result) {
    case S_OK:
    case E_OUT_OF_MEMORY:
    case CDataFileCheck::kTruncated:
        return finding.result;
    default:
        return QV_E_CORRUPT; // whatever the read said, the backup is damaged
    }
}

// The copy as a normal data file: its backup mark cleared.
HRESULT ClearBackupMark(const QString &path, const CCipher *key)
{
    CDataFile copy;
    HRESULT hr = copy.Open(path, false, true);
    if (hr == S_OK && copy.GetStorageFile().NeedsKey())
        hr = key ? copy.CheckPassword(*key) : QV_E_WRONG_PASSWORD;
    if (hr == S_OK)
        hr = copy.StartWriting();
    if (hr == S_OK)
        hr = copy.SetBackupFlag(false);
    if (hr == S_OK)
        hr = copy.Flush();
    if (copy.IsOpen()) {
        const HRESULT closed = copy.Close();
        if (hr == S_OK)
            hr = closed;
    }
    return hr;
}

} // namespace

HRESULT CRestoreOperation::RestoreBackupFile(const QString &backupPath, const QString &destination,
                                             const std::function<void()> &closeOpenFile, const CCipher *key,
                                             IPasswordPrompt *prompt)
{
    CDateTime created;
    HRESULT hr = CheckBackupSource(backupPath, created);
    if (hr != S_OK)
        return hr;
    if (IsSameFile(backupPath, destination))
        return HresultFromSystem(SystemError::SharingViolation);
    std::unique_ptr<CCipher> unlocked;
    hr = UnlockBackup(backupPath, key, prompt, unlocked);
    if (hr != S_OK)
        return hr;

    // Everything that can fail is done on a copy beside the destination while the open
    // calendar stays open: only the rename is left once it is closed.
    const QString temporary = CFileReplace::TemporaryPathFor(destination);
    hr = CFileSafety::CopyFileSynced(backupPath, temporary);
    if (hr != S_OK)
        return hr;
    hr = CheckCopy(temporary, unlocked.get());
    if (hr == S_OK)
        hr = ClearBackupMark(temporary, unlocked.get());
    if (hr == S_OK) {
        if (closeOpenFile)
            closeOpenFile();
        if (CFileSafety::IsWriterConnected(destination))
            hr = HresultFromSystem(SystemError::LockViolation);
    }
    if (hr == S_OK)
        hr = CFileReplace::Replace(temporary, destination);
    if (hr != S_OK) {
        QFile::remove(temporary);
        return hr;
    }
    // The restored calendar keeps the person's mode, but is one the owner can write again.
    const QByteArray restored = QFile::encodeName(CFileReplace::FinalPath(destination));
    struct stat st;
    if (::stat(restored.constData(), &st) == 0 && !(st.st_mode & S_IWUSR))
        ::chmod(restored.constData(), (st.st_mode & 07777) | S_IWUSR);
    return S_OK;
}

QString CRestoreOperation::FailureText(HRESULT code, const QString &backupPath)
{
    QString problem;
    switch (code) {
    case QV_E_NEWER_VERSION:
        problem =
            QStringLiteral("It was made by a newer version of Tessivo, which this version cannot read.");
        break;
    case QV_E_BAD_VERSION:
        problem = QStringLiteral(
            "It was made by an early version of Tessivo whose files this version cannot read.");
        break;
    case QV_E_UNEXPECTED_DATA_FORMAT:
    case QV_E_UNEXPECTED_FILE_FORMAT:
        problem = QStringLiteral("It is not a Tessivo data file.");
        break;
    case CDataFileCheck::kTruncated:
    case QV_E_BAD_BLOCK:
        problem = QStringLiteral("It is incomplete: the file ends before its data does.");
        break;
    case QV_E_CORRUPT:
    case QV_E_BAD_DATA_TYPE:
    case QV_E_DECIPHER_CHECK:
    case QV_E_CORRUPT_CONTACT:
    case QV_E_DAMAGED:
        problem = QStringLiteral("It is damaged: not everything in it can be read.");
        break;
    default:
        return {};
    }
    return QStringLiteral("The backup \"%1\" cannot be restored. %2\n\nYour calendar has not been changed.")
        .arg(QDir::toNativeSeparators(backupPath), problem);
}
