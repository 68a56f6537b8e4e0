// CBackupPaths: the names backup, restore and archive propose and the rules a typed path must
// pass: the date-stamped backup name, the extension completion, the archive's default name and
// the per-file settings key.
#pragma once

#include "core/dates/DateTime.h"

#include <QString>

class CBackupPaths
{
  public:
    static constexpr const char *BackupExtension = "qbf";
    static constexpr const char *DataFileExtension = "qv0";

    // Settings sections and names.
    static constexpr const char *BackupSection = "Backup";
    static constexpr const char *ArchiveSection = "Archive";
    static constexpr const char *LastBackupName = "L";
    static constexpr const char *ArchiveLockedName = "LI";

    enum class Check
    {
        Ok,
        NeedFileName,   // "Please enter a file name."
        SameAsOpenFile, // "Please enter another file name."
        SameAsSource,   // "You cannot restore a file to itself."
    };

    // A data file's settings key: its creation time's 8 bytes as two 32-bit halves, low half
    // first, each in lower-case hexadecimal without leading zeros.
    static QString FileKey(const CDateTime &creationTime);

    // The proposed backup: the folder of this file's last backup (else the data file's own)
    // with the data file's name less its extension, then "-(YYYY-MM-DD-HHMM).qbf".
    static QString ProposeBackupName(const QString &dataFilePath, const QString &lastBackupPath,
                                     const CDateTime &now);
    // The archive of a data file unless another was chosen: "<name less extension>_archive.qv0".
    static QString DefaultArchivePath(const QString &dataFilePath);

    // A typed path made whole: trimmed; refused when empty, ending in a folder separator or
    // naming only an extension; the extension appended unless the name already ends in it
    // (in any letter case). A name without a folder, or with one relative to nothing, is taken
    // in `folder` (the folder the dialog shows) rather than in the program's working folder,
    // which a person never sees.
    static Check CompleteFileName(const QString &typed, const QString &extension, QString &path,
                                  const QString &folder = QString());

    // The backup dialog's and the archive dialog's target: never the open data file.
    static Check CheckTarget(const QString &typed, const QString &extension, const QString &openFilePath,
                             QString &path, const QString &folder = QString());
    // The restore destination: a data file name that is not the backup being restored.
    static Check CheckRestoreDestination(const QString &typed, const QString &backupPath, QString &path,
                                         const QString &folder = QString());

    // A typed path as a whole one: trimmed, and when relative taken in `folder` (unless that is
    // empty).
    static QString InFolder(const QString &typed, const QString &folder);
    // The folder a dialog shows with the path it proposes: that path's folder when it is a whole
    // path, else `fallback` (a path remembered relative by an earlier version names no folder).
    static QString FolderOf(const QString &shown, const QString &fallback);

    // The refusal's text; with the completed path, the open file's refusal says why.
    static QString CheckText(Check check, const QString &path = QString());
};
