// CFileSafety: the file-system steps backup, restore and archive rely on so that no failure or
// power loss leaves a target half written: a temporary file beside the target, syncing, and the
// rename that puts a finished file in place. File identity (IsSameFile) and the folder sync
// (SyncFolderOf) are the core's, shared with every other writer of files.
#pragma once

#include "core/system/ResultCode.h"

#include <QString>

class CFileSafety
{
  public:
    // Where a file is written before it replaces `target`: beside it, so the rename stays on
    // one file system.
    static QString TemporaryPathFor(const QString &target);
    // fsync of a file by path.
    static HRESULT SyncFile(const QString &path);
    // Syncs `temporary`, renames it over `target` and syncs the folder. On failure the target
    // is as it was and the temporary file is removed.
    static HRESULT ReplaceDurably(const QString &temporary, const QString &target);
    // Copies a file's bytes to a new file (an existing one is replaced) and syncs it; a failed
    // copy removes what it wrote. Every failure is reported as a failure, whatever errno says.
    static HRESULT CopyFileSynced(const QString &source, const QString &target);
    // Whether another open of the data file holds its writer lock (someone else has it open
    // for writing).
    static bool IsWriterConnected(const QString &path);
};
