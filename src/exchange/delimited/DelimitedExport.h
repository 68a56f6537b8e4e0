// CDelimitedExport: writes the events (one row per occurrence) or the tasks of a data file that
// fall into a date range, pass the filter and are not hidden, to a CSV or TSV file with a header
// row of the field captions, so that the file maps itself when it is imported again.
#pragma once

#include "core/dates/DateTime.h"
#include "core/system/ResultCode.h"

#include <QString>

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
        CDateTime rangeStart;
        CDateTime rangeEnd; // the last day exported
        bool includeHidden = true;
        QChar delimiter = QLatin1Char(',');
        QString filterName; // a saved filter of the item types; empty for none
    };

    // Writes into a file opened for writing; the caller commits it. 0, or the error that ended
    // the export.
    HRESULT Run(const Request &request, CDelimitedFile &out, CDataFile &file, const CItemTypeList &types,
                const CCategoryListBase *categories);

    long long RowsWritten() const { return m_rows; }

  private:
    long long m_rows = 0;
};
