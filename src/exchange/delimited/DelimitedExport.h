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

class CDelimitedExport
{
  public:
    struct Request
    {
        int kind = 1; // CImportFields::Kind
        // Every item: the range runs from the calendar's first item to its last (AllItemsRange).
        bool allItems = false;
        CDateTime today; // for AllItemsRange
        CDateTime rangeStart;
        CDateTime rangeEnd; // the last day exported
        bool includeHidden = true;
        QChar delimiter = QLatin1Char(',');
        QString filterName; // a saved filter of the item types; empty for none
        // Told the rows written so far, after each item.
        std::function<void(long long rows)> progress;
    };

    // Writes into a file opened for writing; the caller commits it. 0, or the error that ended
    // the export.
    HRESULT Run(const Request &request, CDelimitedFile &out, CDataFile &file, const CItemTypeList &types,
                const CCategoryListBase *categories);

    long long RowsWritten() const { return m_rows; }

    // The days from the first item of the kind to its last (both whole days, end included): single
    // items and changed occurrences to their ends, series with an end date to that date, and
    // series without an end one year past today or to the last dated item, whichever is later.
    // Rows are occurrences, so a series without end needs some last day; a year ahead is what a
    // person planning from the exported file would look at. `any` is false when the calendar holds
    // no item of the kind with a date.
    static HRESULT AllItemsRange(int kind, CDataFile &file, const CDateTime &today, CDateTime &first,
                                 CDateTime &last, bool &any);

  private:
    long long m_rows = 0;
};
