// CDelimitedExport: writes the events (one row per occurrence) or the tasks of a data file that
// fall into a date range, pass the filter and are not hidden, to a CSV or TSV file with a header
// row of the field captions, so that the file maps itself when it is imported again.
#pragma once

#include "core/dates/DateTime.h"
#include "core/system/ResultCode.h"

#include <QString>
#include <functional>

class CDataFile;
class CDelimitedFile;
class CItemTypeList;
class CCategoryListBase;
class CLeftOutItems;

class CDelimitedExport
{
  public:
    struct Request
    {
        int kind = 1; // CImportFields::Kind
        // Every item: the range is the calendar's (AllItemsRange).
        bool allItems = false;
        CDateTime today; // for AllItemsRange
        CDateTime rangeStart;
        CDateTime rangeEnd; // the last day exported
        bool includeHidden = true;
        QChar delimiter = QLatin1Char(',');
        QString filterName; // a saved filter of the item types; empty for none
        // Told the rows written (or counted) so far, after each row.
        std::function<void(long long rows)> progress;
        // Asked after each row: true stops the walk with QV_E_CANCELLED.
        std::function<bool()> cancelled;
        // When given, an event or task whose record cannot be read is left out and noted here,
        // and the rest is written; without it such a record ends the export.
        CLeftOutItems *leftOut = nullptr;
    };

    // Writes into a file opened for writing; the caller commits it. 0, or the error that ended
    // the export.
    HRESULT Run(const Request &request, CDelimitedFile &out, CDataFile &file, const CItemTypeList &types,
                const CCategoryListBase *categories);

    // Walks the same rows without writing them: RowsWritten then says how many Run writes.
    HRESULT CountRows(const Request &request, CDataFile &file, const CItemTypeList &types,
                      const CCategoryListBase *categories);

    long long RowsWritten() const { return m_rows; }

    // The days that "all items" of a kind cover (whole days, the last one included).
    struct AllItems
    {
        bool any = false;     // an item of the kind with a date
        bool endless = false; // a series without an end date
        CDateTime first;
        CDateTime last;
        // Where series without an end stop: a year past the later of today and the last item
        // that is no such series. Rows are occurrences, so an endless series needs a last day;
        // a year ahead is what a person planning from the file looks at, and one far-off
        // series (a year mistyped) must not stretch every other one to it.
        CDateTime endlessThrough;
    };
    // Single items and changed occurrences to their ends, series with an end date to that end,
    // series without one to `endlessThrough`. Records that cannot be read reach nowhere.
    static HRESULT AllItemsRange(int kind, CDataFile &file, const CDateTime &today, AllItems &range);

    // The locale's short date with the whole year: an import reads two digits as a year within
    // a century of today, which an item of 2047 or 1946 is not always.
    static QString DateText(const CDateTime &date);
    // The locale's time, with the seconds when they are not zero (an import reads them back).
    static QString TimeText(const CDateTime &time);

  private:
    // Writes the rows into `out`, or only counts them without one.
    HRESULT Walk(const Request &request, CDelimitedFile *out, CDataFile &file, const CItemTypeList &types,
                 const CCategoryListBase *categories);

    long long m_rows = 0;
};
