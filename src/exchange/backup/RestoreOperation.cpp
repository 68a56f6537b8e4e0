// CRestoreOperation: backup check and the durable copy over the destination.
#include "exchange/backup/RestoreOperation.h"

#include "core/document/PasswordPrompt.h"
#include "core/storage/DataFile.h"
#include "core/system/Messages.h"
#include "core/storage/SameFile.h"
#include "exchange/backup/FileSafety.h"

#include <QFile>

HRESULT CRestoreOperation::CheckBackupSource(const QString &path, CDateTime &creationTime)
{
    CDataFile file;
    const HRESULT hr = file.Open(path, true);
    if (hr != S_OK)
        return hr;
    const bool backup = file.IsBackupCopy();
    creationTime = file.GetCreationTime();
    file.Close();
    return backup ? S_OK : QV_E_SELECT_BACKUP;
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
    if (closeOpenFile)
        closeOpenFile();
    if (CFileSafety::IsWriterConnected(destination))
        return HresultFromSystem(SystemError::LockViolation);

    const QString temporary = CFileSafety::TemporaryPathFor(destination);
    hr = CFileSafety::CopyFileSynced(backupPath, temporary);
    if (hr != S_OK)
        return hr;
    {
        CDataFile copy;
        hr = copy.Open(temporary, false);
        if (hr == S_OK && !copy.IsBackupCopy())
            hr = QV_E_SELECT_BACKUP; // changed since the check
        if (hr == S_OK && copy.GetStorageFile().NeedsKey())
            hr = unlocked ? copy.CheckPassword(*unlocked) : QV_E_WRONG_PASSWORD;
        if (hr == S_OK)
            hr = copy.SetBackupFlag(false);
        if (hr == S_OK)
            hr = copy.Flush();
        if (copy.IsOpen()) {
            const HRESULT closed = copy.Close();
            if (hr == S_OK)
                hr = closed;
        }
    }
    if (hr == S_OK)
        hr = CFileSafety::ReplaceDurably(temporary, destination);
    if (hr != S_OK)
        QFile::remove(temporary);
    return hr;
}
