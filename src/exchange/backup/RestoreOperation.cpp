// CRestoreOperation: backup check and the durable copy over the destination.
#include "exchange/backup/RestoreOperation.h"

#include "core/storage/DataFile.h"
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

HRESULT CRestoreOperation::RestoreBackupFile(const QString &backupPath, const QString &destination,
                                             const std::function<void()> &closeOpenFile, const CCipher *key)
{
    CDateTime created;
    HRESULT hr = CheckBackupSource(backupPath, created);
    if (hr != S_OK)
        return hr;
    if (CFileSafety::IsSameFile(backupPath, destination))
        return HresultFromSystem(SystemError::SharingViolation);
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
        if (hr == S_OK && key && copy.GetStorageFile().NeedsKey())
            hr = copy.CheckPassword(*key);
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
