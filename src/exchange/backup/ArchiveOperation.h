// CArchiveOperation: moves old items of the open data file into an archive data file. The
// archive is written and synced before anything is deleted from the open file, so that a
// failure or a power loss at any point leaves every item in at least one of the two files.
#pragma once

#include "core/dates/DateTime.h"
#include "core/system/ResultCode.h"

#include <QString>
#include <functional>

class CCalendarDocument;
class CDataFile;

class CArchiveOperation
{
  public:
    struct Request
    {
        QString archivePath;
        CDateTime cutOff;
        CDateTime today;
        bool archiveLocked = false;
    };
    // Asked for the password of an existing archive that the open file's key does not open;
    // 0 once it is accepted, 0x8004050F when the person gave up.
    using PasswordAsk = std::function<HRESULT(CDataFile &archive)>;

    // A new archive gets the open file's password and key (items never leave an enciphered
    // file for an open one), its own creation time and the title "Archive : <title>". Moved
    // items get new ids there; in the open file they are deleted through the document, or
    // left as deleted records when they carry a keep-deleted mark. The settings remember the
    // run only when it went without error.
    static HRESULT ArchiveItems(CCalendarDocument &document, const Request &request,
                                const PasswordAsk &askPassword = {});

    // How many items the last run moved (for its report and tests).
    struct Counts
    {
        int events = 0;
        int tasks = 0;
    };
    static HRESULT ArchiveItems(CCalendarDocument &document, const Request &request,
                                const PasswordAsk &askPassword, Counts &counts);
};
