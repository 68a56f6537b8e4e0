// CBackupOperation: writes a backup of the open data file: the same header (title, creation
// time, password and key), every event and task record including those marked deleted, the
// item types, categories, locations, publishing options and print styles, with the backup flag.
#pragma once

#include "core/dates/DateTime.h"
#include "core/system/ResultCode.h"

#include <QString>

class CCategoryList;
class CDataFile;
class CItemTypeList;
class CLeftOutItems;
class CMasterList;

class CBackupOperation
{
  public:
    // The document's lists, stored over the file's own copies when given.
    struct Lists
    {
        const CItemTypeList *itemTypes = nullptr;
        const CMasterList *masterList = nullptr;
        const CCategoryList *locations = nullptr;
    };

    // Writes the backup beside `backupPath` and renames it into place once it is complete and
    // on the disk, so that a failure leaves an earlier file at that path as it was. Then both
    // files carry `now` as their last-backup time and the settings remember the backup. With
    // `leftOut`, an event or task whose record cannot be read is left out and noted there, so
    // that a damaged calendar is backed up with everything else it holds; without it such a
    // record fails the backup.
    static HRESULT BackupDataFile(const QString &backupPath, CDataFile &source, const Lists &lists,
                                  const CDateTime &now, CLeftOutItems *leftOut = nullptr);
};
