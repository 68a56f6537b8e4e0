// CRestoreOperation: checks a chosen backup and copies it over a destination as a normal data
// file. The copy is read whole and finished (its backup flag cleared) beside the destination
// before the open calendar is closed, and then renamed into place, so that a backup that is not
// fit to become the calendar, or any other failure, leaves the destination as it was.
#pragma once

#include "core/dates/DateTime.h"
#include "core/system/ResultCode.h"

#include <QString>
#include <functional>

class CCipher;
class IPasswordPrompt;

class CRestoreOperation
{
  public:
    // Opens the file read-only: its code when it does not open, 0x80040514 when it is not a
    // backup, the validation's code (a newer program's file, a damaged version block) and
    // CDataFileCheck::kTruncated for a file cut short; otherwise 0 and the creation time of the
    // data file it was made from.
    static HRESULT CheckBackupSource(const QString &path, CDateTime &creationTime);

    // `closeOpenFile` runs once the source is known to be a backup, before the destination is
    // touched (the destination may be the open data file). A destination someone else has
    // open for writing gives 0x80070021 at once: replacing the file under a writer would lose
    // that writer's changes. A backup of a protected calendar takes its change (the cleared
    // backup mark) only with its key: `key` is the calendar's, when one is open; when it does
    // not fit (the password changed since, or another calendar is open) `prompt` asks for the
    // backup's password before anything is closed, and Cancel gives 0x8004050F.
    // Every event, task and list of the backup is read before anything is closed: a backup
    // with anything unreadable gives 0x80040526.
    static HRESULT RestoreBackupFile(const QString &backupPath, const QString &destination,
                                     const std::function<void()> &closeOpenFile, const CCipher *key = nullptr,
                                     IPasswordPrompt *prompt = nullptr);

    // The message for a code that says what is wrong with the backup itself (a newer program's
    // file, not a data file, cut short, damaged), naming it; empty for any other code, whose
    // own text is reported.
    static QString FailureText(HRESULT code, const QString &backupPath);
};
