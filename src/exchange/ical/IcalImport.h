// The iCalendar import: every VEVENT becomes an event, every VTODO a task, and components with
// a RECURRENCE-ID become changed occurrences of the series with the same UID.
#pragma once

#include "core/system/ResultCode.h"
#include "exchange/ical/IcalContext.h"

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
    // Told the components gone through so far, after each one.
    std::function<void(int components)> progress;
};

struct CIcalImportResult
{
    int eventsImported = 0; // new or replacing events
    int tasksImported = 0;
    int exceptionsImported = 0; // changed occurrences stored in their series
    int duplicatesSkipped = 0;  // items (and their changes) already in the data file
    int notImported = 0;        // malformed, unrepresentable or refused components
    int calendarsSkipped = 0;   // VCALENDARs of another VERSION
    // Items (counted above among those imported) read otherwise than the file wrote them: a
    // zone set aside, a property libical could not read, a series whose end comes first, ...
    int importedWithChanges = 0;
    // One line per component not imported, and one per item imported with changes: its summary
    // or UID and why, for a person ("Team meeting: its recurrence cannot be represented (...)").
    QStringList problems;
};

// 0 on success; the open or read error of the file; QV_E_ICAL_FORMAT for a file that is not
// properly formatted (nothing importable in it, a limit reached, a broken component) or
// QV_E_ICAL_FORMAT2 for an item the calendar cannot represent; the items that could be
// imported are kept either way. A data-file error ends the import with that code.
HRESULT ImportIcalFile(const CIcalImportRequest &request, CIcalImportResult *result = nullptr);
