// CTargetFile: what a file that Back Up or Archive would write to holds already, told in a
// person's words before anything of it is replaced.
#pragma once

#include "core/dates/DateTime.h"
#include "core/system/ResultCode.h"

#include <QString>

class CTargetFile
{
  public:
    enum class Kind
    {
        Missing,    // nothing there
        Calendar,   // a data file that opens
        Backup,     // a data file carrying the backup flag
        Foreign,    // empty, or not a data file at all
        Unreadable, // a data file that does not open (damaged, newer, in use, no permission)
    };
    struct Finding
    {
        Kind kind = Kind::Missing;
        HRESULT code = S_OK; // why an unreadable file does not open
        QString title;
        CDateTime backupTime; // of a backup; null when it does not say
    };

    // Opens the file read-only when it is there; never changes it.
    static Finding Inspect(const QString &path);

    // Back Up over an existing file: what it is and whether to replace it.
    static QString BackupQuestion(const QString &path, const Finding &finding);
    // Archive into an existing file that cannot take the items: what it is and whether a new
    // archive should replace it. Empty for a calendar (the archive adds to it) and for an
    // unreadable data file, which is never offered for replacing.
    static QString ArchiveQuestion(const QString &path, const Finding &finding);
};
