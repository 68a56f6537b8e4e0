// The iCalendar export: the open data file's events (with their changed occurrences) and tasks
// written as one VCALENDAR with the local time zone as its VTIMEZONE.
#pragma once

#include "core/dates/DateTime.h"
#include "core/system/ResultCode.h"
#include "exchange/datafile/LeftOutItems.h"
#include "exchange/ical/IcalContext.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class CActiveFilter;
class CCalendarDocument;
class CDataFile;
class CItemTypeList;

struct CIcalExportRequest
{
    QString path;
    CCalendarDocument *document = nullptr;
    CDataFile *dataFile = nullptr;            // the document's when null
    const CItemTypeList *itemTypes = nullptr; // the document's when null
    bool exportEvents = true;
    bool exportTasks = true;
    bool includeHidden = false;
    const CActiveFilter *filter = nullptr; // every item when null
    // With a range: events with an occurrence from rangeStart's day through rangeEnd's day, and
    // tasks whose days meet that range.
    bool limitToRange = false;
    CDateTime rangeStart;
    CDateTime rangeEnd;
    // The "ImpExp" settings are read when none are given.
    std::optional<IcalSettings> settings;
    // Told the items written so far, after each item.
    std::function<void(int items)> progress;
};

struct CIcalExportResult
{
    int eventsWritten = 0;
    int exceptionsWritten = 0; // changed occurrences written as components of their own
    int tasksWritten = 0;
    int uidsAssigned = 0; // items that had no UID got one, stored with them when the file is writable
    int notWritten = 0;   // items an iCalendar file cannot hold (a pattern without RRULE, dates out of range)
    QStringList problems; // one line per item not written: its subject and why
    // Events and tasks whose records could not be read: left out, the rest written.
    CLeftOutItems leftOut;
};

// 0 when the file was written (items that could not be, or could not be read, are in the result);
// the data file's or the output file's error otherwise, with nothing left at the path.
HRESULT ExportIcalFile(const CIcalExportRequest &request, CIcalExportResult *result = nullptr);
