// CArchiveOperation: moves old items of the open data file into an archive data file. The
// archive is written and synced before anything is deleted from the open file, so that a
// failure or a power loss at any point leaves every item in at least one of the two files. The
// calendar notes the run (CArchiveRun) before the archive may hold a copy: a run that was
// stopped before its deletes were done is finished by the calendar's next read-write open, or
// else by the next run into the same archive, which finds the copies already there by the
// items' unique ids.
#pragma once

#include "core/dates/DateTime.h"
#include "core/document/ArchiveRun.h"
#include "core/system/ResultCode.h"

#include <QString>
#include <functional>

class CCalendarDocument;
class CDataFile;

class CArchiveOperation
{
  public:
    // Asked whether the items of a password-protected calendar may go into the existing archive at
    // the path, which has no password (anyone who can read the file can read them); true: yes.
    using UnprotectedAsk = std::function<bool(const QString &archivePath)>;
    struct Request
    {
        QString archivePath;
        CDateTime cutOff;
        CDateTime today;
        bool archiveLocked = false;
        // The file at the path is no archive and the person agreed to replace it with a new one.
        bool replaceExisting = false;
        // Unset, such an archive is refused (0x80040502) before anything is written to it.
        UnprotectedAsk askUnprotected;
    };
    // Asked for the password of an existing archive that the open file's key does not open;
    // 0 once it is accepted, 0x8004050F when the person gave up.
    using PasswordAsk = std::function<HRESULT(CDataFile &archive)>;

    // A new archive gets the open file's password and key (items never leave an enciphered
    // file for an open one unless the person agrees), its own creation time and the title
    // "Archive : <title>", and is no more readable than the calendar or a file of another kind
    // it replaces. Moved items get new ids there; in the open file they are deleted through the document, or
    // left as deleted records when they carry a keep-deleted mark. An item whose copy the
    // archive already holds under its unique id is not copied again: that copy is overwritten
    // when the item changed since, and the item is deleted from the open file like any other.
    // The settings remember the run (archive, cut-off, locked items) once the archive holds
    // the copies, so that the next run is offered what finishes this one.
    static HRESULT ArchiveItems(CCalendarDocument &document, const Request &request,
                                const PasswordAsk &askPassword = {});

    // How many items the last run moved (for its report and tests).
    using Counts = CArchiveRun::Counts;
    static HRESULT ArchiveItems(CCalendarDocument &document, const Request &request,
                                const PasswordAsk &askPassword, Counts &counts);
};
