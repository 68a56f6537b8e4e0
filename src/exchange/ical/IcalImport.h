// The iCalendar import: every VEVENT becomes an event, every VTODO a task, and components with
// a RECURRENCE-ID become changed occurrences of the series with the same UID.
#pragma once

#include "core/system/ResultCode.h"
#include "exchange/ical/IcalContext.h"
#include "exchange/ical/IcalLimits.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class CCalendarDocument;
class CDataFile;
class CItemTypeList;

struct CIcalImportRequest
{
    enum DuplicatesMode
    {
        SkipDuplicates = 0,
        ReplaceDuplicates = 1,
        AllowDuplicates = 2,
    };

    QString path;
    int duplicatesMode = SkipDuplicates;
    // Items are saved through the document when there is one (reminders and the date
    // navigator follow), else straight into the data file.
    CCalendarDocument *document = nullptr;
    CDataFile *dataFile = nullptr;            // the document's when null
    const CItemTypeList *itemTypes = nullptr; // the document's when null; gives the default types
    // The "ImpExp" settings are read when none are given.
    std::optional<IcalSettings> settings;
    // Told the components gone through so far, after each one (and now and then while the
    // file's time zones are read).
    std::function<void(int components)> progress;
    // Asked as often as the progress is told: true stops the import, and what it stored so far
    // is taken out again (QV_E_CANCELLED).
    std::function<bool()> cancelled;
};

struct CIcalImportResult
{
    int eventsImported = 0; // new or replacing events
    int tasksImported = 0;
    int exceptionsImported = 0; // changed occurrences stored in their series
    int duplicatesSkipped = 0;  // items (and their changes) already in the data file
    int notImported = 0;        // malformed, unrepresentable or refused components
    int calendarsSkipped = 0;   // VCALENDARs of another VERSION
    int calendarsRead = 0;      // VCALENDARs of VERSION 2.0 (or none) gone through
    int othersNotImported = 0;  // journal entries, free/busy times and other components no item takes
    int calendarsNested = 0;    // VCALENDARs inside a calendar: not read, their items named in the problems
    // Time zones the file describes past what one file may have worked out (IcalLimits): the
    // times of their items are read as for a zone the file does not describe, each item told.
    // Of them, those whose changes of offset were past the file's; the others were past the
    // number of zones.
    int zonesSetAside = 0;
    int zonesPastChanges = 0;
    // Where a limit of the whole file (IcalLimits) stopped the reading, for a person; empty when
    // the file was read to its end. The items read before it are counted above.
    QString unreadFrom;
    // Items (counted above among those imported) read otherwise than the file wrote them: a
    // zone set aside, a property libical could not read, a series whose end comes first, ...
    int importedWithChanges = 0;
    // One line per component not imported, and one per item imported with changes: its summary
    // or UID and why, for a person ("Team meeting: its recurrence cannot be represented (...)").
    // The refusals come first, in file order, each of them kept; then the first lines of the
    // items imported with changes.
    QStringList problems;
};

// 0 on success (also for a calendar without events or tasks: calendarsRead tells it); the
// open or read error of the file; QV_E_ICAL_FORMAT for a file that is not properly formatted
// (no calendar in it, a limit reached, a broken component, an item outside any calendar) or
// QV_E_ICAL_FORMAT2 for an item the calendar cannot represent; the items that could be
// imported are kept either way. A data-file error ends the import with that code.
// QV_E_CANCELLED when the request's `cancelled` said so: the data file is then as it was.
HRESULT ImportIcalFile(const CIcalImportRequest &request, CIcalImportResult *result = nullptr);
