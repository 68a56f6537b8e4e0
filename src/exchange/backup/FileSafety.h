// CFileSafety: the file-system steps backup, restore and archive rely on besides the core's
// replacement of a file (CFileReplace: the temporary file beside the target, syncing, and the
// rename that puts a finished file in place): a synced copy and the writer check. File identity
// (IsSameFile) and the folder sync (SyncFolderOf) are the core's too.
#pragma once

#include "core/system/ResultCode.h"

#include <QString>

class CFileSafety
{
  public:
    // Copies a file's bytes to a new file (an existing one is replaced), readable by its owner
    // only, and syncs it; a failed copy removes what it wrote. Every failure is reported as a
    // failure, whatever errno says.
    static HRESULT CopyFileSynced(const QString &source, const QString &target);
    // Whether another open of the data file holds its writer lock (someone else has it open
    // for writing).
    static bool IsWriterConnected(const QString &path);
};
